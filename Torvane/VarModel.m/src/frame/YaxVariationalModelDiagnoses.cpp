// The run's error and warning, and the diagnoses that locate them.
#include <unordered_set>

#include "YaxNoxDiagnosis.h"
#include "YaxNoxOutput.h"
#include "YaxVariationalError.h"
#include "YaxVariationalSwitches.h"
#include "frame/YaxVariationalModel.h"

namespace {

// Writes only while the VariationalTraces switch is on, so callers pass their text without testing
// the switch themselves.
void Trace(const char* iText) {
  if (YaxVarSwitches().VariationalTraces) YaxNoxOutput::GetOut() << iText << "\n";
}

void TraceCreation(const char* iWhat, const YaxVariationalError& iError) {
  if (YaxVarSwitches().VariationalTraces) YaxNoxOutput::GetOut() << iWhat << iError.GetId() << "\n";
}

}  // namespace

// The first error wins: once _error is set, a later key is only traced and dropped until
// ResetDiagnoses runs. A call with key A followed by one with key B leaves A as the run's error.
void YaxVariationalModel::CreateVariationalError(const char* iKey) {
  if (_error) return Trace(" Error already created ! ");
  _error = new YaxVariationalError(iKey, YaxVariationalCatalogue);
  if (_error) TraceCreation("Create Error = ", *_error);
}

void YaxVariationalModel::CreateVariationalWarning(const char* iKey) {
  // A warning needs both an empty slot and the YaxNoxWarningMade mode; in another mode the key is
  // dropped even when no warning exists yet.
  if (_warning || _warningMode != YaxNoxWarningMade) return Trace(" Warning already created ! ");
  _warning = new YaxVariationalError(iKey, YaxVariationalCatalogue);
  if (_warning) TraceCreation("Create Warning = ", *_warning);
}

// Hands out a new clone on each call and attaches the diagnoses collected so far to that clone, so
// _error itself stays without a list and diagnoses added later appear only in a later clone.
YaxError* YaxVariationalModel::GetError() const {
  if (!_error) return nullptr;
  auto* copy = static_cast<YaxVariationalError*>(_error->CloneSelf());
  if (copy) copy->SetDiagnosisList(_errorDiagnoses, 0);
  return copy;
}

// Unlike GetError, this returns the model's own object, the one ResetDiagnoses releases, and
// refreshes its diagnosis list on each call.
YaxError* YaxVariationalModel::GetWarning() const {
  if (!_warning) return nullptr;
  _warning->SetDiagnosisList(_warningDiagnoses, 0);
  return _warning;
}

// Yields null when there is no cell to point at or when _cellInfra is not set; the Add methods
// then append nothing, which keeps nulls out of the lists.
YaxNoxDiagnosis* YaxVariationalModel::MakeCellDiagnosis(const char* iKey,
                                                        const YaxListPtrYaxCell& iCells) const {
  if (iCells.IsEmpty() || !_cellInfra) return nullptr;
  YaxNoxDiagnosis* diagnosis = new YaxVariationalDiagnosis(iKey, YaxVariationalCatalogue);
  YaxGMBaseInfra::SetLocationToError(GetConfig(), _factory, diagnosis, iCells, {}, {});
  return diagnosis;
}

// Relations are located by their identifiers alone, so unlike the cell variant this needs neither
// _cellInfra nor the factory.
YaxNoxDiagnosis* YaxVariationalModel::MakeRelationDiagnosis(const char* iKey,
                                                            const YaxRawCollYaxULONG32& iRelationIds) {
  if (iRelationIds.IsEmpty()) return nullptr;
  auto* diagnosis = new YaxVariationalDiagnosis(iKey, YaxVariationalCatalogue);
  diagnosis->SetRuxObject(iRelationIds);
  return diagnosis;
}

void YaxVariationalModel::AddErrorDiagnosis(const char* iKey, const YaxListPtrYaxCell& iCells) {
  if (YaxNoxDiagnosis* diagnosis = MakeCellDiagnosis(iKey, iCells)) _errorDiagnoses.Append(diagnosis);
}

void YaxVariationalModel::AddErrorDiagnosis(const char* iKey, const YaxRawCollYaxULONG32& iRelationIds) {
  if (YaxNoxDiagnosis* diagnosis = MakeRelationDiagnosis(iKey, iRelationIds))
    _errorDiagnoses.Append(diagnosis);
}

void YaxVariationalModel::AddWarningDiagnosis(const char* iKey, const YaxListPtrYaxCell& iCells) {
  // Follows the same mode test as CreateVariationalWarning, so no cell diagnosis is built for a
  // warning that could not be made.
  if (_warningMode != YaxNoxWarningMade) return;
  if (YaxNoxDiagnosis* diagnosis = MakeCellDiagnosis(iKey, iCells)) _warningDiagnoses.Append(diagnosis);
}

void YaxVariationalModel::AddWarningDiagnosis(const char* iKey, const YaxRawCollYaxULONG32& iRelationIds) {
  if (YaxNoxDiagnosis* diagnosis = MakeRelationDiagnosis(iKey, iRelationIds))
    _warningDiagnoses.Append(diagnosis);
}

void YaxVariationalModel::ResetDiagnoses() {
  // The model made every diagnosis of its two lists and holds one reference to each; an error or a
  // warning that was handed the lists holds references of its own and gives them back when released.
  std::unordered_set<YaxNoxDiagnosis*> released;
  // One set spans both lists, so a diagnosis that appears twice, or once in each list, is still
  // released a single time.
  for (YaxListPtrYaxNoxDiagnosis* list : {&_warningDiagnoses, &_errorDiagnoses}) {
    for (YaxNoxDiagnosis* diagnosis : *list)
      if (diagnosis && released.insert(diagnosis).second) diagnosis->Release();
    list->Empty();
  }
  YaxRelease(_warning);
  YaxRelease(_error);
}

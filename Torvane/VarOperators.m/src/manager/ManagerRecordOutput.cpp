// The manager's output record and its validation: the moves of a run, the updated bodies, the sizes
// of the model, the status of every relation, the automatically created constraints, the error and
// the warning with their diagnoses, the solve count and the global modification.
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "YaxBody.h"
#include "YaxDRepNavigator.h"
#include "YaxError.h"
#include "YaxGMConstraint.h"
#include "YaxGMEquation.h"
#include "YaxGlobalDRepModification.h"
#include "YaxManifold.h"
#include "YaxNoxDiagnosis.h"
#include "YaxNoxOutput.h"
#include "YaxNoxStream.h"
#include "YaxOperatorRecordTools.h"
#include "YaxRelationRecord.h"
#include "YaxRuxAutoConstrDescriptor.h"
#include "YaxRuxBaseServices.h"
#include "YaxVarGeoTools.h"
#include "YaxVariationalSwitches.h"
#include "YaxVariationalTypes.h"
#include "constraints/YaxVariationalConstraint.h"
#include "entities/YaxVariationalBody.h"
#include "frame/YaxVariationalModel.h"
#include "manager/YaxVarManagerRecord.h"
#include "manager/YaxVarRecordedMoves.h"
#include "manager/YaxVariationalManagerImpl.h"

namespace {

using enum YaxVarManagerRecord::Version;

// Filler continuity for equations and for a constraint that could not be obtained. It keeps the
// continuity list as long as the status list, and CompareStatuses prints no continuity line for
// it.
constexpr std::int16_t kNoContinuity = -1;
constexpr YaxULONG32 kMissingDiagnosis = 0xFFFFFFFFu;
constexpr const char* kVariationalDiagnosis = "YaxVariationalDiagnosis";
constexpr const char* kBanner = "# -----------------------------";

YaxULONG32 TagOf(const YaxGeometry* iObject) { return YaxRelationRecord::TagOf(iObject); }

// The status and continuity of each relation, in the services' order: geometric constraints, then
// equations.
struct RelationStatuses {
  // Both vectors grow together, one entry per relation kept, so the same index k names the same
  // relation in each. CompareStatuses checks both lengths against the recorded count before it
  // indexes them.
  std::vector<YaxULONG32> statuses;
  std::vector<std::int16_t> continuities;
};

// As written, every active geometric constraint gets its variational constraint (made when
// missing); for the validation, every geometric constraint that already has one.
RelationStatuses CollectStatuses(YaxVariationalModel& ioModel, YaxRuxBaseServices* iServices,
                                 YaxTransientCellTracker* iTracker, bool iForValidation) {
  RelationStatuses list;
  // Without services there is no relation to walk, so the lists stay empty and WriteOutput records
  // a count of 0.
  if (!iServices) return list;
  YaxGMRelation* relation = nullptr;
  // The walk starts from a null relation, and GetNextRelation advances the pointer it is given. A
  // negative return or a null relation ends it.
  while (iServices->GetNextRelation(relation) >= 0 && relation) {
    const YaxGMConstraint* form = relation->SafeCastToGMConstraint();
    if (!form) continue;
    // This branch looks up existing constraints and leaves the model as it is. A geometric
    // constraint without a variational one adds no entry, and activity is not tested here.
    if (iForValidation) {
      if (const YaxVariationalConstraint* constraint = ioModel.LocateConstraint(form)) {
        list.statuses.push_back(static_cast<YaxULONG32>(constraint->GetStatus()));
        list.continuities.push_back(constraint->GetMatchContinuity());
      }
      continue;
    }
    if (relation->IsInactive(YaxRuxCommittedContext)) continue;
    // This call can add a constraint to the model, so whatever counts the model's constraints
    // gives a different result before and after this walk.
    const YaxVariationalConstraint* constraint =
        ioModel.GetAssociatedVariationalConstraint(relation, iServices, iTracker);
    // A null constraint still gets an entry, as NOTCONSISTENT with continuity -1. Skipping it
    // would shift the index of the relations that follow.
    list.statuses.push_back(constraint ? static_cast<YaxULONG32>(constraint->GetStatus())
                                       : static_cast<YaxULONG32>(YaxRuxRelationEnum::NOTCONSISTENT));
    list.continuities.push_back(constraint ? constraint->GetMatchContinuity() : kNoContinuity);
  }
  // The second walk restarts from null and advances inside its condition, which is why the
  // increment part is empty. A separate pass puts the equations after the geometric constraints,
  // however the services mix them.
  for (relation = nullptr; iServices->GetNextRelation(relation) >= 0 && relation;) {
    if (relation->IsInactive(YaxRuxCommittedContext)) continue;
    if (const YaxGMEquation* equation = relation->SafeCastToGMEquation()) {
      // An equation's status comes from the relation itself, read in the working context, while
      // its activity is tested in the committed one. This pass is the same for writing and for
      // validation.
      list.statuses.push_back(static_cast<YaxULONG32>(equation->GetStatus(YaxRuxWorkingContext)));
      list.continuities.push_back(kNoContinuity);
    }
  }
  return list;
}

// A status that has no name, as a damaged record may hold, is printed as its number.
std::string StatusName(YaxULONG32 iStatus) {
  const std::string_view name = YaxVariationalNames::DiagnosisState(static_cast<int>(iStatus));
  return name.empty() ? std::to_string(iStatus) : std::string(name);
}

// The input bodies of the variational bodies that have a result body, in model order.
YaxListPtrYaxBody UpdatedBodies(const YaxVariationalModel& iModel) {
  YaxListPtrYaxBody bodies;
  // Variational bodies are indexed from 0 here, unlike the Yax lists elsewhere in this code, which
  // are indexed from 1.
  for (int i = 0; i < iModel.NumberOfVariationalBodies(); ++i)
    if (const YaxVariationalBody* body = iModel.GetVariationalBody(i))
      if (body->HasResultBody()) bodies.Append(body->GetInputBody());
  return bodies;
}

// Layout: Short type, then for each support ULong geometry tag, ULong body tag and Short contract,
// then one Double value. CompareDescriptor reads the fields in this same order, so a change here
// needs a matching change there and a new version step.
void WriteDescriptor(YaxNoxStream& ioStream, const YaxRuxAutoConstrDescriptor* iDescriptor) {
  if (!iDescriptor) {
    // A null slot is the single Short 0. The reader takes a type of 0 as the whole entry, so
    // nothing else may be written for it.
    ioStream.WriteShort(0);
    return;
  }
  ioStream.WriteShort(static_cast<std::int16_t>(iDescriptor->_type));
  for (int k = 0; k < YaxRuxAutoConstrDescriptor::kNbSupports; ++k) {
    ioStream.WriteULong(TagOf(iDescriptor->_geometries[k]));
    ioStream.WriteULong(TagOf(iDescriptor->_bodies[k]));
    ioStream.WriteShort(static_cast<std::int16_t>(iDescriptor->_contracts[k]));
  }
  ioStream.WriteDouble(iDescriptor->_value);
}

// The diagnoses of an error, none for an error that carries none.
const YaxListPtrYaxNoxDiagnosis& DiagnosesOf(const YaxError& iError) {
  // The function returns a reference, so the empty list must outlive the call; a plain local would
  // leave the caller with a dangling reference.
  static const YaxListPtrYaxNoxDiagnosis none;
  const auto* located = dynamic_cast<const YaxTopOpInError*>(&iError);
  return located ? located->GetDiagnosisList(true) : none;
}

// Identifier, diagnosis count, and per diagnosis its identifier and, for a variational diagnosis,
// its relations.
void WriteError(YaxNoxStream& ioStream, const YaxError& iError) {
  ioStream.WriteULong(iError.GetId());
  const YaxListPtrYaxNoxDiagnosis& diagnoses = DiagnosesOf(iError);
  ioStream.WriteULong(static_cast<YaxULONG32>(diagnoses.Size()));
  for (const YaxNoxDiagnosis* diagnosis : diagnoses) {
    if (!diagnosis) {
      // A null entry is still written, because the count above includes it, and no relation list
      // follows it.
      ioStream.WriteULong(0);
      continue;
    }
    ioStream.WriteULong(diagnosis->GetId());
    // Nothing in the stream says whether a relation list follows. CompareError decides that from
    // the kind of the current diagnosis at the same position.
    if (!diagnosis->IsAKindOf(kVariationalDiagnosis)) continue;
    const YaxRawCollYaxULONG32& relations =
        static_cast<const YaxVariationalDiagnosis*>(diagnosis)->GetRuxObjects();
    ioStream.WriteULong(static_cast<YaxULONG32>(relations.Size()));
    for (YaxULONG32 identifier : relations) ioStream.WriteULong(identifier);
  }
}

// The caller takes over the returned error and must release it, which both callers do by putting
// it straight into an ErrorCopy. The result is null when GetError leaves the pointer untouched.
YaxError* ErrorCopyOf(YaxVariationalManagerImpl& iManager) {
  YaxError* error = nullptr;
  iManager.GetError(error);
  return error;
}

struct ReleaseError {
  // The error is given back through Release rather than delete. unique_ptr does not call its
  // deleter on a null pointer, so no test is needed here.
  void operator()(YaxError* iError) const { iError->Release(); }
};
using ErrorCopy = std::unique_ptr<YaxError, ReleaseError>;

}  // namespace

// Gathers three parallel lists, indexed from 1: the geometry at i belongs to the body at i and
// moves by the transformation at i. WriteOutput and CompareMoves both start from this result, so
// the written and the compared moves come from the same source.
YaxVarManagerRecord::CurrentMoves YaxVarManagerRecord::GetCurrentMoves(YaxVariationalManagerImpl& iManager) {
  CurrentMoves current;
  iManager.GetAllGeometriesToMove(current.geometries, current.bodies, current.moves);
  // The moves list holds raw pointers to objects that owned now looks after. The returned
  // structure must therefore stay alive for as long as its moves are used.
  for (YaxVariationalTransformation* move : current.moves) current.owned.emplace_back(move);
  return current;
}

// Writes the blocks in a fixed order: moves, updated bodies, model sizes, relation statuses and
// continuities, automatic constraints, error, warning, solve count, global modification.
// ValidateOutput reads them back in the same order with no markers between most of them, so a
// block that is moved or resized shifts everything after it.
void YaxVariationalManagerImpl::WriteOutput(YaxNoxStream& ioStream) {
  // Without a model nothing is written at all, not even empty counts; ValidateOutput answers false
  // in the same case before reading.
  if (!_model) return;
  const YaxVarManagerRecord::CurrentMoves current = YaxVarManagerRecord::GetCurrentMoves(*this);
  YaxVarRecordedMoves::Write(ioStream, current.geometries, current.bodies, current.moves, false);
  const YaxListPtrYaxBody updated = UpdatedBodies(*_model);
  // This count is written as a Long, and CompareUpdatedBodies reads it with ReadLongCount; the
  // other counts written in this method are ULongs.
  ioStream.WriteLong(updated.Size(), "NbBodyToUpdate");
  for (const YaxBody* body : updated) ioStream.WriteULong(TagOf(body), "BodyTag");
  // These sizes are taken before CollectStatuses, which may create missing variational
  // constraints. Collecting the statuses first could raise the number of constraints recorded
  // here.
  ioStream.WriteULong(_model->NumberOfGeometries(), "Nb of geometry in VariationalManager");
  ioStream.WriteULong(_model->NumberOfConstraints(), "Nb of constraints in VariationalManager");
  ioStream.WriteULong(_model->NumberOfGroups(), "Nb of groups in VariationalManager");
  ioStream.WriteULong(_model->NumberOfInternalGeometries(), "Nb of internal geometry in VariationalManager");
  ioStream.WriteULong(_model->NumberOfVariationalBodies(), "Nb of Variational Body in VariationalManager");
  const RelationStatuses list = CollectStatuses(*_model, _baseServices, _settings.cellTracker, false);
  ioStream.WriteULong(static_cast<YaxULONG32>(list.statuses.size()), "Nb of constraints in the model");
  // All statuses come first, then all continuities. One count covers both runs: a count of 3 is
  // followed by three ULongs and then three Shorts.
  for (YaxULONG32 status : list.statuses) ioStream.WriteULong(status);
  for (std::int16_t continuity : list.continuities) ioStream.WriteShort(continuity);
  // With implicit constraints being created, the block is left out entirely, without even a count.
  // ValidateOutput tests the same flag, so a record must be validated under the setting it was
  // written with.
  if (!_createImplicitConstraints) {
    ioStream.WriteULong(static_cast<YaxULONG32>(_nbAutoConstrainingResults));
    for (int i = 0; i < _nbAutoConstrainingResults; ++i)
      WriteDescriptor(ioStream, _autoConstrainingResults[i]);
  }
  const ErrorCopy error(ErrorCopyOf(*this));
  // The Boolean tells the reader whether an error block follows. The warning below uses the same
  // layout, so CompareError can read both.
  ioStream.WriteBoolean(error != nullptr);
  if (error) WriteError(ioStream, *error);
  YaxError* warning = nullptr;
  GetWarning(warning);
  ioStream.WriteBoolean(warning != nullptr);
  if (warning) WriteError(ioStream, *warning);
  ioStream.WriteULong(static_cast<YaxULONG32>(_nbSolves));
  // Once handed over to the host the record is gone: the run then reports an empty one.
  const YaxGlobalDRepModification none(_model->GetConfig());
  (_globalModification ? *_globalModification : none).Stream(ioStream);
}

// The comparison of a recorded output with the manager's current state, block by block. Each step
// answers false when the validation must end there.
class YaxVarOutputValidation {
 public:
  // The object keeps references to the manager, model, stream and output, so it must not outlive
  // them. It is built on the stack of ValidateOutput and used there alone.
  YaxVarOutputValidation(YaxVariationalManagerImpl& iManager, YaxVariationalModel& iModel,
                         YaxNoxStream& ioRecorded, YaxNoxOutput& ioOutput, int iVersion)
      : _manager(iManager), _model(iModel), _recorded(ioRecorded), _output(ioOutput), _version(iVersion) {}

  bool CompareMoves(bool iCompared);
  bool CompareUpdatedBodies();
  void CompareCounts();
  void CompareStatuses(YaxRuxBaseServices* iServices, bool iPerConstraint);
  void CompareAutoConstrainingResults(YaxRuxAutoConstrDescriptor* const* iResults, int iCount);
  bool CompareError(YaxError* iCurrent);
  void CompareSolveCount(int iCurrent);
  void CompareGlobalModification(const YaxGlobalDRepModification& iCurrent);
  // A run is valid when no step recorded a difference and the stream did not fail. Steps that
  // return nothing can stop early on a failed read, so the stream is checked here as well.
  bool IsValid() const { return _valid && !_recorded.IsFailed(); }

 private:
  // Clears the flag without stopping, so that later blocks are still read and their differences
  // reported. Nothing sets the flag back to true.
  void Differ() { _valid = false; }
  bool CompareMovesOneByOne(const YaxVarRecordedMoves& iRecorded,
                            const YaxVarManagerRecord::CurrentMoves& iCurrent);
  std::vector<YaxULONG32> MatchingTags(YaxGeometry& iGeometry, YaxBody* iBody) const;
  void ListMissingMoves(const YaxVarRecordedMoves& iRecorded,
                        const YaxVarManagerRecord::CurrentMoves& iCurrent);
  void ListExtraMoves(const YaxVarRecordedMoves& iRecorded,
                      const YaxVarManagerRecord::CurrentMoves& iCurrent);
  YaxCellManifold* LiveManifoldOf(YaxULONG32 iTag) const;
  bool CompareDescriptor(const YaxRuxAutoConstrDescriptor* iCurrent, double iLengthTolerance,
                         double iAngleTolerance);

  YaxVariationalManagerImpl& _manager;
  YaxVariationalModel& _model;
  YaxNoxStream& _recorded;
  YaxNoxOutput& _output;
  // Version of the record being read. Steps compare it with the version that introduced a field,
  // and for an older record they skip the read, since those bytes are not in the stream.
  int _version;
  bool _valid = true;
};

// Replays the blocks of WriteOutput against the current state. The order of calls is the order of
// the stream and must not change. A step that returns false leaves the stream at a position from
// which the rest cannot be compared, so the whole validation fails there.
bool YaxVariationalManagerImpl::ValidateOutput(YaxNoxStream& ioRecorded, YaxNoxOutput& ioOutput,
                                               int iVersion) {
  if (!_model) return false;
  YaxVarOutputValidation validation(*this, *_model, ioRecorded, ioOutput, iVersion);
  // Moves are compared when the run was not limited to diagnostics and no automatic constraining
  // took place. Otherwise CompareMoves still reads them, to bring the stream to the next block.
  const bool movesCompared =
      !_settings.diagnosticsOnly && _autoConstrainingMode == YaxVariationalAutoConstraining_None;
  if (!validation.CompareMoves(movesCompared) || !validation.CompareUpdatedBodies()) return false;
  validation.CompareCounts();
  // Per-constraint comparison needs a diagnostics run without automatic constraining. In other
  // runs the statuses are read and their number is checked, but their values are not.
  validation.CompareStatuses(_baseServices, _settings.diagnosticsOnly &&
                                                _autoConstrainingMode == YaxVariationalAutoConstraining_None);
  if (!_createImplicitConstraints)
    validation.CompareAutoConstrainingResults(_autoConstrainingResults, _nbAutoConstrainingResults);
  const ErrorCopy error(ErrorCopyOf(*this));
  if (!validation.CompareError(error.get())) return false;
  YaxError* warning = nullptr;
  GetWarning(warning);
  // The version is tested first, so a record from before warnings is not read for one, and a
  // current warning then counts as no difference.
  if (iVersion >= kWithWarning && !validation.CompareError(warning)) return false;
  validation.CompareSolveCount(_nbSolves);
  // Stands in when the manager holds no modification, just as in WriteOutput, so that an empty
  // record compares against an empty one.
  const YaxGlobalDRepModification none(_model->GetConfig());
  validation.CompareGlobalModification(_globalModification ? *_globalModification : none);
  return validation.IsValid();
}

bool YaxVarOutputValidation::CompareMoves(bool iCompared) {
  YaxVarRecordedMoves recorded;
  // The recorded moves are read before any early return. Leaving them unread would make the next
  // step take move data for the count of bodies.
  if (!recorded.Read(_recorded, _manager.GetGeoFactory())) return false;
  const YaxVarManagerRecord::CurrentMoves current = YaxVarManagerRecord::GetCurrentMoves(_manager);
  _output << current.geometries.Size() << " objects move"
          << "\n";
  if (!iCompared) return true;
  if (current.geometries.Size() == recorded.Size()) return CompareMovesOneByOne(recorded, current);
  Differ();
  _output << " \t BUT " << recorded.Size() << " objects should move"
          << "\n";
  // The sizes differ here, so one side has more moves. The longer side decides the listing: with 3
  // current and 5 recorded moves, the recorded tags with no current counterpart are printed.
  if (current.geometries.Size() < recorded.Size())
    ListMissingMoves(recorded, current);
  else
    ListExtraMoves(recorded, current);
  // A difference in the moves does not end the validation, because the block was read in full and
  // the stream stands at the updated bodies.
  return true;
}

// The cell manifold that the live body gives for a recorded edge or vertex, or null.
YaxCellManifold* YaxVarOutputValidation::LiveManifoldOf(YaxULONG32 iTag) const {
  YaxGeometry* geometry = YaxOperatorRecord::FindByTag(_manager.GetGeoFactory(), iTag);
  // The type test comes before the cast to YaxCell below, which performs no check of its own.
  // Other geometries, faces included, yield null.
  if (!geometry ||
      !(geometry->IsATypeOf(YaxGeometryType::Edge) || geometry->IsATypeOf(YaxGeometryType::Vertex)))
    return nullptr;
  const auto* cell = static_cast<const YaxCell*>(geometry);
  const YaxLiveBody* live = YaxLiveBody::GetLiveBody(cell->GetBody());
  return live ? live->GetCellManifold(cell) : nullptr;
}

void YaxVarOutputValidation::ListMissingMoves(const YaxVarRecordedMoves& iRecorded,
                                              const YaxVarManagerRecord::CurrentMoves& iCurrent) {
  _output << " Missing Transformation "
          << "\n";
  std::unordered_set<YaxULONG32> currentTags;
  for (const YaxGeometry* geometry : iCurrent.geometries) currentTags.insert(TagOf(geometry));
  // Recorded entries are indexed from 0, and moves[j] is the transformation of pairs[j].
  for (int j = 0; j < iRecorded.Size(); ++j) {
    const YaxULONG32 tag = iRecorded.pairs[j].geometryTag;
    if (currentTags.contains(tag)) continue;
    _output << "missing tranformation for geom " << tag << " expected transformation = ";
    iRecorded.moves[j]->Dump(_output);
    if (const YaxCellManifold* manifold = LiveManifoldOf(tag))
      _output << "missing geom belongs to the cellManifold "
              << YaxVarGeoTools::GetGeometryName(manifold).ConvertToUTF8() << "\n";
  }
}

void YaxVarOutputValidation::ListExtraMoves(const YaxVarRecordedMoves& iRecorded,
                                            const YaxVarManagerRecord::CurrentMoves& iCurrent) {
  std::unordered_set<YaxULONG32> recordedTags;
  for (const YaxOperatorRecord::RecordedPair& pair : iRecorded.pairs) {
    recordedTags.insert(pair.geometryTag);
    // A cell recorded on its own may now move as part of its manifold, so the manifold's tag is
    // accepted too. If recorded edge 40 lies in live manifold 90, a current move of 90 is not
    // reported as extra.
    if (const YaxCellManifold* manifold = LiveManifoldOf(pair.geometryTag))
      recordedTags.insert(TagOf(manifold));
  }
  for (int i = 1; i <= iCurrent.geometries.Size(); ++i) {
    const YaxGeometry* geometry = iCurrent.geometries[i];
    const YaxVariationalTransformation* move = iCurrent.moves[i];
    if (!geometry || !move || recordedTags.contains(TagOf(geometry))) continue;
    _output << "extra tranformation for geom " << YaxVarGeoTools::GetGeometryName(geometry).ConvertToUTF8()
            << " = ";
    move->Dump(_output);
  }
}

// The recorded tags that stand for a current geometry: its own; for an edge, each edge of its chain
// whose representative beside it is the current edge; for a manifold that is no face manifold, the
// tags of its cells.
std::vector<YaxULONG32> YaxVarOutputValidation::MatchingTags(YaxGeometry& iGeometry, YaxBody* iBody) const {
  std::vector<YaxULONG32> tags = {TagOf(&iGeometry)};
  if (iGeometry.IsATypeOf(YaxGeometryType::Edge)) {
    auto* edge = static_cast<YaxCell*>(&iGeometry);
    // The bridge may be null for this body. The edge then matches through its own tag alone.
    const YaxDRepNavigatorBridge* bridge = _model.FindNavigatorBridgeFromBody(iBody);
    YaxListPtrYaxCell chain;
    if (bridge && bridge->GetEquivalentCells(edge, chain) == S_OK)
      for (YaxCell* other : chain) {
        YaxEdge* representative = nullptr;
        // Being in the same chain is not enough. The pair must have the current edge as its
        // representative, otherwise the other edge's tag would be accepted for a move that is not
        // its own.
        if (other && other != edge && bridge->GetRepresentative({other, edge}, representative) == S_OK &&
            TagOf(representative) == TagOf(edge))
          tags.push_back(TagOf(other));
      }
  } else if (iGeometry.IsATypeOf(YaxGeometryType::CellManifold) && iGeometry.GetDimension() != 2) {
    for (const YaxCell* cell : static_cast<YaxCellManifold&>(iGeometry).GetCells())
      tags.push_back(TagOf(cell));
  }
  return tags;
}

// Looks up a recorded entry for each current move, then compares body and transformation.
// Differences are noted and the loop goes on; a null geometry, or a null body for a matched
// geometry, ends the validation with false. It is called when both sides have the same number of
// moves.
bool YaxVarOutputValidation::CompareMovesOneByOne(const YaxVarRecordedMoves& iRecorded,
                                                  const YaxVarManagerRecord::CurrentMoves& iCurrent) {
  double lengthTolerance = 0.0, angleTolerance = 0.0;
  _model.GetTezTolerances(lengthTolerance, angleTolerance);
  // The first recorded entry of each tag.
  std::unordered_map<YaxULONG32, int> firstOfTag;
  // try_emplace leaves an existing entry alone, so a tag recorded at positions 1 and 4 stays
  // mapped to 1.
  for (int j = 0; j < iRecorded.Size(); ++j) firstOfTag.try_emplace(iRecorded.pairs[j].geometryTag, j);
  for (int i = 1; i <= iCurrent.geometries.Size(); ++i) {
    YaxGeometry* geometry = iCurrent.geometries[i];
    if (!geometry) return false;
    YaxBody* body = iCurrent.bodies[i];
    // The same position, else the first recorded entry that any matching tag names.
    int j = -1;
    // Current lists count from 1 and recorded ones from 0, hence i - 1. The third current geometry
    // is tried first against pairs[2].
    if (i - 1 < iRecorded.Size() && iRecorded.pairs[i - 1].geometryTag == TagOf(geometry)) {
      j = i - 1;
    } else {
      // The lowest position wins, whichever tag gave it. If the geometry's own tag 12 is recorded
      // at 4 and an equivalent tag 15 at 0, j goes from 4 to 0.
      for (YaxULONG32 tag : MatchingTags(*geometry, body))
        if (const auto found = firstOfTag.find(tag);
            found != firstOfTag.end() && (j < 0 || found->second < j))
          j = found->second;
    }
    if (j < 0) {
      Differ();
      YaxNoxOutput::GetOut() << " ref " << TagOf(geometry) << " non trouvée dans le modèle. "
                             << "\n";
      continue;
    }
    if (!body) return false;
    if (iRecorded.pairs[j].bodyTag != TagOf(body)) Differ();
    YaxMathPoint centre;
    // The transformations are compared with reference to the centre of the geometry's bounding
    // box. A geometry whose box gives no centre uses a default point instead.
    if (!geometry->GetBoundingBox().GetCenter(centre)) centre = YaxMathPoint();
    const YaxVariationalTransformation* current = iCurrent.moves[i];
    // A null current move never counts as equal. It falls through to the report, where the second
    // dump is skipped.
    if (current && iRecorded.moves[j]->IsEqualTo(*current, centre, lengthTolerance, angleTolerance)) continue;
    Differ();
    _output << "Wrong tranformation for geom " << iRecorded.pairs[j].geometryTag
            << ", Reference transformation = "
            << "\n";
    iRecorded.moves[j]->Dump(_output);
    _output << "and present transfo = "
            << "\n";
    if (current) current->Dump(_output);
  }
  return true;
}

bool YaxVarOutputValidation::CompareUpdatedBodies() {
  // The block does not exist in older records, so the step returns before touching the stream.
  if (_version < kWithUpdatedBodies) return true;
  const YaxListPtrYaxBody current = UpdatedBodies(_model);
  for (const YaxBody* body : current)
    _output << "\t Le body de tag " << TagOf(body) << " est updaté"
            << "\n";
  _output << kBanner << "\n"
          << "\n";
  std::vector<YaxULONG32> recorded;
  YaxULONG32 count = 0;
  if (!YaxRelationRecord::ReadLongCount(_recorded, count)) return false;
  // The failure test in the loop stops a damaged count from driving the loop on after the data has
  // run out.
  for (YaxULONG32 i = 0; i < count && !_recorded.IsFailed(); ++i) {
    YaxULONG32 tag = 0;
    _recorded.ReadULong(tag);
    recorded.push_back(tag);
  }
  if (_recorded.IsFailed()) return false;
  _output << current.Size() << " bodies are updated"
          << "\n";
  if (static_cast<std::size_t>(current.Size()) != recorded.size()) {
    Differ();
    _output << " \t BUT " << static_cast<YaxULONG32>(recorded.size()) << " bodies should be updated"
            << "\n";
    return true;
  }
  // Bodies are compared position by position, so order matters: current tags 5, 7 against recorded
  // 7, 5 give two differences.
  for (int i = 1; i <= current.Size(); ++i) {
    if (!current[i]) return false;
    if (TagOf(current[i]) == recorded[i - 1]) continue;
    Differ();
    _output << "Body whose tag is " << TagOf(current[i]) << "does not correspond to the reference tag "
            << recorded[i - 1] << "\n";
  }
  return true;
}

void YaxVarOutputValidation::CompareCounts() {
  struct Count {
    const char* text;
    int current;
    // False when the record's version has no such count. The loop then skips the entry without
    // reading, which keeps the following reads aligned.
    bool recorded;
  };
  // The rows follow the order in which WriteOutput writes the sizes, because each row consumes the
  // next ULong of the stream.
  const Count counts[] = {
      {" Nbr of variational Geometries = ", _model.NumberOfGeometries(), true},
      {" Nbr of variational constraints = ", _model.NumberOfConstraints(), true},
      {" Nbr variational groups = ", _model.NumberOfGroups(), true},
      {" Nbr of variational Internal Geometry = ", _model.NumberOfInternalGeometries(), true},
      {" Nbr of variational Bodies = ", _model.NumberOfVariationalBodies(), _version >= kWithUpdatedBodies},
  };
  for (const Count& count : counts) {
    if (!count.recorded) continue;
    YaxULONG32 recorded = 0;
    if (_recorded.ReadULong(recorded) != S_OK) return;
    if (recorded == static_cast<YaxULONG32>(count.current)) continue;
    Differ();
    _output << count.text << count.current << " instead of " << recorded << "\n";
  }
}

void YaxVarOutputValidation::CompareStatuses(YaxRuxBaseServices* iServices, bool iPerConstraint) {
  YaxULONG32 count = 0;
  if (!YaxRelationRecord::ReadCount(_recorded, count)) return;
  std::vector<YaxULONG32> statuses(count, 0);
  for (YaxULONG32& status : statuses) _recorded.ReadULong(status);
  // Older records carry no continuities, so the values keep the -1 they start with.
  std::vector<std::int16_t> continuities(count, kNoContinuity);
  if (_version >= kWithUpdatedBodies)
    for (std::int16_t& continuity : continuities) _recorded.ReadShort(continuity);
  if (_recorded.IsFailed()) return;
  // Collected in validation mode, which creates no constraints; that is why a null tracker is
  // enough here.
  const RelationStatuses current = CollectStatuses(_model, iServices, nullptr, true);
  if (current.statuses.size() != count || current.continuities.size() != count) {
    Differ();
    _output << " ERROR : The number of constraints differs  "
            << static_cast<YaxULONG32>(current.statuses.size()) << " or "
            << static_cast<YaxULONG32>(current.continuities.size()) << " instead of " << count << "\n";
    return;
  }
  // The number of relations has been checked by now, and both runs have been read, so leaving here
  // keeps the stream at the next block.
  if (!iPerConstraint) return;
  for (YaxULONG32 k = 0; k < count; ++k) {
    _output << " The status of the constraint number  " << k << " is " << StatusName(current.statuses[k])
            << "\n";
    if (current.continuities[k] != kNoContinuity)
      _output << " The continuity of the constraint number  " << k << " is " << current.continuities[k]
              << "\n";
    if (current.statuses[k] != statuses[k]) {
      Differ();
      _output << " ERROR : The status of the constraint number  " << k << " differs, the reference status is "
              << StatusName(statuses[k]) << "\n";
    }
    if (current.continuities[k] != continuities[k]) {
      Differ();
      _output << " ERROR : The continuity of the match constraint number  " << k
              << " differs, the reference status is " << continuities[k] << "\n";
    }
  }
}

// Reads the recorded descriptor whose Short type came first and compares it with the current one.
bool YaxVarOutputValidation::CompareDescriptor(const YaxRuxAutoConstrDescriptor* iCurrent,
                                               double iLengthTolerance, double iAngleTolerance) {
  bool same = true;
  for (int k = 0; k < YaxRuxAutoConstrDescriptor::kNbSupports; ++k) {
    YaxULONG32 geometry = 0, body = 0;
    std::int16_t contract = 0;
    _recorded.ReadULong(geometry);
    if (_version >= kWithDescriptorBodies) _recorded.ReadULong(body);
    _recorded.ReadShort(contract);
    if (!iCurrent) continue;
    // Supports are compared slot by slot, so the same geometries in another order count as
    // different. The body is left out of the test for records that did not store it.
    same = same && geometry == TagOf(iCurrent->_geometries[k]) && contract == iCurrent->_contracts[k] &&
           (_version < kWithDescriptorBodies || body == TagOf(iCurrent->_bodies[k]));
  }
  double value = 0.0;
  _recorded.ReadDouble(value);
  if (!iCurrent) return same;
  const double difference = std::fabs(value - iCurrent->_value);
  // The type chooses how the value counts. Angles use the angle tolerance, lengths and radii the
  // length tolerance: 10.0 against 10.0005 passes with a length tolerance of 0.001. Types without
  // a measure ignore the value, and a type not listed here is reported as different, so a new kind
  // of automatic constraint must be added.
  switch (iCurrent->_type) {
    case YaxRuxRelationEnum::AngularConstraint:
    case YaxRuxRelationEnum::ApexAngleConstraint: return same && difference <= iAngleTolerance;
    case YaxRuxRelationEnum::DistanceConstraint:
    case YaxRuxRelationEnum::LengthConstraint:
    case YaxRuxRelationEnum::RadiusConstraint:
    case YaxRuxRelationEnum::MajorRadiusConstraint:
    case YaxRuxRelationEnum::MinorRadiusConstraint: return same && difference <= iLengthTolerance;
    case YaxRuxRelationEnum::CoincidenceConstraint:
    case YaxRuxRelationEnum::ParallelismConstraint:
    case YaxRuxRelationEnum::PerpendicularityConstraint:
    case YaxRuxRelationEnum::TangencyConstraint:
    case YaxRuxRelationEnum::SymmetryConstraint:
    case YaxRuxRelationEnum::MiddleConstraint: return same;
    default: return false;
  }
}

void YaxVarOutputValidation::CompareAutoConstrainingResults(YaxRuxAutoConstrDescriptor* const* iResults,
                                                            int iCount) {
  if (_version < kWithAutoConstrainingResults) return;
  YaxULONG32 count = 0;
  // A descriptor takes at least its Short type.
  if (!YaxRelationRecord::ReadCount(_recorded, count, YaxMathStreamType::Short)) return;
  double lengthTolerance = 0.0, angleTolerance = 0.0;
  _model.GetTezTolerances(lengthTolerance, angleTolerance);
  const bool countsAgree = count == static_cast<YaxULONG32>(iCount);
  if (!countsAgree) Differ();
  for (YaxULONG32 i = 0; i < count && !_recorded.IsFailed(); ++i) {
    // When the counts disagree, iResults is not indexed, since i may run past its end. The
    // recorded descriptors are still read one by one to reach the error block.
    const YaxRuxAutoConstrDescriptor* current = countsAgree ? iResults[i] : nullptr;
    std::int16_t type = 0;
    _recorded.ReadShort(type);
    // A recorded Short 0 is an empty slot and nothing follows it.
    if (type == 0) {
      if (current) Differ();
      continue;
    }
    if (!countsAgree) {
      CompareDescriptor(nullptr, lengthTolerance, angleTolerance);
      continue;
    }
    const bool sameType = current && current->_type == type;
    // The call comes first in the condition because it must read the fields in either case. With
    // another type it gets null and returns true, so the type test after it is what records the
    // difference.
    if (!CompareDescriptor(sameType ? current : nullptr, lengthTolerance, angleTolerance) || !sameType)
      Differ();
  }
}

// The error or warning block of the record against the current one (null for none).
bool YaxVarOutputValidation::CompareError(YaxError* iCurrent) {
  if (_version < kWithError) return true;
  bool recorded = false;
  if (_recorded.ReadBoolean(recorded) != S_OK) return false;
  // No block follows a false Boolean, so a current error without a recorded one is a difference
  // but the validation can go on.
  if (!recorded) {
    if (!iCurrent) return true;
    Differ();
    YaxNoxOutput::GetOut() << "new error found whose id is " << iCurrent->GetId() << "\n";
    return true;
  }
  // The record does not say which diagnoses carry relations, so a block that is not followed
  // from the start cannot be read further.
  if (!_valid || !iCurrent) {
    Differ();
    return false;
  }
  YaxULONG32 identifier = 0;
  _recorded.ReadULong(identifier);
  // A different identifier does not stop the reading, since the layout depends on the diagnoses
  // and not on the identifier of the error.
  if (identifier != iCurrent->GetId()) {
    Differ();
    _output << " \t Error id differs :  ref id = " << identifier << " and current Id = " << iCurrent->GetId();
  } else {
    _output << " \t Error  " << identifier << " found ";
  }
  _output << "\n";
  const YaxListPtrYaxNoxDiagnosis& diagnoses = DiagnosesOf(*iCurrent);
  YaxULONG32 count = 0;
  if (!YaxRelationRecord::ReadCount(_recorded, count)) return false;
  if (count != static_cast<YaxULONG32>(diagnoses.Size())) {
    Differ();
    _output << " \t Number of error diagnoses differs , " << diagnoses.Size() << " instead of " << count
            << "\n";
    // With different numbers of diagnoses, the kinds of the recorded ones can no longer be told
    // from the current list, so the rest of the block cannot be followed.
    return false;
  }
  for (const YaxNoxDiagnosis* diagnosis : diagnoses) {
    const YaxULONG32 current = diagnosis ? diagnosis->GetId() : kMissingDiagnosis;
    YaxULONG32 read = 0;
    if (_recorded.ReadULong(read) != S_OK) return false;
    if (read != current) {
      Differ();
      _output << " \t Error id differs :  ref id = " << read << " and current Id = " << current << "\n";
    }
    // Records older than kWithDiagnosisRelations hold the diagnosis identifier alone, so no
    // relation count may be read for them.
    if (!diagnosis || !diagnosis->IsAKindOf(kVariationalDiagnosis) || _version < kWithDiagnosisRelations)
      continue;
    const YaxRawCollYaxULONG32& relations =
        static_cast<const YaxVariationalDiagnosis*>(diagnosis)->GetRuxObjects();
    // Membership is tested in a set, so the order of the relations does not matter: recorded 7, 4
    // matches current 4, 7. The numbers of relations are compared separately.
    const std::unordered_set<YaxULONG32> known(relations.begin(), relations.end());
    YaxULONG32 m = 0;
    if (!YaxRelationRecord::ReadCount(_recorded, m)) return false;
    if (m != static_cast<YaxULONG32>(relations.Size())) Differ();
    for (YaxULONG32 k = 0; k < m; ++k) {
      YaxULONG32 relation = 0;
      if (_recorded.ReadULong(relation) != S_OK) return false;
      if (!known.contains(relation)) Differ();
    }
  }
  return true;
}

void YaxVarOutputValidation::CompareSolveCount(int iCurrent) {
  if (_version < kWithSolveCount) return;
  YaxULONG32 recorded = 0;
  // The read stands first in the condition, so the count is consumed even when the performance
  // switch is off and the comparison is skipped.
  if (_recorded.ReadULong(recorded) != S_OK || !YaxVarSwitches().VariationalPerfoTest) return;
  // Needing more solves than recorded is a difference, fewer or equal is accepted: 12 recorded
  // against 15 now fails, 15 against 12 passes. The recorded value is widened to a signed 64-bit
  // integer, so the comparison with a signed int does not convert that int to unsigned.
  if (static_cast<std::int64_t>(recorded) < iCurrent) {
    Differ();
    YaxNoxOutput::GetOut() << " reg perfo, on passe de " << recorded << " runs à " << iCurrent << " runs"
                           << "\n";
  } else {
    YaxNoxOutput::GetOut() << " perfo OK ! "
                           << "\n";
  }
}

void YaxVarOutputValidation::CompareGlobalModification(const YaxGlobalDRepModification& iCurrent) {
  if (_version < kWithGlobalModification) return;
  YaxGlobalDRepModification recorded(_model.GetConfig());
  // A modification that cannot be read counts as a difference, and the partly filled object is not
  // compared.
  if (recorded.UnStream(_manager.GetGeoFactory(), _recorded) != S_OK) {
    Differ();
    return;
  }
  // Compare answers true when the two modifications differ, so a false result leaves the
  // validation unchanged.
  if (!iCurrent.Compare(recorded)) return;
  Differ();
  YaxNoxOutput::GetOut() << " difference in GlobalModification"
                         << "\n";
}

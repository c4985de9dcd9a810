// The constraints analyzer's record: its input and output, the loader that rebuilds it from its
// input, the comparison of a new output with a recorded one, and its dump.
#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <unordered_set>
#include <utility>

#include "YaxBody.h"
#include "YaxExtNoxReplay.h"
#include "YaxGMRelation.h"
#include "YaxNoxOutput.h"
#include "YaxNoxStream.h"
#include "YaxOperatorRecordTools.h"
#include "YaxRuxBaseServices.h"
#include "YaxRuxBaseServicesStreamUtilities.h"
#include "YaxTopData.h"
#include "YaxVariationalOpFactory.h"
#include "analyzer/YaxVarConstraintsAnalyzerImpl.h"

namespace {

using YaxOperatorRecord::FindByTag;
using YaxOperatorRecord::ReadCounted;

// Writes an analyzer's input and output to a stream, rebuilds the analyzer from the input, and
// checks a later run against the recorded output. Objects go out as persistent tags or identifiers
// and are looked up again in the factory or the services. WriteInput and
// YaxLoadYaxVarConstraintsAnalyzer form a pair that must handle the same fields in the same order,
// and so do WriteOutput and the validation method of each mode. A field added, moved or resized on
// one side shifts every later read on the other.
constexpr short kStreamVersion = 2;
// Diagnosis records before this version never validate.
constexpr int kFirstComparableDiagnosisVersion = 2;
// Recorded values within this distance agree; the slack lets a difference of 0.01 written in
// decimals, which doubles hold a few units of the last place above it, agree too.
constexpr double kValueTolerance = 0.01 * (1.0 + 1e-9);
// The tag or identifier written for a null entry: -1, all 32 bits set.
constexpr YaxLONG32 kNullTag = -1;
constexpr YaxULONG32 kNullIdentifier = 0xFFFFFFFFu;
constexpr YaxULONG32 kBodyLookup = static_cast<YaxULONG32>(YaxGeometryType::Body);
constexpr const char* kBanner = "# -----------------------------";

using State = YaxVarConstraintsAnalyzerImpl::DiagnosedState;
// The diagnosed states in record order, with their labels.
struct RecordedState {
  State state;
  const char* label;
};
// WriteOutput and ValidateDiagnosis both walk this table, so its order is part of the record
// format. The first two labels are equal, which leaves only the position to tell those lists
// apart.
constexpr RecordedState kRecordedStates[] = {
    {State::OverDefined, "Number of overdefined geometries"},
    {State::OverDefinedToo, "Number of overdefined geometries"},
    {State::Fixed, "Number of fixed geometries"},
    {State::NotConsistent, "Number of not consistent geometries"},
};

// Null constraints get a fixed identifier, so a null entry in the record agrees with a null entry
// in the current list.
YaxULONG32 IdentifierOf(const YaxGMConstraint* iConstraint) {
  return iConstraint ? iConstraint->GetId() : kNullIdentifier;
}

// Each list is led by its count, geometries first. Geometries with tags 12 and null and one body
// with tag 7 give 2, 12, -1, 1, 7. The loader reads the two lists back in this order.
void WriteTags(YaxNoxStream& ioStream, const YaxListPtrYaxGeometry& iGeometries,
               const YaxListPtrYaxBody& iBodies) {
  ioStream.WriteLong(iGeometries.Size());
  for (YaxGeometry* geometry : iGeometries)
    ioStream.WriteLong(geometry ? static_cast<YaxLONG32>(geometry->GetPersistentTag()) : kNullTag);
  ioStream.WriteLong(iBodies.Size());
  for (YaxBody* body : iBodies)
    ioStream.WriteLong(body ? static_cast<YaxLONG32>(body->GetPersistentTag()) : kNullTag);
}

// The flag, the 16-bit status, the count and the identifiers are read back in this order by
// ValidateOrientation and ValidateRedundancy. Both compare the short they read with the full int
// member, so a status has to fit in 16 bits to match.
void WriteConstraints(YaxNoxStream& ioStream, bool iComputed, int iStatus,
                      const YaxListPtrYaxGMConstraint& iList, const char* iLabel) {
  ioStream.WriteBoolean(iComputed);
  ioStream.WriteShort(static_cast<std::int16_t>(iStatus));
  ioStream.WriteLong(iList.Size(), iLabel);
  for (YaxGMConstraint* constraint : iList) ioStream.WriteULong(IdentifierOf(constraint), "CstIdx");
}

template <class T>
T* ReadTagged(YaxNoxStream& ioStream, YaxGeoFactory* iFactory, YaxULONG32 iType) {
  YaxLONG32 tag = kNullTag;
  ioStream.ReadLong(tag);
  // The null tag is caught before the cast, which would turn -1 into 4294967295 and search for it
  // as if it were a real tag.
  return tag == kNullTag ? nullptr : FindByTag<T>(iFactory, static_cast<YaxULONG32>(tag), iType);
}

YaxGMRelation* FindRelation(YaxRuxBaseServices* iServices, YaxLONG32 iIdentifier) {
  if (!iServices || iIdentifier == kNullTag) return nullptr;
  YaxGMRelation* relation = nullptr;
  // The walk starts from null, and each call moves the pointer on to the next relation. A negative
  // return or a null relation ends it, and the identifier then counts as not found.
  while (iServices->GetNextRelation(relation) >= 0 && relation)
    if (relation->GetId() == static_cast<YaxULONG32>(iIdentifier)) return relation;
  return nullptr;
}

short ReadShort(YaxNoxStream& ioStream) {
  std::int16_t value = 0;
  ioStream.ReadShort(value);
  return value;
}

bool ReadFlag(YaxNoxStream& ioStream) {
  bool flag = false;
  ioStream.ReadBoolean(flag);
  return flag;
}

// The count that leads a recorded list; 0 and a failed stream for one the stream cannot hold.
YaxULONG32 ReadListCount(YaxNoxStream& ioStream) {
  YaxULONG32 count = 0;
  YaxRelationRecord::ReadLongCount(ioStream, count, YaxMathStreamType::ULong);
  return count;
}

}  // namespace

YaxExtNoxReplay* YaxVarConstraintsAnalyzerImpl::IsRecordable(short& oLevel, short& oVersion) {
  return YaxOperatorRecord::Recordable(kStreamVersion, oLevel, oVersion);
}

YaxListPtrYaxBody YaxVarConstraintsAnalyzerImpl::RecordedBodies() const {
  YaxListPtrYaxBody bodies = _currentBodies;
  // With no current bodies, the ones that support the services' relations are collected instead,
  // so that the record still carries the geometry the relations refer to.
  if (bodies.Size() == 0) YaxCollectSupportBodies(_services, _factory, bodies);
  YaxOperatorRecord::RecordedBodyList recorded(std::move(bodies));
  // The loader looks up the value bodies by tag, so they have to be recorded too. Current bodies A
  // and B with value bodies B and C give A, B, C.
  for (const YaxListPtrYaxBody& list : _valueBodies) recorded.Add(list);
  return recorded.Take();
}

void YaxVarConstraintsAnalyzerImpl::WriteInput(YaxNoxStream& ioStream) {
  if (!YaxOperatorRecord::WriteBodiesAndConfiguration(ioStream, RecordedBodies(),
                                                      _topData->GetSoftwareConfiguration()))
    return;
  if (_services) YaxRuxBaseServicesStreamUtilities::StreamRuxWithoutGN(*_services, ioStream);
  ioStream.WriteShort(static_cast<std::int16_t>(_mode), "mode of analyzer");
  // The relation is stored as its identifier, after the services, because the loader searches for
  // it among the relations of the services it has just rebuilt.
  ioStream.WriteLong(_relation ? static_cast<YaxLONG32>(_relation->GetId()) : kNullTag,
                     "Idx of geom to analyze");
  ioStream.WriteShort(static_cast<std::int16_t>(_constraintType), "type of contraint");
  // Geometries are written before bodies here, although SetMultiConstraintInputs takes the bodies
  // of each group first.
  for (int i = 0; i < 3; ++i) WriteTags(ioStream, _valueGeometries[i], _valueBodies[i]);
  ioStream.WriteBoolean(_forceDeactivation);
}

void YaxVarConstraintsAnalyzerImpl::WriteOutput(YaxNoxStream& ioStream) {
  switch (_mode) {
    case YaxVarAnalyzerMode_Diagnostic:
      ioStream.WriteLong(static_cast<YaxLONG32>(_diagnosisStatus));
      for (const RecordedState& recorded : kRecordedStates) {
        const GeometryList& list = _diagnosed[recorded.state];
        ioStream.WriteLong(list.geometries.Size(), recorded.label);
        // The lists count from 1, so the last valid index is Size() itself.
        for (int k = 1; k <= list.geometries.Size(); ++k) {
          YaxGeometry* geometry = list.geometries[k];
          // The body list may be shorter than the geometry list. With 3 geometries and 2 bodies
          // the third pair gets 0 as its body tag, which keeps every entry two numbers long for
          // the reader.
          YaxBody* body = k <= list.bodies.Size() ? list.bodies[k] : nullptr;
          // A null entry is written as 0 in the diagnosis output, not as the -1 that WriteTags
          // uses in the input.
          ioStream.WriteULong(geometry ? geometry->GetPersistentTag() : 0);
          ioStream.WriteULong(body ? body->GetPersistentTag() : 0);
        }
      }
      break;
    case YaxVarAnalyzerMode_OrientationStatus:
      WriteConstraints(ioStream, _orientationComputed, _orientationStatus, _orientedLoop,
                       "Number of constraints in oriented loop");
      break;
    case YaxVarAnalyzerMode_Redundancy:
      WriteConstraints(ioStream, _redundancyComputed, _redundancyStatus, _redundantConstraints,
                       "Number of redundant constraints");
      break;
    case YaxVarAnalyzerMode_MultiConstraintValue:
      ioStream.WriteBoolean(_valuesComputed);
      ioStream.WriteLong(_values.Size(), "Number of target values");
      for (double value : _values) ioStream.WriteDouble(value, "value");
      break;
    default: break;
  }
}

// Reads the whole input first and creates the analyzer only when the factory, the services and the
// stream are all good. Until ownership is handed over at the end, the unique_ptr deletes the
// services on every early return.
YaxNoxOperator* YaxLoadYaxVarConstraintsAnalyzer(YaxNoxStream& ioStream, short, short) {
  YaxOperatorRecord::RecordedHead head;
  std::unique_ptr<YaxRuxBaseServices> services;
  if (!YaxOperatorRecord::ReadHeadAndPlatformServices(ioStream, head, services)) return nullptr;
  YaxGeoFactory* factory = head.factory;
  // A local object is enough, because the analyzer's constructor makes its own copy.
  YaxTopData topData(head.configuration);
  const auto mode = static_cast<YaxVarAnalyzerMode>(ReadShort(ioStream));
  YaxLONG32 relationId = kNullTag;
  ioStream.ReadLong(relationId);
  YaxGMRelation* relation = FindRelation(services.get(), relationId);
  const int type = ReadShort(ioStream);
  YaxListPtrYaxGeometry geometries[3];
  YaxListPtrYaxBody valueBodies[3];
  for (int i = 0; i < 3; ++i) {
    ReadCounted(ioStream, geometries[i], [&] { return ReadTagged<YaxGeometry>(ioStream, factory, 1); });
    ReadCounted(ioStream, valueBodies[i],
                [&] { return ReadTagged<YaxBody>(ioStream, factory, kBodyLookup); });
  }
  const bool force = ReadFlag(ioStream);
  // One check after the last read covers a stream that failed at any point above, so an analyzer
  // is never built from a partly read input.
  if (!factory || !services || ioStream.IsFailed()) return nullptr;
  YaxVarConstraintsAnalyzer* analyzer = YaxCreateVarConstraintsAnalyzer(factory, &topData, services.get());
  if (!analyzer) return nullptr;
  analyzer->SetMode(mode);
  analyzer->SetRelationToAnalyze(relation);
  analyzer->SetMultiConstraintInputs(type, valueBodies[0], geometries[0], valueBodies[1], geometries[1],
                                     valueBodies[2], geometries[2]);
  if (force) analyzer->ForceDeactivationOfNotConsistentCstMode();
  // The analyzer's flag and the release belong together: without the flag nobody would delete the
  // services, and without the release they would be deleted twice.
  analyzer->TakeBaseServicesOwnership();
  services.release();
  return analyzer;
}

bool YaxVarConstraintsAnalyzerImpl::ValidateOutput(YaxNoxStream& ioRecorded, YaxNoxOutput& ioOutput,
                                                   int iVersion) {
  switch (_mode) {
    case YaxVarAnalyzerMode_Diagnostic: return ValidateDiagnosis(ioRecorded, iVersion);
    case YaxVarAnalyzerMode_OrientationStatus: return ValidateOrientation(ioRecorded, ioOutput);
    case YaxVarAnalyzerMode_Redundancy: return ValidateRedundancy(ioRecorded);
    case YaxVarAnalyzerMode_MultiConstraintValue: return ValidateValues(ioRecorded);
    // WriteOutput writes nothing for such a mode, so there is nothing to compare.
    default: return true;
  }
}

// A difference only clears the result and reading goes on, so the stream is consumed through all
// four lists unless it fails or the version is refused at the start.
bool YaxVarConstraintsAnalyzerImpl::ValidateDiagnosis(YaxNoxStream& ioRecorded, int iVersion) {
  if (iVersion < kFirstComparableDiagnosisVersion) return false;
  YaxLONG32 status = 0;
  ioRecorded.ReadLong(status);
  bool same = status == static_cast<YaxLONG32>(_diagnosisStatus);
  for (const RecordedState& recorded : kRecordedStates) {
    const YaxListPtrYaxGeometry& list = _diagnosed[recorded.state].geometries;
    // Looking the geometries up in a set makes the comparison independent of their order: recorded
    // A, B agrees with current B, A.
    const std::unordered_set<const YaxGeometry*> current(list.begin(), list.end());
    const YaxULONG32 count = ReadListCount(ioRecorded);
    if (count != static_cast<YaxULONG32>(list.Size())) same = false;
    // The stream is tested at each step, so a record that breaks off ends the loop early instead
    // of running to the recorded count.
    for (YaxULONG32 k = 0; k < count && !ioRecorded.IsFailed(); ++k) {
      YaxULONG32 geometryTag = 0, bodyTag = 0;
      ioRecorded.ReadULong(geometryTag);
      ioRecorded.ReadULong(bodyTag);
      // Bodies are read and looked up, never compared.
      FindByTag<YaxBody>(_factory, bodyTag, kBodyLookup);
      YaxGeometry* geometry = FindByTag<YaxGeometry>(_factory, geometryTag);
      // If the lookup gives null, the entry agrees only when the current list holds a null
      // geometry as well.
      if (!current.contains(geometry)) same = false;
    }
  }
  return same && !ioRecorded.IsFailed();
}

// Compares the loops by their identifiers without regard to order, and prints both sides so that a
// mismatch can be traced. A differing flag or status does not stop the printing, but a differing
// count does.
bool YaxVarConstraintsAnalyzerImpl::ValidateOrientation(YaxNoxStream& ioRecorded, YaxNoxOutput& ioOutput) {
  bool same = ReadFlag(ioRecorded) == _orientationComputed;
  if (ReadShort(ioRecorded) != _orientationStatus) {
    ioOutput << " relation status differs "
             << "\n";
    same = false;
  }
  const YaxULONG32 count = ReadListCount(ioRecorded);
  ioOutput << " nbConstraintsInLoop = " << static_cast<int>(count) << "\n";
  if (count != static_cast<YaxULONG32>(_orientedLoop.Size())) return false;
  std::set<YaxULONG32> recorded;
  for (YaxULONG32 k = 0; k < count && !ioRecorded.IsFailed(); ++k) {
    YaxULONG32 identifier = 0;
    ioRecorded.ReadULong(identifier, "CstIdx");
    ioOutput << "refCstIdx = " << static_cast<int>(identifier) << "\n";
    recorded.insert(identifier);
  }
  for (YaxGMConstraint* constraint : _orientedLoop) {
    const YaxULONG32 identifier = IdentifierOf(constraint);
    ioOutput << "cstIdx = " << static_cast<int>(identifier) << "\n";
    // Each match removes its identifier, so it can be used only once. Recorded 4, 7, 9 against
    // current 9, 4, 7 empties the set and agrees; against 4, 7, 8 the erase of 8 returns 0 and the
    // result turns false.
    if (recorded.erase(identifier) != 1) same = false;
  }
  return same && recorded.empty() && !ioRecorded.IsFailed();
}

// Unlike the oriented loop, this list is compared position by position: recorded 4, 7 does not
// agree with current 7, 4. The first difference ends the check and leaves the rest of the stream
// unread.
bool YaxVarConstraintsAnalyzerImpl::ValidateRedundancy(YaxNoxStream& ioRecorded) {
  if (ReadFlag(ioRecorded) != _redundancyComputed) return false;
  if (ReadShort(ioRecorded) != _redundancyStatus) return false;
  const YaxULONG32 count = ReadListCount(ioRecorded);
  if (count != static_cast<YaxULONG32>(_redundantConstraints.Size())) return false;
  // The count was found equal to the list's size, so k stays within the list, which is indexed
  // from 1.
  for (YaxULONG32 k = 1; k <= count; ++k) {
    YaxULONG32 identifier = 0;
    ioRecorded.ReadULong(identifier, "CstIdx");
    if (identifier != IdentifierOf(_redundantConstraints[static_cast<int>(k)])) return false;
  }
  // A short record can leave identifiers unread, so the stream's state has the last word even when
  // all comparisons passed.
  return !ioRecorded.IsFailed();
}

// The flag and the count must match exactly and the values within the tolerance, in recorded
// order.
bool YaxVarConstraintsAnalyzerImpl::ValidateValues(YaxNoxStream& ioRecorded) {
  if (ReadFlag(ioRecorded) != _valuesComputed) return false;
  const YaxULONG32 count = ReadListCount(ioRecorded);
  if (count != static_cast<YaxULONG32>(_values.Size())) return false;
  for (YaxULONG32 k = 1; k <= count; ++k) {
    double value = 0.0;
    ioRecorded.ReadDouble(value, "value");
    // The negated form also rejects NaN, for which every comparison is false. Values 1.01 and 1.0
    // differ in doubles by slightly more than 0.01 and still agree thanks to the slack, while 1.02
    // and 1.0 do not.
    if (!(std::fabs(value - _values[static_cast<int>(k)]) <= kValueTolerance)) return false;
  }
  return !ioRecorded.IsFailed();
}

void YaxVarConstraintsAnalyzerImpl::Dump(YaxNoxOutput& ioOutput) {
  // This text stays when the stored mode matches none of the cases, so the dump keeps its four
  // lines for every value.
  const char* mode = "#     Undefined mode      ";
  switch (_mode) {
    case YaxVarAnalyzerMode_Diagnostic: mode = "#     Diagnostic computation      "; break;
    case YaxVarAnalyzerMode_OrientationStatus: mode = "#     Orientation status computation      "; break;
    case YaxVarAnalyzerMode_Redundancy: mode = "#     Redundancy computation      "; break;
    case YaxVarAnalyzerMode_MultiConstraintValue:
      mode = "#     Multiconstraint value computation      ";
      break;
    default: break;
  }
  ioOutput << kBanner << "\n"
           << "#     VariationalAnalyzer      "
           << "\n"
           << mode << "\n"
           << kBanner << "\n";
}

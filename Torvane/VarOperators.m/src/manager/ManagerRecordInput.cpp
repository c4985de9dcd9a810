// The manager's input records: the replay extension, which chooses between the first-run and the
// further-run record, both records with the older layouts that their readers still accept, and the
// exported loader.
#include <memory>
#include <vector>

#include "YaxExtNoxReplay.h"
#include "YaxGMConstraint.h"
#include "YaxNoxAlloc.h"
#include "YaxNoxBaseServices.h"
#include "YaxNoxDebug.h"
#include "YaxNoxOutput.h"
#include "YaxNoxStream.h"
#include "YaxOperatorRecordTools.h"
#include "YaxRelationRecord.h"
#include "YaxRuxBaseServicesStreamUtilities.h"
#include "YaxTopData.h"
#include "YaxTransientCellTracker.h"
#include "YaxVariationalOpFactory.h"
#include "YaxVariationalSwitches.h"
#include "YaxVariationalUtilities.h"
#include "autoconstrain/YaxVarAutoConstrainingSettings.h"
#include "autoconstrain/YaxWB_ACWeightFactoryImp.h"
#include "constraints/YaxVariationalConstraint.h"
#include "frame/YaxVariationalModel.h"
#include "manager/YaxExtVariationalManager.h"
#include "manager/YaxVarManagerRecord.h"
#include "manager/YaxVarRecordedMoves.h"
#include "manager/YaxVariationalManagerImpl.h"

namespace {

using enum YaxVarManagerRecord::Version;

// One name serves allocation, release and the metaclass, so the three stay in step when it
// changes.
constexpr const char* kExtensionClass = "YaxExtVariationalManager";
constexpr short kReplayLevel = 1;
// For record layouts that carry no flag for the services, a session level of 2 or more means that
// services follow in the stream.
constexpr int kSessionInfraWithServices = 2;
constexpr YaxULONG32 kBodyLookup = static_cast<YaxULONG32>(YaxGeometryType::Body);

using AutoSettings = YaxVarAutoConstrainingSettings;

AutoSettings::Selection SelectionOf(const YaxVarGeometrySelection& iSelection) {
  return {iSelection.geometries, iSelection.bodies};
}

// The bodies, work bodies and factory that a first-run record names.
struct RecordedBodies {
  YaxListPtrYaxBody bodies;
  YaxListPtrYaxBody workBodies;
  // Later tags are looked up in this factory, so it must be known before any of them is resolved.
  // If it stays null, ReadFirstRunInput rebuilds no manager.
  YaxGeoFactory* factory = nullptr;
  // The record has no body, and ends at its count.
  bool empty = false;
};

YaxGeoFactory* ContainerOf(const YaxBody* iBody) { return iBody ? iBody->GetContainer() : nullptr; }

// A Long count of bodies, which arrive in one geometry block; false with the stream failed when
// the stream cannot hold them.
bool ReadBodyCount(YaxNoxStream& ioStream, YaxULONG32& oCount) {
  return YaxRelationRecord::ReadLongCount(ioStream, oCount, YaxMathStreamType::Boolean);
}

// A count of 0 reads nothing, so a caller need not test for an empty list.
void ReadBlock(YaxNoxStream& ioStream, YaxULONG32 iCount, YaxListPtrYaxBody& oBodies) {
  if (iCount > 0) ioStream.ReadGeometryQrx(static_cast<int>(iCount), oBodies);
}

// Work-body tags, each looked up as a body; an unknown tag gives a null entry.
void ReadWorkBodyTags(YaxNoxStream& ioStream, RecordedBodies& ioBodies) {
  // The factory in ioBodies has to be set before this call, since each tag is looked up there. If
  // a read fails, the entries found so far stay in the list and the caller sees the failed stream.
  YaxULONG32 count = 0;
  if (!YaxRelationRecord::ReadCount(ioStream, count)) return;
  for (YaxULONG32 i = 0; i < count && !ioStream.IsFailed(); ++i) {
    YaxULONG32 tag = 0;
    if (ioStream.ReadULong(tag) != S_OK) return;
    ioBodies.workBodies.Append(YaxOperatorRecord::FindByTag<YaxBody>(ioBodies.factory, tag, kBodyLookup));
  }
}

// Two lists in one block: the work bodies are the first list, or the second when the first is empty.
void ReadTwoBodyLists(YaxNoxStream& ioStream, RecordedBodies& ioBodies) {
  // With counts 2 and 3, one block of five bodies is read and bodies 1 and 2 become the work
  // bodies. With counts 0 and 3, the block has three bodies and all three become work bodies.
  YaxULONG32 first = 0, second = 0;
  if (!ReadBodyCount(ioStream, first) || !ReadBodyCount(ioStream, second)) return;
  // Each count has passed its own test, but their sum can still exceed 32 bits. It is formed in 64
  // bits and tested against the stream before it is narrowed for the read.
  const std::uint64_t total = std::uint64_t{first} + second;
  if (!ioStream.CanHold(total, YaxMathStreamType::Boolean)) {
    ioStream.SetFailed();
    return;
  }
  ReadBlock(ioStream, static_cast<YaxULONG32>(total), ioBodies.bodies);
  const int size = ioBodies.bodies.Size();
  const int count = static_cast<int>(first > 0 ? first : second);
  // The block may deliver fewer bodies than announced, so the loop is bounded by the real size as
  // well as by the count.
  for (int i = 1; i <= count && i <= size; ++i) ioBodies.workBodies.Append(ioBodies.bodies[i]);
  const bool firstUsable = first > 0 && size >= 1 && ioBodies.bodies[1];
  // The factory comes from body 1 when the first list has a usable one, and otherwise from the
  // first body of the second list. With counts 2 and 3 and a null body 1, that is body 3; with a
  // first count of 0, it is body 1. A position past the end gives no factory.
  const int source = firstUsable ? 1 : static_cast<int>(first) + 1;
  ioBodies.factory = source <= size ? ContainerOf(ioBodies.bodies[source]) : nullptr;
}

// Takes the record layouts from the newest to the oldest, each with its own way of naming bodies
// and factory. The order of the tests matters: the layout with a root container is matched by
// equality, and the tests after it use lower bounds that must not catch the newer layouts.
RecordedBodies ReadRecordedBodies(YaxNoxStream& ioStream, short iVersion) {
  RecordedBodies read;
  // The oldest layouts write no count and hold exactly one body, so 1 is the value to use when no
  // count is read.
  YaxULONG32 count = 1;
  if (iVersion >= kWithBodyTags) {
    if (!ReadBodyCount(ioStream, count)) return read;
    // A count of 0 is a regular end of the record, not a failure of the stream. WriteBodies stops
    // after the same count.
    read.empty = count == 0;
    if (read.empty) return read;
    ReadBlock(ioStream, count, read.bodies);
    // The factory is taken from the first body before the tags are read, because the tag lookup on
    // the next line depends on it.
    read.factory = read.bodies.Size() > 0 ? ContainerOf(read.bodies[1]) : nullptr;
    ReadWorkBodyTags(ioStream, read);
  } else if (iVersion == kWithRootContainer) {
    // This layout has no list of bodies: the root container gives the factory, and the work bodies
    // come from tags alone.
    read.factory = YaxNoxDebug::NoxLoadRootContainer(ioStream);
    ReadWorkBodyTags(ioStream, read);
  } else if (iVersion >= kWithTwoBodyCounts) {
    ReadTwoBodyLists(ioStream, read);
  } else {
    if (iVersion >= kWithBodyCount && !ReadBodyCount(ioStream, count)) return read;
    ReadBlock(ioStream, count, read.bodies);
    read.factory = read.bodies.Size() > 0 ? ContainerOf(read.bodies[1]) : nullptr;
    // Where a count was recorded, the bodies read are also the work bodies. In the older layout
    // with a single body, the list of work bodies stays empty.
    if (iVersion >= kWithBodyCount) read.workBodies = read.bodies;
  }
  return read;
}

// Picks the reader that fits the layout. The result may be null, and the caller takes it over:
// ReadFirstRun puts it straight into a unique_ptr.
YaxRuxBaseServices* ReadServices(YaxNoxStream& ioStream, YaxGeoFactory* iFactory, short iVersion,
                                 int iSessionInfra) {
  YaxRuxBaseServices* services = nullptr;
  if (iVersion >= kWithOwnServices || iVersion == kWithTargetValues) {
    YaxNoxBaseServices* own = nullptr;
    // The earlier layout has a reader of its own that must be told the version, while the current
    // one needs no version.
    if (iVersion >= kWithOwnServices)
      YaxVariationalUtilities::UnStreamNoxBaseServices(ioStream, iFactory, own, nullptr);
    else
      YaxVariationalUtilities::UnStreamNoxBaseServices(ioStream, iFactory, own, iVersion, nullptr);
    return own;
  }
  if (iVersion >= kFirstWithMirrorServices && iVersion <= kLastWithMirrorServices) {
    YaxVariationalUtilities::UnStreamStreamRuxBaseServicesWithMirror(ioStream, iFactory, services, nullptr);
    return services;
  }
  // Layouts without a flag fall back on the session level: level 2 reads the services, level 1
  // gives null. From kWithServicesFlag on, the recorded flag replaces that guess.
  bool present = iSessionInfra >= kSessionInfraWithServices;
  if (iVersion >= kWithServicesFlag) ioStream.ReadBoolean(present);
  if (present && !ioStream.IsFailed())
    YaxRuxBaseServicesStreamUtilities::UnstreamRuxWithoutGN(ioStream, services, iFactory, nullptr);
  return services;
}

// A tracker error of the platform is reported and dropped; anything else passes.
std::unique_ptr<YaxTransientCellTracker> ReadTracker(YaxNoxStream& ioStream, YaxGeoFactory* iFactory,
                                                     const YaxSoftwareConfiguration* iConfiguration) {
  YaxTransientCellTracker* tracker = nullptr;
  YaxXHContext guard;
  // Run returns true when it caught an error. The assignment then never took place, so the tracker
  // is still null and ReadFirstRun gives up on the record.
  if (guard.Run([&] { tracker = YaxTransientCellTracker::UnStream(iFactory, iConfiguration, ioStream); })) {
    YaxNoxOutput::GetOut() << "error in YaxTransientCellTracker::unstream"
                           << "\n";
    guard.Flush();
  }
  return std::unique_ptr<YaxTransientCellTracker>(tracker);
}

// An automatic-constraining selection found by its tags.
YaxVarGeometrySelection Resolve(const AutoSettings::Tags& iTags, YaxGeoFactory* iFactory) {
  YaxVarGeometrySelection selection;
  // Geometries and bodies keep the same index. An entry is added for each tag, found or not, so
  // that a failed lookup cannot shift the pairs after it. The body lookup is restricted to bodies;
  // the geometry lookup is not restricted.
  for (std::size_t i = 0; i < iTags.geometries.size(); ++i) {
    selection.bodies.push_back(YaxOperatorRecord::FindByTag<YaxBody>(iFactory, iTags.bodies[i], kBodyLookup));
    selection.geometries.push_back(YaxOperatorRecord::FindByTag(iFactory, iTags.geometries[i]));
  }
  return selection;
}

int SizeOf(const YaxVarGeometrySelection& iSelection) {
  return static_cast<int>(iSelection.geometries.size());
}

// Everything a first-run record holds, as read.
struct FirstRunInput {
  // The defaults matter: where an older layout lacks a field, the value given here is what reaches
  // the manager.
  int sessionInfra = 0;
  bool diagnosticsOnly = false;
  std::int16_t warningMode = YaxNoxWarningSuppressed;
  bool implicitTangency = false;
  std::int16_t propagationMode = 0;
  AutoSettings autoConstraining;
  RecordedBodies bodies;
  YaxSoftwareConfiguration* configuration = nullptr;
  std::unique_ptr<YaxRuxBaseServices> services;
  // Kept apart from the tracker itself, so that a tracker announced but not readable can be told
  // from a record that has none.
  bool trackerRecorded = false;
  std::unique_ptr<YaxTransientCellTracker> tracker;
  bool deactivateNotConsistent = false;
  YaxVarRecordedMoves moves;
  YaxListPtrYaxGeometry frozenGeometries;
  YaxListPtrYaxBody frozenBodies;
  bool frozenValue = false;
  bool returnUpdateErrors = false;
  YaxGeometry* dofGeometry = nullptr;
  YaxBody* dofBody = nullptr;
};

// False when the record ends early, by its layout or because it is cut short or damaged.
bool ReadFirstRun(YaxNoxStream& ioStream, short iVersion, FirstRunInput& oInput) {
  // The reads follow WriteFirstRunInput field by field, because nothing in the stream marks where
  // a field starts. The version tests leave out fields that an older layout does not hold. A new
  // field needs a write at the same place and a new version to test here.
  std::int16_t shortValue = 0;
  ioStream.ReadShort(shortValue);
  oInput.sessionInfra = shortValue;
  ioStream.ReadBoolean(oInput.diagnosticsOnly);
  if (iVersion >= kWithWarningMode) ioStream.ReadShort(oInput.warningMode);
  ioStream.ReadBoolean(oInput.implicitTangency);
  if (iVersion >= kWithPropagationMode) ioStream.ReadShort(oInput.propagationMode);
  if (iVersion >= kWithAutoConstraining) oInput.autoConstraining.Read(ioStream, iVersion);
  // A failed stream is caught here, before the body counts and blocks are read from it.
  if (ioStream.IsFailed()) return false;

  oInput.bodies = ReadRecordedBodies(ioStream, iVersion);
  if (oInput.bodies.empty || ioStream.IsFailed()) return false;
  YaxGeoFactory* factory = oInput.bodies.factory;
  oInput.configuration = YaxExtNoxReplay::UnStreamConfig(ioStream);
  // The session level is passed on because older layouts have no other sign of whether services
  // follow.
  oInput.services.reset(ReadServices(ioStream, factory, iVersion, oInput.sessionInfra));
  if (iVersion >= kWithTracker) ioStream.ReadBoolean(oInput.trackerRecorded);
  if (oInput.trackerRecorded && !ioStream.IsFailed())
    oInput.tracker = ReadTracker(ioStream, factory, oInput.configuration);
  // When an announced tracker cannot be read, the position in the stream is no longer known, so
  // the fields after it cannot be read either.
  if (oInput.trackerRecorded && !oInput.tracker) return false;
  ioStream.ReadBoolean(oInput.deactivateNotConsistent);
  oInput.moves.Read(ioStream, factory);
  YaxOperatorRecord::ReadTagPairs(ioStream, factory, oInput.frozenGeometries, oInput.frozenBodies);
  if (iVersion >= kWithFrozenValue) ioStream.ReadBoolean(oInput.frozenValue);
  if (iVersion >= kWithReturnUpdateErrors) ioStream.ReadBoolean(oInput.returnUpdateErrors);
  // Nothing in the record tells whether this pair was written. The switch must therefore have the
  // same value at replay as it had when the record was made.
  if (YaxVarSwitches().WriteDOFInputs) {
    const YaxOperatorRecord::RecordedPair pair = YaxOperatorRecord::ReadTagPair(ioStream, factory);
    oInput.dofGeometry = pair.geometry;
    oInput.dofBody = pair.body;
  }
  return !ioStream.IsFailed();
}

}  // namespace

// The extension.

void* YaxExtVariationalManager::operator new(std::size_t iSize) noexcept {
  // As the operator is noexcept, a null result makes the new expression give null without running
  // the constructor.
  return yaxnoxnew(iSize, YaxNoxAllocKind, kExtensionClass, yaxnoxPoolGEOM);
}

void YaxExtVariationalManager::operator delete(void* iMemory) noexcept {
  yaxnoxdel(iMemory, kExtensionClass);
}

const YaxNoxVirtualMetaClass& YaxExtVariationalManager::StaticMetaClass() {
  // Built once, on the first call, and linked to the metaclass of the parent extension.
  static const YaxNoxVirtualMetaClass meta(kExtensionClass, &YaxExtGeoOperator::StaticMetaClass());
  return meta;
}

// Null when there is no operator or when it is of another type; callers test for both cases at
// once.
YaxVariationalManagerImpl* YaxExtVariationalManager::Manager() const {
  return dynamic_cast<YaxVariationalManagerImpl*>(_operator);
}

// The manager's own WriteInput comes here, and this method calls back the writer that fits the
// run. CreateOrUpdate chooses its reader by the same test of IsFurtherRun, so the two choices have
// to change together.
void YaxExtVariationalManager::WriteInput(YaxNoxStream& ioStream) {
  YaxVariationalManagerImpl* manager = Manager();
  if (!manager) return;
  const YaxNoxReplayContext* context = ioStream.GetReplayContext();
  // Without a context or a replay object the problem is reported and nothing is written.
  if (!context || !context->GetReplay()) {
    YaxNoxnull("YaxExtVariationalManager::WriteInput");
    return;
  }
  if (context->IsFurtherRun())
    manager->WriteFurtherRunInput(ioStream);
  else
    manager->WriteFirstRunInput(ioStream);
}

bool YaxExtVariationalManager::IsMultipleRun() {
  // The same object as the manager's own identifier: an operator derived from the manager that
  // names itself otherwise is not chained.
  YaxVariationalManagerImpl* manager = Manager();
  // The qualified call bypasses virtual dispatch and gives the manager's own identifier even for a
  // derived operator. When the two differ, the parent class decides.
  if (!manager || manager->GetOperatorId() != manager->YaxVariationalManagerImpl::GetOperatorId())
    return YaxExtGeoOperator::IsMultipleRun();
  _flags |= kMultipleRunFlag;
  return true;
}

YaxNoxOperator* YaxExtVariationalManager::CreateOrUpdate(YaxNoxStream& ioStream, short iLevel,
                                                         short iVersion) {
  return CreateOrUpdate(Manager(), ioStream, iLevel, iVersion);
}

// Only a further run makes use of the existing manager and the level. A first run builds a new
// manager from the stream and ignores both.
YaxNoxOperator* YaxExtVariationalManager::CreateOrUpdate(YaxVariationalManagerImpl* iExisting,
                                                         YaxNoxStream& ioStream, short iLevel,
                                                         short iVersion) {
  const YaxNoxReplayContext* context = ioStream.GetReplayContext();
  if (!context) {
    YaxNoxnull("YaxExtVariationalManager::CreateOrUpdate");
    return nullptr;
  }
  if (context->IsFurtherRun())
    return YaxVariationalManagerImpl::ReadFurtherRunInput(iExisting, ioStream, iLevel, iVersion);
  return YaxVariationalManagerImpl::ReadFirstRunInput(ioStream, iVersion);
}

void YaxExtVariationalManager::AfterRun(int iFirst, int iSecond, int iThird) {
  YaxExtGeoOperator::AfterRun(iFirst, iSecond, iThird);
}

YaxExtNoxReplay* YaxExtVariationalManager::IsRecordableExt(short& oLevel, short& oVersion) {
  return _operator ? _operator->IsRecordable(oLevel, oVersion) : nullptr;
}

void YaxExtVariationalManager::DumpOutputExt(YaxNoxOutput& ioOutput) {
  if (_operator) _operator->DumpOutput(ioOutput);
}

void YaxExtVariationalManager::DumpOutputExt(YaxNoxStream& ioRecorded, YaxNoxOutput& ioOutput, int iVersion) {
  if (_operator) _operator->DumpOutput(ioRecorded, ioOutput, iVersion);
}

// There is no manager to update here, so the record of a further run gives null and only that of a
// first run can produce an operator.
YaxNoxOperator* YaxLoadYaxVariationalManager(YaxNoxStream& ioStream, short iLevel, short iVersion) {
  return YaxExtVariationalManager::CreateOrUpdate(nullptr, ioStream, iLevel, iVersion);
}

// The manager's side.

YaxExtNoxReplay* YaxVariationalManagerImpl::IsRecordable(short& oLevel, short& oVersion) {
  oLevel = kReplayLevel;
  oVersion = YaxVarManagerRecord::kStreamVersion;
  return new YaxVariationalOpFactory();
}

void YaxVariationalManagerImpl::WriteInput(YaxNoxStream& ioStream) {
  // A manager without an extension writes no input.
  if (YaxExtGeoOperator* extension = GetExtension()) extension->WriteInput(ioStream);
}

// Writes the current layout only, in the order in which ReadFirstRun reads it. Moving, adding or
// removing a field here needs the matching change there.
void YaxVariationalManagerImpl::WriteFirstRunInput(YaxNoxStream& ioStream) {
  ioStream.WriteShort(static_cast<std::int16_t>(_relationInfraLevel));
  ioStream.WriteBoolean(_settings.diagnosticsOnly);
  ioStream.WriteShort(static_cast<std::int16_t>(GetWarningMode()));
  ioStream.WriteBoolean(_settings.implicitTangency);
  ioStream.WriteShort(static_cast<std::int16_t>(_model ? _model->GetMode() : _mode));
  YaxVarManagerRecord::WriteAutoConstraining(*this, ioStream);
  // With no bodies the record ends at the count of 0, and the reader stops at the same point.
  if (!YaxVarManagerRecord::WriteBodies(*this, ioStream)) return;
  YaxExtNoxReplay::StreamConfig(ioStream, _topData ? _topData->GetSoftwareConfiguration() : nullptr);
  YaxVariationalUtilities::StreamNoxBaseServices(_baseServices, ioStream);
  // The flag comes first so that the reader knows whether a tracker follows.
  ioStream.WriteBoolean(_settings.cellTracker != nullptr);
  if (_settings.cellTracker) _settings.cellTracker->Stream(_factory, ioStream);
  ioStream.WriteBoolean(_forceDeactivationOfNotConsistentCst);
  YaxVarManagerRecord::WriteUserMoves(*this, ioStream);
  ioStream.WriteLong(_frozenGeometries.Size(), "NbOfFrozenGeom");
  for (int i = 1; i <= _frozenGeometries.Size(); ++i) {
    YaxGeometry* geometry = _frozenGeometries[i];
    // The list of bodies may be shorter than the list of geometries; a geometry beyond its end is
    // treated as having no body.
    YaxBody* body = i <= _frozenBodies.Size() ? _frozenBodies[i] : nullptr;
    if (!geometry || !body) {
      YaxNoxOutput::GetOut() << "Invalid inputs "
                             << "\n";
      // An incomplete pair is written as two nulls and not skipped, because the count is already
      // in the stream and the reader expects that many pairs.
      geometry = body = nullptr;
    }
    YaxOperatorRecord::WriteTagPair(ioStream, geometry, body);
  }
  ioStream.WriteBoolean(_frozenFlag);
  ioStream.WriteBoolean(_returnUpdateErrors);
  if (YaxVarSwitches().WriteDOFInputs) {
    // The pair is written complete or as two nulls, so a geometry is not recorded without its
    // body.
    const bool both = _dofGeometry && _dofBody;
    YaxOperatorRecord::WriteTagPair(ioStream, both ? _dofGeometry : nullptr, both ? _dofBody : nullptr);
  }
}

YaxVariationalManagerImpl* YaxVariationalManagerImpl::ReadFirstRunInput(YaxNoxStream& ioStream,
                                                                        short iVersion) {
  // Holds the whole record until the manager exists. Services and tracker sit in unique_ptrs, so
  // the early returns below free them.
  FirstRunInput input;
  // A record that ends early or names no factory rebuilds nothing; what was read goes with it.
  if (!ReadFirstRun(ioStream, iVersion, input) || !input.bodies.factory) return nullptr;
  // The replay deletes the tracker once it ends; without a replay object nothing could.
  YaxExtNoxReplay* replay =
      input.tracker ? ioStream.GetReplayInCharge("YaxVariationalManagerImpl::ReadFirstRunInput") : nullptr;
  if (input.tracker && !replay) return nullptr;
  YaxTopData topData(input.configuration);
  auto* manager = new YaxVariationalManagerImpl(input.bodies.factory, &topData);
  if (!manager) return nullptr;
  if (input.deactivateNotConsistent) manager->ForceDeactivationOfNotConsistentCstMode();
  // The setter is called only when there are moves; the recorded entries are first split into
  // three parallel lists.
  if (input.moves.Size() > 0) {
    YaxListPtrYaxGeometry geometries;
    YaxListPtrYaxBody bodies;
    YaxListPtrYaxVariationalTransformation moves;
    input.moves.GetLists(geometries, bodies, moves);
    manager->SetUserMovedGeometries(geometries, bodies, moves);
  }
  if (input.frozenGeometries.Size() > 0)
    manager->SetFrozenGeometries(input.frozenGeometries, input.frozenBodies, input.frozenValue);
  if (input.dofGeometry && input.dofBody)
    manager->SetGeometryForDegreesOfFreedom(input.dofGeometry, input.dofBody);
  if (input.diagnosticsOnly) manager->SetDiagnosticsOnly(true);
  if (input.implicitTangency) manager->SetImplicitTangency(true);
  if (input.returnUpdateErrors) manager->SetReturnUpdateErrors();
  // Only the light mode is handed on. For any other recorded value the manager keeps the mode it
  // was constructed with.
  if (input.propagationMode == YaxVarManagerRecord::kLightPropagation)
    manager->SetMode(input.propagationMode);
  manager->SetWarningMode(static_cast<YaxNoxWarning>(input.warningMode));
  AutoSettings& autoConstraining = input.autoConstraining;
  // With release() the input gives up the weight factory, so it is not deleted when this method
  // returns.
  manager->SetACWeightFactory(autoConstraining.weightFactory.release(), true);
  manager->SetAutoConstrainingMode(autoConstraining.mode, autoConstraining.createImplicit);
  const YaxVarGeometrySelection first = Resolve(autoConstraining.first, input.bodies.factory);
  const YaxVarGeometrySelection second = Resolve(autoConstraining.second, input.bodies.factory);
  // The setters receive bare arrays and a length. The arrays belong to the two local selections,
  // which live until the end of this method.
  manager->SetGeometriesToAutoConstrain(first.bodies.data(), first.geometries.data(), SizeOf(first));
  manager->SetSecondGeometriesToAutoConstrain(second.bodies.data(), second.geometries.data(), SizeOf(second));
  manager->SetCoaxialityAutoConstraining(autoConstraining.coaxiality);
  manager->SetTangencyAutoConstraining(autoConstraining.tangency);
  manager->SetPlaneCoincidenceAutoConstraining(autoConstraining.planeCoincidence);
  // The services leave the input here, followed at once by the call that settles their ownership.
  // The tracker is only lent for now: the input still owns it until the replay receives it at the
  // end.
  manager->SetBaseServices(input.tracker.get(), input.services.release());
  manager->TakeBaseServicesOwnership();
  manager->SetWorkBodies(input.bodies.workBodies);
  // A replay was looked up only because a tracker exists, and a tracker without a replay has
  // already returned above. So whenever there is a tracker, this line hands it over.
  if (replay) replay->AddToolsToDelete(input.tracker.release());
  return manager;
}

void YaxVariationalManagerImpl::WriteFurtherRunInput(YaxNoxStream& ioStream) {
  // While the first run is still pending, this flag is the whole record.
  ioStream.WriteBoolean(_settings.firstRunPending);
  if (_settings.firstRunPending || !_model) return;
  YaxVarManagerRecord::WriteUserMoves(*this, ioStream);
  // The constraints with a cached value are gathered first, because their number has to be written
  // before them.
  std::vector<YaxVariationalConstraint*> manipulated;
  for (int i = 0; i < _model->NumberOfConstraints(); ++i)
    if (YaxVariationalConstraint* constraint = _model->GetConstraint(i))
      if (constraint->HasCachedValue()) manipulated.push_back(constraint);
  ioStream.WriteLong(static_cast<YaxLONG32>(manipulated.size()), "NbManipulatedConstraints");
  YaxNoxBaseServices* wrapper = _baseServices ? _baseServices->SafeCastToNoxBaseServices() : nullptr;
  for (const YaxVariationalConstraint* constraint : manipulated) {
    YaxGMConstraint* relation = constraint->GetGMConstraint();
    YaxRuxRelationCacheData data;
    // The cached value is asked of the wrapper when the services have one, and of the relation
    // itself otherwise.
    const bool cached = relation && (wrapper ? wrapper->GetRelationCacheData(relation, data)
                                             : relation->GetCacheData(data)) == S_OK;
    // A constraint without a relation is written as identifier 0 and value 0.0. It still takes its
    // place, so that the entries match the count already written.
    ioStream.WriteULong(relation ? relation->GetId() : 0, "CstIdx");
    ioStream.WriteDouble(cached ? data.GetDouble() : 0.0, "TargetValue");
  }
}

YaxVariationalManagerImpl* YaxVariationalManagerImpl::ReadFurtherRunInput(YaxVariationalManagerImpl* iManager,
                                                                          YaxNoxStream& ioStream, short,
                                                                          short iVersion) {
  // Starts as true, and the method returns before using it if the flag cannot be read.
  bool firstRunPending = true;
  if (ioStream.ReadBoolean(firstRunPending) != S_OK) return nullptr;
  // With the first run still pending there is nothing more to read, and the manager is returned
  // unchanged. Without a manager the result is null.
  if (firstRunPending || !iManager) return iManager;
  YaxVarRecordedMoves moves;
  if (!moves.Read(ioStream, iManager->_factory)) return nullptr;
  YaxListPtrYaxGeometry geometries;
  YaxListPtrYaxBody bodies;
  YaxListPtrYaxVariationalTransformation transformations;
  moves.GetLists(geometries, bodies, transformations);
  // Called even when the lists are empty, unlike in the first run, where an empty set of moves
  // makes no call.
  iManager->SetUserMovedGeometries(geometries, bodies, transformations);

  YaxULONG32 count = 0;
  if (!YaxRelationRecord::ReadLongCount(ioStream, count)) return nullptr;
  for (YaxULONG32 i = 0; i < count; ++i) {
    YaxULONG32 identifier = 0;
    double target = 0.0;
    ioStream.ReadULong(identifier);
    ioStream.ReadDouble(target);
    // One test after both reads is enough, since a failure of either leaves the stream marked as
    // failed.
    if (ioStream.IsFailed()) return nullptr;
    // In the older layouts the entry is read, so that the stream moves on, but its value is not
    // applied. The message appears once per entry.
    if (iVersion < kWithTargetValues) {
      YaxNoxOutput::GetOut() << "Old Stream, please register the replay !!"
                             << "\n";
      continue;
    }
    YaxRuxBaseServices* services = iManager->_baseServices;
    YaxNoxBaseServices* wrapper = services ? services->SafeCastToNoxBaseServices() : nullptr;
    // Target values can be set only through the wrapper. This is tested inside the loop, so a
    // record with no entries does not need one.
    if (!wrapper) return nullptr;
    YaxGMRelation* relation = nullptr;
    // An identifier that no relation answers to is passed over, and the remaining entries are
    // still applied.
    if (wrapper->GetRelationFromID(identifier, relation) == S_OK && relation) {
      auto* data = new YaxRuxRelationCacheData;
      data->SetDouble(target);
      wrapper->SetRelationCacheData(relation, data);
    }
  }
  return iManager;
}

// The mode of the manager decides which block is written. The two modes named below write both
// selections and the options, the second with its weight factory as well. Any other mode writes a
// single marker, so the reader finds a value here in every case.
void YaxVarManagerRecord::WriteAutoConstraining(const YaxVariationalManagerImpl& iManager,
                                                YaxNoxStream& ioStream) {
  const YaxVariationalManagerSettings& settings = iManager._settings;
  const AutoSettings::Selection first = SelectionOf(settings.firstAutoConstrained);
  const AutoSettings::Selection second = SelectionOf(settings.secondAutoConstrained);
  // The options are passed by position, so the order of this array is part of the record.
  const bool options[3] = {iManager._axialOnly, settings.tangencySearched, iManager._interBodyOnly};
  const bool createImplicit = iManager._createImplicitConstraints;
  switch (iManager._autoConstrainingMode) {
    case YaxVariationalAutoConstraining_Parameters:
      AutoSettings::WriteParameters(ioStream, createImplicit, first, second, options);
      break;
    case YaxVariationalAutoConstraining_WeightFactory:
      AutoSettings::WriteWeightFactory(ioStream,
                                       static_cast<YaxWB_ACWeightFactoryImp*>(settings.weightFactory),
                                       createImplicit, first, second, options);
      break;
    default: ioStream.WriteShort(AutoSettings::kNoBlock);
  }
}

// Writes the bodies that the relations rest on and then the tags of the work bodies. It returns
// false when there is no body at all, which tells WriteFirstRunInput to end the record.
bool YaxVarManagerRecord::WriteBodies(YaxVariationalManagerImpl& iManager, YaxNoxStream& ioStream) {
  YaxListPtrYaxBody workBodies;
  if (iManager._model) iManager._model->GetWorkBodies(workBodies);
  YaxListPtrYaxBody bodies;
  if (iManager._baseServices) YaxVariationalUtilities::GetSupportBodies(iManager._baseServices, bodies);
  // Without support bodies the work bodies take their place. With two work bodies and no services,
  // the record holds the count 2, a block of two bodies, then the count 2 again and the two tags.
  if (bodies.Size() == 0) bodies.Append(workBodies);
  ioStream.WriteLong(bodies.Size(), "Nb of All Bodies");
  if (bodies.Size() == 0) return false;
  ioStream.WriteGeometryQrx(bodies);
  // The work bodies go by tag, since the reader looks them up in the container of the first body,
  // which it has loaded by then.
  ioStream.WriteULong(static_cast<YaxULONG32>(workBodies.Size()));
  for (const YaxBody* body : workBodies) ioStream.WriteULong(YaxRelationRecord::TagOf(body));
  return true;
}

// Serves both kinds of record. The moves are taken from the model into three parallel lists with
// one entry in each per move. Without a model the lists are empty but are still written, so the
// reader finds this section in either case.
void YaxVarManagerRecord::WriteUserMoves(const YaxVariationalManagerImpl& iManager, YaxNoxStream& ioStream) {
  YaxListPtrYaxGeometry geometries;
  YaxListPtrYaxBody bodies;
  YaxListPtrYaxVariationalTransformation moves;
  if (const YaxVariationalModel* model = iManager._model.get())
    for (int i = 0; i < model->NbOfUserMovedGeometries(); ++i) {
      geometries.Append(model->GetUserMovedGeometry(i));
      bodies.Append(model->GetUserMovedBody(i));
      moves.Append(model->GetUserTransformation(i));
    }
  YaxVarRecordedMoves::Write(ioStream, geometries, bodies, moves, true);
}

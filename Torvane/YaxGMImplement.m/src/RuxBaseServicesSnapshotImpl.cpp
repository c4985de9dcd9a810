/*
 * Copies the content of a services object into a snapshot, writes a snapshot to a stream and reads
 * one back. Writing runs from CopyAndStream through CopyFrom, which fills a temporary snapshot, to
 * Stream; reading runs through UnStream, which calls one reader per section. Both directions must
 * agree on the order and type of each value, so a change to one needs the matching change in the
 * other. Links between items are stored as ids and become pointers only after the list they point
 * into has been read. The snapshot owns what its Add methods receive, while bodies are held as
 * plain pointers.
 */
#include "RuxBaseServicesSnapshotImpl.h"

#include <unordered_set>

#include "YaxBody.h"
#include "YaxDeclarativeContext.h"
#include "YaxFatal.h"
#include "YaxGMPublicationImpl.h"
#include "YaxGMRelationAdapters.h"
#include "YaxGMRigidGroupImpl.h"
#include "YaxNoxOutput.h"
#include "YaxRelationRecord.h"
#include "YaxSoftwareConfiguration.h"

using YaxRelationRecord::Fail;
using YaxRelationRecord::Report;
using YaxRelationRecord::TagOf;

namespace {

constexpr const char* kCopy = "RuxBaseServicesSnapshotImpl::CopyAndStream";
constexpr const char* kStream = "RuxBaseServicesSnapshotImpl::Stream";
constexpr const char* kUnstream = "RuxBaseServicesSnapshotImpl::UnStream";
constexpr const char* kBodies = "RuxBaseServicesSnapshotImpl::StreamAllCurrentBodies";
constexpr const char* kContext = "RuxBaseServicesSnapshotImpl::UnstreamDeclarativeContext";
constexpr int kNameOutputMode = 3;
constexpr int kConfigurationToWrite = 2;
constexpr int kConfigurationToRead = 4;
// Records of versions 1 and 2 end after the name, so UnStream reads volatile sets only from this
// version on.
constexpr YaxULONG32 kFirstVersionWithSets = 3;
// The limit count is part of the record layout: the writer and the reader both loop over it, so
// another count would shift all that follows the limits.
constexpr int kLimitCount = YaxDeclarativeContext::kLimitCount;

}  // namespace

RuxBaseServicesSnapshotImpl::RuxBaseServicesSnapshotImpl() = default;

// Only the declarative context needs a release by hand; the items added to the lists are held by
// unique_ptr and go with them.
RuxBaseServicesSnapshotImpl::~RuxBaseServicesSnapshotImpl() { YaxRelease(_declarativeContext); }

// An id that no relation has still gives S_OK and leaves oRelation as it was. Callers must
// therefore set the pointer to null first and test it afterwards, as BuildNames and
// LinkReferenceConstraints do. Id 0 is refused as "no relation".
HRESULT RuxBaseServicesSnapshotImpl::GetRelationFromID(YaxULONG32 iId, YaxGMRelation*& oRelation) {
  if (iId == 0) return Fail(100, "RuxBaseServicesSnapshotImpl::GetRelationFromID");
  if (YaxGMRelation* found = _relations.Find(iId)) oRelation = found;
  return S_OK;
}

// Same contract as GetRelationFromID: S_OK alone does not mean that a group was found.
HRESULT RuxBaseServicesSnapshotImpl::GetRigidGroupFromID(YaxULONG32 iId, YaxGMRigidGroup*& oGroup) {
  if (iId == 0) return Fail(100, "RuxBaseServicesSnapshotImpl::GetRigidGroupFromID");
  if (YaxGMRigidGroup* found = _rigidGroups.Find(iId)) oGroup = found;
  return S_OK;
}

// Names come from the equations: each one holds pairs of a name and a relation id, and the id is
// looked up among the relations of this snapshot. A relation that no equation mentions therefore
// has no entry here.
void RuxBaseServicesSnapshotImpl::BuildNames() {
  _names.clear();
  for (const auto& relation : _relations.Items()) {
    if (!relation->SafeCastToGMEquation()) continue;
    auto* equation = YaxGMSnapshotHolder::ImplOf(relation.get());
    YaxGMEquationImpl* impl = equation ? equation->AsEquationImpl() : nullptr;
    if (!impl) continue;
    for (const auto& [name, id] : impl->GetRelationIds()) {
      // The first equation that resolves a name decides it. A name whose id was not found is not
      // entered, so a later equation can still supply it.
      if (_names.contains(name)) continue;
      YaxGMRelation* named = nullptr;
      if (GetRelationFromID(id, named) == S_OK && named) _names.emplace(name, named);
    }
  }
  _namesBuilt = true;
}

// The name table is built on the first lookup and kept until AddRelation marks it stale. An empty
// name gives code 100 and an unknown one code 200, and in both cases oRelation is left untouched.
HRESULT RuxBaseServicesSnapshotImpl::GetConstraintFromName(const YaxUnicodeString& iName,
                                                           YaxGMRelation*& oRelation) {
  constexpr const char* kLocation = "RuxBaseServicesSnapshotImpl::GetConstraintFromName";
  if (iName.IsEmpty()) return Fail(100, kLocation);
  if (!_namesBuilt) BuildNames();
  const auto found = _names.find(iName);
  if (found == _names.end()) return Fail(200, kLocation);
  oRelation = found->second;
  return S_OK;
}

// The list of the caller is replaced, not extended.
HRESULT RuxBaseServicesSnapshotImpl::GetAllCurrentBodies(YaxListPtrYaxBody& oBodies) {
  oBodies = _currentBodies;
  return S_OK;
}

HRESULT RuxBaseServicesSnapshotImpl::GetFixBodies(YaxListPtrYaxBody& oBodies) {
  oBodies = _fixBodies;
  return S_OK;
}

HRESULT RuxBaseServicesSnapshotImpl::GetDeclarativeContext(YaxDeclarativeContext*& oContext) {
  oContext = _declarativeContext;
  return S_OK;
}

HRESULT RuxBaseServicesSnapshotImpl::PrintName(YaxNoxOutput& ioOutput) {
  ioOutput << _name.ConvertToUTF8();
  return S_OK;
}

// The snapshot serves as its own source here: it is copied like any other services object, and the
// copy is what gets written.
HRESULT RuxBaseServicesSnapshotImpl::StreamBaseServices(YaxMathStream& ioStream) {
  YaxRuxBaseServices* self = this;
  return CopyAndStream(self, ioStream);
}

HRESULT RuxBaseServicesSnapshotImpl::AddMirrorPlane(const YaxMathPlane&) {
  YaxFatalError("AssertionFailed:0", __FILE__, __LINE__);
}

// Takes ownership, so the caller must not delete the relation afterwards. The name table is marked
// stale because a name that could not be resolved before may now find its relation.
HRESULT RuxBaseServicesSnapshotImpl::AddRelation(YaxGMRelation* iRelation) {
  if (!iRelation) return E_FAIL;
  _relations.Append(std::unique_ptr<YaxGMRelation>(iRelation), iRelation->GetId());
  _namesBuilt = false;
  return S_OK;
}

HRESULT RuxBaseServicesSnapshotImpl::AddRigidGroup(YaxGMRigidGroup* iGroup) {
  if (!iGroup) return E_FAIL;
  _rigidGroups.Append(std::unique_ptr<YaxGMRigidGroup>(iGroup), iGroup->GetId());
  return S_OK;
}

// Publications are stored without an id, unlike relations and rigid groups, so they are reached by
// walking the list.
HRESULT RuxBaseServicesSnapshotImpl::AddPublication(YaxGMPublication* iPublication) {
  if (!iPublication) return E_FAIL;
  _publications.Append(std::unique_ptr<YaxGMPublication>(iPublication));
  return S_OK;
}

HRESULT RuxBaseServicesSnapshotImpl::AddVolatileSet(YaxGMVolatileSetOfObjects* iSet) {
  if (!iSet) return E_FAIL;
  _volatileSets.Append(std::unique_ptr<YaxGMVolatileSetOfObjects>(iSet));
  return S_OK;
}

// ---- copy ----

HRESULT RuxBaseServicesSnapshotImpl::CopyRelations(YaxRuxBaseServices& iServices, bool iEquations,
                                                   int& ioSteps) {
  // The loop variable is also the cursor that GetNextRelation advances from, so it must not be
  // changed in the body. CopyFrom runs this twice, first for plain relations and then for
  // equations, and ioSteps counts the relations passed over as well: 5 relations add 10 steps over
  // both passes.
  for (YaxGMRelation* relation = nullptr; iServices.GetNextRelation(relation) == S_OK && relation;) {
    ++ioSteps;
    if ((relation->SafeCastToGMEquation() != nullptr) != iEquations) continue;
    YaxGMRelation* snapshot = nullptr;
    if (YaxGMRelationWrapper::InitGMRelation(relation, this, snapshot) == S_OK && snapshot) {
      AddRelation(snapshot);
      continue;
    }
    Report(100, "RuxBaseServicesSnapshotImpl::CreateGMRelationSnapshot");
    // Left out, unless nothing was copied before it.
    if (_relations.IsEmpty()) return E_FAIL;
  }
  return S_OK;
}

// A group that cannot be copied is left out and the walk goes on, so this returns S_OK whatever
// happens to single groups.
HRESULT RuxBaseServicesSnapshotImpl::CopyRigidGroups(YaxRuxBaseServices& iServices, int& ioSteps) {
  for (YaxGMRigidGroup* group = nullptr; iServices.GetNextRigidGroup(group) == S_OK && group;) {
    ++ioSteps;
    YaxGMRigidGroup* snapshot = nullptr;
    if (YaxGMRigidGroupImpl::CreationGMRigidGroupImpl(group, snapshot) != S_OK) {
      // A failed creation may still have handed back an object, which nobody else would free.
      delete snapshot;
      continue;
    }
    if (!snapshot) {
      Report(200, "RuxBaseServicesSnapshotImpl::CreateGMRigidGroupSnapshot");
      continue;
    }
    AddRigidGroup(snapshot);
  }
  return S_OK;
}

HRESULT RuxBaseServicesSnapshotImpl::CopyPublications(YaxRuxBaseServices& iServices, int& ioSteps) {
  for (YaxGMPublication* publication = nullptr;
       iServices.GetNextPublication(publication) == S_OK && publication;) {
    ++ioSteps;
    YaxGMPublicationImpl* snapshot = nullptr;
    if (YaxGMPublicationImpl::CreateGMPublicationImpl(publication, snapshot) == S_OK && snapshot) {
      AddPublication(snapshot);
      continue;
    }
    Report(100, "RuxBaseServicesSnapshotImpl::CreateGMPublicationSnapshot");
    // A failure ends the copy only while no publication has been copied: if the first fails the
    // result is E_FAIL, if the second fails after a good first it is skipped.
    if (_publications.IsEmpty()) return E_FAIL;
  }
  return S_OK;
}

// Stricter than the other copies: one set that fails ends the whole copy, even after others
// succeeded.
HRESULT RuxBaseServicesSnapshotImpl::CopyVolatileSets(YaxRuxBaseServices& iServices, int& ioSteps) {
  for (YaxGMVolatileSetOfObjects* set = nullptr; iServices.GetNextVolatileSet(set) == S_OK && set;) {
    ++ioSteps;
    YaxGMVolatileSetOfObjects* snapshot = nullptr;
    if (YaxGMVolatileSetImpl::CreationGMVolatileSetImpl(set, snapshot) != S_OK || !snapshot) {
      delete snapshot;
      return E_FAIL;
    }
    AddVolatileSet(snapshot);
  }
  return S_OK;
}

// Meant for an empty snapshot, since the relations, groups, publications and sets are appended to
// what is there. oSteps ends as the number of items visited, up to and including the one that
// failed, and CopyAndStream turns it into an error code.
HRESULT RuxBaseServicesSnapshotImpl::CopyFrom(YaxRuxBaseServices& iServices, int& oSteps) {
  iServices.GetAllCurrentBodies(_currentBodies);
  iServices.GetFixBodies(_fixBodies);
  YaxDeclarativeContext* context = nullptr;
  // The snapshot needs a context of its own because its destructor releases it; the one lent by
  // the source is left alone. Without a context the copy still succeeds, but Stream will then stop
  // with code 300.
  if (iServices.GetDeclarativeContext(context) == S_OK && context)
    _declarativeContext = YaxDeclarativeContext::YaxDuplicateDeclarativeContext(context);
  // The name is obtained through PrintName, so it is printed into a local output and read back
  // from there.
  YaxNoxOutput name(kNameOutputMode, nullptr, 0);
  iServices.PrintName(name);
  _name = YaxUnicodeString(name.Get());
  oSteps = 0;
  if (CopyRelations(iServices, false, oSteps) != S_OK || CopyRelations(iServices, true, oSteps) != S_OK ||
      CopyRigidGroups(iServices, oSteps) != S_OK || CopyPublications(iServices, oSteps) != S_OK ||
      CopyVolatileSets(iServices, oSteps) != S_OK)
    return E_FAIL;
  return S_OK;
}

// The temporary snapshot lives only for this call. A failed copy gives 1100 plus the steps made:
// with 5 relations, 2 rigid groups and a first publication that fails, that is 10 + 2 + 1 steps
// and code 1113. A failed write gives 1200.
HRESULT RuxBaseServicesSnapshotImpl::CopyAndStream(YaxRuxBaseServices* const& iServices,
                                                   YaxMathStream& ioStream) {
  if (!iServices) return Fail(100, kCopy);
  RuxBaseServicesSnapshotImpl snapshot;
  int steps = 0;
  if (snapshot.CopyFrom(*iServices, steps) != S_OK) return Fail(1100 + steps, kCopy);
  if (snapshot.Stream(ioStream) != S_OK) return Fail(1200, kCopy);
  return S_OK;
}

// ---- record ----

HRESULT RuxBaseServicesSnapshotImpl::StreamBodies(YaxMathStream& ioStream, const YaxListPtrYaxBody& iBodies,
                                                  int iSecondStep) {
  // The whole list is checked before its count is written, so a bad body leaves no partial list in
  // the stream. Positions start at 1: a null third body reports 103, a third body with tag 0
  // reports 203. The reader treats tag 0 as an error, which is why it may not be written.
  for (int k = 1; k <= iBodies.Size(); ++k) {
    if (!iBodies[k]) {
      Report(100 + k, kBodies);
      return Fail(iSecondStep, kStream);
    }
    if (TagOf(iBodies[k]) == 0) {
      Report(200 + k, kBodies);
      return Fail(iSecondStep, kStream);
    }
  }
  ioStream.WriteULong(static_cast<YaxULONG32>(iBodies.Size()));
  for (const YaxBody* body : iBodies) ioStream.WriteULong(TagOf(body));
  return S_OK;
}

// Writes the limits, the industry and then the software configuration, the order in which
// UnstreamDeclarativeContext reads them. A context is mandatory.
HRESULT RuxBaseServicesSnapshotImpl::StreamDeclarativeContext(YaxMathStream& ioStream) {
  if (!_declarativeContext) return Fail(100, "RuxBaseServicesSnapshotImpl::StreamDeclarativeContext");
  for (int limit = 0; limit < kLimitCount; ++limit)
    ioStream.WriteDouble(_declarativeContext->GetLimit(static_cast<YaxDeclarativeContext::Limit>(limit)));
  ioStream.WriteULong(_declarativeContext->GetIndustry());
  YaxSoftwareConfiguration* configuration = YaxCreateSoftwareConfiguration(kConfigurationToWrite);
  const HRESULT written = ioStream.WriteConfig(configuration);
  YaxRelease(configuration);
  return written;
}

HRESULT RuxBaseServicesSnapshotImpl::Stream(YaxMathStream& ioStream) {
  // The layout below is that of the current version, whatever version the snapshot was read from.
  ioStream.WriteULong(kCurrentVersion);
  // Runs on through relations, groups and publications without a reset. With 4 relations written,
  // a failure on the second group gives 500 + 4 + 1 = 505.
  int written = 0;
  ioStream.WriteULong(static_cast<YaxULONG32>(_relations.Size()));
  for (YaxGMRelation* relation = nullptr; GetNextRelation(relation) == S_OK; ++written)
    if (YaxGMRelationWrapper::Stream(relation, ioStream) != S_OK) return Fail(200 + written, kStream);
  ioStream.WriteULong(static_cast<YaxULONG32>(_rigidGroups.Size()));
  for (YaxGMRigidGroup* group = nullptr; GetNextRigidGroup(group) == S_OK; ++written)
    if (YaxGMRigidGroupImpl::Stream(group, ioStream) != S_OK) return Fail(500 + written, kStream);
  ioStream.WriteULong(static_cast<YaxULONG32>(_publications.Size()));
  for (YaxGMPublication* publication = nullptr; GetNextPublication(publication) == S_OK; ++written)
    if (YaxGMPublicationImpl::Stream(ioStream, dynamic_cast<YaxGMPublicationImpl*>(publication)) != S_OK)
      return Fail(600 + written, kStream);
  if (StreamBodies(ioStream, _currentBodies, 150) != S_OK || StreamBodies(ioStream, _fixBodies, 200) != S_OK)
    return E_FAIL;
  if (StreamDeclarativeContext(ioStream) != S_OK) return Fail(300, kStream);
  ioStream.WriteString(_name.ConvertToUTF8().c_str());
  ioStream.WriteULong(static_cast<YaxULONG32>(_volatileSets.Size()));
  for (YaxGMVolatileSetOfObjects* set = nullptr; GetNextVolatileSet(set) == S_OK;)
    if (YaxGMVolatileSetImpl::Stream(set, ioStream) != S_OK)
      YaxNoxOutput::GetOut() << "Error in volatileSet Stream " << std::endl;
  return S_OK;
}

// Positions start at 1 here but at 0 in Stream: a third relation that fails gives 203 on reading
// and 202 on writing. Relations read before the failure stay in the snapshot, which UnStream then
// discards.
HRESULT RuxBaseServicesSnapshotImpl::UnstreamRelations(YaxGeoFactory* iFactory, YaxMathStream& ioStream) {
  YaxULONG32 count = 0;
  if (!YaxRelationRecord::ReadCount(ioStream, count, YaxMathStreamType::String)) return E_FAIL;
  for (int k = 1; k <= static_cast<int>(count); ++k) {
    YaxGMRelation* relation = nullptr;
    if (YaxGMRelationWrapper::Unstream(iFactory, ioStream, this, relation) != S_OK || !relation)
      return Fail(200 + k, kUnstream);
    AddRelation(relation);
  }
  return S_OK;
}

// Runs once all relations are read, because a constraint may refer to one that comes later in the
// stream. An id that is missing, unknown or not that of a constraint leaves the constraint without
// a reference.
void RuxBaseServicesSnapshotImpl::LinkReferenceConstraints() {
  for (const auto& relation : _relations.Items()) {
    auto* adapter = dynamic_cast<YaxGMConstraintAdapter*>(relation->SafeCastToGMConstraint());
    unsigned id = 0;
    if (!adapter || adapter->GetReferenceConstraintId(id) != S_OK) continue;
    YaxGMRelation* found = nullptr;
    GetRelationFromID(id, found);
    YaxGMConstraint* reference = found ? found->SafeCastToGMConstraint() : nullptr;
    if (!reference) continue;
    // A link that would close a cycle of references is dropped: users follow the chain to its end.
    bool cycle = false;
    int steps = 0;
    // Follows the links set so far, starting at the wanted reference. If A already refers to B and
    // B now asks for A, the walk goes A, B, meets B itself and the second link is dropped. The
    // step bound ends the walk even on a chain that never returns to this constraint.
    for (YaxGMConstraint* next = reference; next && !cycle && steps <= _relations.Size(); ++steps) {
      cycle = next == adapter;
      YaxGMConstraint* further = nullptr;
      next = next->GetReferenceConstraint(further) == S_OK ? further : nullptr;
    }
    if (!cycle) adapter->SetReferenceConstraint(reference);
  }
}

namespace {

// Is iTarget iFrom or one of its ancestors?
bool IsAncestorOrSelf(YaxGMRigidGroup* iFrom, const YaxGMRigidGroup* iTarget, int iLimit) {
  // Visits at most iLimit + 1 groups. The parent starts as null on each step, so a group that
  // supplies none ends the walk.
  for (int steps = 0; iFrom && steps <= iLimit; ++steps) {
    if (iFrom == iTarget) return true;
    YaxGMRigidGroup* parent = nullptr;
    iFrom->GetParentGroup(parent);
    iFrom = parent;
  }
  return false;
}

// Is iTarget iFrom or one of its descendants through the sub-groups linked so far?
bool IsDescendantOrSelf(YaxGMRigidGroup* iFrom, const YaxGMRigidGroup* iTarget) {
  // A group can be reached along several paths; remembering those already visited keeps the walk
  // finite and handles each one once.
  std::unordered_set<YaxGMRigidGroup*> seen;
  std::vector<YaxGMRigidGroup*> pending{iFrom};
  while (!pending.empty()) {
    YaxGMRigidGroup* group = pending.back();
    pending.pop_back();
    if (!group || !seen.insert(group).second) continue;
    if (group == iTarget) return true;
    YaxListPtrYaxGMRigidGroup children;
    group->GetSubGroups(children);
    for (YaxGMRigidGroup* child : children) pending.push_back(child);
  }
  return false;
}

}  // namespace

// Turns the ids of sub-groups and parents into pointers, group by group in list order, so the
// earlier of two conflicting links wins. If group 1 lists group 2 and group 2 lists group 1, the
// first link is made and the second is dropped; a group that lists itself is dropped too.
void RuxBaseServicesSnapshotImpl::LinkRigidGroups() {
  for (const auto& item : _rigidGroups.Items()) {
    auto* group = dynamic_cast<YaxGMRigidGroupImpl*>(item.get());
    if (!group) continue;
    std::vector<YaxULONG32> ids;
    group->GetSubGroupIds(ids);
    YaxListPtrYaxGMRigidGroup subGroups;
    for (YaxULONG32 id : ids) {
      YaxGMRigidGroup* found = nullptr;
      GetRigidGroupFromID(id, found);
      // A sub-group that holds this group already would close a cycle.
      if (found && !IsDescendantOrSelf(found, group)) subGroups.Append(found);
    }
    group->SetSubGroups(subGroups);
    // Stays 0 when the group supplies no parent id; the lookup refuses 0 and the parent remains
    // null.
    unsigned parentId = 0;
    group->GetParentGroupId(parentId);
    YaxGMRigidGroup* parent = nullptr;
    GetRigidGroupFromID(parentId, parent);
    if (parent && !IsAncestorOrSelf(parent, group, _rigidGroups.Size())) group->SetParentGroup(parent);
  }
}

HRESULT RuxBaseServicesSnapshotImpl::UnstreamRigidGroups(YaxGeoFactory* iFactory, YaxMathStream& ioStream) {
  YaxULONG32 count = 0;
  if (!YaxRelationRecord::ReadCount(ioStream, count, YaxMathStreamType::Short)) return E_FAIL;
  for (int k = 1; k <= static_cast<int>(count); ++k) {
    YaxGMRigidGroup* group = nullptr;
    if (YaxGMRigidGroupImpl::Unstream(iFactory, ioStream, group) != S_OK || !group)
      return Fail(200 + k, kUnstream);
    AddRigidGroup(group);
  }
  // Must follow the loop, since a group may name a sub-group or parent that is read after it.
  LinkRigidGroups();
  return S_OK;
}

HRESULT RuxBaseServicesSnapshotImpl::UnstreamPublications(YaxGeoFactory* iFactory, YaxMathStream& ioStream) {
  YaxULONG32 count = 0;
  if (!YaxRelationRecord::ReadCount(ioStream, count)) return E_FAIL;
  for (YaxULONG32 k = 0; k < count; ++k) {
    YaxGMPublicationImpl* publication = nullptr;
    if (YaxGMPublicationImpl::Unstream(iFactory, this, ioStream, publication) != S_OK) return E_FAIL;
    AddPublication(publication);
  }
  return S_OK;
}

// Tolerant where UnstreamFixBodies is strict: the first body that cannot be resolved ends the list
// but not the reading. With 5 tags and an unresolvable nonzero third, bodies 1 and 2 are kept, 203
// is reported, and tags 4 and 5 are still read so that the next section starts at the right place.
HRESULT RuxBaseServicesSnapshotImpl::UnstreamAllCurrentBodies(YaxGeoFactory* iFactory,
                                                              YaxMathStream& ioStream) {
  constexpr const char* kLocation = "RuxBaseServicesSnapshotImpl::UnstreamAllCurrentBodies";
  _currentBodies.RemoveAll();
  YaxULONG32 count = 0;
  if (!YaxRelationRecord::ReadCount(ioStream, count)) return E_FAIL;
  bool ended = false;
  for (int k = 1; k <= static_cast<int>(count); ++k) {
    YaxULONG32 tag = 0;
    if (ioStream.ReadULong(tag) != S_OK) return E_FAIL;
    if (ended) continue;  // the rest of the list is consumed, not taken
    YaxBody* body = YaxRelationRecord::Resolve<YaxBody>(iFactory, tag);
    if (!body) {
      Report((tag == 0 ? 100 : 200) + k, kLocation);
      YaxNoxOutput::GetOut() << "error BaseServicesSnapshot::UnstreamAllCurrentBodies" << std::endl;
      ended = true;
      continue;
    }
    _currentBodies.Append(body);
  }
  return S_OK;
}

// Any tag that does not resolve fails the whole read. The report tells the position, 100 + k for
// tag 0 and 200 + k otherwise, before code 500 is given for UnStream.
HRESULT RuxBaseServicesSnapshotImpl::UnstreamFixBodies(YaxGeoFactory* iFactory, YaxMathStream& ioStream) {
  constexpr const char* kLocation = "RuxBaseServicesSnapshotImpl::UnstreamFixBodies";
  _fixBodies.RemoveAll();
  YaxULONG32 count = 0;
  if (!YaxRelationRecord::ReadCount(ioStream, count)) return E_FAIL;
  for (int k = 1; k <= static_cast<int>(count); ++k) {
    YaxULONG32 tag = 0;
    if (ioStream.ReadULong(tag) != S_OK) return E_FAIL;
    YaxBody* body = YaxRelationRecord::Resolve<YaxBody>(iFactory, tag);
    if (!body) {
      Report((tag == 0 ? 100 : 200) + k, kLocation);
      return Fail(500, kUnstream);
    }
    _fixBodies.Append(body);
  }
  return S_OK;
}

// The old context is replaced only when a new one has been read and created, so a failure leaves
// the member as it was.
HRESULT RuxBaseServicesSnapshotImpl::UnstreamDeclarativeContext(YaxGeoFactory* iFactory,
                                                                YaxMathStream& ioStream) {
  YaxSoftwareConfiguration* configuration = YaxCreateSoftwareConfiguration(kConfigurationToRead);
  if (!configuration) return Fail(100, kContext);
  double limits[kLimitCount] = {};
  YaxULONG32 industry = 0;
  bool read = true;
  // After the first failed read the short circuit skips the remaining ones, and the single flag
  // lets the configuration be released at one place for success and failure alike.
  for (double& limit : limits) read = read && ioStream.ReadDouble(limit) == S_OK;
  read = read && ioStream.ReadULong(industry) == S_OK && ioStream.ReadConfig(configuration) == S_OK;
  YaxDeclarativeContext* context =
      read ? YaxDeclarativeContext::YaxCreateDeclarativeContext(industry, configuration, iFactory) : nullptr;
  YaxRelease(configuration);
  if (!read) return E_FAIL;
  if (!context) return Fail(200, kContext);
  for (int limit = 0; limit < kLimitCount; ++limit)
    context->SetLimit(static_cast<YaxDeclarativeContext::Limit>(limit), limits[limit]);
  YaxRelease(_declarativeContext);
  _declarativeContext = context;
  return S_OK;
}

HRESULT RuxBaseServicesSnapshotImpl::UnstreamVolatileSets(YaxGeoFactory* iFactory, YaxMathStream& ioStream) {
  YaxULONG32 count = 0;
  if (!YaxRelationRecord::ReadCount(ioStream, count, YaxMathStreamType::Short)) return E_FAIL;
  for (YaxULONG32 k = 0; k < count; ++k) {
    YaxGMVolatileSetOfObjects* set = nullptr;
    if (YaxGMVolatileSetImpl::Unstream(iFactory, ioStream, set) != S_OK) return E_FAIL;
    AddVolatileSet(set);
  }
  return S_OK;
}

// The unique_ptr frees a half-read snapshot on each early return, and oSnapshot is set only when
// everything was read. The caller then owns the result.
HRESULT RuxBaseServicesSnapshotImpl::UnStream(YaxGeoFactory* iFactory, YaxMathStream& ioStream,
                                              RuxBaseServicesSnapshotImpl*& oSnapshot) {
  auto snapshot = std::make_unique<RuxBaseServicesSnapshotImpl>();
  // A record of a later version than this reader knows cannot be read in step.
  if (ioStream.ReadULong(snapshot->_version) != S_OK || snapshot->_version == 0 ||
      snapshot->_version > kCurrentVersion)
    return E_FAIL;
  if (snapshot->UnstreamRelations(iFactory, ioStream) != S_OK) return E_FAIL;
  snapshot->LinkReferenceConstraints();
  if (snapshot->UnstreamRigidGroups(iFactory, ioStream) != S_OK) return E_FAIL;
  if (snapshot->UnstreamPublications(iFactory, ioStream) != S_OK) return E_FAIL;
  if (snapshot->UnstreamAllCurrentBodies(iFactory, ioStream) != S_OK) return E_FAIL;
  if (snapshot->UnstreamFixBodies(iFactory, ioStream) != S_OK) return E_FAIL;
  if (snapshot->UnstreamDeclarativeContext(iFactory, ioStream) != S_OK) return Fail(600, kUnstream);
  std::string name;
  if (ioStream.ReadString(name) != S_OK) return Fail(700, kUnstream);
  snapshot->_name = YaxUnicodeString(name);
  if (snapshot->_version >= kFirstVersionWithSets &&
      snapshot->UnstreamVolatileSets(iFactory, ioStream) != S_OK)
    return E_FAIL;
  oSnapshot = snapshot.release();
  return S_OK;
}

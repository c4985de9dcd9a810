/*
 * Ties one model geometry to its solver shadow and to the geometries, groups and sketches around
 * it. The main shadow is made from body and geometry on first need; sketch supports and partners
 * then add further shadows, coincidence ties and rigid sets, all owned here and lent to the solver
 * context as raw pointers. Lists of groups, partners and patterns hold borrowed pointers, and a
 * partner also keeps a back link to whoever lists it. Sketch relations have to be in place before
 * the copies and ties are handed to a context.
 */
#include "entities/YaxVariationalBaseGeometry.h"

#include <algorithm>

#include "VarTezRigidSet.h"
#include "YaxGeometry.h"
#include "YaxNoxOutput.h"
#include "bridge/VarTezConstraint.h"
#include "bridge/VarTezGeometry.h"
#include "bridge/VarTezSolverContext.h"
#include "entities/YaxVariationalGeometry.h"
#include "frame/YaxVariationalModel.h"
#include "groups/YaxVariationalGroup.h"

YaxVariationalBaseGeometry::YaxVariationalBaseGeometry(YaxVariationalModel* iModel, YaxBody* iBody,
                                                       YaxGeometry* iGeometry)
    : _body(iBody), _geometry(iGeometry), _model(iModel) {
  // Without a body or a geometry there is no shadow yet; GetVarTezGeometry tries again at each
  // call, so its callers must be ready for null.
  if (_body && _geometry) _tezGeometry = MakeTezGeometry();
}

// The ties go before the shadows they hold; the partner objects last made first.
YaxVariationalBaseGeometry::~YaxVariationalBaseGeometry() {
  // The pop_back loops below fix the order of destruction, which clearing a vector leaves to the
  // library.
  _tieConstraints.clear();
  while (!_partnerTies.empty()) _partnerTies.pop_back();
  while (!_partnerRigidSets.empty()) _partnerRigidSets.pop_back();
}

std::unique_ptr<VarTezGeometry> YaxVariationalBaseGeometry::MakeTezGeometry() const {
  auto shadow = std::make_unique<VarTezGeometry>(_model, _geometry, _body, _orientation);
  // The back reference leads from a solver shadow to its model geometry. It has to be non-const,
  // hence the cast in this const method.
  shadow->SetReference(const_cast<YaxVariationalBaseGeometry*>(this));
  return shadow;
}

VarTezGeometry* YaxVariationalBaseGeometry::GetVarTezGeometry() {
  if (!_tezGeometry && _body && _geometry) _tezGeometry = MakeTezGeometry();
  return _tezGeometry.get();
}

// An existing shadow is assigned in place, not replaced: ties and sketch copies hold its address,
// which must stay the same. The reference is set again afterwards because the shape moved in may
// carry that of another geometry.
void YaxVariationalBaseGeometry::ReshapeMainTezGeometry(VarTezGeometry&& ioShape) {
  if (!_tezGeometry) {
    _tezGeometry = std::make_unique<VarTezGeometry>(std::move(ioShape));
  } else {
    *_tezGeometry = std::move(ioShape);
  }
  _tezGeometry->SetReference(this);
}

// Unlike the reshape, this destroys the former main shadow and changes the address, so a pointer
// obtained earlier from GetVarTezGeometry no longer holds. Null is accepted and leaves the
// geometry without a shadow until the next request.
void YaxVariationalBaseGeometry::AdoptTezGeometry(std::unique_ptr<VarTezGeometry> iTezGeometry) {
  _tezGeometry = std::move(iTezGeometry);
  if (_tezGeometry) _tezGeometry->SetReference(this);
}

void YaxVariationalBaseGeometry::RemoveAllGroups() { _groups.Clear(); }

void YaxVariationalBaseGeometry::AddGroup(YaxVariationalGroup* iGroup) { _groups.Append(iGroup); }

void YaxVariationalBaseGeometry::GetGroups(YaxListPtrYaxVariationalGroup& oGroups) const {
  // Replaces the caller's list, whereas GetPartners, GetPatterns and GetConstraints append to it.
  oGroups = _groups.List();
}

void YaxVariationalBaseGeometry::RemoveGroup(YaxVariationalGroup* iGroup) {
  _groups.Remove(iGroup);
  // The current group is a second borrowed pointer to the same object; left set, it would outlive
  // the membership and still steer GetMovingSet and GetGroupLevel.
  if (_currentGroup == iGroup) _currentGroup = nullptr;
}

YaxVariationalGroup* YaxVariationalBaseGeometry::GetMovingSet() const {
  // A current group decides alone: its ancestor is the answer even when that is null, and the list
  // is searched only when there is no current group.
  if (_currentGroup) return _currentGroup->GetMovingSetAncestor();
  for (YaxVariationalGroup* group : _groups)
    if (group->GetKind() == static_cast<int>(YaxVariationalGroupType::MovingSet)) return group;
  return nullptr;
}

YaxVariationalGroup* YaxVariationalBaseGeometry::GetSHMGroup() const {
  for (YaxVariationalGroup* group : _groups) {
    const auto kind = static_cast<YaxVariationalGroupType>(group->GetKind());
    if (kind == YaxVariationalGroupType::SHMTopBottom || kind == YaxVariationalGroupType::SHMSheet)
      return group;
  }
  return nullptr;
}

int YaxVariationalBaseGeometry::GetGroupLevel() const {
  // A geometry without a current group counts as being at the model's highest level; -1 means that
  // there is no model either.
  if (_currentGroup) return _currentGroup->GetResolutionIndex();
  return _model ? _model->GetMaxGroupLevel() : -1;
}

YaxVariationalGroup* YaxVariationalBaseGeometry::GetOwnImplicitGroup() const {
  // The kind alone is not enough: an implicit rigid group whose merge flag was not given is passed
  // over, so it does not keep CreateImplicitRigidGroup from making one.
  for (YaxVariationalGroup* group : _groups)
    if (group->GetKind() == static_cast<int>(YaxVariationalGroupType::ImplicitRigid) &&
        group->IsMergeFlagGiven())
      return group;
  return nullptr;
}

void YaxVariationalBaseGeometry::CreateImplicitRigidGroup(bool iMerge) {
  // A second call changes nothing, even with another iMerge: the first group keeps its flag.
  if (GetOwnImplicitGroup() || !_model) return;
  // The group registers itself with the model, which owns it.
  auto* group = new YaxVariationalGroup(_model);
  group->SetKind(YaxVariationalGroupType::ImplicitRigid);
  group->SetMergeFlag(iMerge);
  group->AddGeometry(this);
  if (!iMerge) return;
  // Only partners known by now join here. A geometry that later names this one as its partner
  // joins through AddPartner, which reads the merge flag.
  for (YaxVariationalBaseGeometry* partner : _partners) group->AddGeometry(partner);
}

void YaxVariationalBaseGeometry::SetFixity(int iSupport, double iStiffness) {
  _fixedSupport = iSupport;
  _fixationStiffness = iStiffness;
}

void YaxVariationalBaseGeometry::ResetTezTransformation(VarTezGeometry* iTezGeometry) {
  if (iTezGeometry) iTezGeometry->ResetTransformation();
}

YaxULONG32 YaxVariationalBaseGeometry::GetGeometryTag() const {
  const YaxGeometry* geometry = GetGeometry();
  return geometry ? geometry->GetPersistentTag() : 0;
}

bool YaxVariationalBaseGeometry::GetMathPlane(YaxMathPlane&) const { return false; }

// Sketch planes and sketch supports.

void YaxVariationalBaseGeometry::SetSketchMode() {
  _isSketchPlane = true;
  if (VarTezGeometry* shadow = GetVarTezGeometry()) shadow->IsASketch();
}

VarTezGeometry* YaxVariationalBaseGeometry::GetVarTezGeometryForConstraint() {
  VarTezGeometry* main = GetVarTezGeometry();
  if (!_isSketchPlane || !main) return main;
  // The plane copy and its tie are made once, on the first request, and every later constraint
  // shares them. The tie makes the plane follow the sketch; without it a constraint on the copy
  // would not reach the sketch.
  if (!_sketchPlaneCopy) {
    // Constraints hold a plane, not the sketch itself, so that the sketch stays the support of its
    // elements while the plane takes the constraint.
    _sketchPlaneCopy = std::make_unique<VarTezGeometry>(_model, _geometry, _body, _orientation);
    _tieConstraints.push_back(
        std::make_unique<VarTezConstraint>(YaxTezType::Coincidence, _sketchPlaneCopy.get(), main, nullptr));
  }
  return _sketchPlaneCopy.get();
}

void YaxVariationalBaseGeometry::AddSketchElement(YaxVariationalBaseGeometry* iElement) {
  // Null and repeated elements stop here, so the element is told of its support once and iElement
  // is not null below.
  if (!_sketchElements.Append(iElement)) return;
  iElement->AddSketchSupport(this);
}

void YaxVariationalBaseGeometry::AddSketchCopy(VarTezGeometry* iSketch) {
  // Needs a main shadow, since the copy is made from it. Each copy lies on one sketch and is tied
  // to the main shadow, not to the other copies.
  auto copy = std::make_unique<VarTezGeometry>(*_tezGeometry);
  copy->SetSketchSupport(iSketch);
  _tieConstraints.push_back(
      std::make_unique<VarTezConstraint>(YaxTezType::Coincidence, copy.get(), _tezGeometry.get(), nullptr));
  _sketchCopies.push_back(std::move(copy));
}

void YaxVariationalBaseGeometry::AddSketchSupport(YaxVariationalBaseGeometry* iSupport) {
  if (!_sketchSupports.Append(iSupport)) return;
  VarTezGeometry* sketch = iSupport->GetVarTezGeometry();
  VarTezGeometry* main = GetVarTezGeometry();
  if (!main) return;
  // With supports S1, S2, S3 in turn: after S1 the main shadow itself lies on S1 and there are no
  // copies. After S2 the old main is the copy on S1, a new main is made, and a second copy lies on
  // S2, with two ties. S3 adds one copy and one tie.
  const int count = _sketchSupports.Size();
  if (count == 1) {
    if (sketch) main->SetSketchSupport(sketch);
    return;
  }
  if (count == 2) {
    // The shadow on the first sketch becomes its copy; a free main shadow holds all the copies
    // together, one coincidence each.
    _sketchCopies.push_back(std::move(_tezGeometry));
    // The move above left _tezGeometry empty, so the new main is built from the shadow now held in
    // the copies. That shadow keeps its address: a pointer taken before the second support now
    // means the copy on the first sketch, not the main.
    VarTezGeometry* first = _sketchCopies.front().get();
    _tezGeometry = std::make_unique<VarTezGeometry>(*first);
    _tezGeometry->SetReference(this);
    _tieConstraints.push_back(
        std::make_unique<VarTezConstraint>(YaxTezType::Coincidence, first, _tezGeometry.get(), nullptr));
  }
  AddSketchCopy(sketch);
}

VarTezGeometry* YaxVariationalBaseGeometry::GetVarTezGeometryOnSketch(VarTezGeometry* iSketch) {
  VarTezGeometry* main = GetVarTezGeometry();
  // No sketch given means the main shadow; a sketch this geometry does not lie on gives null. The
  // copies are walked from the latest back.
  if (!iSketch || (main && main->GetSketchSupport() == iSketch)) return main;
  for (auto copy = _sketchCopies.rbegin(); copy != _sketchCopies.rend(); ++copy)
    if ((*copy)->GetSketchSupport() == iSketch) return copy->get();
  return nullptr;
}

bool YaxVariationalBaseGeometry::LiesOnSketch(const VarTezGeometry* iSketch) const {
  // Here a null sketch gives false, and no shadow is created by asking, in contrast to
  // GetVarTezGeometryOnSketch.
  if (!iSketch) return false;
  if (_tezGeometry && _tezGeometry->GetSketchSupport() == iSketch) return true;
  return std::any_of(_sketchCopies.begin(), _sketchCopies.end(),
                     [&](const auto& copy) { return copy->GetSketchSupport() == iSketch; });
}

void YaxVariationalBaseGeometry::AddSketchCopiesToSolver(VarTezSolverContext* iContext) {
  if (!iContext) return;
  // Shadows go in before the ties that refer to them. The main shadow is left out, though the ties
  // hold it, so it has to reach the context by another way.
  for (const auto& copy : _sketchCopies)
    if (copy.get() != _tezGeometry.get()) iContext->AddGeometry(copy.get());
  if (_sketchPlaneCopy) iContext->AddGeometry(_sketchPlaneCopy.get());
  for (const auto& tie : _tieConstraints) iContext->AddConstraint(tie.get());
}

// Partners.

void YaxVariationalBaseGeometry::AddPartner(YaxVariationalBaseGeometry* iPartner) {
  if (!iPartner || iPartner == this) return;
  if (_partners.Append(iPartner)) iPartner->AddReferrer(this);
  // This stands outside the test for a new partner: naming a known partner again still brings this
  // geometry into a merging group that the partner got in the meantime.
  YaxVariationalGroup* group = iPartner->GetOwnImplicitGroup();
  if (group && group->GetMergeFlag()) group->AddGeometry(this);
}

void YaxVariationalBaseGeometry::RemovePartner(YaxVariationalBaseGeometry* iPartner) {
  if (!iPartner) return;
  if (_partners.Remove(iPartner)) iPartner->RemoveReferrer(this);
  // Done whether or not iPartner was listed, and without regard to the merge flag.
  if (YaxVariationalGroup* group = iPartner->GetOwnImplicitGroup()) group->RemoveGeometry(this);
}

void YaxVariationalBaseGeometry::ReplacePartner(YaxVariationalBaseGeometry* iOld,
                                                YaxVariationalBaseGeometry* iNew) {
  if (!_partners.Contains(iOld)) return;
  // A geometry cannot be its own partner, so with iNew equal to this the old partner is only
  // removed, as with null. The back links below follow the same rule, and AddReferrer ignores a
  // repeat when iNew was a partner already.
  _partners.Replace(iOld, iNew == this ? nullptr : iNew);
  iOld->RemoveReferrer(this);
  if (iNew && iNew != this) iNew->AddReferrer(this);
}

void YaxVariationalBaseGeometry::GetPartners(YaxListPtrYaxVariationalBaseGeometry& oPartners) const {
  oPartners.Append(_partners.List());
}

void YaxVariationalBaseGeometry::AddReferrer(YaxVariationalBaseGeometry* iGeometry) {
  if (std::find(_referrers.begin(), _referrers.end(), iGeometry) == _referrers.end())
    _referrers.push_back(iGeometry);
}

void YaxVariationalBaseGeometry::RemoveReferrer(YaxVariationalBaseGeometry* iGeometry) {
  std::erase(_referrers, iGeometry);
}

VarTezRigidSet* YaxVariationalBaseGeometry::RigidSetForPartner(YaxVariationalBaseGeometry& iPartner,
                                                               VarTezSolverContext& ioContext,
                                                               YaxVarGroupLevelCursor* iCursor) {
  // The order matters: the partner's group at this level comes first, then a set in the context
  // that already holds the partner's shadow, then one that holds this geometry's main shadow.
  // Joining an existing set keeps one geometry from being placed in two separate blocks. Only when
  // all three fail is a new set made, which this geometry owns.
  if (YaxVariationalGroup* group = iPartner.GetGroup())
    if (VarTezRigidSet* set = group->GetRigidSetAtLevel(iCursor)) return set;
  if (VarTezRigidSet* set = ioContext.FindRigidSetOfGeometry(iPartner.GetVarTezGeometry())) return set;
  if (VarTezRigidSet* set = ioContext.FindRigidSetOfGeometry(_tezGeometry.get())) return set;
  _partnerRigidSets.push_back(std::make_unique<VarTezRigidSet>(_model, nullptr));
  return _partnerRigidSets.back().get();
}

// One tie per pair of shadows, handed to the solver context of every level again.
VarTezConstraint* YaxVariationalBaseGeometry::Coincidence(
    std::vector<std::unique_ptr<VarTezConstraint>>& ioTies, VarTezGeometry* iFirst, VarTezGeometry* iSecond) {
  for (const auto& tie : ioTies) {
    VarTezGeometry* first = nullptr;
    VarTezGeometry* second = nullptr;
    VarTezGeometry* third = nullptr;
    tie->GetGeometries(first, second, third);
    // The pair is compared in order, so (a, b) and (b, a) would be two ties; callers must pass the
    // shadows in a constant order.
    if (first == iFirst && second == iSecond) return tie.get();
  }
  ioTies.push_back(std::make_unique<VarTezConstraint>(YaxTezType::Coincidence, iFirst, iSecond, nullptr));
  return ioTies.back().get();
}

void YaxVariationalBaseGeometry::AddPartnersToSolver(VarTezSolverContext* iContext,
                                                     YaxVarGroupLevelCursor* iCursor) {
  VarTezGeometry* main = GetVarTezGeometry();
  if (!iContext || !main) return;
  for (YaxVariationalBaseGeometry* partner : _partners) {
    YaxVariationalGeometry* user = partner->AsVariationalGeometry();
    // Only partners that are variational geometries take part, and neither drafts nor post-treated
    // ones.
    if (partner->IsDraft() || !user || user->IsPostTreated()) continue;
    VarTezGeometry* shadow = partner->GetVarTezGeometry();
    // The main shadow or a copy already has this sketch as its support, so a coincidence with it
    // would say the same thing again.
    if (shadow && shadow->GetType() == YaxTezType::Sketch && LiesOnSketch(shadow)) continue;
    // The partner enters the context before any tie or rigid set that names its shadow.
    partner->AddToSolver(iContext, iCursor, true);
    if (!shadow || shadow == main) continue;
    VarTezConstraint* tie = Coincidence(_partnerTies, shadow, main);
    const YaxTezType type = main->GetType();
    const bool isPoint = type == YaxTezType::Point || type == YaxTezType::Point2D;
    // A point is the exception: it is held on a rigid surface by the coincidence, so it can still
    // slide there, which one block would forbid.
    if (shadow->GetType() != YaxTezType::RigidSurface || isPoint) {
      iContext->AddConstraint(tie);
      continue;
    }
    // A rigid surface cannot be held by a coincidence: the two move as one block instead.
    VarTezRigidSet* set = RigidSetForPartner(*partner, *iContext, iCursor);
    iContext->AddRigidSet(set);
    // A set found through one of the two shadows holds that one already; the other then joins it,
    // and with it everything else in the block.
    set->AddGeometry(shadow);
    set->AddGeometry(main);
  }
}

void YaxVariationalBaseGeometry::AddSymmetricGeometry(YaxVariationalBaseGeometry* iGeometry) {
  if (iGeometry) _symmetricGeometries.Append(iGeometry);
}

void YaxVariationalBaseGeometry::GetSymmetricGeometries(
    YaxListPtrYaxVariationalBaseGeometry& oGeometries) const {
  oGeometries.Append(_symmetricGeometries);
}

void YaxVariationalBaseGeometry::AddConstraint(YaxVariationalConstraint* iConstraint) {
  // This list, like that of the symmetric geometries, is a plain one, so null has to be tested
  // here; the unique lists do it in Append.
  if (iConstraint) _constraints.Append(iConstraint);
}

void YaxVariationalBaseGeometry::GetConstraints(YaxListPtrYaxVariationalConstraint& oConstraints) const {
  oConstraints.Append(_constraints);
}

void YaxVariationalBaseGeometry::AddPattern(YaxVariationalPattern* iPattern) { _patterns.Append(iPattern); }

void YaxVariationalBaseGeometry::GetPatterns(YaxListPtrYaxVariationalPattern& oPatterns) const {
  oPatterns.Append(_patterns.List());
}

// Resets.

void YaxVariationalBaseGeometry::ResetIn(ResetPass& ioPass) {
  // The geometry is entered in the pass before its reset runs. If A and B lead to each other, the
  // way back to A finds it entered and stops, so the recursion ends and each is reset once per
  // pass.
  if (ioPass.insert(this).second) DoReset(ioPass);
}

void YaxVariationalBaseGeometry::Reset() {
  // A fresh pass for each outside call; code already inside a reset must hand on its own pass
  // through ResetIn, or the protection against cycles is lost.
  ResetPass pass;
  ResetIn(pass);
}

void YaxVariationalBaseGeometry::ResetTransformation() {
  ResetPass pass;
  ResetTransformationIn(pass);
}

void YaxVariationalBaseGeometry::CopyRelationsFrom(const YaxVariationalBaseGeometry& iSource) {
  _isBoundaryEdge = iSource._isBoundaryEdge;
  _isFaceInAVolume = iSource._isFaceInAVolume;
  _isInAWire = iSource._isInAWire;
  _fixedSupport = iSource._fixedSupport;
  _fixationStiffness = iSource._fixationStiffness;
  _orientation = iSource._orientation;
  // The symmetric geometries, flags and current group of this geometry are overwritten, while
  // partners, patterns and groups are added to those it has. Constraints and sketch supports are
  // not taken over.
  _symmetricGeometries = iSource._symmetricGeometries;
  // Goes through AddPartner so that each partner gets its back link and a merging group takes this
  // geometry in. It also skips this geometry itself, should the source have it as partner.
  for (YaxVariationalBaseGeometry* partner : iSource._partners) AddPartner(partner);
  for (YaxVariationalPattern* pattern : iSource._patterns) _patterns.Append(pattern);
  // Only this geometry's own list changes here; the group is not told of a new member.
  for (YaxVariationalGroup* group : iSource._groups) _groups.Append(group);
  _currentGroup = iSource._currentGroup;
  _isSketchPlane = iSource._isSketchPlane;
}

YaxNoxOutput& operator<<(YaxNoxOutput& ioOutput, const YaxVariationalBaseGeometry* iGeometry) {
  ioOutput << " geometry ";
  // Reads the field directly, so that tracing does not create a shadow; a null geometry or one
  // without shadow prints the bare word.
  if (iGeometry && iGeometry->_tezGeometry) ioOutput << iGeometry->_tezGeometry->GetName();
  return ioOutput;
}

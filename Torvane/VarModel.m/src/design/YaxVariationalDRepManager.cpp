// The manager's life, its entry point and the steps that its analyses share; offset skins.
#include "design/YaxVariationalDRepManager.h"

#include <memory>

#include "YaxBody.h"
#include "YaxCellManifoldGroupNavigator.h"
#include "YaxDRepNavigator.h"
#include "YaxMathPoint.h"
#include "YaxMathVector.h"
#include "bridge/VarTezConstraint.h"
#include "bridge/VarTezGeometry.h"
#include "constraints/YaxVariationalInternalConstraint.h"
#include "entities/YaxVariationalGeometry.h"
#include "entities/YaxVariationalInternalGeometry.h"
#include "frame/YaxVariationalModel.h"

namespace {

// Turns the navigators of one body's design representation into entities of the variational model.
// The first AnalyzeDRep obtains the group navigators and keeps them; each run then offers every
// group to the sheet-metal, pattern and offset analyses. An offset group enters its treated table
// once it passes the move-mode filter, so repeated runs skip it, while a group that the filter
// holds back stays open for a later run. The analyses reach the model through shared steps that
// look up or make geometries and append constraints and construction geometries.
void DeleteGroupNavigators(YaxListPtrNoxVoidP& ioNavigators) {
  // The list holds plain void pointers, so the cast back is what lets each navigator's destructor
  // run.
  for (void* navigator : ioNavigators) delete static_cast<YaxCellManifoldGroupNavigator*>(navigator);
  // Emptying matters after a failed creation: the manager's destructor goes over the same list
  // again and would delete each navigator a second time.
  ioNavigators.Empty();
}

// A null shadow answers false, so callers may pass the result of a shadow query without testing it
// first.
bool IsPlane(const VarTezGeometry* iGeometry) {
  return iGeometry && iGeometry->GetType() == YaxTezType::Plane;
}

}  // namespace

YaxVariationalDRepManager::YaxVariationalDRepManager(YaxTopData* iTopData, YaxGeoFactory* iFactory,
                                                     YaxBody* iBody, YaxVariationalModel* iModel)
    : _topData(iTopData), _model(iModel), _body(iBody), _factory(iFactory) {}

YaxVariationalDRepManager::~YaxVariationalDRepManager() { DeleteGroupNavigators(_groupNavigators); }

void YaxVariationalDRepManager::AnalyzeDRep() {
  if (_firstRun) {
    YaxNavigatorBase* navigator = _model ? _model->FindNavigatorFromBody(_body) : nullptr;
    YaxDRepNavigator* design = navigator ? navigator->GetAsDRepNavigator() : nullptr;
    YaxListPtrYaxCellManifoldGroupNavigator groups;
    const bool made = design && !YaxFailed(design->CreateGroupNavigators(groups));
    // Navigators are taken over even when the creation reports failure, so that a partly filled
    // list is deleted just below and does not leak.
    for (YaxCellManifoldGroupNavigator* group : groups) _groupNavigators.Append(group);
    if (!made) DeleteGroupNavigators(_groupNavigators);
  }
  for (void* item : _groupNavigators) {
    auto* group = static_cast<YaxCellManifoldGroupNavigator*>(item);
    if (!group) continue;
    // The three tests are independent, not alternatives: a group that offers several views goes
    // through each matching analysis.
    if (YaxCellManifoldSHMNavigator* sheetMetal = group->GetAsSHMNavigator())
      AddSHMStructureAdvanced(sheetMetal);
    if (YaxCellManifoldPatternNavigator* pattern = group->GetAsPatternNavigator())
      AddPatternFromNavigator(pattern);
    if (YaxCellManifoldOffsetNavigator* offset = group->GetAsOffsetNavigator()) AddOffsetSkins(offset);
  }
  // Cleared even when no navigators could be made: the creation is not tried again, and with an
  // empty list HasUntreatedGroups answers false from then on.
  _firstRun = false;
}

bool YaxVariationalDRepManager::HasUntreatedGroups() const {
  if (_firstRun) return true;
  for (void* item : _groupNavigators) {
    auto* group = static_cast<YaxCellManifoldGroupNavigator*>(item);
    if (!group) continue;
    // The key is the cell manifold group, not the navigator, and must stay the one that
    // AddOffsetSkins inserts. Sheet-metal views are not counted, because their analysis belongs to
    // the first run only.
    void* key = group->GetCellManifoldGroup();
    if (group->GetAsPatternNavigator() && !_treatedPatternGroups.Contains(key)) return true;
    if (group->GetAsOffsetNavigator() && !_treatedOffsetGroups.Contains(key)) return true;
  }
  return false;
}

void YaxVariationalDRepManager::AddOffsetSkins(YaxCellManifoldOffsetNavigator* iOffset) {
  if (!iOffset || !_model) return;
  YaxCellManifoldGroup* group = iOffset->GetCellManifoldGroup();
  if (_treatedOffsetGroups.Contains(group)) return;
  // The filter comes before the insertion below: a group marked first and then held back would
  // never be tried again.
  if (!PassesMoveModeFilter(iOffset)) return;
  _treatedOffsetGroups.Insert(group);

  const int skins = iOffset->GetNumberOfSkins();
  YaxListPtrYaxCellManifold references;
  iOffset->GetReferenceCellManifolds(references);
  for (YaxCellManifold* reference : references) {
    if (!reference) continue;
    for (int skin = 0; skin < skins; ++skin) {
      YaxListPtrYaxCellManifold images;
      double distance = 0.0;
      iOffset->GetImages(reference, static_cast<short>(skin), images, distance);
      for (YaxCellManifold* image : images) {
        if (!image) continue;
        YaxVariationalGeometry* imageGeometry = AssociatedGeometry(image);
        YaxVariationalGeometry* referenceGeometry = AssociatedGeometry(reference);
        if (!imageGeometry || !referenceGeometry) continue;
        // Both geometries become active before the plane test, so a pair that gets no distance
        // constraint is still activated.
        imageGeometry->SetActive(true);
        referenceGeometry->SetActive(true);
        // Only a plane-to-plane distance is checked after the solve; other pairs stay free.
        VarTezGeometry* referenceShadow = referenceGeometry->GetVarTezGeometryForConstraint();
        VarTezGeometry* imageShadow = imageGeometry->GetVarTezGeometryForConstraint();
        if (!IsPlane(referenceShadow) || !IsPlane(imageShadow)) continue;
        if (YaxVariationalInternalConstraint* offset = AddImplicitConstraint(
                YaxTezType::Distance, referenceGeometry, referenceShadow, imageGeometry, imageShadow))
          offset->GetFirstTezConstraint()->SetValue(distance);
      }
    }
  }
}

YaxVariationalGeometry* YaxVariationalDRepManager::AssociatedGeometry(YaxGeometry* iGeometry) {
  if (!iGeometry || !_model) return nullptr;
  return _model->GetAssociatedVariationalGeometry(_factory, _body, iGeometry, 0);
}

// Only looks up, unlike AssociatedGeometry. The move-mode filter relies on this: a query that made
// the missing geometry would let every group with a manifold pass.
YaxVariationalGeometry* YaxVariationalDRepManager::LocatedGeometry(YaxGeometry* iGeometry) const {
  return iGeometry && _model ? _model->LocateGeometry(iGeometry) : nullptr;
}

// Returns null, with nothing added, when either shadow or the model is missing, so callers must
// test the result. The solver constraint moves into the implicit one, which is handed to the
// model; the returned pointer is for further settings, not for deletion.
YaxVariationalInternalConstraint* YaxVariationalDRepManager::AddImplicitConstraint(
    YaxTezType iType, YaxVariationalBaseGeometry* iFirst, VarTezGeometry* iFirstShadow,
    YaxVariationalBaseGeometry* iSecond, VarTezGeometry* iSecondShadow, int iLeadingArgument) {
  if (!iFirstShadow || !iSecondShadow || !_model) return nullptr;
  auto constraint = std::make_unique<VarTezConstraint>(iType, iFirstShadow, iSecondShadow);
  if (iLeadingArgument >= 0) constraint->SetLeadingArgument(iLeadingArgument);
  auto* implicit =
      new YaxVariationalInternalConstraint(_model, std::move(constraint), iFirst, iSecond, nullptr);
  _model->AppendImplicitConstraint(implicit);
  implicit->SetMark(YaxVarBaseConstraint::kMustHoldMark);
  return implicit;
}

YaxVariationalInternalGeometry* YaxVariationalDRepManager::AddConstructionGeometry(
    YaxTezType iType, const YaxMathPoint& iOrigin, const YaxMathVector& iDirection, int iKind) {
  if (!_model) return nullptr;
  // Origin first, then direction or normal, three values each. The direction is passed on with the
  // length it was given.
  const double coordinates[VarTezGeometry::kCoordinateCount] = {iOrigin.GetX(),    iOrigin.GetY(),
                                                                iOrigin.GetZ(),    iDirection.GetX(),
                                                                iDirection.GetY(), iDirection.GetZ()};
  const double parameters[VarTezGeometry::kParameterCount] = {0.0, 0.0};
  const VarTezGeometry raw(_model, iType, coordinates, parameters);
  auto* construction = new YaxVariationalInternalGeometry(_model, &raw, iKind);
  _model->InsertConstructionGeometry(construction);
  return construction;
}

bool YaxVariationalDRepManager::PassesMoveModeFilter(YaxCellManifoldGroupNavigator* iGroup) {
  if (!_model || !_model->isMoveMode()) return true;
  if (!iGroup) return false;
  // AnalyzeDRep runs once per propagated geometry: rather than asking every untreated group for its
  // manifolds each time, read only the geometries that the model gained since the last call.
  if (!_indexed) {
    for (void* item : _groupNavigators) {
      auto* group = static_cast<YaxCellManifoldGroupNavigator*>(item);
      if (!group) continue;
      // A group without manifolds is recorded too, so that it counts as known to the index and is
      // rejected quickly below.
      _indexedGroups.Insert(group);
      YaxListPtrYaxCellManifold manifolds;
      group->GetCellManifolds(manifolds);
      for (YaxCellManifold* manifold : manifolds)
        if (manifold) _groupsOfManifold[manifold].push_back(group);
    }
    _indexed = true;
  }
  const int count = _model->NumberOfGeometries();
  // The cursor resumes where the last call stopped: with 10 geometries read and 14 present, only
  // 10 to 13 are read. If only 7 are left, the positions have shifted and reading restarts at 0.
  if (_indexedGeometries > count) _indexedGeometries = 0;
  for (; _indexedGeometries < count; ++_indexedGeometries) {
    const YaxVariationalGeometry* geometry = _model->GetGeometry(_indexedGeometries);
    const auto found = geometry ? _groupsOfManifold.find(geometry->GetGeometry()) : _groupsOfManifold.end();
    if (found == _groupsOfManifold.end()) continue;
    for (YaxCellManifoldGroupNavigator* group : found->second) _groupsInModel.Insert(group);
  }
  // The quick rejection holds only for groups that the index covers; another group goes on to the
  // full question below.
  if (_indexedGroups.Contains(iGroup) && !_groupsInModel.Contains(iGroup)) return false;
  // A geometry can leave the model again; the index only says where to look.
  YaxListPtrYaxCellManifold manifolds;
  iGroup->GetCellManifolds(manifolds);
  for (YaxCellManifold* manifold : manifolds)
    if (LocatedGeometry(manifold)) return true;
  // The index entry was stale. Without it, later calls stop at the quick rejection until a
  // geometry of this group is read from the model again.
  _groupsInModel.Remove(iGroup);
  return false;
}

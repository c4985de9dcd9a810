/*
 * Sets up the container of one variational problem, builds the solver for each resolution level
 * and gives access to the registered entities by key or by position. The constructor copies the
 * top data first, because the configuration update, the level query and later each new solver read
 * the configuration from that copy. Insert, locate and get calls forward to tables keyed by
 * platform pointers, while implicit constraints, constructions and patterns sit in plain lists.
 * Constraint constructions also have a two-way index, which insertion and removal must keep in
 * step. The two soft stiffnesses are running state, so the order of the calls changes the answers.
 */
#include "frame/YaxVariationalModel.h"

#include "YaxCSStreamToolGM.h"
#include "YaxConstraintSolver.h"
#include "YaxGeoFactory.h"
#include "YaxPGMLiveMirrorUtilities.h"
#include "YaxSoftwareConfiguration.h"
#include "YaxTezGMTools.h"
#include "YaxVariationalSwitches.h"
#include "YaxVariationalTransformation.h"
#include "frame/YaxVariationalModelParts.h"
#include "groups/YaxVarGroupLevelCursor.h"

namespace {

// The solver settings every level's solve runs with.
constexpr int kRigidificationHeuristicOn = 1;
constexpr int kSolvingMode = 1;
constexpr int kDynamicMoveMode = 1;

}  // namespace

// A null iTopData is accepted: the model then works on a default-constructed YaxTopData and the
// cell infrastructure gets a null configuration. The configuration is updated before the level is
// read from it, so keep these last two steps in this order.
YaxVariationalModel::YaxVariationalModel(YaxGeoFactory* iFactory, YaxTopData* iTopData,
                                         unsigned char iNoCellInfra)
    : _multiEdges(std::make_unique<MultiEdges>()),
      _constructionIndex(std::make_unique<ConstructionIndex>()),
      _topData(iTopData ? *iTopData : YaxTopData()),
      _factory(iFactory),
      _navigators(std::make_unique<Navigators>()) {
  // Made once and kept by the model, so that the solvers of all levels share one stream tool.
  if (YaxVarSwitches().YaxTezReplayMode)
    _streamTool = std::make_unique<YaxCSStreamToolGM>(0, YaxTezStreamModeWrite);
  if (!iNoCellInfra)
    _cellInfra = std::make_unique<YaxPersistentCellInfra>(
        iFactory, iTopData ? iTopData->GetSoftwareConfiguration() : nullptr, nullptr);
  FillConfig();
  _noxLevel = ::GetNoxLevel(GetConfig(), "");
}

void YaxVariationalModel::FillConfig() {
  if (YaxSoftwareConfiguration* configuration = GetConfig()) YaxTezUpdateConfiguration(configuration);
}

YaxConstraintSolver* YaxVariationalModel::CreateConstraintSolver() {
  double linear = 0.0;
  double angular = 0.0;
  GetTezTolerances(linear, angular);
  // The nothrow form turns a failed allocation into a null answer, which callers must test.
  auto* solver = new (std::nothrow) YaxConstraintSolver(GetTezLevel(GetConfig()), 0);
  if (!solver) return nullptr;
  solver->SetTolerances(linear, angular);
  // The solver gets a raw pointer and the model keeps ownership, so a solver that still uses the
  // tool must not outlive the model.
  if (_streamTool) solver->SetStreamTool(_streamTool.get());
  solver->UseNew3DRigidificationHeuristic(kRigidificationHeuristicOn);
  solver->SetSolvingMode(kSolvingMode);
  solver->SetDynamicMoveMode(kDynamicMoveMode);
  return solver;
}

void YaxVariationalModel::GetTezTolerances(double& oTol1, double& oTol2) const {
  YaxTezGMTools::GetTezTolerancesFromFactory(_factory, oTol1, oTol2);
}

double YaxVariationalModel::GetEpsgForAngleTest() const {
  return _factory ? _factory->GetTolerance().EpsgForAngleTest() : 0.0;
}

double YaxVariationalModel::GetAngularEpsilon() const {
  return _factory ? _factory->GetTolerance().GetAngularEpsilon() : 0.0;
}

double YaxVariationalModel::GetLinearEpsilon() const {
  return _factory ? _factory->GetTolerance().GetLinearEpsilon() : 0.0;
}

double YaxVariationalModel::GetModelSize() const { return _factory ? _factory->GetModelSize() : 0.0; }

double YaxVariationalModel::GetStiffnessForP1Constraint() {
  // -1.0 keeps a constraint rigid; soft ones stiffen by the increment, one after the other.
  const bool softAllowed = YaxVarSwitches().RunSoftConstraintAlgorithm || _withPublication;
  // Soft values need the soft mode and, besides it, either the switch or a publication. With soft
  // constraints on from the start, the stored 1.0 gives 1.0 + 1e-10 on the first call and 1.0 +
  // 2e-10 on the second, so no two constraints share a stiffness.
  _p1Stiffness = softAllowed && _softConstraintMode ? _p1Stiffness + _stiffnessIncrement : -1.0;
  return _p1Stiffness;
}

double YaxVariationalModel::GetStiffnessForP2Constraint() {
  // The increment comes before the answer, so the first call gives 2.0 + 1e-10 and not 2.0. Unlike
  // P1, no mode is consulted here.
  _p2Stiffness += _stiffnessIncrement;
  return _p2Stiffness;
}

int YaxVariationalModel::GetGroupLevel(int iResolutionIndex) const {
  // With the bounds 3 and 7, index 3 gives level 0, index 4 gives level 1 and index 8 gives 2, the
  // number of bounds.
  return YaxVarGroupLevelCursor::LevelOfIndex(_groupLevels, iResolutionIndex);
}

void YaxVariationalModel::InsertGeometry(YaxVariationalGeometry* iGeometry, const void* iKey) {
  // The table's bool answer is dropped here and in the other keyed insertions; a caller that must
  // know whether a key is taken calls the matching Locate first.
  _geometries.Insert(iKey, iGeometry);
}
YaxVariationalGeometry* YaxVariationalModel::LocateGeometry(const void* iKey) const {
  return _geometries.Locate(iKey);
}
YaxVariationalGeometry* YaxVariationalModel::GetGeometry(int iPos) const { return _geometries.Get(iPos); }
int YaxVariationalModel::NumberOfGeometries() const { return _geometries.Size(); }

void YaxVariationalModel::InsertConstraint(YaxVariationalConstraint* iConstraint, const void* iKey) {
  _constraints.Insert(iKey, iConstraint);
}
YaxVariationalConstraint* YaxVariationalModel::LocateConstraint(const void* iKey) const {
  return _constraints.Locate(iKey);
}
YaxVariationalConstraint* YaxVariationalModel::GetConstraint(int iPos) const {
  return _constraints.Get(iPos);
}
int YaxVariationalModel::NumberOfConstraints() const { return _constraints.Size(); }
// Only the table entry goes. The table no longer leads to the constraint afterwards, so whoever
// removes it must see to its deletion.
void YaxVariationalModel::RemoveConstraint(const void* iKey) { _constraints.Remove(iKey); }

void YaxVariationalModel::InsertGroup(YaxVariationalGroup* iGroup, const void* iKey) {
  _groups.Insert(iKey, iGroup);
}
YaxVariationalGroup* YaxVariationalModel::LocateGroup(const void* iKey) const { return _groups.Locate(iKey); }
YaxVariationalGroup* YaxVariationalModel::GetGroup(int iPos) const { return _groups.Get(iPos); }
int YaxVariationalModel::NumberOfGroups() const { return _groups.Size(); }

void YaxVariationalModel::InsertInternalGroup(YaxVariationalGroup* iGroup) { _internalGroups.Insert(iGroup); }
YaxVariationalGroup* YaxVariationalModel::GetInternalGroup(int iPos) const {
  return _internalGroups.Get(iPos);
}
int YaxVariationalModel::NumberOfInternalGroups() const { return _internalGroups.Size(); }

YaxVariationalGroup* YaxVariationalModel::GetAllGroup(int iPos) const {
  const int hostGroups = NumberOfGroups();
  // With 3 host groups and 2 internal ones, position 2 is the last host group and position 3 is
  // internal group 0. A host group registered during a walk shifts the position of each internal
  // group by one.
  return iPos < hostGroups ? GetGroup(iPos) : GetInternalGroup(iPos - hostGroups);
}
int YaxVariationalModel::NumberOfAllGroups() const { return NumberOfGroups() + NumberOfInternalGroups(); }

void YaxVariationalModel::InsertInternalGeometry(YaxVariationalInternalGeometry* iGeometry,
                                                 const void* iKey) {
  _internalGeometries.Insert(iKey, iGeometry);
}
YaxVariationalInternalGeometry* YaxVariationalModel::LocateInternalGeometry(const void* iKey) const {
  return _internalGeometries.Locate(iKey);
}
YaxVariationalInternalGeometry* YaxVariationalModel::GetInternalGeometry(int iPos) const {
  return _internalGeometries.Get(iPos);
}
int YaxVariationalModel::NumberOfInternalGeometries() const { return _internalGeometries.Size(); }

void YaxVariationalModel::InsertVariationalBody(YaxVariationalBody* iBody, const void* iKey) {
  _variationalBodies.Insert(iKey, iBody);
}
YaxVariationalBody* YaxVariationalModel::LocateVariationalBody(const void* iKey) const {
  return _variationalBodies.Locate(iKey);
}
YaxVariationalBody* YaxVariationalModel::GetVariationalBody(int iPos) const {
  return _variationalBodies.Get(iPos);
}
int YaxVariationalModel::NumberOfVariationalBodies() const { return _variationalBodies.Size(); }

void YaxVariationalModel::InsertBundleConstraint(YaxVariationalBundleConstraint* iBundle, const void* iKey) {
  _bundleConstraints.Insert(iKey, iBundle);
}
YaxVariationalBundleConstraint* YaxVariationalModel::LocateBundleConstraint(const void* iKey) const {
  return _bundleConstraints.Locate(iKey);
}
YaxVariationalBundleConstraint* YaxVariationalModel::GetBundleConstraint(int iPos) const {
  return _bundleConstraints.Get(iPos);
}
int YaxVariationalModel::NumberOfBundleConstraints() const { return _bundleConstraints.Size(); }

void YaxVariationalModel::InsertMirrorPlane(YaxVariationalBundleConstraint* iBundle,
                                            YaxVariationalBaseGeometry* iPlane) {
  // The plane is the key and the bundle the value, the reverse of the argument order.
  // GetMirrorPlane depends on this when it reads the key back as a plane.
  _mirrorPlanes.Insert(iPlane, iBundle);
}
YaxVariationalBundleConstraint* YaxVariationalModel::GetAssociatedMirrorConstraint(
    YaxVariationalBaseGeometry* iPlane) const {
  return _mirrorPlanes.Locate(iPlane);
}
YaxVariationalBaseGeometry* YaxVariationalModel::GetMirrorPlane(int iPos) const {
  // The keys are the planes themselves, which the model registered as base geometries.
  if (iPos < 0 || iPos >= _mirrorPlanes.Size()) return nullptr;
  // The cast is valid because InsertMirrorPlane makes the key from a YaxVariationalBaseGeometry
  // pointer. A key stored through a derived pointer type could carry another address and would not
  // convert back correctly.
  return static_cast<YaxVariationalBaseGeometry*>(const_cast<void*>(_mirrorPlanes.KeyAt(iPos)));
}
int YaxVariationalModel::NumberOfMirrorPlanes() const { return _mirrorPlanes.Size(); }

YaxVarMultiEdge* YaxVariationalModel::GetMultiEdge(int iPos) const {
  const auto& chains = _multiEdges->chains;
  // The sign is tested before the conversion to size_t, where a negative position would become a
  // huge index.
  return iPos >= 0 && iPos < static_cast<int>(chains.size()) ? chains[static_cast<std::size_t>(iPos)]
                                                             : nullptr;
}
int YaxVariationalModel::NumberOfMultiEdges() const { return static_cast<int>(_multiEdges->chains.size()); }

void YaxVariationalModel::InsertBody(YaxBody* iBody) {
  if (iBody) _bodies.Insert(iBody);
}
YaxBody* YaxVariationalModel::GetBody(int iPos) const { return _bodies.Get(iPos); }
int YaxVariationalModel::NumberOfBodies() const { return _bodies.Size(); }

void YaxVariationalModel::AppendImplicitConstraint(YaxVariationalInternalConstraint* iConstraint) {
  _implicitConstraints.Append(iConstraint);
}
YaxVariationalInternalConstraint* YaxVariationalModel::GetImplicitConstraint(int iPos) const {
  // Positions are 0-based for callers but the list counts from 1, hence the shift; position 0
  // reads element 1. GetConstructionGeometry does the same.
  return _implicitConstraints[iPos + 1];
}
void YaxVariationalModel::AddPattern(YaxVariationalPattern* iPattern) { _patterns.Append(iPattern); }
YaxVariationalPattern* YaxVariationalModel::GetVariationalPattern(int iPos) const {
  // Tested here, so a bad position answers null and does not reach the list's own check.
  return iPos >= 0 && iPos < _patterns.Size() ? _patterns[iPos + 1] : nullptr;
}
void YaxVariationalModel::InsertConstructionGeometry(YaxVariationalInternalGeometry* iGeometry) {
  _constructionGeometries.Append(iGeometry);
}
YaxVariationalInternalGeometry* YaxVariationalModel::GetConstructionGeometry(int iPos) const {
  return _constructionGeometries[iPos + 1];
}
void YaxVariationalModel::RemoveConstructionGeometry(YaxVariationalInternalGeometry* iGeometry) {
  _constructionGeometries.RemoveValue(iGeometry);
  // One construction may be indexed for several pairs, and pairsOf records them so that removal
  // need not search byPair. A construction that was never indexed has no entry and is finished
  // here.
  const auto pairs = _constructionIndex->pairsOf.find(iGeometry);
  if (pairs == _constructionIndex->pairsOf.end()) return;
  // If a pair stayed behind, FindConstraintConstruction would go on answering a construction that
  // the model has forgotten and its holder may have deleted. The pairs are read from the pairsOf
  // entry, so that entry is erased last.
  for (const ConstructionIndex::Pair& pair : pairs->second) _constructionIndex->byPair.erase(pair);
  _constructionIndex->pairsOf.erase(pairs);
}

YaxVariationalInternalGeometry* YaxVariationalModel::FindConstraintConstruction(
    const YaxVariationalBaseGeometry* iFirst, const YaxVariationalBaseGeometry* iSecond) const {
  const auto found = _constructionIndex->byPair.find(ConstructionIndex::Key(iFirst, iSecond));
  return found == _constructionIndex->byPair.end() ? nullptr : found->second;
}

void YaxVariationalModel::IndexConstraintConstruction(const YaxVariationalBaseGeometry* iFirst,
                                                      const YaxVariationalBaseGeometry* iSecond,
                                                      YaxVariationalInternalGeometry* iConstruction) {
  if (!iConstruction) return;
  const ConstructionIndex::Pair key = ConstructionIndex::Key(iFirst, iSecond);
  // The pair is recorded for removal only when it was really inserted. If X is indexed for (A, B)
  // and then Y for (B, A), X stays and Y records nothing, so removing Y later cannot erase X's
  // entry.
  if (_constructionIndex->byPair.try_emplace(key, iConstruction).second)
    _constructionIndex->pairsOf[iConstruction].push_back(key);
}

// Adds to the earlier bodies and does not replace them: a call with a and b, then one with b and
// c, leaves a, b and c.
void YaxVariationalModel::SetWorkBodies(YaxListPtrYaxBody& iBodies) {
  _workBodies.Append(iBodies);
  _workBodies.RemoveDuplicates();
}

// Successive calls add up here too. The list keeps repeated bodies, while the set answers
// IsExternal without a walk; fill both together, or IsExternal misses a body that the list holds.
void YaxVariationalModel::SetExternalFixBodies(YaxListPtrYaxBody& iBodies) {
  _externalBodies.Append(iBodies);
  for (YaxBody* body : iBodies) _externalBodySet.insert(body);
}

// The automatic-constraining operator: sets, rules and the run through an inner manager.
#include "autoconstrain/YaxVariationalAutomaticConstrainingImp.h"

#include "YaxBody.h"
#include "YaxExtGeoOperator.h"
#include "YaxManifold.h"
#include "YaxRuxBaseServices.h"
#include "YaxTopData.h"
#include "YaxVariationalManager.h"
#include "autoconstrain/YaxWB_ACWeightFactoryImp.h"

namespace {

constexpr int kParametersMode = YaxVariationalAutoConstraining_Parameters;
constexpr int kWeightFactoryMode = YaxVariationalAutoConstraining_WeightFactory;
// Cells of dimension 0 and 1 are gathered as they are, while faces enter the sets through their
// manifolds; this bound keeps faces out of the cell loop in GatherBodyCells.
constexpr int kFaceDimension = 2;

// The face manifolds of a body's faces, each once, in face order; none without a live body.
YaxListPtrYaxCellManifold FaceManifoldsOf(const YaxBody& iBody) {
  YaxListPtrYaxCellManifold manifolds;
  const YaxLiveBody* live = YaxLiveBody::GetLiveBody(&iBody);
  if (!live) return manifolds;
  YaxListPtrYaxFace faces;
  iBody.GetFaces(faces);
  live->GetCellManifolds(faces, manifolds);
  return manifolds;
}

}  // namespace

// The meta class is built on the first call and chained to the one of YaxNoxOperator, so the
// parent's exists before this one.
const YaxNoxVirtualMetaClass& YaxVariationalAutomaticConstraining::StaticMetaClass() {
  static const YaxNoxVirtualMetaClass meta("YaxVariationalAutomaticConstraining",
                                           &YaxNoxOperator::StaticMetaClass());
  return meta;
}

YaxVariationalAutomaticConstraining::YaxVariationalAutomaticConstraining(YaxGeoFactory* iFactory)
    : YaxNoxOperator(iFactory, new YaxExtGeoOperator()) {}

YaxVariationalAutomaticConstraining::~YaxVariationalAutomaticConstraining() = default;

// A null factory, top data or services gives null and builds nothing. The caller owns the new
// operator; the loader puts it straight into a unique_ptr.
YaxVariationalAutomaticConstraining* YaxCreateVariationalAutomaticConstraining(
    YaxGeoFactory* iFactory, YaxTopData* iTopData, YaxRuxBaseServices* iServices) {
  if (!iFactory || !iTopData || !iServices) return nullptr;
  return new YaxVariationalAutomaticConstrainingImp(iFactory, iTopData, iServices);
}

// The top data is copied, so the caller's object may go after the call. The services are kept as a
// bare pointer and must outlive the operator, unless TakeBaseServicesOwnership hands them over.
YaxVariationalAutomaticConstrainingImp::YaxVariationalAutomaticConstrainingImp(YaxGeoFactory* iFactory,
                                                                               YaxTopData* iTopData,
                                                                               YaxRuxBaseServices* iServices)
    : YaxVariationalAutomaticConstraining(iFactory),
      _topData(std::make_unique<YaxTopData>(*iTopData)),
      _services(iServices) {
  if (YaxExtGeoOperator* extension = GetExtension()) extension->SetOperator(this);
}

YaxVariationalAutomaticConstrainingImp::~YaxVariationalAutomaticConstrainingImp() {
  if (_ownsServices) delete _services;
}

const YaxString* YaxVariationalAutomaticConstrainingImp::GetDefaultOperatorId() {
  static const YaxString id("YaxVariationalAutomaticConstraining");
  return &id;
}

YaxSoftwareConfiguration* YaxVariationalAutomaticConstrainingImp::GetSoftwareConfiguration() {
  return _topData->GetSoftwareConfiguration();
}

// Replaces the whole set. Only the pointers are copied, so the caller's arrays may go afterwards,
// but both must hold iCount entries because geometry i is paired with body i.
void YaxVariationalAutomaticConstrainingImp::GeometrySet::Assign(YaxGeometry* const* iGeometries,
                                                                 YaxBody* const* iBodies, int iCount) {
  Clear();
  // A missing array or a count below 1 is an empty set: nothing is read.
  if (iCount <= 0 || !iGeometries || !iBodies) return;
  geometries.assign(iGeometries, iGeometries + iCount);
  bodies.assign(iBodies, iBodies + iCount);
}

// More than a getter: asking for the factory switches the operator to weight-factory mode and ends
// implicit mode, so that the next run collects proposals. The factory is made on first use and
// kept until ResetRules. Code that only wants to look uses GetWeightFactoryIfAny.
YaxWB_ACWeightFactory* YaxVariationalAutomaticConstrainingImp::GetWeightFactory() {
  _mode = kWeightFactoryMode;
  _implicit = false;
  if (!_weightFactory) _weightFactory.reset(YaxCreateACWeightFactory());
  return _weightFactory.get();
}

YaxWB_ACWeightFactoryImp& YaxVariationalAutomaticConstrainingImp::Weights() {
  // The only weight factory there is.
  return *static_cast<YaxWB_ACWeightFactoryImp*>(GetWeightFactory());
}

// Hands out a new array of copies that the caller frees with delete[]; a later run does not touch
// it. Without results the count is 0 and oResults keeps the value the caller gave it, so the count
// is read first. A null result leaves a default descriptor at its place.
void YaxVariationalAutomaticConstrainingImp::GetResults(YaxRuxAutoConstrDescriptor*& oResults, int& oCount) {
  oCount = static_cast<int>(_results.size());
  if (_results.empty()) return;
  oResults = new YaxRuxAutoConstrDescriptor[_results.size()];
  for (std::size_t i = 0; i < _results.size(); ++i)
    if (_results[i]) oResults[i] = *_results[i];
}

void YaxVariationalAutomaticConstrainingImp::SetGeometriesToConstrain(YaxGeometry* const* iGeometries,
                                                                      YaxBody* const* iBodies, int iCount) {
  _first.Assign(iGeometries, iBodies, iCount);
}

void YaxVariationalAutomaticConstrainingImp::SetSecondGeometries(YaxGeometry* const* iGeometries,
                                                                 YaxBody* const* iBodies, int iCount) {
  // Remembered even when the set turns out empty: a run with a requested but empty second set ends
  // at once, whereas a run where none was requested goes ahead with the first set alone.
  _secondRequested = true;
  _second.Assign(iGeometries, iBodies, iCount);
}

// Back to parameters mode with empty sets, no flags and no weight factory. Each rule calls this
// first, then fills what it needs; a set or a weight pattern given before a rule is therefore
// lost.
void YaxVariationalAutomaticConstrainingImp::ResetRules() {
  _weightFactory.reset();
  _mode = kParametersMode;
  _implicit = true;
  _first.Clear();
  _second.Clear();
  _secondRequested = false;
  _coaxiality = _tangency = _planeCoincidence = false;
}

// Looks for coaxialities between one geometry and the cells of the given bodies. A null geometry
// leaves the earlier settings as they are. The geometry becomes the first set and the gathered
// cells the second.
void YaxVariationalAutomaticConstrainingImp::SetCoaxialityRule(YaxGeometry* iGeometry, YaxBody* iBody,
                                                               YaxBody* const* iBodies, int iCount) {
  if (!iGeometry) return;
  ResetRules();
  _coaxiality = true;
  // With no usable body, for example iCount 0, the second set stays empty and this flag makes
  // RunOperator return before it builds a manager.
  _secondRequested = true;
  _ruleBodies.clear();
  if (iBodies && iCount > 0) _ruleBodies.assign(iBodies, iBodies + iCount);
  // Needs the new rule bodies and a second set already emptied by ResetRules, since it appends.
  GatherBodyCells();
  YaxWB_ACWeightFactoryImp& weights = Weights();
  weights.AddConstraintPatternInTezFormat(YaxTezType::Coaxiality, YaxTezType::Anything, YaxTezType::Anything,
                                          YaxTezType::Anything);
  // The weight is the sum of both terms: values of 2 and 1 give 3.
  weights.SetRootWeightFunction(weights.CreateSum(weights.GetVarGeomDim(0), weights.GetVarGeomDim(1)));
  _first.geometries = {iGeometry};
  _first.bodies = {iBody};
}

// Takes one geometry and no second set, so _secondRequested stays false after the reset and the
// run is not cut short. A null geometry changes nothing.
void YaxVariationalAutomaticConstrainingImp::SetTangencyRule(YaxGeometry* iGeometry, YaxBody* iBody) {
  if (!iGeometry) return;
  ResetRules();
  _tangency = true;
  YaxWB_ACWeightFactoryImp& weights = Weights();
  weights.AddConstraintPatternInTezFormat(YaxTezType::Tangency, YaxTezType::Anything, YaxTezType::Anything,
                                          YaxTezType::Anything);
  // A candidate for which IsIntersecting holds weighs 1.0, any other -1.0.
  weights.SetRootWeightFunction(weights.CreateIfThenElse(weights.IsIntersecting(),
                                                         weights.CreateConstant(YaxWBValue(1.0)),
                                                         weights.CreateConstant(YaxWBValue(-1.0))));
  _first.geometries = {iGeometry};
  _first.bodies = {iBody};
}

// All candidates lie in the first set: the face manifolds of all the bodies together, with a
// constant weight of 1.0. A null array keeps the earlier settings, but a count below 1 still
// resets them and leaves the set empty.
void YaxVariationalAutomaticConstrainingImp::SetPlaneCoincidenceRule(YaxBody* const* iBodies, int iCount) {
  if (!iBodies) return;
  ResetRules();
  _ruleBodies.clear();
  if (iCount > 0) _ruleBodies.assign(iBodies, iBodies + iCount);
  GatherFaceManifolds();
  _planeCoincidence = true;
  YaxWB_ACWeightFactoryImp& weights = Weights();
  weights.AddConstraintPatternInTezFormat(YaxTezType::Coincidence, YaxTezType::Plane, YaxTezType::Plane,
                                          YaxTezType::Anything);
  weights.SetRootWeightFunction(weights.CreateConstant(YaxWBValue(1.0)));
}

// Appends to the first set, which ResetRules must have emptied. Null bodies are skipped, so bodies
// with 6 and 4 face manifolds and a null between them give 10 pairs.
void YaxVariationalAutomaticConstrainingImp::GatherFaceManifolds() {
  for (YaxBody* body : _ruleBodies) {
    if (!body) continue;
    for (YaxCellManifold* manifold : FaceManifoldsOf(*body)) {
      _first.geometries.push_back(manifold);
      _first.bodies.push_back(body);
    }
  }
}

// Appends to the second set, body by body: cells of dimension 0, then 1, then the face manifolds.
// A tetrahedron gives 4 + 6 + 4 = 14 entries. A body that is not live adds its cells but no
// manifolds.
void YaxVariationalAutomaticConstrainingImp::GatherBodyCells() {
  for (YaxBody* body : _ruleBodies) {
    if (!body) continue;
    for (int dimension = 0; dimension < kFaceDimension; ++dimension) {
      YaxListPtrYaxCell cells;
      body->GetCells(dimension, cells);
      for (YaxCell* cell : cells) {
        _second.geometries.push_back(cell);
        _second.bodies.push_back(body);
      }
    }
    for (YaxCellManifold* manifold : FaceManifoldsOf(*body)) {
      _second.geometries.push_back(manifold);
      _second.bodies.push_back(body);
    }
  }
}

void YaxVariationalAutomaticConstrainingImp::DeleteResults() { _results.clear(); }

// Builds a fresh manager for each run, hands it the mode, flags and sets, and takes over its
// proposals. The return value is 0 on every path, so it does not tell whether anything was
// proposed.
int YaxVariationalAutomaticConstrainingImp::RunOperator() {
  if (_secondRequested && _second.Count() == 0) return 0;
  std::unique_ptr<YaxVariationalManager> manager(YaxCreateVariationalManager(_factory, _topData.get()));
  if (!manager) return 0;
  manager->SetDiagnosticsOnly(true);
  if (_services) manager->SetBaseServices(nullptr, _services);
  if (_mode == kWeightFactoryMode) {
    // Lent through get(): the operator's own pointer still holds the factory for later runs and
    // for the record.
    manager->SetACWeightFactory(_weightFactory.get(), false);
    manager->SetAutoConstrainingMode(kWeightFactoryMode, _implicit);
  } else {
    manager->SetAutoConstrainingMode(kParametersMode, true);
  }
  manager->SetCoaxialityAutoConstraining(_coaxiality);
  manager->SetTangencyAutoConstraining(_tangency);
  manager->SetPlaneCoincidenceAutoConstraining(_planeCoincidence);
  // The manager takes bodies first.
  manager->SetGeometriesToAutoConstrain(_first.bodies.data(), _first.geometries.data(), _first.Count());
  manager->SetSecondGeometriesToAutoConstrain(_second.bodies.data(), _second.geometries.data(),
                                              _second.Count());
  manager->Run();
  // Implicit mode ends here without fetching proposals. GetWeightFactory clears the flag together
  // with setting the mode, so in parameters mode it is true.
  if (_implicit) return 0;
  DeleteResults();
  YaxRuxAutoConstrDescriptor** results = nullptr;
  int count = 0;
  manager->GetAutoConstrainingResults(results, count);
  // Each descriptor passes to a unique_ptr, and then just the array that carried them is freed.
  // Null entries are kept, which is why GetResults and the record code test for them.
  for (int i = 0; i < count; ++i) _results.emplace_back(results[i]);
  delete[] results;
  return 0;
}

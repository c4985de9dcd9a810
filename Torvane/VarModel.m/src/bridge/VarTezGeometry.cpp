/*
 * Turns a modeler geometry, or raw numbers, into coordinates, parameters and rigid elements, and
 * builds from them the leaf that a constraint solver works on. The constructors fill this data
 * with a saved copy beside it, and no leaf exists until CreateTezGeometry is called. That call
 * asks MakeLeaf for the leaf of the effective type, then applies the rigid placement and the name.
 * AddToSolver, RefreshTezGeometry and PlaceAt all go through it, so changed data reaches the
 * solver through a new leaf or through a transformation of the old one. A shadow on a sketch
 * support reads the support's coordinates and leaf, so the support's leaf should be made first.
 */
#include "bridge/VarTezGeometry.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "YaxConstraintSolver.h"
#include "YaxCurve.h"
#include "YaxSoftwareConfiguration.h"
#include "YaxSurface.h"
#include "YaxTezGMTools.h"
#include "YaxVariationalSwitches.h"
#include "YaxVariationalUtilities.h"
#include "bridge/VarTezGeometryLeaves.h"
#include "bridge/leaves/YaxVarTezGeometries.h"
#include "entities/YaxVariationalGeometry.h"
#include "frame/YaxVariationalModel.h"

namespace {

// The sign of an orientation: only exactly -1 reverses.
int SignOf(int iOrientation) { return iOrientation == -1 ? -1 : 1; }

// The 2D and 3D kinds of one shape share a prefix. A type not listed gives an empty prefix, so its
// name starts with the tag.
const char* NamePrefix(YaxTezType iType) {
  switch (iType) {
    case YaxTezType::Point2D:
    case YaxTezType::Point: return "pt_";
    case YaxTezType::Line2D:
    case YaxTezType::Line: return "ln_";
    case YaxTezType::Circle2D:
    case YaxTezType::Circle: return "ci_";
    case YaxTezType::Curve2D:
    case YaxTezType::Curve: return "cu_";
    case YaxTezType::Plane: return "pl_";
    case YaxTezType::Cylinder: return "cyl_";
    case YaxTezType::Cone: return "co_";
    case YaxTezType::Sphere: return "sp_";
    case YaxTezType::Torus: return "to_";
    case YaxTezType::RigidSurface: return "su_";
    case YaxTezType::Sketch: return "sk_";
    default: return "";
  }
}

// With both settings off, MakeName does nothing and names stay as they are, empty for a newly
// constructed shadow.
bool IsNamingOn() { return GetGlobalParameters().GetReplayMode() != 0 || YaxVarSwitches().VariationalTraces; }

YaxMathPoint PointAt(const double iCoordinates[6]) {
  return YaxMathPoint(iCoordinates[0], iCoordinates[1], iCoordinates[2]);
}

YaxMathVector DirectionAt(const double iCoordinates[6]) {
  return YaxMathVector(iCoordinates[3], iCoordinates[4], iCoordinates[5]);
}

// A direction made unit for a leaf: kept when its squared length is exactly 1, the zero vector when
// it is exactly 0, else divided by its length. The setter keeps the zero vector as it is.
YaxMathDirection UnitAsGiven(const YaxMathVector& iDirection) {
  const double squareNorm = iDirection.SquareNorm();
  YaxMathVector unit = iDirection;
  // The exact tests leave a vector that is already unit untouched by rounding and avoid a division
  // by zero. For example (0, 3, 4) has squared length 25 and becomes (0, 0.6, 0.8).
  if (squareNorm != 1.0 && squareNorm != 0.0) unit /= std::sqrt(squareNorm);
  YaxMathDirection direction;
  direction.SetCoord(unit.GetX(), unit.GetY(), unit.GetZ());
  return direction;
}

// The type code is checked before the static cast; a null or any other geometry gives null, so
// callers can pass a leaf that may not exist.
YaxCSSketch* AsSketch(YaxCSGeometry* iGeometry) {
  return iGeometry && iGeometry->IsMatched(YaxTezCode(YaxTezType::Sketch))
             ? static_cast<YaxCSSketch*>(iGeometry)
             : nullptr;
}

}  // namespace

// ---- Construction

VarTezGeometry::VarTezGeometry() : VarTezEntity(Geometry) {}

VarTezGeometry::VarTezGeometry(YaxVariationalModel* iModel, YaxGeometry* iGeometry, YaxBody* iBody,
                               int iOrientation)
    : VarTezEntity(Geometry), _model(iModel), _geometry(iGeometry), _body(iBody) {
  // The reference is the model's own entry for this geometry; without a model none is set here.
  if (_model) SetReference(_model->LocateGeometry(iGeometry));
  YaxNavigatorBase* navigator = _model ? _model->FindNavigatorFromBody(iBody) : nullptr;
  VarTezGeometryType kind;
  int count = 0;
  YaxGeometry** elements = nullptr;
  int* orientations = nullptr;
  YaxVarGeoTools::GetTypeAndCoordinates(_model ? _model->GetConfig() : nullptr, iGeometry, iBody, navigator,
                                        kind, _coordinates, _parameters, count, elements, orientations);
  // The two arrays come back as raw pointers that this constructor must free. Holding them here
  // releases them on every exit, even if filling the element list throws.
  const std::unique_ptr<YaxGeometry*[]> ownedElements(elements);
  const std::unique_ptr<int[]> ownedOrientations(orientations);
  _type = kind.type;
  _pullingDirection = kind.isDraftPullDirection;

  const int sign = SignOf(iOrientation);
  // Only slots 3 to 5 change sign; the point in slots 0 to 2 stays. This comes before the saved
  // copies are taken, so they hold the reversed direction too.
  for (int i = kDirectionStart; i < kCoordinateCount; ++i) _coordinates[i] *= sign;
  std::copy(std::begin(_coordinates), std::end(_coordinates), _savedCoordinates);
  std::copy(std::begin(_parameters), std::end(_parameters), _savedParameters);
  // The two signs multiply: a reversed shadow (-1) with an element of orientation -1 stores +1.
  // Without an orientation array each element counts as +1.
  for (int i = 0; i < count && elements; ++i)
    _rigidElements.push_back({elements[i], sign * (orientations ? orientations[i] : 1)});
  MakeName();
}

VarTezGeometry::VarTezGeometry(YaxVariationalModel* iModel, YaxTezType iType, const double iCoordinates[6],
                               const double iParameters[2])
    : VarTezEntity(Geometry), _model(iModel), _type(iType) {
  // Either array may be null, which leaves its values at zero; otherwise six coordinates and two
  // parameters are read. The direction is taken as given, with no orientation sign.
  if (iCoordinates) std::copy(iCoordinates, iCoordinates + kCoordinateCount, _coordinates);
  if (iParameters) std::copy(iParameters, iParameters + kParameterCount, _parameters);
  std::copy(std::begin(_coordinates), std::end(_coordinates), _savedCoordinates);
  std::copy(std::begin(_parameters), std::end(_parameters), _savedParameters);
  MakeName();
}

VarTezGeometry::VarTezGeometry(const VarTezGeometry& iOther) : VarTezEntity(Geometry), _model(iOther._model) {
  // The shape data must be copied first: the reference lookup needs _geometry, and the name needs
  // both _type and _geometry.
  CopyShapeData(iOther);
  if (_model && _geometry) SetReference(_model->LocateGeometry(_geometry));
  MakeName();
}

VarTezGeometry& VarTezGeometry::operator=(VarTezGeometry&& iOther) {
  if (this == &iOther) return *this;
  // The present leaf goes first, while this shadow still owns it; the source's leaf takes its
  // place further down.
  RemoveTezObjects();
  // Reference and model are replaced only when the source has them, so a source built without a
  // model does not detach this shadow from its own.
  if (iOther.GetRefEntity()) SetReference(iOther.GetRefEntity());
  if (iOther._model) _model = iOther._model;
  CopyShapeData(iOther);
  iOther._rigidElements.clear();
  _rigidPlacement = iOther._rigidPlacement;
  _basePlacement = iOther._basePlacement;
  _tezGeometry = std::move(iOther._tezGeometry);
  // The leaf's user object leads back to its shadow. It is redirected when it named the source,
  // which no longer owns the leaf; any other user object is left alone.
  if (_tezGeometry && _tezGeometry->GetUserObj() == &iOther) _tezGeometry->SetUserObj(this);
  _sketchSupport = iOther._sketchSupport;
  _moved = iOther._moved;
  _savedTransformation = iOther._savedTransformation;
  // The name is taken over and not made anew, so it still agrees with the name given to the leaf
  // that came along.
  _name = iOther._name;
  return *this;
}

// What a copy takes: the shape in the solver's terms and what it stands for, not its solver leaf,
// sketch support, placement or motion.
void VarTezGeometry::CopyShapeData(const VarTezGeometry& iOther) {
  _type = iOther._type;
  _pullingDirection = iOther._pullingDirection;
  std::copy(std::begin(iOther._coordinates), std::end(iOther._coordinates), _coordinates);
  std::copy(std::begin(iOther._parameters), std::end(iOther._parameters), _parameters);
  std::copy(std::begin(iOther._savedCoordinates), std::end(iOther._savedCoordinates), _savedCoordinates);
  std::copy(std::begin(iOther._savedParameters), std::end(iOther._savedParameters), _savedParameters);
  _rigidElements = iOther._rigidElements;
  _geometry = iOther._geometry;
  _body = iOther._body;
}

VarTezGeometry::~VarTezGeometry() = default;

// Joins prefix, persistent tag and the model's increment: a circle with tag 12 and increment 3
// becomes "ci_12_3". The tag is 0 without a modeler geometry and the increment is 0 without a
// model. A leaf that already exists is renamed as well.
void VarTezGeometry::MakeName() {
  if (!IsNamingOn()) return;
  const YaxULONG32 tag = _geometry ? _geometry->GetPersistentTag() : 0;
  const int count = _model ? _model->GetIncrement() : 0;
  _name = YaxTezString(std::string(NamePrefix(_type)) + std::to_string(tag) + "_" + std::to_string(count));
  if (_tezGeometry) _tezGeometry->SetName(_name);
}

// ---- Queries

YaxTezType VarTezGeometry::GetType() const { return VarTezEffectiveType(_type, _sketchSupport != nullptr); }

void VarTezGeometry::GetCoord(double oCoordinates[6]) const {
  std::copy(std::begin(_coordinates), std::end(_coordinates), oCoordinates);
}

void VarTezGeometry::GetParams(double oParameters[2]) const {
  std::copy(std::begin(_parameters), std::end(_parameters), oParameters);
}

void VarTezGeometry::GetGeometry(YaxGeometry*& oGeometry, YaxBody*& oBody) const {
  oGeometry = _geometry;
  oBody = _body;
}

// Tests the effective type, so the answer takes the sketch support into account.
bool VarTezGeometry::IsRigidKind() const { return VarTezIsRigidType(GetType()); }

void VarTezGeometry::IsASketch() {
  if (_type == YaxTezType::Plane) _type = YaxTezType::Sketch;
}

// All six coordinates are copied to the saved set, so the current point becomes the saved point
// along with the reversed direction. An existing leaf and the rigid elements are not touched.
void VarTezGeometry::ChangeOrientation() {
  for (int i = kDirectionStart; i < kCoordinateCount; ++i) _coordinates[i] = -_coordinates[i];
  std::copy(std::begin(_coordinates), std::end(_coordinates), _savedCoordinates);
}

void VarTezGeometry::PlaceAt(const YaxMathTransformation& iPlace) {
  // Current and saved coordinates are mapped separately, so a motion already held in the current
  // ones is kept and not flattened into the saved ones.
  for (double* coordinates : {_coordinates, _savedCoordinates}) {
    const YaxMathPoint point = iPlace * PointAt(coordinates);
    const YaxMathVector direction = iPlace * DirectionAt(coordinates);
    const double placed[kCoordinateCount] = {point.GetX(),     point.GetY(),     point.GetZ(),
                                             direction.GetX(), direction.GetY(), direction.GetZ()};
    std::copy(std::begin(placed), std::end(placed), coordinates);
  }
  if (IsRigidKind()) {
    // The new map multiplies from the left, so it acts after the placement already there. Both
    // placements take it, which keeps the motion between them out of this change.
    _rigidPlacement = iPlace * _rigidPlacement;
    _basePlacement = iPlace * _basePlacement;
  }
  if (!_tezGeometry) return;
  // A leaf with a node is held by a solver, so it is moved where it stands and not replaced. Its
  // motion is then reset, otherwise this move would later be read back as one made by the solver.
  if (_tezGeometry->GetNode()) {
    double matrix[3][3];
    double vector[3];
    YaxVariationalUtilities::Convert(iPlace, matrix, vector);
    _tezGeometry->ApplyTransformation(matrix, vector);
    VarTezResetLeafMotion(_tezGeometry.get(), GetType());
    return;
  }
  // A leaf without a node can simply be dropped and built again from the coordinates just mapped.
  // The removal must come first, since CreateTezGeometry does nothing while a leaf exists.
  RemoveTezObjects();
  CreateTezGeometry();
}

// ---- Solver leaf

YaxCSGeometryLeaf* VarTezGeometry::GetCSGeometryLeaf() const {
  if (!_tezGeometry || !_tezGeometry->IsMatched(YaxTezCode(YaxTezType::AnyLeaf))) return nullptr;
  return static_cast<YaxCSGeometryLeaf*>(_tezGeometry.get());
}

// Releasing the pointer runs no destructor, so this fits only a leaf that has been freed
// elsewhere; on a leaf still owned here it would leak.
void VarTezGeometry::DeleteTezObjets() { static_cast<void>(_tezGeometry.release()); }

// The counterpart for a leaf still owned here; used on one that the solver has already freed, it
// would delete it twice.
void VarTezGeometry::RemoveTezObjects() { _tezGeometry.reset(); }

void VarTezGeometry::CreateTezGeometry() {
  // An existing leaf is kept even if the data changed since it was made; it must be removed first
  // for new data to count.
  if (_tezGeometry) return;
  _tezGeometry = MakeLeaf(GetType());
  if (!_tezGeometry) return;
  // Rigid leaves are built from modeler curves or faces at their original place, so the stored
  // placement has to be applied afterwards. Other kinds already carry their place in the
  // coordinates.
  if (IsRigidKind() && !_rigidPlacement.IsIdentity()) ApplyPlacementToNewLeaf();
  if (_name.IsEmpty()) MakeName();
  _tezGeometry->SetName(_name);
}

void VarTezGeometry::ApplyPlacementToNewLeaf() {
  double matrix[3][3];
  double vector[3];
  YaxVariationalUtilities::Convert(_rigidPlacement, matrix, vector);
  _tezGeometry->ApplyTransformation(matrix, vector);
}

std::unique_ptr<YaxCSGeometry> VarTezGeometry::MakeLeaf(YaxTezType iEffectiveType) const {
  const YaxMathPoint point = PointAt(_coordinates);
  const YaxMathVector direction = DirectionAt(_coordinates);
  // This stays null while the support has no sketch leaf. Most 2D leaves are then made without a
  // sketch, which AddToSolver attaches later, but a 2D rigid curve cannot be made at all.
  YaxCSSketch* sketch = _sketchSupport ? AsSketch(_sketchSupport->GetTezGeometry()) : nullptr;
  YaxMathPlane sketchPlane;
  if (_sketchSupport) {
    double support[kCoordinateCount];
    _sketchSupport->GetCoord(support);
    sketchPlane = YaxMathPlane(PointAt(support), DirectionAt(support));
  }
  YaxSoftwareConfiguration* configuration = _model ? _model->GetConfig() : nullptr;

  std::unique_ptr<YaxCSGeometry> leaf;
  YaxMathLine line;
  switch (iEffectiveType) {
    case YaxTezType::Point2D: leaf = std::make_unique<YaxVarTezPoint2D>(point, sketchPlane, _geometry); break;
    case YaxTezType::Line2D:
      // A negative result means that no line could be set from this point and direction; no leaf
      // is made, and AddToSolver then returns 0.
      if (line.Set(point, direction) < 0) return nullptr;
      leaf = std::make_unique<YaxVarTezLine2D>(line, sketchPlane, _geometry);
      break;
    case YaxTezType::Circle2D: {
      YaxMathDirection normal = UnitAsGiven(direction);
      // The circle's normal is turned to the side of the sketch normal. With a sketch normal of
      // (0, 0, 1), a circle normal of (0, 0, -1) gives a dot product of -1 and becomes (0, 0, 1).
      if (normal.Dot(sketchPlane.GetNormal()) < 0.0)
        normal.SetCoord(-normal.GetX(), -normal.GetY(), -normal.GetZ());
      leaf = std::make_unique<YaxVarTezCircle2D>(point, normal, _parameters[0], sketchPlane, _geometry);
      break;
    }
    case YaxTezType::Curve2D: leaf = MakeRigidCurve(true, sketch, configuration); break;
    // The 3D kinds, the rigid surface and the sketch return directly, so they skip the sketch
    // attachment after the switch.
    case YaxTezType::Point: return std::make_unique<YaxVarTezPoint>(point, _geometry);
    case YaxTezType::Line:
      if (line.Set(point, direction) < 0) return nullptr;
      return std::make_unique<YaxVarTezLine>(line, _geometry);
    case YaxTezType::Circle:
      return std::make_unique<YaxVarTezCircle>(point, UnitAsGiven(direction), _parameters[0], _geometry);
    case YaxTezType::Curve: return MakeRigidCurve(false, nullptr, configuration);
    case YaxTezType::Plane:
      return std::make_unique<YaxVarTezPlane>(YaxMathPlane(point, direction), _geometry);
    case YaxTezType::Cylinder:
      return std::make_unique<YaxVarTezCylinder>(point, UnitAsGiven(direction), _parameters[0], _geometry);
    case YaxTezType::Cone:
      return std::make_unique<YaxVarTezCone>(point, UnitAsGiven(direction), _parameters[0], _geometry);
    case YaxTezType::Sphere: return std::make_unique<YaxVarTezSphere>(point, _parameters[0], _geometry);
    case YaxTezType::Torus:
      return std::make_unique<YaxVarTezTorus>(point, UnitAsGiven(direction), _parameters[0], _parameters[1],
                                              _geometry);
    case YaxTezType::RigidSurface: {
      // A rigid surface leaf stands for exactly one face; with no element or several, no leaf is
      // made.
      if (_rigidElements.size() != 1) return nullptr;
      YaxSurface* surface = YaxTezGMTools::GetSurface(_rigidElements.front().geometry);
      if (!surface) return nullptr;
      return std::make_unique<YaxVarTezRigidSurface>(surface, configuration);
    }
    case YaxTezType::Sketch: return std::make_unique<YaxVarTezSketch>(YaxMathPlane(point, direction));
    default: return nullptr;
  }
  // Only the four 2D kinds arrive here, the ones for which the cast to a geometry leaf is meant.
  if (leaf && sketch) static_cast<YaxCSGeometryLeaf*>(leaf.get())->SetSketch(sketch);
  return leaf;
}

std::unique_ptr<YaxCSGeometry> VarTezGeometry::MakeRigidCurve(
    bool iOnSketch, YaxCSSketch* iSketch, YaxSoftwareConfiguration* iConfiguration) const {
  // The 2D curve needs the concrete sketch class, so a null or different sketch ends in no leaf
  // when iOnSketch is set.
  auto* sketch = dynamic_cast<YaxVarTezSketch*>(iSketch);
  if (iOnSketch && !sketch) return nullptr;
  const YaxGeometryType kind = iOnSketch ? YaxGeometryType::PCurve : YaxGeometryType::Curve;
  std::vector<YaxCurve*> curves;
  std::vector<YaxCrvLimits> limits;
  std::vector<int> orientations;
  for (const RigidElement& element : _rigidElements) {
    // Null elements and those of the wrong kind are skipped for all three lists at once, so index
    // i means the same curve in each. Three elements with one null give a count of 2.
    if (!element.geometry || !element.geometry->IsATypeOf(kind)) continue;
    auto* curve = static_cast<YaxCurve*>(element.geometry);
    curves.push_back(curve);
    limits.push_back(curve->GetLimits());
    orientations.push_back(element.orientation);
  }
  if (curves.empty()) return nullptr;
  const int count = static_cast<int>(curves.size());
  if (!iOnSketch)
    return std::make_unique<YaxVarTezRigidCurve>(iConfiguration, count, curves.data(), limits.data(),
                                                 orientations.data());
  std::vector<YaxPCurve*> pcurves;
  // The cast holds because the loop above let through only p-curves when iOnSketch is set.
  for (YaxCurve* curve : curves) pcurves.push_back(static_cast<YaxPCurve*>(curve));
  return std::make_unique<YaxVarTezRigidCurve2D>(sketch, iConfiguration, count, pcurves.data(), limits.data(),
                                                 orientations.data());
}

int VarTezGeometry::AddToSolver(YaxConstraintSolver* iSolver) {
  CreateTezGeometry();
  if (!_tezGeometry || !iSolver) return 0;
  int rc = 0;
  // A node shows that a solver already holds the leaf, so it is not added twice and the result
  // stays 0.
  if (!_tezGeometry->GetNode()) {
    // Sketches are tested first because they also pass as geometry leaves and would otherwise go
    // to AddGeometry.
    if (YaxCSSketch* sketch = AsSketch(_tezGeometry.get())) {
      rc = iSolver->AddSketch(sketch);
    } else if (YaxCSGeometryLeaf* leaf = GetCSGeometryLeaf()) {
      rc = iSolver->AddGeometry(leaf);
      // The support's sketch is looked up again here, since it may not have existed when the leaf
      // was made.
      if (_sketchSupport) leaf->SetSketch(AsSketch(_sketchSupport->GetTezGeometry()));
    }
  }
  // This is set whatever the add returned, and also for a leaf that was already in a solver, so
  // that the leaf leads back to this shadow.
  _tezGeometry->SetUserObj(this);
  return rc;
}

void VarTezGeometry::RefreshTezGeometry(YaxConstraintSolver* iSolver) {
  // Moving the old leaf out empties _tezGeometry, which lets CreateTezGeometry build a new one.
  // The local pointer keeps the old leaf alive until ReplaceGeometry has used it, and deletes it
  // on return.
  std::unique_ptr<YaxCSGeometry> old = std::move(_tezGeometry);
  YaxCSGeometryLeaf* oldLeaf = old && old->IsMatched(YaxTezCode(YaxTezType::AnyLeaf))
                                   ? static_cast<YaxCSGeometryLeaf*>(old.get())
                                   : nullptr;
  CreateTezGeometry();
  if (_tezGeometry) _tezGeometry->SetUserObj(this);
  // Either argument can be null: the old one if there was no leaf before, the new one if the
  // current data gives none.
  if (iSolver) iSolver->ReplaceGeometry(oldLeaf, GetCSGeometryLeaf());
}

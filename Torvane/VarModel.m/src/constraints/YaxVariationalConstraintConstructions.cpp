// The auxiliary geometries and constraints that help the solver with a user constraint: the hinge
// line of two planes, the point where a line meets a plane or another line, the projection frame
// of a distance, the edges that two constrained faces share, and a parallelism for a distance
// between nearly parallel lines.
#include <cmath>
#include <memory>

#include "YaxBody.h"
#include "YaxGeoFactory.h"
#include "YaxManifold.h"
#include "YaxMathLine.h"
#include "YaxMathPlane.h"
#include "YaxMathPoint.h"
#include "YaxMathVector.h"
#include "YaxSoftwareConfiguration.h"
#include "YaxTopTools.h"
#include "YaxVarGeoTools.h"
#include "YaxVariationalSwitches.h"
#include "YaxVariationalTypes.h"
#include "bridge/VarTezConstraint.h"
#include "bridge/VarTezGeometry.h"
#include "bridge/VarTezSolverContext.h"
#include "constraints/YaxVariationalConstraint.h"
#include "constraints/YaxVariationalInternalConstraint.h"
#include "entities/YaxVariationalGeometry.h"
#include "entities/YaxVariationalInternalGeometry.h"
#include "frame/YaxVariationalModel.h"

namespace {

// A construction tied to a fixed support is held softly where it is, at this rank, while the
// dimension is dragged.
constexpr double kConstructionFixation = 2.0;
// The reference of a projection frame is held softly.
constexpr double kReferenceFixation = 1.0;
constexpr int kNoSizes = 0;

// Returns a unit vector, so callers can read dot and cross products directly as cosines and sines.
// A stored direction of (0, 0, 2) comes back as (0, 0, 1); a zero direction has no norm to divide
// by and falls back to the X axis.
YaxMathVector DirectionOf(const VarTezGeometry& iGeometry) {
  double coordinates[VarTezGeometry::kCoordinateCount];
  iGeometry.GetCoord(coordinates);
  const double* d = coordinates + VarTezGeometry::kDirectionStart;
  YaxMathVector direction(d[0], d[1], d[2]);
  const double norm = direction.Norm();
  return norm > 0.0 ? direction * (1.0 / norm) : YaxMathVector(1.0, 0.0, 0.0);
}

YaxMathPoint PointOf(const VarTezGeometry& iGeometry) {
  double coordinates[VarTezGeometry::kCoordinateCount];
  iGeometry.GetCoord(coordinates);
  return YaxMathPoint(coordinates);
}

bool IsLine(YaxTezType iType) { return iType == YaxTezType::Line || iType == YaxTezType::Line2D; }

// A construction geometry that owns a solver shadow of its own, made from raw data; the model owns it
// once registered.
YaxVariationalInternalGeometry* MakeConstruction(YaxVariationalModel& ioModel, YaxTezType iType,
                                                 const double iCoordinates[6], int iKind) {
  // The braces accept the int only because kNoSizes is constexpr: a non-constant int would be a
  // narrowing conversion to double and would not compile.
  const double sizes[2] = {kNoSizes, kNoSizes};
  const VarTezGeometry shape(&ioModel, iType, iCoordinates, sizes);
  auto* construction = new YaxVariationalInternalGeometry(&ioModel, &shape, iKind);
  ioModel.InsertConstructionGeometry(construction);
  return construction;
}

// All six coordinates are zeroed first because a point fills only its position; the direction part
// would otherwise reach the solver shape uninitialised.
YaxVariationalInternalGeometry* MakeConstructionPoint(YaxVariationalModel& ioModel,
                                                      const YaxMathPoint& iPoint, int iKind) {
  double coordinates[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  iPoint.GetCoord(coordinates);
  return MakeConstruction(ioModel, YaxTezType::Point, coordinates, iKind);
}

YaxVariationalInternalGeometry* MakeConstructionLine(YaxVariationalModel& ioModel, const YaxMathLine& iLine,
                                                     int iKind) {
  double coordinates[6];
  YaxVarGeoTools::GetCoordinates(iLine, coordinates);
  return MakeConstruction(ioModel, YaxTezType::Line, coordinates, iKind);
}

YaxVariationalInternalGeometry* MakeConstructionPlane(YaxVariationalModel& ioModel,
                                                      const YaxMathPlane& iPlane, int iKind) {
  double coordinates[6];
  YaxVarGeoTools::GetCoordinates(iPlane, coordinates);
  return MakeConstruction(ioModel, YaxTezType::Plane, coordinates, iKind);
}

// The type test has to precede the static_cast, which checks nothing at run time. Null and
// geometries of another type both give nullptr.
YaxCellManifold* AsCellManifold(YaxGeometry* iGeometry) {
  return iGeometry && iGeometry->IsATypeOf(YaxGeometryType::CellManifold)
             ? static_cast<YaxCellManifold*>(iGeometry)
             : nullptr;
}

// A null entry, or one without a platform geometry, gives NoGeometry instead of being
// dereferenced. CreateProjectionFrame relies on this to drop supports that are not user
// geometries.
int CanonicityOf(const YaxVariationalGeometry* iGeometry) {
  return iGeometry && iGeometry->GetGeometry()
             ? static_cast<int>(YaxVarGeoTools::GetCanonicity(iGeometry->GetGeometry(), iGeometry->GetBody(),
                                                              YaxVarSupportType::Skin))
             : static_cast<int>(YaxVarGeoType::NoGeometry);
}

// Which of the two geometries of a distance (0 or 1) is the base of its projection frame: a plane
// before a line before a point; -1 for the pairs that get no frame.
int ProjectionBase(int iFirst, int iSecond) {
  constexpr int kPoint = static_cast<int>(YaxVarGeoType::Point);
  constexpr int kLine = static_cast<int>(YaxVarGeoType::Line);
  constexpr int kPlane = static_cast<int>(YaxVarGeoType::Plane);
  // A further canonicity of the platform, without a name of its own, that pairs with a plane.
  constexpr int kUnnamedLineCanonicity = 15;
  // The result is an index into the pair, not a kind: a line followed by a plane gives 1, so the
  // plane is the base, and a line followed by a point gives 0, so the line is. Two planes, two
  // lines or two points reach the final -1.
  if (iFirst == kPlane && (iSecond == kLine || iSecond == kUnnamedLineCanonicity)) return 0;
  if (iFirst == kLine && iSecond == kPlane) return 1;
  if (iFirst == kLine && iSecond == kPoint) return 0;
  if (iFirst == kPoint && (iSecond == kPlane || iSecond == kLine)) return 1;
  return -1;
}

}  // namespace

void YaxVariationalConstraint::CreateConstructionGeometries() {
  // The model receives every construction and implicit constraint built below, so nothing can be
  // made without it.
  if (!GetModel()) return;
  const bool hinged = _relationType == YaxRuxRelationEnum::PerpendicularityConstraint ||
                      _relationType == YaxRuxRelationEnum::AngularConstraint;
  // The solver shadows are tested here because the three hinge builders dereference both of them
  // without a check of their own.
  if (hinged && HasTwoSupports() && _supportTezGeometries[0] && _supportTezGeometries[1]) {
    const YaxTezType first = _supportTezGeometries[0]->GetType();
    const YaxTezType second = _supportTezGeometries[1]->GetType();
    if (first == YaxTezType::Plane && second == YaxTezType::Plane)
      CreateHingeLine();
    else if ((first == YaxTezType::Plane && IsLine(second)) ||
             (first == YaxTezType::Line && second == YaxTezType::Plane))
      CreateLinePlanePoint(first == YaxTezType::Plane);
    else if (IsLine(first) && IsLine(second))
      CreateLineMeetingPoints();
  }
  if (_relationType == YaxRuxRelationEnum::DistanceConstraint && NumberOfGeometries() == 2)
    CreateProjectionFrame();
}

// Ties the two supports to a construction by coincidences wrapped in implicit constraints.
void YaxVariationalConstraint::TieSupportsTo(YaxVariationalBaseGeometry* iFirstConstruction,
                                             YaxVariationalBaseGeometry* iSecondConstruction,
                                             bool iReferBack) {
  // The two pointers may be the same. One shared construction forces both supports through it, as
  // for a hinge line or a meeting point; two different ones leave each support tied to its own, as
  // for the closest points of skew lines.
  const std::array<YaxVariationalBaseGeometry*, 2> constructions = {iFirstConstruction, iSecondConstruction};
  for (int i = 0; i < 2; ++i) {
    auto tie = std::make_unique<VarTezConstraint>(YaxTezType::Coincidence, _supportTezGeometries[i],
                                                  constructions[i]->GetVarTezGeometry());
    // The back reference must be set before the tie is moved into the internal constraint on the
    // next statement, since the local pointer is null afterwards.
    if (iReferBack) tie->SetReference(this);
    RegisterImplicitConstraint(
        new YaxVariationalInternalConstraint(GetModel(), std::move(tie), GetGeometry(i), constructions[i]));
  }
}

// Keeps the constraint in this object's own list as well as in the model. RemoveAngleAxis walks
// that list later to find the ties it must switch off. A constraint registered while this one is
// inactive is not activated here.
void YaxVariationalConstraint::RegisterImplicitConstraint(YaxVariationalInternalConstraint* iConstraint) {
  _implicitConstraints.Append(iConstraint);
  if (IsActive()) iConstraint->SetActive(true);
  GetModel()->AppendImplicitConstraint(iConstraint);
}

// One fixed support is enough to hold the construction; with both fixed the same rank is simply
// set twice. Without a cached value the construction stays free, whatever the supports are.
void YaxVariationalConstraint::FixConstructionAsSupports(YaxVariationalBaseGeometry* iConstruction) const {
  if (!_hasCachedValue) return;
  for (int i = 0; i < 2; ++i) {
    YaxVariationalBaseGeometry* support = GetGeometry(i);
    if (support && support->IsFixed())
      iConstruction->SetFixity(static_cast<int>(YaxVarSupportType::Skin), kConstructionFixation);
  }
}

// ---- Two planes: the line about which the angle opens

void YaxVariationalConstraint::CreateHingeLine() {
  YaxVariationalModel& model = *GetModel();
  const YaxMathVector firstNormal = DirectionOf(*_supportTezGeometries[0]);
  const YaxMathVector secondNormal = DirectionOf(*_supportTezGeometries[1]);
  // The cross product of two unit normals has the sine of their angle as its length, so this also
  // catches planes facing opposite ways. Normals 3 degrees apart give about 0.052, below the sine
  // of 5 degrees (about 0.087), and get no hinge: the intersection of nearly parallel planes is
  // poorly determined and shifts widely with small changes.
  if ((firstNormal ^ secondNormal).Norm() <= model.GetSinus5deg()) return;
  YaxMathLine hinge;
  const YaxMathPlane firstPlane(PointOf(*_supportTezGeometries[0]), firstNormal);
  if (firstPlane.Intersect(YaxMathPlane(PointOf(*_supportTezGeometries[1]), secondNormal), hinge) !=
      YaxMathPlane::kOne)
    return;

  YaxVariationalBaseGeometry* first = GetGeometry(0);
  YaxVariationalBaseGeometry* second = GetGeometry(1);
  // The line comes from the first source that has one: a construction already indexed for this
  // pair of supports, then a straight edge the faces share, then the line computed above. Indexing
  // a newly made line lets a later constraint on the same pair reuse it rather than add a second
  // coincident one.
  YaxVariationalBaseGeometry* line = model.FindConstraintConstruction(first, second);
  if (line) {
    line->AddConstraint(this);
  } else {
    line = FindCommonEdgeLine();
    if (!line) {
      YaxVariationalInternalGeometry* made =
          MakeConstructionLine(model, hinge, YaxVariationalInternalGeometry::kConstraintConstruction);
      made->AddConstraint(this);
      model.IndexConstraintConstruction(first, second, made);
      line = made;
    }
  }
  // The result of FindCommonEdgeLine can be a user geometry, in which case there is no internal
  // geometry and no partners are recorded. Supports that are themselves internal are skipped as
  // partners too.
  if (YaxVariationalInternalGeometry* internal = line->AsInternalGeometry(); internal && first && second) {
    if (YaxVariationalGeometry* user = first->AsVariationalGeometry()) internal->AddPartner(user);
    if (YaxVariationalGeometry* user = second->AsVariationalGeometry()) internal->AddPartner(user);
  }
  // Passing the same line twice puts it in both planes, which keeps it on their intersection as
  // they move. The ties refer back to this constraint, unlike those of the point constructions.
  TieSupportsTo(line, line, true);
  // Only an angle takes the line as its axis; a perpendicularity just has it tied to its planes.
  // The count must still be 2 because MakeHingeTheAxis appends the line as a further support.
  if (_relationType == YaxRuxRelationEnum::AngularConstraint && NumberOfGeometries() == 2)
    MakeHingeTheAxis(line);
  FixConstructionAsSupports(line);
}

// The edge that the two faces share, when it is straight: the hinge is then that edge itself.
YaxVariationalBaseGeometry* YaxVariationalConstraint::FindCommonEdgeLine() {
  YaxVariationalModel& model = *GetModel();
  // The support geometries and bodies are lists counted from 1, while _supportTezGeometries and
  // GetGeometry count from 0. Entries 1 and 2 here are therefore the same supports as shadows 0
  // and 1.
  YaxCellManifold* first = AsCellManifold(_supportGeometries[1]);
  YaxCellManifold* second = AsCellManifold(_supportGeometries[2]);
  if (!first || !second) return nullptr;
  YaxListPtrYaxFace firstFaces;
  YaxListPtrYaxFace secondFaces;
  YaxVarGeoTools::GetFacesFromACellManifold(first, firstFaces);
  YaxVarGeoTools::GetFacesFromACellManifold(second, secondFaces);
  YaxListPtrYaxEdge edges;
  YaxGMDirectEditUtilities::GetCommonBoundingEdges(firstFaces, secondFaces, edges);
  YaxBody* body = _supportBodyList.IsEmpty() ? nullptr : _supportBodyList[1];
  // Only the first shared edge is examined. If it is curved, or there is none, nullptr sends
  // CreateHingeLine on to build the line from the intersection of the planes.
  if (edges.IsEmpty() ||
      YaxVarGeoTools::GetCanonicity(edges[1], body, YaxVarSupportType::Skin) != YaxVarGeoType::Line)
    return nullptr;
  YaxEdge* edge = edges[1];
  // An edge that the model already represents is reused, a user geometry before an internal one,
  // so that the same edge does not get a second geometry in the solver.
  if (YaxVariationalGeometry* user = model.LocateGeometry(edge)) return user;
  if (YaxVariationalInternalGeometry* internal = model.LocateInternalGeometry(edge)) return internal;
  auto* copy =
      new YaxVariationalInternalGeometry(&model, body, model.FindNavigatorFromBody(body), edge, nullptr);
  model.InsertConstructionGeometry(copy);
  copy->SetKind(YaxVariationalInternalGeometry::kConstraintConstruction);
  copy->AddConstraint(this);
  // Indexed under the pair of supports, like a computed hinge, so that FindConstraintConstruction
  // returns this copy the next time.
  model.IndexConstraintConstruction(GetGeometry(0), GetGeometry(1), copy);
  return copy;
}

// The hinge becomes the angle's third geometry, which makes the angle signed about it. Where the
// signed angle runs the other way from the relation's, the value is followed negated.
void YaxVariationalConstraint::MakeHingeTheAxis(YaxVariationalBaseGeometry* iLine) {
  VarTezConstraint* first = GetFirstVarTezConstraint();
  if (!first) return;
  VarTezGeometry* axis = iLine->GetVarTezGeometry();
  AppendSupport(iLine);
  // Slot 2 is the third geometry, as slots count from 0. RemoveAngleAxis empties the same slot.
  first->SetGeometry(2, axis);
  _angleHasAxis = true;

  double discrepancy = 0.0;
  double value = 0.0;
  int status = 0;
  {
    // The evaluation needs the constraint together with all three geometries it refers to, the new
    // axis included. The block ends the context's life before the target value is changed below.
    VarTezSolverContext context(GetModel());
    context.AddGeometry(_supportTezGeometries[0]);
    context.AddGeometry(_supportTezGeometries[1]);
    context.AddGeometry(axis);
    context.AddConstraint(first);
    context.EvalDiscrepancy(first, discrepancy, value, status);
  }
  // The sign is flipped only when the solver reports the value as off and it came out negative.
  // With a target of 1.0 and a value of -1.0, the factor becomes -1 and the target -1.0, so the
  // angle keeps its present side instead of swinging over to reach +1.0.
  if (status != VarTezDiscrepancy_ValueOff || value >= 0.0) return;
  _valueFactor = -1.0;
  first->SetValue(-first->GetTargetValue());
  // Comes last, so that the rebuilt equations see both the new factor and the negated target.
  RebuildEquationsUsingThis();
}

// ---- A plane and a line: the point where they meet

void YaxVariationalConstraint::CreateLinePlanePoint(bool iPlaneFirst) {
  YaxVariationalModel& model = *GetModel();
  const VarTezGeometry& plane = *_supportTezGeometries[iPlaneFirst ? 0 : 1];
  const VarTezGeometry& line = *_supportTezGeometries[iPlaneFirst ? 1 : 0];
  const YaxMathVector normal = DirectionOf(plane);
  const YaxMathVector direction = DirectionOf(line);
  // For a unit normal and a unit direction the dot product is the sine of the angle between line
  // and plane; the absolute value ignores which way either points. A perpendicular line gives 1
  // and passes; one inclined by 3 degrees gives about 0.052 and gets no point, as the meeting
  // would lie far off and move widely.
  if (std::abs(normal * direction) <= model.GetSinus5deg()) return;
  YaxMathPoint meeting;
  double parameter = 0.0;
  if (YaxMathPlane(PointOf(plane), normal)
          .Intersect(YaxMathLine(PointOf(line), direction), meeting, parameter) != YaxMathPlane::kOne)
    return;
  YaxVariationalInternalGeometry* point =
      MakeConstructionPoint(model, meeting, YaxVariationalInternalGeometry::kConstruction);
  // A single point tied to both supports: it has to stay on the line and in the plane, hence where
  // they meet.
  TieSupportsTo(point, point, false);
  FixConstructionAsSupports(point);
}

// ---- Two lines: where they meet, or their closest points

void YaxVariationalConstraint::CreateLineMeetingPoints() {
  YaxVariationalModel& model = *GetModel();
  if (model.GetNoxLevel() < YaxNoxVersionLevel_Var_HingeForAngleConstraints) return;
  const YaxMathLine first(PointOf(*_supportTezGeometries[0]), DirectionOf(*_supportTezGeometries[0]));
  const YaxMathLine second(PointOf(*_supportTezGeometries[1]), DirectionOf(*_supportTezGeometries[1]));
  const double size = model.GetModelSize();
  double linear = 0.0;
  double angular = 0.0;
  model.GetTezTolerances(linear, angular);
  // Limits the search to a stretch of each line on the scale of the model. With a model size of
  // 1000 and a line scale of 1, parameters from -1000 to 1000 are searched; a meeting further out
  // is not accepted as one point and the closest points are tried instead.
  const double range1 = size / first.GetScale();
  const double range2 = size / second.GetScale();
  double parameter1 = 0.0;
  double parameter2 = 0.0;
  if (first.Intersect(second, -range1, range1, -range2, range2, linear, parameter1, parameter2) ==
      YaxMathLine::kOnePoint) {
    YaxVariationalInternalGeometry* point = MakeMeetingPoint(first.GetPoint(parameter1));
    // When both lines belong to the same sketch, the point is put in that sketch as well. With
    // different sketches, or none, it stays a free point in space.
    VarTezGeometry* sketch = _supportTezGeometries[0]->GetSketchSupport();
    if (sketch && sketch == _supportTezGeometries[1]->GetSketchSupport())
      point->GetVarTezGeometry()->SetSketchSupport(sketch);
    TieSupportsTo(point, point, false);
    return;
  }
  YaxMathPoint onFirst;
  YaxMathPoint onSecond;
  // Starts at a value that leads to the return below, so points are made only if DistanceTo
  // reports lines that are not parallel. Parallel lines have no unique pair of closest points.
  int found = YaxMathLine::kSameLine;
  first.DistanceTo(second, onFirst, onSecond, found);
  if (found != YaxMathLine::kNotParallel) return;
  YaxVariationalInternalGeometry* firstPoint = MakeMeetingPoint(onFirst);
  YaxVariationalInternalGeometry* secondPoint = MakeMeetingPoint(onSecond);
  // Each line is tied to its own point, the first to the first. Using one point for both would
  // force lines that pass each other at a distance to meet.
  TieSupportsTo(firstPoint, secondPoint, false);
}

YaxVariationalInternalGeometry* YaxVariationalConstraint::MakeMeetingPoint(const YaxMathPoint& iPoint) {
  // Builds, records and, where a support is fixed, holds the point, but does not tie it. The
  // caller must follow with TieSupportsTo, because only it knows whether the two lines share the
  // point.
  YaxVariationalInternalGeometry* point =
      MakeConstructionPoint(*GetModel(), iPoint, YaxVariationalInternalGeometry::kConstraintConstruction);
  point->AddConstraint(this);
  FixConstructionAsSupports(point);
  return point;
}

// ---- A distance: the frame in which it is measured

void YaxVariationalConstraint::CreateProjectionFrame() {
  YaxVariationalModel& model = *GetModel();
  // Only user geometries take part. An internal support becomes null here, then NoGeometry, and
  // finally a base of -1, which ends the method.
  YaxVariationalGeometry* first = GetGeometry(0) ? GetGeometry(0)->AsVariationalGeometry() : nullptr;
  YaxVariationalGeometry* second = GetGeometry(1) ? GetGeometry(1)->AsVariationalGeometry() : nullptr;
  const int base = ProjectionBase(CanonicityOf(first), CanonicityOf(second));
  if (base < 0) return;
  const int other = 1 - base;
  // Both pointers are non-null from here on: ProjectionBase accepts a pair only when both
  // canonicities are known, and a null geometry never has one. The calls below depend on that.
  YaxVariationalGeometry* b = base == 0 ? first : second;
  YaxVariationalGeometry* o = base == 0 ? second : first;

  YaxMathLine* rawLine = nullptr;
  YaxMathPlane* rawPlane = nullptr;
  YaxMathPoint* rawPoint = nullptr;
  // The projected geometry comes first and the base second, each with its body, navigator and
  // contract. Results arrive as raw pointers, which stay null for whatever is not produced.
  YaxVarGeoTools::CreateProjection(o->GetGeometry(), o->GetBody(), model.FindNavigatorFromBody(o->GetBody()),
                                   static_cast<YaxVarSupportType>(ContractOf(other)), b->GetGeometry(),
                                   b->GetBody(), model.FindNavigatorFromBody(b->GetBody()),
                                   static_cast<YaxVarSupportType>(ContractOf(base)), rawLine, rawPlane,
                                   rawPoint);
  // Ownership is taken at once, so that the early return below and the normal end both release the
  // results. The constructions are made from their values, not from these objects.
  const std::unique_ptr<YaxMathLine> line(rawLine);
  const std::unique_ptr<YaxMathPlane> plane(rawPlane);
  const std::unique_ptr<YaxMathPoint> projected(rawPoint);
  // The frame needs the projected point and a reference through it. If both a line and a plane
  // came back, the line is used.
  if (!projected || (!line && !plane)) return;

  YaxVariationalInternalGeometry* point =
      MakeConstructionPoint(model, *projected, YaxVariationalInternalGeometry::kConstruction);
  YaxVariationalInternalGeometry* reference =
      line ? MakeConstructionLine(model, *line, YaxVariationalInternalGeometry::kConstruction)
           : MakeConstructionPlane(model, *plane, YaxVariationalInternalGeometry::kConstruction);
  reference->SetFixity(static_cast<int>(YaxVarSupportType::Skin), kReferenceFixation);

  VarTezGeometry* baseShadow = _supportTezGeometries[base];
  VarTezGeometry* otherShadow = _supportTezGeometries[other];
  VarTezGeometry* pointShadow = point->GetVarTezGeometry();
  VarTezGeometry* referenceShadow = reference->GetVarTezGeometry();
  const auto tie = [this](YaxTezType iType, VarTezGeometry* iFirst, VarTezGeometry* iSecond,
                          YaxVariationalBaseGeometry* iFirstGeometry,
                          YaxVariationalBaseGeometry* iSecondGeometry) {
    RegisterImplicitConstraint(new YaxVariationalInternalConstraint(
        GetModel(), std::make_unique<VarTezConstraint>(iType, iFirst, iSecond), iFirstGeometry,
        iSecondGeometry));
  };
  // Together the four ties pin the frame: the point lies on the base and on the reference, the
  // other geometry meets the reference, and the reference stands perpendicular to the base. For a
  // point (3, 4, 5) over the plane z = 0 with a line as reference, the line is the vertical
  // through (3, 4) and the point sits at (3, 4, 0). Without the perpendicularity the line could
  // tilt and the point would slide off the foot.
  tie(YaxTezType::Coincidence, pointShadow, baseShadow, point, b);
  tie(YaxTezType::Coincidence, otherShadow, referenceShadow, reference, o);
  tie(YaxTezType::Coincidence, pointShadow, referenceShadow, reference, point);
  tie(YaxTezType::Perpendicularity, referenceShadow, baseShadow, b, reference);
}

// Takes a support index from 0 and reads a list counted from 1, so support 1 reads entry 2. A
// support without an entry counts as Skin.
int YaxVariationalConstraint::ContractOf(int iSupport) const {
  return iSupport >= 0 && iSupport < _contracts.Size() ? _contracts[iSupport + 1]
                                                       : static_cast<int>(YaxVarSupportType::Skin);
}

// ---- Two faces of one body and the edges they share

void YaxVariationalConstraint::CreateCommonEdgeConstraints(const YaxListPtrYaxEdge& iEdges) {
  VarTezConstraint* first = GetFirstVarTezConstraint();
  if (!iEdges.IsEmpty() && first) {
    YaxMathPoint middle;
    // The middle of the first shared edge serves as the starting hint for both sides of the
    // relation, since a point on the edge belongs to both faces.
    YaxVarGeoTools::GetEdgeMidPoint(iEdges[1], middle);
    ReconvergeHelpPoints(middle);
    double point[3];
    middle.GetCoord(point);
    first->SetHelpPoint(1, point);
    first->SetHelpPoint(2, point);
    // The two appended entries match the two help points set just above, one flag and one point
    // for each.
    for (int i = 0; i < 2; ++i) {
      _secondaryHelpPointFlags.Append(true);
      _secondaryHelpPoints.Append(middle);
    }
  }
  YaxVariationalBaseGeometry* support = GetGeometry(0);
  if (!GetModel() || !support) return;
  YaxBody* body = support->GetBody();
  YaxGeoFactory* factory = body ? body->GetContainer() : nullptr;
  // Divides the container's resolution by its scale: 0.001 at scale 10 gives 0.0001. Without a
  // body or container the tolerance is 0.
  const double tolerance = factory ? factory->GetResolution(0) / factory->GetScale() : 0.0;
  // Stops at the first edge without a variational geometry. Edges handled before it keep what was
  // added for them, and those after it get nothing.
  for (YaxEdge* edge : iEdges)
    if (!AddCommonEdge(edge, factory, body, tolerance)) return;
}

// A straight shared edge, or a curved one that the solver may take as straight, is placed after the
// solve where the two faces meet; any other is tied to both faces. False when the edge has no
// variational geometry.
bool YaxVariationalConstraint::AddCommonEdge(YaxEdge* iEdge, YaxGeoFactory* iFactory, YaxBody* iBody,
                                             double iTolerance) {
  YaxVariationalGeometry* geometry = GetModel()->GetAssociatedVariationalGeometry(iFactory, iBody, iEdge, 0);
  if (!geometry) return false;
  geometry->SetActive(true);
  const YaxVarGeoType canonicity = YaxVarGeoTools::GetCanonicity(iEdge, iBody, YaxVarSupportType::Skin);
  const bool straight = canonicity == YaxVarGeoType::Line;
  // The tests run from cheap to costly: CanReplaceG1EdgeByLine is asked only for a general curve
  // and only while the switch is true. A circle, for example, goes straight to the coincidence
  // ties.
  const bool takenStraight =
      !straight && YaxVarSwitches().ReplaceG1EdgesByLines_OFF && canonicity == YaxVarGeoType::Curve &&
      geometry->CanReplaceG1EdgeByLine(_supportTezGeometries[0], _supportTezGeometries[1]) ==
          static_cast<int>(YaxVarGeoType::Line);
  if (straight || takenStraight) {
    // The solver shape is replaced before post solving is set up, so that the edge is already a
    // line when it is treated like a straight one.
    if (takenStraight) geometry->ReplaceTezGeometryByLine();
    // No coincidence is added on this path. The two faces registered below are what the edge is
    // computed from once they have been solved.
    geometry->SetPostSolvingType(YaxVarPostSolvingType::ComputeIntersection, true);
    for (int i = 0; i < 2; ++i)
      if (YaxVariationalGeometry* face = GetGeometry(i) ? GetGeometry(i)->AsVariationalGeometry() : nullptr)
        geometry->AddPostSolvingGeometry(face);
    return true;
  }
  VarTezGeometry* edge = geometry->GetVarTezGeometry();
  std::array<std::unique_ptr<VarTezConstraint>, 2> ties;
  for (int i = 0; i < 2; ++i) {
    // The edge is argument 0 and the face argument 1 in both ties; the leading arguments chosen
    // below depend on this order.
    ties[i] = std::make_unique<VarTezConstraint>(YaxTezType::Coincidence, edge, _supportTezGeometries[i]);
    ties[i]->SetTorusOrientation(
        YaxVarGeoTools::ComputeCircleTorusOrientation(edge, _supportTezGeometries[i], iTolerance));
  }
  // The edge follows the face that the relation holds still.
  if (!_handledByFixity && (_supportIndex == 1 || _supportIndex == 2)) {
    // _supportIndex counts from 1. With 2, held is 1: in the tie to the second face the face leads
    // and the edge follows, and in the tie to the first face the edge leads and that face follows.
    // Motion thus passes from the held face through the edge to the other one.
    const int held = _supportIndex - 1;
    ties[held]->SetLeadingArgument(1);
    ties[1 - held]->SetLeadingArgument(0);
  }
  // The ties are handed over only after orientation and leading arguments are set, because the
  // array entries are null once moved from.
  for (auto& tie : ties) AppendVarTezConstraint(std::move(tie));
  return true;
}

// ---- A distance between nearly parallel lines

void YaxVariationalConstraint::AddParallelismForNearlyParallelDistance() {
  YaxVariationalModel* model = GetModel();
  // Applies only while the model is in move mode, and the type test further down accepts spatial
  // lines alone, so a Line2D on either side ends the method.
  if (!model || !model->isMoveMode() || _relationType != YaxRuxRelationEnum::DistanceConstraint ||
      !HasTwoSupports())
    return;
  VarTezGeometry* first = _supportTezGeometries[0];
  VarTezGeometry* second = _supportTezGeometries[1];
  if (!first || !second || first->GetType() != YaxTezType::Line || second->GetType() != YaxTezType::Line)
    return;
  if ((DirectionOf(*first) ^ DirectionOf(*second)).Norm() >= model->GetSinus5deg()) return;
  auto parallel = std::make_unique<VarTezConstraint>(YaxTezType::Parallelism, first, second);
  parallel->SetStiffness(model->GetStiffnessForP2Constraint());
  AppendVarTezConstraint(std::move(parallel));
}

// ---- Taking the hinge out of an angle that became too flat for it

void YaxVariationalConstraint::RemoveAngleAxis() {
  VarTezConstraint* first = GetFirstVarTezConstraint();
  if (_relationType != YaxRuxRelationEnum::AngularConstraint || !first) return;
  // Cleared before the count is checked, so the flag is down even when there is no third geometry
  // to detach.
  _angleHasAxis = false;
  if (NumberOfGeometries() != 3) return;
  first->SetGeometry(2, nullptr);
  // Emptying the solver slot does not take the hinge out of the list of supports, so it can still
  // be fetched here to recognise its ties.
  YaxVariationalBaseGeometry* axis = GetGeometry(2);
  // The coincidences between the hinge and the two planes are switched off, not deleted; they stay
  // in this list and in the model. Left active, they would keep tying both planes to a line that
  // is hardly determined when the angle is flat.
  for (YaxVariationalInternalConstraint* implicit : _implicitConstraints)
    if (implicit && implicit->IsAmongFirstSupports(axis)) implicit->SetActive(false);
}

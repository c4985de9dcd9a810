/*
 * Creates constraints between geometries, refusing combinations that are not supported. A Create
 * method that can succeed first checks that its arguments belong to the factory's solver, then
 * reduces their types to a Shape and compares these with the pairs it accepts. A refusal returns
 * null and leaves the solver unchanged. On success Make builds the object and hands it to the
 * solver, so the returned pointer does not own it.
 */
#include "Access.h"

using tezi::Access;
using tezi::BelongsTo;

namespace {

// None stands both for a missing geometry and for a type that no constraint here accepts, so one
// comparison rejects either.
enum class Shape { None, Point, Line, Plane, Point2D, Line2D };

Shape ShapeOf(const YaxITezGeometry* iGeometry) {
  if (!iGeometry) return Shape::None;
  switch (iGeometry->GetType()) {
    case YaxTezType::Point: return Shape::Point;
    case YaxTezType::Line: return Shape::Line;
    case YaxTezType::Plane: return Shape::Plane;
    case YaxTezType::Point2D: return Shape::Point2D;
    case YaxTezType::Line2D: return Shape::Line2D;
    default: return Shape::None;
  }
}

bool IsPointLike(Shape iShape) { return iShape == Shape::Point || iShape == Shape::Point2D; }
bool IsLineLike(Shape iShape) { return iShape == Shape::Line || iShape == Shape::Line2D; }

// Tries the pair in both orders, so callers need not sort their arguments. With IsLineLike and
// IsPlane, (Line, Plane) passes by the first half and (Plane, Line) by the second, while (Plane,
// Plane) fails both.
bool AnyPair(Shape iFirst, Shape iSecond, bool (*iIsA)(Shape), bool (*iIsB)(Shape)) {
  return (iIsA(iFirst) && iIsB(iSecond)) || (iIsB(iFirst) && iIsA(iSecond));
}
bool IsPlane(Shape iShape) { return iShape == Shape::Plane; }
bool IsLeaf(Shape iShape) { return iShape != Shape::None; }

// Dereferences iFactory unchecked, so the ownership tests must have passed before this is called.
template <class T>
T* Make(YaxITezFactory* iFactory, YaxITezObject* iFirst, YaxITezObject* iSecond, YaxITezObject* iThird) {
  // A derived class can reach a protected constructor of T, which std::make_unique could not call
  // directly.
  struct Made : T {
    Made(YaxITezAdvanced& iSolver, YaxITezObject* i1, YaxITezObject* i2, YaxITezObject* i3)
        : T(iSolver, i1, i2, i3) {}
  };
  return Access::Adopt<T>(std::make_unique<Made>(iFactory->GetSolver(), iFirst, iSecond, iThird));
}

// Also refuses the same geometry given twice; a null factory or geometry fails in BelongsTo.
bool Own(YaxITezFactory* iFactory, const YaxITezGeometry* iFirst, const YaxITezGeometry* iSecond) {
  return BelongsTo(iFirst, iFactory) && BelongsTo(iSecond, iFactory) && iFirst != iSecond;
}

}  // namespace

YaxITezConstraint::YaxITezConstraint(YaxITezAdvanced& iSolver, YaxITezObject* iFirst, YaxITezObject* iSecond,
                                     YaxITezObject* iThird)
    : YaxITezObject(iSolver), _args{iFirst, iSecond, iThird} {}

bool YaxITezConstraint::IsInFamily(int iCode) const { return iCode == YaxTezCode(YaxTezType::AnyConstraint); }

// Answers to its own family code and, through the base class, to the wider one for all
// constraints.
bool YaxITezGeomConstraint::IsInFamily(int iCode) const {
  return iCode == YaxTezCode(YaxTezType::AnyGeomConstraint) || YaxITezConstraint::IsInFamily(iCode);
}

// Null unbinds the dimension. A variable of another solver is refused and the earlier binding
// stays.
bool YaxITezDimension::SetVariable(YaxITezVariable* iVariable) {
  if (iVariable && iVariable->GetSolver() != GetSolver()) return false;
  _variable = iVariable;
  return true;
}

YaxITezCoincidence* YaxITezCoincidence::Create(YaxITezFactory* iFactory, YaxITezGeometry* iFirst,
                                               YaxITezGeometry* iSecond) {
  if (!Own(iFactory, iFirst, iSecond) || !IsLeaf(ShapeOf(iFirst)) || !IsLeaf(ShapeOf(iSecond)))
    return nullptr;
  return Make<YaxITezCoincidence>(iFactory, iFirst, iSecond, nullptr);
}

YaxITezParallelism* YaxITezParallelism::Create(YaxITezFactory* iFactory, YaxITezGeometry* iFirst,
                                               YaxITezGeometry* iSecond) {
  // Line and Line2D may be mixed, but planes are refused.
  if (!Own(iFactory, iFirst, iSecond) || !IsLineLike(ShapeOf(iFirst)) || !IsLineLike(ShapeOf(iSecond)))
    return nullptr;
  return Make<YaxITezParallelism>(iFactory, iFirst, iSecond, nullptr);
}

YaxITezPerpendicularity* YaxITezPerpendicularity::Create(YaxITezFactory* iFactory, YaxITezGeometry* iFirst,
                                                         YaxITezGeometry* iSecond) {
  // ShapeOf accepts null, so the shapes can be read before Own has checked the pointers.
  const Shape first = ShapeOf(iFirst), second = ShapeOf(iSecond);
  // Both must be of one kind: a plane with a line is refused.
  const bool supported = (IsPlane(first) && IsPlane(second)) || (IsLineLike(first) && IsLineLike(second));
  if (!Own(iFactory, iFirst, iSecond) || !supported) return nullptr;
  return Make<YaxITezPerpendicularity>(iFactory, iFirst, iSecond, nullptr);
}

YaxITezAngle* YaxITezAngle::Create(YaxITezFactory* iFactory, YaxITezGeometry* iFirst,
                                   YaxITezGeometry* iSecond, YaxITezGeometry* iAxis) {
  if (!Own(iFactory, iFirst, iSecond)) return nullptr;
  const Shape first = ShapeOf(iFirst), second = ShapeOf(iSecond);
  // Two planes need a line as axis, which gives the angle its sign; BelongsTo fails on a null
  // axis. Two 2D lines are the opposite case and must come without one.
  const bool planes =
      IsPlane(first) && IsPlane(second) && BelongsTo(iAxis, iFactory) && IsLineLike(ShapeOf(iAxis));
  const bool lines2D = first == Shape::Line2D && second == Shape::Line2D && !iAxis;
  if (!planes && !lines2D) return nullptr;
  return Make<YaxITezAngle>(iFactory, iFirst, iSecond, iAxis);
}

YaxITezDistance* YaxITezDistance::Create(YaxITezFactory* iFactory, YaxITezGeometry* iFirst,
                                         YaxITezGeometry* iSecond, YaxITezGeometry* iThird) {
  if (!Own(iFactory, iFirst, iSecond)) return nullptr;
  const Shape first = ShapeOf(iFirst), second = ShapeOf(iSecond);
  bool supported = false;
  if (iThird) {
    // No test that iThird differs from the others is needed, since a Line2D cannot be one of two
    // Point2D.
    supported = BelongsTo(iThird, iFactory) && first == Shape::Point2D && second == Shape::Point2D &&
                ShapeOf(iThird) == Shape::Line2D;
  } else {
    // Without a third geometry at least one side must be a line: point to point, point to plane
    // and plane to plane are all refused.
    supported = AnyPair(first, second, IsLineLike, IsPlane) || (IsLineLike(first) && IsLineLike(second)) ||
                AnyPair(first, second, IsPointLike, IsLineLike);
  }
  if (!supported) return nullptr;
  return Make<YaxITezDistance>(iFactory, iFirst, iSecond, iThird);
}

bool YaxITezDistance::SetPlaneOrientation(YaxITezPlane* iPlane, int iOrientation) {
  YaxITezObject* const* args = Access::Arguments(*this);
  // The null test matters because an argument slot is null after its object was removed, and a
  // null plane would then match it.
  if (!iPlane || (iPlane != args[0] && iPlane != args[1])) return false;
  // Only zero or non-zero counts, so 1 and -1 act alike. For a value of -5 the hinge placement
  // uses -5 when oriented, else 5 on the side where the axis already lies.
  _oriented = iOrientation != 0;
  return true;
}

YaxITezTangency* YaxITezTangency::Create(YaxITezFactory*, YaxITezGeometry*, YaxITezGeometry*) {
  return nullptr;
}
// The core mirrors points only; the two points may be one, which then lies in the plane.
YaxITezSymmetry* YaxITezSymmetry::Create(YaxITezFactory* iFactory, YaxITezGeometry* iFirst,
                                         YaxITezGeometry* iSecond, YaxITezGeometry* iPlane) {
  // Own would refuse one point given twice, so ownership is tested for each argument separately.
  if (!BelongsTo(iFirst, iFactory) || !BelongsTo(iSecond, iFactory) || !BelongsTo(iPlane, iFactory) ||
      !IsPointLike(ShapeOf(iFirst)) || !IsPointLike(ShapeOf(iSecond)) || !IsPlane(ShapeOf(iPlane)))
    return nullptr;
  return Make<YaxITezSymmetry>(iFactory, iFirst, iSecond, iPlane);
}
YaxITezRadius* YaxITezRadius::Create(YaxITezFactory*, YaxITezGeometry*) { return nullptr; }
YaxITezMajorRadius* YaxITezMajorRadius::Create(YaxITezFactory*, YaxITezGeometry*) { return nullptr; }
YaxITezMinorRadius* YaxITezMinorRadius::Create(YaxITezFactory*, YaxITezGeometry*) { return nullptr; }
YaxITezApexAngle* YaxITezApexAngle::Create(YaxITezFactory*, YaxITezGeometry*) { return nullptr; }

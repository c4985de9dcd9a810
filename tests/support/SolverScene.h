// Concrete solver leaves for tests: each stores its data, applies what the solver tells it, and
// counts the callbacks. A Scene owns a solver and its entities and deletes the solver first, as the
// library does.
#pragma once

#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "YaxConstraintSolver.h"

namespace solvertest {

struct V3 {
  double x = 0, y = 0, z = 0;
  V3 operator-(const V3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  V3 operator+(const V3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  V3 operator*(double s) const { return {x * s, y * s, z * s}; }
  double Dot(const V3& o) const { return x * o.x + y * o.y + z * o.z; }
  V3 Cross(const V3& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
  double Norm() const { return std::sqrt(Dot(*this)); }
  V3 Unit() const { return *this * (1.0 / Norm()); }
};

// x -> M x + V, by rows.
struct Rigid {
  // The default is the identity, so a freshly made placement leaves every point where it is.
  double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  double v[3] = {0, 0, 0};
  V3 Point(const V3& p) const {
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + v[0],
            m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + v[1],
            m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + v[2]};
  }
  // Point adds the translation and this takes it off again, which leaves M p. A direction must go
  // through here: sent through Point, it would pick up the shift as well.
  V3 Vector(const V3& p) const { return Point(p) - V3{v[0], v[1], v[2]}; }
};

inline Rigid Translation(double x, double y, double z) {
  Rigid r;
  r.v[0] = x, r.v[1] = y, r.v[2] = z;
  return r;
}
// A turn of a radians about the line through c along unit axis k.
inline Rigid Turn(V3 c, V3 k, double a) {
  // The matrix below holds only for an axis of length 1. Scaling here lets a caller pass any
  // non-zero axis; a zero one would divide by zero in Unit.
  k = k.Unit();
  const double s = std::sin(a), co = std::cos(a), t = 1 - co;
  Rigid r;
  // Axis-angle form of a rotation, counter-clockwise when seen with k pointing at the viewer. For
  // k = (0, 0, 1) and a = pi/2 the rows are (0, -1, 0), (1, 0, 0), (0, 0, 1), which takes x to y.
  const double m[3][3] = {{co + k.x * k.x * t, k.x * k.y * t - k.z * s, k.x * k.z * t + k.y * s},
                          {k.y * k.x * t + k.z * s, co + k.y * k.y * t, k.y * k.z * t - k.x * s},
                          {k.z * k.x * t - k.y * s, k.z * k.y * t + k.x * s, co + k.z * k.z * t}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r.m[i][j] = m[i][j];
  // The translation c - M c keeps the line through c in place, since M c + (c - M c) = c. A
  // quarter turn about z through c = (1, 0, 0) has M c = (0, 1, 0) and so the translation (1, -1,
  // 0).
  const V3 shifted = c - r.Vector(c);
  r.v[0] = shifted.x, r.v[1] = shifted.y, r.v[2] = shifted.z;
  return r;
}

// A turn about a skew axis, and x -> k (M x + (11, -4, 250)) with M that of iTurn: where a case is
// placed to show that its answer follows the placement and the size k of the model.
inline Rigid SkewTurn() { return Turn({3, -2, 7}, V3{1, 2, 3}.Unit(), 0.7); }
// Only the matrix of iTurn is used and its translation is dropped. The result is a true rigid
// motion only for k = 1: Vector returns lengths multiplied by k, so a direction mapped with it
// needs Unit afterwards.
inline Rigid AtSize(double k, const Rigid& iTurn) {
  Rigid r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r.m[i][j] = k * iTurn.m[i][j];
  // The offset grows with k like the matrix, so the whole placement is the one for size 1 scaled
  // about the origin. For k = 0.1 it is (1.1, -0.4, 25).
  r.v[0] = 11 * k, r.v[1] = -4 * k, r.v[2] = 250 * k;
  return r;
}

// What every test leaf records of the solver's calls.
struct Calls {
  int motions = 0;
  int sizes = 0;
  // The latest motion alone, not the product of all of them; the identity until a motion arrives.
  Rigid last;
  int Total() const { return motions + sizes; }
};

// Holds the data and the motion handling shared by the geometry leaves below. Each leaf adds only
// the getters and setters that map its own interface onto origin, direction, size0 and size1.
template <class Base>
class Recording : public Base {
 public:
  Calls calls;
  V3 origin, direction{0, 0, 1};
  // Their meaning depends on the leaf: size0 is a radius, the angle of a cone or the major radius
  // of a torus, and size1 is used by the torus alone, for its minor radius.
  double size0 = 0, size1 = 0;
  void ApplyTransformation(const double iM[3][3], const double* iV) override {
    Rigid r;
    for (int i = 0; i < 3; ++i) {
      // A null iV stands for a motion without translation.
      r.v[i] = iV ? iV[i] : 0.0;
      for (int j = 0; j < 3; ++j) r.m[i][j] = iM[i][j];
    }
    // The origin takes the whole map, the direction only its matrix part. The direction is not
    // scaled back to length 1, so it keeps its length only if iM is a rotation. The sizes are left
    // alone, as they change through the setters.
    origin = r.Point(origin);
    direction = r.Vector(direction);
    ++calls.motions;
    calls.last = r;
  }

 protected:
  static void Out(const V3& v, double& x, double& y, double& z) { x = v.x, y = v.y, z = v.z; }
};

class Point : public Recording<YaxCSPoint> {
 public:
  void GetCoord(double& x, double& y, double& z) const override { Out(origin, x, y, z); }
};
class Line : public Recording<YaxCSLine> {
 public:
  void GetOrigin(double& x, double& y, double& z) const override { Out(origin, x, y, z); }
  void GetDirection(double& x, double& y, double& z) const override { Out(direction, x, y, z); }
};
class Plane : public Recording<YaxCSPlane> {
 public:
  void GetOrigin(double& x, double& y, double& z) const override { Out(origin, x, y, z); }
  void GetNormal(double& x, double& y, double& z) const override { Out(direction, x, y, z); }
};
class Circle : public Recording<YaxCSCircle> {
 public:
  void GetCenter(double& x, double& y, double& z) const override { Out(origin, x, y, z); }
  void GetNormal(double& x, double& y, double& z) const override { Out(direction, x, y, z); }
  double GetRadius() const override { return size0; }
  // Every call counts, even one that sets the value already held, so a test can tell an untouched
  // leaf from one rewritten with the same size.
  void SetRadius(double r) override { size0 = r, ++calls.sizes; }
};
class Cylinder : public Recording<YaxCSCylinder> {
 public:
  void GetAxisOrigin(double& x, double& y, double& z) const override { Out(origin, x, y, z); }
  void GetAxisDirection(double& x, double& y, double& z) const override { Out(direction, x, y, z); }
  double GetRadius() const override { return size0; }
  void SetRadius(double r) override { size0 = r, ++calls.sizes; }
};
class Cone : public Recording<YaxCSCone> {
 public:
  void GetAxisOrigin(double& x, double& y, double& z) const override { Out(origin, x, y, z); }
  void GetAxisDirection(double& x, double& y, double& z) const override { Out(direction, x, y, z); }
  double GetAngle() const override { return size0; }
  void SetAngle(double a) override { size0 = a, ++calls.sizes; }
};
class Sphere : public Recording<YaxCSSphere> {
 public:
  void GetCenter(double& x, double& y, double& z) const override { Out(origin, x, y, z); }
  double GetRadius() const override { return size0; }
  void SetRadius(double r) override { size0 = r, ++calls.sizes; }
};
class Torus : public Recording<YaxCSTorus> {
 public:
  void GetCenter(double& x, double& y, double& z) const override { Out(origin, x, y, z); }
  void GetNormal(double& x, double& y, double& z) const override { Out(direction, x, y, z); }
  double GetMajorRadius() const override { return size0; }
  // The two radii count separately: a solve that sets both adds 2 to sizes.
  void SetMajorRadius(double r) override { size0 = r, ++calls.sizes; }
  double GetMinorRadius() const override { return size1; }
  void SetMinorRadius(double r) override { size1 = r, ++calls.sizes; }
};

// A set that records the motions it is told, on top of its own placement.
class RigidSet : public YaxCSRigidSet {
 public:
  Calls calls;
  void ApplyTransformation(const double iM[3][3], const double* iV) override {
    // The base class composes the placement that PlacementOf reads back, so this call must stay.
    // Only the count is kept here, and calls.last remains the identity for a set.
    YaxCSRigidSet::ApplyTransformation(iM, iV);
    ++calls.motions;
  }
};

// A test name from a case's name: letters and digits kept, the rest as underscores.
inline std::string CaseName(std::string iName) {
  // The cast is needed because std::isalnum is undefined for a negative char. Names that differ
  // only in punctuation come out alike: "a-b" and "a b" both give "a_b".
  for (char& ch : iName)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return iName;
}

// A test name for a model size: 0.1 is "0_1".
inline std::string SizeName(double iSize) {
  char text[32];
  // %g keeps six significant digits, drops trailing zeros and turns to an exponent for very small
  // or large sizes, so 0.00001 is "1e-05" and ends as "1e_05".
  std::snprintf(text, sizeof text, "%g", iSize);
  return CaseName(text);
}

// The placement a set has composed from what it was told.
inline Rigid PlacementOf(const YaxCSRigidSet& iSet) {
  Rigid placed;
  iSet.GetPlacement(placed.m, placed.v);
  return placed;
}

// Owns a solver and the entities handed to it. The entities go first, each unregistering itself.
class Scene {
 public:
  YaxConstraintSolver solver{0, 0};

  template <class T>
  T& Own(std::unique_ptr<T> iEntity) {
    // The reference is taken before the move, which leaves iEntity null. It stays valid as the
    // vector grows, because only the pointers are moved and not the entities.
    T& entity = *iEntity;
    _entities.push_back(std::move(iEntity));
    return entity;
  }

  // As in the other Add methods, the data is filled in before the leaf is registered, so the
  // solver is never handed one that still has its defaults.
  Point& AddPoint(V3 p) {
    auto& e = Own(std::make_unique<Point>());
    e.origin = p;
    solver.AddGeometry(&e);
    return e;
  }
  Line& AddLine(V3 o, V3 d) {
    auto& e = Own(std::make_unique<Line>());
    e.origin = o, e.direction = d;
    solver.AddGeometry(&e);
    return e;
  }
  Plane& AddPlane(V3 o, V3 n) {
    auto& e = Own(std::make_unique<Plane>());
    e.origin = o, e.direction = n;
    solver.AddGeometry(&e);
    return e;
  }
  Circle& AddCircle(V3 c, V3 n, double r) {
    auto& e = Own(std::make_unique<Circle>());
    e.origin = c, e.direction = n, e.size0 = r;
    solver.AddGeometry(&e);
    return e;
  }
  Cylinder& AddCylinder(V3 o, V3 d, double r) {
    auto& e = Own(std::make_unique<Cylinder>());
    e.origin = o, e.direction = d, e.size0 = r;
    solver.AddGeometry(&e);
    return e;
  }
  Cone& AddCone(V3 apex, V3 d, double half) {
    auto& e = Own(std::make_unique<Cone>());
    // The value goes unchanged into size0, which GetAngle returns, so it is in radians or not just
    // as the solver reads that angle.
    e.origin = apex, e.direction = d, e.size0 = half;
    solver.AddGeometry(&e);
    return e;
  }
  Sphere& AddSphere(V3 c, double r) {
    auto& e = Own(std::make_unique<Sphere>());
    e.origin = c, e.size0 = r;
    solver.AddGeometry(&e);
    return e;
  }
  Torus& AddTorus(V3 c, V3 n, double major, double minor) {
    auto& e = Own(std::make_unique<Torus>());
    e.origin = c, e.direction = n, e.size0 = major, e.size1 = minor;
    solver.AddGeometry(&e);
    return e;
  }
  RigidSet& AddSet() {
    auto& e = Own(std::make_unique<RigidSet>());
    solver.AddRigidSet(&e);
    return e;
  }
  YaxCSVariable& AddVariable(double value, bool fixed = false) {
    auto& e = Own(std::make_unique<YaxCSVariable>());
    e.SetValue(value);
    e.Fix(fixed);
    solver.AddFreeVariable(&e);
    return e;
  }

  // The scene keeps the constraint whatever code the solver returns, so the reference is valid
  // even after a refusal. Check lastCode before adding another constraint, which overwrites it.
  template <class C>
  C& Constrain(YaxCSGeometryLeaf* a, YaxCSGeometryLeaf* b = nullptr, YaxCSGeometryLeaf* c = nullptr) {
    auto& e = Own(std::make_unique<C>());
    lastCode = solver.AddConstraint(&e, a, b, c);
    return e;
  }
  template <class C>
  C& Dimension(double value, YaxCSGeometryLeaf* a, YaxCSGeometryLeaf* b = nullptr,
               YaxCSGeometryLeaf* c = nullptr) {
    auto& e = Own(std::make_unique<C>());
    // The value is set before the constraint is handed over, so the solver does not meet a
    // dimension without its value.
    e.SetDimValue(value);
    lastCode = solver.AddConstraint(&e, a, b, c);
    return e;
  }

  // The code is returned directly and lastCode stays as it was.
  int Move(YaxCSGeometry& g, const Rigid& r) { return solver.SetDynamicMove(&g, r.m, r.v); }

  int lastCode = 0;

 private:
  // Must stay declared after solver: members are destroyed in reverse order, so the entities go
  // while the solver they are registered with still exists.
  std::vector<std::unique_ptr<YaxCSEntity>> _entities;
};

}  // namespace solvertest

/*
 * Gives typed access to solver leaves that callers hold only as a base pointer plus a type code.
 * WithLeaf turns that pair into one concrete class and hands it to a generic lambda; for data, the
 * ReadData overloads then pick what that class can report. Size growth does not take this path and
 * casts to the solver's own shape classes. Two small arrays carry the data: six coordinates,
 * mostly a point then a direction, and two sizes. Nothing is kept between calls, and a false
 * answer from a leaf call means that no output was written.
 */
#include "bridge/VarTezGeometryLeaves.h"

#include <type_traits>

#include "YaxVariationalTransformation.h"
#include "bridge/leaves/YaxVarTezGeometries.h"

namespace {

// Calls iVisit with the leaf as the class that stands for iType; false when it is of another class.
template <class Geometry, class Visit>
bool WithLeaf(Geometry* iLeaf, YaxTezType iType, Visit&& iVisit) {
  auto visitAs = [&]<class Leaf>() {
    using Target = std::conditional_t<std::is_const_v<Geometry>, const Leaf, Leaf>;
    // The cast yields null for a null leaf as well as for a leaf of another class, so both end in
    // false without a visit.
    auto* leaf = dynamic_cast<Target*>(iLeaf);
    if (!leaf) return false;
    iVisit(*leaf);
    return true;
  };
  switch (iType) {
    case YaxTezType::Point2D: return visitAs.template operator()<YaxVarTezPoint2D>();
    case YaxTezType::Line2D: return visitAs.template operator()<YaxVarTezLine2D>();
    case YaxTezType::Circle2D: return visitAs.template operator()<YaxVarTezCircle2D>();
    case YaxTezType::Curve2D: return visitAs.template operator()<YaxVarTezRigidCurve2D>();
    case YaxTezType::Point: return visitAs.template operator()<YaxVarTezPoint>();
    case YaxTezType::Line: return visitAs.template operator()<YaxVarTezLine>();
    case YaxTezType::Circle: return visitAs.template operator()<YaxVarTezCircle>();
    case YaxTezType::Curve: return visitAs.template operator()<YaxVarTezRigidCurve>();
    case YaxTezType::Plane: return visitAs.template operator()<YaxVarTezPlane>();
    case YaxTezType::Cylinder: return visitAs.template operator()<YaxVarTezCylinder>();
    case YaxTezType::Cone: return visitAs.template operator()<YaxVarTezCone>();
    case YaxTezType::Sphere: return visitAs.template operator()<YaxVarTezSphere>();
    case YaxTezType::Torus: return visitAs.template operator()<YaxVarTezTorus>();
    case YaxTezType::RigidSurface: return visitAs.template operator()<YaxVarTezRigidSurface>();
    case YaxTezType::Sketch: return visitAs.template operator()<YaxVarTezSketch>();
    default: return false;
  }
}

// Rigid shapes have no data of their own to read back: their placement carries the motion.
template <class Leaf>
void ReadData(const Leaf&, double*, double*) {}

// A non-template overload wins over the template above when both match equally, so the classes
// listed from here on are read and the rest fall to the empty body.
void ReadData(const YaxVarTezPoint& iLeaf, double oC[6], double*) { iLeaf.GetCoord(oC[0], oC[1], oC[2]); }
void ReadData(const YaxVarTezPoint2D& iLeaf, double oC[6], double*) { iLeaf.GetCoord(oC[0], oC[1], oC[2]); }

template <class Line>
void ReadLine(const Line& iLeaf, double oC[6]) {
  iLeaf.GetOrigin(oC[0], oC[1], oC[2]);
  iLeaf.GetDirection(oC[3], oC[4], oC[5]);
}
void ReadData(const YaxVarTezLine& iLeaf, double oC[6], double*) { ReadLine(iLeaf, oC); }
void ReadData(const YaxVarTezLine2D& iLeaf, double oC[6], double*) { ReadLine(iLeaf, oC); }

// The order matters: CentreOf and AxisOf take positions 0 to 2 and 3 to 5 back out when a new
// circle is built from these values. oP[1] is not written.
template <class Circle>
void ReadCircle(const Circle& iLeaf, double oC[6], double oP[2]) {
  iLeaf.GetCenter(oC[0], oC[1], oC[2]);
  iLeaf.GetNormal(oC[3], oC[4], oC[5]);
  oP[0] = iLeaf.GetRadius();
}
void ReadData(const YaxVarTezCircle& iLeaf, double oC[6], double oP[2]) { ReadCircle(iLeaf, oC, oP); }
void ReadData(const YaxVarTezCircle2D& iLeaf, double oC[6], double oP[2]) { ReadCircle(iLeaf, oC, oP); }

void ReadData(const YaxVarTezPlane& iLeaf, double oC[6], double*) {
  iLeaf.GetOrigin(oC[0], oC[1], oC[2]);
  iLeaf.GetNormal(oC[3], oC[4], oC[5]);
}

void ReadData(const YaxVarTezCylinder& iLeaf, double oC[6], double oP[2]) {
  iLeaf.GetAxisOrigin(oC[0], oC[1], oC[2]);
  iLeaf.GetAxisDirection(oC[3], oC[4], oC[5]);
  oP[0] = iLeaf.GetRadius();
}

// The single size of a cone is its angle, so oP[0] is not a length here and must not be compared
// with linear margins.
void ReadData(const YaxVarTezCone& iLeaf, double oC[6], double oP[2]) {
  iLeaf.GetAxisOrigin(oC[0], oC[1], oC[2]);
  iLeaf.GetAxisDirection(oC[3], oC[4], oC[5]);
  oP[0] = iLeaf.GetAngle();
}

// A sphere has no axis, so positions 3 to 5 keep what the caller had in them.
void ReadData(const YaxVarTezSphere& iLeaf, double oC[6], double oP[2]) {
  iLeaf.GetCenter(oC[0], oC[1], oC[2]);
  oP[0] = iLeaf.GetRadius();
}

// Major radius first, minor second: the same order in which VarTezGrowLeafSizes takes its two
// changes.
void ReadData(const YaxVarTezTorus& iLeaf, double oC[6], double oP[2]) {
  iLeaf.GetCenter(oC[0], oC[1], oC[2]);
  iLeaf.GetNormal(oC[3], oC[4], oC[5]);
  oP[0] = iLeaf.GetMajorRadius();
  oP[1] = iLeaf.GetMinorRadius();
}

void ReadData(const YaxVarTezSketch& iLeaf, double oC[6], double*) { iLeaf.GetMathPlaneCoordinates(oC); }

}  // namespace

void VarTezMatrixOf(const YaxVariationalTransformation& iTransformation, double oMatrix[3][3],
                    double oVector[3]) {
  // Both outputs are filled before the call, so whatever it does not write still holds a defined
  // identity value.
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) oMatrix[i][j] = i == j ? 1.0 : 0.0;
    oVector[i] = 0.0;
  }
  iTransformation.GetMathTransformation(oMatrix, oVector);
}

// A type that is already 2D passes through unchanged, so applying the mapping twice gives the same
// result as once.
YaxTezType VarTezEffectiveType(YaxTezType iStored, bool iOnSketch) {
  if (!iOnSketch) return iStored;
  switch (iStored) {
    case YaxTezType::Point: return YaxTezType::Point2D;
    case YaxTezType::Line: return YaxTezType::Line2D;
    case YaxTezType::Circle: return YaxTezType::Circle2D;
    case YaxTezType::Curve: return YaxTezType::Curve2D;
    default: return iStored;
  }
}

bool VarTezIsRigidType(YaxTezType iType) {
  return iType == YaxTezType::Curve2D || iType == YaxTezType::Curve || iType == YaxTezType::RigidSurface;
}

bool VarTezIs2DType(YaxTezType iType) {
  return iType == YaxTezType::Point2D || iType == YaxTezType::Line2D || iType == YaxTezType::Circle2D ||
         iType == YaxTezType::Curve2D;
}

bool VarTezReadLeafMotion(const YaxCSGeometry* iLeaf, YaxTezType iType, YaxVariationalTransformation& oMotion,
                          bool& oMoved) {
  return WithLeaf(iLeaf, iType, [&](const auto& iTyped) {
    iTyped.GetTransformation(oMotion);
    oMoved = iTyped.IsMoved();
  });
}

// True means that the class matched, not that something was written: a rigid leaf reaches the
// empty ReadData and still answers true.
bool VarTezReadLeafData(const YaxCSGeometry* iLeaf, YaxTezType iType, double ioCoordinates[6],
                        double ioParameters[2]) {
  return WithLeaf(iLeaf, iType, [&](const auto& iTyped) { ReadData(iTyped, ioCoordinates, ioParameters); });
}

bool VarTezResetLeafMotion(YaxCSGeometry* iLeaf, YaxTezType iType) {
  return WithLeaf(iLeaf, iType, [](auto& iTyped) { iTyped.ResetTransformation(); });
}

// The new size starts from the leaf's own current value, not from what ioParameters holds, and
// goes both into the leaf and into the array so that the two agree. A radius of 5 with a first
// change of 0.25 leaves 5.25 in both places.
bool VarTezGrowLeafSizes(YaxCSGeometry* iLeaf, YaxTezType iType, double iFirstDelta, double iSecondDelta,
                         double ioParameters[2]) {
  switch (iType) {
    case YaxTezType::Circle2D:
    case YaxTezType::Circle:
      if (auto* circle = dynamic_cast<YaxCSCircle*>(iLeaf)) {
        ioParameters[0] = circle->GetRadius() + iFirstDelta;
        circle->SetRadius(ioParameters[0]);
        return true;
      }
      return false;
    case YaxTezType::Cylinder:
      if (auto* cylinder = dynamic_cast<YaxCSCylinder*>(iLeaf)) {
        ioParameters[0] = cylinder->GetRadius() + iFirstDelta;
        cylinder->SetRadius(ioParameters[0]);
        return true;
      }
      return false;
    case YaxTezType::Cone:
      if (auto* cone = dynamic_cast<YaxCSCone*>(iLeaf)) {
        ioParameters[0] = cone->GetAngle() + iFirstDelta;
        cone->SetAngle(ioParameters[0]);
        return true;
      }
      return false;
    case YaxTezType::Sphere:
      if (auto* sphere = dynamic_cast<YaxCSSphere*>(iLeaf)) {
        ioParameters[0] = sphere->GetRadius() + iFirstDelta;
        sphere->SetRadius(ioParameters[0]);
        return true;
      }
      return false;
    // The only shape that uses iSecondDelta; for the others it is ignored.
    case YaxTezType::Torus:
      if (auto* torus = dynamic_cast<YaxCSTorus*>(iLeaf)) {
        ioParameters[0] = torus->GetMajorRadius() + iFirstDelta;
        ioParameters[1] = torus->GetMinorRadius() + iSecondDelta;
        torus->SetMajorRadius(ioParameters[0]);
        torus->SetMinorRadius(ioParameters[1]);
        return true;
      }
      return false;
    default: return false;
  }
}

// Closed forms of a vertex of bends: the bend axes around one apex are the vertices of a polygon on
// the unit sphere, whose sides (the sector angles of the walls) are fixed and whose interior angles
// (pi - bend angle, in [0, 2pi)) the fold chooses. Given enough interior angles, these functions give
// every polygon that closes.
//
// A quadrilateral is a spherical four-bar: one known angle leaves at most two assembly modes. A larger
// polygon is cut down one known vertex at a time by solving the spherical triangle at that vertex.
//
// Everything here works on plain numbers; the concurrent cycle turns bends into sides and inputs and
// the rows back into bend angles. Rows come back in a matrix owned by the caller.
#pragma once

#include <array>
#include <vector>

#include "YaxMathMxNMatrix.h"

class YaxMathVector;

// arccos, with cosines within the zero tolerance of +-1 taken as exactly +-1. Outside [-1, 1] the
// failed check is reported, and the answer is 0 unless the platform lets the caller go on.
double SafeArcCos(double iCosine);

// A cosine a few ulps outside [-1, 1] brought back onto it; farther out the check is reported.
double ClampCosine(double iCosine);

// How far an angle lies from the nearest multiple of 2pi, in [0, pi]. Unlike a floating remainder,
// this is small both just above and just below a full turn.
double DistanceToFullTurn(double iAngle);

// The angle folded into [0, 2pi).
double FoldIntoFullTurn(double iAngle);

// The interior angle of the polygon at a bend of the given angle: pi - angle, folded into [0, 2pi).
double InteriorAngleOfBend(double iBendAngle);

// Interior angle at the vertex iVertex between an incoming side of unit normal iIncoming and an
// outgoing side of unit normal iOutgoing (each normal is first vertex x second vertex, normalised).
double InteriorAngleBetweenSides(const YaxMathVector& iIncoming, const YaxMathVector& iOutgoing,
                                 const YaxMathVector& iVertex, double iAngularTolerance);

// The spherical triangle of two sides and the angle between them: the third side and the two other
// angles (unsigned, at the far ends of the first and of the second side).
struct YaxVarSphericalTriangle {
  double thirdSide;
  double angleAtFirstEnd;
  double angleAtSecondEnd;
};
YaxVarSphericalTriangle SolveSphericalTriangle(double iFirstSide, double iSecondSide, double iAngle,
                                               double iAngularTolerance);

// The two assembly modes of a spherical four-bar V0 V1 V2 V3 with sides a = V0V1, b = V1V2, c = V2V3,
// d = V3V0, for the interior angle iAngle at V0. Each row holds the interior angles at V1, V2 and V3;
// iCurrent, the current angle at V1, serves where the linkage is fully mobile. Answers 0 with one to
// three rows, or 1 with none when the linkage cannot close.
int SolveSphericalQuadrilateral(double a, double b, double c, double d, double iAngle, double iCurrent,
                                double iAngularTolerance, std::vector<std::array<double, 3>>& oRows);

// A known interior angle: the 1-based vertex and its value.
struct YaxVarPolygonInput {
  int position;
  double value;
};

class YaxVarSphericalPolygon {
 public:
  // iAngularTolerance decides degenerate configurations; iAngleTestTolerance, the finer one, decides
  // whether a row meets an input.
  YaxVarSphericalPolygon(double iAngularTolerance, double iAngleTestTolerance);

  // Return codes of SolveSphericalPolygon besides 0.
  static constexpr int kNoSolution = 1;
  static constexpr int kNoRowMeetsInputs = -1;  // the four-bar closes, but not with every input
  static constexpr int kTooFewInputs = 5;

  // iSides[k] is the arc from vertex k + 1 to vertex k + 2 (the last back to vertex 1); iInputs are
  // sorted by position; iCurrents hold the current interior angles. On 0 each row of oRows holds
  // the interior angles of every vertex in order; on a failure oRows has no rows.
  int SolveSphericalPolygon(const std::vector<double>& iSides, const std::vector<YaxVarPolygonInput>& iInputs,
                            const std::vector<double>& iCurrents, YaxMathMxNFullMatrix& oRows) const;

 private:
  using Rows = std::vector<std::vector<double>>;

  int SolveRows(const std::vector<double>& iSides, const std::vector<YaxVarPolygonInput>& iInputs,
                const std::vector<double>& iCurrents, Rows& oRows) const;
  int SolveQuadrilateralCase(const std::vector<double>& iSides,
                             const std::vector<YaxVarPolygonInput>& iInputs,
                             const std::vector<double>& iCurrents, Rows& oRows) const;
  int ReduceAtSecondVertex(const std::vector<double>& iSides, const std::vector<YaxVarPolygonInput>& iInputs,
                           const std::vector<double>& iCurrents, Rows& oRows) const;
  int ReduceAtVertex(int q, const std::vector<double>& iSides, const std::vector<YaxVarPolygonInput>& iInputs,
                     const std::vector<double>& iCurrents, Rows& oRows) const;

  double _angularTolerance;
  double _angleTestTolerance;
};

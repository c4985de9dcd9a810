// Text forms of the math values, for traces and dumps. Numbers follow the stream's precision.
#include <ostream>

#include "YaxMath.h"

// Written without a line break so that it can be embedded in the longer forms below; (1, 2.5, 0)
// is a typical result.
std::ostream& operator<<(std::ostream& oStream, const YaxMathVector& iVector) {
  return oStream << "(" << iVector.GetX() << ", " << iVector.GetY() << ", " << iVector.GetZ() << ")";
}

std::ostream& operator<<(std::ostream& oStream, const YaxMathPoint& iPoint) {
  return oStream << "(" << iPoint.GetX() << ", " << iPoint.GetY() << ", " << iPoint.GetZ() << ")";
}

// Relies on the point and vector forms above, and stays on one line.
std::ostream& operator<<(std::ostream& oStream, const YaxMathAxis& iAxis) {
  return oStream << "origin " << iAxis.GetOrigin() << " directions " << iAxis.GetFirstDirection() << " "
                 << iAxis.GetSecondDirection() << " " << iAxis.GetThirdDirection();
}

std::ostream& operator<<(std::ostream& oStream, const YaxMathBox& iBox) {
  YaxMathPoint low;
  YaxMathPoint high;
  // Both corners must be read successfully before anything is written, so an empty box never shows
  // meaningless coordinates.
  if (!iBox.GetLow(low) || !iBox.GetHigh(high)) return oStream << "empty box";
  return oStream << "box " << low << " " << high;
}

std::ostream& operator<<(std::ostream& oStream, const YaxMathLine& iLine) {
  return oStream << "line origin " << iLine.GetOrigin() << " direction " << iLine.GetDirection();
}

// Only the two spanning directions appear; the normal is their cross product, first ^ second.
std::ostream& operator<<(std::ostream& oStream, const YaxMathPlane& iPlane) {
  return oStream << "plane origin " << iPlane.GetOrigin() << " directions " << iPlane.GetFirstDirection()
                 << " " << iPlane.GetSecondDirection();
}

// Each row ends with a line break, the last one included, unlike the one-line forms above.
std::ostream& operator<<(std::ostream& oStream, const YaxMath3x3Matrix& iMatrix) {
  for (int i = 0; i < 3; ++i)
    oStream << iMatrix.GetCoef(i, 0) << " " << iMatrix.GetCoef(i, 1) << " " << iMatrix.GetCoef(i, 2) << "\n";
  return oStream;
}

// One row of M per line, the translation component at its end.
std::ostream& operator<<(std::ostream& oStream, const YaxMathTransformation& iMap) {
  // A pure translation by (5, 0, 0) therefore starts with the row 1 0 0 | 5.
  const YaxMath3x3Matrix& m = iMap.GetMatrix();
  for (int i = 0; i < 3; ++i)
    oStream << m.GetCoef(i, 0) << " " << m.GetCoef(i, 1) << " " << m.GetCoef(i, 2) << " | "
            << iMap.GetVector()[i] << "\n";
  return oStream;
}

std::ostream& operator<<(std::ostream& oStream, const YaxMathTransformation2D& iMap) {
  // Declared without values: GetCoef has to fill all six before they are printed in the same row
  // layout as the 3D map.
  double m00, m01, m10, m11, tx, ty;
  iMap.GetCoef(m00, m01, m10, m11, tx, ty);
  return oStream << m00 << " " << m01 << " | " << tx << "\n" << m10 << " " << m11 << " | " << ty << "\n";
}

std::ostream& operator<<(std::ostream& oStream, const YaxMathMxNMatrix& iMatrix) {
  for (int i = 0; i < iMatrix.GetNumberOfRows(); ++i) {
    // The separator goes before each entry except the first, so rows have no trailing space. A
    // matrix without rows prints nothing.
    for (int j = 0; j < iMatrix.GetNumberOfColumns(); ++j) oStream << (j ? " " : "") << iMatrix.GetCoef(i, j);
    oStream << "\n";
  }
  return oStream;
}

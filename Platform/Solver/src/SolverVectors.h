// Small fixed-size vector and motion algebra on the plain arrays that the entities exchange.
// Motions are x -> R x + t with R by rows (tvs::Motion).
#pragma once

#include <cmath>

#include "core/TvsProblem.h"

namespace torvane::solver {

struct Vec3 {
  double x = 0, y = 0, z = 0;
  Vec3() = default;
  Vec3(double iX, double iY, double iZ) : x(iX), y(iY), z(iZ) {}
  explicit Vec3(const double iV[3]) : x(iV[0]), y(iV[1]), z(iV[2]) {}
  void CopyTo(double oV[3]) const {
    oV[0] = x;
    oV[1] = y;
    oV[2] = z;
  }
  Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vec3 operator*(double s) const { return {x * s, y * s, z * s}; }
  double Dot(const Vec3& o) const { return x * o.x + y * o.y + z * o.z; }
  Vec3 Cross(const Vec3& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
  double Norm() const { return std::sqrt(Dot(*this)); }
  // The unit vector, or the vector unchanged when it is zero.
  Vec3 Unit() const {
    const double n = Norm();
    return n > 0.0 ? *this * (1.0 / n) : *this;
  }
};

// Unsigned angle in [0, pi], accurate at both ends.
inline double AngleBetween(const Vec3& a, const Vec3& b) { return std::atan2(a.Cross(b).Norm(), a.Dot(b)); }

inline Vec3 Rotate(const tvs::Motion& iM, const Vec3& iV) {
  const double* r = iM.rotation;
  return {r[0] * iV.x + r[1] * iV.y + r[2] * iV.z, r[3] * iV.x + r[4] * iV.y + r[5] * iV.z,
          r[6] * iV.x + r[7] * iV.y + r[8] * iV.z};
}
inline Vec3 Apply(const tvs::Motion& iM, const Vec3& iP) { return Rotate(iM, iP) + Vec3(iM.translation); }

// a after b: x -> a(b(x)).
inline tvs::Motion Compose(const tvs::Motion& a, const tvs::Motion& b) {
  tvs::Motion m;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      double s = 0.0;
      for (int k = 0; k < 3; ++k) s += a.rotation[3 * r + k] * b.rotation[3 * k + c];
      m.rotation[3 * r + c] = s;
    }
  Apply(a, Vec3(b.translation)).CopyTo(m.translation);
  return m;
}

// The inverse of a rigid motion: R^T, -R^T t.
inline tvs::Motion Inverse(const tvs::Motion& iM) {
  tvs::Motion m;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) m.rotation[3 * r + c] = iM.rotation[3 * c + r];
  (Rotate(m, Vec3(iM.translation)) * -1.0).CopyTo(m.translation);
  return m;
}

// The turn by iAngle (right-handed) about the line through iOrigin along the unit iAxis.
inline tvs::Motion TurnAbout(const Vec3& iOrigin, const Vec3& iAxis, double iAngle) {
  const double c = std::cos(iAngle), s = std::sin(iAngle), t = 1.0 - c;
  const Vec3& a = iAxis;
  tvs::Motion m;
  const double rows[9] = {c + t * a.x * a.x,       t * a.x * a.y - s * a.z, t * a.x * a.z + s * a.y,
                          t * a.x * a.y + s * a.z, c + t * a.y * a.y,       t * a.y * a.z - s * a.x,
                          t * a.x * a.z - s * a.y, t * a.y * a.z + s * a.x, c + t * a.z * a.z};
  for (int i = 0; i < 9; ++i) m.rotation[i] = rows[i];
  (iOrigin - Rotate(m, iOrigin)).CopyTo(m.translation);
  return m;
}

inline bool SameMotion(const tvs::Motion& a, const tvs::Motion& b) {
  for (int i = 0; i < 9; ++i)
    if (a.rotation[i] != b.rotation[i]) return false;
  for (int i = 0; i < 3; ++i)
    if (a.translation[i] != b.translation[i]) return false;
  return true;
}

inline tvs::Motion MotionFrom(const double iM[3][3], const double* iV) {
  tvs::Motion m;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) m.rotation[3 * r + c] = iM[r][c];
  for (int i = 0; i < 3; ++i) m.translation[i] = iV ? iV[i] : 0.0;
  return m;
}

inline void MotionTo(const tvs::Motion& iM, double oM[3][3], double oV[3]) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) oM[r][c] = iM.rotation[3 * r + c];
  for (int i = 0; i < 3; ++i) oV[i] = iM.translation[i];
}

// Composes a world motion x -> iM x + iV (iV null for none) after the placement (ioM, ioV), in place:
// the accumulated placement of a set or a rigid shape.
inline void ComposeAfter(const double iM[3][3], const double* iV, double ioM[3][3], double ioV[3]) {
  double m[3][3];
  double v[3];
  for (int r = 0; r < 3; ++r) {
    v[r] = iV ? iV[r] : 0.0;
    for (int c = 0; c < 3; ++c) {
      m[r][c] = 0.0;
      for (int k = 0; k < 3; ++k) m[r][c] += iM[r][k] * ioM[k][c];
      v[r] += iM[r][c] * ioV[c];
    }
  }
  for (int r = 0; r < 3; ++r) {
    ioV[r] = v[r];
    for (int c = 0; c < 3; ++c) ioM[r][c] = m[r][c];
  }
}

}  // namespace torvane::solver

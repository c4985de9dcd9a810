// The motion side of the solver-side geometry: applying a transformation to its leaf, reading the
// solved motion back, and forgetting it.
#include <algorithm>

#include "YaxCSEntity.h"
#include "bridge/VarTezGeometry.h"
#include "bridge/VarTezGeometryLeaves.h"

// Applies the motion to the solver leaf, making one if there is none. True comes back only when
// the leaf was made here and iKeep held on to it: the caller must then remove it.
bool VarTezGeometry::ApplyTransformation(const YaxVariationalTransformation& iTransformation, bool iSave,
                                         bool iKeep) {
  // No leaf is made for a pulling direction, so the motion goes straight into the saved one.
  if (_pullingDirection) {
    _savedTransformation = _savedTransformation.LeftMultBy(iTransformation);
    _moved = true;
    return false;
  }
  const bool madeHere = !_tezGeometry;
  CreateTezGeometry();
  if (!_tezGeometry) return false;

  const YaxTezType type = GetType();
  if (iTransformation.is2DTransformation()) {
    auto* leaf2D = dynamic_cast<YaxCSLeaf2D*>(_tezGeometry.get());
    if (VarTezIs2DType(type) && leaf2D) {
      double matrix[2][2] = {{1.0, 0.0}, {0.0, 1.0}};
      double vector[2] = {0.0, 0.0};
      iTransformation.GetMathTransformation2D(matrix, vector);
      // The shift sits in the third column: a pure move by (3, 4) gives the rows {1, 0, 3} and {0,
      // 1, 4}.
      const double rows[3][3] = {
          {matrix[0][0], matrix[0][1], vector[0]}, {matrix[1][0], matrix[1][1], vector[1]}, {0.0, 0.0, 0.0}};
      leaf2D->ApplyTransformation2D(rows);
    }
  } else {
    double matrix[3][3];
    double vector[3];
    VarTezMatrixOf(iTransformation, matrix, vector);
    _tezGeometry->ApplyTransformation(matrix, vector);
  }
  ApplyDeltaParameters(iTransformation);

  if (!madeHere) return false;
  // iKeep wins over iSave. With neither, the leaf is removed without its motion being saved.
  if (iKeep) return true;
  if (iSave) {
    SaveTransformation();
    _moved = false;
  }
  RemoveTezObjects();
  return false;
}

void VarTezGeometry::ApplyDeltaParameters(const YaxVariationalTransformation& iTransformation) {
  YaxRawColldouble deltas;
  iTransformation.GetParametersTransformation(deltas);
  const auto& items = deltas.Items();
  if (items.empty()) return;
  const double first = items[0];
  // The second change counts only in a list of exactly two; a list with one item changes the first
  // size alone.
  const double second = items.size() == 2 ? items[1] : 0.0;
  VarTezGrowLeafSizes(_tezGeometry.get(), GetType(), first, second, _parameters);
}

void VarTezGeometry::SaveTransformation() {
  if (!_tezGeometry) return;
  const YaxTezType type = GetType();
  YaxVariationalTransformation local;
  bool leafMoved = false;
  if (!VarTezReadLeafMotion(_tezGeometry.get(), type, local, leafMoved)) return;
  _moved = _moved || leafMoved;
  if (VarTezIsRigidType(type)) {
    // The rigid leaf's motion is its whole placement W, the one it was made with included. A base
    // placement B is the shape's own place, not a motion: the motion is M = W B^-1.
    _savedTransformation = YaxVariationalTransformation();
    local.GetMathTransformation(_rigidPlacement);
    YaxMathTransformation inverse;
    // With B a shift of 2 along x and W a shift of 5, M is a shift of 3. For an identity B, or one
    // that has no inverse, W itself is the motion.
    if (!_basePlacement.IsIdentity() && _basePlacement.ComputeInverse(inverse) == S_OK) {
      const YaxMathTransformation motion = _rigidPlacement * inverse;
      local = YaxVariationalTransformation(motion);
      leafMoved = leafMoved && !motion.IsIdentity();
    }
  } else {
    VarTezReadLeafData(_tezGeometry.get(), type, _coordinates, _parameters);
  }
  // Must follow the reads, since it clears the motion; without it the next save of a non-rigid
  // leaf would count this motion again.
  VarTezResetLeafMotion(_tezGeometry.get(), type);
  _savedTransformation = _savedTransformation.LeftMultBy(local);
}

bool VarTezGeometry::GetTransformation(YaxVariationalTransformation& oTransformation) const {
  oTransformation = _savedTransformation;
  return _moved;
}

void VarTezGeometry::GetLastTransfo(YaxVariationalTransformation& oTransformation) const {
  if (!_tezGeometry) return;
  const YaxTezType type = GetType();
  YaxVariationalTransformation motion;
  bool moved = false;
  if (!VarTezReadLeafMotion(_tezGeometry.get(), type, motion, moved)) return;
  // A rigid leaf holds its whole placement, so the inverse of the saved motion is combined in;
  // other leaves hold only what came after their last reset.
  oTransformation = VarTezIsRigidType(type) ? motion.LeftMultByInverseOf(_savedTransformation) : motion;
}

// Puts this object back to its base placement, saved coordinates and saved sizes; the leaf, if
// there is one, is not touched.
void VarTezGeometry::ResetTransformation() {
  _moved = false;
  _savedTransformation = YaxVariationalTransformation();
  _rigidPlacement = _basePlacement;
  std::copy(std::begin(_savedCoordinates), std::end(_savedCoordinates), _coordinates);
  std::copy(std::begin(_savedParameters), std::end(_savedParameters), _parameters);
}

// The user moves and the frozen geometries of the model.
#include "YaxBody.h"
#include "YaxManifold.h"
#include "YaxNoxOutput.h"
#include "YaxVariationalSwitches.h"
#include "YaxVariationalTransformation.h"
#include "frame/YaxVariationalModel.h"

// Returns the key under which a moved or frozen geometry is stored. The input comes back unchanged
// when it is null, neither edge nor vertex, or has no live body or manifold, so a result is null
// only for a null input.
YaxGeometry* YaxVariationalModel::ConvertMovedOrFrozenCell(YaxGeometry* iGeometry, YaxBody* iBody,
                                                           const char* iCaller) const {
  // An edge or a vertex is moved and frozen through its cell manifold, which the constraints see.
  if (!iGeometry ||
      !(iGeometry->IsATypeOf(YaxGeometryType::Edge) || iGeometry->IsATypeOf(YaxGeometryType::Vertex)))
    return iGeometry;
  const YaxLiveBody* liveBody = YaxLiveBody::GetLiveBody(iBody);
  YaxCellManifold* manifold =
      liveBody ? liveBody->GetCellManifold(static_cast<YaxCell*>(iGeometry)) : nullptr;
  if (!manifold) return iGeometry;
  if (YaxVarSwitches().VariationalTraces)
    YaxNoxOutput::GetOut() << " conversion dans " << iCaller << " de la cell "
                           << iGeometry->GetPersistentTag() << " en la cellManifold "
                           << manifold->GetPersistentTag() << "\n";
  return manifold;
}

// Stores the geometry as given, without the conversion done by SetUserMovedGeometries. iMove is
// dereferenced and must not be null.
void YaxVariationalModel::AppendUserMovedGeometries(YaxGeometry* iGeometry, YaxBody* iBody,
                                                    YaxVariationalTransformation* iMove) {
  // Positions count from 0 and the lists from 1, so the size before appending is the position: the
  // first geometry gets 0 and sits at entry 1. A geometry entered twice keeps its first position.
  _userMovePositions.try_emplace(iGeometry, _userMovedGeometries.Size());
  _userMovedGeometries.Append(iGeometry);
  _userMovedBodies.Append(iBody);
  _userTransformations.push_back(std::make_unique<YaxVariationalTransformation>(*iMove));
}

void YaxVariationalModel::SetUserMovedGeometries(YaxListPtrYaxGeometry& iGeometries,
                                                 YaxListPtrYaxBody& iBodies,
                                                 YaxListPtrYaxVariationalTransformation& iMoves) {
  // One entry in each of the three lists per geometry, so that entry i of each belongs to geometry
  // i whatever the other lists hold: a missing body is null, a missing move the identity, and what
  // lies beyond the geometries is left out.
  const int count = iGeometries.Size();
  for (int i = 1; i <= count; ++i) {
    YaxBody* body = i <= iBodies.Size() ? iBodies[i] : nullptr;
    const YaxVariationalTransformation* move = i <= iMoves.Size() ? iMoves[i] : nullptr;
    // Two edges of one manifold yield the same key. Both entries are stored, but look-ups find the
    // first.
    YaxGeometry* key = ConvertMovedOrFrozenCell(iGeometries[i], body, "SetUserMovedGeometries");
    _userMovePositions.try_emplace(key, _userMovedGeometries.Size());
    _userMovedGeometries.Append(key);
    _userMovedBodies.Append(body);
    _userTransformations.push_back(move ? std::make_unique<YaxVariationalTransformation>(*move)
                                        : std::make_unique<YaxVariationalTransformation>());
  }
}

// iPos counts from 0; a negative or too large value throws std::out_of_range. Pointers obtained
// earlier from GetUserTransformation for this position become invalid.
void YaxVariationalModel::SetUserMovedTransformation(int iPos, const YaxVariationalTransformation& iMove) {
  _userTransformations.at(static_cast<std::size_t>(iPos)) =
      std::make_unique<YaxVariationalTransformation>(iMove);
}

YaxVariationalTransformation* YaxVariationalModel::GetUserTransformation(int iPos) const {
  return _userTransformations.at(static_cast<std::size_t>(iPos)).get();
}

// Looks for exactly the given pointer, so an edge stored through its manifold is found by the
// manifold. oMove keeps its value when the answer is 0.
unsigned char YaxVariationalModel::IsGeometryMovedByUser(YaxGeometry* iGeometry,
                                                         YaxVariationalTransformation& oMove) const {
  const auto found = _userMovePositions.find(iGeometry);
  if (found == _userMovePositions.end()) return 0;
  const auto position = static_cast<std::size_t>(found->second);
  if (position < _userTransformations.size() && _userTransformations[position])
    oMove = *_userTransformations[position];
  return 1;
}

// Walks upwards so that the first of several equal geometries is the one indexed.
void YaxVariationalModel::IndexUserMoves() {
  _userMovePositions.clear();
  for (int i = 1; i <= _userMovedGeometries.Size(); ++i)
    _userMovePositions.try_emplace(_userMovedGeometries[i], i - 1);
}

// Removes the indexed entry from all three lists. With positions 0, 1 and 2, removing 1 shifts the
// last entry to 1, which is why the index is rebuilt. If the geometry was entered twice, its
// second entry becomes the one found.
void YaxVariationalModel::RemoveUserMovedGeometry(YaxGeometry* iGeometry) {
  const auto found = _userMovePositions.find(iGeometry);
  if (found == _userMovePositions.end()) return;
  const int position = found->second;
  _userMovedGeometries.RemovePosition(position + 1);
  if (position < _userMovedBodies.Size()) _userMovedBodies.RemovePosition(position + 1);
  if (position < static_cast<int>(_userTransformations.size()))
    _userTransformations.erase(_userTransformations.begin() + position);
  IndexUserMoves();
}

// All four containers are emptied together, since the positions have meaning only for these lists.
void YaxVariationalModel::RemoveUserMovedGeometries() {
  _userMovedGeometries.Empty();
  _userMovedBodies.Empty();
  _userTransformations.clear();
  _userMovePositions.clear();
}

// Freezing a geometry again replaces its stiffness alone; the body given first remains. The
// conversion comes first, so edges sharing a manifold share one entry.
void YaxVariationalModel::SetFrozenGeometries(YaxGeometry* iGeometry, YaxBody* iBody, double iStiffness) {
  YaxGeometry* key = ConvertMovedOrFrozenCell(iGeometry, iBody, "SetFrozenGeometries");
  const auto [found, added] = _frozenPositions.try_emplace(key, _frozenGeometries.Size());
  if (!added) {
    _frozenStiffnesses[found->second + 1] = iStiffness;
    return;
  }
  _frozenGeometries.Append(key);
  _frozenBodies.Append(iBody);
  _frozenStiffnesses.Append(iStiffness);
}

// Answers 0 when geometries and bodies are out of step, so callers do not pair entries that do not
// match.
int YaxVariationalModel::NbOfFrozenGeometries() const {
  return _frozenGeometries.Size() == _frozenBodies.Size() ? _frozenGeometries.Size() : 0;
}

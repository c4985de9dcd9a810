// Patches, chains and corners of an indexed body, and the kernel evaluations they rest on.

#include <BRep_Tool.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

#include "TopologyKernel.h"

namespace {

// Sorts the faces of a body into patches and its edges into chains, and marks the vertices that
// are corners. YaxComputePatches joins faces across edges whose two sides share a carrier and a
// normal direction. YaxBuildChains then joins edges through vertices, using edge kinds that come
// from FaceGroup, which falls back on the patch numbers, so patches have to be computed first.
// Both collect their pairs in a UnionFind and let Groups turn it into numbered lists. The results
// are written into the YaxBodyData passed in.
class UnionFind {
 public:
  explicit UnionFind(std::size_t iSize) : _parent(iSize) { std::iota(_parent.begin(), _parent.end(), 0); }
  // Each step hangs i on its grandparent and moves there, which shortens the path for later calls.
  // With parents 3->2->1->0, Find(3) sets the parent of 3 to 1, goes on to 1 and ends at 0.
  int Find(int i) {
    while (_parent[i] != i) i = _parent[i] = _parent[_parent[i]];
    return i;
  }
  // The lower root survives, so groups are named by their first member.
  void Join(int a, int b) {
    a = Find(a);
    b = Find(b);
    // A parent is never greater than its child, so no cycle can form. Joining 5 and 2 makes 2 the
    // parent of 5, whichever is passed first.
    if (a != b) _parent[std::max(a, b)] = std::min(a, b);
  }

 private:
  std::vector<int> _parent;
};

// Groups indexed by their first member, in member order.
std::vector<std::vector<int>> Groups(UnionFind& ioSets, std::size_t iSize, std::vector<int>& oGroupOf) {
  std::vector<std::vector<int>> groups;
  // Maps a root to its group number, with -1 for a root not met yet.
  std::vector<int> groupOfRoot(iSize, -1);
  oGroupOf.assign(iSize, -1);
  for (std::size_t i = 0; i < iSize; ++i) {
    // The root is the lowest member, so a group is opened when i reaches its root and the groups
    // come out in ascending order of first member. With four items and 1 joined to 3, the groups
    // are {0}, {1, 3}, {2} and oGroupOf is 0, 1, 2, 1.
    const int root = ioSets.Find(static_cast<int>(i));
    if (groupOfRoot[root] < 0) {
      groupOfRoot[root] = static_cast<int>(groups.size());
      groups.emplace_back();
    }
    oGroupOf[i] = groupOfRoot[root];
    groups[groupOfRoot[root]].push_back(static_cast<int>(i));
  }
  return groups;
}

bool Parallel(const YaxMathVector& iA, const YaxMathVector& iB, double iAngle) {
  // The norm of the cross product is |A||B| times the sine of the angle, so iAngle is compared
  // with a sine and neither vector needs unit length. Opposite vectors pass, and so does a zero
  // vector against anything.
  return iA.Cross(iB).Norm() <= iAngle * iA.Norm() * iB.Norm();
}
bool SameDirection(const YaxMathVector& iA, const YaxMathVector& iB, double iAngle) {
  return Parallel(iA, iB, iAngle) && iA.Dot(iB) > 0.0;
}
double DistanceToAxis(const YaxMathPoint& iPoint, const YaxMathAxis& iAxis) {
  const YaxMathVector d = iAxis.GetThirdDirection().GetNormalized();
  const YaxMathVector w = iPoint - iAxis.GetOrigin();
  // Taking away the part of w along the axis leaves the perpendicular offset. For the z axis
  // through the origin and the point (3, 4, 7), (3, 4, 0) remains and the distance is 5.
  return (w - w.Dot(d) * d).Norm();
}

// Are two canonical surfaces the same carrier in space?
bool SameCarrier(const YaxSurface* iA, const YaxSurface* iB, double iLength, double iAngle) {
  // This is the one way for non-canonical surfaces to match: two distinct objects of that sort are
  // told apart by the next test, even if their shapes coincide.
  if (iA == iB) return true;
  if (!iA->GetCanonicalSurface() || !iB->GetCanonicalSurface() || iA->GetType() != iB->GetType())
    return false;
  const YaxMathAxis& a = iA->GetAxisSystem();
  const YaxMathAxis& b = iB->GetAxisSystem();
  const YaxMathVector da = a.GetThirdDirection();
  const YaxMathVector db = b.GetThirdDirection();
  const double centres = a.GetOrigin().DistanceTo(b.GetOrigin());
  switch (iA->GetType()) {
    case YaxGeometryType::Plane:
      // The plane origins may lie anywhere in the plane, so only the offset along the normal
      // counts. Opposite normals are accepted here; SamePatchAcross compares the material sides
      // itself.
      return Parallel(da, db, iAngle) &&
             std::abs((b.GetOrigin() - a.GetOrigin()).Dot(da.GetNormalized())) <= iLength;
    case YaxGeometryType::Cylinder:
      // The second origin may slide along the first axis, so its distance to that axis is tested
      // and not the distance between the origins.
      return Parallel(da, db, iAngle) && DistanceToAxis(b.GetOrigin(), a) <= iLength &&
             std::abs(static_cast<const YaxCylinder*>(iA)->GetRadius() -
                      static_cast<const YaxCylinder*>(iB)->GetRadius()) <= iLength;
    case YaxGeometryType::Cone: {
      const auto* ca = static_cast<const YaxCone*>(iA);
      const auto* cb = static_cast<const YaxCone*>(iB);
      // Unlike the plane and cylinder cases, the axes must point the same way, which keeps apart
      // two cones that share an apex but have opposite axes.
      return SameDirection(da, db, iAngle) && ca->GetApex().DistanceTo(cb->GetApex()) <= iLength &&
             std::abs(ca->GetAngle() - cb->GetAngle()) <= iAngle;
    }
    case YaxGeometryType::Sphere:
      // The axis directions are ignored, since they do not change the shape of a sphere.
      return centres <= iLength && std::abs(static_cast<const YaxSphere*>(iA)->GetRadius() -
                                            static_cast<const YaxSphere*>(iB)->GetRadius()) <= iLength;
    case YaxGeometryType::Torus: {
      const auto* ta = static_cast<const YaxTorus*>(iA);
      const auto* tb = static_cast<const YaxTorus*>(iB);
      return centres <= iLength && Parallel(da, db, iAngle) &&
             std::abs(ta->GetMajorRadius() - tb->GetMajorRadius()) <= iLength &&
             std::abs(ta->GetMinorRadius() - tb->GetMinorRadius()) <= iLength;
    }
    default: return false;
  }
}

// The (u, v) of a face side of an edge at the edge parameter t.
bool SideParams(const YaxBodyData& iData, int iEdge, const YaxEdgeSide& iSide, double iT, double& oU,
                double& oV) {
  // A seam edge has two parameter curves on the same face, and the kernel picks one by the
  // orientation of the edge. Without the side's orientation both sides of a seam would give the
  // same (u, v).
  const TopoDS_Edge use = TopoDS::Edge(iData.edgeShapes[iEdge].Oriented(iSide.orientation));
  double f = 0.0, l = 0.0;
  const Handle(Geom2d_Curve) curve = BRep_Tool::CurveOnSurface(use, iData.faceShapes[iSide.face], f, l);
  if (curve.IsNull()) return false;
  const gp_Pnt2d uv = curve->Value(iT);
  oU = uv.X();
  oV = uv.Y();
  return true;
}

bool SideNormal(const YaxBodyData& iData, int iEdge, const YaxEdgeSide& iSide, double iT, gp_Vec& oNormal) {
  double u = 0.0, v = 0.0;
  return SideParams(iData, iEdge, iSide, iT, u, v) && YaxFaceNormal(iData, iSide.face, u, v, oNormal);
}

double MiddleParam(const YaxBodyData& iData, int iEdge) {
  return 0.5 * (iData.edgeRange[iEdge][0] + iData.edgeRange[iEdge][1]);
}

// Both faces of an edge lie on one carrier with the material on one side.
bool SamePatchAcross(const YaxBodyData& iData, int iEdge, double iLength, double iAngle) {
  const auto& sides = iData.edgeSides[iEdge];
  // An edge with one side, with more than two, or with both sides on one face has no pair of faces
  // to join.
  if (sides.size() != 2 || sides[0].face == sides[1].face) return false;
  if (!SameCarrier(iData.faceSurfaces[sides[0].face], iData.faceSurfaces[sides[1].face], iLength, iAngle))
    return false;
  gp_Vec n0, n1;
  const double t = MiddleParam(iData, iEdge);
  // The normals include the face orientation, so a sheet folded back onto its own plane has
  // opposite normals and stays two patches. If either normal cannot be found, the faces are not
  // joined.
  return SideNormal(iData, iEdge, sides[0], t, n0) && SideNormal(iData, iEdge, sides[1], t, n1) &&
         n0.Dot(n1) > 0.0;
}

// Do two edges lie on one curve?
bool SameCurve(const YaxBodyData& iData, int iA, int iB, double iLength, double iAngle) {
  const YaxCurve* a = iData.edgeCurves[iA]->GetCurve3D();
  const YaxCurve* b = iData.edgeCurves[iB]->GetCurve3D();
  // Edges without a 3D curve never match, not even when their parameter curves agree.
  if (!a || !b || a->GetType() != b->GetType()) return false;
  if (a->GetType() == YaxGeometryType::Line) {
    const auto* la = static_cast<const YaxLine*>(a);
    const auto* lb = static_cast<const YaxLine*>(b);
    const YaxMathVector w = lb->GetOrigin() - la->GetOrigin();
    // The projection holds only for a unit direction, which YaxMakeCurve provides by taking it
    // from a gp_Lin. The directions may be opposite, and the extents of the edges play no part.
    return Parallel(la->GetDirection(), lb->GetDirection(), iAngle) &&
           (w - w.Dot(la->GetDirection()) * la->GetDirection()).Norm() <= iLength;
  }
  if (a->GetType() == YaxGeometryType::Circle) {
    const auto* ca = static_cast<const YaxCircle*>(a);
    const auto* cb = static_cast<const YaxCircle*>(b);
    return ca->GetCenter().DistanceTo(cb->GetCenter()) <= iLength &&
           Parallel(ca->GetNormal(), cb->GetNormal(), iAngle) &&
           std::abs(ca->GetRadius() - cb->GetRadius()) <= iLength;
  }
  // Other curve types are compared by identity: both edges must refer to the same kernel curve
  // object at the same location. Equal shapes held in separate objects do not match.
  TopLoc_Location la, lb;
  double f, l;
  const Handle(Geom_Curve) ka = BRep_Tool::Curve(iData.edgeShapes[iA], la, f, l);
  const Handle(Geom_Curve) kb = BRep_Tool::Curve(iData.edgeShapes[iB], lb, f, l);
  return ka == kb && la.IsEqual(lb);
}

std::vector<std::intptr_t> SideGroups(const YaxBodyData& iData, int iEdge) {
  std::vector<std::intptr_t> groups;
  for (const YaxEdgeSide& side : iData.edgeSides[iEdge]) groups.push_back(iData.FaceGroup(side.face));
  // Sorting makes the comparison in Chainable independent of the order of the sides. Duplicates
  // stay, so an edge inside group 3 gives {3, 3} and a free edge of that group gives {3}.
  std::sort(groups.begin(), groups.end());
  return groups;
}

// May a chain run on from edge a to edge b through a vertex that only they touch?
bool Chainable(const YaxBodyData& iData, int iA, int iB, double iLength, double iAngle) {
  // Both ends of a closed edge meet at its vertex, so the edge is compared with itself there and
  // continues into itself.
  if (iA == iB) return true;
  const YaxEdgeKind ka = iData.EdgeKind(iA);
  if (ka != iData.EdgeKind(iB)) return false;
  return SideGroups(iData, iA) == SideGroups(iData, iB) && SameCurve(iData, iA, iB, iLength, iAngle);
}

// The edges of a chain in run order and its two ends (-1, -1 when closed). The walk starts at an
// end, or at the first edge for a closed chain, and is turned to follow the first edge's direction.
std::pair<std::vector<int>, std::array<int, 2>> RunOf(const YaxBodyData& iData,
                                                      const std::vector<int>& iChain) {
  // A closed edge is entered twice at its vertex, so that vertex does not look like an end of the
  // chain.
  std::unordered_map<int, std::vector<int>> atVertex;
  for (const int e : iChain)
    for (const int v : iData.edgeEnds[e]) atVertex[v].push_back(e);
  int start = iData.edgeEnds[iChain.front()][0];
  bool closed = true;
  // A vertex with a single entry is an end of the chain. The first one found wins, because closed
  // turns false there; if there is none, the start set above stays.
  for (const int e : iChain)
    for (const int v : iData.edgeEnds[e])
      if (atVertex[v].size() == 1 && closed) {
        start = v;
        closed = false;
      }
  std::vector<int> run;
  std::vector<char> forward;
  std::unordered_set<int> used;
  // The walk leaves each vertex by an edge not yet used and stops when there is none. For edges 4
  // from vertex 1 to 2 and 7 from vertex 3 to 2, it starts at 1 and gives the run {4, 7} with the
  // ends 1 and 3.
  for (int v = start;;) {
    int next = -1;
    for (const int e : atVertex[v])
      if (!used.count(e)) {
        next = e;
        break;
      }
    if (next < 0) break;
    used.insert(next);
    const bool along = iData.edgeEnds[next][0] == v;
    run.push_back(next);
    forward.push_back(along);
    v = along ? iData.edgeEnds[next][1] : iData.edgeEnds[next][0];
  }
  int first = start, last = -1;
  if (!run.empty()) last = forward.back() ? iData.edgeEnds[run.back()][1] : iData.edgeEnds[run.back()][0];
  const auto at = std::find(run.begin(), run.end(), iChain.front());
  // The first chain edge sets the direction. If edge 2 runs from vertex 6 to 5 and edge 3 from 6
  // to 7, the walk starts at 5 and passes edge 2 backwards, so the result becomes {3, 2} with the
  // ends 7 and 5.
  if (at != run.end() && !forward[at - run.begin()]) {
    std::reverse(run.begin(), run.end());
    std::swap(first, last);
  }
  if (closed) first = last = -1;
  return {run, {first, last}};
}

}  // namespace

// A seam, with both sides on one face, counts as Inner because both sides give the same group. The
// kind is worked out on each call and so follows the current grouping.
YaxEdgeKind YaxBodyData::EdgeKind(int iEdge) const {
  const auto& sides = edgeSides[iEdge];
  if (sides.empty()) return YaxEdgeKind::Wire;
  if (sides.size() == 1) return YaxEdgeKind::Free;
  if (sides.size() > 2) return YaxEdgeKind::NonManifold;
  return FaceGroup(sides[0].face) == FaceGroup(sides[1].face) ? YaxEdgeKind::Inner : YaxEdgeKind::Shared;
}

YaxCellManifold* YaxBodyData::FaceManifold(int iFace) const {
  return live ? live->GetCellManifold(faces[iFace].get()) : nullptr;
}

// The address of the manifold serves as the group number where there is one, otherwise the patch
// index. The value is meant for comparison within one state of the body, not for storage.
std::intptr_t YaxBodyData::FaceGroup(int iFace) const {
  if (YaxCellManifold* manifold = FaceManifold(iFace)) return reinterpret_cast<std::intptr_t>(manifold);
  return facePatch[iFace];
}

bool YaxFaceNormal(const YaxBodyData& iData, int iFace, double iU, double iV, gp_Vec& oNormal) {
  const Handle(Geom_Surface)& surface = iData.faceSurfaces[iFace]->GetCarrier().surface;
  gp_Pnt point;
  gp_Vec du, dv;
  surface->D1(iU, iV, point, du, dv);
  gp_Vec normal = du.Crossed(dv);
  const double size = normal.Magnitude();
  // At a pole or an apex the tangents vanish or line up and there is no normal. The limit grows
  // with the tangent lengths: two tangents of length 10 give 1e-10, while short ones keep the
  // floor of 1e-12.
  if (size <= 1.0e-12 * std::max(1.0, du.Magnitude() * dv.Magnitude())) return false;
  // With a face orientation of 1 or -1, one division both scales the normal to unit length and
  // turns it to the face's side.
  oNormal = normal / (iData.faceOrientation[iFace] * size);
  return true;
}

bool YaxIsSmoothAlong(const YaxBodyData& iData, int iEdge, int iFace, double iAngle) {
  const auto& sides = iData.edgeSides[iEdge];
  if (sides.size() != 2) return false;
  // If both sides lie on iFace, as on a seam, the first is taken and the face is compared with
  // itself across the seam.
  const int mine = sides[0].face == iFace ? 0 : sides[1].face == iFace ? 1 : -1;
  if (mine < 0) return false;
  constexpr int kSamples = 5;
  const auto& range = iData.edgeRange[iEdge];
  for (int k = 0; k < kSamples; ++k) {
    // The samples sit in the middle of five equal parts, at 1, 3, 5, 7 and 9 for a range of 0 to
    // 10. The ends are left out, where a normal may be undefined.
    const double t = range[0] + (k + 0.5) / kSamples * (range[1] - range[0]);
    gp_Vec n0, n1;
    // A point without a normal on either side makes the edge count as not smooth.
    if (!SideNormal(iData, iEdge, sides[mine], t, n0) || !SideNormal(iData, iEdge, sides[1 - mine], t, n1))
      return false;
    if (n0.Angle(n1) > iAngle) return false;
  }
  return true;
}

// Joining is transitive: if A joins B and B joins C, all three form one patch although A and C
// share no edge. Faces on one carrier that are not linked through such edges stay in separate
// patches.
void YaxComputePatches(YaxBodyData& ioData, double iResolution, double iAngularTolerance) {
  const std::size_t n = ioData.faceShapes.size();
  UnionFind sets(n);
  for (std::size_t e = 0; e < ioData.edgeShapes.size(); ++e)
    if (SamePatchAcross(ioData, static_cast<int>(e), iResolution, iAngularTolerance))
      sets.Join(ioData.edgeSides[e][0].face, ioData.edgeSides[e][1].face);
  ioData.patches = Groups(sets, n, ioData.facePatch);
}

void YaxBuildChains(YaxBodyData& ioData, double iResolution, double iAngularTolerance) {
  const std::size_t n = ioData.edgeShapes.size();
  UnionFind sets(n);
  // The fill clears the flags of an earlier run but does not size the vector, which must already
  // have an entry for each vertex.
  std::fill(ioData.vertexCorner.begin(), ioData.vertexCorner.end(), 0);
  for (std::size_t v = 0; v < ioData.vertexShapes.size(); ++v) {
    // The edge ends at v, inner edges apart: a closed edge ends there twice.
    std::vector<int> inner, other;
    for (const int e : ioData.vertexEdges[v]) {
      auto& ends = ioData.EdgeKind(e) == YaxEdgeKind::Inner ? inner : other;
      ends.push_back(e);
      if (ioData.edgeEnds[e][0] == ioData.edgeEnds[e][1]) ends.push_back(e);
    }
    // Inner edges are paired apart from the others, so an inner edge that ends on an outline
    // neither breaks the outline's chain nor makes its vertex a corner.
    if (inner.size() == 2 && Chainable(ioData, inner[0], inner[1], iResolution, iAngularTolerance))
      sets.Join(inner[0], inner[1]);
    if (other.empty()) continue;
    // Exactly two ends that continue each other are joined. One end, three or more, or two that do
    // not fit make a corner, while a lone closed edge appears as a pair with itself and makes
    // none.
    if (other.size() == 2 && Chainable(ioData, other[0], other[1], iResolution, iAngularTolerance))
      sets.Join(other[0], other[1]);
    else
      ioData.vertexCorner[v] = 1;
  }
  // The runs below need the finished groups. chainRuns and chainEnds are filled in the order of
  // chains, so one edgeChain number indexes all three.
  ioData.chains = Groups(sets, n, ioData.edgeChain);
  ioData.chainRuns.clear();
  ioData.chainEnds.clear();
  for (const auto& chain : ioData.chains) {
    auto [run, ends] = RunOf(ioData, chain);
    ioData.chainRuns.push_back(std::move(run));
    ioData.chainEnds.push_back(ends);
  }
}

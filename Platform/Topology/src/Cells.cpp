// Bodies and cells: queries over the body's index.

#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepGProp.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <Standard_Failure.hxx>

#include <algorithm>

#include "TopologyKernel.h"
#include "YaxGeoFactory.h"

namespace {

// Answers queries on a body and on its vertices, edges and faces. A cell holds little more than
// its index, and its methods look up the arrays of the body's shared YaxBodyData with it. List
// queries append to the caller's list without clearing it and hand out pointers to cells that the
// body owns. Bounding boxes of the body and its faces are computed on first request and kept in
// the shared data. Where the kernel throws while computing a box, a distance, a normal or an area,
// the failure becomes an empty, negative, false or zero result.
YaxMathBox BoxOf(const TopoDS_Shape& iShape) {
  try {
    Bnd_Box box;
    BRepBndLib::Add(iShape, box, Standard_False);
    if (box.IsVoid()) return {};
    double x0, y0, z0, x1, y1, z1;
    box.Get(x0, y0, z0, x1, y1, z1);
    return {YaxMathPoint(x0, y0, z0), YaxMathPoint(x1, y1, z1)};
  } catch (const Standard_Failure&) {
    return {};
  }
}

}  // namespace

// The body takes over the data, and with it the cells and the live body that the data owns.
YaxBody::YaxBody(YaxGeoFactory* iFactory, YaxULONG32 iTag, std::unique_ptr<YaxBodyData> iData)
    : YaxGeometry(iFactory, iTag), _data(std::move(iData)) {}

// Defined in this file, where YaxBodyData is a complete type, as the unique_ptr needs in order to
// delete it.
YaxBody::~YaxBody() = default;

int YaxBody::GetDimension() const { return _data->dimension; }

void YaxBody::GetDimension(int& oDimension, YaxBoolean& oFlag) const {
  oDimension = _data->dimension;
  oFlag = YaxTrue;
}

bool YaxBody::IsSolid() const { return _data->solid; }

// Only dimensions 0 to 2 have cells; asking for 3 gives 0 even when the body is solid.
int YaxBody::GetNumberOfCells(int iDimension) const {
  switch (iDimension) {
    case 0: return static_cast<int>(_data->vertices.size());
    case 1: return static_cast<int>(_data->edges.size());
    case 2: return static_cast<int>(_data->faces.size());
    default: return 0;
  }
}

void YaxBody::GetCells(int iDimension, YaxListPtrYaxCell& oCells) const {
  switch (iDimension) {
    case 0:
      for (const auto& cell : _data->vertices) oCells.Append(cell.get());
      break;
    case 1:
      for (const auto& cell : _data->edges) oCells.Append(cell.get());
      break;
    case 2:
      for (const auto& cell : _data->faces) oCells.Append(cell.get());
      break;
    default: break;
  }
}

void YaxBody::GetFaces(YaxListPtrYaxFace& oFaces) const {
  for (const auto& face : _data->faces) oFaces.Append(face.get());
}
void YaxBody::GetEdges(YaxListPtrYaxEdge& oEdges) const {
  for (const auto& edge : _data->edges) oEdges.Append(edge.get());
}
void YaxBody::GetVertices(YaxListPtrYaxVertex& oVertices) const {
  for (const auto& vertex : _data->vertices) oVertices.Append(vertex.get());
}

// Without a live body the list is left as it came.
void YaxBody::GetCellManifolds(YaxListPtrYaxCellManifold& oManifolds) const {
  if (_data->live) _data->live->GetAllCellManifolds(oManifolds);
}

YaxMathBox YaxBody::GetBoundingBox() const {
  // The flag, not the box, tells whether the work was done, so an empty box from a failed
  // computation is kept too. Code that changes the shape has to clear boxKnown, or the old box is
  // returned.
  if (!_data->boxKnown) {
    _data->box = BoxOf(_data->shape);
    _data->boxKnown = true;
  }
  return _data->box;
}

YaxLiveBody* YaxBody::GetLiveBody() const { return _data->live.get(); }

namespace {
// Distance from a point to a face, or a negative value when the kernel cannot tell.
double DistanceToFace(const TopoDS_Shape& iPoint, const TopoDS_Face& iFace) {
  try {
    // The distance is to the bounded face and not to its unlimited surface, so a point on the
    // carrier but outside the face's outline does not count as lying on the face.
    BRepExtrema_DistShapeShape distance(iPoint, iFace);
    return distance.IsDone() && distance.NbSolution() > 0 ? distance.Value() : -1.0;
  } catch (const Standard_Failure&) {
    return -1.0;
  }
}
}  // namespace

YaxFace* YaxBody::GetFaceAt(const YaxMathPoint& iPoint) const {
  const double tolerance = GetContainer()->GetResolution();
  // The vertex is built once and reused for each candidate face.
  const TopoDS_Shape point = BRepBuilderAPI_MakeVertex(YaxToGp(iPoint)).Shape();
  YaxFace* nearest = nullptr;
  double best = 0.0;
  for (const auto& face : _data->faces) {
    // The box test keeps the exact distance to the few faces near the point.
    const YaxMathBox box = face->GetBoundingBox();
    if (!box.Contains(iPoint, tolerance)) continue;
    const double distance = DistanceToFace(point, _data->faceShapes[face->GetIndex()]);
    // The negative failure value has to be ruled out first, or it would pass as the smallest
    // distance. With a tolerance of 0.001, distances of 0.0004 and 0.0001 give the second face. On
    // a tie, as for a point on a shared edge, the earlier face stays.
    if (distance >= 0.0 && distance <= tolerance && (!nearest || distance < best)) {
      nearest = face.get();
      best = distance;
    }
  }
  return nearest;
}

YaxCellManifold* YaxBody::FaceAt(const YaxMathPoint& iPoint) const {
  const YaxFace* face = GetFaceAt(iPoint);
  // The result is null both when no face lies within tolerance and when the body has no live body.
  return face ? face->GetCellManifold() : nullptr;
}

YaxCellManifold* YaxCell::GetCellManifold() const {
  YaxLiveBody* live = _body->GetLiveBody();
  return live ? live->GetCellManifold(this) : nullptr;
}

void YaxCell::GetCellManifolds(YaxListPtrYaxCellManifold& oManifolds) const {
  if (YaxCellManifold* manifold = GetCellManifold()) oManifolds.Append(manifold);
}

// Vertices.

YaxGeometry* YaxVertex::GetGeometry() const { return GetPoint(); }
YaxPoint* YaxVertex::GetPoint() const { return GetBody()->GetData().vertexPoints[GetIndex()]; }
YaxMathPoint YaxVertex::GetMathPoint() const { return GetPoint()->GetCoordinates(); }

// Gives the edges that meet at the vertex, not the faces around it.
void YaxVertex::GetBoundedCells(YaxListPtrYaxCell& oCells) const {
  const YaxBodyData& data = GetBody()->GetData();
  for (const int e : data.vertexEdges[GetIndex()]) oCells.Append(data.edges[e].get());
}

void YaxVertex::GetEdges(YaxListPtrYaxEdge& oEdges) const {
  const YaxBodyData& data = GetBody()->GetData();
  for (const int e : data.vertexEdges[GetIndex()]) oEdges.Append(data.edges[e].get());
}

YaxMathBox YaxVertex::GetBoundingBox() const { return GetPoint()->GetBoundingBox(); }
// The flag is set by YaxBuildChains, so the answer reflects its last run.
bool YaxVertex::IsCorner() const { return GetBody()->GetData().vertexCorner[GetIndex()] != 0; }
bool YaxVertex::IsIsolated() const { return GetBody()->GetData().vertexEdges[GetIndex()].empty(); }

// Edges.

YaxGeometry* YaxEdge::GetGeometry() const { return GetEdgeCurve(); }
YaxEdgeCurve* YaxEdge::GetEdgeCurve() const { return GetBody()->GetData().edgeCurves[GetIndex()]; }
int YaxEdge::GetSense() const { return GetBody()->GetData().edgeSense[GetIndex()]; }

// The ends are taken from edgeEnds as stored, without a look at the sense; only GetParams swaps by
// sense.
YaxVertex* YaxEdge::GetStartVertex() const {
  const YaxBodyData& data = GetBody()->GetData();
  return data.vertices[data.edgeEnds[GetIndex()][0]].get();
}
YaxVertex* YaxEdge::GetEndVertex() const {
  const YaxBodyData& data = GetBody()->GetData();
  return data.vertices[data.edgeEnds[GetIndex()][1]].get();
}

void YaxEdge::GetParams(YaxCrvParam& oStart, YaxCrvParam& oEnd) const {
  const YaxBodyData& data = GetBody()->GetData();
  const auto& range = data.edgeRange[GetIndex()];
  const YaxCurve* curve = GetEdgeCurve();
  // The range is stored in the curve's own direction, so a negative sense swaps it. A range of 2
  // to 5 on a reversed edge starts at 5 and ends at 2.
  const bool forward = GetSense() > 0;
  oStart = YaxCrvParam(forward ? range[0] : range[1], curve);
  oEnd = YaxCrvParam(forward ? range[1] : range[0], curve);
}

void YaxEdge::GetBoundingCells(YaxListPtrYaxCell& oCells) const {
  oCells.Append(GetStartVertex());
  // A closed edge has one vertex, which must not be listed twice.
  if (!IsClosed()) oCells.Append(GetEndVertex());
}

void YaxEdge::GetBoundedCells(YaxListPtrYaxCell& oCells) const {
  const YaxBodyData& data = GetBody()->GetData();
  for (const int f : data.edgeFaces[GetIndex()]) oCells.Append(data.faces[f].get());
}

void YaxEdge::GetFaces(YaxListPtrYaxFace& oFaces) const {
  const YaxBodyData& data = GetBody()->GetData();
  for (const int f : data.edgeFaces[GetIndex()]) oFaces.Append(data.faces[f].get());
}

bool YaxEdge::IsBounding(const YaxFace* iFace) const {
  // Indices have meaning only within one body. Without this test a face of another body with the
  // same index would pass as bounded by this edge.
  if (!iFace || iFace->GetBody() != GetBody()) return false;
  const auto& faces = GetBody()->GetData().edgeFaces[GetIndex()];
  return std::find(faces.begin(), faces.end(), iFace->GetIndex()) != faces.end();
}

YaxEdgeKind YaxEdge::GetKind() const { return GetBody()->GetData().EdgeKind(GetIndex()); }

bool YaxEdge::IsClosed() const {
  const auto& ends = GetBody()->GetData().edgeEnds[GetIndex()];
  // Closed means one shared vertex. Two separate vertices at the same place do not close an edge.
  return ends[0] == ends[1];
}

// Lists the chain in ascending edge index; GetChainRun gives the same chain in the order in which
// it is walked. An edge that continues into no other is a chain of its own.
void YaxEdge::GetChain(YaxListPtrYaxEdge& oEdges) const {
  const YaxBodyData& data = GetBody()->GetData();
  for (const int e : data.chains[data.edgeChain[GetIndex()]]) oEdges.Append(data.edges[e].get());
}

void YaxEdge::GetChainRun(YaxListPtrYaxEdge& oEdges) const {
  const YaxBodyData& data = GetBody()->GetData();
  for (const int e : data.chainRuns[data.edgeChain[GetIndex()]]) oEdges.Append(data.edges[e].get());
}

bool YaxEdge::GetChainEnds(YaxVertex*& oFirst, YaxVertex*& oLast) const {
  const YaxBodyData& data = GetBody()->GetData();
  const auto& ends = data.chainEnds[data.edgeChain[GetIndex()]];
  // Both ends are -1 for a closed chain and both are set otherwise, so testing one is enough. On
  // false the outputs are left untouched.
  if (ends[0] < 0) return false;
  oFirst = data.vertices[ends[0]].get();
  oLast = data.vertices[ends[1]].get();
  return true;
}

// The lowest persistent tag decides, so each edge of a chain names the same representative,
// whatever the index order. The result is not null, since the chain contains at least this edge.
YaxEdge* YaxEdge::GetChainRepresentative() const {
  const YaxBodyData& data = GetBody()->GetData();
  YaxEdge* best = nullptr;
  for (const int e : data.chains[data.edgeChain[GetIndex()]])
    if (!best || data.edges[e]->GetPersistentTag() < best->GetPersistentTag()) best = data.edges[e].get();
  return best;
}

// The middle is taken in parameter, not in arc length. A range of 2 to 5 gives 3.5 for either
// sense.
YaxMathPoint YaxEdge::GetMiddlePoint() const {
  YaxCrvParam start, end, middle;
  GetParams(start, end);
  middle.SetParam(0.5, start, end);
  return GetEdgeCurve()->GetPoint(middle.GetParam());
}

// Edge boxes are not kept: the kernel computes the box again on each call.
YaxMathBox YaxEdge::GetBoundingBox() const { return BoxOf(GetBody()->GetData().edgeShapes[GetIndex()]); }

// Faces.

YaxGeometry* YaxFace::GetGeometry() const { return GetSurface(); }
YaxSurface* YaxFace::GetSurface() const { return GetBody()->GetData().faceSurfaces[GetIndex()]; }
void YaxFace::GetLimits(YaxSurLimits& oLimits) const {
  oLimits = GetBody()->GetData().faceLimits[GetIndex()];
}
int YaxFace::GetOrientation() const { return GetBody()->GetData().faceOrientation[GetIndex()]; }

bool YaxFace::GetNormal(const YaxSurParam& iParam, YaxMathVector& oNormal) const {
  gp_Vec normal;
  try {
    // A surface point without a normal, such as the apex of a cone, and a kernel failure both give
    // false and leave oNormal unchanged.
    if (!YaxFaceNormal(GetBody()->GetData(), GetIndex(), iParam.GetU(), iParam.GetV(), normal)) return false;
  } catch (const Standard_Failure&) {
    return false;
  }
  oNormal = YaxToMath(normal);
  return true;
}

bool YaxFace::GetParamOfVertex(const YaxVertex* iVertex, YaxSurParam& oParam) const {
  if (!iVertex || iVertex->GetBody() != GetBody()) return false;
  const YaxBodyData& data = GetBody()->GetData();
  const auto& edges = data.vertexEdges[iVertex->GetIndex()];
  // The vertex must end an edge that bounds this face. An isolated vertex has no edges and is
  // therefore refused, even if it lies on the surface.
  const bool bounds = std::any_of(edges.begin(), edges.end(), [&](int e) {
    const auto& faces = data.edgeFaces[e];
    return std::find(faces.begin(), faces.end(), GetIndex()) != faces.end();
  });
  if (!bounds) return false;
  try {
    const gp_Pnt2d uv =
        BRep_Tool::Parameters(data.vertexShapes[iVertex->GetIndex()], data.faceShapes[GetIndex()]);
    oParam = YaxSurParam(uv.X(), uv.Y(), GetSurface());
    return true;
  } catch (const Standard_Failure&) {
    return false;
  }
}

bool YaxFace::GetNormalAtVertex(const YaxVertex* iVertex, YaxMathVector& oNormal) const {
  YaxSurParam param;
  return GetParamOfVertex(iVertex, param) && GetNormal(param, oNormal);
}

void YaxFace::GetBoundingCells(YaxListPtrYaxCell& oCells) const {
  const YaxBodyData& data = GetBody()->GetData();
  for (const int e : data.faceEdges[GetIndex()]) oCells.Append(data.edges[e].get());
}

void YaxFace::GetEdges(YaxListPtrYaxEdge& oEdges) const {
  const YaxBodyData& data = GetBody()->GetData();
  for (const int e : data.faceEdges[GetIndex()]) oEdges.Append(data.edges[e].get());
}

// The list takes non-const pointers, hence the cast. A face reports itself.
void YaxFace::GetFaces(YaxListPtrYaxFace& oFaces) const { oFaces.Append(const_cast<YaxFace*>(this)); }

namespace {
GProp_GProps FaceProperties(const TopoDS_Face& iFace) {
  // A new GProp_GProps has zero mass, so a kernel failure before anything is added shows up as an
  // area of 0.
  GProp_GProps properties;
  try {
    BRepGProp::SurfaceProperties(iFace, properties);
  } catch (const Standard_Failure&) {
  }
  return properties;
}
}  // namespace

// For surface properties the mass is the area.
double YaxFace::GetArea() const { return FaceProperties(GetBody()->GetData().faceShapes[GetIndex()]).Mass(); }

YaxMathPoint YaxFace::GetCentroid() const {
  const GProp_GProps properties = FaceProperties(GetBody()->GetData().faceShapes[GetIndex()]);
  // Without a positive mass there is no meaningful centre, so a default point is returned.
  if (properties.Mass() <= 0.0) return {};
  return YaxToMath(properties.CentreOfMass());
}

YaxMathBox YaxFace::GetBoundingBox() const {
  const YaxBodyData& data = GetBody()->GetData();
  const auto index = static_cast<std::size_t>(GetIndex());
  // The table gets its size on first use. The reference below has to be taken after this, because
  // a resize may move the elements.
  if (data.faceBoxes.size() != data.faceShapes.size()) data.faceBoxes.resize(data.faceShapes.size());
  std::optional<YaxMathBox>& known = data.faceBoxes[index];
  // An empty optional means not computed yet, which is different from a computed box that is
  // empty.
  if (!known) known = BoxOf(data.faceShapes[index]);
  return *known;
}

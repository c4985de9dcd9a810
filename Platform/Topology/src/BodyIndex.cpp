// Indexing of a kernel shape into a body: cells, their neighbours, geometries and tags.

#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "TopologyKernel.h"
#include "YaxGeoFactory.h"

// Turns a kernel shape into a body whose vertices, edges and faces are numbered from 0, with
// parallel lists for their neighbours, geometries and limits. YaxIndexShape makes a body around
// the shape, then a ShapeIndexer fills the body's data in a fixed order: vertices, edges, faces,
// links between edges and faces, free wires. Cells and geometries draw their tags from one source
// as they are made, either fresh from the factory or replayed from a stored list, so a replay fits
// only while that order stays the same. A stored list that runs out sets the failed flag and
// yields YaxNoTag, and indexing goes on.
YaxULONG32 YaxTagSource::Next() {
  YaxULONG32 tag = YaxNoTag;
  if (!_stored) {
    tag = _factory.NextTag();
  } else if (_next < _stored->size()) {
    tag = (*_stored)[_next++];
  } else {
    _failed = true;
  }
  _given.push_back(tag);
  return tag;
}

namespace {

// Faces on one kernel surface under one placement share a YaxSurface.
class SurfaceTable {
 public:
  // One kernel surface used under two placements gives two entries. The kernel compares how
  // locations are composed, so equal matrices built up differently count as different placements.
  YaxSurface* Find(const Handle(Geom_Surface) & iSurface, const TopLoc_Location& iLocation) const {
    const auto found = _table.find(iSurface.get());
    if (found == _table.end()) return nullptr;
    for (const auto& [location, surface] : found->second)
      if (location.IsEqual(iLocation)) return surface;
    return nullptr;
  }
  void Add(const Handle(Geom_Surface) & iSurface, const TopLoc_Location& iLocation, YaxSurface* iYax) {
    _table[iSurface.get()].emplace_back(iLocation, iYax);
  }

 private:
  // The keys are bare addresses; the shape held in the body data keeps those surfaces alive while
  // the table is in use.
  std::unordered_map<const Geom_Surface*, std::vector<std::pair<TopLoc_Location, YaxSurface*>>> _table;
};

// Serves a single Run, since its maps and tables are filled once and not reset. The raw geometry
// pointers it stores point at objects owned by the data's geometries list; growth of that list
// moves the unique pointers, not the objects.
class ShapeIndexer {
 public:
  ShapeIndexer(YaxGeoFactory& iFactory, YaxTagSource& ioTags, YaxBodyData& ioData)
      : _factory(iFactory), _tags(ioTags), _data(ioData) {}

  bool Run(YaxBody* iBody) {
    _body = iBody;
    // The maps number shapes from 1 and treat uses that differ only in orientation as one shape,
    // keeping the use met first. That first use sets the direction of an edge cell.
    TopExp::MapShapes(_data.shape, TopAbs_VERTEX, _vertexMap);
    TopExp::MapShapes(_data.shape, TopAbs_EDGE, _edgeMap);
    TopExp::MapShapes(_data.shape, TopAbs_FACE, _faceMap);
    SelectVisibleCells();
    if (_data.vertexShapes.empty() && _data.edgeShapes.empty() && _data.faceShapes.empty()) {
      _factory.SetLastError("the shape holds no vertex, edge or face");
      return false;
    }
    // The order matters beyond the tags: edges look up vertex cells, links need the edge ranges
    // and the shared surfaces, and the search for bare edges needs the links.
    MakeVertices();
    if (!MakeEdges()) return false;
    if (!MakeFaces()) return false;
    LinkEdgesToFaces();
    IndexFreeWires();
    _data.solid = TopExp_Explorer(_data.shape, TopAbs_SOLID).More();
    // The highest dimension present wins: a solid with a loose wire beside it gives 3, a lone wire
    // gives 1.
    _data.dimension = _data.solid ? 3 : !_data.faceShapes.empty() ? 2 : !_data.edgeShapes.empty() ? 1 : 0;
    _data.edgeSmooth.assign(_data.edgeShapes.size(), -1);
    return true;
  }

 private:
  // Degenerate edges are no cells, nor the vertices that only they use (poles, apexes).
  void SelectVisibleCells() {
    // Sized one larger because kernel indices start at 1 while cells start at 0. With three edges
    // of which the second is degenerate, _edgeCell becomes {-1, 0, -1, 1}.
    std::vector<char> vertexUsed(_vertexMap.Extent() + 1, 0);
    std::vector<char> vertexInEdge(_vertexMap.Extent() + 1, 0);
    _edgeCell.assign(_edgeMap.Extent() + 1, -1);
    for (int i = 1; i <= _edgeMap.Extent(); ++i) {
      const TopoDS_Edge& edge = TopoDS::Edge(_edgeMap(i));
      const bool degenerate = BRep_Tool::Degenerated(edge);
      for (TopExp_Explorer ex(edge, TopAbs_VERTEX); ex.More(); ex.Next()) {
        const int v = _vertexMap.FindIndex(ex.Current());
        vertexInEdge[v] = 1;
        if (!degenerate) vertexUsed[v] = 1;
      }
      if (degenerate) continue;
      _edgeCell[i] = static_cast<int>(_data.edgeShapes.size());
      _data.edgeShapes.push_back(edge);
    }
    _vertexCell.assign(_vertexMap.Extent() + 1, -1);
    for (int i = 1; i <= _vertexMap.Extent(); ++i) {
      // A vertex that belongs to no edge at all is kept, so a loose point still becomes a cell.
      if (!vertexUsed[i] && vertexInEdge[i]) continue;
      _vertexCell[i] = static_cast<int>(_data.vertexShapes.size());
      _data.vertexShapes.push_back(TopoDS::Vertex(_vertexMap(i)));
    }
    for (int i = 1; i <= _faceMap.Extent(); ++i) _data.faceShapes.push_back(TopoDS::Face(_faceMap(i)));
  }

  void MakeVertices() {
    const std::size_t n = _data.vertexShapes.size();
    _data.vertexPoints.resize(n);
    _data.vertexEdges.resize(n);
    _data.vertexCorner.assign(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
      _data.vertices.push_back(
          std::make_unique<YaxVertex>(&_factory, _tags.Next(), _body, static_cast<int>(i)));
      auto point = std::make_unique<YaxPoint>(&_factory, _tags.Next(),
                                              YaxToMath(BRep_Tool::Pnt(_data.vertexShapes[i])));
      _data.vertexPoints[i] = point.get();
      _data.geometries.push_back(std::move(point));
    }
  }

  bool MakeEdges() {
    const std::size_t n = _data.edgeShapes.size();
    _data.edgeEnds.resize(n);
    _data.edgeSides.resize(n);
    _data.edgeFaces.resize(n);
    _data.edgeCurves.assign(n, nullptr);
    _data.edgeSense.resize(n);
    _data.edgeRange.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
      const TopoDS_Edge& edge = _data.edgeShapes[i];
      _data.edges.push_back(std::make_unique<YaxEdge>(&_factory, _tags.Next(), _body, static_cast<int>(i)));
      TopoDS_Vertex first, last;
      TopExp::Vertices(edge, first, last, Standard_True);
      // An internal or external edge has no oriented ends: take them as the curve runs.
      if (first.IsNull() || last.IsNull()) TopExp::Vertices(edge, first, last, Standard_False);
      // An edge still without a vertex at one end, such as one on an unbounded curve, makes the
      // whole indexing fail.
      if (first.IsNull() || last.IsNull()) {
        _factory.SetLastError("an edge has no vertex at one end");
        return false;
      }
      // Both lookups give a valid cell, because SelectVisibleCells marked every vertex of a
      // non-degenerate edge as used.
      const int start = _vertexCell[_vertexMap.FindIndex(first)];
      const int end = _vertexCell[_vertexMap.FindIndex(last)];
      // The ends follow the oriented edge, while edgeRange below follows the curve. For a reversed
      // edge with range 0 to 5, the start vertex lies at parameter 5, and edgeSense is -1 to tell
      // the two apart.
      _data.edgeEnds[i] = {start, end};
      _data.vertexEdges[start].push_back(static_cast<int>(i));
      // A closed edge, such as a full circle with ends {0, 0}, is listed once at its vertex.
      if (end != start) _data.vertexEdges[end].push_back(static_cast<int>(i));
      _data.edgeSense[i] = edge.Orientation() == TopAbs_REVERSED ? -1 : 1;
      double f = 0.0, l = 0.0;
      BRep_Tool::Range(edge, f, l);
      _data.edgeRange[i] = {f, l};
    }
    return true;
  }

  bool MakeFaces() {
    const std::size_t n = _data.faceShapes.size();
    _data.faceEdges.resize(n);
    _data.faceSurfaces.resize(n);
    _data.faceOrientation.resize(n);
    _data.faceLimits.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
      const TopoDS_Face& face = _data.faceShapes[i];
      _data.faces.push_back(std::make_unique<YaxFace>(&_factory, _tags.Next(), _body, static_cast<int>(i)));
      double u0, u1, v0, v1;
      BRepTools::UVBounds(face, u0, u1, v0, v1);
      _data.faceLimits[i] = YaxSurLimits(u0, u1, v0, v1);
      _data.faceOrientation[i] = face.Orientation() == TopAbs_REVERSED ? -1 : 1;
      TopLoc_Location location;
      // This form gives the surface without its placement, so faces can be matched by address; the
      // form used below to make the YaxSurface applies the placement and may return a fresh copy
      // each time.
      const Handle(Geom_Surface)& surface = BRep_Tool::Surface(face, location);
      if (surface.IsNull()) {
        _factory.SetLastError("a face has no surface");
        return false;
      }
      YaxSurface* shared = _surfaces.Find(surface, location);
      if (!shared) {
        // A tag is drawn only for a surface not met before, so the sharing of surfaces also
        // decides how many tags a shape uses.
        auto made = YaxMakeSurface(&_factory, _tags.Next(), BRep_Tool::Surface(face), _data.faceLimits[i]);
        if (!made) {
          _factory.SetLastError("a face surface cannot be read");
          return false;
        }
        shared = made.get();
        _surfaces.Add(surface, location, shared);
        _data.geometries.push_back(std::move(made));
      } else {
        WidenLimits(*shared, _data.faceLimits[i]);
      }
      _data.faceSurfaces[i] = shared;
    }
    return true;
  }

  // Keeps a shared surface's limits as the box round all its faces so far: u from 0 to 1 joined
  // with u from 2 to 3 gives 0 to 3, the gap included. Each face's own limits stay in faceLimits.
  static void WidenLimits(YaxSurface& ioSurface, const YaxSurLimits& iFace) {
    const YaxSurLimits& old = ioSurface.GetLimits();
    ioSurface.SetLimits(
        YaxSurLimits(std::min(old.GetUMin(), iFace.GetUMin()), std::max(old.GetUMax(), iFace.GetUMax()),
                     std::min(old.GetVMin(), iFace.GetVMin()), std::max(old.GetVMax(), iFace.GetVMax())));
  }

  // Every use of an edge by a face, with its p-curve; then the edge curves, which list one p-curve
  // per carrying surface.
  void LinkEdgesToFaces() {
    for (std::size_t f = 0; f < _data.faceShapes.size(); ++f) {
      const TopoDS_Face& face = _data.faceShapes[f];
      for (TopExp_Explorer ex(face, TopAbs_EDGE); ex.More(); ex.Next()) {
        const int e = _edgeCell[_edgeMap.FindIndex(ex.Current())];
        if (e < 0) continue;
        const TopoDS_Edge& use = TopoDS::Edge(ex.Current());
        // The p-curve is made before this side is appended, so MakePCurve sees only the earlier
        // uses. A seam adds two sides with the same face, whereas edgeFaces and faceEdges below
        // record that pair once.
        _data.edgeSides[e].push_back({static_cast<int>(f), use.Orientation(), MakePCurve(e, use, face, f)});
        auto& faces = _data.edgeFaces[e];
        if (std::find(faces.begin(), faces.end(), static_cast<int>(f)) == faces.end()) {
          faces.push_back(static_cast<int>(f));
          _data.faceEdges[f].push_back(e);
        }
      }
    }
    // Runs after all faces are linked, because an edge curve gathers the p-curves of every side at
    // once.
    for (std::size_t e = 0; e < _data.edgeShapes.size(); ++e) MakeEdgeCurve(static_cast<int>(e));
  }

  // Wires outside faces, with each edge's orientation relative to its own direction.
  void IndexFreeWires() {
    _data.edgeWire.assign(_data.edgeShapes.size(), -1);
    _data.edgeWireOrientation.assign(_data.edgeShapes.size(), 0);
    for (TopExp_Explorer wires(_data.shape, TopAbs_WIRE, TopAbs_FACE); wires.More(); wires.Next()) {
      std::vector<int> members;
      for (TopoDS_Iterator it(wires.Current(), Standard_True, Standard_True); it.More(); it.Next()) {
        const int e = _edgeCell[_edgeMap.FindIndex(it.Value())];
        // The first wire to reach an edge keeps it; a later wire, or a second pass in the same
        // wire, skips it.
        if (e < 0 || _data.edgeWire[e] >= 0) continue;
        // The index is that of the wire about to be stored. It is appended only when it has
        // members, so no number is skipped.
        _data.edgeWire[e] = static_cast<int>(_data.wires.size());
        // An edge first met forward in a face but run reversed by this wire gets -1.
        _data.edgeWireOrientation[e] = it.Value().Orientation() == _data.edgeShapes[e].Orientation() ? 1 : -1;
        members.push_back(e);
      }
      if (!members.empty()) _data.wires.push_back(std::move(members));
    }
    // An edge of no face and no wire (a bare edge of a compound) is a wire of its own.
    for (std::size_t e = 0; e < _data.edgeShapes.size(); ++e) {
      if (_data.edgeWire[e] >= 0 || !_data.edgeSides[e].empty()) continue;
      _data.edgeWire[e] = static_cast<int>(_data.wires.size());
      _data.edgeWireOrientation[e] = 1;
      _data.wires.push_back({static_cast<int>(e)});
    }
  }

  // Answers null when the kernel has no curve for this use, but also when the edge already has a
  // p-curve on the same YaxSurface. Two faces sharing a surface thus leave the second side null,
  // so a null side does not mean that the edge lacks a p-curve there.
  YaxPCurve* MakePCurve(int iEdge, const TopoDS_Edge& iUse, const TopoDS_Face& iFace,
                        std::size_t iFaceIndex) {
    double f = 0.0, l = 0.0;
    const Handle(Geom2d_Curve) curve = BRep_Tool::CurveOnSurface(iUse, iFace, f, l);
    if (curve.IsNull()) return nullptr;
    // One p-curve per carrying surface: a seam's second use shares the first.
    for (const YaxEdgeSide& side : _data.edgeSides[iEdge])
      if (side.pcurve && _data.faceSurfaces[side.face] == _data.faceSurfaces[iFaceIndex]) return nullptr;
    // The limits come from the edge's own range, not from f and l, so the p-curve and the 3D curve
    // are bounded by the same parameters.
    const auto& range = _data.edgeRange[iEdge];
    auto made = YaxMakePCurve(&_factory, _tags.Next(), curve, _data.faceSurfaces[iFaceIndex],
                              YaxCrvLimits(YaxCrvParam(range[0]), YaxCrvParam(range[1])));
    YaxPCurve* pcurve = made.get();
    _data.geometries.push_back(std::move(made));
    return pcurve;
  }

  void MakeEdgeCurve(int iEdge) {
    const TopoDS_Edge& edge = _data.edgeShapes[iEdge];
    double f = 0.0, l = 0.0;
    // The curve is null for an edge known only by its p-curves. The edge curve is still made, with
    // a null 3D curve, and one tag fewer is drawn.
    Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, f, l);
    const auto& range = _data.edgeRange[iEdge];
    const YaxCrvLimits limits{YaxCrvParam(range[0]), YaxCrvParam(range[1])};
    YaxCurve* curve3d = nullptr;
    if (!curve.IsNull()) {
      auto made = YaxMakeCurve(&_factory, _tags.Next(), curve, limits);
      curve3d = made.get();
      _data.geometries.push_back(std::move(made));
    }
    std::vector<YaxPCurve*> pcurves;
    for (const YaxEdgeSide& side : _data.edgeSides[iEdge])
      if (side.pcurve) pcurves.push_back(side.pcurve);
    auto carrier = YaxCurveCarrierPtr(new YaxCurveCarrier);
    carrier->curve = curve;
    auto edgeCurve = std::make_unique<YaxEdgeCurve>(&_factory, _tags.Next(), std::move(carrier), limits,
                                                    curve3d, std::move(pcurves));
    // Reads the list back from the edge curve because the local vector has been moved from.
    for (YaxPCurve* pcurve : edgeCurve->GetPCurves()) pcurve->SetReferenceCurve(curve3d);
    _data.edgeCurves[iEdge] = edgeCurve.get();
    _data.geometries.push_back(std::move(edgeCurve));
  }

  YaxGeoFactory& _factory;
  YaxTagSource& _tags;
  YaxBodyData& _data;
  YaxBody* _body = nullptr;
  TopTools_IndexedMapOfShape _vertexMap, _edgeMap, _faceMap;
  std::vector<int> _vertexCell, _edgeCell;
  SurfaceTable _surfaces;
};

}  // namespace

std::unique_ptr<YaxBody> YaxIndexShape(YaxGeoFactory& ioFactory, const TopoDS_Shape& iShape,
                                       YaxTagSource& ioTags, bool iWithLiveBody, bool iDefaultManifolds) {
  auto data = std::make_unique<YaxBodyData>();
  data->shape = iShape;
  // The reference stays good after the move below, since moving a unique pointer leaves the data
  // at its address.
  YaxBodyData& index = *data;
  auto body = std::make_unique<YaxBody>(&ioFactory, ioTags.Next(), std::move(data));
  // On failure the half-filled body is destroyed here, but the tags it drew are not given back.
  if (!ShapeIndexer(ioFactory, ioTags, index).Run(body.get())) return nullptr;
  // Taken before the default manifolds draw theirs, so the list covers the body, its cells and its
  // geometries.
  index.indexTags = ioTags.Given();
  YaxComputePatches(index, ioFactory.GetResolution(), ioFactory.GetAngularTolerance());
  if (iWithLiveBody) {
    index.live = std::make_unique<YaxLiveBody>(body.get());
    if (iDefaultManifolds) YaxBuildDefaultManifolds(*body, ioTags);
  } else {
    // Chains are built here only for a body without a live body; default manifolds are made only
    // for one that has it.
    YaxBuildChains(index, ioFactory.GetResolution(), ioFactory.GetAngularTolerance());
  }
  return body;
}

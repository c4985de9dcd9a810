// Cell manifolds, declarative manifolds and the live body that indexes them.

#include <Standard_Failure.hxx>

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "TopologyKernel.h"
#include "YaxGeoFactory.h"

namespace {

// Groups the faces, edges and vertices of a body into cell manifolds, with one table per dimension
// leading from a cell's index to its manifold. YaxBuildDefaultManifolds fills a live body from the
// patches, chains and vertices of the body data; later calls split a face manifold or declare a
// set of them together. Both routes end in AddManifold or AddDeclarative, which take ownership and
// set the links. The queries combine the tables with the adjacency arrays of the body data, and
// append to their output lists without clearing them.
YaxBodyDeclarationsReader gDeclarationsReader = nullptr;

// The answer is worked out on first request and kept in edgeSmooth: negative means not yet asked,
// 0 not smooth, 1 smooth. The entry is written even though the body data come in as const.
bool IsSmoothEdge(const YaxBodyData& iData, int iEdge) {
  signed char& known = iData.edgeSmooth[iEdge];
  if (known < 0) {
    const auto& sides = iData.edgeSides[iEdge];
    try {
      // The empty test has to come first, since front() needs an element; an edge without sides
      // counts as not smooth.
      known = !sides.empty() && YaxIsSmoothAlong(iData, iEdge, sides.front().face, YaxSmoothAngle) ? 1 : 0;
    } catch (const Standard_Failure&) {
      // A kernel failure is stored as not smooth, so the edge is not tried again.
      known = 0;
    }
  }
  return known == 1;
}

}  // namespace

YaxCellManifold::YaxCellManifold(YaxGeoFactory* iFactory, YaxULONG32 iTag, YaxBody* iBody, int iDimension,
                                 std::vector<YaxCell*> iCells)
    : YaxManifold(iFactory, iTag, iBody), _dimension(iDimension), _cells(std::move(iCells)) {}

void YaxCellManifold::GetCells(YaxListPtrYaxCell& oCells) const {
  for (YaxCell* cell : _cells) oCells.Append(cell);
}

// Compares the manifold that the cell reports with this one instead of searching _cells; a null
// cell or one of another body gives false.
bool YaxCellManifold::Contains(const YaxCell* iCell) const {
  return iCell && iCell->GetBody() == GetBody() && iCell->GetCellManifold() == this;
}

void YaxCellManifold::GetFaces(YaxListPtrYaxFace& oFaces) const {
  // The downcast below is unchecked, so it may run on face cells alone; manifolds of edges or
  // vertices append nothing.
  if (_dimension != 2) return;
  for (YaxCell* cell : _cells) oFaces.Append(static_cast<YaxFace*>(cell));
}

void YaxCellManifold::GetCellManifolds(YaxListPtrYaxCellManifold& oManifolds) const {
  // A cell manifold answers with itself, so a caller can expand cell and declarative manifolds in
  // the same way.
  oManifolds.Append(const_cast<YaxCellManifold*>(this));
}

YaxMathBox YaxCellManifold::GetBoundingBox() const {
  YaxMathBox box;
  for (YaxCell* cell : _cells) box.Add(cell->GetBoundingBox());
  return box;
}

YaxDeclarativeManifold::YaxDeclarativeManifold(YaxGeoFactory* iFactory, YaxULONG32 iTag, YaxBody* iBody,
                                               YaxDeclarativeKind iKind, const YaxMathLine& iAxis,
                                               std::vector<YaxCellManifold*> iManifolds)
    : YaxManifold(iFactory, iTag, iBody), _kind(iKind), _axis(iAxis), _manifolds(std::move(iManifolds)) {}

void YaxDeclarativeManifold::GetCellManifolds(YaxListPtrYaxCellManifold& oManifolds) const {
  for (YaxCellManifold* manifold : _manifolds) oManifolds.Append(manifold);
}

void YaxDeclarativeManifold::GetFaces(YaxListPtrYaxFace& oFaces) const {
  for (YaxCellManifold* manifold : _manifolds) manifold->GetFaces(oFaces);
}

// The three tables get their size here and do not grow in Attach, so the vertices, edges and faces
// must be in the body data before the live body is made.
YaxLiveBody::YaxLiveBody(YaxBody* iBody) : _body(iBody) {
  const YaxBodyData& data = iBody->GetData();
  _ofCell[0].assign(data.vertices.size(), nullptr);
  _ofCell[1].assign(data.edges.size(), nullptr);
  _ofCell[2].assign(data.faces.size(), nullptr);
}

YaxLiveBody::~YaxLiveBody() = default;

YaxLiveBody* YaxLiveBody::GetLiveBody(const YaxBody* iBody) { return iBody ? iBody->GetLiveBody() : nullptr; }

void YaxLiveBody::SetDeclarationsReader(YaxBodyDeclarationsReader iReader) { gDeclarationsReader = iReader; }
YaxBodyDeclarationsReader YaxLiveBody::GetDeclarationsReader() { return gDeclarationsReader; }

// Overwrites whatever entry a cell had. SplitFaceManifold relies on this: the moved faces pass to
// the new manifold without being detached from the old one first.
void YaxLiveBody::Attach(YaxCellManifold* iManifold) {
  for (YaxCell* cell : iManifold->_cells) _ofCell[iManifold->_dimension][cell->GetIndex()] = iManifold;
}

YaxCellManifold* YaxLiveBody::AddManifold(std::unique_ptr<YaxCellManifold> iManifold) {
  // The raw pointer is taken before the move, which leaves iManifold null. It stays good when the
  // vector grows, because the owners move and the manifold itself does not.
  YaxCellManifold* manifold = iManifold.get();
  _manifolds.push_back(std::move(iManifold));
  Attach(manifold);
  return manifold;
}

YaxDeclarativeManifold* YaxLiveBody::AddDeclarative(std::unique_ptr<YaxDeclarativeManifold> iManifold) {
  YaxDeclarativeManifold* declarative = iManifold.get();
  _declaratives.push_back(std::move(iManifold));
  for (YaxCellManifold* manifold : declarative->GetCellManifolds()) {
    // A manifold has one declarative link, and a draft holds on to it; otherwise the latest
    // declaration wins. Pattern then draft ends at the draft, and draft then pattern also stays at
    // the draft, though the pattern still lists the manifold.
    const YaxDeclarativeManifold* old = manifold->_declarative;
    if (!old || old->GetKind() != YaxDeclarativeKind::Draft) manifold->_declarative = declarative;
  }
  return declarative;
}

YaxCellManifold* YaxLiveBody::GetCellManifold(const YaxCell* iCell) const {
  // An index has meaning only within its own body, so a foreign cell is turned away before the
  // table is read. The result is also null for a cell that no manifold has claimed.
  if (!iCell || iCell->GetBody() != _body) return nullptr;
  const int dimension = iCell->GetDimension();
  return _ofCell[dimension][iCell->GetIndex()];
}

// Gives the one manifold that holds all the cells. An empty list, a cell without a manifold or two
// cells that disagree give null.
YaxCellManifold* YaxLiveBody::GetCellManifold(const YaxListPtrYaxCell& iCells) const {
  YaxCellManifold* common = nullptr;
  for (const YaxCell* cell : iCells) {
    YaxCellManifold* manifold = GetCellManifold(cell);
    if (!manifold || (common && manifold != common)) return nullptr;
    common = manifold;
  }
  return common;
}

void YaxLiveBody::GetCellManifolds(const YaxListPtrYaxFace& iFaces,
                                   YaxListPtrYaxCellManifold& oManifolds) const {
  std::unordered_set<const YaxCellManifold*> seen;
  for (const YaxFace* face : iFaces) {
    YaxCellManifold* manifold = GetCellManifold(face);
    // Several faces may share a manifold; the set lets it through once, at its first face. It does
    // not look at what oManifolds already held.
    if (manifold && seen.insert(manifold).second) oManifolds.Append(manifold);
  }
}

void YaxLiveBody::GetAllCellManifolds(YaxListPtrYaxCellManifold& oManifolds) const {
  for (const auto& manifold : _manifolds) oManifolds.Append(manifold.get());
}

// Walks faces, their edges and the sides of those edges, gathering other face manifolds in the
// order they are met. found, shared and tangent run in parallel under one index k. If oEdges is
// given, it gains one edge list per appended neighbour, in the same order.
void YaxLiveBody::GetNeighbours(const YaxCellManifold* iManifold, bool iTangentOnly,
                                YaxListPtrYaxCellManifold& oNeighbours,
                                std::vector<YaxListPtrYaxEdge>* oEdges) const {
  if (!iManifold || iManifold->GetBody() != _body || iManifold->GetDimension() != 2) return;
  const YaxBodyData& data = _body->GetData();
  std::vector<const YaxCellManifold*> found;
  std::vector<YaxListPtrYaxEdge> shared;
  std::vector<char> tangent;
  std::unordered_set<int> walked;
  for (const YaxCell* face : iManifold->GetCells()) {
    for (const int e : data.faceEdges[face->GetIndex()]) {
      // An edge between two faces of this manifold is met from both; it is handled the first time.
      if (!walked.insert(e).second) continue;
      for (const YaxEdgeSide& side : data.edgeSides[e]) {
        const YaxCellManifold* other = _ofCell[2][side.face];
        if (!other || other == iManifold) continue;
        auto at = std::find(found.begin(), found.end(), other);
        if (at == found.end()) {
          found.push_back(other);
          shared.emplace_back();
          tangent.push_back(0);
          // push_back may move the storage and invalidate the iterator, so it is taken afresh.
          at = found.end() - 1;
        }
        const std::size_t k = at - found.begin();
        // Two sides of one edge may lie on the same neighbour, as where three faces meet; the edge
        // is still listed once.
        if (!shared[k].Contains(data.edges[e].get())) shared[k].Append(data.edges[e].get());
        // One smooth edge is enough. With three shared edges of which one is smooth, the neighbour
        // counts as tangent and its list still has all three.
        if (IsSmoothEdge(data, e)) tangent[k] = 1;
      }
    }
  }
  for (std::size_t k = 0; k < found.size(); ++k) {
    // The filter waits until the walk is over, because a later edge can still turn a neighbour
    // tangent.
    if (iTangentOnly && !tangent[k]) continue;
    oNeighbours.Append(const_cast<YaxCellManifold*>(found[k]));
    if (oEdges) oEdges->push_back(shared[k]);
  }
}

void YaxLiveBody::GetCommonEdges(const YaxCellManifold* iFirst, const YaxCellManifold* iSecond,
                                 YaxListPtrYaxEdge& oEdges) const {
  if (!iFirst || !iSecond || iFirst == iSecond || iFirst->GetBody() != _body || iSecond->GetBody() != _body)
    return;
  if (iFirst->GetDimension() != 2 || iSecond->GetDimension() != 2) return;
  const YaxBodyData& data = _body->GetData();
  std::vector<int> edges;
  for (const YaxCell* face : iFirst->GetCells())
    for (const int e : data.faceEdges[face->GetIndex()]) {
      const auto& sides = data.edgeSides[e];
      const bool touches = std::any_of(sides.begin(), sides.end(), [&](const YaxEdgeSide& side) {
        return _ofCell[2][side.face] == iSecond;
      });
      if (touches) edges.push_back(e);
    }
  // An edge with two faces of iFirst is pushed twice, and unique drops only adjacent repeats, so
  // sorting comes first: 7, 3, 7 becomes 3, 7. The result is in index order.
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  for (const int e : edges) oEdges.Append(data.edges[e].get());
}

// A null face or one of another body gives -1, which GetPatch takes as nothing to append.
int YaxLiveBody::GetPatchIndex(const YaxFace* iFace) const {
  return iFace && iFace->GetBody() == _body ? _body->GetData().facePatch[iFace->GetIndex()] : -1;
}

void YaxLiveBody::GetPatch(const YaxFace* iFace, YaxListPtrYaxFace& oFaces) const {
  const int patch = GetPatchIndex(iFace);
  if (patch < 0) return;
  const YaxBodyData& data = _body->GetData();
  for (const int f : data.patches[patch]) oFaces.Append(data.faces[f].get());
}

YaxCellManifold* YaxLiveBody::SplitFaceManifold(const YaxListPtrYaxFace& iFaces) {
  if (iFaces.IsEmpty()) return nullptr;
  YaxListPtrYaxCell cells;
  for (YaxFace* face : iFaces) cells.Append(face);
  // Repeats must go before the size test: one face given twice out of a manifold of two would
  // count as two and be refused.
  cells.RemoveDuplicates();
  YaxCellManifold* from = GetCellManifold(cells);
  // At least one face has to stay behind, so that neither part is empty: of six faces five may
  // move, but six give null. Faces from different manifolds are refused too, through the null
  // common manifold.
  if (!from || from->GetDimension() != 2 || static_cast<std::size_t>(cells.Size()) >= from->_cells.size())
    return nullptr;
  std::unordered_set<const YaxCell*> moving(cells.begin(), cells.end());
  std::vector<YaxCell*> kept, moved;
  // Walking the source list keeps its order in both parts, whatever the order of iFaces.
  for (YaxCell* cell : from->_cells) (moving.count(cell) ? moved : kept).push_back(cell);
  from->_cells = std::move(kept);
  YaxGeoFactory* factory = _body->GetContainer();
  auto split = std::make_unique<YaxCellManifold>(factory, factory->NextTag(), _body, 2, std::move(moved));
  // The link is copied directly, without AddDeclarative; the member lists of the declaratives are
  // brought up to date below.
  split->_declarative = from->_declarative;
  YaxCellManifold* made = AddManifold(std::move(split));
  // A draft or pattern keeps listing every manifold of its faces: the new one beside its source.
  for (const auto& declarative : _declaratives) {
    auto& members = declarative->_manifolds;
    const auto at = std::find(members.begin(), members.end(), from);
    // With members A, B and a split of A into A and N, the list becomes A, N, B.
    if (at != members.end()) members.insert(at + 1, made);
  }
  factory->Register(made);
  // Chains are rebuilt once the new manifold is in the table, the same order as in
  // YaxBuildDefaultManifolds.
  YaxBuildChains(_body->GetData(), factory->GetResolution(), factory->GetAngularTolerance());
  return made;
}

YaxDeclarativeManifold* YaxLiveBody::AddDeclarativeManifold(YaxDeclarativeKind iKind,
                                                            const YaxMathLine& iAxis,
                                                            const YaxListPtrYaxCellManifold& iManifolds) {
  const YaxMathPoint& origin = iAxis.GetOrigin();
  const YaxMathVector& direction = iAxis.GetDirection();
  // A NaN or infinite coordinate refuses the call before a tag is taken or anything is changed.
  for (const double value :
       {origin.GetX(), origin.GetY(), origin.GetZ(), direction.GetX(), direction.GetY(), direction.GetZ()})
    if (!std::isfinite(value)) return nullptr;
  std::vector<YaxCellManifold*> manifolds;
  for (YaxCellManifold* manifold : iManifolds) {
    // One unfit member refuses the whole call, while a repeated one is merely dropped.
    if (!manifold || manifold->GetBody() != _body || manifold->GetDimension() != 2) return nullptr;
    if (std::find(manifolds.begin(), manifolds.end(), manifold) == manifolds.end())
      manifolds.push_back(manifold);
  }
  if (manifolds.empty()) return nullptr;
  YaxGeoFactory* factory = _body->GetContainer();
  YaxDeclarativeManifold* made = AddDeclarative(std::make_unique<YaxDeclarativeManifold>(
      factory, factory->NextTag(), _body, iKind, iAxis, std::move(manifolds)));
  factory->Register(made);
  return made;
}

void YaxLiveBody::SetDependent(YaxCellManifold* iManifold, bool iDependent) {
  if (iManifold && iManifold->GetBody() == _body) iManifold->_dependent = iDependent;
}

// Faces come first, then edges, then vertices, and each manifold draws its tag as it is made, so
// this order decides the tags. data.live must already be set, as it is dereferenced at once.
void YaxBuildDefaultManifolds(YaxBody& ioBody, YaxTagSource& ioTags) {
  YaxBodyData& data = ioBody.GetData();
  YaxLiveBody& live = *data.live;
  YaxGeoFactory* factory = ioBody.GetContainer();
  for (const auto& patch : data.patches) {
    std::vector<YaxCell*> cells;
    for (const int f : patch) cells.push_back(data.faces[f].get());
    live.AddManifold(std::make_unique<YaxCellManifold>(factory, ioTags.Next(), &ioBody, 2, std::move(cells)));
  }
  YaxBuildChains(data, factory->GetResolution(), factory->GetAngularTolerance());
  for (const auto& chain : data.chains) {
    // The first edge speaks for the whole chain. Chains of other kinds get no manifold, so their
    // edges keep a null entry.
    const YaxEdgeKind kind = data.EdgeKind(chain.front());
    if (kind != YaxEdgeKind::Free && kind != YaxEdgeKind::Wire) continue;
    std::vector<YaxCell*> cells;
    for (const int e : chain) cells.push_back(data.edges[e].get());
    live.AddManifold(std::make_unique<YaxCellManifold>(factory, ioTags.Next(), &ioBody, 1, std::move(cells)));
  }
  for (std::size_t v = 0; v < data.vertices.size(); ++v) {
    const auto& edges = data.vertexEdges[v];
    // A vertex gets a manifold when it has no edge or ends a wire. For wire edges 0-1 and 1-2,
    // vertices 0 and 2 qualify and 1, with two edges, does not; a closed wire edge has equal ends
    // and gives none.
    const bool isolated = edges.empty();
    const bool wireEnd = edges.size() == 1 && data.EdgeKind(edges[0]) == YaxEdgeKind::Wire &&
                         data.edgeEnds[edges[0]][0] != data.edgeEnds[edges[0]][1];
    if (!isolated && !wireEnd) continue;
    live.AddManifold(std::make_unique<YaxCellManifold>(factory, ioTags.Next(), &ioBody, 0,
                                                       std::vector<YaxCell*>{data.vertices[v].get()}));
  }
}

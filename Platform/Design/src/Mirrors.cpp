// Mirror images found geometrically: each face, chain of edges and vertex of the work bodies is
// summed up once by its kind, extent and a point of its carrier, and a subject's reflected summary
// is matched against them.

#include <cmath>

#include "DesignKernel.h"
#include "YaxGMMirror.h"
#include "YaxGeoFactory.h"
#include "YaxManifold.h"
#include "YaxMathTransformation.h"
#include "YaxPGMLiveMirrorUtilities.h"

using namespace yax_design;

// The summary of a face, a face manifold, a chain or a vertex.
struct YaxPGMLiveMirrorUtilities::Shape {
  YaxGeometry* object = nullptr;  // the face, manifold, chain representative or vertex
  bool manifold = false;
  int dimension = 0;
  // Stays at -1 for vertices, which have no carrier kind, so that two vertices agree in the kind
  // test of IsImage.
  int kind = -1;
  double size = 0.0;  // area, length, or 0 for a point
  // For several faces or edges this is their common centroid, weighted by area or length.
  YaxMathPoint centre;
  YaxMathPoint onCarrier;
  const YaxCell* carrier = nullptr;  // the cell whose carrier onCarrier lies on
};

namespace {

using Shape = YaxPGMLiveMirrorUtilities::Shape;

// Weights each face's centroid by its area: areas 1 and 3 at x = 0 and x = 4 give 12 / 4 = 3. The
// list must not be empty, as its first face is read, and one face without an extent rejects the
// whole subject.
bool SummariseFaces(const std::vector<YaxCell*>& iFaces, Shape& oShape) {
  double area = 0.0;
  YaxMathVector moment;
  for (const YaxCell* cell : iFaces) {
    double faceArea = 0.0;
    YaxMathPoint centroid;
    if (!GetOuterExtent(static_cast<const YaxFace*>(cell), faceArea, centroid)) return false;
    area += faceArea;
    moment += faceArea * YaxMathVector(centroid.GetX(), centroid.GetY(), centroid.GetZ());
  }
  // Kind, carrier and the point on it come from the first face alone; area and centroid stand for
  // the whole set.
  const auto* first = static_cast<const YaxFace*>(iFaces.front());
  if (area <= 0.0 || !GetPointOn(first, oShape.onCarrier)) return false;
  moment /= area;
  oShape.dimension = 2;
  oShape.kind = GetCarrierKind(first);
  oShape.size = area;
  oShape.centre = YaxMathPoint(moment.GetX(), moment.GetY(), moment.GetZ());
  oShape.carrier = first;
  return true;
}

bool SummariseEdges(const YaxListPtrYaxEdge& iEdges, Shape& oShape) {
  double length = 0.0;
  YaxMathVector moment;
  for (const YaxEdge* edge : iEdges) {
    double edgeLength = 0.0;
    YaxMathPoint centroid;
    if (!GetExtent(edge, edgeLength, centroid)) return false;
    length += edgeLength;
    moment += edgeLength * YaxMathVector(centroid.GetX(), centroid.GetY(), centroid.GetZ());
  }
  // An empty list ends here too, with length 0, before the division and before iEdges[1], which is
  // the first edge since these lists count from 1.
  if (length <= 0.0) return false;
  moment /= length;
  oShape.dimension = 1;
  oShape.kind = GetCarrierKind(iEdges[1]);
  oShape.size = length;
  oShape.centre = YaxMathPoint(moment.GetX(), moment.GetY(), moment.GetZ());
  oShape.onCarrier = iEdges[1]->GetMiddlePoint();
  oShape.carrier = iEdges[1];
  return true;
}

// Kind and size keep their defaults, so for vertices a match comes down to the distance between
// points.
void SummariseVertex(YaxVertex* iVertex, Shape& oShape) {
  oShape.dimension = 0;
  oShape.centre = oShape.onCarrier = iVertex->GetMathPoint();
  oShape.carrier = iVertex;
}

// The summary of a subject: a face, edge (its chain) or vertex, or a manifold of one of them.
bool Summarise(YaxGeometry* iSubject, Shape& oShape) {
  oShape.object = iSubject;
  if (iSubject->IsATypeOf(YaxGeometryType::CellManifold)) {
    auto* manifold = static_cast<YaxCellManifold*>(iSubject);
    // Keeps manifolds apart from bare cells. Find compares this flag with the kind of answer asked
    // for, and the casts in GetMirrorCellManifold and GetMirrorCell depend on it.
    oShape.manifold = true;
    if (manifold->GetDimension() == 2) return SummariseFaces(manifold->GetCells(), oShape);
    if (manifold->GetDimension() == 1) {
      YaxListPtrYaxEdge edges;
      for (YaxCell* cell : manifold->GetCells()) edges.Append(static_cast<YaxEdge*>(cell));
      return SummariseEdges(edges, oShape);
    }
    SummariseVertex(static_cast<YaxVertex*>(manifold->GetFirstCell()), oShape);
    return true;
  }
  if (iSubject->IsATypeOf(YaxGeometryType::Face))
    return SummariseFaces({static_cast<YaxCell*>(iSubject)}, oShape);
  // An edge stands for its whole chain, so length and centroid are those of the chain. ShapesOf
  // lists chains by their representative, and that edge is what comes back as the image.
  if (iSubject->IsATypeOf(YaxGeometryType::Edge)) {
    YaxListPtrYaxEdge chain;
    static_cast<YaxEdge*>(iSubject)->GetChain(chain);
    return SummariseEdges(chain, oShape);
  }
  if (iSubject->IsATypeOf(YaxGeometryType::Vertex)) {
    SummariseVertex(static_cast<YaxVertex*>(iSubject), oShape);
    return true;
  }
  return false;
}

double CarrierDistance(const Shape& iShape, const YaxMathPoint& iPoint) {
  if (iShape.dimension == 2) return DistanceToCarrier(static_cast<const YaxFace*>(iShape.carrier), iPoint);
  if (iShape.dimension == 1) return DistanceToCarrier(static_cast<const YaxEdge*>(iShape.carrier), iPoint);
  return (iShape.centre - iPoint).Norm();
}

// Does the reflection of the subject's summary match the candidate?
bool IsImage(const Shape& iSubject, const YaxMathTransformation& iReflection, const Shape& iCandidate,
             double iTolerance) {
  // Kind and dimension come first because they are cheap, and because CarrierDistance casts the
  // carrier by its dimension.
  if (iCandidate.dimension != iSubject.dimension || iCandidate.kind != iSubject.kind) return false;
  // Extents compare relatively: an area or a length agrees to the tolerance per unit of size.
  if (std::abs(iCandidate.size - iSubject.size) > iTolerance * std::max(1.0, iSubject.size)) return false;
  if ((iCandidate.centre - iReflection * iSubject.centre).Norm() > iTolerance) return false;
  // Size and centroid alone cannot tell apart two equal faces that cross at their common centre;
  // the reflected point must also lie on the candidate's carrier. A negative distance counts as no
  // match.
  const double distance = CarrierDistance(iCandidate, iReflection * iSubject.onCarrier);
  return distance >= 0.0 && distance <= iTolerance;
}

}  // namespace

YaxPGMLiveMirrorUtilities::YaxPGMLiveMirrorUtilities(YaxBody* iFirstWorkBody,
                                                     YaxSoftwareConfiguration* iConfiguration)
    : _configuration(iConfiguration) {
  // A null first body leaves the list empty; SetWorkBodies can fill it later, and until then Find
  // searches just the subject's own body.
  if (iFirstWorkBody) _bodies.Append(iFirstWorkBody);
}

YaxPGMLiveMirrorUtilities::~YaxPGMLiveMirrorUtilities() = default;

// The object comes from new and belongs to the caller.
YaxPGMLiveMirrorUtilities* YaxPGMCreateGMLiveMirrorUtilities(YaxBody* iFirstWorkBody,
                                                             YaxSoftwareConfiguration* iConfiguration) {
  return new YaxPGMLiveMirrorUtilities(iFirstWorkBody, iConfiguration);
}

// Replaces the list, dropping nulls and duplicates. The answers are cleared because they depend on
// which bodies were searched; the summaries in _shapes depend on a single body and are kept.
void YaxPGMLiveMirrorUtilities::SetWorkBodies(const YaxListPtrYaxBody& iBodies) {
  _bodies.RemoveAll();
  for (YaxBody* body : iBodies)
    if (body && !_bodies.Contains(body)) _bodies.Append(body);
  _answers.clear();
}

// Summarises a body on the first request and returns the stored list afterwards, even when it is
// empty. The body must therefore stay unchanged while this object is in use.
const std::vector<Shape>& YaxPGMLiveMirrorUtilities::ShapesOf(YaxBody* iBody) {
  auto [at, added] = _shapes.try_emplace(iBody);
  if (!added) return at->second;
  std::vector<Shape>& shapes = at->second;
  auto add = [&](YaxGeometry* iObject) {
    Shape shape;
    // An object that cannot be summarised is left out of the list and so cannot be found as an
    // image.
    if (Summarise(iObject, shape)) shapes.push_back(shape);
  };
  YaxListPtrYaxFace faces;
  YaxListPtrYaxEdge edges;
  YaxListPtrYaxVertex vertices;
  iBody->GetFaces(faces);
  iBody->GetEdges(edges);
  iBody->GetVertices(vertices);
  for (YaxFace* face : faces) add(face);
  // One entry per chain: the other edges of a chain would repeat the same summary.
  for (YaxEdge* edge : edges)
    if (edge->GetChainRepresentative() == edge) add(edge);
  for (YaxVertex* vertex : vertices) add(vertex);
  // Bare cells are available for any body, but manifolds are added just when a live body is
  // attached to it.
  if (const YaxLiveBody* live = YaxLiveBody::GetLiveBody(iBody))
    for (const auto& manifold : live->GetManifolds()) add(manifold.get());
  return shapes;
}

YaxGeometry* YaxPGMLiveMirrorUtilities::Find(YaxGeometry* iSubject, YaxBody* iBody,
                                             const YaxMathPlane& iPlane, bool iManifold,
                                             YaxBody*& oImageBody) {
  double a, b, c, d;
  iPlane.GetEquation(a, b, c, d);
  // The plane enters by its exact coefficients, so a plane that differs in the last digit, or has
  // its equation reversed, is searched again. The manifold flag separates the two kinds of answer
  // for one subject.
  const auto key = std::make_tuple(static_cast<const YaxGeometry*>(iSubject), a, b, c, d, iManifold);
  if (const auto known = _answers.find(key); known != _answers.end()) {
    oImageBody = known->second.second;
    return known->second.first;
  }
  Shape subject;
  YaxGeometry* image = nullptr;
  oImageBody = nullptr;
  if (Summarise(iSubject, subject)) {
    const YaxMathTransformation reflection(iPlane);
    // The subject's own body first, when it is no work body: a symmetric part mirrors itself.
    YaxListPtrYaxBody bodies;
    if (iBody && !_bodies.Contains(iBody)) bodies.Append(iBody);
    bodies.Append(_bodies);
    for (YaxBody* body : bodies) {
      // The tolerance is that of the container of the body being searched, so it can change from
      // one body to the next.
      const double tolerance = body->GetContainer()->GetResolution();
      for (const Shape& candidate : ShapesOf(body))
        if (candidate.manifold == iManifold && IsImage(subject, reflection, candidate, tolerance)) {
          // The first match ends the search, so the order of the bodies, and of the shapes within
          // a body, decides between several candidates.
          image = candidate.object;
          oImageBody = body;
          break;
        }
      if (image) break;
    }
  }
  // A search without a result is stored as well, as a null image, so asking again does not scan
  // the bodies a second time.
  _answers[key] = {image, oImageBody};
  return image;
}

// S_OK with a null oImage means that the search ran and found no image; E_FAIL is kept for a null
// subject, a null mirror or a mirror without a plane, and leaves the outputs alone.
HRESULT YaxPGMLiveMirrorUtilities::GetMirrorCellManifold(YaxCellManifold* iSubject, YaxBody* iBody,
                                                         YaxGMMirror* iMirror, YaxCellManifold*& oImage,
                                                         YaxBody*& oImageBody) {
  YaxMathPlane plane;
  if (!iSubject || !iMirror || iMirror->GetPlane(plane) < 0) return E_FAIL;
  YaxBody* body = nullptr;
  oImage = static_cast<YaxCellManifold*>(Find(iSubject, iBody, plane, true, body));
  oImageBody = body;
  return S_OK;
}

HRESULT YaxPGMLiveMirrorUtilities::GetMirrorCell(YaxCell* iSubject, YaxBody* iBody, YaxGMMirror* iMirror,
                                                 YaxCell*& oImage, YaxBody*& oImageBody) {
  YaxMathPlane plane;
  if (!iSubject || !iMirror || iMirror->GetPlane(plane) < 0) return E_FAIL;
  YaxBody* body = nullptr;
  // The false flag limits the search to bare cells, which is what makes this cast valid. For an
  // edge the result is the representative of the image chain, which need not be the edge exactly
  // opposite.
  oImage = static_cast<YaxCell*>(Find(iSubject, iBody, plane, false, body));
  oImageBody = body;
  return S_OK;
}

/*
 * Writes services to a stream and rebuilds them, collects the bodies that constraints refer to,
 * and tests whether a transformation leaves a geometry in place. The services record opens with a
 * version and a presence flag; the switch RuxBaseServices_ForceOldStream picks the old layout over
 * a snapshot, and the StreamOld and UnstreamOld functions must keep to the same order. Readers
 * hold what they build in owning pointers and set the output only after a full read, so callers
 * should start it at null. Body collection goes through BodySet, which adds no body twice.
 */
#include "YaxVariationalUtilities.h"

#include <unordered_set>
#include <vector>

#include "RuxBaseServicesSnapshotImpl.h"
#include "YaxBody.h"
#include "YaxCurve.h"
#include "YaxError.h"
#include "YaxGMConstraint.h"
#include "YaxGMManifoldSupport.h"
#include "YaxGMMirror.h"
#include "YaxGMTopoSupport.h"
#include "YaxManifold.h"
#include "YaxNoxBaseServices.h"
#include "YaxNoxStream.h"
#include "YaxNoxTransaction.h"
#include "YaxRelationRecord.h"
#include "YaxRuxBaseServicesStreamUtilities.h"
#include "YaxSurface.h"
#include "YaxTezGMTools.h"
#include "YaxVariationalSwitches.h"

namespace {

// Both the number of supports asked of a constraint and the number of values per pair in the old
// record, so changing it would make existing old streams unreadable.
constexpr int kOrientedSupports = 3;
constexpr YaxULONG32 kCellLookup = 1;
constexpr YaxULONG32 kBodyLookup = static_cast<YaxULONG32>(YaxGeometryType::Body);
constexpr int kGeometricModelTransaction = 1;

// Holds ids instead of pointers because it goes to a stream.
struct ReferencePair {
  YaxULONG32 constraint;
  YaxULONG32 reference;
  short values[kOrientedSupports];
};

// The active constraints' references, from the constraints or as the wrapper recorded them.
std::vector<ReferencePair> CollectReferences(YaxRuxBaseServices& iServices) {
  std::vector<ReferencePair> pairs;
  YaxNoxBaseServices* wrapper = iServices.SafeCastToNoxBaseServices();
  for (YaxGMRelation* relation = nullptr; iServices.GetNextRelation(relation) == S_OK && relation;) {
    if (relation->IsInactive(YaxRuxCommittedContext)) continue;
    YaxGMConstraint* constraint = relation->SafeCastToGMConstraint();
    if (!constraint) continue;
    // The values start at 0, and an orientation that cannot be read stays 0.
    ReferencePair pair{constraint->GetId(), 0, {}};
    YaxGMConstraint* reference = nullptr;
    // The constraint's own reference comes first. The wrapper's record serves where the constraint
    // gives none, which lets pairs read from an old stream be written again.
    if (constraint->GetReferenceConstraint(reference) == S_OK && reference) {
      pair.reference = reference->GetId();
      for (int i = 1; i <= kOrientedSupports; ++i) {
        int orientation = 0;
        // The record keeps the low 16 bits.
        if (constraint->GetOrientation(i, orientation) == S_OK)
          pair.values[i - 1] = static_cast<short>(orientation);
      }
      pairs.push_back(pair);
    } else if (wrapper && wrapper->GetReferenceConstraint(constraint, reference, pair.values) == S_OK) {
      pair.reference = reference ? reference->GetId() : 0;
      pairs.push_back(pair);
    }
  }
  return pairs;
}

// After the platform's record come the count, all constraint ids, all reference ids and all
// values, by column and not by pair: two pairs give the count, 4 ids and 6 shorts. UnstreamOldBody
// counts on this order.
void StreamOldBody(YaxRuxBaseServices& iServices, YaxNoxStream& ioStream) {
  if (YaxRuxBaseServicesStreamUtilities::StreamRuxWithoutGN(iServices, ioStream) != S_OK)
    ioStream.SetFailed();
  const std::vector<ReferencePair> pairs = CollectReferences(iServices);
  ioStream.WriteLong(static_cast<YaxLONG32>(pairs.size()), "Nb of reference constraints");
  for (const ReferencePair& pair : pairs) ioStream.WriteULong(pair.constraint);
  for (const ReferencePair& pair : pairs) ioStream.WriteULong(pair.reference);
  for (const ReferencePair& pair : pairs)
    for (short value : pair.values) ioStream.WriteShort(value);
}

void StreamOldVolatileSets(YaxRuxBaseServices& iServices, YaxNoxStream& ioStream) {
  // Collected before writing because the count stands in front of the sets.
  std::vector<YaxGMVolatileSetOfObjects*> sets;
  for (YaxGMVolatileSetOfObjects* set = nullptr; iServices.GetNextVolatileSet(set) == S_OK && set;)
    sets.push_back(set);
  ioStream.WriteULong(static_cast<YaxULONG32>(sets.size()));
  for (const YaxGMVolatileSetOfObjects* set : sets) YaxRelationRecord::WriteVolatileSet(ioStream, *set);
}

// The version-1 body: the platform's record, then the reference pairs recorded in the new wrapper.
bool UnstreamOldBody(YaxNoxStream& ioStream, YaxGeoFactory* iFactory, YaxNoxBaseServices*& oServices,
                     double* iTolerance) {
  bool present = false;
  if (ioStream.ReadBoolean(present) != S_OK) return false;
  // A record of absent services is complete as it is: the result is true and oServices stays
  // untouched.
  if (!present) return true;
  YaxRuxBaseServices* read = nullptr;
  if (YaxRuxBaseServicesStreamUtilities::UnstreamRuxWithoutGN(ioStream, read, iFactory, iTolerance) != S_OK ||
      !read) {
    delete read;
    ioStream.SetFailed();
    return false;
  }
  // The wrapper owns the platform's services, so each early return below frees both.
  auto services = std::make_unique<YaxNoxBaseServices>(read, true);
  YaxULONG32 count = 0;
  if (!YaxRelationRecord::ReadLongCount(ioStream, count, YaxMathStreamType::ULong)) return false;
  std::vector<YaxULONG32> constraints(count), references(count);
  std::vector<short> values(static_cast<std::size_t>(count) * kOrientedSupports);
  for (YaxULONG32& id : constraints)
    if (ioStream.ReadULong(id) != S_OK) return false;
  for (YaxULONG32& id : references)
    if (ioStream.ReadULong(id) != S_OK) return false;
  for (short& value : values)
    if (ioStream.ReadShort(value) != S_OK) return false;
  // Turns ids back into constraints and leaves a pair out when either id does not lead to one. The
  // values of pair k start at 3 * k, so pair 2 uses entries 6 to 8.
  for (std::size_t k = 0; k < count; ++k) {
    YaxGMRelation* constraint = nullptr;
    YaxGMRelation* reference = nullptr;
    services->GetRelationFromID(constraints[k], constraint);
    services->GetRelationFromID(references[k], reference);
    YaxGMConstraint* typed = constraint ? constraint->SafeCastToGMConstraint() : nullptr;
    YaxGMConstraint* typedReference = reference ? reference->SafeCastToGMConstraint() : nullptr;
    if (typed && typedReference)
      services->SetReferenceConstraint(typed, typedReference, &values[k * kOrientedSupports]);
  }
  oServices = services.release();
  return true;
}

// Resolves one cell and its body inside a geometric-model transaction; a platform error raised by a
// look-up is raised again once the transaction is released.
void ResolvePair(YaxGeoFactory* iFactory, YaxULONG32 iCellTag, YaxULONG32 iBodyTag, YaxCell*& oCell,
                 YaxBody*& oBody) {
  YaxGeometricModelTransaction* transaction =
      YaxGeometricModelTransaction::Create(kGeometricModelTransaction);
  YaxXHContext guard;
  guard.Run([&] {
    oCell = YaxRelationRecord::Resolve<YaxCell>(iFactory, iCellTag, kCellLookup);
    oBody = YaxRelationRecord::Resolve<YaxBody>(iFactory, iBodyTag, kBodyLookup);
  });
  transaction->Release();
  guard.Rethrow();
}

// A failure midway leaves the sets read so far in ioServices, so the caller must discard the
// services, as Deliver does.
bool UnstreamOldVolatileSets(YaxNoxStream& ioStream, YaxGeoFactory* iFactory,
                             YaxNoxBaseServices& ioServices) {
  YaxULONG32 count = 0;
  if (!YaxRelationRecord::ReadCount(ioStream, count, YaxMathStreamType::Short)) return false;
  const auto resolve = [iFactory](YaxULONG32 iCellTag, YaxULONG32 iBodyTag, YaxCell*& oCell,
                                  YaxBody*& oBody) {
    ResolvePair(iFactory, iCellTag, iBodyTag, oCell, oBody);
  };
  for (YaxULONG32 s = 0; s < count; ++s) {
    std::int16_t kind = 0;
    YaxListPtrYaxCell cells;
    YaxListPtrYaxBody bodies;
    if (!YaxRelationRecord::ReadVolatileSet(ioStream, kind, cells, bodies, resolve)) return false;
    ioServices.AddVolatileSet(new YaxNoxVolatileSet(kind, cells, bodies));
  }
  return true;
}

// Hands the services over only when the whole record was read; otherwise the stream is failed.
void Deliver(std::unique_ptr<YaxNoxBaseServices> iRead, bool iComplete, YaxNoxStream& ioStream,
             YaxNoxBaseServices*& oServices) {
  // An incomplete read frees iRead on return. A complete one with a null iRead is no error: the
  // stream recorded no services.
  if (!iComplete) {
    ioStream.SetFailed();
    return;
  }
  if (iRead) oServices = iRead.release();
}

}  // namespace

// Null services are recorded by the version and a false flag alone.
void YaxVariationalUtilities::StreamNoxBaseServices(YaxRuxBaseServices* iServices, YaxNoxStream& ioStream) {
  const std::int16_t version =
      YaxVarSwitches().RuxBaseServices_ForceOldStream ? kOldStreamVersion : kStreamVersion;
  ioStream.WriteShort(version);
  ioStream.WriteBoolean(iServices ? YaxTrue : YaxFalse);
  if (!iServices) return;
  if (version != kOldStreamVersion) {
    // Services that were announced but not written would leave a record that cannot be read.
    if (RuxBaseServicesSnapshotImpl::CopyAndStream(iServices, ioStream) != S_OK) ioStream.SetFailed();
    return;
  }
  StreamOldBody(*iServices, ioStream);
  StreamOldVolatileSets(*iServices, ioStream);
}

void YaxVariationalUtilities::UnStreamNoxBaseServices(YaxNoxStream& ioStream, YaxGeoFactory* iFactory,
                                                      YaxNoxBaseServices*& oServices, double* iTolerance) {
  std::int16_t version = 0;
  if (ioStream.ReadShort(version) != S_OK) return;
  if (version != kOldStreamVersion) {
    bool present = false;
    if (ioStream.ReadBoolean(present) != S_OK || !present) return;
    RuxBaseServicesSnapshotImpl* snapshot = nullptr;
    // An unreadable snapshot gives no services: a wrapper of nothing would replay unconstrained.
    if (RuxBaseServicesSnapshotImpl::UnStream(iFactory, ioStream, snapshot) != S_OK || !snapshot) {
      ioStream.SetFailed();
      return;
    }
    oServices = new YaxNoxBaseServices(snapshot, true);
    return;
  }
  YaxNoxBaseServices* read = nullptr;
  const bool body = UnstreamOldBody(ioStream, iFactory, read, iTolerance);
  std::unique_ptr<YaxNoxBaseServices> owned(read);
  // With no services in the record no sets follow, so none are read and the record counts as
  // complete. After a failed body the sets are not tried, since the stream no longer stands at
  // their start.
  const bool sets = body && (!owned || UnstreamOldVolatileSets(ioStream, iFactory, *owned));
  Deliver(std::move(owned), body && sets, ioStream, oServices);
}

// Starts at the presence flag, with no version before it, and reads no volatile sets after the
// body.
void YaxVariationalUtilities::UnStreamNoxBaseServices(YaxNoxStream& ioStream, YaxGeoFactory* iFactory,
                                                      YaxNoxBaseServices*& oServices, short iVersion,
                                                      double* iTolerance) {
  YaxNoxBaseServices* read = nullptr;
  const bool body = UnstreamOldBody(ioStream, iFactory, read, iTolerance);
  Deliver(std::unique_ptr<YaxNoxBaseServices>(read), body, ioStream, oServices);
}

// The mirror planes follow the platform's record as a count and a list. The count is written even
// for null services, as 0, because the reader expects one after either flag.
void YaxVariationalUtilities::StreamRuxBaseServicesWithMirror(YaxRuxBaseServices* iServices,
                                                              YaxNoxStream& ioStream) {
  ioStream.WriteBoolean(iServices ? YaxTrue : YaxFalse);
  std::vector<YaxMathPlane> planes;
  if (iServices) {
    if (YaxRuxBaseServicesStreamUtilities::StreamRuxWithoutGN(*iServices, ioStream) != S_OK)
      ioStream.SetFailed();
    for (YaxGMRelation* relation = nullptr; iServices->GetNextRelation(relation) == S_OK && relation;) {
      if (relation->IsInactive(YaxRuxCommittedContext)) continue;
      YaxGMMirror* mirror = relation->SafeCastToGMMirror();
      YaxMathPlane plane;
      if (mirror && mirror->GetPlane(plane) == S_OK) planes.push_back(plane);
    }
  }
  ioStream.WriteLong(static_cast<YaxLONG32>(planes.size()), "NbMirror");
  for (const YaxMathPlane& plane : planes) ioStream.WritePlane(plane);
}

// Delivers the services only after the last plane; when a read fails before that, the owning
// pointer frees them.
void YaxVariationalUtilities::UnStreamStreamRuxBaseServicesWithMirror(YaxNoxStream& ioStream,
                                                                      YaxGeoFactory* iFactory,
                                                                      YaxRuxBaseServices*& oServices,
                                                                      double const* iScale) {
  bool present = false;
  if (ioStream.ReadBoolean(present) != S_OK) return;
  std::unique_ptr<YaxRuxBaseServices> read;
  if (present) {
    YaxRuxBaseServices* services = nullptr;
    if (YaxRuxBaseServicesStreamUtilities::UnstreamRuxWithoutGN(ioStream, services, iFactory, nullptr) !=
        S_OK) {
      delete services;
      ioStream.SetFailed();
      return;
    }
    read.reset(services);
  }
  YaxULONG32 count = 0;
  if (!YaxRelationRecord::ReadLongCount(ioStream, count, YaxMathStreamType::Plane)) return;
  // Scales about the origin: with a factor of 2, a plane through (0, 0, 5) comes to pass through
  // (0, 0, 10). A null iScale leaves the planes as read.
  const YaxMathTransformation scaling(YaxMathO, iScale ? *iScale : 1.0);
  for (YaxULONG32 k = 0; k < count; ++k) {
    YaxMathPlane plane;
    if (ioStream.ReadPlane(plane) != S_OK) return;
    if (iScale) plane = scaling * plane;
    // Planes are read even without services, so that the stream ends up past the record.
    if (read) read->AddMirrorPlane(plane);
  }
  if (read) oServices = read.release();
}

// ---- geometry ----

void YaxVariationalUtilities::Convert(const YaxMathTransformation& iTransformation, double oMatrix[3][3],
                                      double oVector[3]) {
  double coefficients[12] = {};
  iTransformation.GetCoefficients(coefficients, 12);
  // The twelve coefficients hold the matrix by columns, then the translation: oMatrix[2][1] comes
  // from entry 3 * 1 + 2 = 5, and oVector from entries 9 to 11.
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) oMatrix[i][j] = coefficients[3 * j + i];
    oVector[i] = coefficients[9 + i];
  }
}

namespace {

// A body list with a set beside it, so that each addition is a constant-time test.
class BodySet {
 public:
  // The set starts with the bodies already in the list, so these are not added again. While this
  // object lives, the list must be changed only through it, or the two would disagree.
  explicit BodySet(YaxListPtrYaxBody& ioBodies)
      : _bodies(ioBodies), _held(ioBodies.begin(), ioBodies.end()) {}
  void Add(YaxBody* iBody) {
    if (iBody && _held.insert(iBody).second) _bodies.Append(iBody);
  }
  void Add(const YaxListPtrYaxBody& iBodies) {
    for (YaxBody* body : iBodies) Add(body);
  }

 private:
  YaxListPtrYaxBody& _bodies;
  std::unordered_set<YaxBody*> _held;
};

YaxBody* ManifoldBody(YaxGMManifoldSupport& iSupport) {
  YaxGeometry* manifold = nullptr;
  YaxBody* body = nullptr;
  return iSupport.GetCellManifoldAndBody(manifold, body) == S_OK ? body : nullptr;
}

// Takes only the first body of a direct topological support, but all those of a nested one.
// Nesting is followed one level deep.
void AddSupportBodies(YaxGMSupport& iSupport, BodySet& ioBodies) {
  if (YaxGMTopoSupport* topo = iSupport.SafeCastToGMTopoSupport()) {
    YaxListPtrYaxGeometry geometries;
    YaxListPtrYaxBody bodies;
    topo->GetSupportGeometries(geometries, bodies, nullptr, nullptr);
    if (!bodies.IsEmpty()) ioBodies.Add(bodies[1]);
  } else if (YaxGMManifoldSupport* manifold = iSupport.SafeCastToGMManifoldSupport()) {
    ioBodies.Add(ManifoldBody(*manifold));
  }
  YaxGMSupport* nested = nullptr;
  if (iSupport.GetNestedSupport(nested) != S_OK || !nested) return;
  // The nested support is handed over to this function, which has to delete it.
  const std::unique_ptr<YaxGMSupport> owned(nested);
  if (YaxGMTopoSupport* topo = nested->SafeCastToGMTopoSupport()) {
    YaxListPtrYaxGeometry geometries;
    YaxListPtrYaxBody bodies;
    topo->GetSupportGeometries(geometries, bodies, nullptr, nullptr);
    ioBodies.Add(bodies);
  } else if (YaxGMManifoldSupport* manifold = nested->SafeCastToGMManifoldSupport()) {
    ioBodies.Add(ManifoldBody(*manifold));
  }
}

void AddConstraintBodies(const YaxGMConstraint& iConstraint, BodySet& ioBodies) {
  YaxListPtrYaxCell cells;
  YaxListPtrYaxBody permanent;
  if (iConstraint.GetPermanentCellsSupport(cells, permanent) == S_OK) ioBodies.Add(permanent);
  // A position without a support is skipped and does not end the search, as a later one may be
  // filled.
  for (int index = 1; index <= kOrientedSupports; ++index) {
    YaxGMSupport* support = nullptr;
    if (iConstraint.GetGMSupport(index, support) != S_OK || !support) continue;
    const std::unique_ptr<YaxGMSupport> owned(support);
    AddSupportBodies(*support, ioBodies);
  }
}

}  // namespace

// Adds to what the list holds; a null constraint changes nothing and still gives S_OK.
HRESULT YaxVariationalUtilities::GetBodiesFromConstraint(YaxGMConstraint* iConstraint,
                                                         YaxListPtrYaxBody& ioBodies) {
  if (!iConstraint) return S_OK;
  BodySet bodies(ioBodies);
  AddConstraintBodies(*iConstraint, bodies);
  return S_OK;
}

// With null services the list is left as it was; otherwise it is filled afresh with the current
// bodies, the fixed ones, and those of the constraints and their references. Inactive constraints
// count here, unlike in CollectReferences.
void YaxVariationalUtilities::GetSupportBodies(YaxRuxBaseServices* iServices, YaxListPtrYaxBody& oBodies) {
  if (!iServices) return;
  oBodies.RemoveAll();
  iServices->GetAllCurrentBodies(oBodies);
  // Must follow GetAllCurrentBodies, because BodySet takes note of the list's contents when it is
  // made.
  BodySet bodies(oBodies);
  // A separate list lets BodySet drop fixed bodies that are also current.
  YaxListPtrYaxBody fixed;
  iServices->GetFixBodies(fixed);
  bodies.Add(fixed);
  for (YaxGMRelation* relation = nullptr; iServices->GetNextRelation(relation) == S_OK && relation;) {
    YaxGMConstraint* constraint = relation->SafeCastToGMConstraint();
    if (!constraint) continue;
    AddConstraintBodies(*constraint, bodies);
    YaxGMConstraint* reference = nullptr;
    if (constraint->GetReferenceConstraint(reference) == S_OK && reference)
      AddConstraintBodies(*reference, bodies);
  }
}

bool YaxVariationalUtilities::GetReducedTransformation(YaxSoftwareConfiguration* iConfiguration,
                                                       YaxGeometry* iGeometry, YaxBody* iBody,
                                                       YaxMathTransformation& ioTransformation) {
  return YaxTezGMTools::GetReducedTransformation(iConfiguration, iGeometry, iBody, ioTransformation);
}

namespace {

constexpr int kInvarianceMode = 0;

// One invariant curve among those of the edge is enough. An edge without an edge curve counts as
// moved.
bool IsEdgeInPlace(const YaxMathTransformation& iMap, const YaxEdge& iEdge) {
  const YaxEdgeCurve* curve = iEdge.GetEdgeCurve();
  if (!curve) return false;
  YaxEdgeCurveIterator curves(curve, static_cast<YaxULONG32>(YaxGeometryType::Curve), YaxTrue, YaxFalse);
  for (YaxCurve* next = curves.Next(); next; next = curves.Next()) {
    const YaxCurve* tested = next->GetReferenceCurve();
    if (!tested) tested = next;
    if (tested->IsInvariant(iMap, kInvarianceMode)) return true;
  }
  return false;
}

bool IsVertexInPlace(const YaxMathTransformation& iMap, const YaxVertex& iVertex) {
  const YaxPoint* point = iVertex.GetPoint();
  const YaxGeoFactory* factory = iVertex.GetContainer();
  if (!point || !factory) return false;
  const YaxMathPoint& p = point->GetCoordinates();
  // A shift is ignored while it is shorter than the factory's resolution: at 0.001, a vertex moved
  // by 0.0004 is in place and one moved by exactly 0.001 is not.
  return (iMap * p).DistanceTo(p) < factory->GetResolution(0);
}

}  // namespace

// The identity keeps any geometry in place, even a null one. Otherwise the type decides which test
// applies, and a null geometry or a type not listed gives false.
bool YaxVariationalUtilities::IsTranformationInDOS(const YaxMathTransformation& iTransformation,
                                                   const YaxGeometry* iGeometry) {
  const bool identity = iTransformation.IsIdentity();
  if (!iGeometry || identity) return identity;
  if (iGeometry->IsATypeOf(YaxGeometryType::Curve))
    return static_cast<const YaxCurve*>(iGeometry)->IsInvariant(iTransformation, kInvarianceMode);
  if (iGeometry->IsATypeOf(YaxGeometryType::Edge))
    return IsEdgeInPlace(iTransformation, *static_cast<const YaxEdge*>(iGeometry));
  // A manifold is judged by the geometry of its first cell, through a second call. If that
  // geometry is null the answer is false, since the map is known by now not to be the identity.
  if (iGeometry->IsATypeOf(YaxGeometryType::CellManifold)) {
    const std::vector<YaxCell*>& cells = static_cast<const YaxCellManifold*>(iGeometry)->GetCells();
    return !cells.empty() && cells.front() &&
           IsTranformationInDOS(iTransformation, cells.front()->GetGeometry());
  }
  if (iGeometry->IsATypeOf(YaxGeometryType::Surface)) {
    const auto* surface = static_cast<const YaxSurface*>(iGeometry);
    const YaxSurface* reference = surface->GetReferenceSurface();
    // Where a surface has a reference surface, that one is tested in its place.
    return (reference ? reference : surface)->IsInvariant(iTransformation, kInvarianceMode);
  }
  if (iGeometry->IsATypeOf(YaxGeometryType::Vertex))
    return IsVertexInPlace(iTransformation, *static_cast<const YaxVertex*>(iGeometry));
  return false;
}

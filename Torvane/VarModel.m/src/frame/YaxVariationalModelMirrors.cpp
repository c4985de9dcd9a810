// Mirror images of geometries through the model's bundles.
#include <memory>

#include "YaxBody.h"
#include "YaxError.h"
#include "YaxManifold.h"
#include "YaxMathPlane.h"
#include "YaxMathTransformation.h"
#include "YaxNoxOutput.h"
#include "YaxPGMLiveMirrorUtilities.h"
#include "YaxTezGMTools.h"
#include "YaxVarGeoTools.h"
#include "YaxVariationalSwitches.h"
#include "YaxVariationalTransformation.h"
#include "bridge/VarTezGeometry.h"
#include "constraints/YaxVariationalInternalConstraint.h"
#include "entities/YaxVariationalBundleConstraint.h"
#include "entities/YaxVariationalGeometry.h"
#include "entities/YaxVariationalInternalGeometry.h"
#include "frame/YaxVariationalModel.h"

// Makes the mirror utilities on the first call and hands the same object back afterwards, so
// iServices counts only in the call that creates them. The first work body, or null when there is
// none, seeds the creation; the full list is handed over just after. When creation yields nothing
// the result is null and the next call tries again. The model keeps ownership.
YaxPGMLiveMirrorUtilities* YaxVariationalModel::GetLiveMirrorOpe(YaxRuxBaseServices* iServices) {
  if (_liveMirrors) return _liveMirrors.get();
  _liveMirrors.reset(
      YaxPGMCreateGMLiveMirrorUtilities(_workBodies.IsEmpty() ? nullptr : _workBodies[1], GetConfig()));
  if (_liveMirrors) {
    _liveMirrors->SetRelationServices(iServices);
    _liveMirrors->SetWorkBodies(_workBodies);
  }
  return _liveMirrors.get();
}

// What the look-ups need to know about one bundle, gathered by PrepareMirror for one turn of a
// loop. The pointers are borrowed, while mathPlane is a value held here. Only mirror may still be
// null after a successful PrepareMirror, since it is passed on without a test.
struct YaxVariationalModel::MirrorOfBundle {
  YaxVariationalBundleConstraint* bundle = nullptr;
  YaxVariationalBaseGeometry* plane = nullptr;
  YaxMathPlane mathPlane;
  YaxGMMirror* mirror = nullptr;
  YaxPGMLiveMirrorUtilities* mirrors = nullptr;
};

// Fills oMirror for the bundle at iPos, counted from 0. False means that the bundle has to be
// passed over: no bundle, no body, no plane, no base services, no mirror utilities, or a plane
// that gives no mathematical plane. After false, oMirror may be partly filled and must not be
// read.
bool YaxVariationalModel::PrepareMirror(int iPos, const YaxBody* iBody, MirrorOfBundle& oMirror) {
  YaxVariationalBundleConstraint* bundle = GetBundleConstraint(iPos);
  if (!bundle || !iBody) return false;
  YaxVariationalBaseGeometry* plane = nullptr;
  if (!bundle->GetMirrorPlane(plane) || !plane || !bundle->GetBaseServices()) return false;
  oMirror.bundle = bundle;
  oMirror.plane = plane;
  // The answer is kept for the return, so a bundle whose plane fails here still gets the shared
  // mirror utilities created.
  const bool hasMathPlane = plane->GetMathPlane(oMirror.mathPlane);
  oMirror.mirror = bundle->GetMirror();
  oMirror.mirrors = GetLiveMirrorOpe(bundle->GetBaseServices());
  return oMirror.mirrors && hasMathPlane;
}

namespace {

bool Tracing() { return YaxVarSwitches().VariationalTraces; }

// The propagation mode in which a moved geometry hands its move on to its images itself.
constexpr int kLightPropagation = 1;

// How far the image of one bundle went: the moved geometry is its own image (nothing more for this
// bundle), no new symmetry, a symmetry already known, a symmetry made.
constexpr int kImageNextBundle = 0;
// Answered when there is no usable image, and also by OfCell after it has tied a curve through its
// axes. AddSymmetricGeometries does not count it.
constexpr int kImageDone = 1;
// The image is listed for the caller, but no constraint is added, because this pair is already
// symmetric about the plane.
constexpr int kImageKnown = 2;
constexpr int kImageMade = 3;

// Zero stands for a null geometry, so traces can be written without a test at the call.
YaxULONG32 TagOf(const YaxGeometry* iGeometry) { return iGeometry ? iGeometry->GetPersistentTag() : 0u; }

// The image of a cell manifold, with a platform error raised by the look-up taken as no image.
YaxCellManifold* GuardedMirrorCellManifold(YaxPGMLiveMirrorUtilities& ioMirrors, YaxCellManifold* iSubject,
                                           YaxBody* iBody, YaxGMMirror* iMirror, YaxBody*& oImageBody) {
  // Both the image and the answer start as failures, so a look-up that is cut short cannot pass
  // for a found image.
  YaxCellManifold* image = nullptr;
  YaxXHContext guard;
  HRESULT answer = E_FAIL;
  if (guard.Run(
          [&] { answer = ioMirrors.GetMirrorCellManifold(iSubject, iBody, iMirror, image, oImageBody); }))
    return nullptr;
  return YaxFailed(answer) ? nullptr : image;
}

// The cell counterpart of GuardedMirrorCellManifold. It reads the returned code only and does not
// run the look-up under a guard, so an error raised by the platform goes through to the caller.
YaxCell* MirrorCell(YaxPGMLiveMirrorUtilities& ioMirrors, YaxCell* iSubject, YaxBody* iBody,
                    YaxGMMirror* iMirror, YaxBody*& oImageBody) {
  YaxCell* image = nullptr;
  if (YaxFailed(ioMirrors.GetMirrorCell(iSubject, iBody, iMirror, image, oImageBody))) return nullptr;
  return image;
}

void TraceGeometry(const YaxVariationalGeometry* iGeometry) {
  if (iGeometry && iGeometry->GetGeometry())
    YaxNoxOutput::GetOut() << " geom  " << TagOf(iGeometry->GetGeometry());
  else
    YaxNoxOutput::GetOut() << " unknown geom ";
}

// Writes the address of the constraint and, when iWithGeometries is true, the tags of the two
// geometries. It must run while the caller still holds the pointer, that is, before the constraint
// is released to the bundle.
void TraceSymmetry(const YaxVariationalInternalConstraint* iSymmetry, const YaxVariationalGeometry* iFirst,
                   const YaxVariationalGeometry* iSecond, bool iWithGeometries) {
  if (!Tracing()) return;
  YaxNoxOutput::GetOut() << "\t Symmetry " << static_cast<const void*>(iSymmetry);
  if (iWithGeometries) {
    YaxNoxOutput::GetOut() << " betwween ";
    TraceGeometry(iFirst);
    YaxNoxOutput::GetOut() << " and ";
    TraceGeometry(iSecond);
  }
  YaxNoxOutput::GetOut() << " added to the model\n";
}

}  // namespace

// Carries a move to the other side of the plane by reflecting, moving and reflecting back. A
// reflection is its own inverse, so no inverse is computed. With the plane x = 0 and a translation
// of (3, 1, 0), the point (5, 0, 0) goes to (-5, 0, 0), then (-2, 1, 0), then (2, 1, 0): the image
// moves by (-3, 1, 0). The parameter increments are scalars and pass unchanged.
YaxVariationalTransformation YaxVariationalModel::MirroredMove(const YaxMathPlane& iPlane,
                                                               const YaxVariationalTransformation& iMove) {
  const YaxMathTransformation reflection(iPlane);
  YaxMathTransformation move;
  iMove.GetMathTransformation(move);
  YaxRawColldouble deltas;
  iMove.GetParametersTransformation(deltas);
  return YaxVariationalTransformation(reflection * move * reflection, deltas);
}

// Asks each usable bundle for the image of the cell and answers 1 as soon as one of them has an
// image of the same canonicity. Images are appended to oImages without clearing it, each at most
// once. The cell itself can be among them, as nothing here excludes a cell that is its own image.
unsigned char YaxVariationalModel::hasASymmetric(YaxGeometry* iCell, YaxBody* iBody,
                                                 YaxListPtrYaxGeometry& oImages) {
  if (!iCell || !iBody) return 0;
  bool found = false;
  const int count = NumberOfBundleConstraints();
  for (int i = 0; i < count; ++i) {
    MirrorOfBundle mirror;
    if (!PrepareMirror(i, iBody, mirror)) continue;
    YaxGeometry* image = nullptr;
    YaxBody* imageBody = nullptr;
    // An image counts only when it is of the subject's kind.
    if (iCell->IsATypeOf(YaxGeometryType::CellManifold)) {
      // Canonicity is read in the body each manifold lives in: the image in the body the look-up
      // gave, the subject in iBody.
      auto* subject = static_cast<YaxCellManifold*>(iCell);
      YaxCellManifold* manifold = nullptr;
      if (!YaxFailed(
              mirror.mirrors->GetMirrorCellManifold(subject, iBody, mirror.mirror, manifold, imageBody)) &&
          manifold &&
          YaxTezGMTools::GetCellManifoldCanonicity(manifold, imageBody) ==
              YaxTezGMTools::GetCellManifoldCanonicity(subject, iBody))
        image = manifold;
    } else if (iCell->IsATypeOf(YaxGeometryType::Cell)) {
      auto* subject = static_cast<YaxCell*>(iCell);
      YaxCell* cell = MirrorCell(*mirror.mirrors, subject, iBody, mirror.mirror, imageBody);
      if (cell && YaxTezGMTools::GetCellCanonicity(cell, imageBody) ==
                      YaxTezGMTools::GetCellCanonicity(subject, iBody))
        image = cell;
    }
    if (!image) continue;
    // Set before the test for duplicates, so an image that the list already holds still counts as
    // found.
    found = true;
    if (!oImages.Contains(image)) oImages.Append(image);
  }
  return found;
}

// Appends each bundle through which the geometry has an image. Unlike hasASymmetric it does not
// compare canonicities, so an image of another kind is enough. Entries already in ioBundles stay,
// and a null geometry or one without a cell adds nothing.
void YaxVariationalModel::GetMirrorOfImages(YaxVariationalGeometry* iGeometry,
                                            std::vector<YaxVariationalBundleConstraint*>& ioBundles) {
  if (!iGeometry) return;
  YaxGeometry* cell = iGeometry->GetGeometry();
  YaxBody* body = iGeometry->GetBody();
  if (!cell) return;
  const int count = NumberOfBundleConstraints();
  for (int i = 0; i < count; ++i) {
    MirrorOfBundle mirror;
    if (!PrepareMirror(i, body, mirror)) continue;
    YaxBody* imageBody = nullptr;
    YaxGeometry* image = nullptr;
    if (cell->IsATypeOf(YaxGeometryType::CellManifold))
      image = GuardedMirrorCellManifold(*mirror.mirrors, static_cast<YaxCellManifold*>(cell), body,
                                        mirror.mirror, imageBody);
    else if (cell->IsATypeOf(YaxGeometryType::Cell))
      image = MirrorCell(*mirror.mirrors, static_cast<YaxCell*>(cell), body, mirror.mirror, imageBody);
    if (image) ioBundles.push_back(mirror.bundle);
  }
}

// Ties two free-form shapes through helpers instead of directly: each shape receives two lines and
// a point, and three symmetries about iPlane pair the helpers of one with those of the other. Each
// shape then holds its helpers in an implicit rigid group.
void YaxVariationalModel::AddAxesForSymmetry(YaxVariationalBaseGeometry* iPlane,
                                             YaxVariationalGeometry* iFirst, YaxVariationalGeometry* iSecond,
                                             YaxVariationalBundleConstraint* iBundle) {
  YaxMathPlane plane;
  // The tests come before the first allocation, so a refused call leaves the model and both
  // geometries as they were.
  if (!iPlane || !iFirst || !iSecond || !iBundle || !iPlane->GetMathPlane(plane)) return;
  // The lines run along the plane's own directions through its origin. They and the point lie in
  // the mirror plane and are their own images, so both sets can start from the same coordinates
  // and already satisfy the symmetries.
  const YaxMathPoint origin = plane.GetOrigin();
  const YaxMathVector u = plane.GetFirstDirection();
  const YaxMathVector v = plane.GetSecondDirection();
  const double noParameters[VarTezGeometry::kParameterCount] = {0.0, 0.0};
  auto raw = [&](YaxTezType iType, const YaxMathVector& iDirection) {
    const double coordinates[VarTezGeometry::kCoordinateCount] = {
        origin.GetX(), origin.GetY(), origin.GetZ(), iDirection.GetX(), iDirection.GetY(), iDirection.GetZ()};
    return std::make_unique<VarTezGeometry>(this, iType, coordinates, noParameters);
  };
  // These three raw geometries live until the function returns. Each one is the source of two
  // internal geometries, one for either shape.
  const auto point = raw(YaxTezType::Point, YaxMathVector(0.0, 0.0, 0.0));
  const auto uLine = raw(YaxTezType::Line, u);
  const auto vLine = raw(YaxTezType::Line, v);
  auto copy = [&](const VarTezGeometry& iSource) {
    return new YaxVariationalInternalGeometry(this, &iSource, YaxVariationalInternalGeometry::kConstruction);
  };
  // The a geometries and p1 go to iFirst, the b geometries and p2 to iSecond. The pairs a1 with
  // b1, a2 with b2 and p1 with p2 must match in the symmetries below.
  YaxVariationalInternalGeometry* a1 = copy(*uLine);
  YaxVariationalInternalGeometry* a2 = copy(*vLine);
  YaxVariationalInternalGeometry* b1 = copy(*uLine);
  YaxVariationalInternalGeometry* b2 = copy(*vLine);
  YaxVariationalInternalGeometry* p1 = copy(*point);
  YaxVariationalInternalGeometry* p2 = copy(*point);
  // The bundle records each pair and hands the constraint to the model's implicit constraints.
  YaxVariationalInternalConstraint* symmetries[3] = {
      YaxVariationalInternalConstraint::MakeSymmetry(this, a1, b1, iPlane).release(),
      YaxVariationalInternalConstraint::MakeSymmetry(this, a2, b2, iPlane).release(),
      YaxVariationalInternalConstraint::MakeSymmetry(this, p1, p2, iPlane).release()};
  for (YaxVariationalInternalConstraint* symmetry : symmetries) iBundle->AddPairSymmetryConstraint(symmetry);
  for (YaxVariationalInternalGeometry* axis : {a1, a2, p1}) iFirst->AddSymmetryAxis(axis);
  for (YaxVariationalInternalGeometry* axis : {b1, b2, p2}) iSecond->AddSymmetryAxis(axis);
  // Both geometries get to know all three constraints, not just the bundle, so each constraint is
  // referred to from three places.
  for (YaxVariationalInternalConstraint* symmetry : symmetries) {
    iFirst->AddInternalConstraint(symmetry);
    iSecond->AddInternalConstraint(symmetry);
  }
  // Only the second geometry, the image, is activated here; Axes relies on this, whereas Symmetry
  // activates the image itself.
  iSecond->SetActive(true);
  for (YaxVariationalInternalGeometry* axis : {a1, a2, p1}) axis->AddOwnerGeometry(iFirst);
  for (YaxVariationalInternalGeometry* axis : {b1, b2, p2}) axis->AddOwnerGeometry(iSecond);
  // The rigid groups come last, when helpers, constraints and owners are all in place.
  iFirst->CreateImplicitRigidGroup(true);
  iSecond->CreateImplicitRigidGroup(true);
}

// The image of one geometry through one bundle's mirror: found, made a geometry, listed, and tied to
// the geometry by a symmetry (or by symmetries of their axes for free-form shapes). Each Of… answers
// how far it went.
class YaxVariationalModel::SymmetricImage {
 public:
  // iGeometry must not be null, as its moved state may be read right here. That state is read
  // once, so a later change does not alter how this object treats a self-image. oImage is kept by
  // reference: whatever a step stores in _image is what the caller sees.
  SymmetricImage(YaxVariationalModel& ioModel, YaxVariationalGeometry* iGeometry,
                 const MirrorOfBundle& iMirror, YaxVariationalGeometry*& oImage,
                 std::vector<YaxVariationalBundleConstraint*>& ioBundles,
                 std::vector<YaxVariationalGeometry*>& ioImages)
      : _model(ioModel),
        _geometry(iGeometry),
        _mirror(iMirror),
        _image(oImage),
        _bundles(ioBundles),
        _images(ioImages),
        _lightMoved(ioModel._mode == kLightPropagation && iGeometry->IsMoved()) {}

  // Looks up the image, refuses one of another canonicity, lists it, then adds constraints only if
  // the pair is new.
  int OfCellManifold(YaxCellManifold* iSubject) {
    YaxCellManifold* image = GuardedMirrorCellManifold(*_mirror.mirrors, iSubject, _geometry->GetBody(),
                                                       _mirror.mirror, _imageBody);
    if (!image || YaxTezGMTools::GetCellManifoldCanonicity(image, _imageBody) !=
                      YaxTezGMTools::GetCellManifoldCanonicity(iSubject, _geometry->GetBody()))
      return kImageDone;
    // A moved geometry that is its own image has no one to hand the move to, and the caller skips
    // the rest of this bundle. In the other cases a self-image goes on to Enter like any image.
    if (_lightMoved && image == iSubject) return kImageNextBundle;
    if (!Enter(image, "\t Symmetric cell manifold ")) return kImageKnown;
    // Surface and Curve are the free-form answers and are held through helper axes. Any other
    // canonicity has a geometry of its own to which a symmetry can be applied.
    const YaxVarGeoType canonicity =
        YaxVarGeoTools::GetCanonicity(_image->GetGeometry(), _image->GetBody(), YaxVarSupportType::Skin);
    if (canonicity != YaxVarGeoType::Surface && canonicity != YaxVarGeoType::Curve)
      Symmetry(false);
    else
      Axes();
    return kImageMade;
  }

  // A draft or a pattern axis: mirrored through its first face, held by its axis.
  int OfDeclarativeManifold(YaxDeclarativeManifold* iSubject) {
    // Only the front manifold is mirrored; the declarative manifold that owns its image is then
    // taken as the image of the whole. An empty list, or an image that belongs to no declarative
    // manifold, ends the step.
    const auto& manifolds = iSubject->GetCellManifolds();
    YaxCellManifold* image =
        manifolds.empty() ? nullptr
                          : GuardedMirrorCellManifold(*_mirror.mirrors, manifolds.front(),
                                                      _geometry->GetBody(), _mirror.mirror, _imageBody);
    YaxDeclarativeManifold* declarative = image ? image->GetDeclarativeManifold() : nullptr;
    if (!declarative) return kImageDone;
    _image = _model.GetAssociatedVariationalGeometry(_model._factory, _imageBody, declarative, 0);
    if (!_image) return kImageDone;
    // Done before the symmetry is made, so that the constraint acts on the axis.
    _image->ReplaceTezGeometryByAxis();
    _image->SetActive(true);
    List();
    // Asked after listing, so a known image is still activated and reported to the caller.
    if (_geometry->IsMirrorSymmetric(_mirror.plane, _image)) return kImageKnown;
    Symmetry(true);
    return kImageMade;
  }

  // Follows the same path as OfCellManifold, but only Curve is sent through the axes.
  int OfCell(YaxCell* iSubject) {
    YaxCell* image = MirrorCell(*_mirror.mirrors, iSubject, _geometry->GetBody(), _mirror.mirror, _imageBody);
    if (!image || YaxTezGMTools::GetCellCanonicity(image, _imageBody) !=
                      YaxTezGMTools::GetCellCanonicity(iSubject, _geometry->GetBody()))
      return kImageDone;
    if (_lightMoved && image == iSubject) return kImageNextBundle;
    if (!Enter(image, "\t Symmetric cell  ")) return kImageKnown;
    if (YaxVarGeoTools::GetCanonicity(iSubject, _imageBody, YaxVarSupportType::Skin) !=
        YaxVarGeoType::Curve) {
      Symmetry(true);
      return kImageMade;
    }
    Axes();
    // The caller passes the moving state on only after kImageMade. This branch answers kImageDone,
    // so it has to do it here.
    if (_geometry->IsMoving()) _image->SetMoving();
    return kImageDone;
  }

 private:
  // The two lists grow together, so the image and the bundle appended by one call belong to each
  // other.
  void List() {
    _images.push_back(_image);
    _bundles.push_back(_mirror.bundle);
  }
  // The image found, made a geometry and listed; whether it is a new pair of this bundle.
  bool Enter(YaxGeometry* iImage, const char* iTrace) {
    // Needs _imageBody from the look-up that found iImage. Listing comes before the question about
    // symmetry, which lets the caller receive known images as well as new ones.
    if (Tracing()) YaxNoxOutput::GetOut() << iTrace << TagOf(iImage) << "\n";
    _image = _model.GetAssociatedVariationalGeometry(_model._factory, _imageBody, iImage, 0);
    List();
    return !_geometry->IsMirrorSymmetric(_mirror.plane, _image);
  }
  void Symmetry(bool iWithGeometries) {
    _image->SetActive(true);
    // The constraint stays owned here until the bundle takes it. The trace must come before
    // release, after which the pointer held here is null.
    std::unique_ptr<YaxVariationalInternalConstraint> made =
        YaxVariationalInternalConstraint::MakeSymmetry(&_model, _geometry, _image, _mirror.plane);
    TraceSymmetry(made.get(), _geometry, _image, iWithGeometries);
    _mirror.bundle->AddPairSymmetryConstraint(made.release());
  }
  // Free-form shapes are mirrored through symmetries of their axes.
  void Axes() {
    YaxMathPlane plane;
    if (_mirror.plane->GetMathPlane(plane))
      _model.AddAxesForSymmetry(_mirror.plane, _geometry, _image, _mirror.bundle);
    if (!Tracing()) return;
    YaxNoxOutput::GetOut() << "\t Symmetry between curve or surface ";
    TraceGeometry(_geometry);
    YaxNoxOutput::GetOut() << " and ";
    TraceGeometry(_image);
    YaxNoxOutput::GetOut() << "\n";
  }

  YaxVariationalModel& _model;
  YaxVariationalGeometry* _geometry;
  // Refers to the loop variable of AddSymmetricGeometries, so a SymmetricImage must not outlive
  // the turn that made it.
  const MirrorOfBundle& _mirror;
  YaxVariationalGeometry*& _image;
  std::vector<YaxVariationalBundleConstraint*>& _bundles;
  std::vector<YaxVariationalGeometry*>& _images;
  const bool _lightMoved;
  // Written by the image look-up and read by the steps after it; null until then.
  YaxBody* _imageBody = nullptr;
};

// Picks the step by the type of the cell. The geometry and its cell must both be non-null, which
// AddSymmetricGeometries checks first. A cell of another type answers kImageDone and leaves oImage
// as it came.
int YaxVariationalModel::AddSymmetricImage(YaxVariationalGeometry* iGeometry, const MirrorOfBundle& iMirror,
                                           YaxVariationalGeometry*& oImage,
                                           std::vector<YaxVariationalBundleConstraint*>& ioBundles,
                                           std::vector<YaxVariationalGeometry*>& ioImages) {
  SymmetricImage image(*this, iGeometry, iMirror, oImage, ioBundles, ioImages);
  YaxGeometry* cell = iGeometry->GetGeometry();
  if (cell->IsATypeOf(YaxGeometryType::CellManifold))
    return image.OfCellManifold(static_cast<YaxCellManifold*>(cell));
  if (cell->IsATypeOf(YaxGeometryType::DeclarativeManifold))
    return image.OfDeclarativeManifold(static_cast<YaxDeclarativeManifold*>(cell));
  if (cell->IsATypeOf(YaxGeometryType::Cell)) return image.OfCell(static_cast<YaxCell*>(cell));
  return kImageDone;
}

// Goes through the bundles and returns how many gave a known or a newly made symmetry. If one
// bundle makes a symmetry, a second finds one already known and a third has no image, the answer
// is 2. Both lists are added to, not cleared.
int YaxVariationalModel::AddSymmetricGeometries(YaxVariationalGeometry* iGeometry,
                                                std::vector<YaxVariationalBundleConstraint*>& ioBundles,
                                                std::vector<YaxVariationalGeometry*>& ioImages) {
  YaxGeometry* cell = iGeometry ? iGeometry->GetGeometry() : nullptr;
  if (Tracing())
    YaxNoxOutput::GetOut() << "Check symmetries for "
                           << (cell ? static_cast<long>(cell->GetPersistentTag()) : -1L) << "\n";
  // A draft seen as a cell manifold gets no symmetry from here. A null geometry has already been
  // traced with tag -1 by the time it is refused below.
  if (cell && cell->IsATypeOf(YaxGeometryType::CellManifold) && iGeometry->IsDraft()) return 0;
  if (!iGeometry) return 0;
  YaxBody* body = iGeometry->GetBody();
  const bool light = _mode == kLightPropagation;
  int count = 0;
  const int bundles = NumberOfBundleConstraints();
  for (int i = 0; i < bundles; ++i) {
    MirrorOfBundle mirror;
    if (!PrepareMirror(i, body, mirror)) continue;
    YaxVariationalGeometry* image = nullptr;
    const int step = cell ? AddSymmetricImage(iGeometry, mirror, image, ioBundles, ioImages) : kImageDone;
    // Skips the hand-over of the move below: the image is the moved geometry itself.
    if (step == kImageNextBundle) continue;
    if (step == kImageKnown) ++count;
    if (step == kImageMade) {
      if (iGeometry->IsMoving()) image->SetMoving();
      ++count;
    }
    // In light propagation the image receives the reflected move at once, whether its symmetry is
    // new or known. An image that already moves keeps its own move, so it is not overwritten from
    // this side.
    if (light && image && iGeometry->IsMoved() && !image->IsMoved()) {
      YaxVariationalTransformation move;
      iGeometry->GetUserTransformation(move);
      image->SetUserTransformation(MirroredMove(mirror.mathPlane, move));
    }
  }
  return count;
}

// Collects everything reachable through repeated mirroring. With two planes, A gives B and C, and
// both of these give D: the list becomes A, B, C, D, with D entered once. Images the model does
// not know are left out; none is created.
void YaxVariationalModel::GetAllConnectedBySymmetryGeometries(YaxVariationalGeometry* iGeometry,
                                                              YaxListPtrYaxVariationalGeometry& ioList) {
  ioList.Append(iGeometry);
  // The list grows while it is walked, so its size must be read again at each turn. The Contains
  // test ends the walk, since the image of an image is usually the geometry it came from.
  for (int i = 1; i <= ioList.Size(); ++i) {
    YaxVariationalGeometry* entry = ioList[i];
    if (!entry) continue;
    // Fresh for each entry, because hasASymmetric appends without clearing.
    YaxListPtrYaxGeometry images;
    hasASymmetric(entry->GetGeometry(), entry->GetBody(), images);
    for (YaxGeometry* image : images)
      if (YaxVariationalGeometry* known = LocateGeometry(image); known && !ioList.Contains(known))
        ioList.Append(known);
  }
}

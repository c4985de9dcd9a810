// Drafts: their neutral faces, pulling direction, and the in-plane motion of a moved draft face.

#include <cmath>

#include "DesignKernel.h"
#include "DesignStore.h"
#include "YaxManifoldRibbonNavigator.h"

using namespace yax_design;

namespace {

const DesignRecord* DraftRecord(const YaxDeclarativeManifold* iDraft) {
  if (!iDraft || iDraft->GetKind() != YaxDeclarativeKind::Draft) return nullptr;
  const DesignStore* store = DesignStore::Find(YaxLiveBody::GetLiveBody(iDraft->GetBody()));
  if (!store) return nullptr;
  for (const auto& record : store->GetRecords())
    if (record->declarative == iDraft && record->kind == YaxDesignKind::Draft) return record.get();
  return nullptr;
}

// Traces closer to parallel than this (sine of the angle) have no intersection to speak of.
constexpr double kParallelSine = 1.0e-9;

// The trace of a plane (point, normal) on the neutral plane: a point and a unit direction.
bool Trace(const YaxMathPlane& iNeutral, const YaxMathPoint& iPoint, const YaxMathVector& iNormal,
           YaxMathLine& oTrace) {
  const YaxMathVector n = iNeutral.GetNormal();
  YaxMathVector direction = n.Cross(iNormal);
  if (direction.Norm() <= kParallelSine) return false;
  direction.Normalize();
  // The point of the trace nearest the neutral origin: along the in-plane direction across the trace.
  const YaxMathVector across = direction.Cross(n);
  const YaxMathPoint origin = iNeutral.Project(iPoint);
  const double slope = across.Dot(iNormal);
  const double offset = (iPoint - origin).Dot(iNormal) / slope;
  oTrace = YaxMathLine(origin + offset * across, direction);
  return true;
}

// The signed angle from u to v about the unit axis n: atan2((u x v) . n, u . v).
double SignedAngle(const YaxMathVector& iFrom, const YaxMathVector& iTo, const YaxMathVector& iAxis) {
  return std::atan2(iFrom.Cross(iTo).Dot(iAxis), iFrom.Dot(iTo));
}

YaxMathTransformation TurnThenSlide(double iAngle, const YaxMathLine& iAxis, const YaxMathVector& iSlide) {
  return YaxMathTransformation(iSlide) * YaxMathTransformation(iAngle, iAxis);
}

}  // namespace

YaxManifoldRibbonNavigator::YaxManifoldRibbonNavigator(YaxDRepNavigator* iNavigator,
                                                       const YaxDeclarativeManifold* iDraft)
    : _navigator(iNavigator), _draft(iDraft) {}

HRESULT YaxManifoldRibbonNavigator::GetContexts(YaxListPtrYaxCellManifold& oContexts) const {
  const DesignRecord* record = DraftRecord(_draft);
  if (!record) return E_FAIL;
  YaxListPtrYaxCellManifold found;
  AppendManifolds(*YaxLiveBody::GetLiveBody(_draft->GetBody()), record->Role(kNeutrals), found);
  if (found.IsEmpty()) return E_FAIL;
  oContexts.Append(found);
  return S_OK;
}

HRESULT YaxManifoldRibbonNavigator::GetDraftPullingDirection(YaxMathVector& oDirection) const {
  const DesignRecord* record = DraftRecord(_draft);
  if (!record || !record->Int(kDraftHasDirection) || record->vectors.empty()) return E_FAIL;
  oDirection = record->vectors[kDraftDirection];
  return S_OK;
}

HRESULT YaxGMDirectEditMathUtilities::ComputeTransformationForDraftFaceMove(
    const YaxSoftwareConfiguration* iConfiguration, const YaxFace* iFace,
    const YaxDeclarativeManifold* iDraft, const YaxMathTransformation& iMove, YaxMathTransformation& oMotion,
    int iUnused) {
  YaxListPtrYaxCellManifold contexts;
  if (!iFace || YaxManifoldRibbonNavigator(nullptr, iDraft).GetContexts(contexts) < 0 || contexts.Size() != 1)
    return E_FAIL;
  YaxMathPlane neutral;
  if (!IsPlanarFace(static_cast<const YaxFace*>(contexts[1]->GetFirstCell()), &neutral)) return E_FAIL;
  const YaxMathVector n = neutral.GetNormal();
  YaxMathPlane face;
  if (IsPlanarFace(iFace, &face)) {
    YaxMathLine before, after;
    if (!Trace(neutral, face.GetOrigin(), face.GetNormal(), before) ||
        !Trace(neutral, iMove * face.GetOrigin(), iMove * face.GetNormal(), after))
      return E_FAIL;
    const YaxMathVector d0 = before.GetDirection(), d1 = after.GetDirection();
    const double angle = SignedAngle(d0, d1, n);
    // Turn the trace about its point nearest the face origin, then slide it across onto the new
    // trace: of all the plane's motions that take one line onto the other, it moves least.
    const YaxMathPoint foot = before.GetOrigin();
    const YaxMathTransformation turn(angle, YaxMathLine(foot, n));
    const YaxMathVector slide = after.Project(foot) - foot;
    oMotion = YaxMathTransformation(slide) * turn;
    return S_OK;
  }
  // Another face: the turn of the move about the normal and its slide within the plane.
  const YaxMathPoint centre = neutral.Project(iFace->GetCentroid());
  YaxMathVector u, v;
  neutral.GetDirections(u, v);
  YaxMathVector turned = iMove * u;
  turned -= turned.Dot(n) * n;
  if (turned.Norm() <= kParallelSine) return E_FAIL;
  const double angle = SignedAngle(u, turned, n);
  const YaxMathPoint moved = iMove * centre;
  const YaxMathVector slide = (moved - centre) - (moved - centre).Dot(n) * n;
  oMotion = TurnThenSlide(angle, YaxMathLine(centre, n), slide);
  return S_OK;
}

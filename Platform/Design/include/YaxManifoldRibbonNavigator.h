// Drafts: the ribbon navigator of one declared draft, and the motion that keeps a draft face on
// its neutral plane.
//
// YaxManifoldRibbonNavigator borrows the design navigator and the draft's declarative manifold;
// both must outlive it, and its maker deletes it.
#pragma once

#include "YaxDRepNavigator.h"
#include "YaxMathTransformation.h"

class YaxManifoldRibbonNavigator {
 public:
  YaxManifoldRibbonNavigator(YaxDRepNavigator* iNavigator, const YaxDeclarativeManifold* iDraft);

  // The neutral face manifolds; with exactly one, the draft follows it. Fails when none is declared.
  HRESULT GetContexts(YaxListPtrYaxCellManifold& oContexts) const;
  // The unit pulling direction; fails when none is declared.
  HRESULT GetDraftPullingDirection(YaxMathVector& oDirection) const;

 private:
  [[maybe_unused]] YaxDRepNavigator* _navigator;  // borrowed; kept with the draft it navigates
  const YaxDeclarativeManifold* _draft;
};

class YaxGMDirectEditMathUtilities {
 public:
  // Turns the host's move iMove of a draft face into a motion oMotion within the neutral plane, so
  // that the draft angle is kept and the edge on that plane stays on it. For a planar face it is
  // the smallest motion that takes the face's trace on the neutral plane to the trace of the moved
  // face; for another face it keeps the turn of iMove about the plane's normal and its slide in the
  // plane. Fails without exactly one planar neutral face, or when the face has no trace there.
  static HRESULT ComputeTransformationForDraftFaceMove(const YaxSoftwareConfiguration* iConfiguration,
                                                       const YaxFace* iFace,
                                                       const YaxDeclarativeManifold* iDraft,
                                                       const YaxMathTransformation& iMove,
                                                       YaxMathTransformation& oMotion, int iUnused = 0);
};

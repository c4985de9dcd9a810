// How the live relation services keep one support, and how a host names one.
//
// YaxRuxSupportOf is what a host hands over: a geometry, what of it (the label) and, for a bare
// geometry that belongs to no body, the body it stands for. Cells and manifolds know their body.
//
// YaxRuxSupportData is the support as the services keep and hand it out: the lists of the
// topological support queries, or the one geometry of a manifold support. A support whose objects
// were lost (a record read without their bodies) is a topological support with empty lists.
#pragma once

#include "YaxList.h"
#include "YaxRuxRelationEnum.h"
#include "YaxTopologyTypes.h"

struct YaxRuxSupportOf {
  YaxGeometry* geometry = nullptr;
  RuxLabelType label = RuxLabelType::Skin;
  YaxBody* body = nullptr;

  YaxRuxSupportOf() = default;
  YaxRuxSupportOf(YaxGeometry* iGeometry, RuxLabelType iLabel = RuxLabelType::Skin, YaxBody* iBody = nullptr)
      : geometry(iGeometry), label(iLabel), body(iBody) {}
};

inline YaxRuxSupportOf YaxRuxAxisOf(YaxGeometry* iGeometry) { return {iGeometry, RuxLabelType::Axis}; }
inline YaxRuxSupportOf YaxRuxCenterOf(YaxGeometry* iGeometry) { return {iGeometry, RuxLabelType::Center}; }
inline YaxRuxSupportOf YaxRuxDirectionOf(YaxGeometry* iGeometry) {
  return {iGeometry, RuxLabelType::Direction};
}

struct YaxRuxSupportData {
  bool isManifoldSupport = false;
  unsigned label = 0;

  // A topological support: the answers of its four queries, list by list.
  YaxListPtrYaxGeometry manifolds;
  YaxListPtrYaxBody manifoldBodies;
  YaxListPtrYaxCell cells;
  YaxListPtrYaxBody cellBodies;
  YaxRawCollint cellOrientations;
  YaxListPtrYaxGeometry cellGeometries;
  YaxListPtrYaxGeometry geometries;
  YaxListPtrYaxBody geometryBodies;
  YaxRawCollint geometryValues;
  YaxListPtrYaxGeometry otherGeometries;
  bool flag = false;

  // A manifold support.
  YaxGeometry* manifold = nullptr;
  YaxBody* body = nullptr;

  bool IsEmpty() const {
    return isManifoldSupport ? manifold == nullptr : manifolds.IsEmpty() && cells.IsEmpty();
  }
  friend bool operator==(const YaxRuxSupportData&, const YaxRuxSupportData&) = default;
};

// The tree of geometry kinds behind IsATypeOf.

#include "YaxTopologyTypes.h"

// Keeps the tree as a child-to-parent switch that the ancestor test climbs one step at a time; a
// kind the switch does not list counts as a direct child of Geometry.
YaxGeometryType YaxGetParentType(YaxGeometryType iType) {
  using T = YaxGeometryType;
  switch (iType) {
    case T::Vertex:
    case T::Edge:
    case T::Face: return T::Cell;
    case T::CellManifold:
    case T::DeclarativeManifold: return T::Manifold;
    case T::Line:
    case T::Conic:
    case T::FreeFormCurve:
    case T::EdgeCurve:
    case T::PCurve: return T::Curve;
    case T::Circle: return T::Conic;
    case T::PLine:
    case T::PCircle:
    case T::PNurbs: return T::PCurve;
    case T::Plane:
    case T::ElementarySurface:
    case T::FreeFormSurface: return T::Surface;
    case T::Cylinder:
    case T::Sphere:
    case T::Cone:
    case T::Torus: return T::ElementarySurface;
    default: return T::Geometry;
  }
}

bool YaxIsTypeUnder(YaxGeometryType iType, YaxULONG32 iAncestor) {
  for (YaxGeometryType type = iType;; type = YaxGetParentType(type)) {
    if (static_cast<YaxULONG32>(type) == iAncestor) return true;
    // The default case makes Geometry its own parent, so without this stop the climb would never
    // end for an ancestor off the path.
    if (type == YaxGeometryType::Geometry) return false;
  }
}

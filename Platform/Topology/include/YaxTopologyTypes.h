// Kinds of the topology and geometry objects, the forward declarations of the area and its typed
// pointer lists.
//
// Every object answers IsATypeOf(code) for its own kind and for each kind above it; the codes are
// stored in records and never change.
#pragma once

#include "YaxList.h"
#include "YaxTypes.h"

enum class YaxGeometryType : YaxULONG32 {
  Geometry = 0x1,
  Body = 0x8000004,
  Cell = 0x8010004,
  Vertex = 0x8010005,
  Edge = 0x8011005,
  Face = 0x8012005,
  Manifold = 0x1000002,
  CellManifold = 0x1100003,
  DeclarativeManifold = 0x1600003,
  Point = 0x4000002,
  Curve = 0x3000002,
  Line = 0x3500003,
  Conic = 0x3300003,
  Circle = 0x3310004,
  FreeFormCurve = 0x3600003,
  EdgeCurve = 0x3200003,
  PCurve = 0x3700003,
  PLine = 0x3740004,
  PCircle = 0x3710004,
  PNurbs = 0x3750004,
  Surface = 0x6000002,
  Plane = 0x6040004,
  ElementarySurface = 0x6050004,
  Cylinder = 0x6051005,
  Sphere = 0x6052005,
  Cone = 0x6053005,
  Torus = 0x6054005,
  FreeFormSurface = 0x6100003,
};

// The kind directly above iType, or Geometry for the root and for unknown codes.
YaxGeometryType YaxGetParentType(YaxGeometryType iType);
// Is iType the kind iAncestor or a kind under it?
bool YaxIsTypeUnder(YaxGeometryType iType, YaxULONG32 iAncestor);

class YaxGeometry;
class YaxGeoFactory;
class YaxBody;
class YaxCell;
class YaxVertex;
class YaxEdge;
class YaxFace;
class YaxManifold;
class YaxCellManifold;
class YaxDeclarativeManifold;
class YaxLiveBody;
class YaxPoint;
class YaxCurve;
class YaxLine;
class YaxCircle;
class YaxEdgeCurve;
class YaxPCurve;
class YaxSurface;
class YaxPlane;
class YaxCylinder;
class YaxCone;
class YaxSphere;
class YaxTorus;
class YaxCrvParam;
class YaxSurParam;
class YaxSoftwareConfiguration;

using YaxListPtrYaxGeometry = YaxListPtr<YaxGeometry>;
using YaxListPtrYaxBody = YaxListPtr<YaxBody>;
using YaxListPtrYaxCell = YaxListPtr<YaxCell>;
using YaxListPtrYaxFace = YaxListPtr<YaxFace>;
using YaxListPtrYaxEdge = YaxListPtr<YaxEdge>;
using YaxListPtrYaxVertex = YaxListPtr<YaxVertex>;
using YaxListPtrYaxCellManifold = YaxListPtr<YaxCellManifold>;
using YaxListPtrYaxDeclarativeManifold = YaxListPtr<YaxDeclarativeManifold>;
using YaxListPtrYaxCurve = YaxListPtr<YaxCurve>;
using YaxListPtrYaxSurParam = YaxListPtr<YaxSurParam>;
using YaxListPtrYaxCrvParam = YaxListPtr<YaxCrvParam>;

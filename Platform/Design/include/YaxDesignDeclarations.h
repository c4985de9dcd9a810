// What a host declares on a body: offsets, sheet-metal walls, patterns, drafts, carton walls,
// bends, curved bends and glues, rigid blocks, dependent faces and splits. The library recognises
// no feature; it only reads these declarations through the navigators of YaxDRepNavigator.h.
//
// Every declaration takes faces or face manifolds of one body (a YaxDesignFaces list may mix both;
// a manifold stands for all its faces). One that covers only some faces of a manifold splits it:
// those faces get a manifold of their own with a new tag, and every other manifold keeps its pointer
// and tag. A declaration is checked whole before anything changes: foreign or missing faces, empty
// required lists and numbers that are not finite are refused with E_FAIL, the reason in the body's
// factory (YaxGeoFactory::GetLastError), and the body is left as it was.
//
// Declarations live with the live body (which frees them) and are stored in the geometry block in
// their order with every tag. Declare while no operator works on the body. Every item but a draft's pulling
// direction is optional; a navigator query on a missing item fails.
#pragma once

#include <optional>
#include <vector>

#include "YaxManifold.h"
#include "YaxMathAxis.h"
#include "YaxMathLine.h"
#include "YaxMathTransformation.h"
#include "YaxMathVector.h"

// Faces or face manifolds of one body.
using YaxDesignFaces = YaxListPtrYaxGeometry;

// Stored kinds of declaration; the numbers are written in geometry blocks.
enum class YaxDesignKind : int {
  Offset = 1,
  SheetMetalWall = 2,
  Pattern = 3,
  Draft = 4,
  CartonWall = 5,
  CartonBend = 6,
  CartonCurvedBend = 7,
  CartonGlue = 8,
  RigidBlock = 9,
  DependentFaces = 10,
  Split = 11,
};

struct YaxOffsetDeclaration {
  // Each item is one reference (a face or a face manifold).
  YaxDesignFaces references;
  int numberOfSkins = 0;
  // images[r][s]: the image faces of reference r in skin s (both from 0).
  std::vector<std::vector<YaxDesignFaces>> images;
  // distances[r][s]: the true, positive distance. A missing one is measured between a reference
  // and an image that are parallel planes (their first faces), and is 0.0 for any other pair.
  std::vector<std::vector<double>> distances;
};

struct YaxSheetMetalWallDeclaration {
  // tops[i] and bottoms[i] are the two sides of one wall; the first top face must be planar.
  YaxDesignFaces tops, bottoms;
  YaxDesignFaces laterals;
  YaxListPtrYaxEdge lateralEdgeCandidates;
  YaxDesignFaces anchors;
  // The border of one lateral face: top and bottom parallel straight edges, then the two others.
  struct LinkedEdges {
    YaxEdge* top = nullptr;
    YaxEdge* bottom = nullptr;
    YaxEdge* lateral1 = nullptr;
    YaxEdge* lateral2 = nullptr;
  };
  std::vector<LinkedEdges> linkedEdges;
  bool referenceWall = false;
};

struct YaxPatternDeclaration {
  // 0 linear, 1 circular; another value is stored and answered as it is.
  int type = 0;
  std::optional<YaxMathVector> step;  // linear: its length is the spacing
  std::optional<YaxMathLine> axis;    // circular, with the signed angle (radians, right-handed)
  std::optional<double> angle;
  // Strictly increasing step counts starting with 0, the reference itself; gaps are allowed.
  std::vector<short> positions;
  // Each item is one reference; list first a face that the step displaces.
  YaxDesignFaces references;
  // images[r][k]: the faces of reference r at positions[k]; position 0 is the reference itself and
  // may be left empty. No face is a missing instance.
  std::vector<std::vector<YaxDesignFaces>> images;
  // deviations[k]: from the nominal place of positions[k] to the real one (identity when missing).
  std::vector<YaxMathTransformation> deviations;
  bool fixedSpacing = false;
};

struct YaxDraftDeclaration {
  YaxDesignFaces faces;
  YaxDesignFaces neutrals;
  // Required (its declarative manifold carries it to every reader); made unit; must not be zero.
  std::optional<YaxMathVector> pullingDirection;
};

// How the altitude of a bend's hinge follows its angle a.
enum class YaxAltitudeLawKind : int {
  None = 0,      // merely bounded by the thickness
  Standard = 1,  // (T/2) sin a above pi/2, T (1 + sin(a)/2) below -pi/2, T/2 between
  Constant = 2,  // the value
};

struct YaxCartonWallDeclaration {
  YaxDesignFaces faces;
  // The identity of the wall: a face, an edge or null for the wall's own group.
  YaxGeometry* key = nullptr;
  bool fakeBendAllowed = true;
};

// A straight or a curved bend between two walls, or a glue. Supports are the keys of walls
// declared before; frames follow the carton convention (Z the wall's normal, Y along the crease,
// X = Y x Z out of the wall, origin on the crease in the reference plane). A straight bend or a glue
// keyed by a straight edge that the two walls share where they lie flat may leave its frames out:
// they are then those of that crease. Otherwise it must give both.
struct YaxCartonLinkDeclaration {
  YaxGeometry* key = nullptr;  // a face or an edge (a crease of zero width too); null: the group
  YaxDesignFaces faces;        // the faces of a bend strip, if any
  YaxGeometry* firstSupport = nullptr;
  YaxGeometry* secondSupport = nullptr;
  std::optional<YaxMathAxis> firstFrame, secondFrame;
  bool hasNoTopology = false;
  YaxAltitudeLawKind law = YaxAltitudeLawKind::Standard;
  double thickness = 0.0;  // T, for the standard law
  double altitude = 0.0;   // for the constant law
};

// A flat pattern of planar faces in one plane: a wall for each face, keyed by the face, and a bend
// for each straight edge that two of them share, keyed by the edge (the first wall is the face
// listed first). All walls take the normal of the first face as Z, whichever way the others face.
struct YaxFlatCartonDeclaration {
  YaxDesignFaces faces;
  double thickness = 0.0;
  YaxAltitudeLawKind law = YaxAltitudeLawKind::Standard;
};

class YaxCellManifoldGroup;
using YaxListPtrYaxCellManifoldGroup = YaxListPtr<YaxCellManifoldGroup>;

class YaxDesignDeclarations {
 public:
  // Each answers S_OK and, when asked, the group (or declarative manifold) that identifies the new
  // declaration; E_FAIL with nothing changed otherwise.
  static HRESULT DeclareOffset(YaxLiveBody* iBody, const YaxOffsetDeclaration& iOffset,
                               YaxCellManifoldGroup** oGroup = nullptr);
  static HRESULT DeclareSheetMetalWall(YaxLiveBody* iBody, const YaxSheetMetalWallDeclaration& iWall,
                                       YaxCellManifoldGroup** oGroup = nullptr);
  static HRESULT DeclarePattern(YaxLiveBody* iBody, const YaxPatternDeclaration& iPattern,
                                YaxCellManifoldGroup** oGroup = nullptr,
                                YaxDeclarativeManifold** oManifold = nullptr);
  static HRESULT DeclareDraft(YaxLiveBody* iBody, const YaxDraftDeclaration& iDraft,
                              YaxDeclarativeManifold** oManifold = nullptr);
  static HRESULT DeclareCartonWall(YaxLiveBody* iBody, const YaxCartonWallDeclaration& iWall,
                                   YaxCellManifoldGroup** oGroup = nullptr);
  static HRESULT DeclareCartonBend(YaxLiveBody* iBody, const YaxCartonLinkDeclaration& iBend,
                                   YaxCellManifoldGroup** oGroup = nullptr);
  static HRESULT DeclareCartonCurvedBend(YaxLiveBody* iBody, const YaxCartonLinkDeclaration& iBend,
                                         YaxCellManifoldGroup** oGroup = nullptr);
  static HRESULT DeclareCartonGlue(YaxLiveBody* iBody, const YaxCartonLinkDeclaration& iGlue,
                                   YaxCellManifoldGroup** oGroup = nullptr);
  // Walls then bends, appended to oGroups in that order.
  static HRESULT DeclareFlatCarton(YaxLiveBody* iBody, const YaxFlatCartonDeclaration& iCarton,
                                   YaxListPtrYaxCellManifoldGroup* oGroups = nullptr);
  static HRESULT DeclareRigidBlock(YaxLiveBody* iBody, const YaxDesignFaces& iFaces,
                                   YaxCellManifoldGroup** oGroup = nullptr);
  // The manifolds of these faces then answer themselves as their dependency object.
  static HRESULT DeclareDependentFaces(YaxLiveBody* iBody, const YaxDesignFaces& iFaces);
  // The faces form a manifold of their own, answered in oManifold.
  static HRESULT DeclareSplit(YaxLiveBody* iBody, const YaxDesignFaces& iFaces,
                              YaxCellManifold** oManifold = nullptr);

  // The number of declarations of a body, and the kind of each (1-based), in order.
  static int GetNumberOfDeclarations(const YaxLiveBody* iBody);
  static HRESULT GetDeclarationKind(const YaxLiveBody* iBody, int iRank, YaxDesignKind& oKind);
  // The groups of a body in declaration order.
  static void GetGroups(const YaxLiveBody* iBody, YaxListPtrYaxCellManifoldGroup& oGroups);

  // Makes geometry blocks read declarations back; the design library calls it when loaded, and it
  // may be called again.
  static void InstallReader();
};

// The identity of one offset, sheet-metal wall, pattern, rigid block or carton element: a tagged
// manifold owned with the declaration, the same object for every navigator. Its faces and cell
// manifolds are those of every role of its declaration.
class YaxCellManifoldGroup : public YaxManifold {
 public:
  YaxGeometryType GetType() const override { return YaxGeometryType::Manifold; }
  int GetDimension() const override { return 2; }
  YaxDesignKind GetKind() const { return _kind; }
  // Its rank among the declarations of its body, from 1.
  int GetRank() const { return _rank; }
  void GetFaces(YaxListPtrYaxFace& oFaces) const override;
  void GetCellManifolds(YaxListPtrYaxCellManifold& oManifolds) const override;
  YaxMathBox GetBoundingBox() const override;

  YaxCellManifoldGroup(YaxGeoFactory* iFactory, YaxULONG32 iTag, YaxBody* iBody, YaxDesignKind iKind,
                       int iRank);

 private:
  YaxDesignKind _kind;
  int _rank;
};

// The layer that answers the rigid block of a manifold.
class YaxCellManifoldGroupLayer {
 public:
  explicit YaxCellManifoldGroupLayer(const YaxLiveBody* iBody) : _body(iBody) {}
  // The first rigid block that holds a face of the manifold, or null.
  YaxCellManifoldGroup* GetGroup(const YaxCellManifold* iManifold) const;

 private:
  const YaxLiveBody* _body;
};

class YaxCellManifoldGroupLayerCatalog {
 public:
  // The rigid-block layer of a live body (borrowed, lives with it), or null when it declares none.
  static YaxCellManifoldGroupLayer* GetCellManifoldRigidBlockLayer(const YaxLiveBody* iBody);
};

// Group navigators: one per declared offset, sheet-metal wall, pattern, rigid block or carton
// element, made by YaxDRepNavigator::CreateGroupNavigators. The caller deletes each, before or
// after the design navigator that made it. Its views (GetAsSHMNavigator and the others) answer the
// same object or null and are not deleted separately.
//
// Queries answer 0 (S_OK) or a negative code, and then leave their outputs untouched. Lists are
// appended to. A query on an item that the declaration left out fails.
#pragma once

#include "YaxDesignDeclarations.h"
#include "YaxMathAxis.h"
#include "YaxMathTransformation.h"

class YaxSoftwareConfiguration;
class YaxWBFactory;
class YaxWBExpression;
class YaxCellManifoldOffsetNavigator;
class YaxCellManifoldSHMNavigator;
class YaxCellManifoldPatternNavigator;
class YaxCellManifoldCRTWallNavigator;
class YaxCellManifoldCRTBendNavigator;
class YaxCellManifoldCRTCurvedBendNavigator;
class YaxCellManifoldCRTGlueNavigator;

class YaxManifoldNavigator {
 public:
  virtual ~YaxManifoldNavigator() = default;
  virtual YaxCellManifoldSHMNavigator* GetAsSHMNavigator() { return nullptr; }
  virtual YaxCellManifoldPatternNavigator* GetAsPatternNavigator() { return nullptr; }
  virtual YaxCellManifoldOffsetNavigator* GetAsOffsetNavigator() { return nullptr; }
  virtual YaxCellManifoldCRTWallNavigator* GetAsCRTWallNavigator() { return nullptr; }
  virtual YaxCellManifoldCRTBendNavigator* GetAsCRTBendNavigator() { return nullptr; }
  virtual YaxCellManifoldCRTCurvedBendNavigator* GetCurvedBendNavigator() { return nullptr; }
  virtual YaxCellManifoldCRTGlueNavigator* GetAsCRTGlueNavigator() { return nullptr; }
};

namespace yax_design {
struct DesignRecord;
}

class YaxCellManifoldGroupNavigator : public YaxManifoldNavigator {
 public:
  YaxCellManifoldGroup* GetCellManifoldGroup() const { return _group; }
  // Every cell manifold of the group, references and images alike.
  HRESULT GetCellManifolds(YaxListPtrYaxCellManifold& oManifolds) const;

  // For the design navigator; iBody owns the declaration, which must outlive the navigator.
  YaxCellManifoldGroupNavigator(const YaxLiveBody* iBody, const yax_design::DesignRecord* iRecord);

 protected:
  const YaxLiveBody& Body() const { return *_body; }
  const yax_design::DesignRecord& Record() const { return *_record; }

 private:
  const YaxLiveBody* _body;
  const yax_design::DesignRecord* _record;
  YaxCellManifoldGroup* _group;
};
using YaxListPtrYaxCellManifoldGroupNavigator = YaxListPtr<YaxCellManifoldGroupNavigator>;

class YaxCellManifoldOffsetNavigator : public YaxCellManifoldGroupNavigator {
 public:
  using YaxCellManifoldGroupNavigator::YaxCellManifoldGroupNavigator;
  YaxCellManifoldOffsetNavigator* GetAsOffsetNavigator() override { return this; }

  int GetNumberOfSkins() const;
  HRESULT GetReferenceCellManifolds(YaxListPtrYaxCellManifold& oReferences) const;
  // The images of a reference in a skin (from 0) with the offset distance, 0.0 when none is given.
  HRESULT GetImages(const YaxCellManifold* iReference, short iSkin, YaxListPtrYaxCellManifold& oImages,
                    double& oDistance) const;
};

class YaxCellManifoldSHMNavigator : public YaxCellManifoldGroupNavigator {
 public:
  using YaxCellManifoldGroupNavigator::YaxCellManifoldGroupNavigator;
  YaxCellManifoldSHMNavigator* GetAsSHMNavigator() override { return this; }

  // Hold top and bottom fixed.
  YaxBoolean IsReferenceWall() const;
  // Two lists of equal length: the i-th of each are the two sides of one wall.
  HRESULT GetTopAndBottomCellManifolds(YaxListPtrYaxCellManifold& oTops,
                                       YaxListPtrYaxCellManifold& oBottoms) const;
  HRESULT GetLateralCellManifolds(YaxListPtrYaxCellManifold& oLaterals) const;
  HRESULT GetLateralEdgeCandidates(YaxListPtrYaxEdge& oEdges) const;
  HRESULT GetAnchorCellManifolds(YaxListPtrYaxCellManifold& oAnchors) const;
  // Exactly one edge is set on entry. When it has that role in a declared set, fills those of the
  // others that exist and leaves the rest null; otherwise changes nothing and fails.
  HRESULT GetLinkedEdges(YaxEdge*& ioTop, YaxEdge*& ioBottom, YaxEdge*& ioLateral1,
                         YaxEdge*& ioLateral2) const;
};

class YaxCellManifoldPatternNavigator : public YaxCellManifoldGroupNavigator {
 public:
  enum PatternType : int { Linear = 0, Circular = 1 };

  using YaxCellManifoldGroupNavigator::YaxCellManifoldGroupNavigator;
  YaxCellManifoldPatternNavigator* GetAsPatternNavigator() override { return this; }

  // The declared type; a value other than Linear and Circular is answered as it is.
  HRESULT GetPatternType(PatternType& oType) const;
  HRESULT GetNumberOfInstances(int& oCount) const;
  YaxBoolean IsFixedSpacing() const;
  // Strictly increasing step counts, starting with 0.
  HRESULT GetPositions(YaxListValShort& oPositions) const;
  // One step: the translation by the step vector, or the rotation by the angle about the axis.
  HRESULT GetUnitaryTransfo(YaxMathTransformation& oStep) const;
  HRESULT GetStepVector(YaxMathVector& oStep) const;
  HRESULT GetAxisAndAngle(YaxMathLine& oAxis, double& oAngle) const;
  HRESULT GetNumberOfReferenceCellManifolds(short& oCount) const;
  // The reference (from 1) and its images at a position (a value of the list, not a rank). At
  // position 0 the image is the reference itself; no image is a missing instance.
  HRESULT GetReferenceCellManifoldImages(short iReference, short iPosition, YaxCellManifold*& oReference,
                                         YaxListPtrYaxCellManifold& oImages) const;
  // From the nominal place of a position to the real one, in world coordinates.
  HRESULT GetInstanceDeviation(short iPosition, YaxMathTransformation& oDeviation) const;
  // From the reference to the nominal place: the step raised to the position.
  HRESULT GetInstanceTransformation(short iPosition, YaxMathTransformation& oMap) const;
  // Answers are the same in both modes.
  void SetEditionMode(bool iEdition) { _edition = iEdition; }
  bool GetEditionMode() const { return _edition; }

 private:
  int RankOf(short iPosition) const;
  bool _edition = false;
};

// The carton views. A key is a tagged geometry that identifies a wall, bend or glue: a face, an
// edge or the element's own group. Supports are the keys of walls.
class YaxCellManifoldCRTWallNavigator : public YaxCellManifoldGroupNavigator {
 public:
  using YaxCellManifoldGroupNavigator::YaxCellManifoldGroupNavigator;
  YaxCellManifoldCRTWallNavigator* GetAsCRTWallNavigator() override { return this; }

  YaxGeometry* GetFace() const;
  // For each loop of the wall's faces, what lies across each edge in loop order (the key of a bend or
  // glue on it, else the neighbouring face, else the free edge), then the 1-based start of each loop
  // and one entry past the end.
  HRESULT GetBoundary(const YaxLiveBody* iBody, const YaxSoftwareConfiguration* iConfiguration,
                      YaxListPtrYaxGeometry& oKeys, YaxListValShort& oLoopStarts) const;
  HRESULT IsFakeBendAllowed(const YaxSoftwareConfiguration* iConfiguration, bool& oAllowed) const;
  // The first list receives the wall's cell manifolds; the second is left as it is.
  HRESULT GetLiveFaces(YaxListPtrYaxCellManifold& oManifolds, YaxListPtrYaxCellManifold& oUnused) const;
};

class YaxCellManifoldCRTBendNavigator : public YaxCellManifoldGroupNavigator {
 public:
  using YaxCellManifoldGroupNavigator::YaxCellManifoldGroupNavigator;
  YaxCellManifoldCRTBendNavigator* GetAsCRTBendNavigator() override { return this; }

  YaxGeometry* GetFoldFace() const;
  HRESULT GetFirstSupport(YaxGeometry*& oSupport, YaxMathAxis& oFrame) const;
  HRESULT GetSecondSupport(YaxGeometry*& oSupport, YaxMathAxis& oFrame) const;
  // A virtual crease: free altitude, no presolved angle. False for ordinary creases.
  bool HasNoTopology() const;
  // A new expression of the factory in one variable, the angle, or a constant; null without a law.
  YaxWBExpression* GetAltitudeLaw(YaxWBFactory* iFactory) const;
};

class YaxCellManifoldCRTCurvedBendNavigator : public YaxCellManifoldGroupNavigator {
 public:
  using YaxCellManifoldGroupNavigator::YaxCellManifoldGroupNavigator;
  YaxCellManifoldCRTCurvedBendNavigator* GetCurvedBendNavigator() override { return this; }

  YaxGeometry* GetFoldFace() const;
  HRESULT GetFirstSupport(YaxGeometry*& oSupport) const;
  HRESULT GetSecondSupport(YaxGeometry*& oSupport) const;
};

class YaxCellManifoldCRTGlueNavigator : public YaxCellManifoldGroupNavigator {
 public:
  using YaxCellManifoldGroupNavigator::YaxCellManifoldGroupNavigator;
  YaxCellManifoldCRTGlueNavigator* GetAsCRTGlueNavigator() override { return this; }

  HRESULT GetFace(YaxGeometry*& oKey) const;
  HRESULT GetFirstSupport(YaxGeometry*& oSupport, YaxMathAxis& oFrame) const;
  HRESULT GetSecondSupport(YaxGeometry*& oSupport, YaxMathAxis& oFrame) const;
};

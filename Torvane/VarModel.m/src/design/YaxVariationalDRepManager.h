// What the design representation of one body says, turned into entities of the variational model
// so that a solve keeps the body's design intent: offset skins become plane-to-plane distances, a
// sheet-metal wall becomes its top-and-bottom and sheet groups with their implicit constraints, and
// patterns become variational patterns whose spacing follows the user's moves.
//
// Order of calls: the model makes one manager per body (YaxVariationalModel::FindDRepManagerFromBody);
// the variational manager calls AnalyzeDRep after activating the model's constraints and again while
// it propagates moves, AddSHMLinkedEdges for propagated edges when SHMLateralEdges is set, and
// UpdatePatternsSpacing before each solve.
//
// Ownership: the manager owns the group navigators that its first AnalyzeDRep makes. Everything that
// the analyses create (geometries, implicit constraints, construction geometries, groups, patterns)
// belongs to the model or to the entity that takes it. The model deletes the manager in CleanAll.
#pragma once

#include <unordered_map>
#include <vector>

#include "YaxList.h"
#include "YaxNoxHashTable.h"
#include "YaxTezType.h"
#include "YaxTopologyTypes.h"
#include "YaxVariationalLists.h"

class VarTezConstraint;
class VarTezGeometry;
class VarTezVariable;
class YaxCellManifoldGroupNavigator;
class YaxCellManifoldOffsetNavigator;
class YaxCellManifoldPatternNavigator;
class YaxCellManifoldSHMNavigator;
class YaxMathLine;
class YaxMathPlane;
class YaxMathPoint;
class YaxMathTransformation;
class YaxMathVector;
class YaxTopData;
class YaxVariationalModel;
class YaxVariationalTransformation;

class YaxVariationalDRepManager {
 public:
  YaxVariationalDRepManager(YaxTopData* iTopData, YaxGeoFactory* iFactory, YaxBody* iBody,
                            YaxVariationalModel* iModel);
  ~YaxVariationalDRepManager();
  YaxVariationalDRepManager(const YaxVariationalDRepManager&) = delete;
  YaxVariationalDRepManager& operator=(const YaxVariationalDRepManager&) = delete;

  // Makes the body's group navigators on the first call, then hands each group's sheet-metal,
  // pattern and offset views, in list order, to the analyses below. Later calls treat what the
  // move-mode filter held back before; nothing is added twice.
  void AnalyzeDRep();
  // False once AnalyzeDRep has run and every group it met is treated: later calls would add nothing.
  bool HasUntreatedGroups() const;

  // One offset group: a distance of the navigator's value between each planar reference and each
  // planar image of it, skin by skin.
  void AddOffsetSkins(YaxCellManifoldOffsetNavigator* iOffset);

  // The structure of one sheet-metal group, on the first run only.
  void AddSHMStructureAdvanced(YaxCellManifoldSHMNavigator* iSheetMetal);
  // True when a user constraint on one of the faces has a support on an external body.
  bool HasConstraintToExternalBody(const YaxListPtrNoxVoidP& iFaces);
  // For a straight edge of a sheet-metal body: a plane through its linked top and bottom edges,
  // with every linked edge made coincident to it. Nothing before a sheet-metal structure was found.
  void AddSHMLinkedEdges(YaxVariationalBaseGeometry* iEdgeGeometry);
  // The plane through two distinct parallel straight edges, its normal across them; false when the
  // edges are not straight, not parallel, too close, or collinear.
  bool ComputePlaneOfParallelEdges(YaxGeometry* iEdge1, YaxBody* iBody1, YaxGeometry* iEdge2, YaxBody* iBody2,
                                   YaxMathPlane& oPlane);

  // Patterns.
  void AddPatternFromNavigator(YaxCellManifoldPatternNavigator* iPattern);
  void AddInstanceDeviation(YaxCellManifold* iImage, const YaxMathTransformation& iDeviation,
                            YaxVariationalInternalGeometry*& ioAxis, VarTezVariable*& ioVariable,
                            YaxVariationalInternalGeometry*& oCopy, VarTezConstraint*& oConstraint);
  // Every pattern of the model, not only this body's.
  void UpdatePatternsSpacing();
  void UpdatePatternSpacing(YaxVariationalPattern* iPattern);
  bool ComputeTargetSpacing(YaxVariationalPattern* iPattern, const YaxVariationalTransformation& iFirst,
                            const YaxVariationalTransformation& iSecond, double& oSpacing);
  YaxMathLine ComputeCircleAxis(const double iP1[3], const double iP2[3], const double iP3[3]);

 private:
  // Steps shared by the analyses.
  // The user geometry of a platform geometry of the body, made when missing.
  YaxVariationalGeometry* AssociatedGeometry(YaxGeometry* iGeometry);
  // The existing geometry of a platform geometry, or null.
  YaxVariationalGeometry* LocatedGeometry(YaxGeometry* iGeometry) const;
  // A new solver constraint of the type over two shadows of the geometries, handed to the model as
  // an implicit constraint over the geometries with mark 1; iLeadingArgument, when not -1, leads.
  YaxVariationalInternalConstraint* AddImplicitConstraint(
      YaxTezType iType, YaxVariationalBaseGeometry* iFirst, VarTezGeometry* iFirstShadow,
      YaxVariationalBaseGeometry* iSecond, VarTezGeometry* iSecondShadow, int iLeadingArgument = -1);
  // A construction geometry of the model: a line through the origin along the direction, or a plane
  // through it with that normal.
  YaxVariationalInternalGeometry* AddConstructionGeometry(YaxTezType iType, const YaxMathPoint& iOrigin,
                                                          const YaxMathVector& iDirection, int iKind);
  // In move mode, whether one of the group's cell manifolds is already a model geometry; always true
  // outside move mode.
  bool PassesMoveModeFilter(YaxCellManifoldGroupNavigator* iGroup);

  // Sheet-metal steps.
  void AddSHMWallFaces(const YaxListPtrYaxCellManifold& iFaces, bool iTop, bool iReferenceWall,
                       YaxVariationalGroup* iTopBottom, std::vector<int>& ioMovedWalls);
  void PairSHMWallMoves(const YaxListPtrYaxCellManifold& iTops, const YaxListPtrYaxCellManifold& iBottoms,
                        const std::vector<int>& iMovedWalls);
  void AddSHMLaterals(const YaxListPtrYaxCellManifold& iLaterals, const YaxListPtrYaxEdge& iEdges,
                      YaxVariationalGroup* iTopBottom, YaxVariationalGroup* iSheet);
  void AddSHMLinkedEdgesOfGroup(YaxCellManifoldSHMNavigator* iSheetMetal, YaxEdge* iEdge,
                                YaxVariationalBaseGeometry* iPartner);

  YaxTopData* _topData;
  YaxVariationalModel* _model;
  YaxBody* _body;
  YaxGeoFactory* _factory;
  bool _hasSHMStructure = false;
  YaxNoxHashTable _treatedPatternGroups;
  YaxNoxHashTable _treatedOffsetGroups;
  bool _firstRun = true;
  YaxListPtrNoxVoidP _groupNavigators;

  // The move-mode filter's index: for each cell manifold of a group navigator, the navigators that
  // list it, and how far the model's geometry table was read.
  std::unordered_map<const void*, std::vector<YaxCellManifoldGroupNavigator*>> _groupsOfManifold;
  YaxNoxHashSet<YaxCellManifoldGroupNavigator> _indexedGroups;
  YaxNoxHashSet<YaxCellManifoldGroupNavigator> _groupsInModel;
  int _indexedGeometries = 0;
  bool _indexed = false;
};

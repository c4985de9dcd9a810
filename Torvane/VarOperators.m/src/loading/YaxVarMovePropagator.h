// Propagates the moves of the variational model to the faces, edges and vertices that must follow
// them, in the topology of each body's design navigator.
//
// Each cell reached gets a variational geometry and is activated, made moving, made a partner of
// the geometry it was reached from, or handed to post-solving (recomputed after the solve rather
// than solved). Where a cell must not be solved as a geometry of its own, a point internal
// geometry stands for it. Nothing is solved here.
//
// Call order: construct on the manager's model and settings, then PropagateMoves (on the first run
// of a move or update, on every diagnosis run, and before each on-demand analysis); make a new
// propagator for each propagation. What it makes belongs to the model, and the pseudo vertices it
// takes over from a navigator are freed before each rule returns.
#pragma once

#include <vector>

#include "YaxTopologyTypes.h"
#include "manager/YaxVariationalManagerSettings.h"

class YaxNavigatorBase;
class YaxDRepNavigator;
class YaxNavigatorPseudoVertex;
class YaxMathPoint;
class YaxVarMultiEdge;
class YaxVariationalDRepManager;
class YaxVariationalGeometry;
class YaxSoftwareConfiguration;
class YaxVariationalModel;

class YaxVarMovePropagator {
 public:
  YaxVarMovePropagator(YaxVariationalModel& ioModel, YaxVariationalManagerSettings& ioSettings);

  void PropagateMoves();

  void ActivateMovedConstraints();
  void ActivateConstraintsOfGeometry(YaxVariationalGeometry* iGeometry);
  void PropagateFromGeometry(YaxVariationalGeometry* iGeometry);
  void PropagateFromVertex(YaxVariationalGeometry* iVertex);

  // Face rules.
  void AddBorderPartners(YaxVariationalGeometry* iFace);
  int AddPseudoVertices(YaxVariationalGeometry* iFace);
  void AddTangentNeighbours(YaxVariationalGeometry* iFace);
  int AddFreeBoundaryEdges(YaxVariationalGeometry* iFace);
  bool IsVertexToKeep(YaxGeometry* iVertex, YaxBody* iBody);

  // Edge and vertex rules.
  int AddEdgeVertices(YaxVariationalGeometry* iGeometry);
  int AddBoundaryVertices(YaxVariationalGeometry* iGeometry, bool iNoCreation);
  int AddEdgeExtremities(YaxVariationalGeometry* iGeometry);
  bool GetSmoothEdgeExtremities(YaxEdge* iEdge, YaxBody* iBody, YaxListPtrYaxVertex& oVertices);
  bool AddNeighbours(YaxVariationalGeometry* iGeometry, bool iMoving);
  void CheckPostSolving(YaxVariationalGeometry* iVertex);
  void AddAdjacentFacePartners(YaxVariationalGeometry* iGeometry);

  // Whole-model rules.
  void AddDrafts();
  // Ties the points made on each geometry to those made on its mirror images.
  void AddSymmetriesOfInternalGeometries();
  // What the design representation of every body of the model declares.
  void AnalyzeDRepOfAllBodies();

 private:
  void ActivateGeometriesAndConstraints();
  void CheckConstraintsBeforeMoving();
  void PropagateFromFace(YaxVariationalGeometry* iFace);
  void PropagateFromEdge(YaxVariationalGeometry* iEdge);
  // In light propagation a geometry that is moved (or symmetric to a moved one) adds nothing.
  bool IsLightMoved(YaxVariationalGeometry* iGeometry) const;
  bool AreTangenciesWanted() const;
  // Tangent neighbours are tied by implicit tangencies unless automatic constraining will decide.
  bool AddsImplicitTangencies() const;
  void AddPseudoVertex(YaxVariationalGeometry* iFace, YaxVertex* iVertex,
                       const YaxNavigatorPseudoVertex& iCorner, YaxBody* iBody);
  void AddBoundaryVertex(YaxVariationalGeometry* iFace, YaxVertex* iVertex, const YaxMathPoint& iPoint,
                         YaxBody* iBody, bool iNoCreation);
  void CompleteChainBetweenFaces(YaxVarMultiEdge* ioChain);
  void AddEdgeManifoldEnd(YaxVariationalGeometry* iEdge, YaxGeometry* iEnd, YaxBody* iBody);
  void AddMultiEdgeVertex(YaxVariationalGeometry* iEdge, YaxVertex* iVertex, YaxBody* iBody, bool iSmooth,
                          const YaxListPtrYaxVertex& iSmoothEnds);
  void CheckPostSolvingOfEdge(YaxVariationalGeometry* iVertex, YaxCellManifold* iEdge, YaxBody* iBody,
                              YaxDRepNavigator* iNavigator);
  void CheckPostSolvingOfFace(YaxVariationalGeometry* iVertex, YaxCellManifold* iFace, YaxBody* iBody,
                              YaxNavigatorBase* iNavigator);
  int AddEdgeManifoldExtremities(YaxVariationalGeometry* iEdge);
  int AddMultiEdgeExtremities(YaxVariationalGeometry* iEdge);
  YaxSoftwareConfiguration* Configuration() const;

  YaxVariationalModel& _model;
  YaxVariationalManagerSettings& _settings;
  // The design-representation managers that may still add something, in body order, and how many
  // of the model's bodies have been given one.
  std::vector<YaxVariationalDRepManager*> _pendingManagers;
  int _managedBodies = 0;
};

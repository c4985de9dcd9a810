// The first-run loading of the variational manager: user moves, the relations of the host's
// services as variational constraints (geometric, match, equation) and mirror bundles, the
// publications, the frozen geometries and the solver constraints with their construction
// geometries.
//
// Call order: construct on the manager's model and settings and call LoadInputs once, on the first
// run; it writes the settings' hasGeometricConstraints and hasMatchConstraints (never clearing
// them) and, through the user moves, identicalMoves, nbMovingSetGeometries and bodiesMovedWhole.
// SetUpConstraint and SetUpEquation also serve the impact computation. Every entity made here
// belongs to the model; the loader owns nothing and keeps no state.
#pragma once

#include "YaxTopologyTypes.h"
#include "manager/YaxVariationalManagerSettings.h"

class YaxVariationalModel;
class YaxNavigatorBase;
class YaxGMRelation;
class YaxGMPublication;
class YaxVariationalConstraint;
class YaxVariationalBaseGeometry;
class YaxVariationalGeometry;
class VarTezGeometry;
class YaxGMEquation;
class YaxWBFactory;
class YaxSoftwareConfiguration;

class YaxVarRelationLoader {
 public:
  YaxVarRelationLoader(YaxVariationalModel& ioModel, YaxVariationalManagerSettings& ioSettings);

  // 0, or the non-zero answer of LoadRelations.
  int LoadInputs();
  // 1 after a publication error, else 1 when the model holds an error, else 0.
  int LoadRelations();

  // Is the constraint usable? Registers its supports, sketch and solver geometries.
  bool SetUpConstraint(YaxVariationalConstraint* iConstraint);
  // Is the equation usable (a linear or constant text over valid constraints of active relations)?
  // Stores its terms and coefficients, the constant last.
  bool SetUpEquation(YaxVariationalConstraint* iEquation);
  bool IsConstraintTypeAvailable(YaxVariationalConstraint* iConstraint);

  // For a tangency between two faces of one body: the implicit constraints along their common G1
  // edges.
  void AddCommonEdgeConstraints(YaxVariationalConstraint* iTangency);
  // The border edges that two face manifolds share and along which they are tangent, in border
  // order. oEdges is emptied first.
  void GetCommonG1Edges(YaxNavigatorBase* iNavigator, YaxBody* iBody, YaxGeometry* iFace1,
                        YaxGeometry* iFace2, YaxListPtrYaxEdge& oEdges);

 private:
  void LoadFixBodies();
  void LoadAutoConstrainingSelection(const YaxVarGeometrySelection& iSelection);
  void LoadFrozenGeometries();
  void CreateSolverConstraints();

  void LoadConstraintRelations();
  void LoadGeometricConstraint(YaxGMRelation* iRelation, YaxGMConstraint* iConstraint);
  void LoadMatchConstraint(YaxGMRelation* iRelation);
  void LoadEquationRelations();
  void RefuseRelation(YaxGMRelation* iRelation);
  bool IsSkippedInactive(YaxGMRelation* iRelation, bool iPropagateByInactive, bool iSelected) const;
  // 0, or 1 when a publication raised an error.
  int CheckPublications();
  void RaisePublicationError(const char* iKey, YaxGMRelation* iRelation);

  // The sketch plane the supports share, set on the constraint, or null; a common line becomes its
  // common support instead.
  YaxVariationalBaseGeometry* SetUpSketchSupport(YaxVariationalConstraint* iConstraint);
  // The solver geometry that stands for a support under its contract.
  VarTezGeometry* SupportTezGeometry(YaxVariationalGeometry* iSupport, int iContract,
                                     YaxVariationalBaseGeometry* iSketch, VarTezGeometry* iBase);
  // The valid constraint that an equation's variable names, or null when the equation must be
  // refused for it.
  YaxVariationalConstraint* EquationTerm(YaxGMEquation* iEquation, YaxWBFactory& iFactory, int iVariable);
  bool HaveCommonSheetMetalAncestor(YaxGeometry* iFace1, YaxGeometry* iFace2);
  YaxSoftwareConfiguration* Configuration() const;

  YaxVariationalModel& _model;
  YaxVariationalManagerSettings& _settings;
};

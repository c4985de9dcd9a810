// Places geometry so that constraints hold, follows drags and diagnoses faults.
//
// Order of calls: construct (cheap); set tolerances and modes; add sketches, leaves, rigid sets,
// variables, then constraints, patterns and equations (each answers 0 or a positive refusal code,
// and a refused entity makes no node); fix and rank; request moves and targets; Run; read statuses
// and analyses; possibly UndoRun. The solver reads each leaf once, at the first Run or query after
// it was added, and tells it of its motion through ApplyTransformation and the size setters at the
// end of Run and UndoRun; what did not move is never called back.
//
// Ownership: the caller owns every entity. The solver never deletes one; GetNodes lists them all so
// that the caller can delete them, before or after the solver. Lists passed in are the caller's and
// their entities borrowed. Angles are radians; a motion is x -> M x + V with M by rows.
#pragma once

#include <memory>

#include "YaxCSConstraint.h"
#include "YaxCSConstraintDescr.h"
#include "YaxCSEntity.h"
#include "YaxCSStreamToolGM.h"
#include "YaxList.h"

using YaxListPtrYaxCSEntity = YaxListPtr<YaxCSEntity>;

namespace torvane::solver {
class SolverModel;
}

class YaxConstraintSolver {
 public:
  // Refusal codes of the adding calls.
  static constexpr int kRefusedNull = 1;
  static constexpr int kRefusedForeign = 2;
  static constexpr int kRefusedPair = 3;
  static constexpr int kRefusedKind = 4;
  // A value that is not finite, or a motion that is not a rotation and translation.
  static constexpr int kRefusedValue = 5;

  // Node masks of GetNodes: 0xFFFF every node, 4908 the geometric constraints.
  static constexpr int kEveryNode = 0xFFFF;
  static constexpr int kGeometricConstraintNodes = 4908;

  YaxConstraintSolver(int iLevel, int iReserved);
  ~YaxConstraintSolver();
  YaxConstraintSolver(const YaxConstraintSolver&) = delete;
  YaxConstraintSolver& operator=(const YaxConstraintSolver&) = delete;

  // Tolerances and modes. The modes are accepted and do not change the results.
  int SetTolerances(double iLinear, double iAngular);
  void GetTolerances(double& oLinear, double& oAngular) const;
  int SetStreamTool(YaxCSStreamToolGM* iTool);
  int UseNew3DRigidificationHeuristic(int iOn);
  int SetSolvingMode(int iMode);
  int SetDynamicMoveMode(int iMode);
  int SetOutputMode(int iMode);
  int SetOptimisationMode(int iMode);
  int SetDegreesOfFreedomMode(int iMode);
  int SetDiagnosticsMode(int iMode);
  // 1: a constraint with no unknown counts for Run and IsGeometrySatisfied.
  int SetCheckUnsolvableConstraintsMode(int iMode);

  // Loading. Repeats are harmless.
  int AddSketch(YaxCSSketch* iSketch);
  int AddGeometry(YaxCSGeometryLeaf* iLeaf);
  int AddRigidSet(YaxCSRigidSet* iSet);
  int MoveGeometryToRigidSet(YaxCSGeometryLeaf* iLeaf, YaxCSRigidSet* iSet);
  int AddFreeVariable(YaxCSVariable* iVariable);
  int AddConstraint(YaxCSGeomConstraint* iConstraint, YaxCSGeometryLeaf* iLeaf1, YaxCSGeometryLeaf* iLeaf2,
                    YaxCSGeometryLeaf* iLeaf3 = nullptr);
  int AddPattern(YaxCSPattern* iPattern);
  int AddEquation(YaxCSEquation* iEquation);
  // Binds iVariable to the dimension (adding it when needed).
  int SetConstraintVariable(YaxCSConstraint* iConstraint, YaxCSVariable* iVariable);
  int FixGeometryToggle(YaxCSGeometry* iGeometry);
  // s <= 0 is hard; a positive s is a rank, and the smaller rank wins.
  int SetFixationStiffness(YaxCSGeometry* iGeometry, double iStiffness);
  int SetConstraintStiffness(YaxCSConstraint* iConstraint, double iStiffness);
  int SetSpringStiffness(YaxCSConstraint* iConstraint, double iStiffness);
  int SetConstraintLeadingSoftness(YaxCSConstraint* iConstraint, double iSoftness);

  // Nodes. Mask 0xFFFF lists every node once; GetCallbacks(3) lists the leaves.
  int GetNodes(int iMask, YaxListPtrYaxCSEntity& oNodes) const;
  int GetCallbacks(int iType, YaxListPtrYaxCSEntity& oEntities) const;
  // Unregisters iEntity; what refers to it stays as an inactive node.
  int EraseNode(YaxCSEntity* iEntity);
  // Hands iOld's constraints, fixation, set and rank to iNew (null: erase iOld).
  int ReplaceGeometry(YaxCSGeometryLeaf* iOld, YaxCSGeometryLeaf* iNew);

  // Moves and targets, counted from the start place and kept until replaced.
  int SetDynamicMove(YaxCSGeometry* iGeometry, const double iM[3][3], const double* iV);
  int SetDynamicMove(YaxCSGeometry* iGeometry, double iSize0, double iSize1);
  int SetDynamicMove2D(YaxCSEntity* iEntity, const double iM[2][2], const double iV[2]);
  int SetTargetValues(int iCount, YaxCSVariable* const iVariables[], const double iValues[]);
  // 0 no request, 1 reached, 2 moved but not reached, 3 could not move.
  int GetMoveStatus(const YaxCSEntity* iEntity) const;

  // 0 the hard constraints hold; 2 they do not, but a near miss or another component was written;
  // 1 otherwise.
  int Run();
  int UndoRun();
  bool IsGeometrySatisfied() const;
  bool IsInitiallySatisfied() const;
  bool HasTransformation(const YaxCSEntity* iEntity) const;
  // 0 holds, 2 only the value is off, 1 otherwise. oDiscrepancy is the largest residual in
  // tolerances; oValue the measured dimension (0 without one).
  int EvalDiscrepancy(YaxCSConstraint* iConstraint, double& oDiscrepancy, double& oValue, void* iReserved1,
                      void* iReserved2, bool iReserved3);
  int GetStatus(const YaxCSEntity* iEntity) const;

  // Chirality and help data.
  int ComputeChirality(YaxCSConstraint* iConstraint, int& oAlignment, int& oOrientation, int& oHalf1,
                       int& oHalf2);
  int InitializeHelpPoints();

  // Analyses.
  int IsRedundant(YaxCSConstraint* iConstraint, YaxListPtrYaxCSEntity& oDimensions,
                  YaxListPtrYaxCSEntity& oLogical);
  int GetLeadingConstraintStatus(YaxCSConstraint* iConstraint, YaxListPtrYaxCSEntity& oLoop);
  int GetConnexComponentFromEntity(YaxCSEntity* iEntity, YaxListPtrYaxCSEntity& oComponent);
  int GetDegreesOfFreedom(YaxCSGeometry* iGeometry, int& oTranslations, int& oRotations, int& oScrews,
                          int oStatus[6], double oRows[6][7]);
  int ReduceTransformation(YaxCSGeometryLeaf* iLeaf, double ioM[3][3], double ioV[3]);

  // Automatic constraining: patterns, candidates, then adding. Nothing moves.
  int SetAutoConstrainingPattern(int iType, int iReserved, int iFilter1, int iFilter2, int iCount,
                                 YaxCSEntity* const iLeaves[]);
  int SetAutoConstrainingCouplePattern(int iType, int iReserved, int iFilter1, int iFilter2, int iCount,
                                       YaxCSEntity* const iFirsts[], YaxCSEntity* const iSeconds[]);
  int SetACWeightType(int iType);
  int CreateListFoAutoConstraining(int& oCount, YaxCSConstraintDescr**& oList, int iReserved1,
                                   int iReserved2);
  int DoACAddConstraint(int& ioCount, YaxCSConstraintDescr**& ioList, int iReserved1, void* iReserved2);
  YaxCSConstraint* CreateAndAddConstraint(const YaxCSConstraintDescr& iDescriptor);

 private:
  // The node of an entity that this solver holds, or null with the refusal code.
  YaxCSNode* Held(const YaxCSEntity* iEntity, int& oCode) const;
  std::unique_ptr<torvane::solver::SolverModel> _model;
};

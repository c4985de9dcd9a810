// One run of the platform constraint solver over a set of solver-side objects: a resolution level of
// the variational model, or a small solve that an entity makes for itself (a geometry alone, a
// measured value, a reduced transformation).
//
// The context collects geometries, constraints, rigid sets and variables, with fixings,
// stiffnesses, requested moves and target values, then solves: a problem that needs no solver (no
// constraint and nothing fixed, or every constraint inside one rigid set) is not loaded at all and
// SaveResults applies the moves itself; otherwise the solver is loaded once, given stiffnesses,
// moves and targets, and run. When a large move is not reached the run is undone and the move
// approached in eleven steps, each from the start place, the last one the whole move.
//
// Calls: construct on a model; fill (any order; the order of geometries and constraints is the
// order of loading); Solve; SaveResults; ask questions (those that need the solver load it on first
// use); destroy. Loading happens once: objects added later are not loaded.
//
// Ownership: the context owns its solver and the copies of the requested moves. It never owns the
// solver-side objects it lists, which must outlive it. Once a solver took their solver objects, the
// context frees them, each once, through the solver's node list when it is destroyed; objects that
// no solver took are freed by their shadows then. Afterwards every listed shadow holds no solver
// object and can go into a later context.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "YaxList.h"
#include "YaxTezType.h"
#include "YaxVariationalTransformation.h"

class VarTezConstraint;
class VarTezEntity;
class VarTezGeometry;
class VarTezRigidSet;
class VarTezVariable;
class YaxCSGeometry;
class YaxConstraintSolver;
class YaxVariationalModel;

// The user objects of solver entities, each once, in the order in which they were inserted.
class VarTezUserObjectSet {
 public:
  // False when it was there already.
  bool Insert(void* iObject);
  bool Contains(void* iObject) const { return _index.contains(iObject); }
  const std::vector<void*>& Items() const { return _items; }
  int Size() const { return static_cast<int>(_items.size()); }

 private:
  std::vector<void*> _items;
  std::unordered_set<void*> _index;
};

// How a constraint stands on the present geometry, as EvalDiscrepancy measures it.
enum VarTezDiscrepancy : int {
  VarTezDiscrepancy_Holds = 0,
  VarTezDiscrepancy_Broken = 1,    // or it cannot be evaluated
  VarTezDiscrepancy_ValueOff = 2,  // it holds once its value is taken as measured
};

class VarTezSolverContext {
 public:
  // Retries of a large move that the first run did not reach: steps 1/11 ... 11/11 of it.
  static constexpr int kInterpolationSteps = 11;

  explicit VarTezSolverContext(YaxVariationalModel* iModel);
  ~VarTezSolverContext();
  VarTezSolverContext(const VarTezSolverContext&) = delete;
  VarTezSolverContext& operator=(const VarTezSolverContext&) = delete;

  // Filling. Null entities are ignored; a geometry or constraint may be listed more than once, a
  // rigid set only once.
  void AddGeometry(VarTezGeometry* iGeometry);
  void AddConstraint(VarTezConstraint* iConstraint);
  void AddRigidSet(VarTezRigidSet* iRigidSet);
  void AddVariable(VarTezVariable* iVariable);
  void FixGeometry(VarTezGeometry* iGeometry);
  // Each distinct (entity, stiffness) pair once; all of them are handed over.
  void SetFixationStiffness(VarTezGeometry* iGeometry, double iStiffness);
  void SetConstraintStiffness(VarTezConstraint* iConstraint, double iStiffness);
  // Any spring turns the solver's optimisation on.
  void SetSpringStiffness(VarTezConstraint* iConstraint, double iStiffness);
  // The first request per geometry or rigid set wins.
  void SetGeometryMove(VarTezGeometry* iGeometry, const YaxVariationalTransformation& iMove);
  // The move that holds for the rigid set: the earlier one or this one. Null for a null rigid set.
  const YaxVariationalTransformation* SetRigidSetMove(VarTezRigidSet* iRigidSet,
                                                      const YaxVariationalTransformation& iMove);
  // Counts only for a constraint whose dimension is a variable.
  void SetConstraintTargetValue(VarTezConstraint* iConstraint, double iValue);
  void SetVariableTargetValue(VarTezVariable* iVariable, double iValue);

  void SetCheckUnsolvableConstraintsMode(bool iOn);
  void SetDiagnosticsMode();
  void UndoRun();
  YaxConstraintSolver* GetSolver() const { return _solver.get(); }
  YaxVariationalModel* GetModel() const { return _model; }
  bool ContainsGeometry(VarTezGeometry* iGeometry) const { return _geometryCounts.contains(iGeometry); }

  // Loads the solver once: 0, or the sum of the refusal codes.
  int AddEntitiesToSolver();
  // 0 when no solver is needed; otherwise the sum of the codes of every run made.
  int Solve();
  bool IsSolveNeeded() const { return !_trivial; }
  // The runs that the last Solve made: 0 when it needed none, 12 after the stepped retry.
  int GetNumberOfRuns() const { return _runs; }
  // Softens the user constraints that allow it, then runs again; the run's code.
  int RerunWithSoftenedConstraints();

  // Results. SaveResults once after Solve.
  void SaveResults();
  bool IsGeometrySatisfied() const;
  bool IsSolutionUnchanged() const;
  void InitializeHelpPoints();
  void ResetCallbackTransformations();

  // Statuses, without loading.
  int GetGeometryStatus(VarTezGeometry* iGeometry) const;
  int GetConstraintStatus(VarTezConstraint* iConstraint) const;
  bool HasTransformation(VarTezGeometry* iGeometry) const;
  // The solver moved the geometry without reaching its move.
  bool IsMoveStatus2(VarTezGeometry* iGeometry) const;
  bool IsGeometryFixed(VarTezGeometry* iGeometry) const { return _fixedIndex.contains(iGeometry); }
  // The first rigid set, in order of addition, of which the geometry is a member.
  VarTezRigidSet* FindRigidSetOfGeometry(VarTezGeometry* iGeometry);
  // Appends the listed rigid curves (2D and 3D), in list order.
  void GetRigidCurves(YaxListPtr<VarTezGeometry>& ioCurves) const;

  // Diagnoses; these load the solver first.
  int GetConnexComponent(VarTezEntity* iEntity, VarTezUserObjectSet& ioUserObjects);
  int IsRedundant(VarTezConstraint* iConstraint, VarTezUserObjectSet& ioDimensions,
                  VarTezUserObjectSet& ioLogical);
  // oStatus is a VarTezDiscrepancy; oDiscrepancy is the largest residual in tolerances.
  void EvalDiscrepancy(VarTezConstraint* iConstraint, double& oDiscrepancy, double& oValue, int& oStatus);
  // The largest first discrepancy over the constraints without constraint stiffness, and how many
  // exceed 1 (in tolerances).
  void GetMaxDiscrepancy(double& oMax, int& oCount);
  void ComputeChirality(VarTezConstraint* iConstraint, YaxCAlignment& oAlignment,
                        YaxTezSurfaceOrientation& oOrientation, YaxTezHalfSpace& oFirst,
                        YaxTezHalfSpace& oSecond);
  void ReduceTransformation(VarTezGeometry* iGeometry, const YaxVariationalTransformation& iTransformation,
                            YaxVariationalTransformation& oReduced);

  // Queries that do not load.
  int GetLeadingConstraintStatus(VarTezConstraint* iConstraint, VarTezUserObjectSet& ioLoop) const;
  int GetDegreesOfFreedom(VarTezGeometry* iGeometry, unsigned& oTranslations, unsigned& oRotations,
                          unsigned& oScrews, int oStatus[6], double oRows[6][7]);

  // Removal from a loaded context; null is ignored.
  void RemoveConstraint(VarTezConstraint* iConstraint);
  void RemoveGeometry(VarTezGeometry* iGeometry);
  void RefreshGeometry(VarTezGeometry* iGeometry);

 private:
  // Distinct (entity, value) pairs, handed over entity by entity in order of first insertion, each
  // entity's values rising.
  template <class Entity>
  class StiffnessTable {
   public:
    void Insert(Entity* iEntity, double iValue);
    bool Contains(Entity* iEntity) const { return _values.contains(iEntity); }
    bool IsEmpty() const { return _order.empty(); }
    template <class Visit>
    void ForEach(Visit iVisit) const;

   private:
    std::vector<Entity*> _order;
    std::unordered_map<Entity*, std::set<double>> _values;
  };

  template <class Entity>
  struct Move {
    Entity* entity;
    std::unique_ptr<YaxVariationalTransformation> transformation;
  };

  bool CheckTrivialSolve();
  bool IsInsideOneRigidSet(VarTezConstraint* iConstraint);
  void RefreshRigidSetIndex();
  void ApplyStiffnesses();
  bool HasLargeMove() const;
  void HandMoves();
  void HandInterpolatedMoves(double iT);
  void HandMove(YaxCSGeometry* iTarget, const YaxVariationalTransformation& iMove, VarTezGeometry* iSized,
                bool iAs3D);
  void HandTargets(double iScale);
  int Run();
  bool AllMovesReached() const;
  int ApproachInSteps();
  void ApplyTrivialMoves();
  void ReleaseSolverObjects();

  YaxVariationalModel* _model = nullptr;
  std::vector<VarTezGeometry*> _geometries;
  std::unordered_map<VarTezGeometry*, int> _geometryCounts;
  std::vector<VarTezConstraint*> _constraints;
  std::vector<VarTezRigidSet*> _rigidSets;
  std::unordered_set<VarTezRigidSet*> _rigidSetIndex;
  std::vector<VarTezGeometry*> _fixed;
  std::unordered_set<VarTezGeometry*> _fixedIndex;
  std::vector<VarTezVariable*> _variables;
  std::unordered_set<VarTezVariable*> _variableIndex;
  std::vector<std::pair<VarTezConstraint*, double>> _constraintTargets;
  std::unordered_set<VarTezConstraint*> _targetedConstraints;
  std::vector<std::pair<VarTezVariable*, double>> _variableTargets;
  StiffnessTable<VarTezConstraint> _constraintStiffnesses;
  StiffnessTable<VarTezGeometry> _fixationStiffnesses;
  StiffnessTable<VarTezConstraint> _springStiffnesses;
  std::vector<Move<VarTezGeometry>> _geometryMoves;
  std::unordered_set<VarTezGeometry*> _movedGeometries;
  std::vector<Move<VarTezRigidSet>> _rigidSetMoves;
  std::unordered_map<VarTezRigidSet*, const YaxVariationalTransformation*> _rigidSetMoveIndex;
  std::unordered_set<VarTezConstraint*> _failedConstraints;
  // Each member geometry's first rigid set in list order, rebuilt when memberships changed.
  std::unordered_map<VarTezGeometry*, VarTezRigidSet*> _firstRigidSet;
  std::size_t _indexedRigidSets = 0;
  std::uint64_t _indexedRevision = 0;
  bool _rigidSetIndexValid = false;
  std::unique_ptr<YaxConstraintSolver> _solver;
  bool _loaded = false;
  bool _trivial = false;
  int _runs = 0;
};

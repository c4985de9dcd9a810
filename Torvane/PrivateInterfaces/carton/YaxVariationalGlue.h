// A glue of the carton model: it joins two walls that must not move apart, and has no angle.
//   kind 0, from a glue cell of the body, and kind 1, made by the folding code to tie two walls:
//     the walls become one rigid body, sharing the rigid set of the glue chain they belong to;
//   kind 2, a coplanar glue from a connection input: each wall keeps its rigid set and the two
//     wall planes are held coincident.
//
// Glues are linked into chains (SetNextGlue) while the cycle analysis merges walls; the last glue
// of a chain holds the chain's rigid set. The carton model creates and deletes glues; solver
// objects belong to the solver.
#pragma once

#include "YaxMathAxis.h"
#include "carton/YaxVariationalConnection.h"

class YaxITezCoincidence;
class YaxITezPlane;
class YaxITezRigidSet;
class YaxMathPlane;

class YaxVariationalGlue : public YaxVariationalConnection {
 public:
  // iCell may be null for a glue without cell.
  YaxVariationalGlue(YaxGeometry* iCell, YaxVariationalCartonModel* iModel);
  ~YaxVariationalGlue() override = default;

  // A coplanar glue: the two wall planes and their coincidence. Nothing for a welding glue.
  void AddToSolver(YaxITezAdvanced* iSolver) override;
  bool IsValid() const override { return true; }
  bool IsBend() const override { return false; }
  bool IsGlue() const override { return true; }
  int GetDOF() const override;
  bool IsActive() const override { return _active; }

  // Stores the wall and its frame (Z the wall's normal) and lists the glue on the wall.
  void SetFirstWall(YaxVariationalWall* iWall, const YaxMathAxis& iFrame);
  void SetSecondWall(YaxVariationalWall* iWall, const YaxMathAxis& iFrame);
  // oWallA is the second wall, oWallB the first, each with its frame.
  void GetWallsAndFrames(YaxVariationalWall*& oWallA, YaxMathAxis& oFrameA, YaxVariationalWall*& oWallB,
                         YaxMathAxis& oFrameB) const;
  YaxVariationalWall* GetFirstWall() const { return _pWall1; }
  YaxVariationalWall* GetSecondWall() const { return _pWall2; }

  void SetKind(int iKind) { _kind = static_cast<YaxVarGlueKind>(iKind); }
  YaxVarGlueKind GetKind() const { return _kind; }
  bool IsNotKindOne() const { return _kind != YaxVarGlue_FromSolver; }
  // A glue that welds (kind 0 or 1).
  bool IsPlainGlue() const { return _kind < YaxVarGlue_Coplanar; }

  void SetNextGlue(YaxVariationalGlue* iNext) { _pNextGlue = iNext; }
  YaxVariationalGlue* GetNextGlue() const { return _pNextGlue; }
  // The rigid set of the chain: that of its last welding glue, created there when a solver is
  // given and it has none. A coplanar glue answers its own field, which stays null.
  YaxITezRigidSet* GetRigidSet(YaxITezAdvanced* iSolver);
  // For the plane model of a parallel cycle: the traces of both wall planes in the section plane,
  // held coincident.
  void CreateSectionObjects(YaxITezAdvanced* iSolver, const YaxMathPlane& iSectionPlane);
  // Forgets the solver objects of this glue and of every glue after it in its chain.
  void ResetSolverObjects();

  // " inactive " when inactive, "glue " and the cell's tag or " internal Glue between ", then
  // " (" and the walls and ") ".
  static YaxNoxOutput& Dump(YaxNoxOutput& ioOut, const YaxVariationalGlue& iGlue);

 private:
  // Both walls' root rigid sets exist once this has run.
  bool PrepareWalls(YaxITezAdvanced* iSolver);

  YaxVariationalWall* _pWall2 = nullptr;
  YaxVariationalWall* _pWall1 = nullptr;
  YaxMathAxis _frame2;
  YaxMathAxis _frame1;
  YaxITezPlane* _plane2 = nullptr;
  YaxITezPlane* _plane1 = nullptr;
  YaxITezCoincidence* _coincidence = nullptr;
  YaxITezRigidSet* _rigidSet = nullptr;
  YaxVarGlueKind _kind = YaxVarGlue_FromBody;
  YaxVariationalGlue* _pNextGlue = nullptr;
};

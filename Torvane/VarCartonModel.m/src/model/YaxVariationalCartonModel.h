// The container of one folding problem. It owns every wall, bend, glue and sheet-carton cycle, finds
// them by the body cell or face they come from, numbers them for the code that walks them by index,
// and holds the sheet thickness, the tolerances taken from the geometry factory, the software
// configuration, the white-box factory that altitude laws are built on, and the connection inputs
// that a host or the cycle finder described with the model object made from each.
//
// Numbering (0-based, stable while nothing is added or removed): bends with a cell in the order
// they were made, then bends without cell likewise; glues the same way; walls in creation order.
// Cycles are numbered 1..n in list order.
//
// The sheet-carton operator embeds one model; every other carton class reaches it through the
// pointer it was given at construction. The model is never copied. Input connections belong to
// their creator.
#pragma once

#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "YaxList.h"
#include "YaxTypes.h"
#include "carton/YaxVarCartonTypes.h"

class YaxGeoFactory;
class YaxGeometry;
class YaxITezAdvanced;
class YaxMathAxis;
class YaxSoftwareConfiguration;
class YaxVarCartonModelCycle;
class YaxWBFactory;

class YaxVariationalCartonModel {
 public:
  // iFactory may be null: the tolerances are then 0 and the factory's queries report a null object.
  explicit YaxVariationalCartonModel(YaxGeoFactory* iFactory);
  ~YaxVariationalCartonModel();
  YaxVariationalCartonModel(const YaxVariationalCartonModel&) = delete;
  YaxVariationalCartonModel& operator=(const YaxVariationalCartonModel&) = delete;

  // Sheet thickness in model units; 0 until set.
  void SetThickness(double iThickness) { _thickness = iThickness; }
  double GetThickness() const { return _thickness; }
  void SetMidSurfaceMode() { _midSurfaceMode = true; }
  bool IsMidSurfaceMode() const { return _midSurfaceMode; }

  // Keeps the configuration (borrowed) and brings its solver level up to date.
  void SetSoftwareConfiguration(YaxSoftwareConfiguration* iConfiguration);
  YaxSoftwareConfiguration* GetSoftwareConfiguration() const { return _configuration; }
  // The behaviour level of the configuration; the newest without one.
  int GetNoxLevel() const;

  YaxGeoFactory* GetGeoFactory() const { return _geoFactory; }
  YaxWBFactory* GetWBFactory() const { return _wbFactory.get(); }

  // Starts valid; once cleared, every wall placement query fails.
  bool IsSolutionValid() const { return _solutionValid; }
  void InvalidateSolution() { _solutionValid = false; }
  // Numbers handed to analytic cycles: 0, 1, 2...
  YaxULONG32 NextCycleNumber() { return _cycleCounter++; }

  double GetLinearTolerance() const { return _linearTolerance; }
  double GetAngularTolerance() const { return _angularTolerance; }
  void GetTolerances(double& oLinear, double& oAngular) const;
  // The tolerances of the relaxed update: the angular one a thousand times wider.
  void GetRelaxedTolerances(double& oLinear, double& oAngular) const;
  static double GetZeroTolerance() { return kCartonZeroTolerance; }
  // Tests of an angle against 0 and pi: a tenth of the factory's resolution.
  double GetAngleTestTolerance() const;
  // Loose retries and output validation: ten times the factory's resolution.
  double GetLooseTolerance() const;
  // Solved angle against target after a run: the factory's angle check.
  double GetTargetCheckTolerance() const;
  double GetModelSize() const;

  // A new solver with the model's tolerances. The caller owns it and frees it with
  // YaxITezAdvanced::Remove; null when the solver cannot be created.
  YaxITezAdvanced* CreateCartonSolver() const;

  // Walls, bends and glues by their face or cell; a null key gives null.
  YaxVariationalWall* FindOrCreateWall(YaxGeometry* iFace);
  // A linear (iLinear) or curved bend is made on first request.
  YaxVariationalBend* FindOrCreateBend(YaxGeometry* iCell, bool iLinear);
  YaxVariationalGlue* FindOrCreateGlue(YaxGeometry* iCell);
  YaxVariationalWall* FindWall(const YaxGeometry* iFace) const;
  YaxVariationalBend* FindBend(const YaxGeometry* iCell) const;
  YaxVariationalGlue* FindGlue(const YaxGeometry* iCell) const;
  YaxVariationalBend* FindCurvedBend(const YaxGeometry* iCell) const;
  YaxVariationalLinearBend* FindLinearBend(const YaxGeometry* iCell) const;
  // The first bend (glue) without cell made from that input, in storage order. A coplanar glue is
  // made from its input's cell and keeps no input, so an input of a glue finds none: its activity
  // stays its own.
  YaxVariationalBend* FindBendOfInputConnection(const YaxVarCrtConnection* iInput) const;
  YaxVariationalGlue* FindGlueOfInputConnection(const YaxVarCrtConnection* iInput) const;
  // The cell of the equivalent bend of the cell's bend; the face of the parent of the face's wall.
  YaxGeometry* GetEquivalentBendCell(const YaxGeometry* iCell) const;
  YaxGeometry* GetParentWallFace(const YaxGeometry* iFace) const;
  // Takes a bend without cell over and answers it.
  YaxVariationalBend* AddInternalBend(std::unique_ptr<YaxVariationalBend> iBend);

  // The bend or glue made for a connection input: the bend of a fold cell, a new linear bend
  // between the input's supports, or a new coplanar glue. Null for a null input, another type, or
  // (reported) a support that gives no wall.
  YaxVariationalConnection* CreateCartonConnection(YaxVarCrtConnection* iInput);
  // A welding glue without cell between two walls (their parents from the multi-cycle level on).
  YaxVariationalGlue* CreateInternalGlue(YaxVariationalWall* iWall1, YaxVariationalWall* iWall2);
  // Unlists the glue from its walls (with a trace naming them), clears every glue's chain link and
  // deletes it.
  void RemoveInternalGlue(YaxVariationalGlue* iGlue);
  // The same for several glues, the chain links cleared once for the whole batch.
  void RemoveInternalGlues(const YaxListPtrYaxVariationalGlue& iGlues);
  // The internal bend, else the internal glue that is not a solver weld, whose root walls have the
  // two faces (in either order).
  YaxVariationalConnection* FindConnectionBetweenFaces(const YaxGeometry* iFaceA, const YaxGeometry* iFaceB);

  int GetNumberOfBends() const {
    return static_cast<int>(_bendsByCell.items.size() + _bendsWithoutCell.items.size());
  }
  int GetNumberOfGlues() const {
    return static_cast<int>(_gluesByCell.items.size() + _gluesWithoutCell.items.size());
  }
  int GetNumberOfWalls() const { return static_cast<int>(_walls.items.size()); }
  bool IsEmpty() const {
    return GetNumberOfBends() == 0 && GetNumberOfGlues() == 0 && GetNumberOfWalls() == 0;
  }
  // 0-based; null out of range.
  YaxVariationalBend* GetBend(int iIndex) const;
  YaxVariationalGlue* GetGlue(int iIndex) const;
  YaxVariationalWall* GetWall(int iIndex) const;
  void ResetWallIndices();
  // Fixes every wall welded, through plain glues, to a fixed wall.
  void SpreadFixedWallsThroughGlues();
  // Bends, glues, walls and cycles forget their solver objects; run before a solver goes.
  void ResetSolverObjects();
  // Called by a wall when it merges into another: face look-ups through roots start again.
  void NoteWallsMerged() { ++_mergeCount; }
  // The bends whose equivalent bend is the given one, in model order. Built on demand and kept while
  // no bend comes and no bend changes its equivalent bend (which the bend reports).
  const std::vector<YaxVariationalBend*>& GetBendsEquivalentTo(const YaxVariationalBend* iRepresentative);
  void NoteEquivalenceChanged() { _bendClassesValid = false; }

  // Connection inputs, not owned, in the order they were given (positions 1..n).
  void AddInputConnection(YaxVarCrtConnection* iInput);
  void ClearInputConnections();
  // The input is about to be freed: its slot becomes null, so the later positions keep their numbers.
  void ForgetInputConnection(const YaxVarCrtConnection* iInput);
  int GetNumberOfInputConnections() const { return static_cast<int>(_inputConnections.size()); }
  // 1-based; null out of range.
  YaxVarCrtConnection* GetInputConnection(int iPosition) const;
  // The created list: one entry per input, all null until CreateCartonConnection fills them.
  void ResetCreatedConnections();
  YaxVariationalConnection* GetCreatedConnection(int iPosition) const;

  // Cycles, owned, numbered 1..n; the cycle's constructor adds it.
  void AddCycle(std::unique_ptr<YaxVarCartonModelCycle> iCycle);
  YaxVarCartonModelCycle* GetCycle(int iPosition) const;
  int GetNumberOfCycles() const { return static_cast<int>(_cycles.size()); }
  void AppendCycles(YaxListPtr<YaxVarCartonModelCycle>& ioCycles) const;
  // Deletes the empty cycles and renumbers the others 1..n.
  void PurgeEmptyCycles();
  void UpdateParallelPairCycleIndices();

  // An angle in [-pi, pi]; within the angular tolerance of pi it is exactly pi.
  double NormalizeCartonAngle(double iAngle) const;
  // The altitudes a bend of that angle admits: at most T cot(a/2) above pi/2, at least
  // T (1 + cot(a/2)) below -pi/2.
  double GetMaxAltitude(double iAngle) const;
  double GetMinAltitude(double iAngle) const;
  // iBends ordered along their cycle from the first: 0, 1 (S_FALSE) for an empty list, E_FAIL when
  // a bend has more than two walls or the walk misses some (oOrdered still gets every bend).
  static HRESULT OrderBendsAlongCycle(const YaxListPtrYaxVariationalBend& iBends,
                                      YaxListPtrYaxVariationalBend& oOrdered);

  // Analytic cycles: every wall whose root has no rigid set gets one in the solver (in wall order).
  // Once every wall is done for a solver, later calls return at once until a solver object is
  // reset or walls are merged or added.
  void CreateMissingRigidSets(YaxITezAdvanced* iSolver);

 private:
  // Entries in creation order beside a look-up by key.
  template <class T>
  struct Table {
    std::vector<std::unique_ptr<T>> items;
    std::unordered_map<const YaxGeometry*, T*> byKey;
    T* Find(const YaxGeometry* iKey) const;
    T* Add(const YaxGeometry* iKey, std::unique_ptr<T> iItem);
  };
  // Connections without cell in creation order, with the ones made from each input.
  template <class T>
  struct Internal {
    std::vector<std::unique_ptr<T>> items;
    std::unordered_map<const YaxVarCrtConnection*, std::vector<T*>> byInput;
    T* Add(std::unique_ptr<T> iItem);
    T* FindOfInput(const YaxVarCrtConnection* iInput) const;
  };
  YaxGeometry* FaceOfRoot(const YaxVariationalConnection& iConnection, int iPosition) const;
  void RebuildFacePairIndex();
  void ClearGlueLinks();
  void UnlistAndDelete(YaxVariationalGlue* iGlue);
  YaxVariationalConnection* CreateInputBend(YaxVarCrtConnection* iInput);
  YaxVariationalConnection* CreateInputGlue(YaxVarCrtConnection* iInput);
  bool FindInputWalls(YaxVarCrtConnection* iInput, YaxVariationalWall*& oWall1, YaxMathAxis& oFrame1,
                      YaxVariationalWall*& oWall2, YaxMathAxis& oFrame2);

  YaxGeoFactory* _geoFactory;
  double _thickness = 0.0;
  YaxSoftwareConfiguration* _configuration = nullptr;
  double _linearTolerance = 0.0;
  double _angularTolerance = 0.0;
  YaxULONG32 _cycleCounter = 0;
  bool _midSurfaceMode = false;
  bool _solutionValid = true;
  std::unique_ptr<YaxWBFactory> _wbFactory;
  Table<YaxVariationalBend> _bendsByCell;
  Table<YaxVariationalWall> _walls;
  Table<YaxVariationalGlue> _gluesByCell;
  Internal<YaxVariationalBend> _bendsWithoutCell;
  Internal<YaxVariationalGlue> _gluesWithoutCell;
  std::vector<std::unique_ptr<YaxVarCartonModelCycle>> _cycles;
  std::vector<YaxVarCrtConnection*> _inputConnections;
  std::unordered_map<const YaxVarCrtConnection*, int> _inputPositions;  // first position, 0-based
  std::vector<YaxVariationalConnection*> _createdConnections;
  // Internal connections by the faces of their root walls, rebuilt when walls merged or internal
  // connections came or went since it was built.
  struct FacePairHash {
    size_t operator()(const std::pair<const YaxGeometry*, const YaxGeometry*>& iPair) const;
  };
  std::unordered_map<std::pair<const YaxGeometry*, const YaxGeometry*>, YaxVariationalConnection*,
                     FacePairHash>
      _facePairs;
  YaxULONG32 _mergeCount = 0;
  YaxULONG32 _facePairsMergeCount = 0;
  bool _facePairsValid = false;
  std::unordered_map<const YaxVariationalBend*, std::vector<YaxVariationalBend*>> _bendClasses;
  int _bendClassesBendCount = 0;
  bool _bendClassesValid = false;
  // Analytic cycles: the solver, merge count and wall count of the last complete pass.
  const YaxITezAdvanced* _pSolverWithAllRigidSets = nullptr;
  YaxULONG32 _rigidSetsMergeCount = 0;
  int _rigidSetsWallCount = 0;
};

// Grouping of bends that share an equivalent bend (the cycle building walks these lists).
// Appends the item unless the list holds it.
template <class T>
void AppendUniqueItem(YaxListPtr<T>& ioList, T* iItem) {
  if (!ioList.Contains(iItem)) ioList.Append(iItem);
}
template <class T>
bool ContainsItem(const YaxListPtr<T>& iList, const T* iItem) {
  return iList.Contains(const_cast<T*>(iItem));
}
// Appends the other list and drops repeats, keeping first places; nothing for a null list.
template <class T>
void MergeItems(YaxListPtr<T>& ioList, const YaxListPtr<T>* iOther) {
  if (iOther == nullptr) return;
  ioList.Append(*iOther);
  ioList.RemoveDuplicates();
}
// Every bend of the list, the first included, takes the first as its equivalent bend.
void MakeBendsEquivalent(const YaxListPtrYaxVariationalBend& iBends);

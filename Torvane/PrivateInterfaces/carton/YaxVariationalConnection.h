// A connection of the carton model: a bend or a glue between two walls. It knows its identity (the
// body cell it stands for, or the connection input an internal connection was made from), its two
// walls, the sheet-carton cycle that holds it and the cycle finder's numbers for it.
//
// The carton model creates every connection, fills its walls and deletes it. Walls, cells, inputs
// and the model are borrowed.
#pragma once

#include <vector>

#include "YaxList.h"
#include "YaxTypes.h"
#include "carton/YaxVarCartonTypes.h"

class YaxGeometry;
class YaxITezAdvanced;
class YaxMathStream;
class YaxNoxOutput;

class YaxVariationalConnection {
 public:
  // No cycle holds a connection yet.
  static constexpr int kNoCycle = -1;

  YaxVariationalConnection(const YaxVariationalConnection&) = delete;
  YaxVariationalConnection& operator=(const YaxVariationalConnection&) = delete;
  virtual ~YaxVariationalConnection() = default;

  // Creates the connection's solver objects; the walls' rigid sets exist already.
  virtual void AddToSolver(YaxITezAdvanced* iSolver) = 0;
  virtual bool IsValid() const = 0;
  virtual bool IsBend() const = 0;
  virtual bool IsGlue() const = 0;
  virtual void SetCycleIndex(int iIndex) { _cycleIndex = iIndex; }
  virtual int GetCycleIndex() const { return _cycleIndex; }
  // The degrees of freedom the connection leaves between its walls: 1 for a bend and a coplanar
  // glue, 0 for a glue that welds.
  virtual int GetDOF() const = 0;
  virtual bool IsActive() const = 0;

  // The body cell (fold face or glued face), null for an internal connection.
  YaxGeometry* GetCell() const { return _cell; }
  YaxVariationalCartonModel* GetModel() const { return _model; }

  void AddWall(YaxVariationalWall* iWall) { _listOfVariationalWalls.Append(iWall); }
  // The root of each wall in order, null roots skipped; a connection inside one glued group gives
  // the same root twice.
  void GetWalls(YaxListPtrYaxVariationalWall& oWalls) const;
  // The walls as the model appended them, not their roots.
  const YaxListPtrYaxVariationalWall& GetOwnWalls() const { return _listOfVariationalWalls; }
  // The one root wall both connections touch, or null when they share none or two.
  void GetCommonWall(const YaxVariationalConnection* iOther, YaxVariationalWall*& oWall) const;

  YaxVarCrtConnection* GetInputConnection() const { return _inputConnection; }
  void ClearInputConnection() { _inputConnection = nullptr; }
  // The connection's own flag; a bend answers IsActive through its equivalent bend.
  bool GetOwnActiveFlag() const { return _active; }
  void SetActive(bool iActive) { _active = iActive; }

  // 0-based numbers of the graph solver's cycles and infeasible triplets through this connection.
  void AddGraphCycleNumber(YaxULONG32 iNumber) { _graphCycleNumbers.push_back(iNumber); }
  const std::vector<YaxULONG32>& GetGraphCycleNumbers() const { return _graphCycleNumbers; }
  void AddInfeasibleTripletNumber(YaxULONG32 iNumber) { _infeasibleTripletNumbers.push_back(iNumber); }
  const std::vector<YaxULONG32>& GetInfeasibleTripletNumbers() const { return _infeasibleTripletNumbers; }

  // The identifier of the connection in the operator's output record: the cell's tag, or 0 and the
  // tags of the two walls' faces for an internal connection.
  void StreamWalls(YaxMathStream& ioStream) const;

  // "connection = " and the cell's tag, or "internal connection.".
  friend YaxNoxOutput& operator<<(YaxNoxOutput& ioOut, const YaxVariationalConnection& iConnection);

 protected:
  YaxVariationalConnection(YaxGeometry* iCell, YaxVariationalCartonModel* iModel);
  YaxVariationalConnection(YaxVarCrtConnection* iInput, YaxVariationalCartonModel* iModel);

  YaxGeometry* _cell = nullptr;
  YaxVariationalCartonModel* _model;
  YaxListPtrYaxVariationalWall _listOfVariationalWalls;
  YaxVarCrtConnection* _inputConnection = nullptr;
  int _cycleIndex = kNoCycle;
  bool _active = true;
  std::vector<YaxULONG32> _graphCycleNumbers;
  std::vector<YaxULONG32> _infeasibleTripletNumbers;
};

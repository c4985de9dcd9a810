// One closed cycle of walls of a folded carton, as the sheet-carton operator reports it after a
// run: its status (a YaxVarSheetCartonCycleStatus), its degrees of freedom, its bends, and the
// concurrent sub-cycles whose bend axes meet in one apex.
//
// The operator's GetCycles hands out copies; the host deletes each copy. The lists and arrays that
// the getters fill with new objects (connection descriptions) belong to the caller too; cells are
// the body's and are only borrowed.
#pragma once

#include <vector>

#include "TorvaneExport.h"
#include "YaxList.h"
#include "YaxMathPoint.h"
#include "YaxTypes.h"

class YaxGeometry;
class YaxVarCrtConnection;

using YaxListPtrYaxVarCrtConnection = YaxListPtr<YaxVarCrtConnection>;

class TORVANE_API YaxVariationalSheetCartonCycle {
 public:
  virtual ~YaxVariationalSheetCartonCycle() = default;
  YaxVariationalSheetCartonCycle& operator=(const YaxVariationalSheetCartonCycle&) = delete;

  virtual int GetStatus() = 0;
  // Appends the fold face of every bend that has one.
  virtual void GetBendCells(YaxListPtr<YaxGeometry>& ioCells) = 0;
  // Appends a new description of every bend, then of every glue.
  virtual void GetConnections(YaxListPtrYaxVarCrtConnection& ioConnections) = 0;
  virtual int GetNumberOfBends() = 0;
  virtual int GetDOF() = 0;
  // For each concurrent sub-cycle (without parallel pairs): its bends ordered along it, as new
  // descriptions, and its apex. oCount is 0 and the arrays untouched when there is none.
  virtual void GetConcurrentCycles(int& oCount, std::vector<YaxListPtrYaxVarCrtConnection>& oConnections,
                                   std::vector<YaxMathPoint>& oApexes) = 0;
  // The same sub-cycles as the fold faces of their bends (null for an internal bend) and apexes.
  virtual void GetConcurrentCycleApexes(int& oCount, std::vector<YaxListPtr<YaxGeometry>>& oCells,
                                        std::vector<YaxMathPoint>& oApexes) = 0;
  virtual int GetNumberOfCyclesWithPairsOfParallelBends() = 0;
  // The pairs of parallel bends of the iIdxCycle-th (from 1) sub-cycle that has some: for pair j,
  // descriptions 2j and 2j + 1 and the face of the narrow wall between them.
  virtual void GetPairOfParallelBends(int iIdxCycle, int& oNumberOfPairs,
                                      std::vector<YaxGeometry*>& oWallCells, int& oNumberOfConnections,
                                      std::vector<YaxVarCrtConnection*>& oConnections,
                                      YaxMathPoint& oApex) = 0;
  virtual bool CanBeSolved() = 0;

 protected:
  YaxVariationalSheetCartonCycle() = default;

 public:
  YaxVariationalSheetCartonCycle(const YaxVariationalSheetCartonCycle&) = default;
};

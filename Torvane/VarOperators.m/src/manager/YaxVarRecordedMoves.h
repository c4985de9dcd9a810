// Moves as the manager's records hold them: a Long count, then per move the tags of the geometry and
// its body and the transformation's own record. The input records list the user moves, the output
// record the moves that a run computed.
//
//   YaxVarRecordedMoves::Write(stream, geometries, bodies, moves, true);
//   YaxVarRecordedMoves read;
//   read.Read(stream, factory);      // found objects, null where the factory lacks a tag
#pragma once

#include <memory>
#include <vector>

#include "YaxOperatorRecordTools.h"
#include "YaxVariationalLists.h"
#include "YaxVariationalTransformation.h"

struct YaxVarRecordedMoves {
  std::vector<YaxOperatorRecord::RecordedPair> pairs;
  std::vector<std::unique_ptr<YaxVariationalTransformation>> moves;

  int Size() const { return static_cast<int>(moves.size()); }
  // The lists that the manager's setter takes (the transformations stay owned here).
  void GetLists(YaxListPtrYaxGeometry& oGeometries, YaxListPtrYaxBody& oBodies,
                YaxListPtrYaxVariationalTransformation& oMoves) const;

  // A move that lacks its geometry, body or transformation is written as tags 0 and a default
  // transformation, so that the record keeps one entry per move; iReportInvalid says so on the
  // general output.
  static void Write(YaxNoxStream& ioStream, const YaxListPtrYaxGeometry& iGeometries,
                    const YaxListPtrYaxBody& iBodies, const YaxListPtrYaxVariationalTransformation& iMoves,
                    bool iReportInvalid);
  // False, with the stream failed, for a count that the stream cannot hold; entries read before a
  // failure are kept.
  bool Read(YaxNoxStream& ioStream, YaxGeoFactory* iFactory);
};

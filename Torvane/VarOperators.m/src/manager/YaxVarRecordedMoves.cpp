/*
 * Streams moves as a count followed by that many entries, and hands the stored ones out as three
 * parallel lists. Read grows pairs and moves together, and GetLists depends on it, indexing pairs
 * by the size of moves.
 */
#include "manager/YaxVarRecordedMoves.h"

#include "YaxNoxOutput.h"
#include "YaxRelationRecord.h"

void YaxVarRecordedMoves::GetLists(YaxListPtrYaxGeometry& oGeometries, YaxListPtrYaxBody& oBodies,
                                   YaxListPtrYaxVariationalTransformation& oMoves) const {
  for (std::size_t i = 0; i < moves.size(); ++i) {
    oGeometries.Append(pairs[i].geometry);
    oBodies.Append(pairs[i].body);
    oMoves.Append(moves[i].get());
  }
}

void YaxVarRecordedMoves::Write(YaxNoxStream& ioStream, const YaxListPtrYaxGeometry& iGeometries,
                                const YaxListPtrYaxBody& iBodies,
                                const YaxListPtrYaxVariationalTransformation& iMoves, bool iReportInvalid) {
  const int count = iGeometries.Size();
  ioStream.WriteLong(count, "NbMovedObject");
  const YaxVariationalTransformation none;
  // These lists count from 1, and the geometry list alone sets the number of entries: with 3
  // geometries and 2 moves, the third entry is written as an empty one.
  for (int i = 1; i <= count; ++i) {
    YaxGeometry* geometry = iGeometries[i];
    YaxBody* body = i <= iBodies.Size() ? iBodies[i] : nullptr;
    const YaxVariationalTransformation* move = i <= iMoves.Size() ? iMoves[i] : nullptr;
    if (geometry && body && move) {
      YaxOperatorRecord::WriteTagPair(ioStream, geometry, body);
      move->Stream(ioStream);
      continue;
    }
    if (iReportInvalid)
      YaxNoxOutput::GetOut() << "Invalid inputs "
                             << "\n";
    // The count is already in the stream, so leaving an entry out would make Read take the data
    // that follows for a move.
    YaxOperatorRecord::WriteTagPair(ioStream, nullptr, nullptr);
    none.Stream(ioStream);
  }
}

bool YaxVarRecordedMoves::Read(YaxNoxStream& ioStream, YaxGeoFactory* iFactory) {
  YaxULONG32 count = 0;
  if (!YaxRelationRecord::ReadLongCount(ioStream, count)) return false;
  // Entries are appended to those already held. The failure test ends the loop early, and the
  // entry being read at that moment stays in both vectors.
  for (YaxULONG32 i = 0; i < count && !ioStream.IsFailed(); ++i) {
    pairs.push_back(YaxOperatorRecord::ReadTagPair(ioStream, iFactory));
    moves.push_back(std::make_unique<YaxVariationalTransformation>());
    moves.back()->Unstream(ioStream);
  }
  return !ioStream.IsFailed();
}

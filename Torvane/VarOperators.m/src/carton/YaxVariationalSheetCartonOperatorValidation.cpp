// The comparison of a recorded output of the sheet-carton operator with the result of its own run:
// counts, bend angles and altitudes, wall placements and cycles. Every difference is printed; the
// answer is true when there is none. The record's version decides which fields it holds.
#include <cmath>
#include <memory>
#include <vector>

#include "YaxFailureReport.h"
#include "YaxMathLine.h"
#include "YaxMathTransformation.h"
#include "YaxNoxOutput.h"
#include "YaxNoxStream.h"
#include "YaxVarCrtConnection.h"
#include "YaxVariationalTransformation.h"
#include "carton/YaxVariationalBend.h"
#include "carton/YaxVariationalSheetCartonOperatorImpl.h"
#include "carton/YaxVariationalSheetCartonRecord.h"
#include "carton/YaxVariationalWall.h"

using namespace YaxSheetCartonRecord;
using YaxRelationRecord::TagOf;

namespace {

using CycleCopies = std::vector<std::unique_ptr<YaxVariationalSheetCartonCycle>>;

// One cycle of the record: the cycle rebuilt without model, with its concurrent sub-cycles, and
// the bends of its pairs of parallel bends (first and second bend of each pair).
struct RecordedCycle {
  // Owned by this entry, while the bends listed in it belong to the model and must outlive it.
  std::unique_ptr<YaxVariationalSheetCartonCycleImpl> cycle;
  bool hasPairs = false;
  // Entries 2n and 2n + 1 form pair n. An entry is null when the model has no bend for the
  // recorded tag.
  std::vector<const YaxVariationalBend*> pairBends;
};

const char* SolvabilityWords(bool iCanBeSolved) {
  return iCanBeSolved ? " can be solved" : " cannot be solved";
}

// The number of concurrent sub-cycles the cycle answers; the descriptions are deleted.
int CountSubCycles(YaxVariationalSheetCartonCycle& ioCycle) {
  int count = 0;
  std::vector<YaxListPtrYaxVarCrtConnection> lists;
  std::vector<YaxMathPoint> apexes;
  ioCycle.GetConcurrentCycles(count, lists, apexes);
  // The lists hold plain pointers, so their destruction would not free the descriptions that
  // GetConcurrentCycles hands over.
  for (const YaxListPtrYaxVarCrtConnection& list : lists)
    for (YaxVarCrtConnection* description : list) delete description;
  return count;
}

// Reads a tag and answers the model bend of the cell it names (null when there is none).
bool ReadBendOfTag(YaxNoxStream& ioStream, const YaxVariationalCartonModel& iModel,
                   YaxVariationalBend*& oBend) {
  YaxULONG32 tag = 0;
  if (ioStream.ReadULong(tag) != S_OK) return false;
  // False means the stream failed; an unknown tag still answers true. Callers treat the null
  // differently: the bend list of a cycle drops it, while sub-cycles and pairs keep it in its
  // place.
  oBend = iModel.FindBend(LookUp(iModel.GetGeoFactory(), tag));
  return true;
}

// Reads the fields in the order of the record: status, bends, DOF, sub-cycles, pairs, the last
// three by version. A false answer leaves the stream inside the cycle, so nothing after it can be
// read and the caller must stop.
bool ReadRecordedCycle(YaxNoxStream& ioStream, const YaxVariationalCartonModel& iModel, int iVersion,
                       RecordedCycle& oCycle) {
  std::int16_t status = 0;
  YaxULONG32 bendCount = 0;
  if (ioStream.ReadShort(status) != S_OK || !YaxRelationRecord::ReadLongCount(ioStream, bendCount))
    return false;
  oCycle.cycle.reset(new (std::nothrow) YaxVariationalSheetCartonCycleImpl(status));
  if (oCycle.cycle == nullptr) return false;
  for (YaxULONG32 k = 0; k < bendCount; ++k) {
    YaxVariationalBend* bend = nullptr;
    if (!ReadBendOfTag(ioStream, iModel, bend)) return false;
    // The tag is already consumed, so a bend the model lacks can be dropped without losing the
    // place in the stream. The cycle number is taken from the bends found, the last one winning;
    // the record itself holds no number.
    if (bend == nullptr) continue;
    oCycle.cycle->SetIndexValue(bend->GetCycleIndex());
    oCycle.cycle->AddBend(bend);
  }
  if (iVersion >= kFirstVersionWithDOF) {
    std::int16_t dof = 0;
    if (ioStream.ReadShort(dof) != S_OK) return false;
    oCycle.cycle->SetDOF(dof);
  }
  // The version tests are stacked: a record without sub-cycles is also taken to hold no pairs, and
  // hasPairs stays false.
  if (iVersion < kFirstVersionWithSubCycles) return true;
  // Each recorded sub-cycle becomes a concurrent sub-cycle of the recorded cycle, with the bends its
  // tags name (null for a tag the model lacks) and no apex.
  YaxULONG32 subCycles = 0;
  if (!YaxRelationRecord::ReadLongCount(ioStream, subCycles)) return false;
  std::vector<YaxListPtrYaxVariationalBend> subCycleBends(subCycles);
  for (YaxListPtrYaxVariationalBend& bends : subCycleBends) {
    YaxULONG32 size = 0;
    if (!YaxRelationRecord::ReadLongCount(ioStream, size)) return false;
    for (YaxULONG32 j = 0; j < size; ++j) {
      YaxVariationalBend* bend = nullptr;
      if (!ReadBendOfTag(ioStream, iModel, bend)) return false;
      bends.Append(bend);
    }
  }
  oCycle.cycle->AddConcurrentCycles(subCycleBends);
  if (iVersion < kFirstVersionWithParallelPairs) return true;
  std::int16_t pairBends = 0;
  // This count is a signed 16-bit value, not read through ReadLongCount like the others, so its
  // range is tested here. A count of -1, or one asking for more tags than the stream can hold,
  // marks the stream failed before the loop starts.
  if (ioStream.ReadShort(pairBends) != S_OK || pairBends < 0 ||
      !ioStream.CanHold(static_cast<std::uint64_t>(pairBends), YaxMathStreamType::ULong)) {
    ioStream.SetFailed();
    return false;
  }
  oCycle.hasPairs = pairBends != 0;
  for (std::int16_t k = 0; k < pairBends; ++k) {
    YaxVariationalBend* bend = nullptr;
    if (!ReadBendOfTag(ioStream, iModel, bend)) return false;
    if (bend == nullptr) YaxSysCheckFailure("ExpressionCheck:pVarBend", __FILE__, __LINE__);
    // A null is stored as well, to keep the pairs aligned. If the second bend of the first pair
    // were dropped, the first bend of the next pair would take its place and the pairs after it
    // would shift.
    oCycle.pairBends.push_back(bend);
  }
  return true;
}

// Finds each recorded pair of parallel bends among the pairs the model cycle answers.
bool ComparePairs(YaxVariationalSheetCartonCycleImpl& ioCycle,
                  const std::vector<const YaxVariationalBend*>& iPairs, YaxNoxOutput& ioOutput) {
  // Every description the cycle answers, in answer order.
  std::vector<std::unique_ptr<YaxVarCrtConnection>> current;
  // The answers of the sub-cycles are joined into one flat list where, as in iPairs, two
  // neighbours form a pair. The unique pointers take over the descriptions, which are freed on
  // return.
  for (int c = 1; c <= ioCycle.GetNumberOfCyclesWithPairsOfParallelBends(); ++c) {
    int pairCount = 0, descriptionCount = 0;
    std::vector<YaxGeometry*> wallCells;
    std::vector<YaxVarCrtConnection*> descriptions;
    YaxMathPoint apex;
    ioCycle.GetPairOfParallelBends(c, pairCount, wallCells, descriptionCount, descriptions, apex);
    for (YaxVarCrtConnection* description : descriptions) current.emplace_back(description);
  }
  // Counts bends, not pairs, so that it can be compared with iPairs.size(). With two recorded
  // pairs and one of them found, found is 2 against 4 and the answer is false. A pair with a null
  // bend or a zero tag is skipped without being counted, so it also makes the comparison fail.
  std::size_t found = 0;
  for (std::size_t k = 0; k + 1 < iPairs.size(); k += 2) {
    const YaxVariationalBend* first = iPairs[k];
    const YaxVariationalBend* second = iPairs[k + 1];
    if (!(first && second)) {
      YaxSysCheckFailure("ExpressionCheck:pRefFirstBend && pRefSecondBend", __FILE__, __LINE__);
      continue;
    }
    const YaxULONG32 tag1 = TagOf(first->GetCell()), tag2 = TagOf(second->GetCell());
    if (!(tag1 && tag2)) {
      YaxSysCheckFailure("ExpressionCheck:refTag1 && refTag2", __FILE__, __LINE__);
      continue;
    }
    for (std::size_t j = 0; j + 1 < current.size(); j += 2) {
      YaxVarCrtConnection* con1 = current[j].get();
      YaxVarCrtConnection* con2 = current[j + 1].get();
      if (!(con1 && con2 && con1->GetCellManifoldGroup() && con2->GetCellManifoldGroup())) {
        YaxSysCheckFailure(
            "ExpressionCheck:pCon1 && pCon2 && pCon1->GetCellManifoldGroup() && "
            "pCon2->GetCellManifoldGroup()",
            __FILE__, __LINE__);
        continue;
      }
      // The order inside a pair counts: a recorded pair of tags 7 and 9 matches descriptions 7
      // then 9, not 9 then 7. The break keeps a recorded pair from being counted twice.
      if (TagOf(con1->GetCellManifoldGroup()) == tag1 && TagOf(con2->GetCellManifoldGroup()) == tag2) {
        found += 2;
        break;
      }
    }
  }
  // Pairs of the model that the record lacks do not change the answer, as the search goes from the
  // recorded pairs to the current ones.
  if (found == iPairs.size()) return true;
  ioOutput
      << "\n Number of pairs of parallel bends in concurrentCycleWithPairsOfParallel differs  : current nb "
      << static_cast<int>(found) << " and ref nb " << static_cast<int>(iPairs.size()) << "\n";
  return false;
}

// The solvability of each model cycle against its recorded flag and, from the version that holds
// them, its pairs of parallel bends against those recorded for the cycle of the same number.
bool CompareSolvability(const YaxVariationalCartonModel& iModel, YaxNoxStream& ioRecorded,
                        YaxNoxOutput& ioOutput, int iVersion, const std::vector<RecordedCycle>& iRecorded) {
  // The recorded pairs by cycle number; a recorded cycle numbered outside 1..n has no slot.
  std::vector<const RecordedCycle*> slots(iRecorded.size() + 1, nullptr);
  // Slot 0 stays empty because cycle numbers start at 1. Cycles without pairs get no slot and are
  // not compared; if two entries carry the same number, the later one is kept.
  for (const RecordedCycle& entry : iRecorded) {
    const int number = entry.cycle->GetIndex();
    if (entry.hasPairs && number >= 1 && number <= static_cast<int>(iRecorded.size()))
      slots[static_cast<std::size_t>(number)] = &entry;
  }
  bool same = true;
  for (int i = 1; i <= iModel.GetNumberOfCycles(); ++i) {
    YaxVariationalSheetCartonCycleImpl* cycle = YaxVariationalSheetCartonCycleImpl::OfModel(iModel, i);
    if (cycle == nullptr) {
      YaxSysCheckFailure("ExpressionCheck:pCycle", __FILE__, __LINE__);
      return false;
    }
    bool recordedFlag = false;
    // One flag is taken from the stream for each model cycle, in model order, so it must be read
    // before anything can skip to the next cycle.
    if (ioRecorded.ReadBoolean(recordedFlag) != S_OK) return false;
    if (recordedFlag != cycle->CanBeSolved()) {
      ioOutput << "\n Solvability differs : current cycle " << SolvabilityWords(cycle->CanBeSolved())
               << " and ref cycle " << SolvabilityWords(recordedFlag) << "\n";
      same = false;
    }
    // The slot is looked up by cycle number, not by loop position. The range tests come before the
    // access to slots, and ComparePairs stands last so that it runs just for a cycle with recorded
    // pairs.
    const int number = cycle->GetIndex();
    if (iVersion >= kFirstVersionWithParallelPairs && number >= 1 &&
        number < static_cast<int>(slots.size()) && slots[static_cast<std::size_t>(number)] != nullptr &&
        !ComparePairs(*cycle, slots[static_cast<std::size_t>(number)]->pairBends, ioOutput))
      same = false;
  }
  return same;
}

// Answers false both for a difference and for a stream that cannot be read; ValidateOutput tells
// them apart with IsFailed. A difference does not stop the loop, so the rest of the bends is still
// read and compared.
bool CompareBends(YaxVariationalSheetCartonOperatorImpl& ioFold, YaxNoxStream& ioRecorded,
                  YaxNoxOutput& ioOutput, int iVersion, int iCount) {
  const YaxVariationalCartonModel& model = ioFold.Model();
  bool same = true;
  const double tolerance = model.GetLinearTolerance();
  for (int k = 0; k < iCount; ++k) {
    YaxLONG32 angleResult = 0, altitudeResult = 0;
    // Older records hold no result codes. The two codes then stay 0 and are not compared, but the
    // angle and altitude values are.
    const bool withCodes = iVersion >= kFirstVersionWithResultCodes;
    if (withCodes &&
        (ioRecorded.ReadLong(angleResult) != S_OK || ioRecorded.ReadLong(altitudeResult) != S_OK))
      return false;
    YaxVariationalConnection* connection = ioFold.ReadRecordedConnection(ioRecorded);
    auto* bend = connection != nullptr && connection->IsBend() ? static_cast<YaxVariationalBend*>(connection)
                                                               : nullptr;
    YaxGeometry* cell = bend != nullptr ? bend->GetCell() : nullptr;
    double recordedAngle = 0.0, recordedAltitude = 0.0;
    YaxMathPoint origin;
    YaxMathVector direction;
    if (ioRecorded.ReadDouble(recordedAngle) != S_OK || ioRecorded.ReadPoint(origin) != S_OK ||
        ioRecorded.ReadVector(direction) != S_OK || ioRecorded.ReadDouble(recordedAltitude) != S_OK)
      return false;
    // Skipped after the whole entry has been read, not before: leaving earlier would make the next
    // bend start in the middle of this one.
    if (bend == nullptr) continue;
    double angle = kUnsetAngle;
    // The query must stay left of the &&, since it also fetches the angle. With withCodes first,
    // it would not run for older records and the unset value would be compared below. The altitude
    // query further down relies on the same order.
    if (ioFold.GetBendAngle(cell, angle) != angleResult && withCodes) {
      ioOutput << "\n Return code for angle differs"
               << "\n";
      same = false;
    }
    if (std::abs(angle - recordedAngle) > model.GetAngleTestTolerance()) {
      ioOutput << " \n Error, angle value differs for bend = " << *bend << " ref angle = " << recordedAngle
               << " and bend angle = " << angle << "\n";
      same = false;
    }
    // The rotation axis is asked, as a host would, but not compared: its origin slides along it.
    YaxMathLine axis;
    ioFold.GetBendRotationAxis(cell, axis);
    double altitude = kUnsetAltitude;
    if (ioFold.GetBendAltitude(cell, altitude) != altitudeResult && withCodes) {
      ioOutput << "\n Return code for altitude differs"
               << "\n";
      same = false;
    }
    // A gap equal to the tolerance still passes. Altitudes are lengths and use the linear
    // tolerance, while angles have their own test tolerance.
    if (std::abs(recordedAltitude - altitude) > tolerance) {
      ioOutput << " Error, alitude differs for Bend " << *bend << " , refAltitude = " << recordedAltitude
               << " and current altitude " << altitude << "\n";
      same = false;
    }
  }
  return same;
}

bool CompareWalls(YaxVariationalSheetCartonOperatorImpl& ioFold, YaxNoxStream& ioRecorded,
                  YaxNoxOutput& ioOutput, int iCount) {
  const YaxVariationalCartonModel& model = ioFold.Model();
  bool same = true;
  for (int k = 0; k < iCount; ++k) {
    YaxULONG32 tag = 0;
    YaxMathTransformation recorded;
    if (ioRecorded.ReadULong(tag) != S_OK) return false;
    YaxGeometry* face = LookUp(ioFold.GetGeoFactory(), tag);
    // Read before the wall is looked up, so that an unknown tag does not leave its transformation
    // in the stream for the next wall.
    if (ioRecorded.ReadTransformation(recorded) != S_OK) return false;
    YaxVariationalWall* wall = model.FindWall(face);
    if (wall == nullptr) {
      YaxNoxOutput::GetOut() << "Wall " << tag << " not found !"
                             << "\n";
      continue;
    }
    YaxMathTransformation current;
    ioFold.GetWallTransformation(wall->GetFace(), current);
    const YaxVariationalTransformation reference(recorded, YaxRawColldouble());
    const YaxVariationalTransformation present(current, YaxRawColldouble());
    // The two placements are compared with a distance and an angle tolerance, not value by value,
    // so small numerical noise is no difference. The distance is judged with the origin as
    // reference point.
    if (reference.IsEqualTo(present, YaxMathPoint(0, 0, 0), model.GetLooseTolerance(),
                            model.GetAngleTestTolerance())) {
      ioOutput << "\n Tranformation for wall " << *wall;
      current.Dump(ioOutput.GetStream());
      continue;
    }
    ioOutput << "\n Wrong tranformation for wall " << *wall << ", Reference transformation = "
             << "\n";
    reference.Dump(ioOutput);
    ioOutput << "and present transfo = "
             << "\n";
    present.Dump(ioOutput);
    same = false;
  }
  return same;
}

bool CompareCycles(YaxVariationalSheetCartonOperatorImpl& ioFold, YaxNoxStream& ioRecorded,
                   YaxNoxOutput& ioOutput, int iVersion) {
  const YaxVariationalCartonModel& model = ioFold.Model();
  YaxULONG32 count = 0;
  if (!YaxRelationRecord::ReadLongCount(ioRecorded, count)) return false;
  std::vector<RecordedCycle> recorded(count);
  // All cycles are read before the first comparison because the solvability flags follow them in
  // the record; CompareSolvability reads on from where this loop ends.
  for (RecordedCycle& entry : recorded)
    if (!ReadRecordedCycle(ioRecorded, model, iVersion, entry)) return false;

  YaxListPtrNoxVoidP copies;
  ioFold.GetCycles(copies);
  CycleCopies current;
  // GetCycles fills a list of untyped pointers to copies. The unique pointers take them over here,
  // so the early returns below free them too.
  for (void* copy : copies) current.emplace_back(static_cast<YaxVariationalSheetCartonCycle*>(copy));
  // Ends the comparison, because the DOF loop below uses one index for both lists and would run
  // past the shorter one.
  if (current.size() != recorded.size()) {
    ioOutput << "\n The number of cycles differs, " << static_cast<int>(recorded.size())
             << " reference cycles and " << static_cast<int>(current.size()) << " current cycles. "
             << "\n";
    return false;
  }
  bool same = true;
  if (iVersion >= kFirstVersionWithSubCycles) {
    int recordedTotal = 0, currentTotal = 0;
    // Totals are compared, not the counts per cycle: 2 and 1 recorded against 1 and 2 current
    // gives 3 on both sides and passes.
    for (const RecordedCycle& entry : recorded) recordedTotal += CountSubCycles(*entry.cycle);
    for (const auto& copy : current) currentTotal += CountSubCycles(*copy);
    if (recordedTotal != currentTotal) {
      ioOutput << "\n The number of concurrent cycles differs, " << recordedTotal << " reference cycles and "
               << currentTotal << " current cycles. "
               << "\n";
      same = false;
    }
  }
  if (iVersion >= kFirstVersionWithDOF)
    for (std::size_t k = 0; k < recorded.size(); ++k) {
      // Recorded and current cycles are matched by position here, so both lists must be in the
      // same order. CompareSolvability matches its pairs by cycle number instead.
      const int dof = current[k]->GetDOF(), recordedDOF = recorded[k].cycle->GetDOF();
      if (dof == recordedDOF) continue;
      ioOutput << "\n DOF differs : current DOF = " << dof << " and ref DOF = " << recordedDOF << "\n";
      same = false;
    }
  // Runs even when a difference was already found, so that it is printed along with the others.
  if (iVersion >= kFirstVersionWithSolvability &&
      !CompareSolvability(model, ioRecorded, ioOutput, iVersion, recorded))
    same = false;
  return same;
}

}  // namespace

bool YaxVariationalSheetCartonOperatorImpl::ValidateOutput(YaxNoxStream& ioRecorded, YaxNoxOutput& ioOutput,
                                                           int iVersion) {
  ioOutput << *_pTraceOutput << "\n";
  bool same = true;
  // A count that cannot be read, or is negative, ends the validation.
  bool readable = true;
  // Answers the recorded count, not the current one, because the record holds that many entries.
  // After a failed read the later calls read nothing more, but they still print their title and an
  // error with -1.
  const auto compareCount = [&](const char* iTitle, int iCurrent, const char* iError) {
    ioOutput << iTitle << iCurrent << "\n";
    YaxULONG32 recorded = 0;
    if (readable && !YaxRelationRecord::ReadLongCount(ioRecorded, recorded)) readable = false;
    if (readable && static_cast<int>(recorded) == iCurrent) return static_cast<int>(recorded);
    ioOutput << iError << (readable ? static_cast<int>(recorded) : -1) << "\n";
    same = false;
    return static_cast<int>(recorded);
  };
  // With 5 recorded bends and 4 in the model, the error is printed and 5 entries are still read
  // below; stopping at 4 would make the walls start at the fifth bend.
  const int bends = compareCount(" \t Nbr of bends= ", _cartonModel.GetNumberOfBends(),
                                 " Error, number of bends differs, reference number = ");
  compareCount(" \t Nbr of glues= ", _cartonModel.GetNumberOfGlues(),
               " Error, number of glues differs, reference number = ");
  const int walls = compareCount(" \t Nbr of walls= ", _cartonModel.GetNumberOfWalls(),
                                 " Error, number of walls differs, reference number = ");
  // Tested after the three counts, so that their current values are printed even for a record that
  // cannot be read.
  if (!readable) return false;
  // For an empty model the three counts decide alone and nothing more is read from the record.
  if (_cartonModel.IsEmpty()) return same;
  // The answer is kept for the end instead of returned, so that walls and cycles are compared even
  // when a bend differs. A failed stream does stop here, as its position no longer matches the
  // next section.
  const bool sameBends = CompareBends(*this, ioRecorded, ioOutput, iVersion, bends);
  if (ioRecorded.IsFailed()) return false;
  const bool sameWalls = CompareWalls(*this, ioRecorded, ioOutput, walls);
  if (ioRecorded.IsFailed()) return false;
  // CompareCycles stands first in the chain so that it runs whatever the earlier sections
  // answered; behind a false sameBends it would be skipped and its differences would not be
  // printed.
  return CompareCycles(*this, ioRecorded, ioOutput, iVersion) && sameBends && sameWalls && same;
}

// The record of the constraints tools operator: its input and output, the loader that rebuilds it
// from its input, and the comparison of a new output with a recorded one.
#include <cmath>
#include <vector>

#include "YaxBody.h"
#include "YaxError.h"
#include "YaxExtNoxReplay.h"
#include "YaxGeoFactory.h"
#include "YaxNoxOutput.h"
#include "YaxNoxStream.h"
#include "YaxNoxTransaction.h"
#include "YaxOperatorRecordTools.h"
#include "YaxVariationalTypes.h"
#include "frame/YaxVariationalModel.h"
#include "tools/YaxVarConstraintsToolsOperator.h"

namespace {

using YaxOperatorRecord::FindByTag;
using YaxOperatorRecord::ReadCounted;
using YaxOperatorRecord::WriteCounted;

// Records before this version carry no valid flag.
constexpr int kFirstVersionWithValidity = 3;

// Works on a copy, because _bodies must keep its repetitions: its entry k belongs to support k,
// and two supports may lie on the same body.
YaxListPtrYaxBody DistinctBodies(const YaxListPtrYaxBody& iBodies) {
  YaxListPtrYaxBody distinct = iBodies;
  distinct.RemoveDuplicates();
  return distinct;
}

std::string_view ExtremumName(int iType) {
  const std::string_view name = YaxVariationalNames::DistanceMode(iType);
  return name.empty() ? "Unknown" : name;
}

}  // namespace

// The order of the writes is the format: YaxLoadYaxVarConstraintsToolsOperator reads the same
// items in the same order and with the same widths. Any item added, moved or resized here must
// change there too.
void YaxVarConstraintsToolsOperator::WriteInput(YaxNoxStream& ioStream) {
  YaxExtNoxReplay::StreamConfig(ioStream, Configuration());
  ioStream.WriteShort(static_cast<std::int16_t>(_relationType));
  // Each body's geometry is stored once, and the supports then refer to it by position. If the
  // distinct list is A, B, the supports A, B, A are written as 1, 2, 1.
  const YaxListPtrYaxBody distinct = DistinctBodies(_bodies);
  ioStream.WriteLong(distinct.Size(), "Nb of Bodies");
  if (distinct.Size() > 0) ioStream.WriteGeometryQrx(distinct);
  WriteCounted(ioStream, _bodies, [&](YaxBody* iBody) { ioStream.WriteLong(distinct.Locate(iBody)); });
  WriteCounted(
      ioStream, _geometries,
      [&](YaxGeometry* iGeometry) {
        // Tag 0 stands for a null geometry, which keeps the entry in place so that later
        // geometries stay aligned with their bodies and contracts.
        ioStream.WriteULong(iGeometry ? iGeometry->GetPersistentTag() : 0, "GeomTag");
      },
      "NbSelectedObject");
  WriteCounted(ioStream, _skipChecks, [&](YaxBoolean iSkip) { ioStream.WriteBoolean(iSkip); });
  WriteCounted(ioStream, _contracts,
               [&](int iContract) { ioStream.WriteShort(static_cast<std::int16_t>(iContract)); });
  WriteCounted(ioStream, _extremaTypes,
               [&](int iType) { ioStream.WriteShort(static_cast<std::int16_t>(iType)); });
  ioStream.WriteDouble(_distance);
  WriteCounted(ioStream, _givenHelpPoints, [&](const YaxMathPoint& iPoint) { ioStream.WritePoint(iPoint); });
  ioStream.WriteShort(static_cast<std::int16_t>(_runMode));
}

// ValidateOutput reads these items back in this order. The valid flag comes last, so a record that
// lacks it matches this layout up to that point.
void YaxVarConstraintsToolsOperator::WriteOutput(YaxNoxStream& ioStream) {
  WriteCounted(ioStream, _foundExtremaTypes,
               [&](int iType) { ioStream.WriteShort(static_cast<std::int16_t>(iType)); });
  ioStream.WriteDouble(_value);
  WriteCounted(ioStream, _helpPointFlags, [&](YaxBoolean iFlag) { ioStream.WriteBoolean(iFlag); });
  WriteCounted(ioStream, _helpPoints, [&](const YaxMathPoint& iPoint) { ioStream.WritePoint(iPoint); });
  ioStream.WriteBoolean(_satisfied);
  // The sector can be -1, its initial value, so it needs a signed type.
  ioStream.WriteShort(static_cast<std::int16_t>(_angularSector));
  ioStream.WriteBoolean(_valid);
}

// Reads what WriteInput wrote, then feeds it through the ordinary setters, so a replayed operator
// starts in the same state as one driven by the tools. The caller receives a new operator that has
// its inputs and run mode but has not run.
YaxNoxOperator* YaxLoadYaxVarConstraintsToolsOperator(YaxNoxStream& ioStream, short, short) {
  YaxSoftwareConfiguration* configuration = YaxExtNoxReplay::UnStreamConfig(ioStream);
  YaxTopData topData(configuration);
  std::int16_t type = 0;
  ioStream.ReadShort(type);
  YaxLONG32 bodyCount = 0;
  ioStream.ReadLong(bodyCount, "Nb of Bodies");
  // The block itself refuses more bodies than the stream has bytes left.
  if (bodyCount < 0) ioStream.SetFailed();
  YaxListPtrYaxBody distinct;
  // The bodies must be read before the supports, since the positions and tags that follow are
  // resolved against them.
  if (bodyCount > 0) ioStream.ReadGeometryQrx(bodyCount, distinct);
  // The operator works in the container of the first body read. A record without bodies leaves the
  // factory null.
  YaxGeoFactory* factory = distinct.Size() > 0 && distinct[1] ? distinct[1]->GetContainer() : nullptr;

  YaxListPtrYaxBody bodies;
  ReadCounted(ioStream, bodies, [&] {
    YaxLONG32 position = 0;
    ioStream.ReadLong(position);
    // A position outside the list, such as 0 or 4 among three bodies, becomes a null body instead
    // of an access out of range; the entry itself is kept.
    return position >= 1 && position <= distinct.Size() ? distinct[position] : nullptr;
  });
  YaxListPtrYaxGeometry geometries;
  ReadCounted(ioStream, geometries, [&] {
    YaxULONG32 tag = 0;
    ioStream.ReadULong(tag, "GeomTag");
    return FindByTag(factory, tag);
  });
  // Enumerated values are stored as 16-bit integers and widened here to the int that the lists and
  // setters use.
  auto readShort = [&] {
    std::int16_t value = 0;
    ioStream.ReadShort(value);
    return static_cast<int>(value);
  };
  YaxListValYaxBoolean skips;
  ReadCounted(ioStream, skips, [&] {
    YaxBoolean skip = YaxFalse;
    ioStream.ReadBoolean(skip);
    return skip;
  });
  YaxRawCollint contracts;
  ReadCounted(ioStream, contracts, readShort);
  YaxRawCollint extrema;
  ReadCounted(ioStream, extrema, readShort);
  double distance = 0.0;
  ioStream.ReadDouble(distance);
  YaxListValYaxMathPoint points;
  ReadCounted(ioStream, points, [&] {
    YaxMathPoint point;
    ioStream.ReadPoint(point);
    return point;
  });
  const int runMode = readShort();
  // The one test covers all the reads above, whose targets start from defaults. It comes before
  // the allocation, so a failed record leaves no operator to delete.
  if (ioStream.IsFailed()) return nullptr;

  auto* tools = new YaxVarConstraintsToolsOperator(factory, &topData);
  const int relationType = type;
  tools->SetInputs(relationType, bodies, geometries, skips, contracts);
  tools->SetValueAndHelpPoints(distance, points);
  tools->SetExtremaTypes(extrema);
  tools->SetRunMode(runMode);
  return tools;
}

// Goes through the whole record even after a mismatch, reporting each difference in turn. The
// reads must follow the order of WriteOutput, and none may be skipped, or the later values would
// be taken from the wrong place.
bool YaxVarConstraintsToolsOperator::ValidateOutput(YaxNoxStream& ioRecorded, YaxNoxOutput& ioOutput,
                                                    int iVersion) {
  PrintResults(ioOutput);
  // This model serves only to obtain the tolerances; nothing is computed on it.
  YaxVariationalModel model(_factory, &_topData, 1);
  double linear = 0.0;
  double angular = 0.0;
  model.GetTezTolerances(linear, angular);
  // For these two relation types the value is an angle and is compared with the angular tolerance;
  // other types use the linear one.
  const bool angle = _relationType == YaxRuxRelationEnum::AngularConstraint ||
                     _relationType == YaxRuxRelationEnum::ApexAngleConstraint;
  bool same = true;
  // Records the mismatch without leaving the method, so a single replay shows all the differences.
  auto differs = [&](const char* iMessage) {
    ioOutput << iMessage << "\n";
    same = false;
  };
  auto readShort = [&] {
    std::int16_t value = 0;
    ioRecorded.ReadShort(value);
    return static_cast<int>(value);
  };

  YaxRawCollint extrema;
  ReadCounted(ioRecorded, extrema, readShort);
  // Only the number of extrema is compared, not their types.
  if (extrema.Size() != _foundExtremaTypes.Size()) differs("numbers of extrema type differ");
  double value = 0.0;
  ioRecorded.ReadDouble(value);
  // The difference is absolute. With a linear tolerance of 0.001, for example, 10.0005 against a
  // recorded 10 passes and 10.002 is reported.
  if (std::fabs(value - _value) > (angle ? angular : linear)) {
    ioOutput << "constraint values differ : " << _value << " instead of " << value << "\n";
    same = false;
  }
  YaxListValYaxBoolean flags;
  ReadCounted(ioRecorded, flags, [&] {
    YaxBoolean flag = YaxFalse;
    ioRecorded.ReadBoolean(flag);
    return flag;
  });
  // Sizes are tested first, to tell a change in the number of supports answered from a change in
  // which of them have a help point.
  if (flags.Size() != _helpPointFlags.Size())
    differs("numbers of help points differ");
  else if (flags != _helpPointFlags)
    differs("Change in help point computation.");
  YaxListValYaxMathPoint points;
  ReadCounted(ioRecorded, points, [&] {
    YaxMathPoint point;
    ioRecorded.ReadPoint(point);
    return point;
  });
  // The sizes must agree before the loop, which indexes both lists with the same k.
  if (points.Size() != _helpPoints.Size()) {
    differs("numbers of help points differ");
  } else {
    for (int k = 1; k <= points.Size(); ++k)
      if (points[k].DistanceTo(_helpPoints[k]) > linear) {
        // One message is enough for the points: the first that has moved by more than the linear
        // tolerance ends the loop.
        differs("Change in help points.");
        break;
      }
  }
  YaxBoolean satisfied = YaxFalse;
  ioRecorded.ReadBoolean(satisfied);
  if (static_cast<bool>(satisfied) != _satisfied) differs("isSatisfied return code differs");
  if (readShort() != _angularSector) differs("angular sector differs");
  // A version 2 record ends with the angular sector, so reading a flag from it would go past its
  // output. For such a record validity is not compared.
  if (iVersion >= kFirstVersionWithValidity) {
    YaxBoolean valid = YaxFalse;
    ioRecorded.ReadBoolean(valid);
    if (static_cast<bool>(valid) != _valid) differs("validity of the constraint differs");
  }
  ioOutput << "constraint is" << (_valid ? " " : " not ") << " valid\n";
  model.CleanAll();
  return same;
}

// Value, satisfaction and angular sector are printed only for the two modes that measure the
// constraint. Help points and extrema are printed whenever their lists are filled, whatever the
// mode.
void YaxVarConstraintsToolsOperator::PrintResults(YaxNoxOutput& ioOutput) const {
  const bool measures = _runMode == YaxVarConstraintsToolsRunMode::CheckConstraint ||
                        _runMode == YaxVarConstraintsToolsRunMode::ComputeDistanceAndHelpPoint;
  ioOutput << " Results are \n";
  if (measures) {
    ioOutput << " Constraint Value = " << _value << "\n";
    ioOutput << " isSatisfied = " << (_satisfied ? "TRUE" : "FALSE") << "\n";
  }
  if (_helpPointFlags.Size() > 0) {
    ioOutput << " help points : \n";
    for (int k = 1; k <= _helpPointFlags.Size(); ++k) {
      // The size test is needed because flags can outnumber points; a support without a point
      // still gets its line, so line k stays with support k.
      if (_helpPointFlags[k] && k <= _helpPoints.Size())
        ioOutput << _helpPoints[k] << "\n";
      else
        ioOutput << " not computed \n";
    }
  }
  if (measures) ioOutput << "\n Angular sector = " << _angularSector << "\n";
  if (_foundExtremaTypes.Size() > 0) {
    ioOutput << " output extrema type : ";
    for (int type : _foundExtremaTypes) ioOutput << ExtremumName(type) << " ";
    ioOutput << "\n";
  }
  ioOutput << ".\n";
}

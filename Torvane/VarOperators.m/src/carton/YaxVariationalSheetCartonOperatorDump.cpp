// The diagnostics that the recording and replay tools ask of the sheet-carton operator: dumps of its
// inputs and of the body's carton structure, of its results (as text and as debug geometry), and the
// checks of its input before a run and of its output after one.
#include <cmath>
#include <memory>
#include <unordered_set>
#include <vector>

#include "YaxCellManifoldGroupNavigator.h"
#include "YaxDRepNavigator.h"
#include "YaxITezAdvanced.h"
#include "YaxITezConstraint.h"
#include "YaxITezFactory.h"
#include "YaxManifold.h"
#include "YaxMathTransformation.h"
#include "YaxNoxDebug.h"
#include "YaxNoxOutput.h"
#include "YaxNoxStream.h"
#include "YaxPGMPreview.h"
#include "YaxSoftwareConfiguration.h"
#include "YaxTopData.h"
#include "YaxTopTools.h"
#include "YaxTransfoManager.h"
#include "YaxVarCrtConnection.h"
#include "YaxVariationalTransformation.h"
#include "bends/YaxVariationalCurvedBend.h"
#include "carton/YaxVarConcurrentCycle.h"
#include "carton/YaxVariationalBend.h"
#include "carton/YaxVariationalGlue.h"
#include "carton/YaxVariationalSheetCartonOperatorImpl.h"
#include "carton/YaxVariationalSheetCartonRecord.h"
#include "carton/YaxVariationalWall.h"
#include "model/YaxVarCrtConnectionImp.h"

using namespace YaxSheetCartonRecord;
using YaxRelationRecord::TagOf;

namespace {

constexpr const char* kRule = "# -----------------------------------------";
constexpr const char* kOperatorBanner = "#    YaxVariationalSheetCartonOperator     ";
constexpr const char* kModelBanner = "#                  Model                   ";
// The transformation manager's mode for moved copies, and the colour of the debug geometry.
constexpr int kMovedCopyMode = 50;
constexpr int kDebugRed = 15, kDebugGreen = 9, kDebugBlue = 0;
// The solver's code for every constraint and equation, and a satisfied test's bound.
constexpr int kEveryConstraint = 30;
constexpr double kSatisfiedBound = 1.0;
// Length of the debug line drawn along a curved bend's axis at each of its points.
constexpr double kAxisLineLength = 100.0;
// Sub-cycles of this many bends share one altitude.
constexpr std::size_t kBendsOfEqualAltitude = 4;
// What the last solver update answered when it failed.
constexpr int kUpdateFailed = 1;

void WriteBanner(YaxNoxOutput& ioOutput, const char* iTitle) {
  ioOutput << kRule << "\n" << iTitle << "\n" << kRule << "\n";
}

// "model composed of 3 walls : " and the tags "11,12,13.", or the line for none.
void WriteTags(YaxNoxOutput& ioOutput, const std::vector<int>& iTags, const char* iLead, const char* iKind,
               const char* iNone) {
  // An empty list gives the line for none alone, without a count.
  if (iTags.empty()) {
    ioOutput << iNone << "\n";
    return;
  }
  ioOutput << iLead << static_cast<int>(iTags.size()) << iKind << "\n";
  for (std::size_t k = 0; k < iTags.size(); ++k) ioOutput << iTags[k] << (k + 1 < iTags.size() ? "," : ".");
  ioOutput << "\n";
}

// The placed copy of each face of the cell manifolds: a hidden extracted body and its image under
// the placement, coloured when asked. A face that cannot be extracted or moved is skipped.
void DrawMovedFaces(YaxGeoFactory* iFactory, const YaxTopData& iTopData,
                    const YaxListPtrYaxCellManifold& iCells, const YaxMathTransformation& iPlacement,
                    bool iColour) {
  YaxListPtrYaxFace faces;
  YaxGMDirectEditUtilities::GetFaces(iCells, faces);
  for (YaxFace* face : faces) {
    // Null entries are passed over, so one bad face does not stop the others from being drawn.
    if (face == nullptr) continue;
    YaxIPGMTopExtractFace* extractor = YaxPGMCreateTopExtractFace(iFactory, &iTopData, face);
    if (extractor == nullptr) continue;
    extractor->Run();
    YaxBody* copy = extractor->GetResult();
    YaxNoxDebug::NoShow(copy);
    if (copy != nullptr) {
      // The extracted body stays hidden and the manager makes the placed image from it. The image
      // is looked up only when it has to be coloured.
      YaxTransfoManager manager(iPlacement, iFactory, kMovedCopyMode);
      manager.Add(copy, 0);
      manager.Run();
      if (iColour) YaxNoxDebug::PutColor(manager.ReadImage(copy), kDebugRed, kDebugGreen, kDebugBlue);
    }
    // Also reached when the extraction gave no body, so the extractor is released on that path
    // too.
    extractor->Release();
  }
}

// Keeps the entries that really are cell manifolds; others drop out silently, so the result may be
// shorter than the input.
YaxListPtrYaxCellManifold AsCellManifolds(const YaxListPtr<YaxGeometry>& iCells) {
  YaxListPtrYaxCellManifold manifolds;
  for (YaxGeometry* cell : iCells)
    if (auto* manifold = dynamic_cast<YaxCellManifold*>(cell)) manifolds.Append(manifold);
  return manifolds;
}

// The inner radius of a bend of angle a and altitude h in a sheet of thickness T: where the inner
// skin's arc starts, T sin(a) / (1 - cos(a)) - h for a > 0, and h - (sin(a) / (1 - cos(a)) + 1) T
// for a < 0, measured from the hinge. Negative when the altitude leaves no room for the bend.
double BendRadius(double iAngle, double iAltitude, double iThickness) {
  // At angle zero the quotient below would divide by zero. The 0 returned here passes the radius
  // check, so a flat bend is not reported.
  if (iAngle == 0.0) return 0.0;
  // This equals the cotangent of half the angle and has the sign of the angle: 1 for pi/2 and -1
  // for -pi/2.
  const double cotangent = std::sin(iAngle) / (1.0 - std::cos(iAngle));
  // For angle pi/2 and thickness 2, an altitude of 0.5 gives radius 1.5, while an altitude of 2.5
  // gives -0.5.
  if (iAngle > 0.0) return cotangent * iThickness - iAltitude;
  // For angle -pi/2 the bracket is zero and the radius is the altitude itself. For -2pi/3 the
  // cotangent is about -0.577, so thickness 2 and altitude 0.5 give about -0.35.
  return iAltitude - (cotangent + 1.0) * iThickness;
}

}  // namespace

// Writes the inputs first and the structure second. The structure is read from the body's own
// declarations, not from _cartonModel.
void YaxVariationalSheetCartonOperatorImpl::Dump(YaxNoxOutput& ioOutput) {
  WriteBanner(ioOutput, kOperatorBanner);
  for (int i = 1; i <= _listOfTargetAngleFaces.Size(); ++i)
    if (const YaxGeometry* face = _listOfTargetAngleFaces[i])
      ioOutput << " Target angle " << _targetAngles[static_cast<std::size_t>(i - 1)] << " for bend "
               << TagOf(face) << "\n";
  for (int i = 1; i <= _listOfOrientationFaces.Size(); ++i)
    if (const YaxGeometry* face = _listOfOrientationFaces[i])
      ioOutput << " Orientation " << _orientations[static_cast<std::size_t>(i - 1)] << " for bend "
               << TagOf(face) << "\n";
  for (const YaxVariationalConnection* connection : _listOfConnectionObjects)
    if (connection != nullptr)
      ioOutput << *connection << " is in creation"
               << "\n";
  if (_pReferenceWall != nullptr)
    ioOutput << TagOf(_pReferenceWall) << " is the reference wall."
             << "\n";
  for (const auto& connection : _listOfCreatedConnections) {
    // Connections of another class have no dump here and leave just an empty line, so the number
    // of entries can still be told from the text.
    if (const auto* input = dynamic_cast<const YaxVarCrtConnectionImp*>(connection.get()))
      YaxVarCrtConnectionImp::Dump(ioOutput, *input);
    ioOutput << "\n";
  }
  WriteBanner(ioOutput, kModelBanner);
  DumpBodyStructure(ioOutput);
}

// The tags of the body's walls, bends and glues as its declarations give them.
void YaxVariationalSheetCartonOperatorImpl::DumpBodyStructure(YaxNoxOutput& ioOutput) {
  std::vector<int> walls, bends, glues;
  const auto tagOf = [](const YaxGeometry* iFace) { return static_cast<int>(TagOf(iFace)); };
  // Without a live body the three lists stay empty and the text says that there is no wall, bend
  // or glue.
  if (YaxLiveBody* live = YaxLiveBody::GetLiveBody(_pBody)) {
    YaxDRepNavigator navigator(*GetTopData(), live);
    YaxListPtrYaxCellManifoldGroupNavigator groups;
    // Takes ownership of the navigators as soon as they are created, so that they are deleted on
    // leaving the block. The tags are copied out before that.
    std::vector<std::unique_ptr<YaxCellManifoldGroupNavigator>> owned;
    if (navigator.CreateGroupNavigators(groups) >= 0)
      for (YaxCellManifoldGroupNavigator* group : groups) owned.emplace_back(group);
    for (const auto& group : owned) {
      if (group == nullptr) continue;
      // A group is asked for each of the three roles in turn and counts only when the navigator
      // also yields a face.
      if (const auto* wall = group->GetAsCRTWallNavigator(); wall != nullptr && wall->GetFace() != nullptr)
        walls.push_back(tagOf(wall->GetFace()));
      if (const auto* bend = group->GetAsCRTBendNavigator();
          bend != nullptr && bend->GetFoldFace() != nullptr)
        bends.push_back(tagOf(bend->GetFoldFace()));
      YaxGeometry* glueFace = nullptr;
      if (const auto* glue = group->GetAsCRTGlueNavigator(); glue != nullptr && glue->GetFace(glueFace) >= 0)
        glues.push_back(tagOf(glueFace));
    }
  }
  WriteTags(ioOutput, walls, "model composed of ", " walls : ", "no wall in the model");
  WriteTags(ioOutput, bends, "with ", " bends : ", "no bend in the model");
  WriteTags(ioOutput, glues, "and with ", " glues : ", "no glue in the model");
}

// Gives the results in two forms: angles and altitudes of the bends as text, then placed wall
// faces and curved bend axes as debug geometry in the factory.
void YaxVariationalSheetCartonOperatorImpl::DumpOutput(YaxNoxOutput& ioOutput) {
  for (int i = 0; i < _cartonModel.GetNumberOfBends(); ++i)
    DumpBendResult(ioOutput, *_cartonModel.GetBend(i));
  // Declared before topData, which holds its address, and therefore destroyed after it.
  YaxSoftwareConfiguration configuration;
  const YaxTopData topData(&configuration, nullptr);
  for (int i = 0; i < _cartonModel.GetNumberOfWalls(); ++i) {
    YaxVariationalWall* wall = _cartonModel.GetWall(i);
    YaxMathTransformation placement;
    // A wall without a placement has no result to draw and is skipped.
    if (wall == nullptr || wall->GetTransformation(placement) < 0) continue;
    YaxListPtr<YaxGeometry> liveFaces;
    wall->GetLiveFaces(liveFaces);
    DrawMovedFaces(_factory, topData, AsCellManifolds(liveFaces), placement, true);
  }
  DrawCurvedBendAxes();
}

// A line from each point of a curved bend along its rotation axis there.
void YaxVariationalSheetCartonOperatorImpl::DrawCurvedBendAxes() {
  // The lines are created through the factory, so without one there is nothing to do.
  if (_factory == nullptr) return;
  for (int i = 0; i < _cartonModel.GetNumberOfBends(); ++i) {
    YaxVariationalBend* bend = _cartonModel.GetBend(i);
    if (bend == nullptr || !bend->isCurvedBend()) continue;
    // The static cast relies on the isCurvedBend test just above.
    const auto* curved = static_cast<const YaxVariationalCurvedBend*>(bend);
    YaxListValYaxMathPoint points;
    curved->GetPoints(points);
    for (const YaxMathPoint& point : points) {
      YaxMathLine axis;
      if (curved->GetRotationAxisAtPoint(point, axis) < 0) continue;
      // Normalized so that the line has the length of kAxisLineLength whatever the length of the
      // axis direction.
      const YaxMathVector direction = axis.GetDirection().GetNormalized();
      YaxLine* line = _factory->CreateLine(point, point + kAxisLineLength * direction);
      YaxNoxDebug::PutColor(line, kDebugRed, kDebugGreen, kDebugBlue);
    }
  }
}

// Asks for angle and altitude through the bend's cell or, for a bend made from a connection,
// through that connection. A bend with neither gets no result lines.
void YaxVariationalSheetCartonOperatorImpl::DumpBendResult(YaxNoxOutput& ioOutput,
                                                           YaxVariationalBend& iBend) {
  if (iBend.isCurvedBend())
    ioOutput << iBend << " is a curved bend "
             << "\n";
  double angle = 0.0;
  double altitude = 0.0;
  // Both start as failures, and each value is written only if its own query succeeded, so an
  // altitude can appear without an angle.
  HRESULT angleResult = E_FAIL;
  HRESULT altitudeResult = E_FAIL;
  // Generic because the name is a tag for a bend with a cell and a pointer for one without.
  const auto writeResults = [&](const auto& iName) {
    if (angleResult >= 0) ioOutput << "Bend " << iName << " angle = " << angle << "\n";
    if (altitudeResult >= 0) ioOutput << "Bend " << iName << " altitude = " << altitude << "\n";
  };
  if (YaxGeometry* cell = iBend.GetCell()) {
    angleResult = GetBendAngle(cell, angle);
    altitudeResult = GetBendAltitude(cell, altitude);
    writeResults(TagOf(cell));
  } else if (YaxVarCrtConnection* input = iBend.GetInputConnection()) {
    angleResult = GetInternalBendAngle(input, angle);
    altitudeResult = GetInternalBendAltitude(input, altitude);
    // With no cell there is no tag, so the connection's address serves as the name; it has a
    // meaning within this process alone.
    writeResults(static_cast<const void*>(input));
  }
}

// Replays a recorded output: steps through the bend results without printing them and draws the
// recorded wall placements. The reads must follow the recorded order exactly, and the first one
// that fails ends the replay.
void YaxVariationalSheetCartonOperatorImpl::DumpOutput(YaxNoxStream& ioRecorded, YaxNoxOutput&,
                                                       int iVersion) {
  YaxULONG32 bendCount = 0, glueCount = 0, wallCount = 0;
  if (!YaxRelationRecord::ReadLongCount(ioRecorded, bendCount) ||
      !YaxRelationRecord::ReadLongCount(ioRecorded, glueCount) ||
      !YaxRelationRecord::ReadLongCount(ioRecorded, wallCount))
    return;
  for (YaxULONG32 k = 0; k < bendCount; ++k) {
    YaxLONG32 angleResult = 0, altitudeResult = 0;
    // Records before this version hold no result codes. Reading them anyway would take the bytes
    // of the next fields and shift everything after them.
    if (iVersion >= kFirstVersionWithResultCodes &&
        (ioRecorded.ReadLong(angleResult) != S_OK || ioRecorded.ReadLong(altitudeResult) != S_OK))
      return;
    // Called to move the stream past the connection; its result is not used.
    ReadRecordedConnection(ioRecorded);
    double angle = 0.0, altitude = 0.0;
    YaxMathPoint origin;
    YaxMathVector direction;
    // The fields come as angle, origin, direction, altitude. They are read to reach the next bend
    // and then dropped.
    if (ioRecorded.ReadDouble(angle) != S_OK || ioRecorded.ReadPoint(origin) != S_OK ||
        ioRecorded.ReadVector(direction) != S_OK || ioRecorded.ReadDouble(altitude) != S_OK)
      return;
  }
  const YaxTopData topData(GetTopData()->GetSoftwareConfiguration(), nullptr);
  for (YaxULONG32 k = 0; k < wallCount; ++k) {
    YaxULONG32 tag = 0;
    if (ioRecorded.ReadULong(tag) != S_OK) return;
    YaxGeometry* face = LookUp(_factory, tag);
    YaxMathTransformation placement;
    // The placement is read before the face is tested, since a wall whose face is not found still
    // has its placement in the stream.
    if (ioRecorded.ReadTransformation(placement) != S_OK) return;
    if (face == nullptr) continue;
    YaxListPtrYaxCellManifold cells;
    face->GetCellManifolds(cells);
    // Drawn without colour, which sets recorded placements apart from the coloured ones of the
    // current run.
    DrawMovedFaces(_factory, topData, cells, placement, false);
  }
}

// The count also writes the two input lists, but to the trace output and not to ioOutput.
YaxCheckDiagnostic YaxVariationalSheetCartonOperatorImpl::CheckInput(YaxNoxOutput& ioOutput) {
  if (CountAngleOrientationConflicts() == 0) return YaxCheckDiagnostic_Fine;
  ioOutput << " target angle and orientation specified for the same fold face ! "
           << "\n";
  return YaxCheckDiagnostic_Error;
}

// Each check that fails sets the answer, so that the answer is that of the last failing check.
YaxCheckDiagnostic YaxVariationalSheetCartonOperatorImpl::CheckOutput(YaxNoxOutput& ioOutput) {
  // A later warning replaces an earlier error. If a target is missed (error) and an orientation
  // then disagrees (warning), the answer is a warning unless a later check fails with an error.
  // Moving a check can therefore change the answer.
  YaxCheckDiagnostic answer = YaxCheckDiagnostic_Fine;
  const int bendCount = _cartonModel.GetNumberOfBends();
  ioOutput << " Check output of YaxVariationalSheetCartonOperator : "
           << "\n"
           << " The model has " << bendCount << " bends, " << _cartonModel.GetNumberOfGlues()
           << " glues, and " << _cartonModel.GetNumberOfWalls() << " walls. "
           << "\n";
  // Comes before the solver check below because, after a failed update, it replaces the solver
  // with a fresh one.
  CheckRunStatus(ioOutput, answer);
  CheckTargetsAndOrientations(ioOutput, answer);
  // In mid-surface mode the radius check is left out.
  if (!_cartonModel.IsMidSurfaceMode()) CheckBendRadii(ioOutput, answer);
  // Without a valid solution there are no placements worth testing against the constraints.
  if (_cartonModel.IsSolutionValid() && !CheckSolutionWithSolver()) {
    ioOutput << " geometry not satisfied with current result ";
    answer = YaxCheckDiagnostic_Error;
  }
  CheckCycleBends(ioOutput, answer);
  CheckCycleAltitudes(ioOutput, answer);
  CheckGlues(ioOutput, answer);
  return answer;
}

void YaxVariationalSheetCartonOperatorImpl::CheckRunStatus(YaxNoxOutput& ioOutput,
                                                           YaxCheckDiagnostic& ioAnswer) {
  // Leaves early unless a well-defined model failed to update. The message for a model that is not
  // well defined leaves the answer untouched.
  if (_updateStatus != kUpdateFailed || !_isWellDefined) {
    ioOutput << (_isWellDefined ? " Run successfull " : " wrong diagnostics ") << "\n";
    return;
  }
  ioOutput << " Run Failed "
           << "\n";
  // A failed update with no valid solution is a warning; one that still claims a valid solution is
  // an error.
  if (!_cartonModel.IsSolutionValid()) {
    ioOutput << " Replay KO "
             << "\n";
    ioAnswer = YaxCheckDiagnostic_Warning;
  } else {
    ioAnswer = YaxCheckDiagnostic_Error;
  }
  // A fresh solver on the last placements tells which constraints the failed update left open.
  RemoveSolver();
  LoadCartonSolver();
  if (_pSolver == nullptr) return;
  int count = 0;
  YaxITezObject** objects = nullptr;
  _pSolver->GetFactory()->GetObjectsOfType(count, objects, kEveryConstraint);
  // The array returned by the factory is freed here with delete[]; the objects it points to are
  // not deleted.
  const std::unique_ptr<YaxITezObject*[]> owned(objects);
  for (int i = 0; i < count; ++i) {
    auto* constraint = dynamic_cast<YaxITezConstraint*>(objects[i]);
    double discrepancy = 0.0, value = 0.0;
    // A constraint that cannot be tested is passed over. A discrepancy of 0.4 counts as satisfied
    // and one of 1.5 is reported by its index in the array.
    if (constraint != nullptr && constraint->Test(discrepancy, value, nullptr, nullptr) >= 0 &&
        discrepancy > kSatisfiedBound)
      ioOutput << "constraint " << i << " not satisfied"
               << "\n";
  }
}

void YaxVariationalSheetCartonOperatorImpl::CheckTargetsAndOrientations(YaxNoxOutput& ioOutput,
                                                                        YaxCheckDiagnostic& ioAnswer) {
  // The run's own check has already answered a missed target.
  const bool missedByRun = _checkTargetAngles && _updateStatus == YaxVarSheetCartonRun_TargetMissed;
  for (int i = 1; i <= _listOfTargetAngleFaces.Size(); ++i) {
    YaxVariationalBend* bend = _cartonModel.FindBend(_listOfTargetAngleFaces[i]);
    // Faces without a bend and inactive bends have no computed angle to compare.
    if (bend == nullptr || !bend->IsActive()) continue;
    double angle = kUnsetAngle;
    const double target = _targetAngles[static_cast<std::size_t>(i - 1)];
    // Three cases give no report: the angle is not available, it lies within the tolerance, or the
    // run has already answered the missed target.
    if (bend->GetAngle(angle) < 0 || std::abs(angle - target) <= _cartonModel.GetTargetCheckTolerance() ||
        missedByRun)
      continue;
    ioOutput << " For Bend " << *bend << " target angle = " << target << ", computed angle = " << angle
             << "\n";
    ioAnswer = YaxCheckDiagnostic_Error;
  }
  for (int i = 1; i <= _listOfOrientationFaces.Size(); ++i) {
    YaxVariationalBend* bend = _cartonModel.FindBend(_listOfOrientationFaces[i]);
    if (bend == nullptr || !bend->IsActive()) continue;
    double angle = kUnsetAngle;
    if (bend->GetAngle(angle) < 0) continue;
    short orientation = 0;
    bend->GetOrientation(orientation);
    // The orientation is the one the bend holds now, not the input entry. An angle of 0 agrees
    // with either sign, and an orientation of 0 agrees with any angle.
    if ((angle > 0.0 && orientation == -1) || (angle < 0.0 && orientation == 1)) {
      ioOutput << " Check orientation for " << *bend << ", angle  = " << angle << " and orientation "
               << orientation << "\n";
      ioAnswer = YaxCheckDiagnostic_Warning;
    }
  }
}

void YaxVariationalSheetCartonOperatorImpl::CheckBendRadii(YaxNoxOutput& ioOutput,
                                                           YaxCheckDiagnostic& ioAnswer) {
  // A missing equivalent or a failed query is an error only for a valid solution; without one such
  // gaps are passed over.
  const bool valid = _cartonModel.IsSolutionValid();
  for (int i = 0; i < _cartonModel.GetNumberOfBends(); ++i) {
    const YaxVariationalBend* bend = _cartonModel.GetBend(i);
    if (bend == nullptr || !bend->IsActive() || !bend->HasTopology()) continue;
    // Angle and altitude are taken from the representative of the bend's class, while a message
    // names the bend itself.
    YaxVariationalBend* equivalent = bend->GetEquivalentBend();
    if (equivalent == nullptr) {
      if (valid) ioAnswer = YaxCheckDiagnostic_Error;
      continue;
    }
    double angle = kUnsetAngle;
    double altitude = kUnsetAltitude;
    const HRESULT angleResult = equivalent->GetAngle(angle);
    const HRESULT altitudeResult = equivalent->GetAltitude(altitude);
    // For a curved bend at least one of the two queries should answer S_FALSE. Two other answers
    // set an error without a message, and no radius is computed.
    if (equivalent->isCurvedBend()) {
      if (angleResult != S_FALSE && altitudeResult != S_FALSE) ioAnswer = YaxCheckDiagnostic_Error;
      continue;
    }
    if (angleResult < 0 || altitudeResult < 0) {
      if (valid) ioAnswer = YaxCheckDiagnostic_Error;
      continue;
    }
    // S_FALSE is not negative, so it passes the failure test above and must be sorted out here
    // before the angle is used.
    if (angleResult == S_FALSE) continue;
    const double radius = BendRadius(angle, altitude, _thickness);
    // Small negative values count as rounding. With a tolerance of 0.001, a radius of -0.0005
    // passes and -0.002 is reported.
    if (radius >= -_cartonModel.GetLinearTolerance()) continue;
    bend->AppendName(ioOutput);
    ioOutput << " : radius has negative value, radius = " << radius << ", altitude = " << altitude
             << " angle = " << angle << " and thickness =" << _thickness << "\n";
    ioAnswer = YaxCheckDiagnostic_Error;
  }
}

void YaxVariationalSheetCartonOperatorImpl::CheckCycleBends(YaxNoxOutput& ioOutput,
                                                            YaxCheckDiagnostic& ioAnswer) {
  int inCycles = 0;
  std::unordered_set<const YaxGeometry*> cells;
  for (int i = 1; i <= _cartonModel.GetNumberOfCycles(); ++i) {
    YaxVariationalSheetCartonCycleImpl* cycle = YaxVariationalSheetCartonCycleImpl::OfModel(_cartonModel, i);
    // The sum counts a bend once for each cycle it is in. Cycles of 3 and 2 bends match a model of
    // 5, while a bend in both would make the sum exceed the number of distinct bends.
    inCycles += cycle->GetNumberOfBends();
    YaxListPtr<YaxGeometry> bendCells;
    cycle->GetBendCells(bendCells);
    // Collected for the case of a mismatch, when the loop at the end names the bends whose cell is
    // in no cycle.
    for (const YaxGeometry* cell : bendCells) cells.insert(cell);
  }
  const int bendCount = _cartonModel.GetNumberOfBends();
  if (inCycles == bendCount) return;
  ioOutput << " the number of bends in cycles does not correspond to the total number of bends \n"
           << " the number of bends in cycles =  " << inCycles
           << " and the total number of bends =  " << bendCount << "\n";
  ioAnswer = YaxCheckDiagnostic_Error;
  // A bend without cell (made from a connection) has no tag to name.
  for (int i = 0; i < bendCount; ++i) {
    const YaxGeometry* cell = _cartonModel.GetBend(i)->GetCell();
    // These lines go to the global output, not to ioOutput, so they may end up apart from the
    // message above.
    if (cell != nullptr && !cells.contains(cell))
      YaxNoxOutput::GetOut() << " CellManifoldGroup " << TagOf(cell) << " is missing "
                             << "\n";
  }
}

// The altitude of a sub-cycle's bend description: through its cell, or for an internal bend
// through the connection between the parents of its two supports.
double YaxVariationalSheetCartonOperatorImpl::DescribedAltitude(YaxVarCrtConnection& iDescription) {
  // Stays 0 when neither way finds an altitude, so a caller cannot tell that case from a true
  // altitude of 0.
  double altitude = 0.0;
  if (YaxGeometry* cell = iDescription.GetCellManifoldGroup()) {
    GetBendAltitude(cell, altitude);
    return altitude;
  }
  YaxMathAxis frame1, frame2;
  YaxGeometry *support1 = nullptr, *support2 = nullptr;
  iDescription.GetSupports(frame1, support1, frame2, support2);
  // Walls may have been merged, so the search uses the faces of the parent walls and not the
  // supports themselves.
  YaxVariationalConnection* connection = _cartonModel.FindConnectionBetweenFaces(
      _cartonModel.GetParentWallFace(support1), _cartonModel.GetParentWallFace(support2));
  // The connection may also be a glue, so IsBend has to hold before the static cast.
  if (connection != nullptr && connection->IsBend())
    static_cast<YaxVariationalBend*>(connection)->GetAltitude(altitude);
  return altitude;
}

// In a well-defined cycle every bend of a vertex of four has the altitude of the first.
void YaxVariationalSheetCartonOperatorImpl::CheckCycleAltitudes(YaxNoxOutput& ioOutput,
                                                                YaxCheckDiagnostic& ioAnswer) {
  const double tolerance = _cartonModel.GetLinearTolerance();
  for (int i = 1; i <= _cartonModel.GetNumberOfCycles(); ++i) {
    YaxVariationalSheetCartonCycleImpl* cycle = YaxVariationalSheetCartonCycleImpl::OfModel(_cartonModel, i);
    // Cycles of any other status are skipped, for the check on linked cycles as well.
    if (cycle->GetStatus() != YaxVarSheetCartonCycle_WellDefined) continue;
    int count = 0;
    std::vector<YaxListPtrYaxVarCrtConnection> subCycles;
    std::vector<YaxMathPoint> apexes;
    cycle->GetConcurrentCycles(count, subCycles, apexes);
    for (const YaxListPtrYaxVarCrtConnection& list : subCycles) {
      // The descriptions are handed over to this caller. They are owned before the size test, so
      // lists of another length are freed too.
      std::vector<std::unique_ptr<YaxVarCrtConnection>> descriptions;
      for (YaxVarCrtConnection* description : list) descriptions.emplace_back(description);
      if (descriptions.size() != kBendsOfEqualAltitude) continue;
      const double first = DescribedAltitude(*descriptions[0]);
      // Each bend is compared with the first, not with its neighbour. Altitudes 1, 1, 1.2, 1 give
      // a single report with a difference of 0.2; if the first were the odd one, there would be
      // three.
      for (std::size_t k = 1; k < descriptions.size(); ++k) {
        const double difference = DescribedAltitude(*descriptions[k]) - first;
        if (std::abs(difference) <= tolerance) continue;
        ioOutput << " Altitudes differ in a 4-cycle , diff = " << difference << "\n";
        const YaxGeometry* firstCell = descriptions[0]->GetCellManifoldGroup();
        const YaxGeometry* otherCell = descriptions[k]->GetCellManifoldGroup();
        // An internal bend has no cell, so the tags are written only when both bends have one.
        if (firstCell != nullptr && otherCell != nullptr)
          ioOutput << "\t between " << TagOf(firstCell) << " and " << TagOf(otherCell) << "\n";
        ioAnswer = YaxCheckDiagnostic_Error;
      }
    }
    // Runs for each well-defined cycle, whether or not it has a sub-cycle of four bends.
    CheckLinkedCycleAltitudes(*cycle, ioOutput, ioAnswer);
  }
}

// A concurrent cycle linked to another shares its altitude: their first bends must agree.
void YaxVariationalSheetCartonOperatorImpl::CheckLinkedCycleAltitudes(
    YaxVariationalSheetCartonCycleImpl& iCycle, YaxNoxOutput& ioOutput, YaxCheckDiagnostic& ioAnswer) {
  // A cycle without bends, or one whose first bend gives no altitude, counts as altitude 0.
  const auto firstAltitude = [](const YaxVarAnalyticCycle& iAnalytic) {
    YaxListPtrYaxVariationalBend bends;
    iAnalytic.GetBends(bends);
    double altitude = 0.0;
    if (bends.Size() > 0 && bends[1] != nullptr) bends[1]->GetAltitude(altitude);
    return altitude;
  };
  std::vector<YaxVarAnalyticCycle*> subCycles;
  iCycle.GetConcurrentCyclesWithoutPairs(subCycles);
  for (const YaxVarAnalyticCycle* analytic : subCycles) {
    const auto* concurrent = dynamic_cast<const YaxVarConcurrentCycle*>(analytic);
    const YaxVarConcurrentCycle* linked = concurrent != nullptr ? concurrent->GetLinkedCycle() : nullptr;
    // Covers both a cycle that is not concurrent and one that has no link.
    if (linked == nullptr) continue;
    // First altitudes of 1.0 and 1.3 give 0.3; the sign is dropped here, unlike in the check of
    // four bends.
    const double difference = std::abs(firstAltitude(*linked) - firstAltitude(*analytic));
    if (difference <= _cartonModel.GetLinearTolerance()) continue;
    ioOutput << " Altitudes between two linked cycles differ, diff = " << difference << "\n";
    ioAnswer = YaxCheckDiagnostic_Error;
  }
}

// A glue holds its walls together, so after the run they must all have moved by the same
// transformation, within the model's tolerances.
void YaxVariationalSheetCartonOperatorImpl::CheckGlues(YaxNoxOutput& ioOutput, YaxCheckDiagnostic& ioAnswer) {
  double linear = 0.0, angular = 0.0;
  _cartonModel.GetTolerances(linear, angular);
  for (int i = 0; i < _cartonModel.GetNumberOfGlues(); ++i) {
    YaxVariationalGlue* glue = _cartonModel.GetGlue(i);
    // Glues of any other kind are not tested here.
    if (glue == nullptr || glue->GetKind() != YaxVarGlue_FromBody) continue;
    YaxListPtrYaxVariationalWall walls;
    glue->GetWalls(walls);
    // A comparison needs two walls.
    if (walls.Size() < 2) continue;
    YaxMathTransformation first;
    walls[1]->GetTransformation(first);
    // The first wall is the reference for all the others.
    const YaxVariationalTransformation reference(first, YaxRawColldouble());
    for (int k = 2; k <= walls.Size(); ++k) {
      YaxMathTransformation other;
      walls[k]->GetTransformation(other);
      // The two placements are compared at the origin, with the linear and the angular tolerance.
      if (reference.IsEqualTo(YaxVariationalTransformation(other, YaxRawColldouble()), YaxMathPoint(0, 0, 0),
                              linear, angular))
        continue;
      ioOutput << " Glue ";
      YaxVariationalGlue::Dump(ioOutput, *glue);
      ioOutput << " is broken"
               << "\n";
      // The loop goes on after a mismatch, so a glue of three walls is reported twice when both
      // other walls have left the first.
      ioAnswer = YaxCheckDiagnostic_Error;
    }
  }
}

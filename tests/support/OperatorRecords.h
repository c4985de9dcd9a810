// Recorded runs of the library's operators, each beside the output of a run that differs from it:
// the cases that the replay tests and the fuzz targets' seeds start from.
//
//   for (const RecordedCase& recorded : LibraryOperatorCases()) {
//     YaxNoxReplay(recorded.record, output).validated          // true
//     YaxNoxReplay(recorded.WithOtherOutput(), output).validated  // false
//   }
//
// Box A is [0,100]x[0,60]x[0,40] with the faces X0, X1, Y0, Y1; D1 is the distance (X0, X1) = 100.
// Each record is made by the platform's recorder from one outermost Run.
#pragma once

#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "CartonOperatorScene.h"
#include "MoveScene.h"
#include "YaxNoxRecorder.h"
#include "YaxTransformPCurveOpe.h"
#include "YaxVarConstraintTools.h"
#include "YaxVarConstraintsAnalyzer.h"
#include "YaxVariationalAutomaticConstraining.h"
#include "YaxVariationalImpactRequest.h"
#include "YaxVariationalTransformation.h"

namespace torvane_test {

struct RecordedCase {
  std::string name;
  YaxNoxRecord record;
  YaxNoxStreamBytes otherOutput;  // the output of a run on other input

  YaxNoxRecord WithOtherOutput() const {
    YaxNoxRecord swapped = record;
    swapped.runs.front().output = otherOutput;
    return swapped;
  }
  const YaxNoxStreamBytes& Input() const { return record.runs.front().input; }
};

// The record of the first outermost run that iRun makes; an empty record when none was made.
template <class Run>
YaxNoxRecord Recorded(Run iRun) {
  YaxNoxRecorder::Start();
  iRun();
  YaxNoxRecorder::Stop();
  std::vector<YaxNoxRecord> records = YaxNoxRecorder::TakeRecords();
  return records.empty() ? YaxNoxRecord() : records.front();
}

// Two blocks on one floor: P = [0,10]^3 and Q = [20,30]x[2,8]x[3,iQTop].
struct TwoBlocks : move_test::SceneBase {
  YaxBody* P;
  YaxBody* Q;
  explicit TwoBlocks(double iQTop) {
    P = AddBody(move_test::BoxShape(0, 0, 0, 10, 10, 10));
    Q = AddBody(move_test::BoxShape(20, 2, 3, 30, 8, iQTop));
  }
};

// The manager moving X1 of box A by iShift along x under D1.
inline YaxNoxRecord ManagerMoveRecord(double iShift = 15) {
  move_test::MoveScene scene(false);
  scene.relations.AddDistance(scene.A.X0, scene.A.X1, 100);
  move_test::ManagerSession session(scene);
  session.Move(scene.A.X1, move_test::Translation(iShift, 0, 0));
  return Recorded([&] { session.Run(); });
}

// Sets the analyzer's value mode on the distance between X0 and X1 of box A (100), or between X0
// and Y1, across its width.
inline void AskDistanceValue(YaxVarConstraintsAnalyzer& ioAnalyzer, const move_test::MoveScene& iScene,
                             bool iAcrossTheWidth = false) {
  ioAnalyzer.SetMode(YaxVarAnalyzerMode_MultiConstraintValue);
  YaxListPtrYaxBody bodies, none;
  YaxListPtrYaxGeometry first, second, nothing;
  bodies.Append(iScene.A.body);
  none.Append(nullptr);
  nothing.Append(nullptr);
  first.Append(iScene.A.X0);
  second.Append(iAcrossTheWidth ? iScene.A.Y1 : iScene.A.X1);
  ioAnalyzer.SetMultiConstraintInputs(YaxRuxRelationEnum::DistanceConstraint, bodies, first, bodies, second,
                                      none, nothing);
}

inline YaxNoxRecord AnalyzerValueRecord(bool iAcrossTheWidth = false) {
  move_test::MoveScene scene(false);
  YaxTopData topData;
  std::unique_ptr<YaxVarConstraintsAnalyzer> analyzer(
      YaxCreateVarConstraintsAnalyzer(&scene.factory, &topData, &scene.relations));
  AskDistanceValue(*analyzer, scene, iAcrossTheWidth);
  return Recorded([&] { analyzer->Run(); });
}

// The analyzer's diagnosis of D1, or of D1 and a second distance on the same faces that conflicts.
inline YaxNoxRecord AnalyzerDiagnosisRecord(bool iWithConflict = false) {
  move_test::MoveScene scene(false);
  YaxRuxLiveConstraint* length = scene.relations.AddDistance(scene.A.X0, scene.A.X1, 100);
  if (iWithConflict) scene.relations.AddDistance(scene.A.X0, scene.A.X1, 90);
  YaxTopData topData;
  std::unique_ptr<YaxVarConstraintsAnalyzer> analyzer(
      YaxCreateVarConstraintsAnalyzer(&scene.factory, &topData, &scene.relations));
  analyzer->SetMode(YaxVarAnalyzerMode_Diagnostic);
  analyzer->SetRelationToAnalyze(length);
  return Recorded([&] { analyzer->Run(); });
}

// The impact request on D1, selecting X0; the second record is of the same request run twice.
inline YaxNoxRecord ImpactRecord(int iRuns = 1) {
  move_test::MoveScene scene(false);
  scene.relations.AddDistance(scene.A.X0, scene.A.X1, 100);
  YaxTopData topData;
  std::unique_ptr<YaxVariationalImpactRequest> request(
      YaxCreateVariationalImpactRequest(&scene.factory, &topData, &scene.relations));
  YaxListPtrYaxBody bodies;
  YaxListPtrYaxGeometry geometries;
  bodies.Append(scene.A.body);
  geometries.Append(scene.A.X0);
  request->AddSelectedGeometries(bodies, geometries);
  for (int run = 1; run < iRuns; ++run) request->Run();
  return Recorded([&] { request->Run(); });
}

// The static check of a distance between two faces of box A, which runs the tools operator.
inline YaxNoxRecord ToolsRecord(bool iAcrossTheWidth = false) {
  move_test::MoveScene scene(false);
  YaxListPtrYaxBody bodies;
  YaxListPtrYaxGeometry geometries;
  bodies.Append(scene.A.body);
  bodies.Append(scene.A.body);
  geometries.Append(iAcrossTheWidth ? scene.A.Y0 : scene.A.X0);
  geometries.Append(iAcrossTheWidth ? scene.A.Y1 : scene.A.X1);
  YaxRawCollint contracts;
  contracts.Append(0);
  contracts.Append(0);
  double value = 0.0;
  int sector = 0;
  return Recorded([&] {
    YaxVarConstraintTools::IsConstraintSatisfied(YaxRuxRelationEnum::DistanceConstraint, bodies, geometries,
                                                 contracts, value, sector);
  });
}

// The plane rule on two blocks, whose tops are coincident when Q is topped at 10.
inline YaxNoxRecord AutomaticConstrainingRecord(double iQTop = 10) {
  TwoBlocks blocks(iQTop);
  YaxTopData topData;
  std::unique_ptr<YaxVariationalAutomaticConstraining> constraining(
      YaxCreateVariationalAutomaticConstraining(&blocks.factory, &topData, &blocks.relations));
  YaxBody* bodies[] = {blocks.P, blocks.Q};
  constraining->SetPlaneCoincidenceRule(bodies, 2);
  return Recorded([&] { constraining->Run(); });
}

// A p-line carried from a cylinder of radius 10 to one of iRadius.
inline YaxNoxRecord PCurveRecord(double iRadius = 12) {
  constexpr double kPi = std::numbers::pi;
  YaxGeoFactory factory{1e-3, 1000, 1e5};
  const auto configuration = YaxCountedPtr<YaxSoftwareConfiguration>::Attach(new YaxSoftwareConfiguration);
  const YaxSurLimits limits(0, 2 * kPi, -50, 50);
  YaxSurface* from = factory.CreateCylinder(YaxMathAxis(), 10, limits);
  YaxSurface* to = factory.CreateCylinder(YaxMathAxis(), iRadius, limits);
  YaxPCurve* line = factory.CreatePLine(YaxSurParam(0.5, 1.0), YaxSurParam(1.5, 4.0), from);
  YaxTransformPCurveOpe carry(&factory, configuration.get());
  carry.SetInitialPCurve(line, line->GetLimits());
  YaxRawColldouble deltas;
  deltas.Append(iRadius - 10);
  carry.SetTargetSurface(to, YaxVariationalTransformation(YaxMathTransformation(), deltas));
  return Recorded([&] { carry.Run(); });
}

// A vertex of four creases, the first one at pi/3 and the third oriented up or down.
inline YaxNoxRecord CartonRecord(short iOrientation = 1) {
  FoldScene vertex(VertexBlank({0, 45, 120, 255}));
  vertex.fold->SetReferenceWall(vertex.WallFace(3));
  vertex.fold->AddTargetAngle(vertex.Crease(3, 0), std::numbers::pi / 3);
  vertex.fold->AddOrientation(vertex.Crease(1, 2), iOrientation);
  return Recorded([&] { vertex.fold->Run(); });
}

inline std::vector<RecordedCase> LibraryOperatorCases() {
  return {
      {"manager move", ManagerMoveRecord(), ManagerMoveRecord(16).runs.front().output},
      {"analyzer values", AnalyzerValueRecord(), AnalyzerValueRecord(true).runs.front().output},
      {"analyzer diagnosis", AnalyzerDiagnosisRecord(), AnalyzerDiagnosisRecord(true).runs.front().output},
      {"impact request", ImpactRecord(), ImpactRecord(2).runs.front().output},
      {"tools operator", ToolsRecord(), ToolsRecord(true).runs.front().output},
      {"automatic constraining", AutomaticConstrainingRecord(),
       AutomaticConstrainingRecord(10.5).runs.front().output},
      {"p-curve carry", PCurveRecord(), PCurveRecord(15).runs.front().output},
      {"sheet carton", CartonRecord(), CartonRecord(-1).runs.front().output},
  };
}

}  // namespace torvane_test

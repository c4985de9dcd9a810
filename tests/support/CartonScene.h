// A carton model filled from a flat blank declared through the design layer, and folded by one
// solver update the way the sheet-carton operator does it. The blank is a set of polygonal panels
// in one plane (the helpers below draw them in z = 0 with normals +z), sewn along their shared
// edges; each shared edge is a crease whose first wall is the panel listed first. A strip of
// rectangles side by side along x is the common case: there crease k runs along +y at xs[k + 1], its
// first wall on the left. More declarations (a glue between two panels, say) can be made before the
// model is filled.
//
//   CartonScene scene({0, 100, 130}, 60);
//   scene.Reference(0);
//   scene.Bend(0)->SetTargetAngle(kPi / 2);
//   ASSERT_EQ(scene.Fold(YaxVarBendAltitude_Law), 0);
//   EXPECT_THAT(scene.Image(1, {130, 30, 0}), ...);
//
// Unit tests of the carton model include this with the library's private headers.
#pragma once

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <gp_Pnt.hxx>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

#include "DesignShapes.h"
#include "YaxDRepNavigator.h"
#include "YaxITezAdvanced.h"
#include "YaxITezVariable.h"
#include "YaxMathTransformation.h"
#include "bends/YaxVariationalLinearBend.h"
#include "carton/YaxVariationalGlue.h"
#include "carton/YaxVariationalWall.h"
#include "model/YaxVariationalCartonModel.h"

namespace torvane_test {

using CartonPanel = std::vector<YaxMathPoint>;  // the corners of a convex planar polygon

// Panels [xs[k], xs[k + 1]] x [0, height].
inline std::vector<CartonPanel> PanelStrip(const std::vector<double>& iXs, double iHeight) {
  std::vector<CartonPanel> panels;
  for (size_t k = 0; k + 1 < iXs.size(); ++k)
    panels.push_back({{iXs[k], 0, 0}, {iXs[k + 1], 0, 0}, {iXs[k + 1], iHeight, 0}, {iXs[k], iHeight, 0}});
  return panels;
}

// The point at that distance from the origin in the direction iDegrees of z = 0.
inline YaxMathPoint PolarPoint(double iRadius, double iDegrees) {
  const double a = iDegrees * std::numbers::pi / 180.0;
  return YaxMathPoint(iRadius * std::cos(a), iRadius * std::sin(a), 0.0);
}

// The sectors of a disc of radius 50 round the origin between creases that leave it at the given
// directions (degrees, ascending; the last sector closes back to the first). A sector wider than
// 90 degrees gets a corner in its middle.
inline std::vector<CartonPanel> DiscSectors(const std::vector<double>& iCreases) {
  constexpr double kRadius = 50.0;
  std::vector<CartonPanel> sectors;
  for (size_t k = 0; k < iCreases.size(); ++k) {
    const double from = iCreases[k];
    const double to = k + 1 < iCreases.size() ? iCreases[k + 1] : iCreases.front() + 360.0;
    CartonPanel sector{{0, 0, 0}, PolarPoint(kRadius, from)};
    if (to - from > 90.0) sector.push_back(PolarPoint(kRadius, (from + to) / 2));
    sector.push_back(PolarPoint(kRadius, to));
    sectors.push_back(sector);
  }
  return sectors;
}

// The panels as planar faces sewn along their shared edges.
inline TopoDS_Shape SewPanels(const std::vector<CartonPanel>& iPanels) {
  BRepBuilderAPI_Sewing sewing(1.0e-4);
  for (const CartonPanel& panel : iPanels) {
    BRepBuilderAPI_MakePolygon polygon;
    for (const YaxMathPoint& corner : panel) polygon.Add(gp_Pnt(corner.GetX(), corner.GetY(), corner.GetZ()));
    polygon.Close();
    sewing.Add(BRepBuilderAPI_MakeFace(polygon.Wire(), true).Shape());
  }
  sewing.Perform();
  return sewing.SewedShape();
}

// The area centroid of a planar polygon: its fan of triangles from the first corner, each weighed by
// its area (signed along the polygon's normal).
inline YaxMathPoint PanelCentroid(const CartonPanel& iPanel) {
  const YaxMathPoint& apex = iPanel.front();
  YaxMathVector normal(0, 0, 0);
  for (size_t i = 1; i + 1 < iPanel.size(); ++i) normal += (iPanel[i] - apex).Cross(iPanel[i + 1] - apex);
  normal = normal.GetNormalized();
  double area = 0.0;
  YaxMathVector moment(0, 0, 0);
  for (size_t i = 1; i + 1 < iPanel.size(); ++i) {
    const double twice = (iPanel[i] - apex).Cross(iPanel[i + 1] - apex).Dot(normal);
    area += twice;
    moment += (twice / 3) * ((iPanel[i] - apex) + (iPanel[i + 1] - apex));
  }
  return apex + (1.0 / area) * moment;
}

struct CartonScene : DesignScene {
  std::vector<YaxFace*> panels;  // in x order
  YaxVariationalCartonModel model{&factory};
  YaxITezAdvanced* solver = nullptr;

  // The strip declared as a flat carton of thickness T with the standard altitude law, then
  // whatever iDeclareMore declares (glues, say), and the model filled from the navigators.
  CartonScene(const std::vector<double>& iXs, double iHeight, double iThickness = 2.0,
              YaxAltitudeLawKind iLaw = YaxAltitudeLawKind::Standard,
              const std::function<void(CartonScene&)>& iDeclareMore = {})
      : CartonScene(PanelStrip(iXs, iHeight), iThickness, iLaw, iDeclareMore) {}
  CartonScene(const std::vector<CartonPanel>& iPanels, double iThickness = 2.0,
              YaxAltitudeLawKind iLaw = YaxAltitudeLawKind::Standard,
              const std::function<void(CartonScene&)>& iDeclareMore = {})
      : DesignScene(SewPanels(iPanels)) {
    for (const CartonPanel& panel : iPanels) {
      const YaxMathPoint centroid = PanelCentroid(panel);
      panels.push_back(Face([&](const YaxMathPoint& c) { return (c - centroid).Norm() < 1e-6; }));
    }
    model.SetThickness(iThickness);
    YaxFlatCartonDeclaration blank;
    for (YaxFace* panel : panels) blank.faces.Append(panel);
    blank.thickness = iThickness;
    blank.law = iLaw;
    declared = YaxDesignDeclarations::DeclareFlatCarton(live, blank) == 0;
    if (iDeclareMore) iDeclareMore(*this);
    FillModel();
  }
  ~CartonScene() { DropSolver(); }

  // False when the design layer refused the blank.
  bool declared = false;

  YaxVariationalWall* Wall(int iPanel) const { return model.FindWall(panels[static_cast<size_t>(iPanel)]); }
  // The bend of the crease between panels k and k + 1 of a strip.
  YaxVariationalLinearBend* Bend(int iCrease) const { return BendBetween(iCrease, iCrease + 1); }
  // The bend whose first wall is panel i and second panel j.
  YaxVariationalLinearBend* BendBetween(int iFirst, int iSecond) const {
    const YaxVariationalWall* first = Wall(iFirst);
    const YaxVariationalWall* second = Wall(iSecond);
    for (int i = 0; i < model.GetNumberOfBends(); ++i) {
      auto* bend = static_cast<YaxVariationalLinearBend*>(model.GetBend(i));
      if (bend->GetFirstWall() == first && bend->GetSecondWall() == second) return bend;
    }
    return nullptr;
  }
  void Reference(int iPanel) const { Wall(iPanel)->SetFixed(); }

  // The operator's model build and one update in the mode: every bend measured in a temporary
  // solver, then walls, bends and glues loaded, the mode given, the targets fixed, the variables
  // started, the update made and read back. Answers the update's result.
  int Fold(int iMode) {
    InitializeBends();
    Load();
    SetSolveMode(iMode);
    return Update();
  }
  void InitializeBends() {
    YaxITezAdvanced* temporary = model.CreateCartonSolver();
    for (int i = 0; i < model.GetNumberOfBends(); ++i) model.GetBend(i)->InitializeFromGeometry(temporary);
    model.ResetSolverObjects();
    YaxITezAdvanced::Remove(temporary);
  }
  void Load() {
    DropSolver();
    solver = model.CreateCartonSolver();
    for (int i = 0; i < model.GetNumberOfWalls(); ++i) model.GetWall(i)->CreateWallRigidSet(solver);
    for (int i = 0; i < model.GetNumberOfBends(); ++i) model.GetBend(i)->AddToSolver(solver);
    for (int i = 0; i < model.GetNumberOfGlues(); ++i) model.GetGlue(i)->AddToSolver(solver);
  }
  void SetSolveMode(int iMode) {
    for (int i = 0; i < model.GetNumberOfBends(); ++i) model.GetBend(i)->BuildBendAltitudeLaw(solver, iMode);
  }
  int Update() {
    for (int i = 0; i < model.GetNumberOfBends(); ++i) {
      YaxVariationalBend* bend = model.GetBend(i);
      if (!bend->HasTargetAngle()) continue;
      const double target = bend->GetTargetAngle();
      if (bend->GetAngleConstraint() == nullptr) {
        bend->CreateAngleConstraint(solver, target, true);
      } else if (YaxITezVariable* angle = bend->GetAngleVariable(solver)) {
        angle->SetValue(target);
        angle->Fix();
      }
    }
    for (int i = 0; i < model.GetNumberOfBends(); ++i) model.GetBend(i)->InitializeVariables(solver);
    solver->ResetMotions();
    const int result = solver->Update();
    for (int i = 0; i < model.GetNumberOfWalls(); ++i) {
      model.GetWall(i)->ApplyPendingMotion();
      model.GetWall(i)->ReadPlacementFromSolver();
    }
    for (int i = 0; i < model.GetNumberOfBends(); ++i) model.GetBend(i)->ReadSolution();
    solver->ResetMotions();
    return result;
  }
  void DropSolver() {
    if (solver == nullptr) return;
    model.ResetSolverObjects();
    YaxITezAdvanced::Remove(solver);
    solver = nullptr;
  }

  // Declares a glue between two panels (frames are not used to solve).
  void DeclareGlue(int iFirst, int iSecond, YaxGeometry* iKey) {
    YaxCartonLinkDeclaration glue;
    glue.key = iKey;
    glue.firstSupport = panels[static_cast<size_t>(iFirst)];
    glue.secondSupport = panels[static_cast<size_t>(iSecond)];
    glue.firstFrame = YaxMathAxis();
    glue.secondFrame = YaxMathAxis();
    glueDeclared = YaxDesignDeclarations::DeclareCartonGlue(live, glue) == 0;
  }
  bool glueDeclared = false;

  // Where the placement of the panel's wall takes the point.
  YaxMathPoint Image(int iPanel, const YaxMathPoint& iPoint) const {
    YaxMathTransformation placement;
    Wall(iPanel)->GetTransformation(placement);
    return placement * iPoint;
  }

 private:
  void FillModel() {
    YaxDRepNavigator navigator(YaxTopData(), live);
    YaxListPtrYaxCellManifoldGroupNavigator list;
    if (navigator.CreateGroupNavigators(list) != 0) return;
    std::vector<std::unique_ptr<YaxCellManifoldGroupNavigator>> owned;
    for (YaxCellManifoldGroupNavigator* each : list) owned.emplace_back(each);
    for (auto& each : owned)
      if (YaxCellManifoldCRTWallNavigator* wall = each->GetAsCRTWallNavigator())
        model.FindOrCreateWall(wall->GetFace());
    for (auto& each : owned)
      if (YaxCellManifoldCRTBendNavigator* bend = each->GetAsCRTBendNavigator()) AddBend(*bend);
    for (auto& each : owned)
      if (YaxCellManifoldCRTGlueNavigator* glue = each->GetAsCRTGlueNavigator()) AddGlue(*glue);
  }
  void AddGlue(YaxCellManifoldCRTGlueNavigator& iNavigator) {
    YaxGeometry* key = nullptr;
    iNavigator.GetFace(key);
    if (YaxVariationalGlue* glue = model.FindOrCreateGlue(key)) JoinSupports(*glue, iNavigator);
  }
  void AddBend(YaxCellManifoldCRTBendNavigator& iNavigator) {
    auto* bend =
        static_cast<YaxVariationalLinearBend*>(model.FindOrCreateBend(iNavigator.GetFoldFace(), true));
    JoinSupports(*bend, iNavigator);
    bend->SetAltitudeLaw(iNavigator.GetAltitudeLaw(model.GetWBFactory()));
    if (iNavigator.HasNoTopology()) bend->ClearTopology();
  }
  // Gives the connection the walls of the navigator's supports with their frames, as the model
  // builder does: first the walls with frames, then the wall list.
  template <class Connection, class Navigator>
  void JoinSupports(Connection& ioConnection, const Navigator& iNavigator) {
    YaxGeometry *first = nullptr, *second = nullptr;
    YaxMathAxis frame1, frame2;
    iNavigator.GetFirstSupport(first, frame1);
    iNavigator.GetSecondSupport(second, frame2);
    YaxVariationalWall* wall1 = model.FindOrCreateWall(first);
    YaxVariationalWall* wall2 = model.FindOrCreateWall(second);
    ioConnection.SetFirstWall(wall1, frame1);
    ioConnection.SetSecondWall(wall2, frame2);
    ioConnection.AddWall(wall1);
    ioConnection.AddWall(wall2);
  }
};

}  // namespace torvane_test

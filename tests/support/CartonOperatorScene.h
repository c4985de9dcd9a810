// Flat blanks folded through the sheet-carton operator, as a host folds them: a new operator on the
// blank's body with thickness 2, inputs given by panel, and results read back by panel.
//
//   FoldScene tray(TrayBlank());
//   tray.fold->SetReferenceWall(tray.WallFace(0));
//   tray.fold->AddTargetAngle(tray.Crease(0, 1), -kPi / 2);
//   ASSERT_EQ(tray.fold->Run(), YaxVarSheetCartonRun_Solved);
//   EXPECT_THAT(tray.Placed(1, {130, 30, 0}), ...);
//
// The blanks: the open tray (base and four flaps), the webbed tray (the tray with each corner
// filled by two triangles), a single vertex of creases leaving the origin, and the Miura sheet.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

#include "CartonScene.h"
#include "YaxMathLine.h"
#include "YaxTopData.h"
#include "YaxVarCrtConnection.h"
#include "YaxVariationalSheetCartonCycle.h"
#include "YaxVariationalSheetCartonOperator.h"

namespace torvane_test {

// Base [0,100] x [0,60] first, then the flaps +x, -x, +y, -y, each 30 deep.
inline std::vector<CartonPanel> TrayBlank() {
  return {{{0, 0, 0}, {100, 0, 0}, {100, 60, 0}, {0, 60, 0}},
          {{100, 0, 0}, {130, 0, 0}, {130, 60, 0}, {100, 60, 0}},
          {{-30, 0, 0}, {0, 0, 0}, {0, 60, 0}, {-30, 60, 0}},
          {{0, 60, 0}, {100, 60, 0}, {100, 90, 0}, {0, 90, 0}},
          {{0, -30, 0}, {100, -30, 0}, {100, 0, 0}, {0, 0, 0}}};
}

// The tray with each 30 x 30 corner square split along its diagonal from the base's corner: after
// the five tray panels, for each corner in the order (+x,+y), (-x,+y), (-x,-y), (+x,-y), the
// triangle beside the x flap, then the one beside the y flap.
inline std::vector<CartonPanel> WebbedTrayBlank() {
  std::vector<CartonPanel> panels = TrayBlank();
  struct Corner {
    double x, y, sx, sy;  // the base's corner and the outward signs
  };
  for (const Corner& c :
       {Corner{100, 60, 1, 1}, Corner{0, 60, -1, 1}, Corner{0, 0, -1, -1}, Corner{100, 0, 1, -1}}) {
    const YaxMathPoint base(c.x, c.y, 0), outer(c.x + 30 * c.sx, c.y + 30 * c.sy, 0);
    const YaxMathPoint besideX(c.x + 30 * c.sx, c.y, 0), besideY(c.x, c.y + 30 * c.sy, 0);
    // Counter-clockwise corners, so that every panel faces +z.
    const bool flip = c.sx * c.sy < 0;
    panels.push_back(flip ? CartonPanel{base, outer, besideX} : CartonPanel{base, besideX, outer});
    panels.push_back(flip ? CartonPanel{base, besideY, outer} : CartonPanel{base, outer, besideY});
  }
  return panels;
}

// Creases from the origin at the angles (degrees, increasing in [0, 360)); panel k is the sector
// from angle k to angle k + 1 (the last closes the turn), a polygon reaching iRadius along each
// crease with corners on the arc at most 45 degrees apart.
inline std::vector<CartonPanel> VertexBlank(const std::vector<double>& iDegrees, double iRadius = 100) {
  std::vector<CartonPanel> panels;
  const auto at = [&](double iDegree) {
    const double a = iDegree * std::numbers::pi / 180;
    return YaxMathPoint(iRadius * std::cos(a), iRadius * std::sin(a), 0);
  };
  for (size_t k = 0; k < iDegrees.size(); ++k) {
    const double from = iDegrees[k];
    const double to = k + 1 < iDegrees.size() ? iDegrees[k + 1] : iDegrees[0] + 360;
    const int steps = static_cast<int>(std::ceil((to - from) / 45));
    CartonPanel panel{{0, 0, 0}};
    for (int s = 0; s <= steps; ++s) panel.push_back(at(from + (to - from) * s / steps));
    panels.push_back(panel);
  }
  return panels;
}

// N x N parallelogram panels with corners V(i, j) = (40 i + 20 (j mod 2), 20 sqrt(3) j, 0); panel
// (i, j) is number j N + i.
inline YaxMathPoint MiuraCorner(int i, int j) {
  return YaxMathPoint(40.0 * i + 20.0 * (j % 2), 20.0 * std::sqrt(3.0) * j, 0);
}
inline std::vector<CartonPanel> MiuraBlank(int iN) {
  std::vector<CartonPanel> panels;
  for (int j = 0; j < iN; ++j)
    for (int i = 0; i < iN; ++i)
      panels.push_back(
          {MiuraCorner(i, j), MiuraCorner(i + 1, j), MiuraCorner(i + 1, j + 1), MiuraCorner(i, j + 1)});
  return panels;
}

// What a host reads of each cycle copy that the operator hands out (each deleted after reading).
struct CycleView {
  int status = 0;
  int dof = 0;
  int bends = 0;
  int connections = 0;
  int concurrent = 0;
  std::vector<int> concurrentSizes;
};
inline std::vector<CycleView> ReadCycles(YaxVariationalSheetCartonOperator& iFold) {
  YaxListPtrNoxVoidP copies;
  iFold.GetCycles(copies);
  std::vector<CycleView> views;
  for (void* each : copies) {
    std::unique_ptr<YaxVariationalSheetCartonCycle> cycle(static_cast<YaxVariationalSheetCartonCycle*>(each));
    CycleView view{cycle->GetStatus(), cycle->GetDOF(), cycle->GetNumberOfBends(), 0, 0, {}};
    YaxListPtrYaxVarCrtConnection connections;
    cycle->GetConnections(connections);
    view.connections = connections.Size();
    for (YaxVarCrtConnection* description : connections) delete description;
    std::vector<YaxListPtrYaxVarCrtConnection> lists;
    std::vector<YaxMathPoint> apexes;
    cycle->GetConcurrentCycles(view.concurrent, lists, apexes);
    for (const YaxListPtrYaxVarCrtConnection& list : lists) {
      view.concurrentSizes.push_back(list.Size());
      for (YaxVarCrtConnection* description : list) delete description;
    }
    views.push_back(view);
  }
  return views;
}

struct FoldScene : CartonScene {
  explicit FoldScene(const std::vector<CartonPanel>& iPanels,
                     const std::function<void(CartonScene&)>& iDeclareMore = {})
      : CartonScene(iPanels, 2.0, YaxAltitudeLawKind::Standard, iDeclareMore), blank(iPanels) {
    fold.reset(YaxCreateYaxVariationalSheetCartonOperator(&factory, &topData));
    fold->SetBody(body);
    fold->SetThickness(2.0);
  }

  YaxGeometry* WallFace(int iPanel) const { return panels[static_cast<size_t>(iPanel)]; }
  // The fold face of the crease between two panels, in either order (null when they share none).
  YaxGeometry* Crease(int iPanelA, int iPanelB) const {
    if (YaxVariationalLinearBend* bend = BendBetween(iPanelA, iPanelB)) return bend->GetCell();
    if (YaxVariationalLinearBend* bend = BendBetween(iPanelB, iPanelA)) return bend->GetCell();
    return nullptr;
  }
  // What the getters give when the operator answers no solved value: a point and a number that
  // compare unequal to every expected one.
  static constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();
  inline static const YaxMathPoint kNowhere{kNoValue, kNoValue, kNoValue};

  // Where the solved placement of the panel's wall takes the point.
  YaxMathPoint Placed(int iPanel, const YaxMathPoint& iPoint) const {
    YaxMathTransformation placement;
    if (fold->GetWallTransformation(WallFace(iPanel), placement) != S_OK) return kNowhere;
    return placement * iPoint;
  }
  double Angle(int iPanelA, int iPanelB) const {
    double angle = 0.0;
    return fold->GetBendAngle(Crease(iPanelA, iPanelB), angle) == S_OK ? angle : kNoValue;
  }
  double Altitude(int iPanelA, int iPanelB) const {
    double altitude = 0.0;
    return fold->GetBendAltitude(Crease(iPanelA, iPanelB), altitude) == S_OK ? altitude : kNoValue;
  }

  std::vector<CycleView> Cycles() const { return ReadCycles(*fold); }

  // How far the solved placements are from closing every loop: the largest distance, over every
  // bend and the corners of its second panel, between the second wall's image of a corner and the
  // first wall's image of it turned by the bend's angle about its hinge (the first frame's Y line
  // raised by the altitude along the frame's Z). Infinite when a result is missing.
  double ClosureGap() const {
    double gap = 0.0;
    for (int i = 0; i < model.GetNumberOfBends(); ++i) {
      YaxVariationalWall *wall1 = nullptr, *wall2 = nullptr;
      YaxMathAxis frame1, frame2;
      bool hasTarget = false;
      double target = 0.0, angle = 0.0, altitude = 0.0;
      YaxVariationalBend* bend = model.GetBend(i);
      YaxMathTransformation first, second;
      if (!bend->GetDefinition(wall1, frame1, wall2, frame2, hasTarget, target) ||
          fold->GetBendAngle(bend->GetCell(), angle) != S_OK ||
          fold->GetBendAltitude(bend->GetCell(), altitude) != S_OK ||
          fold->GetWallTransformation(wall1->GetFace(), first) != S_OK ||
          fold->GetWallTransformation(wall2->GetFace(), second) != S_OK)
        return std::numeric_limits<double>::infinity();
      const YaxMathLine hinge(frame1.GetOrigin() + altitude * frame1.GetThirdDirection(),
                              frame1.GetSecondDirection());
      const YaxMathTransformation turned = first * YaxMathTransformation(angle, hinge);
      for (size_t k = 0; k < panels.size(); ++k)
        if (panels[k] == wall2->GetFace())
          for (const YaxMathPoint& corner : blank[k])
            gap = std::max(gap, (second * corner - turned * corner).Norm());
    }
    return gap;
  }

  std::vector<CartonPanel> blank;
  YaxTopData topData;
  std::unique_ptr<YaxVariationalSheetCartonOperator> fold;
};

}  // namespace torvane_test

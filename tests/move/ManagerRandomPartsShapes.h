// What one seed of the generated parts builds, and the solid built from it in the part's own frame.
//
// The block is [0,a]x[0,b]x[0,c]. On it, as the seed decides: a through hole at (0.3a, 0.3b) along z,
// sometimes counterbored from the top; a fillet on the vertical edge (a, 0) and a chamfer on (0, 0); a
// bevel along the top edge of Y1; a boss on Z1 whose four walls are drafted inwards about Z1; a
// revolved boss under Z0 round the hole's axis, a frustum whose conical side widens towards Z0; and a
// boss lofted out of Y0 from a circle to an ellipse off its axis, so that its side is free-form.
#pragma once

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepFilletAPI_MakeChamfer.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepOffsetAPI_DraftAngle.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <BRep_Tool.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Ax1.hxx>
#include <gp_Ax2.hxx>
#include <gp_Circ.hxx>
#include <gp_Elips.hxx>
#include <gp_Pln.hxx>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>
#include <string>

#include "MoveScene.h"

namespace move_test {

inline constexpr double kPi = 3.14159265358979323846;

enum class Change {
  Push,        // push X1 along its normal
  Turn,        // turn X1 about a vertical line on it
  Slide,       // slide X1 within its own plane
  Width,       // a new width X0-X1
  SlidePin,    // slide and spin the pin along its axis
  Bevel,       // a new angle between Z1 and the bevel
  Height,      // a new height of the drafted boss over Z1
  Draft,       // a new angle between the boss's top and its drafted +x wall
  DragHole,    // drag the hole sideways
  HoleRadius,  // a new radius of the hole
  ConeAngle,   // a new half-angle of the revolved boss's cone
  SpinCone,    // spin the cone about its own axis
  LoftLength,  // a new distance from Y0 to the lofted boss's end
  Lift,        // lift Z1 along its normal
  Tilt,        // tilt Z1 about a line along x on it
  Count
};

inline const char* NameOf(Change iChange) {
  switch (iChange) {
    case Change::Push: return "push X1";
    case Change::Turn: return "turn X1";
    case Change::Slide: return "slide X1 in its plane";
    case Change::Width: return "new width";
    case Change::SlidePin: return "slide the pin along its axis";
    case Change::Bevel: return "new bevel angle";
    case Change::Height: return "new boss height";
    case Change::Draft: return "new draft angle";
    case Change::DragHole: return "drag the hole";
    case Change::HoleRadius: return "new hole radius";
    case Change::ConeAngle: return "new cone angle";
    case Change::SpinCone: return "spin the cone about its axis";
    case Change::LoftLength: return "new loft length";
    case Change::Lift: return "lift Z1";
    case Change::Tilt: return "tilt Z1";
    case Change::Count: break;
  }
  return "";
}

struct Recipe {
  unsigned seed = 0;
  double a = 0, b = 0, c = 0;
  bool hole = false, counterbore = false, fillet = false, chamfer = false, bevel = false;
  bool boss = false, revolved = false, loft = false;
  bool declaredDraft = false;  // the boss's walls are declared a draft from Z1, pulled along +z
  bool replay = false;         // the run as built is recorded and replayed
  double holeRadius = 0, boreRadius = 0, filletRadius = 0, chamferLength = 0;
  double bevelDown = 0, bevelIn = 0;                  // how far the bevel reaches down Y1 and into Z1
  double bossHeight = 0, draft = 0;                   // the drafted boss: its height over Z1, its walls' lean
  double coneTop = 0, coneBottom = 0, coneDepth = 0;  // the frustum: radii at Z0 and at its end, depth
  double loftRadius = 0, loftMajor = 0, loftMinor = 0, loftLength = 0, loftShiftX = 0, loftShiftZ = 0;
  Change change = Change::Push;
  double amount =
      0;  // push: length; turn, bevel, draft, cone: radians; width, height, radius, loft: relative
  double slideY = 0, slideZ = 0, spin = 0;
  // Where the copy goes: turned about an axis through the origin, then shifted.
  YaxMathVector axis{0, 0, 1};
  double angle = 0;
  YaxMathVector shift{0, 0, 0};

  double HoleX() const { return 0.3 * a; }
  double HoleY() const { return 0.3 * b; }
  // The drafted boss stands on Z1 over [0.55a, 0.85a] x [0.1b, 0.55b], clear of the hole and the bevel.
  double BossX0() const { return 0.55 * a; }
  double BossX1() const { return 0.85 * a; }
  double BossY0() const { return 0.1 * b; }
  double BossY1() const { return 0.55 * b; }
  // The cone's half-angle: it widens from coneBottom to coneTop over coneDepth.
  double ConeHalfAngle() const { return std::atan2(coneTop - coneBottom, coneDepth); }
  // The angle between the outward normals of the boss's top and of a drafted wall.
  double DraftWallAngle() const { return kPi / 2 - draft; }

  std::string Describe() const {
    std::ostringstream text;
    text << "seed " << seed << ": block " << a << " x " << b << " x " << c << (hole ? ", hole" : "")
         << (counterbore ? " with counterbore" : "") << (fillet ? ", fillet" : "")
         << (chamfer ? ", chamfer" : "") << (bevel ? ", bevel" : "") << (boss ? ", drafted boss" : "")
         << (declaredDraft ? " (declared)" : "") << (revolved ? ", revolved boss" : "")
         << (loft ? ", lofted boss" : "") << "; " << NameOf(change) << " (" << amount << ")";
    return text.str();
  }
};

inline Recipe MakeRecipe(unsigned iSeed) {
  std::mt19937 generator(iSeed);
  auto uniform = [&](double iLow, double iHigh) {
    return std::uniform_real_distribution<double>(iLow, iHigh)(generator);
  };
  auto coin = [&] { return uniform(0, 1) < 0.5; };
  Recipe recipe;
  recipe.seed = iSeed;
  recipe.replay = iSeed % 4 == 0;
  // Sizes 1 to 10,000: a scale spread evenly over its decades, each side within a factor 2 of it.
  const double scale = std::pow(10.0, uniform(std::log10(2.0), std::log10(5000.0)));
  recipe.a = scale * uniform(0.5, 2.0);
  recipe.b = scale * uniform(0.5, 2.0);
  recipe.c = scale * uniform(0.5, 2.0);
  const double least = std::min({recipe.a, recipe.b, recipe.c});
  recipe.hole = coin();
  recipe.counterbore = recipe.hole && coin();
  recipe.boreRadius = least * uniform(0.05, 0.1);
  recipe.holeRadius = recipe.counterbore ? recipe.boreRadius * uniform(0.3, 0.7) : recipe.boreRadius;
  recipe.fillet = coin();
  recipe.filletRadius = least * uniform(0.02, 0.15);
  recipe.chamfer = coin();
  recipe.chamferLength = least * uniform(0.02, 0.15);
  recipe.boss = coin();
  recipe.bossHeight = least * uniform(0.1, 0.3);
  recipe.draft = uniform(3, 12) * kPi / 180;
  recipe.revolved = coin();
  recipe.coneTop = least * uniform(0.15, 0.22);
  recipe.coneBottom = recipe.boreRadius + (recipe.coneTop - recipe.boreRadius) * uniform(0.2, 0.7);
  recipe.coneDepth = least * uniform(0.05, 0.2);
  recipe.loft = coin();
  recipe.loftRadius = least * uniform(0.1, 0.2);
  recipe.loftMajor = recipe.loftRadius * uniform(0.5, 0.8);
  recipe.loftMinor = recipe.loftMajor * uniform(0.5, 0.9);
  recipe.loftLength = least * uniform(0.1, 0.3);
  recipe.loftShiftX = recipe.loftRadius * uniform(-0.3, 0.3);
  recipe.loftShiftZ = recipe.loftRadius * uniform(-0.3, 0.3);
  recipe.change = static_cast<Change>(
      std::uniform_int_distribution<int>(0, static_cast<int>(Change::Count) - 1)(generator));
  switch (recipe.change) {
    case Change::SlidePin:
    case Change::DragHole:
    case Change::HoleRadius: recipe.hole = true; break;
    case Change::Height:
    case Change::Draft:
    case Change::Lift:
    case Change::Tilt: recipe.boss = true; break;
    case Change::ConeAngle:
    case Change::SpinCone: recipe.revolved = true; break;
    case Change::LoftLength: recipe.loft = true; break;
    default: break;
  }
  // A declared draft's walls follow Z1 and carry no angle of their own.
  recipe.declaredDraft = recipe.boss && recipe.change != Change::Draft && coin();
  recipe.bevel = recipe.change == Change::Bevel || coin();
  recipe.bevelDown = recipe.c * uniform(0.05, 0.3);
  recipe.bevelIn = recipe.b * uniform(0.05, 0.3);
  const double sign = coin() ? 1.0 : -1.0;
  switch (recipe.change) {
    case Change::Push: recipe.amount = sign * recipe.a * uniform(0.05, 0.3); break;
    case Change::Turn: recipe.amount = sign * uniform(2, 10) * kPi / 180; break;
    case Change::Slide:
      recipe.slideY = recipe.b * uniform(-0.5, 0.5);
      recipe.slideZ = recipe.c * uniform(-0.5, 0.5);
      recipe.spin = uniform(-kPi, kPi);
      break;
    case Change::Width:
    case Change::Height:
    case Change::LoftLength: recipe.amount = sign * uniform(0.05, 0.3); break;
    case Change::Lift: recipe.amount = sign * recipe.c * uniform(0.05, 0.3); break;
    case Change::Tilt: recipe.amount = sign * uniform(2, 8) * kPi / 180; break;
    case Change::SlidePin:
      recipe.amount = sign * recipe.c * uniform(0.05, 0.5);
      recipe.spin = uniform(-kPi, kPi);
      break;
    case Change::Bevel:
      recipe.amount = sign * uniform(2, 15) * kPi / 180;
      // The new angle stays an angle: a shallow bevel only opens.
      if (std::atan2(recipe.bevelDown, recipe.bevelIn) + recipe.amount < kPi / 90)
        recipe.amount = -recipe.amount;
      break;
    case Change::Draft: recipe.amount = sign * uniform(1, 8) * kPi / 180; break;
    case Change::DragHole:
      recipe.slideY = least * uniform(-0.1, 0.1);  // along x and y of the part
      recipe.slideZ = least * uniform(-0.1, 0.1);
      break;
    case Change::HoleRadius:
      recipe.amount = sign * uniform(0.05, 0.3);
      // A counterbored hole stays narrower than its bore.
      if (recipe.counterbore && recipe.holeRadius * (1 + recipe.amount) >= recipe.boreRadius)
        recipe.amount = -recipe.amount;
      break;
    case Change::ConeAngle:
      recipe.amount = sign * uniform(1, 5) * kPi / 180;
      if (recipe.ConeHalfAngle() + recipe.amount <= kPi / 90) recipe.amount = -recipe.amount;
      break;
    case Change::SpinCone: recipe.spin = uniform(-kPi, kPi); break;
    case Change::Count: break;
  }
  YaxMathVector axis(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1));
  if (axis.Norm() < 1e-3) axis = YaxMathVector(0, 0, 1);
  recipe.axis = axis.GetNormalized();
  recipe.angle = uniform(0, 2 * kPi);
  recipe.shift = YaxMathVector(uniform(-1e4, 1e4), uniform(-1e4, 1e4), uniform(-1e4, 1e4));
  return recipe;
}

namespace shapes {

// The edge whose two ends pass iAt.
template <class At>
TopoDS_Edge EdgeWithEnds(const TopoDS_Shape& iShape, At iAt) {
  for (TopExp_Explorer explorer(iShape, TopAbs_EDGE); explorer.More(); explorer.Next()) {
    const TopoDS_Edge edge = TopoDS::Edge(explorer.Current());
    if (iAt(BRep_Tool::Pnt(TopExp::FirstVertex(edge))) && iAt(BRep_Tool::Pnt(TopExp::LastVertex(edge))))
      return edge;
  }
  return {};
}

// The vertical edge of the block at (x, y).
inline TopoDS_Edge VerticalEdgeAt(const TopoDS_Shape& iShape, double iX, double iY, double iTolerance) {
  return EdgeWithEnds(iShape, [&](const gp_Pnt& iPoint) {
    return std::fabs(iPoint.X() - iX) < iTolerance && std::fabs(iPoint.Y() - iY) < iTolerance;
  });
}

// The edge of the block along x at (y, z).
inline TopoDS_Edge TopEdgeAt(const TopoDS_Shape& iShape, double iY, double iZ, double iTolerance) {
  return EdgeWithEnds(iShape, [&](const gp_Pnt& iPoint) {
    return std::fabs(iPoint.Y() - iY) < iTolerance && std::fabs(iPoint.Z() - iZ) < iTolerance;
  });
}

// The face whose vertices all pass iAt, and that has some.
template <class At>
TopoDS_Face FaceWithVertices(const TopoDS_Shape& iShape, At iAt) {
  for (TopExp_Explorer faces(iShape, TopAbs_FACE); faces.More(); faces.Next()) {
    bool all = true, any = false;
    for (TopExp_Explorer vertices(faces.Current(), TopAbs_VERTEX); vertices.More() && all; vertices.Next()) {
      all = iAt(BRep_Tool::Pnt(TopoDS::Vertex(vertices.Current())));
      any = true;
    }
    if (all && any) return TopoDS::Face(faces.Current());
  }
  return {};
}

// The boss on Z1, its four walls drafted about Z1 so that they lean in by the draft angle.
inline TopoDS_Shape AddDraftedBoss(const TopoDS_Shape& iShape, const Recipe& iRecipe, double iTolerance) {
  const double c = iRecipe.c, top = c + iRecipe.bossHeight;
  const double x0 = iRecipe.BossX0(), x1 = iRecipe.BossX1(), y0 = iRecipe.BossY0(), y1 = iRecipe.BossY1();
  const TopoDS_Shape shape = BRepAlgoAPI_Fuse(iShape, BoxShape(x0, y0, c, x1, y1, top)).Shape();
  BRepOffsetAPI_DraftAngle draft(shape);
  const gp_Pln neutral(gp_Pnt(0, 0, c), gp_Dir(0, 0, 1));
  auto above = [&](const gp_Pnt& iPoint) { return iPoint.Z() > c - iTolerance; };
  for (const auto& [x, y] : {std::pair{x0, -1.0}, {x1, -1.0}, {-1.0, y0}, {-1.0, y1}}) {
    const TopoDS_Face wall = FaceWithVertices(shape, [&](const gp_Pnt& iPoint) {
      return above(iPoint) && (x < 0 || std::fabs(iPoint.X() - x) < iTolerance) &&
             (y < 0 || std::fabs(iPoint.Y() - y) < iTolerance);
    });
    draft.Add(wall, gp_Dir(0, 0, 1), iRecipe.draft, neutral);
  }
  draft.Build();
  return draft.IsDone() ? draft.Shape() : TopoDS_Shape();
}

// A frustum under Z0 round the hole's axis: radius coneTop at Z0, coneBottom at its end.
inline TopoDS_Shape AddRevolvedBoss(const TopoDS_Shape& iShape, const Recipe& iRecipe) {
  const double x = iRecipe.HoleX(), y = iRecipe.HoleY(), depth = iRecipe.coneDepth;
  BRepBuilderAPI_MakePolygon profile;
  profile.Add(gp_Pnt(x, y, 0));
  profile.Add(gp_Pnt(x + iRecipe.coneTop, y, 0));
  profile.Add(gp_Pnt(x + iRecipe.coneBottom, y, -depth));
  profile.Add(gp_Pnt(x, y, -depth));
  profile.Close();
  const TopoDS_Face section = BRepBuilderAPI_MakeFace(profile.Wire(), true).Face();
  const TopoDS_Shape frustum =
      BRepPrimAPI_MakeRevol(section, gp_Ax1(gp_Pnt(x, y, 0), gp_Dir(0, 0, 1))).Shape();
  return BRepAlgoAPI_Fuse(iShape, frustum).Shape();
}

// A boss lofted out of Y0, from a circle round (a/2, 0, c/2) to an ellipse off that axis at -loftLength.
inline TopoDS_Shape AddLoftedBoss(const TopoDS_Shape& iShape, const Recipe& iRecipe) {
  const gp_Pnt start(iRecipe.a / 2, 0, iRecipe.c / 2);
  const gp_Pnt end(start.X() + iRecipe.loftShiftX, -iRecipe.loftLength, start.Z() + iRecipe.loftShiftZ);
  const gp_Circ circle(gp_Ax2(start, gp_Dir(0, -1, 0), gp_Dir(1, 0, 0)), iRecipe.loftRadius);
  const gp_Elips ellipse(gp_Ax2(end, gp_Dir(0, -1, 0), gp_Dir(1, 0, 0)), iRecipe.loftMajor,
                         iRecipe.loftMinor);
  BRepOffsetAPI_ThruSections loft(true, false);
  loft.AddWire(BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(circle).Edge()).Wire());
  loft.AddWire(BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(ellipse).Edge()).Wire());
  loft.Build();
  if (!loft.IsDone()) return {};
  return BRepAlgoAPI_Fuse(iShape, loft.Shape()).Shape();
}

}  // namespace shapes

// The solid of a recipe in the part's own frame; a null shape when the kernel could not build it.
inline TopoDS_Shape LocalShape(const Recipe& iRecipe) {
  using namespace shapes;
  const double a = iRecipe.a, b = iRecipe.b, c = iRecipe.c;
  const double tolerance = 1e-6 * std::max({a, b, c});
  TopoDS_Shape shape = BoxShape(0, 0, 0, a, b, c);
  if (iRecipe.boss) shape = AddDraftedBoss(shape, iRecipe, tolerance);
  if (!shape.IsNull() && iRecipe.revolved) shape = AddRevolvedBoss(shape, iRecipe);
  if (!shape.IsNull() && iRecipe.loft) shape = AddLoftedBoss(shape, iRecipe);
  if (shape.IsNull()) return shape;
  if (iRecipe.fillet) {
    BRepFilletAPI_MakeFillet fillet(shape);
    fillet.Add(iRecipe.filletRadius, VerticalEdgeAt(shape, a, 0, tolerance));
    shape = fillet.Shape();
  }
  if (iRecipe.chamfer) {
    BRepFilletAPI_MakeChamfer chamfer(shape);
    chamfer.Add(iRecipe.chamferLength, VerticalEdgeAt(shape, 0, 0, tolerance));
    shape = chamfer.Shape();
  }
  if (iRecipe.bevel) {
    BRepFilletAPI_MakeChamfer bevel(shape);
    const TopoDS_Face y1 =
        FaceWithVertices(shape, [&](const gp_Pnt& iPoint) { return std::fabs(iPoint.Y() - b) < tolerance; });
    bevel.Add(iRecipe.bevelDown, iRecipe.bevelIn, TopEdgeAt(shape, b, c, tolerance), y1);
    shape = bevel.Shape();
  }
  // The hole runs through the revolved boss too.
  if (iRecipe.hole) {
    const gp_Ax2 through(gp_Pnt(iRecipe.HoleX(), iRecipe.HoleY(), -0.3 * c), gp_Dir(0, 0, 1));
    shape = BRepAlgoAPI_Cut(shape, BRepPrimAPI_MakeCylinder(through, iRecipe.holeRadius, 1.4 * c).Shape())
                .Shape();
  }
  if (iRecipe.counterbore) {
    const gp_Ax2 bore(gp_Pnt(iRecipe.HoleX(), iRecipe.HoleY(), 0.6 * c), gp_Dir(0, 0, 1));
    shape =
        BRepAlgoAPI_Cut(shape, BRepPrimAPI_MakeCylinder(bore, iRecipe.boreRadius, 0.5 * c).Shape()).Shape();
  }
  return shape;
}

}  // namespace move_test

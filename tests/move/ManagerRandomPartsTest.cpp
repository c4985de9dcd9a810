// Generated parts moved through the public manager and judged with geometry of their own.
//
// Each seed gives a block of 1 to 10,000 units with some of: a through hole with a counterbore, a
// fillet and a chamfer on two vertical edges, a bevel (an inclined face) along the top edge of Y1. The faces
// carry the relations that hold as built: the width X0-X1, the depth Y0-Y1 (Y0 frozen), a right angle X1-Z1
// and, with a hole, a pin (a body of its own) coincident with the hole's wall, and the angle between Z1 and
// the bevel. Then X1 is pushed, turned about a vertical line on it, slid within its own plane, the width or
// the bevel's angle gets a new value, or the pin slides and spins along its axis. The judge works on the
// surfaces the run moved: every relation reported satisfied holds on them, faces that nothing ties to the
// change stay, a slide within the face's plane changes nothing, and the same part turned and shifted anywhere
// in space gives the turned and shifted answer.
//
// A fixed slice of seeds runs here; TORVANE_RANDOM_PARTS=<count> sweeps that many seeds instead.
#include <gtest/gtest.h>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepFilletAPI_MakeChamfer.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Tool.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Ax1.hxx>
#include <gp_Ax2.hxx>
#include <gp_Trsf.hxx>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "MoveScene.h"
#include "YaxRuxRelationEnum.h"

namespace move_test {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kFixedSlice = 30;

enum class Change { Push, Turn, Slide, Width, SlidePin, Bevel };
const char* NameOf(Change iChange) {
  switch (iChange) {
    case Change::Push: return "push X1";
    case Change::Turn: return "turn X1";
    case Change::Slide: return "slide X1 in its plane";
    case Change::Width: return "new width";
    case Change::SlidePin: return "slide the pin along its axis";
    case Change::Bevel: return "new bevel angle";
  }
  return "";
}

// What one seed builds and does, in the part's own frame: the block is [0,a]x[0,b]x[0,c].
struct Recipe {
  unsigned seed = 0;
  double a = 0, b = 0, c = 0;
  bool hole = false, counterbore = false, fillet = false, chamfer = false, bevel = false;
  double holeRadius = 0, boreRadius = 0, filletRadius = 0, chamferLength = 0;
  double bevelDown = 0, bevelIn = 0;  // how far the bevel reaches down Y1 and into Z1
  Change change = Change::Push;
  double amount = 0;  // push: length; turn: radians; width: relative change
  double slideY = 0, slideZ = 0, spin = 0;
  // Where the copy goes: turned about an axis through the origin, then shifted.
  YaxMathVector axis{0, 0, 1};
  double angle = 0;
  YaxMathVector shift{0, 0, 0};

  double HoleX() const { return 0.3 * a; }
  double HoleY() const { return 0.3 * b; }

  std::string Describe() const {
    std::ostringstream text;
    text << "seed " << seed << ": block " << a << " x " << b << " x " << c << (hole ? ", hole" : "")
         << (counterbore ? " with counterbore" : "") << (fillet ? ", fillet" : "")
         << (chamfer ? ", chamfer" : "") << (bevel ? ", bevel" : "") << "; " << NameOf(change) << " ("
         << amount << ")";
    return text.str();
  }
};

Recipe MakeRecipe(unsigned iSeed) {
  std::mt19937 generator(iSeed);
  auto uniform = [&](double iLow, double iHigh) {
    return std::uniform_real_distribution<double>(iLow, iHigh)(generator);
  };
  auto coin = [&] { return uniform(0, 1) < 0.5; };
  Recipe recipe;
  recipe.seed = iSeed;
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
  recipe.change = static_cast<Change>(std::uniform_int_distribution<int>(0, 5)(generator));
  if (recipe.change == Change::SlidePin) recipe.hole = true;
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
    case Change::Width: recipe.amount = sign * uniform(0.05, 0.3); break;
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
  }
  YaxMathVector axis(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1));
  if (axis.Norm() < 1e-3) axis = YaxMathVector(0, 0, 1);
  recipe.axis = axis.GetNormalized();
  recipe.angle = uniform(0, 2 * kPi);
  recipe.shift = YaxMathVector(uniform(-1e4, 1e4), uniform(-1e4, 1e4), uniform(-1e4, 1e4));
  return recipe;
}

// The vertical edge of the block at (x, y).
TopoDS_Edge VerticalEdgeAt(const TopoDS_Shape& iShape, double iX, double iY, double iTolerance) {
  for (TopExp_Explorer explorer(iShape, TopAbs_EDGE); explorer.More(); explorer.Next()) {
    const TopoDS_Edge edge = TopoDS::Edge(explorer.Current());
    const gp_Pnt first = BRep_Tool::Pnt(TopExp::FirstVertex(edge));
    const gp_Pnt last = BRep_Tool::Pnt(TopExp::LastVertex(edge));
    auto at = [&](const gp_Pnt& iPoint) {
      return std::fabs(iPoint.X() - iX) < iTolerance && std::fabs(iPoint.Y() - iY) < iTolerance;
    };
    if (at(first) && at(last)) return edge;
  }
  return {};
}

// The edge of the block along x at (y, z).
TopoDS_Edge TopEdgeAt(const TopoDS_Shape& iShape, double iY, double iZ, double iTolerance) {
  for (TopExp_Explorer explorer(iShape, TopAbs_EDGE); explorer.More(); explorer.Next()) {
    const TopoDS_Edge edge = TopoDS::Edge(explorer.Current());
    const gp_Pnt first = BRep_Tool::Pnt(TopExp::FirstVertex(edge));
    const gp_Pnt last = BRep_Tool::Pnt(TopExp::LastVertex(edge));
    auto at = [&](const gp_Pnt& iPoint) {
      return std::fabs(iPoint.Y() - iY) < iTolerance && std::fabs(iPoint.Z() - iZ) < iTolerance;
    };
    if (at(first) && at(last)) return edge;
  }
  return {};
}

// The face of the block whose vertices all lie at y.
TopoDS_Face FaceAtY(const TopoDS_Shape& iShape, double iY, double iTolerance) {
  for (TopExp_Explorer faces(iShape, TopAbs_FACE); faces.More(); faces.Next()) {
    bool all = true;
    for (TopExp_Explorer vertices(faces.Current(), TopAbs_VERTEX); vertices.More() && all; vertices.Next())
      all = std::fabs(BRep_Tool::Pnt(TopoDS::Vertex(vertices.Current())).Y() - iY) < iTolerance;
    if (all) return TopoDS::Face(faces.Current());
  }
  return {};
}

TopoDS_Shape LocalShape(const Recipe& iRecipe) {
  const double a = iRecipe.a, b = iRecipe.b, c = iRecipe.c;
  const double tolerance = 1e-6 * std::max({a, b, c});
  TopoDS_Shape shape = BoxShape(0, 0, 0, a, b, c);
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
    bevel.Add(iRecipe.bevelDown, iRecipe.bevelIn, TopEdgeAt(shape, b, c, tolerance),
              FaceAtY(shape, b, tolerance));
    shape = bevel.Shape();
  }
  if (iRecipe.hole) {
    const gp_Ax2 through(gp_Pnt(iRecipe.HoleX(), iRecipe.HoleY(), -0.1 * c), gp_Dir(0, 0, 1));
    shape = BRepAlgoAPI_Cut(shape, BRepPrimAPI_MakeCylinder(through, iRecipe.holeRadius, 1.2 * c).Shape())
                .Shape();
  }
  if (iRecipe.counterbore) {
    const gp_Ax2 bore(gp_Pnt(iRecipe.HoleX(), iRecipe.HoleY(), 0.6 * c), gp_Dir(0, 0, 1));
    shape =
        BRepAlgoAPI_Cut(shape, BRepPrimAPI_MakeCylinder(bore, iRecipe.boreRadius, 0.5 * c).Shape()).Shape();
  }
  return shape;
}

// A placement of the part: the same rigid map for the library and for the kernel.
struct Placement {
  YaxMathTransformation map;
  gp_Trsf trsf;

  static Placement Identity() { return {}; }
  static Placement Of(const Recipe& iRecipe) {
    Placement placement;
    placement.map = YaxMathTransformation(iRecipe.shift) *
                    YaxMathTransformation(iRecipe.angle, YaxMathLine(YaxMathPoint(0, 0, 0), iRecipe.axis));
    gp_Trsf turn, shift;
    turn.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(iRecipe.axis[0], iRecipe.axis[1], iRecipe.axis[2])),
                     iRecipe.angle);
    shift.SetTranslation(gp_Vec(iRecipe.shift[0], iRecipe.shift[1], iRecipe.shift[2]));
    placement.trsf = shift * turn;
    return placement;
  }
};

// The generated part, placed, with its relations.
class RandomPartScene : public SceneBase {
 public:
  BoxFaces box;
  YaxCellManifold* hole = nullptr;
  YaxCellManifold* bore = nullptr;
  YaxCellManifold* pin = nullptr;
  YaxCellManifold* bevel = nullptr;
  double bevelAngle = 0;  // between the outward normals of Z1 and the bevel
  YaxMathLine axis;       // of the hole, its counterbore and the pin, placed
  YaxRuxLiveConstraint* width = nullptr;
  YaxRuxLiveConstraint* depth = nullptr;
  YaxRuxLiveConstraint* square = nullptr;
  YaxRuxLiveConstraint* coaxial = nullptr;
  YaxRuxLiveConstraint* incline = nullptr;

  RandomPartScene(const Recipe& iRecipe, const Placement& iPlacement) : _map(iPlacement.map) {
    const double a = iRecipe.a, b = iRecipe.b, c = iRecipe.c;
    YaxBody* body = AddBody(BRepBuilderAPI_Transform(LocalShape(iRecipe), iPlacement.trsf, true).Shape());
    box.body = body;
    box.X0 = Face(body, At(0, b / 2, c / 2), Along(-1, 0, 0));
    box.X1 = Face(body, At(a, b / 2, c / 2), Along(1, 0, 0));
    box.Y0 = Face(body, At(a / 2, 0, c / 2), Along(0, -1, 0));
    box.Y1 = Face(body, At(a / 2, b, c / 2), Along(0, 1, 0));
    box.Z0 = Face(body, At(a / 2, b / 2, 0), Along(0, 0, -1));
    box.Z1 = Face(body, At(a / 2, b / 2, c), Along(0, 0, 1));
    axis = YaxMathLine(At(iRecipe.HoleX(), iRecipe.HoleY(), 0), Along(0, 0, 1));
    if (iRecipe.hole) hole = body->FaceAt(At(iRecipe.HoleX() + iRecipe.holeRadius, iRecipe.HoleY(), 0.3 * c));
    if (iRecipe.counterbore)
      bore = body->FaceAt(At(iRecipe.HoleX() + iRecipe.boreRadius, iRecipe.HoleY(), 0.8 * c));
    width = relations.AddDistance(box.X0, box.X1, a);
    depth = relations.AddDistance(box.Y0, box.Y1, b);
    square = relations.AddAngle(box.X1, box.Z1, kPi / 2);
    if (iRecipe.bevel) {
      const double down = iRecipe.bevelDown, in = iRecipe.bevelIn;
      bevel = Face(body, At(a / 2, b - in / 2, c - down / 2), Along(0, down, in));
      bevelAngle = std::atan2(down, in);
      if (bevel) incline = relations.AddAngle(box.Z1, bevel, bevelAngle);
    }
    if (hole) {
      // The pin stands out of the block below and above.
      const gp_Ax2 through(gp_Pnt(iRecipe.HoleX(), iRecipe.HoleY(), -0.25 * c), gp_Dir(0, 0, 1));
      YaxBody* pinBody = AddBody(
          BRepBuilderAPI_Transform(BRepPrimAPI_MakeCylinder(through, iRecipe.holeRadius, 1.5 * c).Shape(),
                                   iPlacement.trsf, true)
              .Shape());
      pin = pinBody->FaceAt(At(iRecipe.HoleX() + iRecipe.holeRadius, iRecipe.HoleY(), -0.1 * c));
      if (pin) coaxial = relations.AddCoincidence(hole, pin);
    }
  }

  YaxMathPoint At(double iX, double iY, double iZ) const { return _map * YaxMathPoint(iX, iY, iZ); }
  YaxMathVector Along(double iX, double iY, double iZ) const { return _map * YaxMathVector(iX, iY, iZ); }
  // A motion given in the part's own frame, as it acts on the placed part.
  YaxMathTransformation Placed(const YaxMathTransformation& iLocal) const {
    YaxMathTransformation inverse;
    _map.ComputeInverse(inverse);
    return _map * iLocal * inverse;
  }

 private:
  YaxMathTransformation _map;
};

// The surfaces after a run, in the placed frame.
struct Outcome {
  int status = -1;
  std::vector<YaxMathPlane> planes;  // X0 X1 Y0 Y1 Z0 Z1, then the bevel
  YaxMathLine hole, bore, pin;
  std::vector<std::string> faults;
};

bool SameLine(const YaxMathLine& iFirst, const YaxMathLine& iSecond, double iTolerance) {
  YaxMathVector first, second;
  iFirst.GetDirection(first);
  iSecond.GetDirection(second);
  first = first.GetNormalized();
  second = second.GetNormalized();
  const YaxMathVector gap = iSecond.GetOrigin() - iFirst.GetOrigin();
  return (first ^ second).Norm() <= 1e-7 && (gap - (gap * first) * first).Norm() <= iTolerance;
}

bool SamePlane(const YaxMathPlane& iFirst, const YaxMathPlane& iSecond, double iTolerance) {
  const PlaneEquation first = EquationOf(iFirst), second = EquationOf(iSecond);
  return (first.normal - second.normal).Norm() <= 1e-7 && std::fabs(first.d - second.d) <= iTolerance;
}

// Distance between two parallel planes, or -1 when they are not parallel.
double Gap(const YaxMathPlane& iFirst, const YaxMathPlane& iSecond) {
  const PlaneEquation first = EquationOf(iFirst), second = EquationOf(iSecond);
  if ((first.normal - second.normal).Norm() > 1e-7) return -1;
  return std::fabs(first.d - second.d);
}

double LengthScale(const Recipe& iRecipe, const Placement& iPlacement) {
  const YaxMathVector origin = iPlacement.map * YaxMathPoint(0, 0, 0) - YaxMathPoint(0, 0, 0);
  return std::max({iRecipe.a, iRecipe.b, iRecipe.c}) + origin.Norm();
}

Outcome RunPart(const Recipe& iRecipe, const Placement& iPlacement) {
  RandomPartScene scene(iRecipe, iPlacement);
  Outcome outcome;
  auto fault = [&](const std::string& iText) { outcome.faults.push_back(iText); };
  std::vector<YaxCellManifold*> faces = scene.box.All();
  if (iRecipe.bevel) faces.push_back(scene.bevel);
  for (YaxCellManifold* face : faces)
    if (!face) {
      fault("a face of the block was not found");
      return outcome;
    }
  if (iRecipe.hole && !scene.hole) fault("the hole was not found");
  if (iRecipe.counterbore && !scene.bore) fault("the counterbore was not found");
  if (iRecipe.hole && !scene.pin) fault("the pin was not found");
  if (!outcome.faults.empty()) return outcome;

  const double a = iRecipe.a, b = iRecipe.b, c = iRecipe.c;
  const double tolerance = 1e-8 * LengthScale(iRecipe, iPlacement) + 1e-9;
  const YaxMathPoint onX1(a, b / 2, c / 2);
  YaxMathTransformation move;  // given to X1 (or the pin), in the part's frame
  double wanted = a;
  switch (iRecipe.change) {
    case Change::Push: move = Translation(iRecipe.amount, 0, 0); break;
    case Change::Turn: move = Rotation(iRecipe.amount, onX1, {0, 0, 1}); break;
    case Change::Slide:
      move = Translation(0, iRecipe.slideY, iRecipe.slideZ) * Rotation(iRecipe.spin, onX1, {1, 0, 0});
      break;
    case Change::Width:
      wanted = a * (1 + iRecipe.amount);
      scene.width->SetValue(wanted);
      break;
    case Change::Bevel: scene.incline->SetValue(scene.bevelAngle + iRecipe.amount); break;
    case Change::SlidePin:
      move = Translation(0, 0, iRecipe.amount) *
             Rotation(iRecipe.spin, {iRecipe.HoleX(), iRecipe.HoleY(), 0}, {0, 0, 1});
      break;
  }
  const YaxMathTransformation placedMove = scene.Placed(move);

  ManagerSession session(scene);
  session.Freeze({scene.box.Y0});
  if (iRecipe.change == Change::SlidePin)
    session.Move(scene.pin, placedMove);
  else if (iRecipe.change != Change::Width && iRecipe.change != Change::Bevel)
    session.Move(scene.box.X1, placedMove);
  outcome.status = session.Run();
  // A move that stays within the pin's own surface may leave every result the identity, which the
  // manager reports as an impossible move: nothing changes either way.
  const bool inSurface = iRecipe.change == Change::SlidePin;
  const bool changedNothing =
      inSurface && outcome.status == 2 && session.Error().id == "VariationalError_ImpossibleMove_9000";
  if (outcome.status != 0 && !changedNothing) {
    fault("the run returned " + std::to_string(outcome.status) + " (" + session.Error().id + ")");
    return outcome;
  }
  const MoveResult moves = session.Results();
  for (YaxCellManifold* face : faces) {
    const std::optional<YaxMathTransformation> faceMove = moves.MoveOf(face);
    outcome.planes.push_back(faceMove ? *faceMove * scene.PlaneOf(face) : scene.PlaneOf(face));
  }
  auto movedAxis = [&](YaxCellManifold* iFace) {
    const std::optional<YaxMathTransformation> axisMove = iFace ? moves.MoveOf(iFace) : std::nullopt;
    return axisMove ? *axisMove * scene.axis : scene.axis;
  };
  outcome.hole = movedAxis(scene.hole);
  outcome.bore = movedAxis(scene.bore);
  outcome.pin = movedAxis(scene.pin);

  enum { X0, X1, Y0, Y1, Z0, Z1 };
  const std::vector<YaxMathPlane>& after = outcome.planes;
  auto before = [&](int iFace) { return scene.PlaneOf(faces[iFace]); };
  constexpr const char* kNames[] = {"X0", "X1", "Y0", "Y1", "Z0", "Z1", "the bevel"};

  if (changedNothing) {
    if (!moves.Moved().empty()) fault("an impossible move still moves geometries");
    return outcome;
  }

  // Every relation holds as built and every change can be met: each must be reported satisfied.
  auto satisfied = [&](YaxRuxLiveConstraint* iRelation, const char* iName) {
    const bool held = iRelation->GetStatus(YaxRuxWorkingContext) == YaxRuxRelationEnum::SATISFIED;
    if (!held)
      fault(std::string("the ") + iName + " is not reported satisfied (status " +
            std::to_string(iRelation->GetStatus(YaxRuxWorkingContext)) + ", " +
            std::to_string(moves.Moved().size()) + " moved, warning " + session.Warning().id + ")");
    return held;
  };
  if (satisfied(scene.width, "width") && std::fabs(Gap(after[X0], after[X1]) - wanted) > tolerance)
    fault("the width is reported satisfied but the moved X0 and X1 are " +
          std::to_string(Gap(after[X0], after[X1])) + " apart");
  if (satisfied(scene.depth, "depth") && std::fabs(Gap(after[Y0], after[Y1]) - b) > tolerance)
    fault("the depth is reported satisfied but does not hold on the moved Y0 and Y1");
  if (satisfied(scene.square, "right angle") &&
      std::fabs(EquationOf(after[X1]).normal * EquationOf(after[Z1]).normal) > 1e-7)
    fault("the right angle is reported satisfied but the moved X1 and Z1 are not square");
  if (scene.coaxial && satisfied(scene.coaxial, "pin's coincidence") &&
      !SameLine(outcome.hole, outcome.pin, tolerance))
    fault("the pin's coincidence is reported satisfied but the moved pin and hole are not coaxial");

  // The faces nothing ties to the change stay where they were, and so do the holes.
  if (scene.incline && satisfied(scene.incline, "bevel's angle")) {
    const double angle = std::acos(
        std::clamp(after[Z1].GetNormal().GetNormalized() * after[6].GetNormal().GetNormalized(), -1.0, 1.0));
    const double wantedAngle = scene.bevelAngle + (iRecipe.change == Change::Bevel ? iRecipe.amount : 0.0);
    if (std::fabs(angle - wantedAngle) > 1e-7)
      fault("the bevel's angle is reported satisfied but does not hold");
  }

  std::vector<int> staying = {Y0, Y1, Z0, Z1};
  if (iRecipe.change == Change::Bevel)
    staying = {X0, X1, Y0, Z0};
  else if (iRecipe.bevel)
    staying.push_back(6);
  if (iRecipe.change == Change::Slide || iRecipe.change == Change::SlidePin)
    staying = {X0, X1, Y0, Y1, Z0, Z1};
  for (int face : staying)
    if (!SamePlane(after[face], before(face), tolerance)) fault(std::string(kNames[face]) + " moved");
  if (scene.hole && !SameLine(outcome.hole, scene.axis, tolerance)) fault("the hole moved");
  if (scene.bore && !SameLine(outcome.bore, scene.axis, tolerance)) fault("the counterbore moved");
  if (scene.pin && !SameLine(outcome.pin, scene.axis, tolerance)) fault("the pin moved off its axis");

  // A dragged face follows the drag; a pushed face takes its opposite face along.
  if (iRecipe.change == Change::Push || iRecipe.change == Change::Turn) {
    if (!SamePlane(after[X1], placedMove * before(X1), tolerance)) fault("X1 does not follow the drag");
    if (iRecipe.change == Change::Push && !SamePlane(after[X0], placedMove * before(X0), tolerance))
      fault("X0 does not follow the pushed X1");
  }
  return outcome;
}

// Runs a seed as built and as a turned and shifted copy; returns what went wrong, empty when sound.
std::vector<std::string> JudgeSeed(unsigned iSeed) {
  const Recipe recipe = MakeRecipe(iSeed);
  const Placement placed = Placement::Of(recipe);
  std::vector<std::string> faults;
  const Outcome local = RunPart(recipe, Placement::Identity());
  for (const std::string& fault : local.faults) faults.push_back("as built: " + fault);
  const Outcome copy = RunPart(recipe, placed);
  for (const std::string& fault : copy.faults) faults.push_back("placed: " + fault);
  if (!local.planes.empty() && local.planes.size() == copy.planes.size()) {
    const double tolerance = 1e-8 * LengthScale(recipe, placed) + 1e-9;
    constexpr const char* kNames[] = {"X0", "X1", "Y0", "Y1", "Z0", "Z1", "bevel"};
    for (std::size_t face = 0; face < local.planes.size(); ++face)
      if (!SamePlane(copy.planes[face], placed.map * local.planes[face], tolerance))
        faults.push_back(std::string("the placed copy's ") + kNames[face] + " is not the placed answer");
    if (recipe.hole && (!SameLine(copy.hole, placed.map * local.hole, tolerance) ||
                        !SameLine(copy.pin, placed.map * local.pin, tolerance)))
      faults.push_back("the placed copy's hole or pin is not the placed answer");
  }
  for (std::string& fault : faults) fault = recipe.Describe() + ": " + fault;
  return faults;
}

int SeedCount() {
  const char* count = std::getenv("TORVANE_RANDOM_PARTS");
  return count ? std::max(1, std::atoi(count)) : kFixedSlice;
}

TEST(ManagerRandomParts, KernelAndLibraryPlaceAPartAlike) {
  // The judge maps expected surfaces with the library's transformation while the kernel places the
  // solid: both must be the same map.
  for (unsigned seed : {1u, 2u, 3u}) {
    const Placement placement = Placement::Of(MakeRecipe(seed));
    const gp_Pnt kernel = gp_Pnt(3, -7, 11).Transformed(placement.trsf);
    const YaxMathPoint library = placement.map * YaxMathPoint(3, -7, 11);
    EXPECT_NEAR(kernel.Distance(gp_Pnt(library[0], library[1], library[2])), 0.0, 1e-9) << seed;
  }
}

TEST(ManagerRandomParts, GeneratedPartsMoveSoundly) {
  const int count = SeedCount();
  std::vector<std::string> faults;
  int sound = 0;
  for (int seed = 1; seed <= count; ++seed) {
    const std::vector<std::string> found = JudgeSeed(static_cast<unsigned>(seed));
    if (found.empty()) ++sound;
    faults.insert(faults.end(), found.begin(), found.end());
  }
  std::ostringstream text;
  for (const std::string& fault : faults) text << fault << "\n";
  EXPECT_TRUE(faults.empty()) << sound << " of " << count << " seeds sound\n" << text.str();
}

}  // namespace
}  // namespace move_test

// Generated parts moved through the public manager and judged with geometry of their own.
//
// Each seed gives a block of 1 to 10,000 units with some of the features of ManagerRandomPartsShapes.h:
// a hole and its counterbore, a fillet, a chamfer, a bevel, a boss with drafted walls, a revolved boss
// and a lofted one. The faces carry the relations that hold as built: the width X0-X1, the depth Y0-Y1
// (Y0 frozen), a right angle X1-Z1; with a hole, its radius and a pin (a body of its own) coincident
// with its wall, and the counterbore coaxial with it; the angle between Z1 and the bevel; the drafted
// boss's height over Z1 and the angle between its top and its +x wall, or else its walls declared a
// draft from Z1; the revolved boss coaxial with the hole, with its half-angle and its depth under Z0;
// the lofted boss's length out of Y0. Then one face is dragged, turned, slid within its own surface,
// or a value changes. The judge works on the
// surfaces the run moved: every relation reported satisfied holds on them, faces that nothing ties to
// the change stay, a move within a face's own surface changes nothing, and the same part turned and
// shifted anywhere in space gives the turned and shifted answer. On some seeds the run as built is
// recorded, and the record replays once the part is gone.
//
// A fixed slice of seeds runs here; TORVANE_RANDOM_PARTS=<count> sweeps that many seeds instead.
#include <gtest/gtest.h>
#include <BRepBuilderAPI_Transform.hxx>
#include <gp_Trsf.hxx>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "ManagerRandomPartsShapes.h"
#include "MoveScene.h"
#include "YaxDesignDeclarations.h"
#include "YaxNoxOutput.h"
#include "YaxNoxRecorder.h"
#include "YaxNoxReplayer.h"
#include "YaxRuxRelationEnum.h"
#include "YaxRuxSupportData.h"

namespace move_test {
namespace {

constexpr int kFixedSlice = 40;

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

// The planar faces the judge follows, in this order; the boss's walls lean in by the draft.
enum Plane { X0, X1, Y0, Y1, Z0, Z1, Bevel, Top, WallX1, WallX0, WallY1, WallY0, ConeEnd, LoftEnd, kPlanes };
constexpr const char* kPlaneNames[] = {"X0",
                                       "X1",
                                       "Y0",
                                       "Y1",
                                       "Z0",
                                       "Z1",
                                       "the bevel",
                                       "the boss's top",
                                       "the +x wall",
                                       "the -x wall",
                                       "the +y wall",
                                       "the -y wall",
                                       "the end of the revolved boss",
                                       "the end of the lofted boss"};
// The surfaces round the hole's axis.
enum Round { Hole, Bore, Pin, Cone, kRounds };
constexpr const char* kRoundNames[] = {"the hole", "the counterbore", "the pin", "the cone"};

// The generated part, placed, with its relations.
class RandomPartScene : public SceneBase {
 public:
  std::vector<YaxCellManifold*> planes = std::vector<YaxCellManifold*>(kPlanes, nullptr);
  std::vector<YaxCellManifold*> rounds = std::vector<YaxCellManifold*>(kRounds, nullptr);
  YaxCellManifold* loftSide = nullptr;  // free-form
  YaxMathLine axis;                     // of the hole and all that is round it, placed
  // The relations, each with what the judge wants of it.
  YaxRuxLiveConstraint* width = nullptr;
  YaxRuxLiveConstraint* depth = nullptr;
  YaxRuxLiveConstraint* square = nullptr;
  YaxRuxLiveConstraint* pinOnHole = nullptr;
  YaxRuxLiveConstraint* holeRadius = nullptr;
  YaxRuxLiveConstraint* boreOnHole = nullptr;
  YaxRuxLiveConstraint* incline = nullptr;
  YaxRuxLiveConstraint* height = nullptr;
  YaxRuxLiveConstraint* draft = nullptr;
  YaxRuxLiveConstraint* coneOnHole = nullptr;
  YaxRuxLiveConstraint* coneAngle = nullptr;
  YaxRuxLiveConstraint* coneDepth = nullptr;
  YaxRuxLiveConstraint* loftLength = nullptr;
  double bevelAngle = 0;  // between the outward normals of Z1 and the bevel
  std::vector<std::string> missing;

  RandomPartScene(const Recipe& iRecipe, const Placement& iPlacement) : _map(iPlacement.map) {
    const TopoDS_Shape local = LocalShape(iRecipe);
    if (local.IsNull()) {
      missing.push_back("the solid");
      return;
    }
    _body = AddBody(BRepBuilderAPI_Transform(local, iPlacement.trsf, true).Shape());
    axis = YaxMathLine(At(iRecipe.HoleX(), iRecipe.HoleY(), 0), Along(0, 0, 1));
    FindBlock(iRecipe);
    if (iRecipe.boss) FindBoss(iRecipe);
    if (iRecipe.revolved) FindRevolvedBoss(iRecipe);
    if (iRecipe.loft) FindLoftedBoss(iRecipe);
    if (iRecipe.hole) FindHole(iRecipe, iPlacement);
    for (int k = 0; k < kPlanes; ++k)
      if (Expected(iRecipe, static_cast<Plane>(k)) && !planes[k]) missing.push_back(kPlaneNames[k]);
    for (int k = 0; k < kRounds; ++k)
      if (Expected(iRecipe, static_cast<Round>(k)) && !rounds[k]) missing.push_back(kRoundNames[k]);
    if (iRecipe.loft && !loftSide) missing.push_back("the lofted side");
    if (missing.empty()) Relate(iRecipe);
  }

  static bool Expected(const Recipe& iRecipe, Plane iPlane) {
    if (iPlane == Bevel) return iRecipe.bevel;
    if (iPlane >= Top && iPlane <= WallY0) return iRecipe.boss;
    if (iPlane == ConeEnd) return iRecipe.revolved;
    if (iPlane == LoftEnd) return iRecipe.loft;
    return true;
  }
  static bool Expected(const Recipe& iRecipe, Round iRound) {
    if (iRound == Cone) return iRecipe.revolved;
    if (iRound == Bore) return iRecipe.counterbore;
    return iRecipe.hole;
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
  void FindBlock(const Recipe& iRecipe) {
    const double a = iRecipe.a, b = iRecipe.b, c = iRecipe.c;
    // Off the middle of Y0 and Z0 where the lofted and revolved bosses stand, and of Z1 where the
    // drafted one does.
    planes[X0] = Face(_body, At(0, b / 2, c / 2), Along(-1, 0, 0));
    planes[X1] = Face(_body, At(a, b / 2, c / 2), Along(1, 0, 0));
    planes[Y0] = Face(_body, At(0.5 * a, 0, 0.1 * c), Along(0, -1, 0));
    planes[Y1] = Face(_body, At(a / 2, b, c / 2 - iRecipe.bevelDown / 2), Along(0, 1, 0));
    planes[Z0] = Face(_body, At(0.7 * a, 0.7 * b, 0), Along(0, 0, -1));
    planes[Z1] = Face(_body, At(0.2 * a, 0.5 * b, c), Along(0, 0, 1));
    if (iRecipe.bevel) {
      const double down = iRecipe.bevelDown, in = iRecipe.bevelIn;
      planes[Bevel] = Face(_body, At(a / 2, b - in / 2, c - down / 2), Along(0, down, in));
      bevelAngle = std::atan2(down, in);
    }
  }
  void FindBoss(const Recipe& iRecipe) {
    const double x0 = iRecipe.BossX0(), x1 = iRecipe.BossX1(), y0 = iRecipe.BossY0(), y1 = iRecipe.BossY1();
    const double h = iRecipe.bossHeight, lean = h / 2 * std::tan(iRecipe.draft);
    const double z = iRecipe.c + h / 2, x = (x0 + x1) / 2, y = (y0 + y1) / 2;
    const double cosine = std::cos(iRecipe.draft), sine = std::sin(iRecipe.draft);
    planes[Top] = Face(_body, At(x, y, iRecipe.c + h), Along(0, 0, 1));
    planes[WallX1] = Face(_body, At(x1 - lean, y, z), Along(cosine, 0, sine));
    planes[WallX0] = Face(_body, At(x0 + lean, y, z), Along(-cosine, 0, sine));
    planes[WallY1] = Face(_body, At(x, y1 - lean, z), Along(0, cosine, sine));
    planes[WallY0] = Face(_body, At(x, y0 + lean, z), Along(0, -cosine, sine));
  }
  void FindRevolvedBoss(const Recipe& iRecipe) {
    const double x = iRecipe.HoleX(), y = iRecipe.HoleY();
    const double inner = iRecipe.hole ? iRecipe.holeRadius : 0.0;
    planes[ConeEnd] =
        Face(_body, At(x + (inner + iRecipe.coneBottom) / 2, y, -iRecipe.coneDepth), Along(0, 0, -1));
    rounds[Cone] =
        _body->FaceAt(At(x + (iRecipe.coneTop + iRecipe.coneBottom) / 2, y, -iRecipe.coneDepth / 2));
  }
  void FindLoftedBoss(const Recipe& iRecipe) {
    const double x = iRecipe.a / 2 + iRecipe.loftShiftX, z = iRecipe.c / 2 + iRecipe.loftShiftZ;
    planes[LoftEnd] = Face(_body, At(x, -iRecipe.loftLength, z), Along(0, -1, 0));
    // Halfway along the straight line between the two sections' points at the start of their
    // parameters: a point of the side when the loft is ruled, and near it otherwise.
    const YaxMathPoint start(iRecipe.a / 2 + iRecipe.loftRadius, 0, iRecipe.c / 2);
    const YaxMathPoint end(x + iRecipe.loftMajor, -iRecipe.loftLength, z);
    loftSide =
        _body->FaceAt(_map * YaxMathPoint((start.GetX() + end.GetX()) / 2, (start.GetY() + end.GetY()) / 2,
                                          (start.GetZ() + end.GetZ()) / 2));
  }
  void FindHole(const Recipe& iRecipe, const Placement& iPlacement) {
    const double x = iRecipe.HoleX(), y = iRecipe.HoleY(), c = iRecipe.c;
    rounds[Hole] = _body->FaceAt(At(x + iRecipe.holeRadius, y, 0.3 * c));
    if (iRecipe.counterbore) rounds[Bore] = _body->FaceAt(At(x + iRecipe.boreRadius, y, 0.8 * c));
    // The pin stands out of the block below and above.
    const gp_Ax2 through(gp_Pnt(x, y, -0.25 * c), gp_Dir(0, 0, 1));
    YaxBody* pin = AddBody(
        BRepBuilderAPI_Transform(BRepPrimAPI_MakeCylinder(through, iRecipe.holeRadius, 1.5 * c).Shape(),
                                 iPlacement.trsf, true)
            .Shape());
    rounds[Pin] = pin->FaceAt(At(x + iRecipe.holeRadius, y, -0.1 * c));
  }

  void Relate(const Recipe& iRecipe) {
    width = relations.AddDistance(planes[X0], planes[X1], iRecipe.a);
    depth = relations.AddDistance(planes[Y0], planes[Y1], iRecipe.b);
    square = relations.AddAngle(planes[X1], planes[Z1], kPi / 2);
    if (iRecipe.bevel) incline = relations.AddAngle(planes[Z1], planes[Bevel], bevelAngle);
    if (iRecipe.hole) {
      pinOnHole = relations.AddCoincidence(rounds[Hole], rounds[Pin]);
      holeRadius = relations.AddRadius(rounds[Hole], iRecipe.holeRadius);
    }
    if (iRecipe.counterbore)
      boreOnHole = relations.AddCoincidence(YaxRuxAxisOf(rounds[Hole]), YaxRuxAxisOf(rounds[Bore]));
    if (iRecipe.boss) {
      height = relations.AddDistance(planes[Z1], planes[Top], iRecipe.bossHeight);
      if (iRecipe.declaredDraft)
        DeclareDraft();
      else
        draft = relations.AddAngle(planes[Top], planes[WallX1], iRecipe.DraftWallAngle());
    }
    if (iRecipe.revolved) {
      if (iRecipe.hole)
        coneOnHole = relations.AddCoincidence(YaxRuxAxisOf(rounds[Hole]), YaxRuxAxisOf(rounds[Cone]));
      coneAngle = relations.AddApexAngle(rounds[Cone], iRecipe.ConeHalfAngle());
      coneDepth = relations.AddDistance(planes[Z0], planes[ConeEnd], iRecipe.coneDepth);
    }
    if (iRecipe.loft) loftLength = relations.AddDistance(planes[Y0], planes[LoftEnd], iRecipe.loftLength);
  }

  void DeclareDraft() {
    YaxDraftDeclaration declaration;
    for (int wall : {WallX1, WallX0, WallY1, WallY0}) declaration.faces.Append(planes[wall]);
    declaration.neutrals.Append(planes[Z1]);
    declaration.pullingDirection = Along(0, 0, 1);
    if (YaxDesignDeclarations::DeclareDraft(YaxLiveBody::GetLiveBody(_body), declaration) != S_OK)
      missing.push_back("the draft's declaration");
  }

  YaxMathTransformation _map;
  YaxBody* _body = nullptr;
};

// The surfaces after a run, in the placed frame.
struct Outcome {
  int status = -1;
  std::vector<std::optional<YaxMathPlane>> planes;  // by Plane; none for a face the part lacks
  std::vector<YaxMathLine> axes;                    // by Round
  std::vector<std::string> faults;
  YaxNoxRecord record;      // of the run, when the recipe asks for one
  int coneAngleBefore = 0;  // the half-angle relation's status before the run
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

// Angle between the normals of two planes.
double Between(const YaxMathPlane& iFirst, const YaxMathPlane& iSecond) {
  return std::acos(
      std::clamp(iFirst.GetNormal().GetNormalized() * iSecond.GetNormal().GetNormalized(), -1.0, 1.0));
}

double LengthScale(const Recipe& iRecipe, const Placement& iPlacement) {
  const YaxMathVector origin = iPlacement.map * YaxMathPoint(0, 0, 0) - YaxMathPoint(0, 0, 0);
  return std::max({iRecipe.a, iRecipe.b, iRecipe.c}) + origin.Norm();
}

// The first size change that a run gives a geometry (a radius or a cone's half-angle), 0 without one.
double SizeChangeOf(const MoveResult& iMoves, const YaxGeometry* iGeometry) {
  for (const MoveResult::Entry& entry : iMoves.Entries())
    if (entry.geometry == iGeometry) {
      YaxRawColldouble deltas;
      entry.move.GetParametersTransformation(deltas);
      return deltas.Size() > 0 ? deltas[1] : 0.0;
    }
  return 0.0;
}

// The faces a change may move: the one it acts on and those tied to it. Every other plane stays.
std::set<int> MayMove(Change iChange) {
  switch (iChange) {
    case Change::Push:
    case Change::Turn:
    case Change::Width: return {X0, X1};
    case Change::Bevel: return {Y1, Z1, Bevel, Top, WallX1};
    case Change::Height:
    case Change::Lift: return {Z1, Top};
    // Z1 tilts about a line along x: the top keeps its height over it and the bevel its angle.
    case Change::Tilt: return {Z1, Top, Bevel, WallX1};
    case Change::LoftLength: return {LoftEnd};
    // Turning the top or the wall: the top turns Z1 with it, which turns X1, X0 and the bevel.
    case Change::Draft: return {X0, X1, Y1, Z1, Bevel, Top, WallX1};
    default: return {};
  }
}

// The motion that the recipe gives in the part's frame, to the geometry it moves, or nothing.
struct Drag {
  YaxCellManifold* geometry = nullptr;
  YaxMathTransformation local;
};
Drag DragOf(const Recipe& iRecipe, const RandomPartScene& iScene) {
  const double a = iRecipe.a, b = iRecipe.b, c = iRecipe.c;
  const YaxMathPoint onX1(a, b / 2, c / 2), onAxis(iRecipe.HoleX(), iRecipe.HoleY(), 0);
  switch (iRecipe.change) {
    case Change::Push: return {iScene.planes[X1], Translation(iRecipe.amount, 0, 0)};
    case Change::Turn: return {iScene.planes[X1], Rotation(iRecipe.amount, onX1, {0, 0, 1})};
    case Change::Slide:
      return {iScene.planes[X1],
              Translation(0, iRecipe.slideY, iRecipe.slideZ) * Rotation(iRecipe.spin, onX1, {1, 0, 0})};
    case Change::SlidePin:
      return {iScene.rounds[Pin],
              Translation(0, 0, iRecipe.amount) * Rotation(iRecipe.spin, onAxis, {0, 0, 1})};
    case Change::DragHole: return {iScene.rounds[Hole], Translation(iRecipe.slideY, iRecipe.slideZ, 0)};
    case Change::SpinCone: return {iScene.rounds[Cone], Rotation(iRecipe.spin, onAxis, {0, 0, 1})};
    case Change::Lift: return {iScene.planes[Z1], Translation(0, 0, iRecipe.amount)};
    case Change::Tilt: return {iScene.planes[Z1], Rotation(iRecipe.amount, {a / 2, b / 2, c}, {1, 0, 0})};
    default: return {};
  }
}

// Gives the relation of a value change its new value.
void SetNewValue(const Recipe& iRecipe, const RandomPartScene& iScene) {
  switch (iRecipe.change) {
    case Change::Width: iScene.width->SetValue(iRecipe.a * (1 + iRecipe.amount)); break;
    case Change::Bevel: iScene.incline->SetValue(iScene.bevelAngle + iRecipe.amount); break;
    case Change::Height: iScene.height->SetValue(iRecipe.bossHeight * (1 + iRecipe.amount)); break;
    case Change::Draft: iScene.draft->SetValue(iRecipe.DraftWallAngle() + iRecipe.amount); break;
    case Change::HoleRadius: iScene.holeRadius->SetValue(iRecipe.holeRadius * (1 + iRecipe.amount)); break;
    case Change::ConeAngle: iScene.coneAngle->SetValue(iRecipe.ConeHalfAngle() + iRecipe.amount); break;
    case Change::LoftLength: iScene.loftLength->SetValue(iRecipe.loftLength * (1 + iRecipe.amount)); break;
    default: break;
  }
}

class Judge {
 public:
  Judge(const Recipe& iRecipe, const RandomPartScene& iScene, const MoveResult& iMoves,
        const ManagerSession& iSession, double iTolerance, Outcome& ioOutcome)
      : _recipe(iRecipe),
        _scene(iScene),
        _moves(iMoves),
        _session(iSession),
        _tolerance(iTolerance),
        _outcome(ioOutcome) {}

  void Relations() {
    const Recipe& r = _recipe;
    const double value = 1 + (r.change == Change::Width || r.change == Change::Height ||
                                      r.change == Change::HoleRadius || r.change == Change::LoftLength
                                  ? r.amount
                                  : 0.0);
    const double turn = r.amount;
    if (Satisfied(_scene.width, "width") &&
        Off(Gap(P(X0), P(X1)), r.a * (r.change == Change::Width ? value : 1)))
      Fault("the width is reported satisfied but does not hold on the moved X0 and X1");
    if (Satisfied(_scene.depth, "depth") && Off(Gap(P(Y0), P(Y1)), r.b))
      Fault("the depth is reported satisfied but does not hold on the moved Y0 and Y1");
    if (Satisfied(_scene.square, "right angle") && std::fabs(Between(P(X1), P(Z1)) - kPi / 2) > 1e-7)
      Fault("the right angle is reported satisfied but the moved X1 and Z1 are not square");
    if (Satisfied(_scene.incline, "bevel's angle") &&
        std::fabs(Between(P(Z1), P(Bevel)) - _scene.bevelAngle - (r.change == Change::Bevel ? turn : 0.0)) >
            1e-7)
      Fault("the bevel's angle is reported satisfied but does not hold");
    if (Satisfied(_scene.height, "boss's height") &&
        Off(Gap(P(Z1), P(Top)), r.bossHeight * (r.change == Change::Height ? value : 1)))
      Fault("the boss's height is reported satisfied but does not hold");
    if (Satisfied(_scene.draft, "draft's angle") &&
        std::fabs(Between(P(Top), P(WallX1)) - r.DraftWallAngle() -
                  (r.change == Change::Draft ? turn : 0.0)) > 1e-7)
      Fault("the draft's angle is reported satisfied but does not hold");
    if (Satisfied(_scene.coneDepth, "revolved boss's depth") && Off(Gap(P(Z0), P(ConeEnd)), r.coneDepth))
      Fault("the revolved boss's depth is reported satisfied but does not hold");
    if (Satisfied(_scene.loftLength, "lofted boss's length") &&
        Off(Gap(P(Y0), P(LoftEnd)), r.loftLength * (r.change == Change::LoftLength ? value : 1)))
      Fault("the lofted boss's length is reported satisfied but does not hold");
    for (const auto& [relation, round, name] : {std::tuple{_scene.pinOnHole, Pin, "pin's coincidence"},
                                                {_scene.boreOnHole, Bore, "counterbore's coaxiality"},
                                                {_scene.coneOnHole, Cone, "cone's coaxiality"}})
      if (Satisfied(relation, name) && !SameLine(_outcome.axes[Hole], _outcome.axes[round], _tolerance))
        Fault(std::string("the ") + name + " is reported satisfied but the moved axes differ");
    // Sizes: the hole's radius, which the pin shares, and the cone's half-angle.
    const double radius = r.holeRadius * (r.change == Change::HoleRadius ? value : 1);
    if (Satisfied(_scene.holeRadius, "hole's radius")) {
      if (Off(r.holeRadius + SizeChangeOf(_moves, _scene.rounds[Hole]), radius))
        Fault("the hole's radius is reported satisfied but does not hold");
      if (_scene.pinOnHole && Off(r.holeRadius + SizeChangeOf(_moves, _scene.rounds[Pin]), radius))
        Fault("the pin does not keep the hole's radius");
    }
    // A rotation that the user gives pins its axis by a rigid set of the turned geometry and a fixed line,
    // and a set keeps its members' sizes: the half-angle of the spun cone then holds between members of
    // that set, for which the manager keeps the relation's status as it stood.
    const double coneTurn =
        std::fabs(SizeChangeOf(_moves, _scene.rounds[Cone]) - (r.change == Change::ConeAngle ? turn : 0.0));
    if (_scene.coneAngle && r.change == Change::SpinCone) {
      if (_scene.coneAngle->GetStatus(YaxRuxWorkingContext) != _outcome.coneAngleBefore)
        Fault("the spun cone's half-angle, between members of one set, changed its status");
      if (coneTurn > 1e-7) Fault("the spun cone's half-angle does not hold");
    } else if (Satisfied(_scene.coneAngle, "cone's half-angle") && coneTurn > 1e-7) {
      Fault("the cone's half-angle is reported satisfied but does not hold");
    }
  }

  // Faces that nothing ties to the change stay, and a dragged face follows its drag.
  void Stays(const YaxMathTransformation& iPlacedDrag) {
    std::set<int> mayMove = MayMove(_recipe.change);
    // The walls of a declared draft keep their angle to the pulling direction, which turns with Z1.
    const std::vector<int> walls = {WallX1, WallX0, WallY1, WallY0};
    if (_recipe.declaredDraft) {
      mayMove.insert(walls.begin(), walls.end());
      const YaxMathTransformation floor = _moves.MoveOf(_scene.planes[Z1]).value_or(YaxMathTransformation());
      for (int wall : walls)
        if ((EquationOf(P(wall)).normal - EquationOf(floor * Before(wall)).normal).Norm() > 1e-7)
          Fault(std::string(kPlaneNames[wall]) + " of the declared draft does not turn with Z1");
    }
    for (int k = 0; k < kPlanes; ++k)
      if (_outcome.planes[k] && !mayMove.count(k) && !SamePlane(P(k), Before(k), _tolerance))
        Fault(std::string(kPlaneNames[k]) + " moved");
    const bool dragged = _recipe.change == Change::DragHole;
    for (int k = 0; k < kRounds; ++k)
      if (_scene.rounds[k] &&
          !SameLine(_outcome.axes[k], dragged ? iPlacedDrag * _scene.axis : _scene.axis, _tolerance))
        Fault(std::string(kRoundNames[k]) +
              (dragged ? " does not follow the dragged hole" : " moved off its axis"));
    if (_scene.loftSide) {
      const std::optional<YaxMathTransformation> move = _moves.MoveOf(_scene.loftSide);
      if (move && !SameMotion(move, YaxMathTransformation(), 1e-12)) Fault("the lofted side moved");
    }
    if ((_recipe.change == Change::Lift || _recipe.change == Change::Tilt) &&
        !SamePlane(P(Z1), iPlacedDrag * Before(Z1), _tolerance))
      Fault("Z1 does not follow its drag");
    if (_recipe.change == Change::Push || _recipe.change == Change::Turn) {
      if (!SamePlane(P(X1), iPlacedDrag * Before(X1), _tolerance)) Fault("X1 does not follow the drag");
      if (_recipe.change == Change::Push && !SamePlane(P(X0), iPlacedDrag * Before(X0), _tolerance))
        Fault("X0 does not follow the pushed X1");
    }
  }

 private:
  const YaxMathPlane& P(int iPlane) const { return *_outcome.planes[iPlane]; }
  const YaxMathPlane& Before(int iPlane) const { return _scene.PlaneOf(_scene.planes[iPlane]); }
  bool Off(double iMeasured, double iWanted) const { return std::fabs(iMeasured - iWanted) > _tolerance; }
  void Fault(const std::string& iText) { _outcome.faults.push_back(iText); }
  // Every relation holds as built and every change can be met: each must be reported satisfied.
  bool Satisfied(YaxRuxLiveConstraint* iRelation, const char* iName) {
    if (!iRelation) return false;
    const bool held = iRelation->GetStatus(YaxRuxWorkingContext) == YaxRuxRelationEnum::SATISFIED;
    if (!held)
      Fault(std::string("the ") + iName + " is not reported satisfied (status " +
            std::to_string(iRelation->GetStatus(YaxRuxWorkingContext)) + ", " +
            std::to_string(_moves.Moved().size()) + " moved, warning " + _session.Warning().id + ")");
    return held;
  }

  const Recipe& _recipe;
  const RandomPartScene& _scene;
  const MoveResult& _moves;
  const ManagerSession& _session;
  double _tolerance;
  Outcome& _outcome;
};

Outcome RunPart(const Recipe& iRecipe, const Placement& iPlacement, bool iRecord) {
  RandomPartScene scene(iRecipe, iPlacement);
  Outcome outcome;
  if (!scene.missing.empty()) {
    for (const std::string& missing : scene.missing) outcome.faults.push_back(missing + " was not found");
    return outcome;
  }
  const double tolerance = 1e-8 * LengthScale(iRecipe, iPlacement) + 1e-9;
  const Drag drag = DragOf(iRecipe, scene);
  const YaxMathTransformation placedDrag = scene.Placed(drag.local);
  SetNewValue(iRecipe, scene);

  ManagerSession session(scene);
  session.Freeze({scene.planes[Y0]});
  if (drag.geometry) session.Move(drag.geometry, placedDrag);
  if (scene.coneAngle) outcome.coneAngleBefore = scene.coneAngle->GetStatus(YaxRuxWorkingContext);
  if (iRecord) YaxNoxRecorder::Start();
  outcome.status = session.Run();
  if (iRecord) {
    YaxNoxRecorder::Stop();
    std::vector<YaxNoxRecord> records = YaxNoxRecorder::TakeRecords();
    if (records.size() == 1)
      outcome.record = records.front();
    else
      outcome.faults.push_back("the run made " + std::to_string(records.size()) + " records");
  }
  // A move that stays within a round's own surface may leave every result the identity, which the
  // manager reports as an impossible move: nothing changes either way.
  const bool inSurface = iRecipe.change == Change::SlidePin || iRecipe.change == Change::SpinCone;
  const bool changedNothing =
      inSurface && outcome.status == 2 && session.Error().id == "VariationalError_ImpossibleMove_9000";
  if (outcome.status != 0 && !changedNothing) {
    outcome.faults.push_back("the run returned " + std::to_string(outcome.status) + " (" +
                             session.Error().id + ")");
    return outcome;
  }
  const MoveResult moves = session.Results();
  for (YaxCellManifold* face : scene.planes) {
    const std::optional<YaxMathTransformation> move = face ? moves.MoveOf(face) : std::nullopt;
    outcome.planes.push_back(face ? std::optional(move ? *move * scene.PlaneOf(face) : scene.PlaneOf(face))
                                  : std::nullopt);
  }
  for (YaxCellManifold* round : scene.rounds) {
    const std::optional<YaxMathTransformation> move = round ? moves.MoveOf(round) : std::nullopt;
    outcome.axes.push_back(move ? *move * scene.axis : scene.axis);
  }
  if (changedNothing) {
    if (!moves.Moved().empty()) outcome.faults.push_back("an impossible move still moves geometries");
    return outcome;
  }
  Judge judge(iRecipe, scene, moves, session, tolerance, outcome);
  judge.Relations();
  judge.Stays(placedDrag);
  return outcome;
}

// Runs a seed as built and as a turned and shifted copy; returns what went wrong, empty when sound.
std::vector<std::string> JudgeSeed(unsigned iSeed) {
  const Recipe recipe = MakeRecipe(iSeed);
  const Placement placed = Placement::Of(recipe);
  std::vector<std::string> faults;
  const Outcome local = RunPart(recipe, Placement::Identity(), recipe.replay);
  for (const std::string& fault : local.faults) faults.push_back("as built: " + fault);
  // The part and its manager are gone: the record alone rebuilds, runs and validates the move.
  if (recipe.replay && !local.record.runs.empty()) {
    YaxNoxOutput output;
    const YaxNoxReplayResult replayed = YaxNoxReplay(local.record, output);
    if (!replayed.validated)
      faults.push_back("the record does not replay: " + std::string(replayed.message.str()) + " " +
                       output.Get());
  }
  const Outcome copy = RunPart(recipe, placed, false);
  for (const std::string& fault : copy.faults) faults.push_back("placed: " + fault);
  if (!local.planes.empty() && local.planes.size() == copy.planes.size()) {
    const double tolerance = 1e-8 * LengthScale(recipe, placed) + 1e-9;
    for (int k = 0; k < kPlanes; ++k)
      if (local.planes[k] && !SamePlane(*copy.planes[k], placed.map * *local.planes[k], tolerance))
        faults.push_back(std::string("the placed copy's ") + kPlaneNames[k] + " is not the placed answer");
    for (int k = 0; k < kRounds; ++k)
      if (!SameLine(copy.axes[k], placed.map * local.axes[k], tolerance))
        faults.push_back(std::string("the placed copy's ") + kRoundNames[k] + " is not the placed answer");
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

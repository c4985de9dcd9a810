// Moving faces of a bracket under named constraints and an equation, as a host does it:
//   torvane-move-face [FILE.svg]
// It drags the end face of the bracket's base, which the holes follow, then changes the distance of
// one hole, which an equation passes on to the other, then tries a move that a frozen face forbids. It prints
// what moved and the error's sentence, and draws the part with the faces moved by the drag over it (by
// default move_face.svg in the temporary directory).
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Tool.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Ax2.hxx>

#include <cmath>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "ManagerAnswers.h"
#include "SvgDrawing.h"
#include "YaxBody.h"
#include "YaxError.h"
#include "YaxGeoFactory.h"
#include "YaxGeoFactoryShapes.h"
#include "YaxManifold.h"
#include "YaxRuxLiveServices.h"
#include "YaxTopData.h"
#include "YaxVariationalManager.h"
#include "YaxVariationalTransformation.h"

namespace {

// The bracket: a base of 100 x 60 x 10 with an upright of 10 x 60 x 60 at x = 0, the inner edge
// between them rounded, and two holes through the base.
constexpr double kLength = 100, kWidth = 60, kThickness = 10, kHeight = 60, kFillet = 5, kHoleRadius = 6;
constexpr double kHoleX[2] = {40, 75};

TopoDS_Shape Bracket() {
  const TopoDS_Shape base = BRepPrimAPI_MakeBox(kLength, kWidth, kThickness).Shape();
  const TopoDS_Shape upright = BRepPrimAPI_MakeBox(kThickness, kWidth, kHeight).Shape();
  ShapeUpgrade_UnifySameDomain unify(BRepAlgoAPI_Fuse(base, upright).Shape());
  unify.Build();
  BRepFilletAPI_MakeFillet fillet(unify.Shape());
  for (TopExp_Explorer edges(unify.Shape(), TopAbs_EDGE); edges.More(); edges.Next()) {
    const TopoDS_Edge& edge = TopoDS::Edge(edges.Current());
    TopExp_Explorer vertices(edge, TopAbs_VERTEX);
    const gp_Pnt a = BRep_Tool::Pnt(TopoDS::Vertex(vertices.Current()));
    vertices.Next();
    const gp_Pnt b = BRep_Tool::Pnt(TopoDS::Vertex(vertices.Current()));
    // The inner edge along y where the upright meets the top of the base.
    if (a.X() == kThickness && b.X() == kThickness && a.Z() == kThickness && b.Z() == kThickness)
      fillet.Add(kFillet, edge);
  }
  TopoDS_Shape part = fillet.Shape();
  for (double x : kHoleX) {
    const gp_Ax2 axis(gp_Pnt(x, kWidth / 2, -1), gp_Dir(0, 0, 1));
    part = BRepAlgoAPI_Cut(part, BRepPrimAPI_MakeCylinder(axis, kHoleRadius, kThickness + 2).Shape()).Shape();
  }
  return part;
}

struct Part {
  YaxGeoFactory factory;
  YaxBody* body = nullptr;
  YaxCellManifold* back = nullptr;    // the upright's outer face, x = 0
  YaxCellManifold* end = nullptr;     // the base's end face, x = 100
  YaxCellManifold* top = nullptr;     // the upright's top, z = 60
  YaxCellManifold* bottom = nullptr;  // z = 0
  YaxCellManifold* holes[2] = {};
  std::unique_ptr<YaxRuxLiveServices> relations;
  YaxRuxLiveConstraint* firstHole = nullptr;
  YaxRuxLiveConstraint* secondHole = nullptr;

  Part() {
    body = YaxCreateBodyFromShape(factory, Bracket());
    back = body->FaceAt({0, kWidth / 2, kHeight / 2});
    end = body->FaceAt({kLength, kWidth / 2, kThickness / 2});
    top = body->FaceAt({kThickness / 2, kWidth / 2, kHeight});
    bottom = body->FaceAt({kLength / 2, 5, 0});
    for (int k = 0; k < 2; ++k)
      holes[k] = body->FaceAt({kHoleX[k] + kHoleRadius, kWidth / 2, kThickness / 2});
    relations = std::make_unique<YaxRuxLiveServices>(&factory);
    relations->SetCurrentBodies({body});
    relations->AddFix(back, "wall");
    firstHole = relations->AddDistance(end, YaxRuxAxisOf(holes[0]), kLength - kHoleX[0], "first_hole");
    secondHole = relations->AddDistance(end, YaxRuxAxisOf(holes[1]), kLength - kHoleX[1], "second_hole");
    relations->AddDistance(bottom, top, kHeight, "height");
    // The first hole's distance follows the second's through the equation.
    relations->AddEquation("first_hole = second_hole + 35");
    firstHole->SetDimensionMode(YaxRuxLiveConstraint::kDriven);
  }

  std::string NameOf(const YaxGeometry* iGeometry) const {
    if (iGeometry == back) return "back";
    if (iGeometry == end) return "end";
    if (iGeometry == top) return "top";
    if (iGeometry == bottom) return "bottom";
    if (iGeometry == holes[0]) return "first hole";
    if (iGeometry == holes[1]) return "second hole";
    return "face " + std::to_string(iGeometry->GetPersistentTag());
  }
};

// One manager run over the part: the moves given, then every geometry that moved.
int Run(Part& ioPart, const std::vector<YaxCellManifold*>& iFrozen, YaxCellManifold* iMoved,
        const YaxMathTransformation& iMove, std::vector<Moved>& oMoved) {
  YaxTopData topData;
  std::unique_ptr<YaxVariationalManager> manager(YaxCreateVariationalManager(&ioPart.factory, &topData));
  manager->SetBaseServices(nullptr, ioPart.relations.get());
  manager->SetWorkBodies({ioPart.body});
  YaxListPtrYaxGeometry frozen;
  YaxListPtrYaxBody frozenBodies;
  for (YaxCellManifold* face : iFrozen) {
    frozen.Append(face);
    frozenBodies.Append(ioPart.body);
  }
  manager->SetFrozenGeometries(frozen, frozenBodies, false);
  YaxVariationalTransformation move(iMove);
  if (iMoved) manager->SetUserMovedGeometries({iMoved}, {ioPart.body}, {&move});
  const int answer = manager->Run();

  for (const Moved& entry : TakeMoves(*manager)) oMoved.push_back(entry);
  std::cout << "  Run answers " << answer << "\n";
  // Round-off of the solve below a micrometre prints as zero.
  const auto rounded = [](double iValue) { return std::fabs(iValue) < 1e-6 ? 0.0 : iValue; };
  for (const Moved& entry : oMoved) {
    const YaxMathVector& t = entry.move.GetVector();
    std::cout << "  " << ioPart.NameOf(entry.geometry) << " moves by (" << rounded(t.GetX()) << ", "
              << rounded(t.GetY()) << ", " << rounded(t.GetZ()) << ")\n";
  }
  PrintError(*manager);
  return answer;
}

}  // namespace

int main(int iArgc, char** iArgv) {
  const std::string picture =
      iArgc > 1 ? iArgv[1] : (std::filesystem::temp_directory_path() / "move_face.svg").string();
  Part part;
  if (!part.body || !part.end || !part.holes[0] || !part.holes[1]) {
    std::cerr << "the bracket could not be built\n";
    return 1;
  }

  std::cout << "Drag the end face by 20 along x:\n";
  std::vector<Moved> dragged;
  Run(part, {}, part.end, YaxMathTransformation(YaxMathVector(20, 0, 0)), dragged);

  std::cout << "Set the second hole at 35 from the end face, which stays; the equation moves the first:\n";
  part.secondHole->SetCache(YaxRuxRelationCacheData(35.0));
  std::vector<Moved> resized;
  Run(part, {part.end}, nullptr, YaxMathTransformation(), resized);
  part.secondHole->ClearCache();

  std::cout << "Drag the end face while it is frozen:\n";
  std::vector<Moved> refused;
  const int answer = Run(part, {part.end}, part.end, YaxMathTransformation(YaxMathVector(20, 0, 0)), refused);

  SvgDrawing drawing;
  drawing.AddShape(YaxGetShape(part.body), "#9a9a9a");
  for (const Moved& entry : dragged) {
    const auto* face = dynamic_cast<const YaxCellManifold*>(entry.geometry);
    if (!face) continue;
    for (YaxCell* cell : face->GetCells())
      drawing.AddShape(YaxGetShape(cell), "#d62728", 2.0, ToKernel(entry.move));
  }
  drawing.AddLabel("grey: the bracket as given; red: the faces moved by dragging the end face by 20");
  if (!drawing.Write(picture)) {
    std::cerr << "cannot write " << picture << "\n";
    return 1;
  }
  std::cout << "Picture: " << picture << "\n";
  // The last move must be refused: that is what the example shows.
  return answer == 2 ? 0 : 1;
}

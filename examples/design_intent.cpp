// Moving faces of a part whose design intent is declared, as a host does it:
//   torvane-design-intent [FILE.svg]
// The part is a plate, symmetric about the plane x = 0 through a mirror relation, with a row of four
// holes along y on that plane, declared as a linear pattern. It drags the plate's side x = 60 outward,
// which the mirrored side follows, then moves the second hole of the row, which re-spaces the whole
// pattern. It prints what moved and the pattern's new step, and draws the plate with the moved faces
// over it (by default design_intent.svg in the temporary directory).
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <gp_Circ.hxx>
#include <gp_Pln.hxx>

#include <cmath>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ManagerAnswers.h"
#include "SvgDrawing.h"
#include "YaxBody.h"
#include "YaxDesignDeclarations.h"
#include "YaxError.h"
#include "YaxGeoFactory.h"
#include "YaxGeoFactoryShapes.h"
#include "YaxGlobalDRepModification.h"
#include "YaxManifold.h"
#include "YaxMathPlane.h"
#include "YaxRuxLiveServices.h"
#include "YaxTopData.h"
#include "YaxVariationalManager.h"
#include "YaxVariationalTransformation.h"

namespace {

// The plate [-60,60] x [0,100] x [0,10]; holes of radius 3 through it at x = 0, y = 10, 30, 50, 70.
constexpr double kHalfLength = 60, kWidth = 100, kThickness = 10, kHoleRadius = 3;
constexpr int kHoles = 4;
constexpr double kFirstHoleY = 10, kSpacing = 20;

double HoleY(int iHole) { return kFirstHoleY + kSpacing * iHole; }

TopoDS_Shape Plate() {
  BRepBuilderAPI_MakeFace face(gp_Pln(), -kHalfLength, kHalfLength, 0.0, kWidth);
  for (int k = 0; k < kHoles; ++k) {
    const gp_Circ circle(gp_Ax2(gp_Pnt(0, HoleY(k), 0), gp::DZ()), kHoleRadius);
    TopoDS_Wire wire = BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(circle).Edge()).Wire();
    wire.Reverse();  // an inner loop runs clockwise seen from the normal
    face.Add(wire);
  }
  return BRepPrimAPI_MakePrism(face.Face(), gp_Vec(0, 0, kThickness)).Shape();
}

struct Part {
  YaxGeoFactory factory;
  YaxBody* body = nullptr;
  YaxCellManifold* left = nullptr;   // x = -60
  YaxCellManifold* right = nullptr;  // x = 60
  YaxCellManifold* holes[kHoles] = {};
  YaxCellManifoldGroup* pattern = nullptr;
  std::unique_ptr<YaxRuxLiveServices> relations;

  Part() {
    body = YaxCreateBodyFromShape(factory, Plate());
    if (!body) return;
    left = body->FaceAt({-kHalfLength, kWidth / 2, kThickness / 2});
    right = body->FaceAt({kHalfLength, kWidth / 2, kThickness / 2});
    for (int k = 0; k < kHoles; ++k) holes[k] = body->FaceAt({kHoleRadius, HoleY(k), kThickness / 2});
    relations = std::make_unique<YaxRuxLiveServices>(&factory);
    relations->SetCurrentBodies({body});
    relations->AddMirror(YaxMathPlane(YaxMathPoint(0, 0, 0), YaxMathVector(1, 0, 0)));

    // The first hole is the reference, the others its images one step of 20 along y apart.
    YaxPatternDeclaration row;
    row.type = 0;
    row.step = YaxMathVector(0, kSpacing, 0);
    row.references.Append(holes[0]);
    row.images.assign(1, {});
    for (int k = 0; k < kHoles; ++k) {
      row.positions.push_back(static_cast<short>(k));
      YaxDesignFaces image;
      if (k > 0) image.Append(holes[k]);
      row.images[0].push_back(image);
    }
    if (YaxDesignDeclarations::DeclarePattern(YaxLiveBody::GetLiveBody(body), row, &pattern) != S_OK)
      std::cerr << "the hole pattern is refused: " << factory.GetLastError() << "\n";
  }

  bool IsComplete() const {
    for (const YaxCellManifold* hole : holes)
      if (!hole) return false;
    return body && left && right && pattern;
  }

  std::string NameOf(const YaxGeometry* iGeometry) const {
    if (iGeometry == left) return "side x = -60";
    if (iGeometry == right) return "side x = 60";
    for (int k = 0; k < kHoles; ++k)
      if (iGeometry == holes[k]) return "hole " + std::to_string(k + 1);
    return "face " + std::to_string(iGeometry->GetPersistentTag());
  }
};

// Round-off of the solve below a micrometre prints as zero.
double Rounded(double iValue) { return std::fabs(iValue) < 1e-6 ? 0.0 : iValue; }

std::string Text(const YaxMathVector& iVector) {
  std::ostringstream text;
  text << "(" << Rounded(iVector.GetX()) << ", " << Rounded(iVector.GetY()) << ", " << Rounded(iVector.GetZ())
       << ")";
  return text.str();
}

// One manager run over the part with the moves given; prints and appends what moved, and gives the
// pattern's new step when the run reports one.
int Run(Part& ioPart, const std::vector<std::pair<YaxCellManifold*, YaxMathTransformation>>& iMoves,
        std::vector<Moved>& oMoved, std::optional<YaxMathVector>& oNewStep) {
  YaxTopData topData;
  std::unique_ptr<YaxVariationalManager> manager(YaxCreateVariationalManager(&ioPart.factory, &topData));
  manager->SetBaseServices(nullptr, ioPart.relations.get());
  manager->SetWorkBodies({ioPart.body});
  YaxListPtrYaxGeometry moved;
  YaxListPtrYaxBody movedBodies;
  std::vector<std::unique_ptr<YaxVariationalTransformation>> owned;
  YaxListPtrYaxVariationalTransformation moves;
  for (const auto& [face, move] : iMoves) {
    moved.Append(face);
    movedBodies.Append(ioPart.body);
    owned.push_back(std::make_unique<YaxVariationalTransformation>(move));
    moves.Append(owned.back().get());
  }
  manager->SetUserMovedGeometries(moved, movedBodies, moves);
  const int answer = manager->Run();
  std::cout << "  Run answers " << answer << "\n";

  for (const Moved& entry : TakeMoves(*manager)) {
    oMoved.push_back(entry);
    std::cout << "  " << ioPart.NameOf(entry.geometry) << " moves by " << Text(entry.move.GetVector())
              << "\n";
  }

  YaxGlobalDRepModification* modification = nullptr;
  manager->GetGlobalModification(modification);
  const std::unique_ptr<YaxGlobalDRepModification> owner(modification);
  for (int k = 1; modification && k <= modification->GetNumberOfEntries(); ++k) {
    const YaxGlobalDRepModification::Entry* entry = modification->GetEntry(k);
    if (!entry || entry->key != PatternUnitaryTransfoKey || entry->manifold != ioPart.pattern) continue;
    oNewStep = entry->transformation.GetVector();
    std::cout << "  the hole pattern's new step: " << Text(*oNewStep) << "\n";
  }

  PrintError(*manager);
  return answer;
}

void DrawMoved(SvgDrawing& ioDrawing, const std::vector<Moved>& iMoved, const std::string& iColour) {
  for (const Moved& entry : iMoved) {
    const auto* face = dynamic_cast<const YaxCellManifold*>(entry.geometry);
    if (!face) continue;
    for (YaxCell* cell : face->GetCells())
      ioDrawing.AddShape(YaxGetShape(cell), iColour, 2.0, ToKernel(entry.move));
  }
}

}  // namespace

int main(int iArgc, char** iArgv) {
  const std::string picture =
      iArgc > 1 ? iArgv[1] : (std::filesystem::temp_directory_path() / "design_intent.svg").string();
  Part part;
  if (!part.IsComplete()) {
    std::cerr << "the plate could not be built\n";
    return 1;
  }

  std::cout
      << "Drag the side x = 60 by 10 outward; the mirror relation through x = 0 moves the other side:\n";
  std::vector<Moved> widened;
  std::optional<YaxMathVector> noStep;
  const int first =
      Run(part, {{part.right, YaxMathTransformation(YaxMathVector(10, 0, 0))}}, widened, noStep);

  std::cout << "Keep the first hole and move the second by 5 along y; the pattern re-spaces the row:\n";
  std::vector<Moved> respaced;
  std::optional<YaxMathVector> newStep;
  const int second = Run(part,
                         {{part.holes[0], YaxMathTransformation()},
                          {part.holes[1], YaxMathTransformation(YaxMathVector(0, 5, 0))}},
                         respaced, newStep);

  SvgDrawing drawing;
  drawing.AddShape(YaxGetShape(part.body), "#9a9a9a");
  DrawMoved(drawing, widened, "#d62728");
  DrawMoved(drawing, respaced, "#1f77b4");
  drawing.AddLabel(
      "grey: the plate as given; red: the sides after dragging one by 10 (the mirror moves the other); "
      "blue: the holes after moving the second by 5 (the pattern re-spaces the others)");
  if (!drawing.Write(picture)) {
    std::cerr << "cannot write " << picture << "\n";
    return 1;
  }
  std::cout << "Picture: " << picture << "\n";

  // What the example shows: the other side follows the drag, and the row takes a step of 25.
  bool mirrored = false;
  for (const Moved& entry : widened)
    mirrored |=
        entry.geometry == part.left && (entry.move.GetVector() - YaxMathVector(-10, 0, 0)).Norm() < 1e-6;
  const bool respacedRow = newStep && (*newStep - YaxMathVector(0, 25, 0)).Norm() < 1e-6;
  if (!mirrored) std::cerr << "the mirrored side did not follow the drag\n";
  if (!respacedRow) std::cerr << "the hole pattern reported no new step of 25\n";
  return first == 0 && second == 0 && mirrored && respacedRow ? 0 : 1;
}

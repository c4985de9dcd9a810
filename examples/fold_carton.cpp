// Folding cartons from their flat patterns through the sheet-carton operator, as a host does it:
//   torvane-fold-carton [DIRECTORY]
// It folds a webbed tray (a base, four flaps raised by 60 degrees, and each corner closed by two
// triangles that tuck inward) and a Miura sheet of 3 x 3 parallelograms driven by one crease, prints
// every crease's angle and altitude, and draws each blank and its folded result into
// DIRECTORY/fold_<carton>_blank.svg and DIRECTORY/fold_<carton>_folded.svg (by default in the
// temporary directory).
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <gp_Pnt.hxx>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "SvgDrawing.h"
#include "YaxBody.h"
#include "YaxDesignDeclarations.h"
#include "YaxGeoFactory.h"
#include "YaxGeoFactoryShapes.h"
#include "YaxManifold.h"
#include "YaxMathTransformation.h"
#include "YaxTopData.h"
#include "YaxVariationalSheetCartonOperator.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kThickness = 2.0;
constexpr int kMiuraPanels = 3;
constexpr const char* kBlankColour = "#7f7f7f";
constexpr const char* kPanelColours[] = {"#1f77b4", "#d62728", "#2ca02c", "#9467bd", "#ff7f0e", "#8c564b"};

using Polygon = std::vector<gp_Pnt>;  // corners in z = 0, counter-clockwise

// A flat blank: its panels sewn into one sheet body, each panel's face, and the panels declared as
// a flat carton of thickness 2 with the standard altitude law.
struct Blank {
  YaxGeoFactory factory;
  YaxBody* body = nullptr;
  std::vector<YaxFace*> faces;  // in panel order
  bool declared = false;

  explicit Blank(const std::vector<Polygon>& iPanels) {
    BRepBuilderAPI_Sewing sewing(1.0e-4);
    for (const Polygon& panel : iPanels) {
      BRepBuilderAPI_MakePolygon polygon;
      for (const gp_Pnt& corner : panel) polygon.Add(corner);
      polygon.Close();
      sewing.Add(BRepBuilderAPI_MakeFace(polygon.Wire(), true).Shape());
    }
    sewing.Perform();
    body = YaxCreateBodyFromShape(factory, sewing.SewedShape());
    if (!body) return;
    YaxListPtrYaxFace all;
    body->GetFaces(all);
    for (const Polygon& panel : iPanels) faces.push_back(FaceAt(all, Centroid(panel)));
    YaxFlatCartonDeclaration carton;
    for (YaxFace* face : faces) carton.faces.Append(face);
    carton.thickness = kThickness;
    declared = YaxDesignDeclarations::DeclareFlatCarton(YaxLiveBody::GetLiveBody(body), carton) == S_OK;
  }

  // The fold face of a crease: the edge the two panels share.
  YaxGeometry* Crease(int iPanelA, int iPanelB) const {
    YaxListPtrYaxEdge edges;
    faces[static_cast<size_t>(iPanelA)]->GetEdges(edges);
    for (YaxEdge* edge : edges) {
      YaxListPtrYaxFace sides;
      edge->GetFaces(sides);
      if (sides.Contains(faces[static_cast<size_t>(iPanelB)])) return edge;
    }
    return nullptr;
  }

 private:
  // The vertex average: the panels are convex, so it lies inside.
  static gp_Pnt Centroid(const Polygon& iPanel) {
    double x = 0, y = 0;
    for (const gp_Pnt& corner : iPanel) x += corner.X(), y += corner.Y();
    return gp_Pnt(x / static_cast<double>(iPanel.size()), y / static_cast<double>(iPanel.size()), 0);
  }
  static YaxFace* FaceAt(const YaxListPtrYaxFace& iFaces, const gp_Pnt& iInside) {
    YaxFace* nearest = nullptr;
    double best = 0.0;
    for (YaxFace* face : iFaces) {
      const YaxMathPoint c = face->GetCentroid();
      const double d = std::hypot(c.GetX() - iInside.X(), c.GetY() - iInside.Y());
      if (!nearest || d < best) nearest = face, best = d;
    }
    return nearest;
  }
};

// A crease to report: its name and the two panels it joins.
struct Crease {
  std::string name;
  int first, second;
};

// Base [0,100] x [0,60] (panel 0), flaps 30 deep on +x, -x, +y, -y (1 to 4), then each corner's
// square split along its diagonal from the base's corner: the triangle beside the x flap, then the
// one beside the y flap, for the corners (+x,+y), (-x,+y), (-x,-y), (+x,-y).
std::vector<Polygon> WebbedTray(std::vector<Crease>& oCreases) {
  std::vector<Polygon> panels = {{{0, 0, 0}, {100, 0, 0}, {100, 60, 0}, {0, 60, 0}},
                                 {{100, 0, 0}, {130, 0, 0}, {130, 60, 0}, {100, 60, 0}},
                                 {{-30, 0, 0}, {0, 0, 0}, {0, 60, 0}, {-30, 60, 0}},
                                 {{0, 60, 0}, {100, 60, 0}, {100, 90, 0}, {0, 90, 0}},
                                 {{0, -30, 0}, {100, -30, 0}, {100, 0, 0}, {0, 0, 0}}};
  const char* flapNames[] = {"", "+x", "-x", "+y", "-y"};
  for (int flap = 1; flap <= 4; ++flap)
    oCreases.push_back({std::string("base / ") + flapNames[flap], 0, flap});
  struct Corner {
    double x, y, sx, sy;
    int xFlap, yFlap;
    const char* name;
  };
  const Corner corners[] = {{100, 60, 1, 1, 1, 3, "+x+y"},
                            {0, 60, -1, 1, 2, 3, "-x+y"},
                            {0, 0, -1, -1, 2, 4, "-x-y"},
                            {100, 0, 1, -1, 1, 4, "+x-y"}};
  for (const Corner& c : corners) {
    const gp_Pnt base(c.x, c.y, 0), outer(c.x + 30 * c.sx, c.y + 30 * c.sy, 0);
    const gp_Pnt besideX(c.x + 30 * c.sx, c.y, 0), besideY(c.x, c.y + 30 * c.sy, 0);
    const bool flip = c.sx * c.sy < 0;
    const int xWeb = static_cast<int>(panels.size());
    panels.push_back(flip ? Polygon{base, outer, besideX} : Polygon{base, besideX, outer});
    panels.push_back(flip ? Polygon{base, besideY, outer} : Polygon{base, outer, besideY});
    oCreases.push_back({std::string("corner ") + c.name + " diagonal", xWeb, xWeb + 1});
    oCreases.push_back({std::string("corner ") + c.name + " x flap / web", c.xFlap, xWeb});
    oCreases.push_back({std::string("corner ") + c.name + " y flap / web", c.yFlap, xWeb + 1});
  }
  return panels;
}

// N x N parallelograms with corners V(i, j) = (40 i + 20 (j mod 2), 20 sqrt(3) j, 0); panel (i, j)
// is number j N + i.
gp_Pnt MiuraCorner(int i, int j) { return gp_Pnt(40.0 * i + 20.0 * (j % 2), 20.0 * std::sqrt(3.0) * j, 0); }
std::vector<Polygon> Miura(int iN, std::vector<Crease>& oCreases) {
  std::vector<Polygon> panels;
  for (int j = 0; j < iN; ++j)
    for (int i = 0; i < iN; ++i)
      panels.push_back(
          {MiuraCorner(i, j), MiuraCorner(i + 1, j), MiuraCorner(i + 1, j + 1), MiuraCorner(i, j + 1)});
  const auto name = [](int i0, int j0, int i1, int j1) {
    return "V(" + std::to_string(i0) + "," + std::to_string(j0) + ")-V(" + std::to_string(i1) + "," +
           std::to_string(j1) + ")";
  };
  for (int j = 0; j < iN; ++j)
    for (int i = 1; i < iN; ++i) oCreases.push_back({name(i, j, i, j + 1), j * iN + i - 1, j * iN + i});
  for (int j = 1; j < iN; ++j)
    for (int i = 0; i < iN; ++i) oCreases.push_back({name(i, j, i + 1, j), (j - 1) * iN + i, j * iN + i});
  return panels;
}

std::string Degrees(double iRadians) {
  char text[32];
  std::snprintf(text, sizeof text, "%8.3f", iRadians * 180 / kPi);
  return text;
}

// Folds the blank with the inputs, prints the run and every crease, and draws the blank and the
// folded result. Answers whether the run solved the carton.
// The panels are coloured in groups of iPanelsPerColour, so that a row of the Miura sheet shares one.
template <class Inputs>
bool Fold(const std::string& iName, const std::vector<Polygon>& iPanels, const std::vector<Crease>& iCreases,
          Inputs iGiveInputs, size_t iPanelsPerColour, const std::filesystem::path& iDirectory) {
  Blank blank(iPanels);
  if (!blank.declared) {
    std::cerr << iName << ": the blank could not be declared as a carton\n";
    return false;
  }
  YaxTopData topData;
  std::unique_ptr<YaxVariationalSheetCartonOperator> fold(
      YaxCreateYaxVariationalSheetCartonOperator(&blank.factory, &topData));
  fold->SetBody(blank.body);
  fold->SetThickness(kThickness);
  iGiveInputs(*fold, blank);
  const int run = fold->Run();
  std::cout << iName << ": run " << run
            << (run == YaxVarSheetCartonRun_Solved ? " (solved)" : " (not solved)")
            << "\n            crease            angle (deg)   altitude\n";
  for (const Crease& crease : iCreases) {
    double angle = 0.0, altitude = 0.0;
    YaxGeometry* face = blank.Crease(crease.first, crease.second);
    const bool solved =
        fold->GetBendAngle(face, angle) == S_OK && fold->GetBendAltitude(face, altitude) == S_OK;
    std::printf("  %-28s %s   %s\n", crease.name.c_str(), solved ? Degrees(angle).c_str() : "       -",
                solved ? std::to_string(altitude).c_str() : "-");
  }

  SvgDrawing flat;
  flat.AddShape(YaxGetShape(blank.body), kBlankColour);
  flat.AddLabel(iName + ": the flat blank");
  SvgDrawing folded;
  for (size_t k = 0; k < blank.faces.size(); ++k) {
    YaxMathTransformation placement;
    if (fold->GetWallTransformation(blank.faces[k], placement) != S_OK) continue;
    folded.AddShape(YaxGetShape(blank.faces[k]),
                    kPanelColours[(k / iPanelsPerColour) % std::size(kPanelColours)], 1.5,
                    ToKernel(placement));
  }
  folded.AddLabel(iName + ": folded");
  const std::filesystem::path flatPath = iDirectory / ("fold_" + iName + "_blank.svg");
  const std::filesystem::path foldedPath = iDirectory / ("fold_" + iName + "_folded.svg");
  if (!flat.Write(flatPath.string()) || !folded.Write(foldedPath.string())) {
    std::cerr << iName << ": the pictures could not be written into " << iDirectory << "\n";
    return false;
  }
  std::cout << "  drawn into " << flatPath.string() << " and " << foldedPath.string() << "\n\n";
  return run == YaxVarSheetCartonRun_Solved;
}

}  // namespace

int main(int iArgc, char** iArgv) {
  const std::filesystem::path directory =
      iArgc > 1 ? std::filesystem::path(iArgv[1]) : std::filesystem::temp_directory_path();
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  std::vector<Crease> trayCreases;
  const std::vector<Polygon> tray = WebbedTray(trayCreases);
  const bool traySolved = Fold(
      "webbed_tray", tray, trayCreases,
      [](YaxVariationalSheetCartonOperator& ioFold, const Blank& iBlank) {
        ioFold.SetReferenceWall(iBlank.faces[0]);
        for (int flap = 1; flap <= 4; ++flap) ioFold.AddTargetAngle(iBlank.Crease(0, flap), -kPi / 3);
        // Each corner's diagonal folds so that its two triangles tuck in behind the flaps.
        for (int web = 5; web < 13; web += 2) ioFold.AddOrientation(iBlank.Crease(web, web + 1), 1);
      },
      1, directory);

  std::vector<Crease> miuraCreases;
  const std::vector<Polygon> miura = Miura(kMiuraPanels, miuraCreases);
  const bool miuraSolved = Fold(
      "miura", miura, miuraCreases,
      [](YaxVariationalSheetCartonOperator& ioFold, const Blank& iBlank) {
        ioFold.SetReferenceWall(iBlank.faces[0]);
        ioFold.AddTargetAngle(iBlank.Crease(0, 1), kPi / 2);
      },
      kMiuraPanels, directory);
  return traySolved && miuraSolved ? 0 : 1;
}

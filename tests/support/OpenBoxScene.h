// An open box for the tests of sheets: a solid's faces without its top, so that the top of each
// wall is a free border.
#pragma once

#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <cmath>

#include "MoveScene.h"

namespace move_test {

// [0,100]x[0,60]x[0,40] without its top face: the top of each wall is a free border.
class OpenBoxScene : public SceneBase {
 public:
  YaxBody* body = nullptr;
  YaxCellManifold* X0 = nullptr;
  YaxCellManifold* X1 = nullptr;

  OpenBoxScene() {
    const TopoDS_Shape box = BRepPrimAPI_MakeBox(100, 60, 40).Shape();
    BRepBuilderAPI_Sewing sewing;
    for (TopExp_Explorer face(box, TopAbs_FACE); face.More(); face.Next()) {
      const gp_Pln plane = BRepAdaptor_Surface(TopoDS::Face(face.Current())).Plane();
      const bool top = std::fabs(plane.Axis().Direction().Z()) > 0.5 && plane.Location().Z() > 20;
      if (!top) sewing.Add(face.Current());
    }
    sewing.Perform();
    body = AddBody(sewing.SewedShape());
    X0 = Face(body, {0, 30, 20}, {-1, 0, 0});
    X1 = Face(body, {100, 30, 20}, {1, 0, 0});
  }
};

}  // namespace move_test

// A wire of one free-form edge, for tests of rigid curves.
#pragma once

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <Geom_BezierCurve.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TopoDS_Wire.hxx>

namespace torvane_test {

// One Bezier edge from (0, 0, 0) to (30, 0, 0) that swings through y = +-10 on the way.
inline TopoDS_Shape FreeFormWire() {
  TColgp_Array1OfPnt poles(1, 4);
  poles.SetValue(1, gp_Pnt(0, 0, 0));
  poles.SetValue(2, gp_Pnt(10, 10, 0));
  poles.SetValue(3, gp_Pnt(20, -10, 0));
  poles.SetValue(4, gp_Pnt(30, 0, 0));
  return BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(new Geom_BezierCurve(poles)).Edge()).Wire();
}

}  // namespace torvane_test

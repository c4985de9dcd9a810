// Small kernel shapes for the topology tests and benchmarks, and a factory that adopts them.
#pragma once

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <BRep_Tool.hxx>
#include <GC_MakeCircle.hxx>
#include <ShapeUpgrade_ShapeDivideClosed.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Ax2.hxx>
#include <gp_Circ.hxx>
#include <gp_Pln.hxx>
#include <gp_Trsf.hxx>

#include <cmath>
#include <vector>

#include "YaxGeoFactoryShapes.h"
#include "YaxTopology.h"

namespace torvane_test {

inline TopoDS_Shape Box(double iDx = 100, double iDy = 60, double iDz = 40) {
  return BRepPrimAPI_MakeBox(iDx, iDy, iDz).Shape();
}

// The box with its edge along z at (iDx, iDy) rounded to radius iRadius.
inline TopoDS_Shape BoxWithRoundedEdge(double iRadius = 10) {
  const TopoDS_Shape box = Box();
  BRepFilletAPI_MakeFillet fillet(box);
  for (TopExp_Explorer ex(box, TopAbs_EDGE); ex.More(); ex.Next()) {
    const TopoDS_Edge& edge = TopoDS::Edge(ex.Current());
    TopExp_Explorer vx(edge, TopAbs_VERTEX);
    const gp_Pnt a = BRep_Tool::Pnt(TopoDS::Vertex(vx.Current()));
    vx.Next();
    const gp_Pnt b = BRep_Tool::Pnt(TopoDS::Vertex(vx.Current()));
    if (a.X() == 100 && b.X() == 100 && a.Y() == 60 && b.Y() == 60) fillet.Add(iRadius, edge);
  }
  return fillet.Shape();
}

// A full cylinder: one lateral face closed by a seam.
inline TopoDS_Shape Cylinder(double iRadius = 10, double iHeight = 30) {
  return BRepPrimAPI_MakeCylinder(iRadius, iHeight).Shape();
}

// The same cylinder with its lateral face and both rims split in two.
inline TopoDS_Shape CylinderOfTwoHalves(double iRadius = 10, double iHeight = 30) {
  ShapeUpgrade_ShapeDivideClosed divide(Cylinder(iRadius, iHeight));
  divide.SetNbSplitPoints(1);
  divide.Perform();
  return divide.Result();
}

inline TopoDS_Shape Sphere(double iRadius = 10) { return BRepPrimAPI_MakeSphere(iRadius).Shape(); }
inline TopoDS_Shape PointedCone(double iRadius = 10, double iHeight = 20) {
  return BRepPrimAPI_MakeCone(iRadius, 0.0, iHeight).Shape();
}
inline TopoDS_Shape Torus(double iMajor = 20, double iMinor = 5) {
  return BRepPrimAPI_MakeTorus(iMajor, iMinor).Shape();
}
// Radius 20 at z = 0 and 10 at z = 10: apex (0, 0, 20), half-angle pi/4.
inline TopoDS_Shape Frustum() { return BRepPrimAPI_MakeCone(20.0, 10.0, 10.0).Shape(); }

// A planar sheet of one face with four free edges.
inline TopoDS_Shape RectangularSheet(double iDx = 50, double iDy = 30) {
  return BRepBuilderAPI_MakeFace(gp_Pln(), 0.0, iDx, 0.0, iDy).Shape();
}

// An open polyline of three straight edges.
inline TopoDS_Shape Polyline() {
  BRepBuilderAPI_MakePolygon polygon(gp_Pnt(0, 0, 0), gp_Pnt(10, 0, 0), gp_Pnt(10, 10, 0), gp_Pnt(20, 10, 5));
  return polygon.Wire();
}

// The plate [iX0, iX1] x [iY0, iY1] x [0, iThickness] with a round hole along z at each centre (taken
// in z = 0): a prism of one face with inner wires (a boolean per hole would be far slower).
inline TopoDS_Shape PlateWithHolesAt(double iX0, double iX1, double iY0, double iY1,
                                     const std::vector<gp_Pnt>& iCentres, double iRadius, double iThickness) {
  BRepBuilderAPI_MakeFace face(gp_Pln(), iX0, iX1, iY0, iY1);
  for (const gp_Pnt& centre : iCentres) {
    gp_Circ circle(gp_Ax2(gp_Pnt(centre.X(), centre.Y(), 0.0), gp::DZ()), iRadius);
    TopoDS_Wire wire = BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(circle).Edge()).Wire();
    wire.Reverse();  // an inner loop runs clockwise seen from the normal
    face.Add(wire);
  }
  return BRepPrimAPI_MakePrism(face.Face(), gp_Vec(0, 0, iThickness)).Shape();
}

// A plate of 10 x 10 cells per hole, with a round hole of radius 2 in every cell.
inline TopoDS_Shape PlateWithHoles(int iHoles, double iThickness = 5) {
  const int perRow = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(iHoles)))));
  const int rows = (iHoles + perRow - 1) / perRow;
  const double cell = 10.0;
  std::vector<gp_Pnt> centres;
  for (int k = 0; k < iHoles; ++k)
    centres.emplace_back((k % perRow + 0.5) * cell, (k / perRow + 0.5) * cell, 0.0);
  return PlateWithHolesAt(0.0, perRow * cell, 0.0, std::max(rows, 1) * cell, centres, 2.0, iThickness);
}

inline TopoDS_Shape Transformed(const TopoDS_Shape& iShape, const gp_Trsf& iTrsf) {
  return BRepBuilderAPI_Transform(iShape, iTrsf, Standard_True).Shape();
}

}  // namespace torvane_test

namespace torvane_test {

// A factory with one adopted body and its live body.
struct Adopted {
  YaxGeoFactory factory;
  YaxBody* body = nullptr;
  YaxLiveBody* live = nullptr;

  explicit Adopted(const TopoDS_Shape& iShape) {
    body = YaxCreateBodyFromShape(factory, iShape);
    live = YaxLiveBody::GetLiveBody(body);
  }
  std::vector<YaxCellManifold*> Manifolds(int iDimension) const {
    std::vector<YaxCellManifold*> found;
    for (const auto& manifold : live->GetManifolds())
      if (manifold->GetDimension() == iDimension) found.push_back(manifold.get());
    return found;
  }
  // The first face manifold whose surface is of the kind.
  YaxCellManifold* FaceManifoldOn(YaxGeometryType iKind) const {
    for (YaxCellManifold* manifold : Manifolds(2))
      if (manifold->GetFirstCell()->GetGeometry()->IsATypeOf(iKind)) return manifold;
    return nullptr;
  }
  template <class Cell>
  std::vector<Cell*> Cells(int iDimension) const {
    YaxListPtrYaxCell cells;
    body->GetCells(iDimension, cells);
    std::vector<Cell*> typed;
    for (YaxCell* cell : cells) typed.push_back(static_cast<Cell*>(cell));
    return typed;
  }
};

inline gp_Trsf Placement() {
  gp_Trsf turn, shift;
  turn.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(1, 1, 0)), 0.7);
  shift.SetTranslation(gp_Vec(15, -7, 3));
  return shift * turn;
}

inline gp_Trsf Mirror() {
  gp_Trsf mirror;
  mirror.SetMirror(gp_Ax2(gp_Pnt(5, 0, 0), gp_Dir(1, 0, 0)));
  return mirror;
}

}  // namespace torvane_test

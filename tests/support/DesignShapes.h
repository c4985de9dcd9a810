// Bodies with declarations for the design tests: a factory that adopts kernel shapes and finds
// their faces by position, and a flat blank of three panels.
#pragma once

#include <BRepBuilderAPI_Sewing.hxx>

#include <functional>

#include "TopologyShapes.h"
#include "YaxDesignDeclarations.h"

namespace torvane_test {

// Three 30 x 20 panels side by side along x in the plane z = 0, normals +z, sharing the creases
// x = 30 and x = 60.
inline TopoDS_Shape FlatBlank() {
  BRepBuilderAPI_Sewing sewing(1.0e-4);
  for (int k = 0; k < 3; ++k)
    sewing.Add(BRepBuilderAPI_MakeFace(gp_Pln(), 30.0 * k, 30.0 * (k + 1), 0.0, 20.0).Shape());
  sewing.Perform();
  return sewing.SewedShape();
}

// An adopted body (factory, body, live body) with the look-ups the design tests use.
struct DesignScene : Adopted {
  using Adopted::Adopted;
  // The first face whose centroid, or edge whose middle, passes the test.
  YaxFace* Face(const std::function<bool(const YaxMathPoint&)>& iWhere) const {
    return First<YaxFace>(2, iWhere, [](const YaxFace* face) { return face->GetCentroid(); });
  }
  YaxEdge* Edge(const std::function<bool(const YaxMathPoint&)>& iWhere) const {
    return First<YaxEdge>(1, iWhere, [](const YaxEdge* edge) { return edge->GetMiddlePoint(); });
  }
  template <class Cell, class Where>
  Cell* First(int iDimension, const std::function<bool(const YaxMathPoint&)>& iWhere, Where iPoint) const {
    for (Cell* cell : Cells<Cell>(iDimension))
      if (iWhere(iPoint(cell))) return cell;
    return nullptr;
  }
  // The face of a box whose centroid has that coordinate (0 x, 1 y, 2 z) at that value.
  YaxFace* FaceAt(int iAxis, double iValue) const {
    return Face([&](const YaxMathPoint& c) {
      const double v = iAxis == 0 ? c.GetX() : iAxis == 1 ? c.GetY() : c.GetZ();
      return std::abs(v - iValue) < 1.0e-6;
    });
  }
  YaxCellManifold* ManifoldOf(const YaxFace* iFace) const { return live->GetCellManifold(iFace); }
  int NumberOfManifolds() const { return static_cast<int>(live->GetManifolds().size()); }
};

inline YaxDesignFaces Faces(std::initializer_list<YaxGeometry*> iItems) {
  YaxDesignFaces faces;
  for (YaxGeometry* item : iItems) faces.Append(item);
  return faces;
}

}  // namespace torvane_test

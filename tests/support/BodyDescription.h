// A body's query answers as text, with tags in place of pointers, so that two bodies (one read
// back from a record, say) can be compared whole.
#pragma once

#include <sstream>
#include <string>

#include "YaxTezGMTools.h"
#include "YaxTopology.h"

namespace torvane_test {

// Every query answer of a body, written with tags in place of pointers.
inline std::string Describe(const YaxBody* iBody) {
  if (!iBody) return "null";
  std::ostringstream out;
  out.precision(12);
  int dimension = 0;
  YaxBoolean flag = 0;
  iBody->GetDimension(dimension, flag);
  out << "body " << iBody->GetPersistentTag() << " dim " << dimension << "\n";
  const auto tag = [](const YaxGeometry* g) { return g ? g->GetPersistentTag() : 0u; };
  for (int d = 0; d <= 2; ++d) {
    YaxListPtrYaxCell cells;
    iBody->GetCells(d, cells);
    for (const YaxCell* cell : cells) {
      out << "cell " << tag(cell) << " geometry " << tag(cell->GetGeometry()) << " manifold "
          << tag(cell->GetCellManifold()) << " kind " << YaxTezGMTools::GetCanonicity(cell);
      YaxListPtrYaxCell bounded;
      cell->GetBoundedCells(bounded);
      for (const YaxCell* other : bounded) out << " " << tag(other);
      if (d == 0) out << " corner " << static_cast<const YaxVertex*>(cell)->IsCorner();
      if (d == 1) {
        const auto* edge = static_cast<const YaxEdge*>(cell);
        out << " rep " << tag(edge->GetChainRepresentative()) << " kind " << static_cast<int>(edge->GetKind())
            << " sense " << edge->GetSense() << " from " << tag(edge->GetStartVertex());
      }
      out << "\n";
    }
  }
  if (const YaxLiveBody* live = iBody->GetLiveBody()) {
    for (const auto& manifold : live->GetManifolds()) {
      out << "manifold " << tag(manifold.get()) << " dim " << manifold->GetDimension() << " of";
      for (const YaxCell* cell : manifold->GetCells()) out << " " << tag(cell);
      out << " decl " << tag(manifold->GetDeclarativeManifold());
      YaxMathPlane plane;
      if (YaxTezGMTools::GetPlaneData(iBody, manifold.get(), nullptr, plane))
        out << " plane " << plane.GetOrigin() << " " << plane.GetNormal();
      out << "\n";
    }
    for (const auto& declarative : live->GetDeclarativeManifolds())
      out << "declarative " << tag(declarative.get()) << " " << declarative->GetAxis().GetDirection() << "\n";
  }
  return out.str();
}

}  // namespace torvane_test

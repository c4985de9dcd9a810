// Preview bodies of one cell.

#include "YaxPGMPreview.h"

#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <Standard_Failure.hxx>

#include "TopologyKernel.h"
#include "YaxGeoFactoryShapes.h"

namespace {

// A new body on a copy of the cell's shape; 0, or 1 when the copy failed.
int CopyOf(YaxGeoFactory* ioFactory, const TopoDS_Shape& iShape, YaxBody*& oResult) {
  // Cleared before the checks, so that the result is null whenever 1 is returned.
  oResult = nullptr;
  if (!ioFactory || iShape.IsNull()) return 1;
  try {
    // The geometry is copied along with the topology, so the preview body does not share surfaces
    // or curves with the cell it comes from.
    BRepBuilderAPI_Copy copy(iShape);
    if (!copy.IsDone()) return 1;
    oResult = YaxCreateBodyFromShape(*ioFactory, copy.Shape());
  } catch (const Standard_Failure&) {
    oResult = nullptr;
  }
  return oResult ? 0 : 1;
}

}  // namespace

// A cell without a shape is caught in CopyOf and answered as 1.
int YaxIPGMTopExtractFace::Run() { return CopyOf(_factory, YaxGetShape(_face), _result); }
int YaxIPGMTopExtractEdge::Run() { return CopyOf(_factory, YaxGetShape(_edge), _result); }

int YaxIPGMVertexOperator::Run() {
  _result = nullptr;
  if (!_factory) return 1;
  try {
    // No copy is needed here, since the vertex is built anew from the point.
    _result = YaxCreateBodyFromShape(*_factory, BRepBuilderAPI_MakeVertex(YaxToGp(_point)).Vertex());
  } catch (const Standard_Failure&) {
    _result = nullptr;
  }
  return _result ? 0 : 1;
}

// This only ties the operator to its input; the body is made by Run. A missing factory or face
// gives null instead of an operator.
YaxIPGMTopExtractFace* YaxPGMCreateTopExtractFace(YaxGeoFactory* iFactory, const YaxTopData* iTopData,
                                                  YaxFace* iFace, int iFreeze) {
  return iFactory && iFace ? new YaxIPGMTopExtractFace(iFactory, iFace) : nullptr;
}

YaxIPGMTopExtractEdge* YaxPGMCreateTopExtractEdge(YaxGeoFactory* iFactory, const YaxTopData* iTopData,
                                                  YaxEdge* iEdge, int iFreeze) {
  return iFactory && iEdge ? new YaxIPGMTopExtractEdge(iFactory, iEdge) : nullptr;
}

YaxIPGMVertexOperator* YaxPGMCreateVertexOperator(YaxGeoFactory* iFactory, const YaxTopData* iTopData,
                                                  const YaxMathPoint& iPoint) {
  // A point has no null state to test, so the factory is the only condition.
  return iFactory ? new YaxIPGMVertexOperator(iFactory, iPoint) : nullptr;
}

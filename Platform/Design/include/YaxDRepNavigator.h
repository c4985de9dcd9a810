// The design navigator of one live body: its neighbourhoods, borders, corners and declarations.
//
// YaxDRepNavigator is cheap to make (it copies the top data and borrows the live body, which must
// outlive it) and is deleted through YaxNavigatorBase. Stateful queries run in three steps: set a
// subject (SetCell or SetCellManifold), call one Compute..., read the results (GetCellManifolds,
// GetEdges, GetMathPoints, StealPseudovertices). Setting a subject or computing discards earlier
// results. Direct queries take their subject as arguments.
//
// Queries answer 0 or a negative code and then leave their outputs untouched; lists are appended
// to, in an order that repeats. Null or unsuitable arguments fail or give nothing, never raise.
#pragma once

#include <memory>
#include <vector>

#include "YaxCellManifoldGroupNavigator.h"
#include "YaxMathLists.h"
#include "YaxMathPoint.h"
#include "YaxNoxHashTable.h"
#include "YaxTopData.h"

using YaxDeclarativeManifoldHashTable = YaxNoxHashSet<YaxDeclarativeManifold>;
class YaxDRepNavigator;

// A corner of a face manifold's border: the vertex (may be null), its point and the face
// manifolds that meet there.
class YaxNavigatorPseudoVertex {
 public:
  YaxNavigatorPseudoVertex(YaxVertex* iVertex, const YaxMathPoint& iPoint,
                           const YaxListPtrYaxCellManifold& iManifolds)
      : _vertex(iVertex), _point(iPoint), _manifolds(iManifolds) {}
  YaxVertex* GetId() const { return _vertex; }
  const YaxMathPoint& GetMathPoint() const { return _point; }
  void GetCellManifolds(YaxListPtrYaxCellManifold& oManifolds) const { oManifolds.Append(_manifolds); }

 private:
  YaxVertex* _vertex;
  YaxMathPoint _point;
  YaxListPtrYaxCellManifold _manifolds;
};
using YaxListPtrYaxNavigatorPseudoVertex = YaxListPtr<YaxNavigatorPseudoVertex>;

class YaxNavigatorBase {
 public:
  virtual ~YaxNavigatorBase() = default;
  virtual YaxDRepNavigator* GetAsDRepNavigator() { return nullptr; }
  virtual YaxSoftwareConfiguration* GetSoftwareConfiguration() const { return nullptr; }

  // The subject of the next Compute...: an edge or a vertex, one manifold, or two manifolds.
  virtual HRESULT SetCell(YaxCell* iCell) = 0;
  virtual HRESULT SetCellManifold(YaxCellManifold* iManifold) = 0;
  virtual HRESULT SetCellManifold(YaxCellManifold* iFirst, YaxManifold* iSecond) = 0;
  virtual HRESULT GetCellManifolds(YaxListPtrYaxCellManifold& oManifolds) const = 0;
  virtual HRESULT GetEdges(YaxListPtrYaxEdge& oEdges) const = 0;
};

class YaxDRepNavigator : public YaxNavigatorBase {
 public:
  YaxDRepNavigator(const YaxTopData& iTopData, const YaxLiveBody* iBody);
  ~YaxDRepNavigator() override;

  YaxDRepNavigator* GetAsDRepNavigator() override { return this; }
  YaxSoftwareConfiguration* GetSoftwareConfiguration() const override {
    return _topData.GetSoftwareConfiguration();
  }
  const YaxLiveBody* GetLiveBody() const { return _body; }

  HRESULT SetCell(YaxCell* iCell) override;
  HRESULT SetCellManifold(YaxCellManifold* iManifold) override;
  HRESULT SetCellManifold(YaxCellManifold* iFirst, YaxManifold* iSecond) override;
  HRESULT GetCellManifolds(YaxListPtrYaxCellManifold& oManifolds) const override;
  HRESULT GetEdges(YaxListPtrYaxEdge& oEdges) const override;
  HRESULT GetMathPoints(YaxListValYaxMathPoint& oPoints) const;
  // Hands over the corners found; the caller deletes them.
  HRESULT StealPseudovertices(YaxListPtrYaxNavigatorPseudoVertex& oCorners);

  // The manifolds next to the subject. On a manifold: its neighbours of the same dimension, each
  // once, with the edges shared with them; iTangentOnly keeps those met tangentially along an edge,
  // and iWithPoints gives one point per neighbour (the middle of the first shared edge, of a tangent
  // one under iTangentOnly). On an edge: the face manifolds of its sides (an inner edge gives its
  // manifold twice, a wire edge none). On a vertex: every face and edge manifold that touches it.
  HRESULT ComputeAdjacentElements(bool iTangentOnly, bool iWithPoints, bool iUnused);
  // The corners of a face manifold's border in all loops; with iOverDeterminedOnly, only the sharp
  // ones where four or more face manifolds meet.
  HRESULT ComputeBorderPseudoVertices(bool iOverDeterminedOnly, bool iWithPoints);
  // Every edge that the two subject manifolds share; none when the second is of another body or
  // no face manifold.
  HRESULT ComputeCommonBorderEdges();
  // On a vertex: 0 when smooth, a negative code when sharp (three independent face normals, two
  // free or wire edges at an angle, or the end of a wire).
  HRESULT IsVertexSmooth() const;

  // The manifolds one dimension up that these bound.
  HRESULT ComputeBoundedCellManifolds(const YaxListPtrYaxCellManifold& iManifolds,
                                      YaxListPtrYaxCellManifold& oBounded);
  // The neighbours of the same dimension across shared borders, each once, without the inputs.
  HRESULT ComputeAdjancentCellManifolds(const YaxListPtrYaxCellManifold& iManifolds,
                                        YaxListPtrYaxCellManifold& oAdjacent);
  // The edges along which a face of one list is tangent to a face of the other.
  HRESULT ComputeG1Edges(const YaxListPtrYaxFace& iFirst, const YaxListPtrYaxFace& iSecond,
                         YaxListPtrYaxEdge& oEdges);
  // The drafts that have this face manifold as a neutral face, in declaration order.
  HRESULT NeutralContextToDraftManifold(const YaxCellManifold* iFace,
                                        YaxDeclarativeManifoldHashTable& oDrafts);
  // One new group navigator for each group, in declaration order; the caller deletes them.
  HRESULT CreateGroupNavigators(YaxListPtrYaxCellManifoldGroupNavigator& oNavigators);

  // The border of one manifold; every list but the first two may be null.
  HRESULT ComputeBoundingCells(const YaxCellManifold* iManifold, YaxListPtrYaxEdge* oEdges,
                               YaxListPtrYaxVertex* oVertices, YaxListPtrYaxCellManifold* oManifolds,
                               YaxListPtrYaxCellManifold* oVertexManifolds);
  // The border of several: bounding cells and their manifolds, and those of the bounding cells that
  // lie in a bounding manifold (the caller subtracts them).
  HRESULT ComputeBoundingCells(const YaxListPtrYaxCellManifold& iManifolds, YaxListPtrYaxCell& oCells,
                               YaxListPtrYaxCellManifold& oManifolds, YaxListPtrYaxEdge* oCoveredEdges,
                               YaxListPtrYaxVertex* oCoveredVertices);

 private:
  void Clear();
  HRESULT AdjacentToEdge(const YaxEdge* iEdge);
  HRESULT AdjacentToVertex(const YaxVertex* iVertex);
  HRESULT AdjacentToManifold(const YaxCellManifold* iManifold, bool iTangentOnly, bool iWithPoints);
  bool Owns(const YaxGeometry* iObject) const;

  YaxTopData _topData;
  const YaxLiveBody* _body;
  YaxCell* _cell = nullptr;
  YaxCellManifold* _first = nullptr;
  YaxManifold* _second = nullptr;
  YaxListPtrYaxCellManifold _manifolds;
  YaxListPtrYaxEdge _edges;
  YaxListValYaxMathPoint _points;
  std::vector<std::unique_ptr<YaxNavigatorPseudoVertex>> _corners;
};

// How the model knows an edge: through the representative of its chain.
class YaxDRepNavigatorBridge {
 public:
  YaxDRepNavigatorBridge(const YaxTopData& iTopData, const YaxLiveBody* iBody)
      : _topData(iTopData), _body(iBody) {}
  // The edges of the edge's chain, itself included (one for an ordinary edge), in body order.
  HRESULT GetEquivalentCells(const YaxCell* iEdge, YaxListPtrYaxCell& oCells) const;
  // The edge that stands for a set of edges of one chain: the lowest tag, whatever the subset and
  // its order. Fails unless all are edges of one chain of this body.
  HRESULT GetRepresentative(const YaxListPtrYaxCell& iCells, YaxEdge*& oRepresentative) const;

 private:
  YaxTopData _topData;
  const YaxLiveBody* _body;
};

// A new bridge that the caller deletes, or null without a live body.
YaxDRepNavigatorBridge* YaxCreateDRepNavigatorBridge(const YaxTopData& iTopData, const YaxLiveBody* iBody);

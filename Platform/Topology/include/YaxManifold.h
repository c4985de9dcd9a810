// Manifolds: what a designer calls one face, edge or feature, however the kernel splits it.
//
// YaxCellManifold groups cells of one dimension on one carrier:
//   2  a maximal connected set of faces on one surface with the material on one side (a patch),
//      unless a declaration splits it; every face is in exactly one;
//   1  a chain of free edges or of wire edges (an edge between two faces has none);
//   0  a free end of a wire, or an isolated point.
// YaxDeclarativeManifold stands for one declared draft or pattern and holds its pulling direction
// or axis; it has no cells and lists its face manifolds.
//
// YaxLiveBody is the manifold index of one body, made with it (every adopted body has one unless
// the host asks otherwise). It owns the manifolds. Chains of edges (YaxEdge::GetChain, GetChainRun,
// GetChainEnds, GetChainRepresentative) and corners (YaxVertex::IsCorner) follow its face
// manifolds and are rebuilt after a split. Declarations act through SplitFaceManifold,
// AddDeclarativeManifold and SetDependent, and may attach their own data (YaxBodyDeclarations),
// which the geometry block stores after the manifolds.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "YaxGeometry.h"
#include "YaxMathLine.h"

class YaxManifold : public YaxGeometry {
 public:
  YaxBody* GetBody() const { return _body; }

 protected:
  YaxManifold(YaxGeoFactory* iFactory, YaxULONG32 iTag, YaxBody* iBody)
      : YaxGeometry(iFactory, iTag), _body(iBody) {}

 private:
  YaxBody* _body;
};

class YaxCellManifold : public YaxManifold {
 public:
  YaxGeometryType GetType() const override { return YaxGeometryType::CellManifold; }
  int GetDimension() const override { return _dimension; }
  // Its cells, appended in body order; never empty, and the first stands for all.
  void GetCells(YaxListPtrYaxCell& oCells) const;
  const std::vector<YaxCell*>& GetCells() const { return _cells; }
  YaxCell* GetFirstCell() const { return _cells.front(); }
  bool Contains(const YaxCell* iCell) const;
  void GetFaces(YaxListPtrYaxFace& oFaces) const override;
  void GetCellManifolds(YaxListPtrYaxCellManifold& oManifolds) const override;
  YaxMathBox GetBoundingBox() const override;

  // The draft or pattern that it belongs to, or null.
  YaxDeclarativeManifold* GetDeclarativeManifold() const { return _declarative; }
  // Null by default; the manifold itself once declared dependent (it then carries no constraint).
  YaxGeometry* GetDependencyObject() const {
    return _dependent ? const_cast<YaxCellManifold*>(this) : nullptr;
  }
  bool IsDependent() const { return _dependent; }

  YaxCellManifold(YaxGeoFactory* iFactory, YaxULONG32 iTag, YaxBody* iBody, int iDimension,
                  std::vector<YaxCell*> iCells);

 private:
  friend class YaxLiveBody;
  int _dimension;
  std::vector<YaxCell*> _cells;
  YaxDeclarativeManifold* _declarative = nullptr;
  bool _dependent = false;
};

// Stored kinds of declarative manifold.
enum class YaxDeclarativeKind : int { Draft = 1, Pattern = 2 };

class YaxDeclarativeManifold : public YaxManifold {
 public:
  YaxGeometryType GetType() const override { return YaxGeometryType::DeclarativeManifold; }
  int GetDimension() const override { return 2; }
  YaxDeclarativeKind GetKind() const { return _kind; }
  // The pulling direction of a draft (origin unused), or the axis of a pattern (or its step).
  const YaxMathLine& GetAxis() const { return _axis; }
  // Its geometry is itself.
  YaxGeometry* GetGeometry() { return this; }
  // Its face manifolds, in the order declared; never empty.
  const std::vector<YaxCellManifold*>& GetCellManifolds() const { return _manifolds; }
  void GetCellManifolds(YaxListPtrYaxCellManifold& oManifolds) const override;
  void GetFaces(YaxListPtrYaxFace& oFaces) const override;

  YaxDeclarativeManifold(YaxGeoFactory* iFactory, YaxULONG32 iTag, YaxBody* iBody, YaxDeclarativeKind iKind,
                         const YaxMathLine& iAxis, std::vector<YaxCellManifold*> iManifolds);

 private:
  friend class YaxLiveBody;
  YaxDeclarativeKind _kind;
  YaxMathLine _axis;
  std::vector<YaxCellManifold*> _manifolds;
};

// Data that declarations keep on a live body, stored in the geometry block after the manifolds.
class YaxBodyDeclarations {
 public:
  virtual ~YaxBodyDeclarations() = default;
  // Appends its own bytes; the block frames them with their length.
  virtual void Write(std::vector<std::uint8_t>& oBytes) const = 0;
  // The tagged objects that it owns (groups...): the factory finds them by tag while the body is
  // registered, and forgets them with the body.
  virtual void GetObjects(std::vector<YaxGeometry*>& oObjects) const {}
};
// Rebuilds the declarations of a live body read from a block; null refuses the bytes (the block
// then fails). Installed once by the design layer through YaxLiveBody::SetDeclarationsReader.
using YaxBodyDeclarationsReader = std::unique_ptr<YaxBodyDeclarations> (*)(YaxLiveBody& iLiveBody,
                                                                           const std::uint8_t* iBytes,
                                                                           std::size_t iSize);

class YaxLiveBody {
 public:
  YaxLiveBody(const YaxLiveBody&) = delete;
  YaxLiveBody& operator=(const YaxLiveBody&) = delete;
  ~YaxLiveBody();

  // The live body of a body (borrowed, stable), null for null and for a body made without one.
  static YaxLiveBody* GetLiveBody(const YaxBody* iBody);

  YaxBody* GetBody() const { return _body; }
  // The cell manifold of a cell of this body, or null (degenerate or foreign cells, edges between
  // two faces, vertices that are no wire end).
  YaxCellManifold* GetCellManifold(const YaxCell* iCell) const;
  // The one manifold that holds every cell of the list, or null.
  YaxCellManifold* GetCellManifold(const YaxListPtrYaxCell& iCells) const;
  // The manifolds of the faces, each once, appended in the order of the faces.
  void GetCellManifolds(const YaxListPtrYaxFace& iFaces, YaxListPtrYaxCellManifold& oManifolds) const;
  // All its cell manifolds: faces, then edges, then vertices. No declarative manifold.
  void GetAllCellManifolds(YaxListPtrYaxCellManifold& oManifolds) const;
  const std::vector<std::unique_ptr<YaxCellManifold>>& GetManifolds() const { return _manifolds; }
  const std::vector<std::unique_ptr<YaxDeclarativeManifold>>& GetDeclarativeManifolds() const {
    return _declaratives;
  }

  // Face manifolds that share an edge with iManifold, each once, in the order met walking its faces
  // and their edges in body order. With iTangentOnly, those met tangentially along at least one
  // edge. oEdges, when given, receives for each neighbour the shared edges (a list per neighbour,
  // parallel to oNeighbours).
  void GetNeighbours(const YaxCellManifold* iManifold, bool iTangentOnly,
                     YaxListPtrYaxCellManifold& oNeighbours,
                     std::vector<YaxListPtrYaxEdge>* oEdges = nullptr) const;
  // The edges that two face manifolds share, in body order.
  void GetCommonEdges(const YaxCellManifold* iFirst, const YaxCellManifold* iSecond,
                      YaxListPtrYaxEdge& oEdges) const;
  // The patch (connected set of faces on one surface before any split) that holds a face, as its
  // faces in body order.
  void GetPatch(const YaxFace* iFace, YaxListPtrYaxFace& oFaces) const;
  int GetPatchIndex(const YaxFace* iFace) const;

  // Declarations. A split moves the given faces (all in one face manifold, not all of it) to a new
  // manifold with a new tag and answers it; every other manifold keeps its pointer and tag. Null
  // when the faces do not qualify.
  YaxCellManifold* SplitFaceManifold(const YaxListPtrYaxFace& iFaces);
  // A new draft or pattern over face manifolds of this body, or null when the list is empty or
  // foreign. A face manifold already in a draft stays with the draft.
  YaxDeclarativeManifold* AddDeclarativeManifold(YaxDeclarativeKind iKind, const YaxMathLine& iAxis,
                                                 const YaxListPtrYaxCellManifold& iManifolds);
  void SetDependent(YaxCellManifold* iManifold, bool iDependent);
  void SetDeclarations(std::unique_ptr<YaxBodyDeclarations> iDeclarations) {
    _declarations = std::move(iDeclarations);
  }
  YaxBodyDeclarations* GetDeclarations() const { return _declarations.get(); }
  static void SetDeclarationsReader(YaxBodyDeclarationsReader iReader);
  static YaxBodyDeclarationsReader GetDeclarationsReader();

  // For the factory, which builds and reads manifolds.
  explicit YaxLiveBody(YaxBody* iBody);
  YaxCellManifold* AddManifold(std::unique_ptr<YaxCellManifold> iManifold);
  YaxDeclarativeManifold* AddDeclarative(std::unique_ptr<YaxDeclarativeManifold> iManifold);

 private:
  void Attach(YaxCellManifold* iManifold);
  YaxBody* _body;
  std::vector<std::unique_ptr<YaxCellManifold>> _manifolds;
  std::vector<std::unique_ptr<YaxDeclarativeManifold>> _declaratives;
  // Manifold of each cell, by dimension and index.
  std::vector<YaxCellManifold*> _ofCell[3];
  std::unique_ptr<YaxBodyDeclarations> _declarations;
};

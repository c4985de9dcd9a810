// The host's map from the cells and bodies that a relation remembers to the current ones.
//
// The host declares replaced or lost bodies, and replaced, split, reversed or deleted cells (or
// manifolds); anything else maps to itself. Operators borrow the tracker, which is usually null.
// Answers come in declaration order. Stream writes the declarations by tag; UnStream reads them
// into a new tracker that the caller deletes.
#pragma once

#include <unordered_map>
#include <vector>

#include "YaxTopologyTypes.h"

class YaxGMRelation;
class YaxMathStream;

class YaxTransientCellTracker {
 public:
  YaxTransientCellTracker() = default;
  virtual ~YaxTransientCellTracker() = default;

  // iCurrent null: the body is lost.
  HRESULT DeclareBody(YaxBody* iOld, YaxBody* iCurrent);
  // The cell (or manifold) is now the listed cells of iCurrentBody, each running with (+1) or
  // against (-1) it; none: deleted. Orientations default to +1.
  HRESULT DeclareCell(YaxGeometry* iOld, YaxBody* iOldBody, const YaxListPtrYaxGeometry& iCurrent,
                      YaxBody* iCurrentBody, const YaxRawCollint& iOrientations = {});
  // The cell stays but runs against its source.
  HRESULT DeclareReversed(YaxGeometry* iCell, YaxBody* iBody);

  // The current body: null for null and for a lost body.
  virtual YaxBody* GetCurrentBody(YaxBody* iBody) const;
  // The current manifold of a relation's support (from 1). Fails when the support has no manifold
  // (an edge or a corner of a solid) or it was deleted.
  virtual HRESULT GetCellManifoldsSupport(YaxGMRelation* iRelation, int iSupport, YaxCellManifold*& oManifold,
                                          YaxBody*& oBody) const;
  // Several cells for a split one, none for a lost one, with one orientation each when asked.
  virtual HRESULT GetTranslatedCellList(const YaxListPtrYaxGeometry& iCells, const YaxListPtrYaxBody& iBodies,
                                        YaxListPtrYaxGeometry& oCells, YaxListPtrYaxBody& oBodies,
                                        YaxRawCollint* oOrientations = nullptr) const;
  // The manifolds that now stand for a cell or manifold: none when deleted, several when split; a
  // cell without a manifold stands for itself.
  virtual HRESULT GetTranslatedCellManifoldList(YaxGeometry* iCell, YaxBody* iBody,
                                                YaxListPtrYaxGeometry& oList, YaxBody*& oBody) const;

  HRESULT Stream(const YaxGeoFactory* iFactory, YaxMathStream& oStream) const;
  // A new tracker, or null when the record is damaged or names objects the factory lacks.
  static YaxTransientCellTracker* UnStream(const YaxGeoFactory* iFactory,
                                           const YaxSoftwareConfiguration* iConfiguration,
                                           YaxMathStream& iStream);

 private:
  struct CellEntry {
    YaxGeometry* old;
    YaxBody* oldBody;
    std::vector<YaxGeometry*> current;
    YaxBody* currentBody;
    std::vector<int> orientations;
  };
  const CellEntry* Find(const YaxGeometry* iCell) const;
  void Translate(YaxGeometry* iCell, YaxBody* iBody, std::vector<YaxGeometry*>& oCells, YaxBody*& oBody,
                 std::vector<int>& oOrientations) const;

  std::vector<std::pair<YaxBody*, YaxBody*>> _bodies;
  std::vector<CellEntry> _cells;
  std::unordered_map<const YaxGeometry*, std::size_t> _cellIndex;
};

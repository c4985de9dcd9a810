// Snapshots of the two kinds of support of a constraint or a publication.
//
// YaxGMTopoSupportImpl copies what a topological support reports (cell manifolds, cells and
// geometries with their bodies, a flag, a type and an optional nested topological support, which
// it owns). YaxGMManifoldSupportImpl copies one manifold (a YaxGeometry), its body and its type.
// Neither owns the model objects: they belong to the geometry factory. Records write objects as
// persistent tags and readers find them again through the factory.
#pragma once

#include <memory>

#include "YaxGMManifoldSupport.h"
#include "YaxGMTopoSupport.h"
#include "YaxMathStream.h"

class YaxGMTopoSupportImpl : public YaxGMTopoSupport {
 public:
  static constexpr YaxULONG32 kRecordVersion = 1;

  YaxGMTopoSupportImpl() = default;
  // A deep copy: the nested support is copied only when it is topological.
  YaxGMTopoSupportImpl(const YaxGMTopoSupportImpl& iOther);
  YaxGMTopoSupportImpl& operator=(const YaxGMTopoSupportImpl&) = delete;
  ~YaxGMTopoSupportImpl() override = default;

  // A new copy of a topological nested support, which the caller deletes; null otherwise.
  HRESULT GetNestedSupport(YaxGMSupport*& oSupport) const override;
  HRESULT GetSupportType(unsigned& oType) const override;
  HRESULT GetSupportCellManifolds(YaxListPtrNoxVoidP& oManifolds, YaxListPtrYaxBody& oBodies) const override;
  HRESULT GetSupportCells(YaxListPtrYaxCell& oCells, YaxListPtrYaxBody& oBodies, YaxRawCollint* oOrientations,
                          YaxListPtrYaxGeometry* oGeometries) const override;
  HRESULT GetSupportGeometries(YaxListPtrYaxGeometry& oGeometries, YaxListPtrYaxBody& oBodies,
                               YaxRawCollint* oValues, YaxListPtrYaxGeometry* oOthers) const override;
  HRESULT GetSupportFlag(bool& oFlag) const override;

  // A new snapshot of a live support into `out` (untouched for null). It takes over the nested
  // support that the live one hands out. S_OK.
  static HRESULT CreationGMTopoSupportImpl(YaxGMTopoSupport* const& iLive, YaxGMTopoSupportImpl*& oSnapshot);
  HRESULT Stream(YaxMathStream& ioStream) const;
  HRESULT Unstream(YaxGeoFactory* iFactory, YaxMathStream& ioStream);

 private:
  HRESULT UnstreamLists(YaxGeoFactory* iFactory, YaxMathStream& ioStream);

  YaxListPtrNoxVoidP _cellManifolds;
  YaxListPtrYaxBody _cellManifoldBodies;
  YaxListPtrYaxCell _cells;
  YaxListPtrYaxBody _cellBodies;
  YaxRawCollint _cellOrientations;
  YaxListPtrYaxGeometry _cellGeometries;
  YaxListPtrYaxGeometry _geometries;
  YaxListPtrYaxBody _geometryBodies;
  YaxRawCollint _geometryValues;
  YaxListPtrYaxGeometry _otherGeometries;
  bool _flag = false;
  YaxULONG32 _supportType = 0;
  std::unique_ptr<YaxGMSupport> _nestedSupport;
};

class YaxGMManifoldSupportImpl : public YaxGMManifoldSupport {
 public:
  static constexpr YaxULONG32 kRecordVersion = 1;

  YaxGMManifoldSupportImpl() = default;
  YaxGMManifoldSupportImpl(const YaxGMManifoldSupportImpl&) = default;
  YaxGMManifoldSupportImpl& operator=(const YaxGMManifoldSupportImpl&) = delete;

  // A manifold support has no nested support.
  HRESULT GetNestedSupport(YaxGMSupport*& oSupport) const override;
  HRESULT GetSupportType(unsigned& oType) const override;
  HRESULT GetCellManifoldAndBody(YaxGeometry*& oManifold, YaxBody*& oBody) const override;

  // A new snapshot of a live support into `out` (untouched for null). S_OK.
  static HRESULT CreationGMManifoldSupportImpl(YaxGMManifoldSupport* const& iLive,
                                               YaxGMManifoldSupportImpl*& oSnapshot);
  HRESULT Stream(YaxMathStream& ioStream) const;
  HRESULT Unstream(YaxGeoFactory* iFactory, YaxMathStream& ioStream);

 private:
  YaxGeometry* _cellManifold = nullptr;
  YaxBody* _body = nullptr;
  YaxULONG32 _supportType = 0;
};

// The class tags under which supports are written, and a writer and a reader of a support behind
// its tag: copies through the support interfaces, so a host's own supports are written as well.
namespace YaxGMSupportRecord {
inline constexpr const char* kTopoTag = "YaxGMTopoSupport";
inline constexpr const char* kManifoldTag = "YaxGMManifoldSupport";
inline constexpr const char* kNoSupportTag = "NoSupport";

enum class Written { Topological, Manifold, Neither, Failed };
// Writes the tag and the record of a copy of the support; Neither (nothing written) when the
// support is of neither kind.
Written Write(YaxGMSupport& iSupport, YaxMathStream& ioStream);
// Reads a record behind an already read tag into a new support; E_FAIL for another tag.
HRESULT Read(const std::string& iTag, YaxGeoFactory* iFactory, YaxMathStream& ioStream,
             std::unique_ptr<YaxGMSupport>& oSupport);
// A new copy of a support of either kind, or null.
std::unique_ptr<YaxGMSupport> Copy(YaxGMSupport& iSupport);
}  // namespace YaxGMSupportRecord

// YaxGMPublicationImpl: the snapshot of a publication: its kind and attribute, the published
// support and relation, and an optional function.
//
// A copy borrows the live publication's support, relation and function. A publication read from a
// record owns the support and the function that its reader made; its relation belongs to the
// services that were read.
#pragma once

#include <memory>

#include "YaxGMFunction.h"
#include "YaxGMPublication.h"
#include "YaxGMSupport.h"
#include "YaxMathStream.h"

class YaxRuxBaseServices;
class YaxGeoFactory;

class YaxGMPublicationImpl : public YaxGMPublication {
 public:
  YaxGMPublicationImpl() = default;

  int GetKind() const override { return static_cast<int>(_kind); }
  YaxULONG32 GetAttribute() const override { return _attribute; }
  HRESULT GetRelation(YaxGMRelation*& oRelation) const override;
  HRESULT GetSupport(YaxGMSupport*& oSupport) const override;
  HRESULT GetFunction(YaxGMFunction*& oFunction) const override;

  // E_FAIL for null.
  static HRESULT CreateGMPublicationImpl(YaxGMPublication* const& iPublication, YaxGMPublicationImpl*& oImpl);
  static HRESULT Stream(YaxMathStream& ioStream, YaxGMPublicationImpl* iPublication);
  // A new publication into `out` on success; the relation is looked up in iServices.
  static HRESULT Unstream(YaxGeoFactory* iFactory, YaxRuxBaseServices* iServices, YaxMathStream& ioStream,
                          YaxGMPublicationImpl*& oImpl);

 private:
  YaxULONG32 _kind = 0;
  YaxGMSupport* _support = nullptr;
  YaxGMRelation* _relation = nullptr;
  YaxGMFunction* _function = nullptr;
  YaxULONG32 _attribute = 0;
  std::unique_ptr<YaxGMSupport> _ownedSupport;    // made by the reader
  std::unique_ptr<YaxGMFunction> _ownedFunction;  // made by the reader
};

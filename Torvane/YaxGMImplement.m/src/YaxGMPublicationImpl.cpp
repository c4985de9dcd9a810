#include "YaxGMPublicationImpl.h"

#include <string>

#include "YaxGMEquationImpl.h"
#include "YaxGMRelation.h"
#include "YaxGMSupportImpl.h"
#include "YaxRelationRecord.h"
#include "YaxRuxBaseServices.h"

HRESULT YaxGMPublicationImpl::GetRelation(YaxGMRelation*& oRelation) const {
  oRelation = _relation;
  return S_OK;
}

HRESULT YaxGMPublicationImpl::GetSupport(YaxGMSupport*& oSupport) const {
  oSupport = _support;
  return S_OK;
}

HRESULT YaxGMPublicationImpl::GetFunction(YaxGMFunction*& oFunction) const {
  oFunction = _function;
  return S_OK;
}

HRESULT YaxGMPublicationImpl::CreateGMPublicationImpl(YaxGMPublication* const& iPublication,
                                                      YaxGMPublicationImpl*& oImpl) {
  if (!iPublication) return E_FAIL;
  auto* snapshot = new YaxGMPublicationImpl;
  snapshot->_kind = static_cast<YaxULONG32>(iPublication->GetKind());
  YaxGMSupport* support = nullptr;
  if (iPublication->GetSupport(support) == S_OK) snapshot->_support = support;
  YaxGMRelation* relation = nullptr;
  if (iPublication->GetRelation(relation) == S_OK) snapshot->_relation = relation;
  YaxGMFunction* function = nullptr;
  if (iPublication->GetFunction(function) == S_OK) snapshot->_function = function;
  snapshot->_attribute = iPublication->GetAttribute();
  oImpl = snapshot;
  return S_OK;
}

HRESULT YaxGMPublicationImpl::Stream(YaxMathStream& ioStream, YaxGMPublicationImpl* iPublication) {
  if (!iPublication) return E_FAIL;
  ioStream.WriteULong(iPublication->_kind);
  ioStream.WriteULong(iPublication->_attribute);
  // A support or a function that the record cannot carry is written as none, so that the record
  // stays readable.
  using YaxGMSupportRecord::Written;
  const Written written = iPublication->_support
                              ? YaxGMSupportRecord::Write(*iPublication->_support, ioStream)
                              : Written::Neither;
  if (written == Written::Failed) return E_FAIL;
  if (written == Written::Neither) ioStream.WriteString(YaxGMSupportRecord::kNoSupportTag);
  ioStream.WriteULong(iPublication->_relation ? iPublication->_relation->GetId() : 0);
  if (!YaxGMFunctionOfRuxObject::Cast(iPublication->_function))
    return ioStream.WriteString(YaxGMFunctionOfRuxObject::kNoFunctionTag);
  ioStream.WriteString(YaxGMFunctionOfRuxObject::kTag);
  return YaxGMFunctionOfRuxObject::Stream(iPublication->_function, ioStream);
}

HRESULT YaxGMPublicationImpl::Unstream(YaxGeoFactory* iFactory, YaxRuxBaseServices* iServices,
                                       YaxMathStream& ioStream, YaxGMPublicationImpl*& oImpl) {
  auto snapshot = std::make_unique<YaxGMPublicationImpl>();
  std::string supportTag;
  if (ioStream.ReadULong(snapshot->_kind) != S_OK || ioStream.ReadULong(snapshot->_attribute) != S_OK ||
      ioStream.ReadString(supportTag) != S_OK)
    return E_FAIL;
  if (supportTag != YaxGMSupportRecord::kNoSupportTag) {
    if (YaxGMSupportRecord::Read(supportTag, iFactory, ioStream, snapshot->_ownedSupport) != S_OK)
      return E_FAIL;
    snapshot->_support = snapshot->_ownedSupport.get();
  }
  YaxULONG32 relationId = 0;
  if (ioStream.ReadULong(relationId) != S_OK) return E_FAIL;
  YaxGMRelation* relation = nullptr;
  if (relationId != 0 && iServices && iServices->GetRelationFromID(relationId, relation) == S_OK)
    snapshot->_relation = relation;
  std::string functionTag;
  if (ioStream.ReadString(functionTag) != S_OK) return E_FAIL;
  if (functionTag == YaxGMFunctionOfRuxObject::kTag) {
    YaxGMFunctionOfRuxObject* function = nullptr;
    if (YaxGMFunctionOfRuxObject::Unstream(ioStream, function) != S_OK) return E_FAIL;
    snapshot->_ownedFunction.reset(function);
    snapshot->_function = function;
  } else if (functionTag != YaxGMFunctionOfRuxObject::kNoFunctionTag) {
    return E_FAIL;
  }
  oImpl = snapshot.release();
  return S_OK;
}

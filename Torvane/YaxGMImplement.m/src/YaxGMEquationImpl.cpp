#include "YaxGMEquationImpl.h"

#include <memory>
#include <string>

#include "YaxEquationTools.h"
#include "YaxGMConstraintImpl.h"
#include "YaxGMEquation.h"
#include "YaxRelationRecord.h"
#include "YaxRuxBaseServices.h"
#include "YaxWBEquation.h"
#include "YaxWBExpression.h"
#include "YaxWBFactory.h"

using YaxRelationRecord::Fail;
using YaxRelationRecord::Report;

namespace {
constexpr const char* kCopy = "YaxGMEquationImpl::CreateGMEquationImpl";
constexpr const char* kBind = "YaxGMEquationImpl::SetConstraintFromName";
}  // namespace

HRESULT YaxGMEquationImpl::GetText(YaxUnicodeString& oText) const {
  oText = _text;
  return S_OK;
}

HRESULT YaxGMEquationImpl::SetText(const YaxUnicodeString& iText) {
  _text = iText;
  return S_OK;
}

HRESULT YaxGMEquationImpl::GetConstraintFromName(const YaxUnicodeString& iName,
                                                 YaxGMRelation*& oRelation) const {
  oRelation = nullptr;
  const auto found = _relationIds.find(iName);
  if (found == _relationIds.end() || !_services) return S_OK;
  YaxGMRelation* relation = nullptr;
  if (_services->GetRelationFromID(found->second, relation) == S_OK) oRelation = relation;
  return S_OK;
}

HRESULT YaxGMEquationImpl::CreateGMEquationImpl(YaxGMEquation* const& iEquation,
                                                YaxRuxBaseServices* iServices, YaxGMEquationImpl*& oImpl) {
  if (!iEquation) return Fail(100, kCopy);
  auto snapshot = std::make_unique<YaxGMEquationImpl>(iServices);
  if (snapshot->CopyRelationCommon(*iEquation, 300, kCopy) != S_OK) return E_FAIL;
  YaxUnicodeString text;
  if (iEquation->GetText(text) != S_OK || text.IsEmpty()) return Fail(1100, kCopy);
  if (snapshot->SetText(text) != S_OK) return Fail(1200, kCopy);
  if (snapshot->SetConstraintFromName(iEquation) != S_OK) return Fail(1300, kCopy);
  oImpl = snapshot.release();
  return S_OK;
}

HRESULT YaxGMEquationImpl::SetConstraintFromName(YaxGMEquation* const& iEquation) {
  if (!iEquation) return Fail(100, kCopy);
  YaxUnicodeString text;
  if (iEquation->GetText(text) != S_OK || text.IsEmpty()) return Fail(150, kCopy);
  YaxWBFactory factory;
  YaxWBEquation* equation = nullptr;
  if (YaxEquationTools::CreateEquationFromText(factory, text, equation, nullptr) != S_OK || !equation)
    return Fail(200, kCopy);
  YaxWBExpression* root = equation->GetRoot();
  if (!root || !(root->IsLinear() || root->IsConstant())) return Fail(300, kCopy);
  YaxRawCollint ids;
  YaxRawColldouble coefficients;
  YaxEquationUtilities::FindCoefficientsAndTerms(root, ids, coefficients);
  for (int p = 1; p <= ids.Size(); ++p) {
    if (ids[p] < 0) continue;  // the constant term
    const YaxWBVariable* variable = factory.GetVariable(ids[p]);
    const YaxUnicodeString name(variable ? variable->GetStrName().str() : std::string());
    YaxGMRelation* relation = nullptr;
    iEquation->GetConstraintFromName(name, relation);
    if (!relation || relation->IsInactive(YaxRuxWorkingContext)) continue;
    YaxGMConstraintImpl* named = nullptr;
    if (YaxGMConstraintImpl::CreateGMConstraintImpl(relation->SafeCastToGMConstraint(), named) != S_OK ||
        !named)
      return Fail(600 + p, kCopy);
    const std::unique_ptr<YaxGMConstraintImpl> owned(named);
    if (name.IsEmpty()) {
      Report(100, kBind);
      return Fail(700 + p, kCopy);
    }
    _relationIds[name] = owned->GetId();
  }
  return S_OK;
}

HRESULT YaxGMEquationImpl::Stream(YaxMathStream& ioStream) const {
  constexpr const char* kLocation = "YaxGMConstraintImpl::Stream";
  if (StreamRelationCommon(ioStream) != S_OK) return Fail(100, kLocation);
  ioStream.WriteString(_text.ConvertToUTF8().c_str());
  ioStream.WriteULong(static_cast<YaxULONG32>(_relationIds.size()));
  int position = 0;
  for (const auto& [name, id] : _relationIds) {
    ++position;
    if (name.IsEmpty()) return Fail(200 + position, kLocation);
    ioStream.WriteString(name.ConvertToUTF8().c_str());
    ioStream.WriteULong(id);
  }
  return S_OK;
}

HRESULT YaxGMEquationImpl::Unstream(YaxGeoFactory* iFactory, YaxMathStream& ioStream) {
  constexpr const char* kLocation = "YaxGMConstraintImpl::Unstream";
  if (UnstreamRelationCommon(ioStream) != S_OK) return Fail(100, kLocation);
  std::string text;
  if (ioStream.ReadString(text) != S_OK || text.empty()) return Fail(200, kLocation);
  _text = YaxUnicodeString(text);
  YaxULONG32 count = 0;
  if (!YaxRelationRecord::ReadCount(ioStream, count, YaxMathStreamType::String)) return E_FAIL;
  for (int k = 1; k <= static_cast<int>(count); ++k) {
    std::string name;
    YaxULONG32 id = 0;
    if (ioStream.ReadString(name) != S_OK) return Fail(300 + k, kLocation);
    if (ioStream.ReadULong(id) != S_OK) return E_FAIL;
    YaxGMRelation* relation = nullptr;
    if (!_services || _services->GetRelationFromID(id, relation) != S_OK || !relation)
      return Fail(400 + k, kLocation);
    if (name.empty()) {
      Report(100, kBind);
      return Fail(600 + k, kLocation);
    }
    _relationIds[YaxUnicodeString(name)] = relation->GetId();
  }
  return S_OK;
}

// ---- function of an object ----

HRESULT YaxGMFunctionOfRuxObject::GetObjectId(unsigned& oId) const {
  if (_objectId == 0) return E_FAIL;
  oId = _objectId;
  return S_OK;
}

YaxGMFunctionOfRuxObject* YaxGMFunctionOfRuxObject::Cast(YaxGMFunction* iFunction) {
  auto* own = dynamic_cast<YaxGMFunctionImpl*>(iFunction);
  return own ? own->AsFunctionOfRuxObject() : nullptr;
}

HRESULT YaxGMFunctionOfRuxObject::Stream(YaxGMFunction* iFunction, YaxMathStream& ioStream) {
  unsigned id = 0;
  if (YaxGMFunctionOfRuxObject* function = Cast(iFunction)) function->GetObjectId(id);
  return ioStream.WriteULong(id);
}

HRESULT YaxGMFunctionOfRuxObject::Unstream(YaxMathStream& ioStream, YaxGMFunctionOfRuxObject*& oFunction) {
  YaxULONG32 id = 0;
  if (ioStream.ReadULong(id) != S_OK) return E_FAIL;
  oFunction = new YaxGMFunctionOfRuxObject;
  oFunction->_objectId = id;
  return S_OK;
}

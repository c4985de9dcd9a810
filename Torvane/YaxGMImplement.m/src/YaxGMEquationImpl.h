// YaxGMEquationImpl: the snapshot of an equation, its text and, for each variable of the text, the
// identifier of the constraint that the variable names. The services that it is given (the live
// ones or the services snapshot) turn identifiers back into relations and must outlive it.
//
// YaxGMFunctionOfRuxObject: the function that a publication may carry, a reference to an object of
// the services by identifier.
#pragma once

#include <map>

#include "YaxGMFunction.h"
#include "YaxGMRelationImpl.h"
#include "YaxUnicodeString.h"

class YaxGMEquation;

class YaxGMEquationImpl : public YaxGMRelationImpl {
 public:
  explicit YaxGMEquationImpl(YaxRuxBaseServices* iServices) : _services(iServices) {}

  YaxGMEquationImpl* AsEquationImpl() override { return this; }

  virtual HRESULT GetText(YaxUnicodeString& oText) const;
  virtual HRESULT SetText(const YaxUnicodeString& iText);
  // S_OK, with null for a name that the text does not bind.
  virtual HRESULT GetConstraintFromName(const YaxUnicodeString& iName, YaxGMRelation*& oRelation) const;

  // Name to identifier, in name order.
  const std::map<YaxUnicodeString, YaxULONG32>& GetRelationIds() const { return _relationIds; }

  // A new snapshot of a live equation into `out`; E_FAIL, `out` untouched, at the first failure (a
  // text that is not linear among them).
  static HRESULT CreateGMEquationImpl(YaxGMEquation* const& iEquation, YaxRuxBaseServices* iServices,
                                      YaxGMEquationImpl*& oImpl);
  // Binds each variable of the live equation's text to the constraint that it names there.
  HRESULT SetConstraintFromName(YaxGMEquation* const& iEquation);
  HRESULT Stream(YaxMathStream& ioStream) const;
  HRESULT Unstream(YaxGeoFactory* iFactory, YaxMathStream& ioStream);

 private:
  YaxUnicodeString _text;
  std::map<YaxUnicodeString, YaxULONG32> _relationIds;
  YaxRuxBaseServices* _services;
};

// The functions that this library writes into records.
class YaxGMFunctionOfRuxObject;
class YaxGMFunctionImpl : public YaxGMFunction {
 public:
  virtual YaxGMFunctionOfRuxObject* AsFunctionOfRuxObject() = 0;
};

class YaxGMFunctionOfRuxObject : public YaxGMFunctionImpl {
 public:
  static constexpr const char* kTag = "FunctionOfRuxObjectType";
  static constexpr const char* kNoFunctionTag = "NoFunction";

  YaxGMFunctionOfRuxObject* AsFunctionOfRuxObject() override { return this; }
  // E_FAIL for the identifier 0.
  HRESULT GetObjectId(unsigned& oId) const;
  void SetObjectId(YaxULONG32 iId) { _objectId = iId; }

  // The function of an object of the library, or null for any other function.
  static YaxGMFunctionOfRuxObject* Cast(YaxGMFunction* iFunction);
  // The identifier of the function's object, 0 for none.
  static HRESULT Stream(YaxGMFunction* iFunction, YaxMathStream& ioStream);
  static HRESULT Unstream(YaxMathStream& ioStream, YaxGMFunctionOfRuxObject*& oFunction);

 private:
  YaxULONG32 _objectId = 0;
};

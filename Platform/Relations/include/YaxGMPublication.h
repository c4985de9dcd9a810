// YaxGMPublication: a relation or a support that the host exposes outside its model.
//
// Kind 1 means imposed from outside: never softened or dragged, and breaking it is an error. The
// relation, support and function are borrowed, or null.
#pragma once

#include "YaxTypes.h"

class YaxGMRelation;
class YaxGMSupport;
class YaxGMFunction;

class YaxGMPublication {
 public:
  static constexpr int kImposed = 1;

  virtual ~YaxGMPublication() = default;

  virtual int GetKind() const = 0;
  // Only stored.
  virtual YaxULONG32 GetAttribute() const = 0;
  virtual HRESULT GetRelation(YaxGMRelation*& oRelation) const = 0;
  virtual HRESULT GetSupport(YaxGMSupport*& oSupport) const = 0;
  virtual HRESULT GetFunction(YaxGMFunction*& oFunction) const = 0;
};

// YaxGMEquation: a relation between the values of constraints, as a text over their names.
#pragma once

#include "YaxGMRelation.h"
#include "YaxUnicodeString.h"

class YaxGMEquation : public YaxGMRelation {
 public:
  virtual HRESULT GetText(YaxUnicodeString& oText) const = 0;
  virtual HRESULT SetText(const YaxUnicodeString& iText) = 0;
  // The constraint that a name of the text stands for: S_OK with null for an unknown name.
  virtual HRESULT GetConstraintFromName(const YaxUnicodeString& iName, YaxGMRelation*& oRelation) const = 0;

  YaxGMEquation* SafeCastToGMEquation() override { return this; }
};

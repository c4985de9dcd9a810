// YaxGMMirror: a plane about which the model is symmetric.
#pragma once

#include "YaxGMRelation.h"
#include "YaxMathPlane.h"

class YaxGMMirror : public YaxGMRelation {
 public:
  virtual HRESULT GetPlane(YaxMathPlane& oPlane) const = 0;

  YaxGMMirror* SafeCastToGMMirror() override { return this; }
};

// YaxGMFunction: the function that a publication may carry; a polymorphic base and nothing more.
#pragma once

class YaxGMFunction {
 public:
  virtual ~YaxGMFunction() = default;
};

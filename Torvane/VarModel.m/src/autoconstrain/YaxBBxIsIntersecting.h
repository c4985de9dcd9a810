// The "IsIntersecting" black box of the automatic-constraining weights: 1 when its two geometries
// are cell manifolds of one body that share at least one edge, else 0. The weight factory gives it
// the model and, candidate by candidate, the two geometries; without a model it always answers 0.
//
// It borrows the model, the geometries and the body it finds; the weight factory owns it.
#pragma once

#include "YaxWBBlackBox.h"

class YaxBody;
class YaxGeometry;
class YaxVariationalModel;

class YaxBBxIsIntersecting : public YaxWBBlackBox {
 public:
  static constexpr const char* kName = "IsIntersecting";

  YaxBBxIsIntersecting() : YaxWBBlackBox(YaxTezString(kName)) {}
  YaxBBxIsIntersecting(YaxVariationalModel* iModel, YaxGeometry* iFirst, YaxGeometry* iSecond)
      : YaxWBBlackBox(YaxTezString(kName)), _model(iModel), _geometry1(iFirst), _geometry2(iSecond) {}

  // Index 0 or 1; any other index changes nothing.
  void SetGeometry(YaxGeometry* iGeometry, int iIndex);
  // Null for an index other than 0 and 1.
  YaxGeometry* GetGeometry(int iIndex) const;
  void SetCorrespTables(YaxVariationalModel* iModel) { _model = iModel; }

  using YaxWBBlackBox::Eval;
  void Eval(YaxWBValue& oValue) override;

 private:
  YaxBody* _body = nullptr;
  YaxVariationalModel* _model = nullptr;
  YaxGeometry* _geometry1 = nullptr;
  YaxGeometry* _geometry2 = nullptr;
};

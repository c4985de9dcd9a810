// Preview bodies of one cell: a copy of a face, of an edge, or a vertex at a point, each a new
// body of the factory after Run (null before, or when the copy failed).
//
// Make one with its creation function, Run (0 on success), take GetResult, then Release or delete
// the operator; the body belongs to the factory. The top data and the freeze flag change nothing.
#pragma once

#include "YaxMathPoint.h"
#include "YaxTopologyTypes.h"

class YaxTopData;

class YaxIPGMPreview {
 public:
  virtual ~YaxIPGMPreview() = default;
  virtual int Run() = 0;
  YaxBody* GetResult() const { return _result; }
  // Deletes the operator.
  void Release() { delete this; }

 protected:
  explicit YaxIPGMPreview(YaxGeoFactory* iFactory) : _factory(iFactory) {}
  YaxGeoFactory* _factory;
  YaxBody* _result = nullptr;
};

class YaxIPGMTopExtractFace : public YaxIPGMPreview {
 public:
  YaxIPGMTopExtractFace(YaxGeoFactory* iFactory, YaxFace* iFace) : YaxIPGMPreview(iFactory), _face(iFace) {}
  int Run() override;

 private:
  YaxFace* _face;
};

class YaxIPGMTopExtractEdge : public YaxIPGMPreview {
 public:
  YaxIPGMTopExtractEdge(YaxGeoFactory* iFactory, YaxEdge* iEdge) : YaxIPGMPreview(iFactory), _edge(iEdge) {}
  int Run() override;

 private:
  YaxEdge* _edge;
};

class YaxIPGMVertexOperator : public YaxIPGMPreview {
 public:
  YaxIPGMVertexOperator(YaxGeoFactory* iFactory, const YaxMathPoint& iPoint)
      : YaxIPGMPreview(iFactory), _point(iPoint) {}
  int Run() override;

 private:
  YaxMathPoint _point;
};

// Each is null without a factory or a cell.
YaxIPGMTopExtractFace* YaxPGMCreateTopExtractFace(YaxGeoFactory* iFactory, const YaxTopData* iTopData,
                                                  YaxFace* iFace, int iFreeze = 0);
YaxIPGMTopExtractEdge* YaxPGMCreateTopExtractEdge(YaxGeoFactory* iFactory, const YaxTopData* iTopData,
                                                  YaxEdge* iEdge, int iFreeze = 0);
YaxIPGMVertexOperator* YaxPGMCreateVertexOperator(YaxGeoFactory* iFactory, const YaxTopData* iTopData,
                                                  const YaxMathPoint& iPoint);

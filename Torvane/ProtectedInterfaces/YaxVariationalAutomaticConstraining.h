// Automatic constraining: proposes the constraints that the host's geometries already satisfy and
// should keep. The host gives the relation services, the geometries to constrain (and optionally a
// second set of partners), and either fills the weight factory itself or picks one of three rules:
// coaxiality with the cells of some bodies, tangency of one geometry, or coincidence of the planes of
// different bodies. Nothing moves.
//
// Order of calls:
//   YaxVariationalAutomaticConstraining* ac = YaxCreateVariationalAutomaticConstraining(f, topData,
//   services); ac->SetPlaneCoincidenceRule(bodies, 2);     // or GetWeightFactory() and
//   SetGeometriesToConstrain(...) ac->Run();                                  // always 0
//   ac->GetResults(descriptors, count);         // the caller delete[]s the array
//   delete ac;
//
// Each rule replaces whatever weight factory, sets and options were set before. While no weight
// factory is asked for, the run constrains with the platform's parameters and takes no result.
//
// Ownership: the caller owns the operator, the services (unless TakeBaseServicesOwnership), the
// geometries and bodies; the operator copies the arrays and the top data, and owns its weight factory.
#pragma once

#include "TorvaneExport.h"
#include "YaxNoxOperator.h"
#include "YaxTypes.h"

class YaxBody;
class YaxGeometry;
class YaxRuxAutoConstrDescriptor;
class YaxRuxBaseServices;
class YaxTopData;
class YaxWB_ACWeightFactory;

class TORVANE_API YaxVariationalAutomaticConstraining : public YaxNoxOperator {
 public:
  ~YaxVariationalAutomaticConstraining() override;

  static const YaxNoxVirtualMetaClass& StaticMetaClass();
  const YaxNoxVirtualMetaClass& GetMetaClass() const override { return StaticMetaClass(); }

  // The operator's weight factory, made on first use; asking for it switches to weighed results.
  virtual YaxWB_ACWeightFactory* GetWeightFactory() = 0;
  // A new array of copies of the results when there are some (the caller delete[]s it); oResults is
  // left alone otherwise. oCount is their number.
  virtual void GetResults(YaxRuxAutoConstrDescriptor*& oResults, int& oCount) = 0;
  // Parallel arrays, copied; a null array or a count of 0 or less is an empty set.
  virtual void SetGeometriesToConstrain(YaxGeometry* const* iGeometries, YaxBody* const* iBodies,
                                        int iCount) = 0;
  // The partners of the first set; an empty second set makes Run do nothing.
  virtual void SetSecondGeometries(YaxGeometry* const* iGeometries, YaxBody* const* iBodies, int iCount) = 0;
  // Coaxiality of the geometry with the cells of the bodies; a null geometry is ignored.
  virtual void SetCoaxialityRule(YaxGeometry* iGeometry, YaxBody* iBody, YaxBody* const* iBodies,
                                 int iCount) = 0;
  // Tangency of the geometry with the faces it shares an edge with; a null geometry is ignored.
  virtual void SetTangencyRule(YaxGeometry* iGeometry, YaxBody* iBody) = 0;
  // Coincidence of planes of different bodies among the bodies' faces; a null array is ignored.
  virtual void SetPlaneCoincidenceRule(YaxBody* const* iBodies, int iCount) = 0;
  virtual void TakeBaseServicesOwnership() = 0;

 protected:
  explicit YaxVariationalAutomaticConstraining(YaxGeoFactory* iFactory);
};

// A new operator, or null unless all three are given. The caller deletes it.
TORVANE_API YaxVariationalAutomaticConstraining* YaxCreateVariationalAutomaticConstraining(
    YaxGeoFactory* iFactory, YaxTopData* iTopData, YaxRuxBaseServices* iServices);

// Rebuilds the operator from its input record; null without bodies or services.
extern "C" TORVANE_API YaxNoxOperator* YaxLoadYaxVariationalAutomaticConstraining(YaxNoxStream& ioStream,
                                                                                  short iLevel,
                                                                                  short iVersion);

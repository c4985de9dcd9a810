// A pack of curves that an operator records as its output and compares on replay.
//
// Add curves (a null one is kept as an empty place), Stream the pack into a record, and read one
// back with Read. A pack made without a factory makes and owns one when it reads. Compare tells
// whether two packs differ by shape (the points of their curves), never by tag; two empty packs
// are equal. TransfertIntoOtherFactory makes a copy whose curves live in another factory.
//
// The pack borrows the curves that are added to it; those that it reads belong to its factory.
#pragma once

#include <memory>
#include <vector>

#include "YaxList.h"
#include "YaxTopologyTypes.h"
#include "YaxTypes.h"

class YaxMathStream;
class YaxNoxOutput;

class YaxGeometryPack {
 public:
  // Neither is owned; the configuration is only remembered.
  explicit YaxGeometryPack(YaxSoftwareConfiguration* iConfiguration, YaxGeoFactory* iFactory = nullptr);
  YaxGeometryPack(const YaxGeometryPack&) = delete;
  YaxGeometryPack& operator=(const YaxGeometryPack&) = delete;
  ~YaxGeometryPack();

  void AddCurve(YaxCurve* iCurve) { _curves.push_back(iCurve); }
  void GetCurves(YaxListPtrYaxCurve& oCurves) const;
  int GetNumberOfCurves() const { return static_cast<int>(_curves.size()); }
  // The factory that holds what the pack read: the one given, or its own (null before a read).
  YaxGeoFactory* GetFactory() const;
  YaxSoftwareConfiguration* GetSoftwareConfiguration() const { return _configuration; }

  // S_OK, or E_FAIL with the stream unchanged; every curve with its kind, its carrier (and a p-curve's
  // surface) and its limits.
  HRESULT Stream(YaxMathStream& oStream) const;
  // Appends the curves of a streamed pack; E_FAIL, the pack unchanged, for a record that is not one.
  HRESULT Read(YaxMathStream& iStream);

  // True when the packs differ: another number of curves, an empty place against a curve, another
  // kind of curve, or points of the curves (at the same fractions of their limits) farther apart
  // than iTolerance. The differences are written to oOutput when it is given. The second
  // tolerance, the value list and the flag are the platform's and change nothing.
  bool Compare(const YaxGeometryPack& iOther, YaxNoxOutput* oOutput, double iTolerance,
               double iSecondTolerance, const YaxRawColldouble* iValues = nullptr, bool iFlag = false) const;

  // A new pack with copies of the curves in iFactory (p-curves with copies of their surfaces);
  // the caller deletes it. Null without a factory.
  YaxGeometryPack* TransfertIntoOtherFactory(YaxGeoFactory* iFactory) const;

 private:
  void StreamInto(YaxMathStream& oStream) const;

  YaxSoftwareConfiguration* _configuration;
  YaxGeoFactory* _factory;
  std::unique_ptr<YaxGeoFactory> _ownFactory;
  std::vector<YaxCurve*> _curves;
};

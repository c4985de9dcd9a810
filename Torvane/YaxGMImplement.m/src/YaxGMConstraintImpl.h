// YaxGMConstraintImpl: the snapshot of one geometric constraint, with its supports (owned), their
// cell manifolds, bodies, help points and orientations, its limits and its reference constraint
// (borrowed from the services that hold it).
//
// Supports are renumbered 1, 2, ... in the order of the record when read back; help points keep
// their index from relation level 2 on. The reader keeps only the identifier of the reference
// constraint; the services snapshot links it afterwards (GetReferenceConstraintId,
// SetReferenceConstraint).
#pragma once

#include <map>
#include <memory>

#include "YaxGMRelationImpl.h"
#include "YaxGMSupport.h"
#include "YaxMathPoint.h"

class YaxGMConstraint;

class YaxGMConstraintImpl : public YaxGMRelationImpl {
 public:
  YaxGMConstraintImpl() = default;
  ~YaxGMConstraintImpl() override;

  YaxGMConstraintImpl* AsConstraintImpl() override { return this; }

  // A new copy of the support of that index, which the caller deletes; E_FAIL when there is none.
  virtual HRESULT GetGMSupport(int iIndex, YaxGMSupport*& oSupport) const;
  virtual HRESULT GetConstraintMode(int& oMode) const;
  virtual HRESULT GetReferenceConstraint(YaxGMConstraint*& oReference) const;
  virtual HRESULT GetOrientation(const int& iIndex, int& oOrientation) const;

  int GetDimensionMode() const { return static_cast<int>(_dimensionMode); }
  HRESULT SetDimensionMode(int iMode);
  double GetValue() const { return _value; }
  HRESULT SetValue(double iValue);
  bool GetFirstOptionalValue(double& oValue) const;
  bool GetSecondOptionalValue(double& oValue) const;
  HRESULT GetCellManifoldsSupport(int iIndex, YaxListPtrYaxCellManifold& oManifolds,
                                  YaxListPtrYaxBody& oBodies) const;
  HRESULT GetHelpPoint(int iIndex, YaxMathPoint& oPoint) const;
  HRESULT SetHelpPoint(int iIndex, const YaxMathPoint& iPoint);
  HRESULT UnsetHelpPoint(int iIndex);
  // E_FAIL unless the constraint is a fix.
  HRESULT GetPermanentCellsSupport(YaxListPtrYaxCell& oCells, YaxListPtrYaxBody& oBodies) const;
  HRESULT GetReferenceConstraintId(unsigned& oId) const;
  HRESULT SetReferenceConstraint(YaxGMConstraint* iReference);

  // Each keeps the first value given for an index.
  HRESULT AddGMSupport(int iIndex, std::unique_ptr<YaxGMSupport> iSupport);
  HRESULT AddCellManifoldsSupport(int iIndex, const YaxListPtrYaxCellManifold& iManifolds);
  HRESULT AddSupportBodies(int iIndex, const YaxListPtrYaxBody& iBodies);
  HRESULT AddHelpPoint(int iIndex, const YaxMathPoint& iPoint);
  HRESULT AddOrientation(int iIndex, int iOrientation);

  // A new snapshot of a live constraint into `out`; E_FAIL, `out` untouched, at the first failure.
  static HRESULT CreateGMConstraintImpl(YaxGMConstraint* const& iConstraint, YaxGMConstraintImpl*& oImpl);
  HRESULT Stream(YaxMathStream& ioStream) const;
  HRESULT Unstream(YaxGeoFactory* iFactory, YaxMathStream& ioStream);

 private:
  HRESULT CopySupports(const YaxGMConstraint& iLive);
  HRESULT StreamGMSupport(YaxMathStream& ioStream) const;
  HRESULT StreamPermanentCellsSupport(YaxMathStream& ioStream) const;
  HRESULT StreamCellManifoldsSupport(YaxMathStream& ioStream) const;
  void StreamHelpPoints(YaxMathStream& ioStream) const;
  HRESULT StreamReferenceCst(YaxMathStream& ioStream) const;
  HRESULT UnstreamGMSupport(YaxGeoFactory* iFactory, YaxMathStream& ioStream);
  HRESULT UnstreamPermanentCellsSupport(YaxGeoFactory* iFactory, YaxMathStream& ioStream);
  HRESULT UnstreamCellManifoldsSupport(YaxGeoFactory* iFactory, YaxMathStream& ioStream);
  HRESULT UnstreamHelpPoints(YaxMathStream& ioStream);
  HRESULT UnstreamReferenceCst(YaxGeoFactory* iFactory, YaxMathStream& ioStream);
  HRESULT UnstreamOrientations(YaxMathStream& ioStream);

  YaxULONG32 _constraintMode = 0;
  YaxULONG32 _dimensionMode = 0;
  double _value = 0.0;
  bool _hasSecondOptional = false;
  double _secondOptional = 0.0;
  bool _hasFirstOptional = false;
  double _firstOptional = 0.0;
  YaxListPtrYaxCell _permanentCells;
  YaxListPtrYaxBody _permanentBodies;
  YaxGMConstraint* _referenceConstraint = nullptr;
  YaxULONG32 _referenceConstraintId = 0;
  std::map<int, std::unique_ptr<YaxGMSupport>> _supports;
  std::map<int, YaxListPtrYaxCellManifold> _cellManifolds;
  std::map<int, YaxListPtrYaxBody> _supportBodies;
  std::map<int, YaxMathPoint> _helpPoints;
  std::map<int, int> _orientations;
};

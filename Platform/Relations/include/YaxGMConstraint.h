// YaxGMConstraint: a geometric constraint between one to three supports, with its value for the
// dimensional types.
//
// Support indices run from 1 to 3, without gaps. Lengths are model units; angles are radians in
// [0, pi], measured against the plane between a line and a plane; an apex angle is the cone's
// half-angle. GetGMSupport hands over a new object at each call, which the caller deletes.
#pragma once

#include "YaxGMRelation.h"
#include "YaxMathPoint.h"
#include "YaxTopologyTypes.h"

class YaxGMSupport;

// How a constraint's value takes part in a solve, as GetDimensionMode answers it and records hold it.
enum YaxGMDimensionMode : int {
  YaxGMDimension_Unset = 0,
  YaxGMDimension_Driving = 1,  // the value is imposed
  YaxGMDimension_Driven = 2,   // the value floats in the solve and is measured after it
};

class YaxGMConstraint : public YaxGMRelation {
 public:
  virtual double GetValue() const = 0;
  // E_FAIL, changing nothing, for a value that is not finite.
  virtual HRESULT SetValue(double iValue) = 0;
  // A YaxGMDimensionMode.
  virtual int GetDimensionMode() const = 0;
  virtual HRESULT SetDimensionMode(int iMode) = 0;
  // The maximum and the minimum; each answers whether there is one.
  virtual bool GetFirstOptionalValue(double& oMaximum) const = 0;
  virtual bool GetSecondOptionalValue(double& oMinimum) const = 0;
  // The index of a reference support, which is fixed softly; 0 none.
  virtual HRESULT GetConstraintMode(int& oIndex) const = 0;

  // A new support object that the caller deletes; null and E_FAIL when there is none.
  virtual HRESULT GetGMSupport(int iIndex, YaxGMSupport*& oSupport) const = 0;
  virtual HRESULT GetCellManifoldsSupport(int iIndex, YaxListPtrYaxCellManifold& oManifolds,
                                          YaxListPtrYaxBody& oBodies) const = 0;
  // E_FAIL when there is none.
  virtual HRESULT GetHelpPoint(int iIndex, YaxMathPoint& oPoint) const = 0;
  virtual HRESULT SetHelpPoint(int iIndex, const YaxMathPoint& iPoint) = 0;
  virtual HRESULT UnsetHelpPoint(int iIndex) = 0;
  // E_FAIL except for a fix: where the support was when it was fixed (possibly no cells).
  virtual HRESULT GetPermanentCellsSupport(YaxListPtrYaxCell& oCells, YaxListPtrYaxBody& oBodies) const = 0;
  // The constraint this one was copied from, whose chirality it takes; E_FAIL when none.
  virtual HRESULT GetReferenceConstraint(YaxGMConstraint*& oReference) const = 0;
  // Negative when that support is reversed against the reference constraint's; E_FAIL when none.
  virtual HRESULT GetOrientation(const int& iIndex, int& oOrientation) const = 0;

  YaxGMConstraint* SafeCastToGMConstraint() override { return this; }
};

// The relations of the live relation services (YaxRuxLiveServices): constraints, equations, match
// constraints and mirrors that a host creates, edits and reads back.
//
// The services make and own them; a host never deletes one but removes it through the services. A
// relation has one address: the live object is the YaxGMRelation that walks, casts, look-ups and
// publications hand out. Edits that concern other objects (names, reference constraints) go
// through the services, which keep the whole consistent; the rest is set here. A setter answers
// E_FAIL and changes nothing for bad input, with the reason in the services' GetLastError.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "YaxGMConstraint.h"
#include "YaxGMEquation.h"
#include "YaxGMMatchConstraint.h"
#include "YaxGMMirror.h"
#include "YaxMathPlane.h"
#include "YaxRuxSupportData.h"

class YaxRuxLiveServices;

// What every live relation holds, with the host's setters. The two contexts are kept apart; a
// context past 1 reads as the committed one.
class YaxRuxLiveRelation {
 public:
  virtual ~YaxRuxLiveRelation();
  YaxRuxLiveRelation(const YaxRuxLiveRelation&) = delete;
  YaxRuxLiveRelation& operator=(const YaxRuxLiveRelation&) = delete;

  // The relation as the interfaces see it: the same object.
  virtual YaxGMRelation& AsRelation() = 0;
  YaxRuxLiveServices& GetServices() const { return *_services; }

  // Either context, 0 or 1.
  HRESULT SetContextStatus(YaxRuxContext iContext, YaxRuxRelationEnum::RelStatus iStatus);
  HRESULT SetContextInactive(YaxRuxContext iContext, bool iInactive);
  // Both contexts at once.
  void SetActive(bool iActive);
  // A cache whose double is not finite is refused.
  HRESULT SetCache(const YaxRuxRelationCacheData& iData);
  void ClearCache() { _hasCache = false; }
  bool HasCache() const { return _hasCache; }
  // 0 given, 1 measured on the geometry.
  HRESULT SetValueMode(int iMode);
  // Defines or replaces one property; the relation then has a property object.
  HRESULT SetProperty(const char* iName, const CORBAAny& iValue);
  // Removes every property: GetProperty then fails again, except on a distance, which always has
  // one (without it the library gives a distance no help points) and goes back to its defaults.
  void ClearProperties();

  // Copies the working context into the committed one, or the reverse.
  virtual void CommitContext();
  virtual void ResetContext();

 protected:
  YaxRuxLiveRelation(YaxRuxLiveServices& iServices, YaxULONG32 iId, YaxRuxRelationEnum::RelType iType);

  static int ContextSlot(YaxRuxContext iContext) { return iContext == YaxRuxWorkingContext ? 1 : 0; }
  HRESULT Refuse(const char* iReason) const;
  // The properties that a relation of this type starts with: a distance's nearest extrema.
  void SetDefaultProperties();
  bool IsSupportIndex(int iIndex) const { return iIndex >= 0 && iIndex <= 3; }

  YaxRuxLiveServices* _services;
  YaxULONG32 _id;
  YaxRuxRelationEnum::RelType _type;
  std::array<YaxRuxRelationEnum::RelStatus, 2> _status{YaxRuxRelationEnum::UNKNOWN,
                                                       YaxRuxRelationEnum::UNKNOWN};
  std::array<bool, 2> _inactive{false, false};
  int _supportIndex = 0;
  int _valueMode = 0;
  bool _hasCache = false;
  YaxRuxRelationCacheData _cache;
  YaxIProperty_var _properties;

  friend class YaxRuxLiveServices;
  friend class YaxRuxServicesReader;
};

// The relation part of the interfaces, answered from YaxRuxLiveRelation for any of the four kinds.
template <class Interface>
class YaxRuxLiveRelationOf : public Interface, public YaxRuxLiveRelation {
 public:
  YaxGMRelation& AsRelation() override { return *this; }

  YaxULONG32 GetId() const override { return _id; }
  YaxRuxRelationEnum::RelType GetType() const override { return _type; }
  YaxRuxRelationEnum::RelStatus GetStatus(YaxRuxContext iContext = YaxRuxCommittedContext) const override {
    return _status[ContextSlot(iContext)];
  }
  bool IsInactive(YaxRuxContext iContext = YaxRuxCommittedContext) const override {
    return _inactive[ContextSlot(iContext)];
  }
  HRESULT SetStatus(YaxRuxRelationEnum::RelStatus iStatus) override {
    return SetContextStatus(YaxRuxWorkingContext, iStatus);
  }
  HRESULT Activate() override { return SetContextInactive(YaxRuxWorkingContext, false); }
  HRESULT Deactivate() override { return SetContextInactive(YaxRuxWorkingContext, true); }
  int GetSupportIndex() const override { return _supportIndex; }
  HRESULT SetSupportIndex(int iIndex) override {
    if (!IsSupportIndex(iIndex)) return Refuse("a support index runs from 0 to 3");
    _supportIndex = iIndex;
    return S_OK;
  }
  int GetValueMode() const override { return _valueMode; }
  HRESULT GetCacheData(YaxRuxRelationCacheData& oData) const override {
    if (!_hasCache) return E_FAIL;
    oData = _cache;
    return S_OK;
  }
  HRESULT GetProperty(YaxIProperty_var& oProperty) const override {
    if (!_properties) return E_FAIL;
    oProperty = _properties;
    return S_OK;
  }

 protected:
  YaxRuxLiveRelationOf(YaxRuxLiveServices& iServices, YaxULONG32 iId, YaxRuxRelationEnum::RelType iType)
      : YaxRuxLiveRelation(iServices, iId, iType) {}
};

class YaxRuxLiveConstraint : public YaxRuxLiveRelationOf<YaxGMConstraint> {
 public:
  static constexpr int kMaxSupports = 3;
  // The dimension modes under the names that hosts use.
  static constexpr int kDriving = YaxGMDimension_Driving;
  static constexpr int kDriven = YaxGMDimension_Driven;

  ~YaxRuxLiveConstraint() override;

  double GetValue() const override { return _value; }
  HRESULT SetValue(double iValue) override;
  int GetDimensionMode() const override { return _dimensionMode; }
  HRESULT SetDimensionMode(int iMode) override;
  bool GetFirstOptionalValue(double& oMaximum) const override;
  bool GetSecondOptionalValue(double& oMinimum) const override;
  HRESULT GetConstraintMode(int& oIndex) const override;
  HRESULT GetGMSupport(int iIndex, YaxGMSupport*& oSupport) const override;
  HRESULT GetCellManifoldsSupport(int iIndex, YaxListPtrYaxCellManifold& oManifolds,
                                  YaxListPtrYaxBody& oBodies) const override;
  HRESULT GetHelpPoint(int iIndex, YaxMathPoint& oPoint) const override;
  HRESULT SetHelpPoint(int iIndex, const YaxMathPoint& iPoint) override;
  HRESULT UnsetHelpPoint(int iIndex) override;
  HRESULT GetPermanentCellsSupport(YaxListPtrYaxCell& oCells, YaxListPtrYaxBody& oBodies) const override;
  HRESULT GetReferenceConstraint(YaxGMConstraint*& oReference) const override;
  HRESULT GetOrientation(const int& iIndex, int& oOrientation) const override;

  // The host's side.
  // Limits: the maximum and the minimum; a limit that is not finite is refused.
  HRESULT SetMaximum(double iMaximum);
  HRESULT SetMinimum(double iMinimum);
  void ClearMaximum() { _hasMaximum = false; }
  void ClearMinimum() { _hasMinimum = false; }
  // 0, or the index of a support that it has.
  HRESULT SetConstraintMode(int iIndex);
  // The cells that a fix records (a fix starts with the cells of its support).
  HRESULT SetPermanentCells(const YaxListPtrYaxCell& iCells);
  // A unique identifier of the equation grammar, or empty to remove the name.
  HRESULT SetName(std::string_view iName);
  const YaxUnicodeString& GetName() const { return _name; }
  // The constraint it was copied from, and the orientation of each support against it (each
  // non-zero); null removes it. Cycles are refused.
  HRESULT SetReferenceConstraint(YaxGMConstraint* iReference, std::array<int, 3> iOrientations = {1, 1, 1});
  // Shorthands for the properties the library reads: extrema 0, 1 (nearest) or 2 (farthest) per
  // support of a distance; the angular sector 1 to 4 of an angle named in an equation.
  HRESULT SetDistanceExtrema(unsigned short iFirst, unsigned short iSecond);
  HRESULT SetAngularSector(unsigned short iSector);

  int GetSupportCount() const { return _supportCount; }
  // The support as kept, for an index from 1 to GetSupportCount().
  const YaxRuxSupportData& GetSupportData(int iIndex) const { return _supports.at(iIndex - 1); }

 private:
  friend class YaxRuxLiveServices;
  friend class YaxRuxServicesReader;
  YaxRuxLiveConstraint(YaxRuxLiveServices& iServices, YaxULONG32 iId, YaxRuxRelationEnum::RelType iType);
  bool HasSupport(int iIndex) const { return iIndex >= 1 && iIndex <= _supportCount; }

  double _value = 0.0;
  int _dimensionMode = kDriving;
  int _constraintMode = 0;
  bool _hasMaximum = false;
  double _maximum = 0.0;
  bool _hasMinimum = false;
  double _minimum = 0.0;
  int _supportCount = 0;
  std::array<YaxRuxSupportData, kMaxSupports> _supports;
  std::array<bool, kMaxSupports> _hasHelpPoint{};
  std::array<YaxMathPoint, kMaxSupports> _helpPoints;
  YaxListPtrYaxCell _permanentCells;
  YaxListPtrYaxBody _permanentBodies;
  YaxRuxLiveConstraint* _reference = nullptr;
  std::array<int, kMaxSupports> _orientations{};
  YaxUnicodeString _name;
};

class YaxRuxLiveEquation : public YaxRuxLiveRelationOf<YaxGMEquation> {
 public:
  HRESULT GetText(YaxUnicodeString& oText) const override;
  HRESULT SetText(const YaxUnicodeString& iText) override;
  // Names are looked up among the constraints of the services at each call.
  HRESULT GetConstraintFromName(const YaxUnicodeString& iName, YaxGMRelation*& oRelation) const override;

 private:
  friend class YaxRuxLiveServices;
  friend class YaxRuxServicesReader;
  YaxRuxLiveEquation(YaxRuxLiveServices& iServices, YaxULONG32 iId)
      : YaxRuxLiveRelationOf(iServices, iId, YaxRuxRelationEnum::Equation) {}
  YaxUnicodeString _text;
};

class YaxRuxLiveMatchConstraint : public YaxRuxLiveRelationOf<YaxGMMatchConstraint> {
 public:
  HRESULT GetMatchSupport(int iIndex, YaxBody*& oBody, double& oParameter) const override;
  HRESULT GetMatchValue(double& oValue) const override;
  HRESULT GetContinuity(YaxRuxContinuity& oContinuity) const override;
  // Writes both contexts.
  HRESULT SetMatchStatus(unsigned iStatus) override;
  HRESULT GetMatchStatus(unsigned& oStatus, YaxRuxContext iContext = YaxRuxCommittedContext) const override;

  // The host's side; a value that is not finite is refused.
  HRESULT SetMatchValue(double iValue);
  HRESULT SetContinuity(const YaxRuxContinuity& iContinuity);
  HRESULT SetContextMatchStatus(YaxRuxContext iContext, unsigned iStatus);
  // Index 1 or 2: a body of the services' factory and a finite parameter.
  HRESULT SetMatchSupport(int iIndex, YaxBody* iBody, double iParameter);

  void CommitContext() override;
  void ResetContext() override;

 private:
  friend class YaxRuxLiveServices;
  friend class YaxRuxServicesReader;
  YaxRuxLiveMatchConstraint(YaxRuxLiveServices& iServices, YaxULONG32 iId)
      : YaxRuxLiveRelationOf(iServices, iId, YaxRuxRelationEnum::ZunMatchConstraint) {}
  std::array<YaxBody*, 2> _bodies{};
  std::array<double, 2> _parameters{};
  double _matchValue = 0.0;
  YaxRuxContinuity _continuity;
  std::array<unsigned, 2> _matchStatus{};
};

class YaxRuxLiveMirror : public YaxRuxLiveRelationOf<YaxGMMirror> {
 public:
  HRESULT GetPlane(YaxMathPlane& oPlane) const override;
  // A plane that is not finite or has no normal is refused.
  HRESULT SetPlane(const YaxMathPlane& iPlane);
  static bool IsSoundPlane(const YaxMathPlane& iPlane);

 private:
  friend class YaxRuxLiveServices;
  friend class YaxRuxServicesReader;
  YaxRuxLiveMirror(YaxRuxLiveServices& iServices, YaxULONG32 iId, const YaxMathPlane& iPlane)
      : YaxRuxLiveRelationOf(iServices, iId, YaxRuxRelationEnum::Mirror), _plane(iPlane) {}
  YaxMathPlane _plane;
};

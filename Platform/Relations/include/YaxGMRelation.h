// YaxGMRelation: one relation of a set of relation services, as operators read it.
//
// The interfaces of this area are plain classes: no reference count, a public virtual destructor,
// every operation pure unless it has a default. Objects handed out are borrowed unless an operation
// says otherwise. A relation is reached through its services (walks, look-ups, publications) and
// has one address however it is reached; the typed casts answer that same object as its kind.
//
// Status and activity exist per context. Context 0 is the host's committed state: a relation
// inactive there is not loaded. Context 1 is the working state: SetStatus, Activate and Deactivate
// write it at once, so an operator reads back within a run what it wrote.
#pragma once

#include "YaxIProperty.h"
#include "YaxRuxRelationEnum.h"
#include "YaxTypes.h"

class YaxGMConstraint;
class YaxGMEquation;
class YaxGMMatchConstraint;
class YaxGMMirror;

// Whether a relation's value is given or is to be measured on the geometry (GetValueMode).
enum YaxGMValueMode : int {
  YaxGMValue_Given = 0,
  YaxGMValue_Measured = 1,
};

class YaxGMRelation {
 public:
  virtual ~YaxGMRelation() = default;

  // Non-zero, unique in its services, never reused.
  virtual YaxULONG32 GetId() const = 0;
  virtual YaxRuxRelationEnum::RelType GetType() const = 0;

  virtual YaxRuxRelationEnum::RelStatus GetStatus(YaxRuxContext iContext = YaxRuxCommittedContext) const = 0;
  virtual bool IsInactive(YaxRuxContext iContext = YaxRuxCommittedContext) const = 0;
  // These three change the working context (1) only.
  virtual HRESULT SetStatus(YaxRuxRelationEnum::RelStatus iStatus) = 0;
  virtual HRESULT Activate() = 0;
  virtual HRESULT Deactivate() = 0;

  // 0 none, or the support (1 to 3) that leads and is held still.
  virtual int GetSupportIndex() const = 0;
  virtual HRESULT SetSupportIndex(int iIndex) = 0;
  // A YaxGMValueMode.
  virtual int GetValueMode() const = 0;

  // Fails unless the host has set a cache. Success alone turns a run into a move.
  virtual HRESULT GetCacheData(YaxRuxRelationCacheData& oData) const = 0;
  // The relation's properties ("DistanceExtremum1", "DistanceExtremum2", "AngularSector").
  virtual HRESULT GetProperty(YaxIProperty_var& oProperty) const { return E_FAIL; }

  virtual YaxGMConstraint* SafeCastToGMConstraint() { return nullptr; }
  virtual YaxGMEquation* SafeCastToGMEquation() { return nullptr; }
  virtual YaxGMMatchConstraint* SafeCastToGMMatchConstraint() { return nullptr; }
  virtual YaxGMMirror* SafeCastToGMMirror() { return nullptr; }
  virtual void* GetExtension() { return nullptr; }
};

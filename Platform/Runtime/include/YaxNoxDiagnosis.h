// Diagnoses: what an error says about where it happened. A diagnosis has a message key in a
// catalogue and is located on cells of a body or, for YaxVariationalDiagnosis, on relations named by
// their identifiers. Diagnoses are reference-counted: lists of them (YaxListPtrYaxNoxDiagnosis) are
// attached to errors, which take references of their own.
#pragma once

#include <string>

#include "YaxBaseUnknown.h"
#include "YaxError.h"
#include "YaxList.h"

class YaxCell;

class YaxNoxDiagnosis : public YaxBaseUnknown {
 public:
  YaxNoxDiagnosis(const char* iKey, const char* iCatalogue);
  YaxNoxDiagnosis(const YaxNoxDiagnosis&) = default;
  YaxNoxDiagnosis& operator=(const YaxNoxDiagnosis&) = default;

  const YaxMetaClass* GetMetaObject() const override;
  static const YaxMetaClass* MetaObject();

  const char* GetKey() const { return _key.c_str(); }
  const char* GetCatalogue() const { return _catalogue.c_str(); }
  // See YaxMessageIdOf.
  YaxULONG32 GetId() const { return _id; }
  // The catalogue's text for the key, or the key itself.
  std::string GetMessageText() const;

  // The cells the diagnosis is located on, borrowed, in the order given.
  void SetLocatedCells(const YaxListPtr<YaxCell>& iCells) { _cells = iCells; }
  const YaxListPtr<YaxCell>& GetLocatedCells() const { return _cells; }

 private:
  std::string _key;
  std::string _catalogue;
  YaxULONG32 _id;
  YaxListPtr<YaxCell> _cells;
};

// A diagnosis that names relations by their 32-bit identifiers.
class YaxVariationalDiagnosis : public YaxNoxDiagnosis {
 public:
  using YaxNoxDiagnosis::YaxNoxDiagnosis;

  const YaxMetaClass* GetMetaObject() const override;
  static const YaxMetaClass* MetaObject();

  // Replaces the relation identifiers.
  void SetRuxObject(const YaxRawCollYaxULONG32& iRelationIds) { _relationIds = iRelationIds; }
  // The relation identifiers, in the order given.
  void GetRuxObjects(YaxRawCollYaxULONG32& oRelationIds) const { oRelationIds = _relationIds; }
  const YaxRawCollYaxULONG32& GetRuxObjects() const { return _relationIds; }

 private:
  YaxRawCollYaxULONG32 _relationIds;
};

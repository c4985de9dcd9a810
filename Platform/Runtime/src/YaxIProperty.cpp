/*
 * Keeps named values in the order in which they were first defined, with a map from each name to
 * its index in that list. The methods here only add or overwrite entries, so an index once given
 * stays valid.
 */
#include "YaxIProperty.h"

const YaxMetaClass* YaxIProperty::MetaObject() {
  static const YaxMetaClass* meta = fct_RetrieveMetaObject("YaxIProperty", 3, YaxBaseUnknown::MetaObject(),
                                                           "YaxNull", "Runtime", sizeof(YaxIProperty));
  return meta;
}

const YaxMetaClass* YaxIProperty::GetMetaObject() const { return MetaObject(); }

const YaxMetaClass* YaxEOmbProperty::MetaObject() {
  static const YaxMetaClass* meta = fct_RetrieveMetaObject("YaxEOmbProperty", 1, YaxIProperty::MetaObject(),
                                                           "YaxNull", "Runtime", sizeof(YaxEOmbProperty));
  return meta;
}

const YaxMetaClass* YaxEOmbProperty::GetMetaObject() const { return MetaObject(); }

HRESULT YaxEOmbProperty::define_property(const char* iName, const CORBAAny& iValue) {
  if (!iName) return E_FAIL;
  // A new name gets the current size as its index, which is where push_back then puts it: with two
  // properties stored, the third gets 2. A known name keeps its place and has its value replaced.
  const auto [found, added] = _positions.try_emplace(iName, _properties.size());
  if (added)
    _properties.push_back({iName, iValue});
  else
    _properties[found->second].value = iValue;
  return S_OK;
}

HRESULT YaxEOmbProperty::get_property(const char* iName, CORBAAny& oValue) const {
  if (!iName) return E_FAIL;
  const auto found = _positions.find(iName);
  // An unknown name fails and leaves oValue untouched.
  if (found == _positions.end()) return E_FAIL;
  oValue = _properties[found->second].value;
  return S_OK;
}

HRESULT YaxEOmbProperty::get_all_properties(YaxPropertySeq& oProperties) const {
  oProperties = _properties;
  return S_OK;
}

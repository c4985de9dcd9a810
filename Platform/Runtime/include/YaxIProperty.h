// Named, typed properties of an object.
//
// YaxIProperty is the interface; YaxEOmbProperty the platform's concrete container, which classes
// derive from to keep their properties in it. Both are reference-counted; YaxIProperty_var is the
// counted, nullable handle that holders keep.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "CORBAAny.h"
#include "YaxBaseUnknown.h"
#include "YaxTypes.h"

struct YaxPropertyEntry {
  std::string name;
  CORBAAny value;
  friend bool operator==(const YaxPropertyEntry&, const YaxPropertyEntry&) = default;
};
// 0-based, in order of definition.
using YaxPropertySeq = std::vector<YaxPropertyEntry>;

class YaxIProperty : public YaxBaseUnknown {
 public:
  const YaxMetaClass* GetMetaObject() const override;
  static const YaxMetaClass* MetaObject();

  // Inserts the property, or replaces the value of one of that name in place. S_OK.
  virtual HRESULT define_property(const char* iName, const CORBAAny& iValue) = 0;
  // E_FAIL, leaving oValue untouched, when the name is absent.
  virtual HRESULT get_property(const char* iName, CORBAAny& oValue) const = 0;
  // Replaces oProperties by every property, in order of definition.
  virtual HRESULT get_all_properties(YaxPropertySeq& oProperties) const = 0;
};

using YaxIProperty_var = YaxCountedPtr<YaxIProperty>;

class YaxEOmbProperty : public YaxIProperty {
 public:
  YaxEOmbProperty() = default;

  const YaxMetaClass* GetMetaObject() const override;
  static const YaxMetaClass* MetaObject();

  HRESULT define_property(const char* iName, const CORBAAny& iValue) override;
  HRESULT get_property(const char* iName, CORBAAny& oValue) const override;
  HRESULT get_all_properties(YaxPropertySeq& oProperties) const override;

 private:
  YaxPropertySeq _properties;
  std::unordered_map<std::string, std::size_t> _positions;
};

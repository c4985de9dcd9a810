// YaxGMProperties: the property set of a relation snapshot ("DistanceExtremum1", "AngularSector",
// ...), the library's implementation of YaxIProperty, with its record. It is reference-counted:
// make it with new, and release it.
//
// Record: ULong n, then the properties from the last defined to the first, each a text record (its
// name) and a typed value record. Reading defines them in the order read.
#pragma once

#include <cstddef>

#include "YaxIProperty.h"
#include "YaxMathStream.h"

class YaxGMProperties : public YaxEOmbProperty {
 public:
  YaxGMProperties() = default;

  static void* operator new(std::size_t iSize);
  static void operator delete(void* iMemory);

  const YaxMetaClass* GetMetaObject() const override { return MetaObject(); }
  static const YaxMetaClass* MetaObject();
  const char* IsA() const override;
  int IsAKindOf(const char* iClassName) const override;

  virtual HRESULT Stream(YaxMathStream& ioStream) const;
  virtual HRESULT Unstream(YaxMathStream& ioStream);

  // The records of one text (Long byte count of its UTF-8 form, then the bytes) and of one value
  // (Long kind code, then the value).
  static HRESULT StreamText(YaxMathStream& ioStream, const std::string& iUtf8);
  static HRESULT UnstreamText(YaxMathStream& ioStream, std::string& oUtf8);
  static HRESULT StreamValue(YaxMathStream& ioStream, const CORBAAny& iValue);
  static HRESULT UnstreamValue(YaxMathStream& ioStream, CORBAAny& oValue);
};

// The object-model creation of a YaxGMProperties seen as a YaxIProperty.
YaxBaseUnknown* CreateBOAYaxIPropertyYaxGMProperties(void* iObject, void* iSpare);

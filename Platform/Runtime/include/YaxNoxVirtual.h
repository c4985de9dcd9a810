// YaxNoxVirtual: the polymorphic base of the platform's working objects (operators and their kin).
// It allocates through yaxnoxnew under the class's name, answers null instead of throwing when memory
// runs out, and describes its class with a YaxNoxVirtualMetaClass: one for each class, linked to the
// parent's, made on first use.
//
// A derived class declares
//   static const YaxNoxVirtualMetaClass& StaticMetaClass();
//   const YaxNoxVirtualMetaClass& GetMetaClass() const override { return StaticMetaClass(); }
// with StaticMetaClass() holding a function-local static YaxNoxVirtualMetaClass("Name",
// &Parent::StaticMetaClass()). Objects are deleted by their owner.
#pragma once

#include <cstddef>
#include <new>

class YaxNoxVirtualMetaClass {
 public:
  YaxNoxVirtualMetaClass(const char* iName, const YaxNoxVirtualMetaClass* iParent);
  YaxNoxVirtualMetaClass(const YaxNoxVirtualMetaClass&) = delete;
  YaxNoxVirtualMetaClass& operator=(const YaxNoxVirtualMetaClass&) = delete;

  const char* GetName() const { return _name; }
  const YaxNoxVirtualMetaClass* GetParent() const { return _parent; }
  // True when this class is iOther or derives from it.
  bool IsAKindOf(const YaxNoxVirtualMetaClass& iOther) const;
  bool IsAKindOf(const char* iName) const;

 private:
  const char* _name;
  const YaxNoxVirtualMetaClass* _parent;
};

class YaxNoxVirtual {
 public:
  YaxNoxVirtual() = default;
  virtual ~YaxNoxVirtual() = default;

  static const YaxNoxVirtualMetaClass& StaticMetaClass();
  virtual const YaxNoxVirtualMetaClass& GetMetaClass() const;

  // Null when memory runs out: the class's new never throws.
  static void* operator new(std::size_t iSize) noexcept;
  static void* operator new(std::size_t iSize, const std::nothrow_t&) noexcept;
  static void operator delete(void* iMemory) noexcept;
  static void* operator new[](std::size_t) = delete;
};

/*
 * Allocates and frees memory with malloc and free, and gives YaxNoxVirtual its class operators and
 * a chain of meta-classes for type tests. The kind, label and pool arguments do not influence the
 * allocation, and failure is answered with null instead of an exception.
 */
#include <cstdlib>
#include <cstring>

#include "YaxNoxAlloc.h"
#include "YaxNoxVirtual.h"

const YaxNoxPool yaxnoxPoolPERM{"PERM"};
const YaxNoxPool yaxnoxPoolTEMP{"TEMP"};
const YaxNoxPool yaxnoxPoolGEOM{"GEOM"};

void* yaxnoxnew(std::size_t iSize, int, const char*, const YaxNoxPool&) noexcept {
  // malloc(0) may answer null, which would read as a failure.
  return std::malloc(iSize ? iSize : 1);
}

// Takes memory from yaxnoxnew; null is allowed, as it is for free.
void yaxnoxdel(void* iMemory, const char*) noexcept { std::free(iMemory); }

// YaxNoxVirtual

YaxNoxVirtualMetaClass::YaxNoxVirtualMetaClass(const char* iName, const YaxNoxVirtualMetaClass* iParent)
    : _name(iName ? iName : ""), _parent(iParent) {}

bool YaxNoxVirtualMetaClass::IsAKindOf(const YaxNoxVirtualMetaClass& iOther) const {
  for (const YaxNoxVirtualMetaClass* meta = this; meta; meta = meta->_parent)
    if (meta == &iOther) return true;
  return false;
}

// Compares the text of the names, whereas the other overload needs the very same meta-class
// object.
bool YaxNoxVirtualMetaClass::IsAKindOf(const char* iName) const {
  if (!iName) return false;
  for (const YaxNoxVirtualMetaClass* meta = this; meta; meta = meta->_parent)
    if (std::strcmp(meta->_name, iName) == 0) return true;
  return false;
}

const YaxNoxVirtualMetaClass& YaxNoxVirtual::StaticMetaClass() {
  static const YaxNoxVirtualMetaClass meta("YaxNoxVirtual", nullptr);
  return meta;
}

const YaxNoxVirtualMetaClass& YaxNoxVirtual::GetMetaClass() const { return StaticMetaClass(); }

// As this operator is noexcept, a new-expression tests its result: on null the constructor is
// skipped and the expression gives null, so even a plain new must be checked.
void* YaxNoxVirtual::operator new(std::size_t iSize) noexcept {
  return yaxnoxnew(iSize, YaxNoxAllocKind, "YaxNoxVirtual");
}

void* YaxNoxVirtual::operator new(std::size_t iSize, const std::nothrow_t&) noexcept {
  return yaxnoxnew(iSize, YaxNoxAllocKind, "YaxNoxVirtual");
}

void YaxNoxVirtual::operator delete(void* iMemory) noexcept { yaxnoxdel(iMemory, "YaxNoxVirtual"); }

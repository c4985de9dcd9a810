// YaxBaseUnknown: the reference-counted root of the platform's object model.
//
// An object starts with one reference, held by its creator. AddRef takes another; Release gives one
// back and deletes the object with the last. Objects of this family are released, never deleted by
// hand, and must be made with new. A copy starts with a count of its own.
//
// Each class of the family overrides GetMetaObject (and so IsA and IsAKindOf) and has a static
// MetaObject(); see YaxMetaClass.h.
#pragma once

#include <atomic>
#include <cstddef>
#include <utility>

#include "YaxMetaClass.h"
#include "YaxTypes.h"

class YaxBaseUnknown {
 public:
  YaxBaseUnknown() = default;
  YaxBaseUnknown(const YaxBaseUnknown&) : _references(1) {}
  YaxBaseUnknown& operator=(const YaxBaseUnknown&) { return *this; }
  virtual ~YaxBaseUnknown() = default;

  YaxULONG32 AddRef();
  // Answers the references left; the object is gone when that is 0.
  YaxULONG32 Release();
  YaxULONG32 GetReferenceCount() const { return _references.load(std::memory_order_relaxed); }

  virtual const YaxMetaClass* GetMetaObject() const;
  // The class name.
  virtual const char* IsA() const;
  // True (1) when the object's class is the named class or derives from it.
  virtual int IsAKindOf(const char* iClassName) const;

  static const YaxMetaClass* MetaObject();

 private:
  std::atomic<YaxULONG32> _references{1};
};

// Releases an object if there is one and nulls the pointer.
template <class T>
void YaxRelease(T*& ioObject) {
  if (ioObject) ioObject->Release();
  ioObject = nullptr;
}

// A counted, nullable handle on an object of the family. It takes a reference of its own when made
// from a pointer (Attach takes over the caller's instead) and gives it back when it lets go.
template <class T>
class YaxCountedPtr {
 public:
  YaxCountedPtr() = default;
  YaxCountedPtr(std::nullptr_t) {}
  explicit YaxCountedPtr(T* iObject) : _object(iObject) {
    if (_object) _object->AddRef();
  }
  YaxCountedPtr(const YaxCountedPtr& iOther) : YaxCountedPtr(iOther._object) {}
  YaxCountedPtr(YaxCountedPtr&& ioOther) noexcept : _object(ioOther._object) { ioOther._object = nullptr; }
  YaxCountedPtr& operator=(YaxCountedPtr iOther) noexcept {
    std::swap(_object, iOther._object);
    return *this;
  }
  ~YaxCountedPtr() { YaxRelease(_object); }

  // Takes over one reference that the caller holds.
  static YaxCountedPtr Attach(T* iObject) {
    YaxCountedPtr handle;
    handle._object = iObject;
    return handle;
  }
  // Hands the held reference to the caller.
  T* Detach() { return std::exchange(_object, nullptr); }

  T* get() const { return _object; }
  T* operator->() const { return _object; }
  T& operator*() const { return *_object; }
  explicit operator bool() const { return _object != nullptr; }
  friend bool operator==(const YaxCountedPtr& iLeft, const YaxCountedPtr& iRight) {
    return iLeft._object == iRight._object;
  }

 private:
  T* _object = nullptr;
};

// The object model's class descriptions. Every class of the YaxBaseUnknown family has one meta-class,
// found or made by fct_RetrieveMetaObject on first use and kept for the life of the process; callers
// hold it in a function-local static, so a meta-class may be asked for from any static initialiser.
//
//   const YaxMetaClass* YaxMyError::MetaObject() {
//     static const YaxMetaClass* meta = fct_RetrieveMetaObject(
//         "YaxMyError", 1, YaxTopOpInError::MetaObject(), "YaxNull", "MyComponent", sizeof(YaxMyError));
//     return meta;
//   }
//
// Meta-classes are owned by the runtime and never freed.
#pragma once

#include <cstddef>
#include <cstdint>

// A class identifier. It is a fixed function of the class name, so it is the same in every process.
struct YaxGUID {
  std::uint32_t data1 = 0;
  std::uint16_t data2 = 0;
  std::uint16_t data3 = 0;
  std::uint8_t data4[8] = {};
  friend bool operator==(const YaxGUID&, const YaxGUID&) = default;
};

class YaxMetaClass {
 public:
  YaxMetaClass(const char* iName, int iClassType, const YaxMetaClass* iBase, const char* iSecondName,
               const char* iComponent, std::size_t iInstanceSize);
  YaxMetaClass(const YaxMetaClass&) = delete;
  YaxMetaClass& operator=(const YaxMetaClass&) = delete;

  const char* GetName() const { return _name; }
  int GetClassType() const { return _classType; }
  const YaxMetaClass* GetBase() const { return _base; }
  const char* GetSecondName() const { return _secondName; }
  const char* GetComponent() const { return _component; }
  std::size_t GetInstanceSize() const { return _instanceSize; }
  const YaxGUID& GetClassId() const { return _classId; }

  // True when this class or one of its bases bears the name.
  bool IsAKindOf(const char* iClassName) const;
  bool IsAKindOf(const YaxMetaClass* iOther) const;

 private:
  const char* _name;
  int _classType;
  const YaxMetaClass* _base;
  const char* _secondName;
  const char* _component;
  std::size_t _instanceSize;
  YaxGUID _classId;
};

// Answers the meta-class of the named class, making it on the first call; later calls with the same
// name answer the same object and ignore the other arguments. The texts are copied.
YaxMetaClass* fct_RetrieveMetaObject(const char* iClassName, int iClassType, const YaxMetaClass* iBase,
                                     const char* iSecondName, const char* iComponent,
                                     std::size_t iInstanceSize);

// The meta-class of that name, or null when none was made.
const YaxMetaClass* YaxFindMetaClass(const char* iClassName);

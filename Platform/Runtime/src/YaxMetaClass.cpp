/*
 * Keeps one description per class name for the whole process, and builds the run-time type tests
 * of YaxBaseUnknown on it, beside its reference count. The MetaObject() methods call
 * fct_RetrieveMetaObject, which makes the description at the first request for a name and gives
 * the same pointer afterwards. Each description points to its base, and the IsAKindOf tests walk
 * that chain until it ends in null. A mutex guards the registry, while the walks take no lock.
 */
#include "YaxMetaClass.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "YaxBaseUnknown.h"
#include "YaxFnv.h"

namespace {

// Each 32-bit word of the identifier hashes the name from a different offset basis.
YaxGUID ClassIdOf(const char* iName) {
  constexpr std::uint32_t kBases[4] = {kFnvOffsetBasis, 0x9E3779B9u, 0x85EBCA6Bu, 0xC2B2AE35u};
  std::uint32_t words[4];
  for (int i = 0; i < 4; ++i) words[i] = YaxFnv1a(iName, kBases[i]);
  YaxGUID id;
  id.data1 = words[0];
  id.data2 = static_cast<std::uint16_t>(words[1] >> 16);
  id.data3 = static_cast<std::uint16_t>(words[1]);
  // Words 2 and 3 are spread over the eight bytes, lowest byte first. Byte 5, for example, takes
  // word 2 + 5 / 4 = 3 shifted by 8 * (5 % 4) = 8, that is bits 8 to 15 of words[3].
  for (int i = 0; i < 8; ++i) id.data4[i] = static_cast<std::uint8_t>(words[2 + i / 4] >> (8 * (i % 4)));
  return id;
}

// Meta-classes and the texts they point to live as long as the process.
struct Registry {
  // The meta-class points into these strings. A std::map does not move its nodes when others are
  // added, so the pointers hold; a container that moves its elements could break them.
  struct Record {
    std::string name, secondName, component;
    std::unique_ptr<YaxMetaClass> meta;
  };
  std::mutex mutex;
  std::map<std::string, Record, std::less<>> byName;
};

Registry& TheRegistry() {
  static Registry* registry = new Registry;  // never destroyed: static destructors may still ask
  return *registry;
}

}  // namespace

YaxMetaClass::YaxMetaClass(const char* iName, int iClassType, const YaxMetaClass* iBase,
                           const char* iSecondName, const char* iComponent, std::size_t iInstanceSize)
    : _name(iName),
      _classType(iClassType),
      _base(iBase),
      _secondName(iSecondName),
      _component(iComponent),
      _instanceSize(iInstanceSize),
      _classId(ClassIdOf(iName)) {}

// Compares names, and counts a class as a kind of itself.
bool YaxMetaClass::IsAKindOf(const char* iClassName) const {
  if (!iClassName) return false;
  for (const YaxMetaClass* meta = this; meta; meta = meta->_base)
    if (std::strcmp(meta->_name, iClassName) == 0) return true;
  return false;
}

// Comparing addresses is enough because the registry makes one meta-class per name. A null iOther
// gives false, since the walk ends before comparing null.
bool YaxMetaClass::IsAKindOf(const YaxMetaClass* iOther) const {
  for (const YaxMetaClass* meta = this; meta; meta = meta->_base)
    if (meta == iOther) return true;
  return false;
}

YaxMetaClass* fct_RetrieveMetaObject(const char* iClassName, int iClassType, const YaxMetaClass* iBase,
                                     const char* iSecondName, const char* iComponent,
                                     std::size_t iInstanceSize) {
  if (!iClassName) return nullptr;
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  // The first call for a name decides: later calls get the existing meta-class and their other
  // arguments are ignored.
  const auto [entry, made] = registry.byName.try_emplace(iClassName);
  Registry::Record& record = entry->second;
  if (made) {
    record.name = iClassName;
    record.secondName = iSecondName ? iSecondName : "YaxNull";
    record.component = iComponent ? iComponent : "";
    record.meta =
        std::make_unique<YaxMetaClass>(record.name.c_str(), iClassType, iBase, record.secondName.c_str(),
                                       record.component.c_str(), iInstanceSize);
  }
  return record.meta.get();
}

// Finds the classes registered so far; one whose meta-class has not been requested yet gives null.
const YaxMetaClass* YaxFindMetaClass(const char* iClassName) {
  if (!iClassName) return nullptr;
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  const auto found = registry.byName.find(iClassName);
  return found == registry.byName.end() ? nullptr : found->second.meta.get();
}

// YaxBaseUnknown

YaxULONG32 YaxBaseUnknown::AddRef() { return _references.fetch_add(1, std::memory_order_relaxed) + 1; }

YaxULONG32 YaxBaseUnknown::Release() {
  // fetch_sub gives the old count, so the last holder sees 1 and gets 0 left. The result is kept
  // in a local because the object may be gone once the count has dropped. The acquire-release
  // order lets the deleting thread see what other holders wrote before they released.
  const YaxULONG32 left = _references.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left == 0) delete this;
  return left;
}

const YaxMetaClass* YaxBaseUnknown::MetaObject() {
  static const YaxMetaClass* meta =
      fct_RetrieveMetaObject("YaxBaseUnknown", 1, nullptr, "YaxNull", "Runtime", sizeof(YaxBaseUnknown));
  return meta;
}

const YaxMetaClass* YaxBaseUnknown::GetMetaObject() const { return MetaObject(); }

const char* YaxBaseUnknown::IsA() const { return GetMetaObject()->GetName(); }

int YaxBaseUnknown::IsAKindOf(const char* iClassName) const {
  return GetMetaObject()->IsAKindOf(iClassName) ? 1 : 0;
}

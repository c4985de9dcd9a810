#include "YaxDictionary.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Dictionary {
  std::mutex mutex;
  std::vector<YaxDictionaryEntry> implementations;  // in order of registration
  std::map<std::string, YaxFunctionCreation, std::less<>> creators;
};

Dictionary& TheDictionary() {
  static Dictionary* dictionary = new Dictionary;  // never destroyed: static destructors may still ask
  return *dictionary;
}

bool Named(const YaxMetaClass* iMeta, const char* iName) {
  return iMeta && iName && std::strcmp(iMeta->GetName(), iName) == 0;
}

}  // namespace

YaxFillDictionary::YaxFillDictionary(const YaxMetaClass* iClass, const YaxMetaClass* iInterface,
                                     YaxDictionaryCreation iCreation, YaxDictionaryCreation iSecondCreation,
                                     int iKind) {
  if (!iClass || !iInterface) return;
  Dictionary& dictionary = TheDictionary();
  std::lock_guard lock(dictionary.mutex);
  const YaxDictionaryEntry entry{iClass, iInterface, iCreation, iSecondCreation, iKind};
  for (YaxDictionaryEntry& known : dictionary.implementations)
    if (known.implementation == iClass && known.interface == iInterface) {
      known = entry;
      return;
    }
  dictionary.implementations.push_back(entry);
}

int YaxFillDictionary::RegisterFunctionCreation(const char* iName, YaxFunctionCreation iCreation) {
  if (!iName || !iCreation) return 0;
  Dictionary& dictionary = TheDictionary();
  std::lock_guard lock(dictionary.mutex);
  dictionary.creators.insert_or_assign(iName, iCreation);
  return 1;
}

bool YaxLookupImplementation(const char* iClassName, const char* iInterfaceName, YaxDictionaryEntry& oEntry) {
  Dictionary& dictionary = TheDictionary();
  std::lock_guard lock(dictionary.mutex);
  for (const YaxDictionaryEntry& entry : dictionary.implementations)
    if (Named(entry.implementation, iClassName) && Named(entry.interface, iInterfaceName)) {
      oEntry = entry;
      return true;
    }
  return false;
}

const YaxMetaClass* YaxFindImplementationOf(const char* iInterfaceName) {
  Dictionary& dictionary = TheDictionary();
  std::lock_guard lock(dictionary.mutex);
  for (const YaxDictionaryEntry& entry : dictionary.implementations)
    if (Named(entry.interface, iInterfaceName)) return entry.implementation;
  return nullptr;
}

std::vector<YaxDictionaryEntry> YaxListImplementationsOf(const char* iInterfaceName) {
  Dictionary& dictionary = TheDictionary();
  std::lock_guard lock(dictionary.mutex);
  std::vector<YaxDictionaryEntry> found;
  for (const YaxDictionaryEntry& entry : dictionary.implementations)
    if (Named(entry.interface, iInterfaceName)) found.push_back(entry);
  return found;
}

YaxFunctionCreation YaxLookupFunctionCreation(const char* iName) {
  if (!iName) return nullptr;
  Dictionary& dictionary = TheDictionary();
  std::lock_guard lock(dictionary.mutex);
  const auto found = dictionary.creators.find(iName);
  return found == dictionary.creators.end() ? nullptr : found->second;
}

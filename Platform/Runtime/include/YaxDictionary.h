// The class dictionary: which class implements which interface, and creators registered by name.
//
// A library registers at load time with static entries, which is safe from any static initialiser:
//   static YaxFillDictionary entry(YaxMyImpl::MetaObject(), YaxIMyInterface::MetaObject(),
//                                  &CreateTIEYaxIMyInterfaceYaxMyImpl, nullptr, 1);
//   static int registered = YaxFillDictionary::RegisterFunctionCreation("YaxMyImpl", &CreateYaxMyImpl);
// Entries are kept for the life of the process; later entries for the same pair replace earlier ones.
#pragma once

#include <vector>

#include "YaxBaseUnknown.h"

// A tie or BOA creation function: given the implementation object and a spare pointer, it answers the
// object seen through the interface (a cast serves), or null.
using YaxDictionaryCreation = YaxBaseUnknown* (*)(void* iObject, void* iSpare);
// A creator registered by name: it answers a new object, which the caller releases.
using YaxFunctionCreation = YaxBaseUnknown* (*)();

class YaxFillDictionary {
 public:
  // Registers iClass as an implementation of iInterface. iSecondCreation may be null; iKind is stored.
  YaxFillDictionary(const YaxMetaClass* iClass, const YaxMetaClass* iInterface,
                    YaxDictionaryCreation iCreation, YaxDictionaryCreation iSecondCreation, int iKind);

  // Registers a creator under a name and answers 1 (0 for a null name or creator).
  static int RegisterFunctionCreation(const char* iName, YaxFunctionCreation iCreation);
};

struct YaxDictionaryEntry {
  const YaxMetaClass* implementation;
  const YaxMetaClass* interface;
  YaxDictionaryCreation creation;
  YaxDictionaryCreation secondCreation;
  int kind;
};

// The entry that registered iClassName for iInterfaceName, or null. Answers a copy.
bool YaxLookupImplementation(const char* iClassName, const char* iInterfaceName, YaxDictionaryEntry& oEntry);
// The first class registered for the interface, or null.
const YaxMetaClass* YaxFindImplementationOf(const char* iInterfaceName);
// Every entry registered for the interface, in order of registration (a replaced entry keeps its
// place). Answers copies.
std::vector<YaxDictionaryEntry> YaxListImplementationsOf(const char* iInterfaceName);
// The creator registered under the name, or null.
YaxFunctionCreation YaxLookupFunctionCreation(const char* iName);

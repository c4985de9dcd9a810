// Message catalogues: user-facing texts looked up by a message identifier inside a named catalogue.
// A library registers its texts once, at load time, from a static initialiser (this is safe: the
// store is made on first use). Lookups are thread-safe.
//
//   static const YaxMessageEntry kTexts[] = {{"MyError_Broken_100", "The part is broken. Repair it."}};
//   static const int registered = YaxRegisterMessages("MyCatalogue", kTexts);
#pragma once

#include <span>
#include <string>

#include "YaxTypes.h"

struct YaxMessageEntry {
  const char* identifier;
  const char* text;
};

// Adds or replaces the entries of a catalogue and answers how many were given.
int YaxRegisterMessages(const char* iCatalogue, std::span<const YaxMessageEntry> iEntries);

// The text of an identifier in a catalogue; false, leaving oText untouched, when there is none.
bool YaxLookupMessage(const char* iCatalogue, const char* iIdentifier, std::string& oText);

// The text of an identifier, or the identifier itself when the catalogue has no entry for it.
std::string YaxMessageText(const char* iCatalogue, const char* iIdentifier);

// The 32-bit number of a message identifier, which records store and compare across processes.
// It is the identifier's trailing decimal number ("..._9000" gives 9000) when there is one in
// 1..0x7FFFFFFF, and otherwise a fixed hash of the text with the high bit set, so the two kinds never
// meet. It is never 0 or 0xFFFFFFFF.
YaxULONG32 YaxMessageIdOf(const char* iIdentifier);

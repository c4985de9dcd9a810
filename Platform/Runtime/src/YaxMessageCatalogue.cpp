/*
 * Stores message texts by catalogue and identifier under one lock, and derives a number from an
 * identifier. Registering adds to a catalogue or overwrites its entries, and a lookup copies the
 * text out while the lock is held, so a later registration cannot change what the caller has. When
 * no text is found, the identifier itself serves as the text.
 */
#include "YaxMessageCatalogue.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string_view>

#include "YaxFnv.h"

namespace {

struct Catalogues {
  std::mutex mutex;
  // catalogue -> identifier -> text
  std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>> texts;
};

Catalogues& TheCatalogues() {
  static Catalogues* catalogues = new Catalogues;  // never destroyed: static destructors may still ask
  return *catalogues;
}

constexpr YaxULONG32 kLargestNumber = 0x7FFFFFFFu;
// Set in every hashed number and in no trailing one, which stops at kLargestNumber, so the two
// kinds cannot collide.
constexpr YaxULONG32 kHashBit = 0x80000000u;

// The decimal digits after the last '_', when there are some and they make a number in range.
bool TrailingNumber(std::string_view iText, YaxULONG32& oNumber) {
  const std::size_t underscore = iText.rfind('_');
  if (underscore == std::string_view::npos) return false;
  const std::string_view digits = iText.substr(underscore + 1);
  // Ten digits are enough for 2147483647 and cannot overflow the 64-bit sum below. Leading zeros
  // count towards the ten.
  if (digits.empty() || digits.size() > 10) return false;
  unsigned long long number = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + static_cast<unsigned>(c - '0');
  }
  if (number == 0 || number > kLargestNumber) return false;
  oNumber = static_cast<YaxULONG32>(number);
  return true;
}

}  // namespace

int YaxRegisterMessages(const char* iCatalogue, std::span<const YaxMessageEntry> iEntries) {
  if (!iCatalogue) return 0;
  Catalogues& catalogues = TheCatalogues();
  std::lock_guard lock(catalogues.mutex);
  auto& catalogue = catalogues.texts[iCatalogue];
  for (const YaxMessageEntry& entry : iEntries)
    if (entry.identifier && entry.text) catalogue.insert_or_assign(entry.identifier, entry.text);
  // Counts the entries passed in, including those skipped for a null identifier or text.
  return static_cast<int>(iEntries.size());
}

bool YaxLookupMessage(const char* iCatalogue, const char* iIdentifier, std::string& oText) {
  if (!iCatalogue || !iIdentifier) return false;
  Catalogues& catalogues = TheCatalogues();
  std::lock_guard lock(catalogues.mutex);
  const auto catalogue = catalogues.texts.find(iCatalogue);
  if (catalogue == catalogues.texts.end()) return false;
  const auto text = catalogue->second.find(iIdentifier);
  if (text == catalogue->second.end()) return false;
  oText = text->second;
  return true;
}

std::string YaxMessageText(const char* iCatalogue, const char* iIdentifier) {
  std::string text;
  if (!YaxLookupMessage(iCatalogue, iIdentifier, text)) text = iIdentifier ? iIdentifier : "";
  return text;
}

// "ERR_1042" gives 1042, while "ERR_0", "ERR_12a" and "ERR" are hashed. Null is hashed as empty
// text.
YaxULONG32 YaxMessageIdOf(const char* iIdentifier) {
  const std::string_view text = iIdentifier ? iIdentifier : "";
  YaxULONG32 number = 0;
  if (TrailingNumber(text, number)) return number;
  const YaxULONG32 hashed = YaxFnv1a(text) | kHashBit;
  // 0xFFFFFFFF is never answered: a hash that reaches it shares 0xFFFFFFFE.
  return hashed == 0xFFFFFFFFu ? 0xFFFFFFFEu : hashed;
}

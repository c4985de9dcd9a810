/*
 * Stores text as one 32-bit code point per element and converts it from and to UTF-8. Malformed
 * input does not make a conversion fail: Decode and Encode put U+FFFD in place of what they cannot
 * represent. Search and Strip work on the decoded form, so their positions and counts are in code
 * points and not in bytes.
 */
#include "YaxUnicodeString.h"

#include <algorithm>

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kLargest = 0x10FFFF;

bool IsContinuation(unsigned char iByte) { return (iByte & 0xC0) == 0x80; }

// The length of a UTF-8 sequence, the payload bits of its lead byte and the smallest code point it may
// carry (a smaller one is an overlong form); false for a byte that cannot lead.
struct Lead {
  int length;
  char32_t bits;
  char32_t smallest;
};

// 0xE2, for instance, matches the three-byte pattern and leaves the payload 2. Continuation bytes
// (0x80 to 0xBF) and bytes from 0xF8 up match no pattern.
bool ReadLead(unsigned char iByte, Lead& oLead) {
  if (iByte < 0x80)
    oLead = {1, iByte, 0};
  else if ((iByte & 0xE0) == 0xC0)
    oLead = {2, iByte & 0x1Fu, 0x80};
  else if ((iByte & 0xF0) == 0xE0)
    oLead = {3, iByte & 0x0Fu, 0x800};
  else if ((iByte & 0xF8) == 0xF0)
    oLead = {4, iByte & 0x07u, 0x10000};
  else
    return false;
  return true;
}

// Decodes the character at ioPos and moves past it. A malformed, overlong or surrogate sequence gives
// U+FFFD and moves by one byte, so decoding always advances.
char32_t Decode(const std::string_view iText, std::size_t& ioPos) {
  Lead lead{};
  // The length is compared with the end of the text before any following byte is read, so a
  // sequence cut off at the end gives a replacement instead of a read past it.
  if (!ReadLead(static_cast<unsigned char>(iText[ioPos]), lead) || ioPos + lead.length > iText.size()) {
    ++ioPos;
    return kReplacement;
  }
  char32_t code = lead.bits;
  for (int i = 1; i < lead.length; ++i) {
    const unsigned char next = static_cast<unsigned char>(iText[ioPos + i]);
    if (!IsContinuation(next)) {
      ++ioPos;
      return kReplacement;
    }
    // Each continuation byte adds six bits. For E2 82 AC the code goes from 2 to 0x82 and then to
    // 0x20AC, the euro sign.
    code = (code << 6) | (next & 0x3F);
  }
  // C0 80 decodes to 0, below the 0x80 that two bytes must reach, so it is refused. As the
  // position moves by one byte, the 80 left over gives a second U+FFFD.
  if (code < lead.smallest || code > kLargest || (code >= 0xD800 && code <= 0xDFFF)) {
    ++ioPos;
    return kReplacement;
  }
  ioPos += lead.length;
  return code;
}

void Encode(char32_t iCode, std::string& oText) {
  // Replaced before the length is chosen, so the bytes written are well-formed UTF-8 for any input
  // value.
  if (iCode > kLargest || (iCode >= 0xD800 && iCode <= 0xDFFF)) iCode = kReplacement;
  if (iCode < 0x80) {
    oText += static_cast<char>(iCode);
  } else if (iCode < 0x800) {
    oText += static_cast<char>(0xC0 | (iCode >> 6));
    oText += static_cast<char>(0x80 | (iCode & 0x3F));
  } else if (iCode < 0x10000) {
    oText += static_cast<char>(0xE0 | (iCode >> 12));
    oText += static_cast<char>(0x80 | ((iCode >> 6) & 0x3F));
    oText += static_cast<char>(0x80 | (iCode & 0x3F));
  } else {
    oText += static_cast<char>(0xF0 | (iCode >> 18));
    oText += static_cast<char>(0x80 | ((iCode >> 12) & 0x3F));
    oText += static_cast<char>(0x80 | ((iCode >> 6) & 0x3F));
    oText += static_cast<char>(0x80 | (iCode & 0x3F));
  }
}

}  // namespace

YaxUnicodeString::YaxUnicodeString(const char* iUtf8) { BuildFromUTF8(iUtf8); }

YaxUnicodeString::YaxUnicodeString(const std::string& iUtf8) { BuildFromUTF8(iUtf8.c_str()); }

void YaxUnicodeString::BuildFromUTF8(const char* iUtf8) {
  _characters.clear();
  if (!iUtf8) return;
  const std::string_view text(iUtf8);
  for (std::size_t pos = 0; pos < text.size();) _characters += Decode(text, pos);
}

std::string YaxUnicodeString::ConvertToUTF8() const {
  std::string text;
  // One byte per character is exact for ASCII; other text makes the string grow.
  text.reserve(_characters.size());
  for (const char32_t code : _characters) Encode(code, text);
  return text;
}

int YaxUnicodeString::Search(const YaxUnicodeString& iText, int iFrom) const {
  // A start equal to the length is allowed, and an empty iText is found there.
  if (iFrom < 0 || iFrom > GetLengthInChar()) return -1;
  const std::size_t found = _characters.find(iText._characters, static_cast<std::size_t>(iFrom));
  return found == std::u32string::npos ? -1 : static_cast<int>(found);
}

YaxUnicodeString& YaxUnicodeString::Append(const YaxUnicodeString& iText) {
  _characters += iText._characters;  // appending to itself is safe for std::basic_string
  return *this;
}

int YaxUnicodeString::Strip(char32_t iCharacter, int iMode) {
  const std::size_t before = _characters.size();
  if (iMode == kStripEvery) {
    std::erase(_characters, iCharacter);
  } else {
    if (iMode == kStripTrailing || iMode == kStripBothEnds) {
      const std::size_t last = _characters.find_last_not_of(iCharacter);
      // When the text holds nothing but iCharacter there is no last other character, and the whole
      // text is erased.
      _characters.erase(last == std::u32string::npos ? 0 : last + 1);
    }
    // Stripping x from both ends of "xxaxx" first leaves "xxa", then "a", and the result is 4.
    if (iMode == kStripLeading || iMode == kStripBothEnds)
      _characters.erase(0, std::min(_characters.find_first_not_of(iCharacter), _characters.size()));
  }
  // The number of characters removed; a mode that matches none of the constants removes nothing
  // and gives 0.
  return static_cast<int>(before - _characters.size());
}

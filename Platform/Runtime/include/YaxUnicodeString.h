// YaxUnicodeString: text as a sequence of Unicode characters (code points), made from and turned back
// into UTF-8. Lengths and positions count characters, from 0. Invalid UTF-8 input bytes become
// U+FFFD, so every input gives a string.
#pragma once

#include <compare>
#include <functional>
#include <string>

#include "YaxList.h"

class YaxUnicodeString {
 public:
  YaxUnicodeString() = default;
  // From UTF-8 text; null gives the empty string.
  YaxUnicodeString(const char* iUtf8);
  explicit YaxUnicodeString(const std::string& iUtf8);
  explicit YaxUnicodeString(std::u32string iCharacters) : _characters(std::move(iCharacters)) {}

  // Replaces the content by UTF-8 text.
  void BuildFromUTF8(const char* iUtf8);
  // The UTF-8 form.
  std::string ConvertToUTF8() const;

  int GetLengthInChar() const { return static_cast<int>(_characters.size()); }
  bool IsEmpty() const { return _characters.empty(); }
  const std::u32string& Characters() const { return _characters; }

  // Position of the first occurrence of iText at or after iFrom, -1 when absent.
  int Search(const YaxUnicodeString& iText, int iFrom = 0) const;

  YaxUnicodeString& Append(const YaxUnicodeString& iText);
  YaxUnicodeString& operator+=(const YaxUnicodeString& iText) { return Append(iText); }
  friend YaxUnicodeString operator+(YaxUnicodeString iLeft, const YaxUnicodeString& iRight) {
    return iLeft.Append(iRight);
  }

  // Modes of Strip.
  static constexpr int kStripLeading = 1;
  static constexpr int kStripTrailing = 2;
  static constexpr int kStripBothEnds = 3;
  static constexpr int kStripEvery = 4;
  // Removes the character at the ends or, in mode 4, everywhere. Answers the characters removed.
  int Strip(char32_t iCharacter, int iMode);

  friend bool operator==(const YaxUnicodeString&, const YaxUnicodeString&) = default;
  // By code point.
  friend std::strong_ordering operator<=>(const YaxUnicodeString&, const YaxUnicodeString&) = default;

 private:
  std::u32string _characters;
};

template <>
struct std::hash<YaxUnicodeString> {
  size_t operator()(const YaxUnicodeString& iText) const noexcept {
    return std::hash<std::u32string>()(iText.Characters());
  }
};

using YaxListValYaxUnicodeString = YaxListVal<YaxUnicodeString>;

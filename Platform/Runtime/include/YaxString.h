// Plain 8-bit strings of the platform (UTF-8 text). YaxTezString is the solver's flavour, which can
// also be made from an unsigned number. Both are values over std::string.
#pragma once

#include <compare>
#include <ostream>
#include <string>
#include <string_view>

class YaxString {
 public:
  YaxString() = default;
  YaxString(const char* iText) : _text(iText ? iText : "") {}
  YaxString(std::string iText) : _text(std::move(iText)) {}
  YaxString(std::string_view iText) : _text(iText) {}

  const char* c_str() const { return _text.c_str(); }
  const char* CastToCharPtr() const { return _text.c_str(); }
  const std::string& str() const { return _text; }
  int GetLengthInByte() const { return static_cast<int>(_text.size()); }
  bool IsEmpty() const { return _text.empty(); }

  YaxString& operator+=(const YaxString& iOther) {
    _text += iOther._text;
    return *this;
  }
  friend YaxString operator+(YaxString iLeft, const YaxString& iRight) { return iLeft += iRight; }
  friend bool operator==(const YaxString&, const YaxString&) = default;
  friend std::strong_ordering operator<=>(const YaxString&, const YaxString&) = default;
  friend std::ostream& operator<<(std::ostream& oStream, const YaxString& iText) {
    return oStream << iText._text;
  }

 private:
  std::string _text;
};

class YaxTezString : public YaxString {
 public:
  using YaxString::YaxString;
  YaxTezString() = default;
  YaxTezString(const YaxString& iText) : YaxString(iText) {}
  explicit YaxTezString(unsigned int iNumber) : YaxString(std::to_string(iNumber)) {}
};

template <>
struct std::hash<YaxString> {
  size_t operator()(const YaxString& iText) const noexcept { return std::hash<std::string>()(iText.str()); }
};
template <>
struct std::hash<YaxTezString> {
  size_t operator()(const YaxTezString& iText) const noexcept {
    return std::hash<std::string>()(iText.str());
  }
};

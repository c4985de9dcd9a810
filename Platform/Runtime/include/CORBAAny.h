// CORBAAny: one typed value of the object modeler, or nothing. Extracting another kind than the one
// held fails and leaves the output untouched. The kind codes are stored in records and never change.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "YaxUnicodeString.h"

enum class CORBAAnyKind : int {
  Empty = 0,
  Short = 2,
  Long = 3,
  UShort = 4,
  ULong = 5,
  Double = 6,
  Boolean = 7,
  Char = 8,
  Octet = 9,
  String = 11,
  Sequence = 12,
  OctetSequence = 13,
  UnicodeString = 14,
};

class CORBAAny {
 public:
  using Sequence = std::vector<CORBAAny>;
  using OctetSequence = std::vector<std::uint8_t>;

  CORBAAny() = default;

  CORBAAnyKind GetKind() const;
  int GetKindCode() const { return static_cast<int>(GetKind()); }
  bool IsEmpty() const { return GetKind() == CORBAAnyKind::Empty; }
  void Clear() { _value = std::monostate{}; }

  void SetShort(std::int16_t iValue) { _value = iValue; }
  void SetLong(std::int32_t iValue) { _value = iValue; }
  void SetUShort(std::uint16_t iValue) { _value = iValue; }
  void SetULong(std::uint32_t iValue) { _value = iValue; }
  void SetDouble(double iValue) { _value = iValue; }
  void SetBoolean(bool iValue) { _value = iValue; }
  void SetChar(char iValue) { _value = iValue; }
  void SetOctet(std::uint8_t iValue) { _value = Octet{iValue}; }
  void SetString(std::string iValue) { _value = std::move(iValue); }
  void SetSequence(Sequence iValue) { _value = std::move(iValue); }
  void SetOctetSequence(OctetSequence iValue) { _value = std::move(iValue); }
  void SetUnicodeString(YaxUnicodeString iValue) { _value = std::move(iValue); }

  // Each answers false, leaving the output untouched, when the value is of another kind.
  bool GetShort(std::int16_t& oValue) const { return Extract(oValue); }
  bool GetLong(std::int32_t& oValue) const { return Extract(oValue); }
  bool GetUShort(std::uint16_t& oValue) const { return Extract(oValue); }
  bool GetULong(std::uint32_t& oValue) const { return Extract(oValue); }
  bool GetDouble(double& oValue) const { return Extract(oValue); }
  bool GetBoolean(bool& oValue) const { return Extract(oValue); }
  bool GetChar(char& oValue) const { return Extract(oValue); }
  bool GetOctet(std::uint8_t& oValue) const;
  bool GetString(std::string& oValue) const { return Extract(oValue); }
  bool GetSequence(Sequence& oValue) const { return Extract(oValue); }
  bool GetOctetSequence(OctetSequence& oValue) const { return Extract(oValue); }
  bool GetUnicodeString(YaxUnicodeString& oValue) const { return Extract(oValue); }

  friend bool operator==(const CORBAAny&, const CORBAAny&) = default;

 private:
  struct Octet {
    std::uint8_t value;
    friend bool operator==(const Octet&, const Octet&) = default;
  };
  template <class T>
  bool Extract(T& oValue) const {
    const T* held = std::get_if<T>(&_value);
    if (!held) return false;
    oValue = *held;
    return true;
  }

  std::variant<std::monostate, std::int16_t, std::int32_t, std::uint16_t, std::uint32_t, double, bool, char,
               Octet, std::string, Sequence, OctetSequence, YaxUnicodeString>
      _value;
};

// An in-memory record: a sequence of typed, labelled values, written in order, read back in the
// same order, and saved as bytes that another process can load.
//
// Writing appends. Reading walks from the start (or from Rewind) and checks each entry's type: the
// signed and unsigned integers of one width read as each other (so a negative Long survives a
// ULong), anything else is a type mismatch. Labels are stored but reading never compares them.
//
// A read past the end or of another type puts the stream in a lasting failed state: that read and
// every later one answer E_FAIL and leave their outputs untouched, until SetFailed(false) or
// Rewind. A count found in a record is to be checked against GetBytesLeft (CanHold does the sum for
// a count of entries) before it is trusted.
//
// Byte form (all integers little-endian, doubles as their IEEE-754 bits, so every value, -0.0,
// NaN payloads and denormals included, comes back bit for bit):
//   saved form   "TVMS" | u8 format version (1) | u8 flags (bit 0: failed) | entries...
//   entry        u8 type | u32 label length | label bytes | u32 value length | value bytes
//   values       Boolean, UChar: 1 byte         Short, UShort: 2        Long, ULong: 4
//                Double: 8                      String, UChar array: the bytes (the value length)
//                Point, Vector: x y z           Axis: origin, then the three directions
//                Plane: origin, first, second direction
//                Transformation: the twelve coefficients by columns (M(i, j) at 3 j + i, then V)
//                Config: i32 modeler level | i32 solver level (0: none)
// Type codes below kFirstDerivedType belong to this class; derived streams use the codes from
// kFirstDerivedType up through WriteEntry and ReadEntry, and may describe them by overriding
// DescribeValue.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "YaxMathAxis.h"
#include "YaxMathPlane.h"
#include "YaxMathPoint.h"
#include "YaxMathTransformation.h"
#include "YaxMathVector.h"
#include "YaxString.h"
#include "YaxTypes.h"

class YaxSoftwareConfiguration;

// Stored type codes: they are part of the byte form and never change.
enum class YaxMathStreamType : std::uint8_t {
  Boolean = 1,
  UChar = 2,
  UCharArray = 3,
  Short = 4,
  UShort = 5,
  Long = 6,
  ULong = 7,
  Double = 8,
  String = 9,
  Point = 10,
  Vector = 11,
  Axis = 12,
  Plane = 13,
  Transformation = 14,
  Config = 15,
};

// One entry as listed for tests and dumps: its type code and name, its label and its value as text.
struct YaxMathStreamEntry {
  std::uint8_t type = 0;
  std::string typeName;
  std::string label;
  std::string value;
};

class YaxMathStream {
 public:
  static constexpr std::uint8_t kFirstDerivedType = 64;
  static constexpr std::uint8_t kFormatVersion = 1;

  YaxMathStream() = default;
  virtual ~YaxMathStream() = default;
  YaxMathStream(const YaxMathStream&) = default;
  YaxMathStream& operator=(const YaxMathStream&) = default;
  YaxMathStream(YaxMathStream&&) = default;
  YaxMathStream& operator=(YaxMathStream&&) = default;

  // Writes always succeed (S_OK) and append, whatever the failed state.
  HRESULT WriteBoolean(YaxBoolean iValue, const char* iLabel = "");
  HRESULT WriteUChar(unsigned char iValue, const char* iLabel = "");
  // iLength bytes from iValues (which may be null when iLength is 0).
  HRESULT WriteUChar(const unsigned char* iValues, YaxULONG32 iLength, const char* iLabel = "");
  HRESULT WriteShort(std::int16_t iValue, const char* iLabel = "");
  HRESULT WriteUShort(std::uint16_t iValue, const char* iLabel = "");
  HRESULT WriteLong(YaxLONG32 iValue, const char* iLabel = "");
  HRESULT WriteULong(YaxULONG32 iValue, const char* iLabel = "");
  HRESULT WriteDouble(double iValue, const char* iLabel = "");
  // A null text is written as the empty string.
  HRESULT WriteString(const char* iValue, const char* iLabel = "");
  HRESULT WriteString(const YaxString& iValue, const char* iLabel = "");
  HRESULT WritePoint(const YaxMathPoint& iValue, const char* iLabel = "");
  HRESULT WriteVector(const YaxMathVector& iValue, const char* iLabel = "");
  HRESULT WriteAxis(const YaxMathAxis& iValue, const char* iLabel = "");
  HRESULT WritePlane(const YaxMathPlane& iValue, const char* iLabel = "");
  HRESULT WriteTransformation(const YaxMathTransformation& iValue, const char* iLabel = "");
  // The configuration's levels; E_FAIL and nothing written for null.
  HRESULT WriteConfig(const YaxSoftwareConfiguration* iValue, const char* iLabel = "");

  // Reads answer S_OK, or E_FAIL with the output untouched and the stream failed.
  HRESULT ReadBoolean(YaxBoolean& oValue, const char* iLabel = "");
  HRESULT ReadBoolean(bool& oValue, const char* iLabel = "");
  HRESULT ReadUChar(unsigned char& oValue, const char* iLabel = "");
  // Exactly iLength bytes: an array of another length is a mismatch.
  HRESULT ReadUChar(unsigned char* oValues, YaxULONG32 iLength, const char* iLabel = "");
  HRESULT ReadShort(std::int16_t& oValue, const char* iLabel = "");
  HRESULT ReadUShort(std::uint16_t& oValue, const char* iLabel = "");
  HRESULT ReadLong(YaxLONG32& oValue, const char* iLabel = "");
  HRESULT ReadULong(YaxULONG32& oValue, const char* iLabel = "");
  HRESULT ReadDouble(double& oValue, const char* iLabel = "");
  HRESULT ReadString(YaxString& oValue, const char* iLabel = "");
  HRESULT ReadString(std::string& oValue, const char* iLabel = "");
  HRESULT ReadPoint(YaxMathPoint& oValue, const char* iLabel = "");
  HRESULT ReadVector(YaxMathVector& oValue, const char* iLabel = "");
  HRESULT ReadAxis(YaxMathAxis& oValue, const char* iLabel = "");
  HRESULT ReadPlane(YaxMathPlane& oValue, const char* iLabel = "");
  HRESULT ReadTransformation(YaxMathTransformation& oValue, const char* iLabel = "");
  // Sets the levels of an existing configuration; E_FAIL for null (the stream is then not failed).
  HRESULT ReadConfig(YaxSoftwareConfiguration* ioValue, const char* iLabel = "");

  bool IsFailed() const { return _failed; }
  void SetFailed(bool iFailed = true) { _failed = iFailed; }
  bool IsAtEnd() const { return _position >= _bytes.size(); }
  // Bytes between the read position and the end.
  std::size_t GetBytesLeft() const { return _bytes.size() - _position; }
  // Could iCount more entries of that type (with empty labels and, for strings and arrays, empty
  // values) fit in what is left? A count read from a record must pass this before it sizes anything.
  bool CanHold(std::uint64_t iCount, YaxMathStreamType iType) const;
  // Size of the smallest entry of that type.
  static std::size_t GetMinimumEntrySize(YaxMathStreamType iType);

  // Back to the first entry, with the failed state cleared.
  void Rewind();
  // Appends the other stream's entries after this one's; the read position and state are kept.
  void Append(const YaxMathStream& iOther);
  // Drops every entry and clears the state.
  void Clear();
  // Number of entry bytes (not counting the saved form's header).
  std::size_t GetSize() const { return _bytes.size(); }

  // The saved form, and its inverse. Load fails (E_FAIL, stream untouched) on a foreign or truncated
  // header or another format version; the entries themselves are checked as they are read.
  std::vector<std::uint8_t> Save() const;
  HRESULT Load(const std::uint8_t* iBytes, std::size_t iSize);
  HRESULT Load(const std::vector<std::uint8_t>& iBytes) { return Load(iBytes.data(), iBytes.size()); }

  // Every entry from the first, whatever the read position; a cut entry ends the list with an entry
  // of type 0 named "truncated".
  std::vector<YaxMathStreamEntry> ListEntries() const;

 protected:
  // Appends one entry of a derived type with its value bytes.
  void WriteEntry(std::uint8_t iType, const char* iLabel, const void* iValue, std::size_t iSize);
  // Reads the next entry when its type is iType (or its signed or unsigned twin) and gives its value
  // bytes, which stay valid until the next write; otherwise fails the stream and answers false.
  bool ReadEntry(std::uint8_t iType, const std::uint8_t*& oValue, std::size_t& oSize);
  // Type code of the next entry, or false at the end or on a failed stream.
  bool PeekType(std::uint8_t& oType) const;

  // Text forms of entries for ListEntries. Derived streams describe their own types.
  virtual std::string DescribeType(std::uint8_t iType) const;
  virtual std::string DescribeValue(std::uint8_t iType, const std::uint8_t* iValue, std::size_t iSize) const;

 private:
  template <class Unsigned>
  void WriteInteger(YaxMathStreamType iType, const char* iLabel, Unsigned iValue);
  template <class Unsigned>
  bool ReadInteger(YaxMathStreamType iType, Unsigned& oValue);
  // Reads a value of a fixed width into iWidth bytes of oBytes.
  bool ReadFixed(YaxMathStreamType iType, void* oBytes, std::size_t iWidth);
  bool ReadDoubles(YaxMathStreamType iType, double* oValues, std::size_t iCount);
  void WriteDoubles(YaxMathStreamType iType, const char* iLabel, const double* iValues, std::size_t iCount);

  std::vector<std::uint8_t> _bytes;  // the entries
  std::size_t _position = 0;         // read position in _bytes
  bool _failed = false;
};

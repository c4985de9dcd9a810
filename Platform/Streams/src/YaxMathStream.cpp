/*
 * Encodes typed, labelled values into one growing byte buffer and reads them back in the order
 * they were written. The Write methods turn their value into little-endian bytes and end in
 * WriteEntry, which appends one entry; the Read methods go through ReadEntry, which locates the
 * entry at the current position, checks its type and steps past it. A failed entry read sets a
 * sticky flag that makes later entry reads fail until the state is reset, as Rewind does. Save and
 * Load wrap the buffer in a short header, and ListEntries walks the whole buffer as text without
 * touching the read position.
 */
#include "YaxMathStream.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <limits>

#include "StreamBytes.h"
#include "YaxSoftwareConfiguration.h"

using yax_stream::GetDouble;
using yax_stream::GetLittleEndian;
using yax_stream::PutDouble;
using yax_stream::PutLittleEndian;

namespace {

using Type = YaxMathStreamType;

// Save puts these bytes first, and Load refuses a buffer that starts otherwise.
constexpr std::array<std::uint8_t, 4> kMagic = {'T', 'V', 'M', 'S'};
constexpr std::size_t kSavedHeaderSize = kMagic.size() + 2;  // magic, format version, flags
// The one flag bit in use. Load refuses a header with any other bit set: flags 0x03 leave 0x02
// after masking and are rejected.
constexpr std::uint8_t kFlagFailed = 0x01;
// Type byte, label length, value length.
constexpr std::size_t kEntryHeaderSize = 1 + 4 + 4;

constexpr std::uint8_t Code(Type iType) { return static_cast<std::uint8_t>(iType); }

// Signed and unsigned integers of one width read as each other.
std::uint8_t TwinOf(std::uint8_t iType) {
  // Lets a value written as Short -1 (bytes FF FF) be read as UShort 65535, and the reverse.
  // Widths never mix: a Short is no twin of a Long. Any other type is its own twin, so the check
  // in ReadEntry then accepts only the exact type.
  switch (static_cast<Type>(iType)) {
    case Type::Short: return Code(Type::UShort);
    case Type::UShort: return Code(Type::Short);
    case Type::Long: return Code(Type::ULong);
    case Type::ULong: return Code(Type::Long);
    default: return iType;
  }
}

// Bytes of one encoded double; the widths of the geometric types are multiples of it.
constexpr std::size_t kDoubleWidth = 8;

// Value width of a fixed-width type, 0 for the types of any length.
std::size_t WidthOf(Type iType) {
  // These widths must agree with what the Write methods emit, since GetMinimumEntrySize and
  // DescribeValue rely on them. A Plane is an origin and two directions, 9 doubles or 72 bytes; an
  // Axis has a third direction, 12 doubles or 96 bytes. UCharArray, String and unknown codes give
  // 0.
  switch (iType) {
    case Type::Boolean:
    case Type::UChar: return 1;
    case Type::Short:
    case Type::UShort: return 2;
    case Type::Long:
    case Type::ULong: return 4;
    case Type::Double: return kDoubleWidth;
    case Type::Point:
    case Type::Vector: return 3 * kDoubleWidth;
    case Type::Plane: return 9 * kDoubleWidth;
    case Type::Axis:
    case Type::Transformation: return 12 * kDoubleWidth;
    case Type::Config: return 4 + 4;
    default: return 0;
  }
}

// One entry located in a byte buffer; every offset has been checked against the buffer's size.
struct Located {
  std::uint8_t type = 0;
  // Offsets count from the start of the buffer, not of the entry.
  std::size_t labelStart = 0;
  std::size_t labelSize = 0;
  std::size_t valueStart = 0;
  std::size_t valueSize = 0;
  // One past the value's last byte, which is where the next entry starts.
  std::size_t end = 0;
};

// Locates the entry at iPosition. Lengths are compared with what is left before any is used, so a
// cut or forged record can never send a read out of the buffer.
bool Locate(const std::vector<std::uint8_t>& iBytes, std::size_t iPosition, Located& oEntry) {
  // The first test keeps the unsigned subtraction in the second from wrapping round. After both,
  // at least the 9 header bytes are there, so the type and the label length can be read.
  if (iPosition > iBytes.size() || iBytes.size() - iPosition < kEntryHeaderSize) return false;
  const std::uint8_t* at = iBytes.data() + iPosition;
  Located entry;
  entry.type = at[0];
  entry.labelSize = GetLittleEndian<std::uint32_t>(at + 1);
  // What follows the type and the label length. It still includes the 4 bytes of the value length,
  // so it is at least 4 and the subtraction below cannot wrap.
  std::size_t left = iBytes.size() - iPosition - (1 + 4);
  // The label must leave room for the value length behind it. In a buffer of 14 bytes read from 0,
  // left is 9, so a label of 5 bytes passes here and one of 6 does not.
  if (entry.labelSize > left - 4) return false;
  entry.labelStart = iPosition + 1 + 4;
  const std::size_t valueSizeAt = entry.labelStart + entry.labelSize;
  entry.valueSize = GetLittleEndian<std::uint32_t>(iBytes.data() + valueSizeAt);
  entry.valueStart = valueSizeAt + 4;
  left = iBytes.size() - entry.valueStart;
  // An empty value at the very end passes, with left and valueSize both 0.
  if (entry.valueSize > left) return false;
  entry.end = entry.valueStart + entry.valueSize;
  // Written only on success, so a caller's entry stays as it was when the record is cut.
  oEntry = entry;
  return true;
}

std::string DoubleText(double iValue) {
  char text[32];
  // 17 significant digits are enough to tell any two doubles apart, at the price of texts such as
  // 0.10000000000000001 for 0.1. The longest result, such as -2.2250738585072014e-308, has 24
  // characters and fits the buffer.
  std::snprintf(text, sizeof text, "%.17g", iValue);
  return text;
}

}  // namespace

// ---- writing

void YaxMathStream::WriteEntry(std::uint8_t iType, const char* iLabel, const void* iValue,
                               std::size_t iSize) {
  // Layout: type byte, label length, label without a terminating zero, value length, value. A Long
  // 5 labelled "n" takes 1 + 4 + 1 + 4 + 4 = 14 bytes. A null label is stored like an empty one.
  const std::size_t labelSize = iLabel ? std::strlen(iLabel) : 0;
  _bytes.push_back(iType);
  PutLittleEndian(_bytes, static_cast<std::uint32_t>(labelSize));
  _bytes.insert(_bytes.end(), iLabel, iLabel + labelSize);
  PutLittleEndian(_bytes, static_cast<std::uint32_t>(iSize));
  const auto* value = static_cast<const std::uint8_t*>(iValue);
  // An empty value may come with a null pointer; its entry then ends with the zero length.
  if (iSize) _bytes.insert(_bytes.end(), value, value + iSize);
}

// The argument's own type fixes the number of bytes stored, so signed callers cast to the unsigned
// type of exactly the width that WidthOf and the reader expect.
template <class Unsigned>
void YaxMathStream::WriteInteger(YaxMathStreamType iType, const char* iLabel, Unsigned iValue) {
  std::vector<std::uint8_t> bytes;
  PutLittleEndian(bytes, iValue);
  WriteEntry(Code(iType), iLabel, bytes.data(), bytes.size());
}

HRESULT YaxMathStream::WriteBoolean(YaxBoolean iValue, const char* iLabel) {
  WriteInteger(Type::Boolean, iLabel, iValue);
  return S_OK;
}

HRESULT YaxMathStream::WriteUChar(unsigned char iValue, const char* iLabel) {
  WriteInteger(Type::UChar, iLabel, iValue);
  return S_OK;
}

HRESULT YaxMathStream::WriteUChar(const unsigned char* iValues, YaxULONG32 iLength, const char* iLabel) {
  // A null array is stored as an empty one whatever iLength says, and then reads back only with a
  // length of 0.
  WriteEntry(Code(Type::UCharArray), iLabel, iValues, iValues ? iLength : 0);
  return S_OK;
}

HRESULT YaxMathStream::WriteShort(std::int16_t iValue, const char* iLabel) {
  // The cast keeps the bit pattern: -2 becomes 65534 and is stored as FE FF. ReadShort casts back.
  WriteInteger(Type::Short, iLabel, static_cast<std::uint16_t>(iValue));
  return S_OK;
}

HRESULT YaxMathStream::WriteUShort(std::uint16_t iValue, const char* iLabel) {
  WriteInteger(Type::UShort, iLabel, iValue);
  return S_OK;
}

HRESULT YaxMathStream::WriteLong(YaxLONG32 iValue, const char* iLabel) {
  WriteInteger(Type::Long, iLabel, static_cast<std::uint32_t>(iValue));
  return S_OK;
}

HRESULT YaxMathStream::WriteULong(YaxULONG32 iValue, const char* iLabel) {
  WriteInteger(Type::ULong, iLabel, iValue);
  return S_OK;
}

// Shared by Double and the geometric types: the values lie one after the other, 8 bytes each, with
// no count in front. The type alone tells the reader how many there are.
void YaxMathStream::WriteDoubles(YaxMathStreamType iType, const char* iLabel, const double* iValues,
                                 std::size_t iCount) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(8 * iCount);
  for (std::size_t i = 0; i < iCount; ++i) PutDouble(bytes, iValues[i]);
  WriteEntry(Code(iType), iLabel, bytes.data(), bytes.size());
}

HRESULT YaxMathStream::WriteDouble(double iValue, const char* iLabel) {
  WriteDoubles(Type::Double, iLabel, &iValue, 1);
  return S_OK;
}

HRESULT YaxMathStream::WriteString(const char* iValue, const char* iLabel) {
  // Null and "" give the same entry, so a null string reads back as empty.
  WriteEntry(Code(Type::String), iLabel, iValue, iValue ? std::strlen(iValue) : 0);
  return S_OK;
}

HRESULT YaxMathStream::WriteString(const YaxString& iValue, const char* iLabel) {
  // The length is the string's own size, not the distance to the first zero byte as in the const
  // char* form.
  WriteEntry(Code(Type::String), iLabel, iValue.str().data(), iValue.str().size());
  return S_OK;
}

HRESULT YaxMathStream::WritePoint(const YaxMathPoint& iValue, const char* iLabel) {
  double values[3];
  iValue.GetCoord(values);
  WriteDoubles(Type::Point, iLabel, values, 3);
  return S_OK;
}

HRESULT YaxMathStream::WriteVector(const YaxMathVector& iValue, const char* iLabel) {
  double values[3];
  iValue.GetCoord(values);
  WriteDoubles(Type::Vector, iLabel, values, 3);
  return S_OK;
}

HRESULT YaxMathStream::WriteAxis(const YaxMathAxis& iValue, const char* iLabel) {
  // Origin, then the first, second and third directions, three coordinates each. ReadAxis takes
  // them apart at the same offsets 0, 3, 6 and 9, so the two must change together.
  double values[12];
  iValue.GetOrigin().GetCoord(values);
  iValue.GetFirstDirection().GetCoord(values + 3);
  iValue.GetSecondDirection().GetCoord(values + 6);
  iValue.GetThirdDirection().GetCoord(values + 9);
  WriteDoubles(Type::Axis, iLabel, values, 12);
  return S_OK;
}

HRESULT YaxMathStream::WritePlane(const YaxMathPlane& iValue, const char* iLabel) {
  // Only two directions are stored; ReadPlane hands them with the origin to Set.
  double values[9];
  iValue.GetOrigin().GetCoord(values);
  iValue.GetFirstDirection().GetCoord(values + 3);
  iValue.GetSecondDirection().GetCoord(values + 6);
  WriteDoubles(Type::Plane, iLabel, values, 9);
  return S_OK;
}

HRESULT YaxMathStream::WriteTransformation(const YaxMathTransformation& iValue, const char* iLabel) {
  double values[12];
  // The 12 coefficients keep the order GetCoefficients gives them, and ReadTransformation passes
  // them to SetCoefficients unchanged.
  iValue.GetCoefficients(values, 12);
  WriteDoubles(Type::Transformation, iLabel, values, 12);
  return S_OK;
}

HRESULT YaxMathStream::WriteConfig(const YaxSoftwareConfiguration* iValue, const char* iLabel) {
  // Nothing is written for null, so a reader must not expect an entry here.
  if (!iValue) return E_FAIL;
  std::vector<std::uint8_t> bytes;
  // Modeler level first, then solver level, 4 bytes each; ReadConfig and DescribeValue rely on
  // this order. The unsigned cast keeps negative levels, which both cast back.
  PutLittleEndian(bytes, static_cast<std::uint32_t>(iValue->GetModelerLevel()));
  PutLittleEndian(bytes, static_cast<std::uint32_t>(iValue->GetSolverLevel()));
  WriteEntry(Code(Type::Config), iLabel, bytes.data(), bytes.size());
  return S_OK;
}

// ---- reading

bool YaxMathStream::PeekType(std::uint8_t& oType) const {
  // Neither moves the position nor sets the failed flag, so a caller can use it to choose the next
  // Read or to notice the end. It gives the type as stored, not its twin. False stands for the
  // end, a cut entry or a stream that has already failed.
  Located entry;
  if (_failed || !Locate(_bytes, _position, entry)) return false;
  oType = entry.type;
  return true;
}

// On failure the position stays at the offending entry, and reading at the end of the stream
// counts as a failure too. The value pointer refers into the stream's own buffer, so it must be
// used before anything is written, loaded or cleared.
bool YaxMathStream::ReadEntry(std::uint8_t iType, const std::uint8_t*& oValue, std::size_t& oSize) {
  Located entry;
  if (_failed || !Locate(_bytes, _position, entry) || (entry.type != iType && entry.type != TwinOf(iType))) {
    _failed = true;
    return false;
  }
  _position = entry.end;
  oValue = _bytes.data() + entry.valueStart;
  oSize = entry.valueSize;
  return true;
}

// An entry of another width is a mismatch: the stream fails where it stood.
bool YaxMathStream::ReadFixed(YaxMathStreamType iType, void* oBytes, std::size_t iWidth) {
  // ReadEntry moves past the entry before the width can be compared, so the start is kept for
  // going back. Asking for 4 bytes of a 5-byte UCharArray ends here, with the position before that
  // array.
  const std::size_t start = _position;
  const std::uint8_t* value = nullptr;
  std::size_t size = 0;
  if (!ReadEntry(Code(iType), value, size)) return false;
  if (size != iWidth) {
    _position = start;
    _failed = true;
    return false;
  }
  // With no bytes to copy the destination may be null, which memcpy does not accept.
  if (iWidth) std::memcpy(oBytes, value, iWidth);
  return true;
}

bool YaxMathStream::ReadDoubles(YaxMathStreamType iType, double* oValues, std::size_t iCount) {
  // Decoding goes through a buffer of its own, so oValues is untouched when the entry does not
  // match.
  std::vector<std::uint8_t> bytes(8 * iCount);
  if (!ReadFixed(iType, bytes.data(), bytes.size())) return false;
  for (std::size_t i = 0; i < iCount; ++i) oValues[i] = GetDouble(bytes.data() + 8 * i);
  return true;
}

// The size of Unsigned is the width demanded of the entry; oValue changes only on success.
template <class Unsigned>
bool YaxMathStream::ReadInteger(YaxMathStreamType iType, Unsigned& oValue) {
  std::uint8_t bytes[sizeof(Unsigned)];
  if (!ReadFixed(iType, bytes, sizeof bytes)) return false;
  oValue = GetLittleEndian<Unsigned>(bytes);
  return true;
}

// The label parameter is unnamed here and in the other Reads that decode an entry: labels are not
// compared, so only the order and the types of the entries must match the writing side.
HRESULT YaxMathStream::ReadBoolean(YaxBoolean& oValue, const char*) {
  return ReadInteger(Type::Boolean, oValue) ? S_OK : E_FAIL;
}

HRESULT YaxMathStream::ReadBoolean(bool& oValue, const char*) {
  // Read through a YaxBoolean because the entry holds an integer; any nonzero value gives true.
  YaxBoolean value = 0;
  if (!ReadInteger(Type::Boolean, value)) return E_FAIL;
  oValue = value != 0;
  return S_OK;
}

HRESULT YaxMathStream::ReadUChar(unsigned char& oValue, const char*) {
  return ReadInteger(Type::UChar, oValue) ? S_OK : E_FAIL;
}

// The caller must know the exact length: a stored array of another size fails the stream instead
// of being cut or padded. A null destination is accepted only for length 0, and otherwise fails
// the stream before the entry is looked at.
HRESULT YaxMathStream::ReadUChar(unsigned char* oValues, YaxULONG32 iLength, const char*) {
  if (!oValues && iLength) {
    _failed = true;
    return E_FAIL;
  }
  return ReadFixed(Type::UCharArray, oValues, iLength) ? S_OK : E_FAIL;
}

// Two's complement both ways: the twin types share their bits.
HRESULT YaxMathStream::ReadShort(std::int16_t& oValue, const char*) {
  std::uint16_t bits = 0;
  if (!ReadInteger(Type::Short, bits)) return E_FAIL;
  oValue = static_cast<std::int16_t>(bits);
  return S_OK;
}

HRESULT YaxMathStream::ReadUShort(std::uint16_t& oValue, const char*) {
  return ReadInteger(Type::UShort, oValue) ? S_OK : E_FAIL;
}

HRESULT YaxMathStream::ReadLong(YaxLONG32& oValue, const char*) {
  std::uint32_t bits = 0;
  if (!ReadInteger(Type::Long, bits)) return E_FAIL;
  oValue = static_cast<YaxLONG32>(bits);
  return S_OK;
}

HRESULT YaxMathStream::ReadULong(YaxULONG32& oValue, const char*) {
  return ReadInteger(Type::ULong, oValue) ? S_OK : E_FAIL;
}

HRESULT YaxMathStream::ReadDouble(double& oValue, const char*) {
  return ReadDoubles(Type::Double, &oValue, 1) ? S_OK : E_FAIL;
}

HRESULT YaxMathStream::ReadString(std::string& oValue, const char*) {
  const std::uint8_t* value = nullptr;
  std::size_t size = 0;
  // Uses ReadEntry directly because a string may have any length, so there is no width to compare.
  if (!ReadEntry(Code(Type::String), value, size)) return E_FAIL;
  // The bytes are copied with their stored size, so zero bytes inside the text are kept.
  oValue.assign(reinterpret_cast<const char*>(value), size);
  return S_OK;
}

HRESULT YaxMathStream::ReadString(YaxString& oValue, const char* iLabel) {
  std::string text;
  if (ReadString(text, iLabel) != S_OK) return E_FAIL;
  oValue = YaxString(std::move(text));
  return S_OK;
}

HRESULT YaxMathStream::ReadPoint(YaxMathPoint& oValue, const char*) {
  double values[3];
  if (!ReadDoubles(Type::Point, values, 3)) return E_FAIL;
  oValue.SetCoord(values);
  return S_OK;
}

HRESULT YaxMathStream::ReadVector(YaxMathVector& oValue, const char*) {
  double values[3];
  if (!ReadDoubles(Type::Vector, values, 3)) return E_FAIL;
  oValue.SetCoord(values);
  return S_OK;
}

HRESULT YaxMathStream::ReadAxis(YaxMathAxis& oValue, const char*) {
  double values[12];
  if (!ReadDoubles(Type::Axis, values, 12)) return E_FAIL;
  oValue = YaxMathAxis(YaxMathPoint(values), YaxMathVector(values + 3), YaxMathVector(values + 6),
                       YaxMathVector(values + 9));
  return S_OK;
}

// The directions were orthonormal when written, so Set keeps them bit for bit.
HRESULT YaxMathStream::ReadPlane(YaxMathPlane& oValue, const char*) {
  double values[9];
  if (!ReadDoubles(Type::Plane, values, 9)) return E_FAIL;
  // Filled apart from oValue, so that a plane Set refuses leaves the caller's value as it was. By
  // then the entry has been consumed, so the position is behind it although the stream is marked
  // failed.
  YaxMathPlane plane;
  if (plane.Set(YaxMathPoint(values), YaxMathVector(values + 3), YaxMathVector(values + 6)) != S_OK) {
    _failed = true;
    return E_FAIL;
  }
  oValue = plane;
  return S_OK;
}

HRESULT YaxMathStream::ReadTransformation(YaxMathTransformation& oValue, const char*) {
  double values[12];
  if (!ReadDoubles(Type::Transformation, values, 12)) return E_FAIL;
  oValue.SetCoefficients(values, 12);
  return S_OK;
}

HRESULT YaxMathStream::ReadConfig(YaxSoftwareConfiguration* ioValue, const char*) {
  // A null target leaves the stream alone: the entry is not consumed and the failed flag is not
  // set.
  if (!ioValue) return E_FAIL;
  std::uint8_t bytes[8];
  if (!ReadFixed(Type::Config, bytes, 8)) return E_FAIL;
  ioValue->SetModelerLevel(static_cast<std::int32_t>(GetLittleEndian<std::uint32_t>(bytes)));
  ioValue->SetSolverLevel(static_cast<std::int32_t>(GetLittleEndian<std::uint32_t>(bytes + 4)));
  return S_OK;
}

// ---- state, sizes, whole streams

std::size_t YaxMathStream::GetMinimumEntrySize(YaxMathStreamType iType) {
  // The size with an empty label, and for types of any length with an empty value as well: 9 bytes
  // for a String, 9 + 24 = 33 for a Point.
  return kEntryHeaderSize + WidthOf(iType);
}

// Tells whether iCount entries could still follow, so a count taken from the bytes can be checked
// before memory is reserved for it. With 100 bytes left, 100 / 33 allows 3 Points. Dividing avoids
// the overflow that multiplying a huge count would bring, and the divisor is at least 9. True does
// not promise that the entries are there or have that type.
bool YaxMathStream::CanHold(std::uint64_t iCount, YaxMathStreamType iType) const {
  return iCount <= GetBytesLeft() / GetMinimumEntrySize(iType);
}

void YaxMathStream::Rewind() {
  _position = 0;
  _failed = false;
}

// Only the entries are taken over. This stream's position and failed flag stay, so a reader that
// stopped at the old end without failing goes on with the added entries.
void YaxMathStream::Append(const YaxMathStream& iOther) {
  const std::vector<std::uint8_t> added = iOther._bytes;  // the other may be this stream
  _bytes.insert(_bytes.end(), added.begin(), added.end());
}

void YaxMathStream::Clear() {
  _bytes.clear();
  // Without this the position would point beyond the emptied buffer and miss what is written next.
  Rewind();
}

// The header takes 6 bytes, then the entries follow unchanged. The failed flag is saved but the
// position is not, so a loaded stream starts at its first entry.
std::vector<std::uint8_t> YaxMathStream::Save() const {
  std::vector<std::uint8_t> saved(kMagic.begin(), kMagic.end());
  saved.push_back(kFormatVersion);
  saved.push_back(_failed ? kFlagFailed : 0);
  saved.insert(saved.end(), _bytes.begin(), _bytes.end());
  return saved;
}

HRESULT YaxMathStream::Load(const std::uint8_t* iBytes, std::size_t iSize) {
  // The size is tested before the magic is compared, so the header is read only when it is
  // complete. Exactly 6 bytes is a valid stream without entries.
  if (!iBytes || iSize < kSavedHeaderSize || !std::equal(kMagic.begin(), kMagic.end(), iBytes)) return E_FAIL;
  const std::uint8_t version = iBytes[kMagic.size()];
  const std::uint8_t flags = iBytes[kMagic.size() + 1];
  if (version != kFormatVersion || (flags & ~kFlagFailed) != 0) return E_FAIL;
  // Reached only after the header has passed, so a refused buffer leaves this stream as it was.
  // The entries themselves are not examined here; a cut one shows when it is read or listed.
  _bytes.assign(iBytes + kSavedHeaderSize, iBytes + iSize);
  _position = 0;
  _failed = (flags & kFlagFailed) != 0;
  return S_OK;
}

// ---- listing

std::vector<YaxMathStreamEntry> YaxMathStream::ListEntries() const {
  std::vector<YaxMathStreamEntry> entries;
  // Starts from the first entry and ignores both the read position and the failed flag, so a
  // failed stream can still be listed.
  std::size_t position = 0;
  while (position < _bytes.size()) {
    Located located;
    if (!Locate(_bytes, position, located)) {
      // Where an entry cannot be located there is no way to find the next one, so a closing mark
      // of type 0 ends the list.
      entries.push_back({0, "truncated", "", ""});
      break;
    }
    YaxMathStreamEntry entry;
    entry.type = located.type;
    entry.typeName = DescribeType(located.type);
    entry.label.assign(reinterpret_cast<const char*>(_bytes.data() + located.labelStart), located.labelSize);
    entry.value = DescribeValue(located.type, _bytes.data() + located.valueStart, located.valueSize);
    entries.push_back(std::move(entry));
    // Each located entry is at least 9 bytes long, so the loop moves forward and ends.
    position = located.end;
  }
  return entries;
}

std::string YaxMathStream::DescribeType(std::uint8_t iType) const {
  // Indexed by the type code, so the names must stay in the order of the codes 1 to 15. Code 0 and
  // codes past the table get a made-up name: 40 gives "Type40".
  static constexpr const char* kNames[] = {
      "",       "Boolean", "UChar", "UCharArray", "Short", "UShort", "Long",           "ULong",
      "Double", "String",  "Point", "Vector",     "Axis",  "Plane",  "Transformation", "Config"};
  if (iType < std::size(kNames) && iType != 0) return kNames[iType];
  return "Type" + std::to_string(iType);
}

std::string YaxMathStream::DescribeValue(std::uint8_t iType, const std::uint8_t* iValue,
                                         std::size_t iSize) const {
  const auto type = static_cast<Type>(iType);
  const std::size_t width = WidthOf(type);
  // The reads below trust this check: once it has passed, a fixed-width value has all the bytes
  // its case uses. A Long holding 3 bytes is shown as "(3 bytes)".
  if (width && iSize != width) return "(" + std::to_string(iSize) + " bytes)";
  switch (type) {
    case Type::Boolean:
    case Type::UChar: return std::to_string(iValue[0]);
    case Type::Short:
      return std::to_string(static_cast<std::int16_t>(GetLittleEndian<std::uint16_t>(iValue)));
    case Type::UShort: return std::to_string(GetLittleEndian<std::uint16_t>(iValue));
    case Type::Long: return std::to_string(static_cast<std::int32_t>(GetLittleEndian<std::uint32_t>(iValue)));
    case Type::ULong: return std::to_string(GetLittleEndian<std::uint32_t>(iValue));
    case Type::String: return std::string(reinterpret_cast<const char*>(iValue), iSize);
    case Type::Config: {
      const auto modeler = static_cast<std::int32_t>(GetLittleEndian<std::uint32_t>(iValue));
      const auto solver = static_cast<std::int32_t>(GetLittleEndian<std::uint32_t>(iValue + 4));
      return "modeler " + std::to_string(modeler) + " solver " +
             (solver != YaxTezLevelNone ? std::to_string(solver) : "none");
    }
    case Type::Double:
    case Type::Point:
    case Type::Vector:
    case Type::Axis:
    case Type::Plane:
    case Type::Transformation: {
      std::string text;
      // The size is a multiple of 8 after the width check. A Point (1, 2, 0.5) gives "1 2 0.5".
      for (std::size_t i = 0; i < iSize; i += 8) text += (i ? " " : "") + DoubleText(GetDouble(iValue + i));
      return text;
    }
    // Byte arrays and unknown types appear as two hex digits a byte, high half first: the bytes 3F
    // 0A give "3f0a".
    default: {
      static constexpr char kHex[] = "0123456789abcdef";
      std::string text;
      for (std::size_t i = 0; i < iSize; ++i) {
        text += kHex[iValue[i] >> 4];
        text += kHex[iValue[i] & 0xF];
      }
      return text;
    }
  }
}

// Little-endian byte encoding for the record file, and the CRC-32 that guards it.
//
// The reader never trusts a length it finds: every take is checked against the bytes left, and the
// first short take leaves the reader failed for good.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace torvane::records {

// CRC-32 of the IEEE 802.3 polynomial (reflected 0xEDB88320), as used by zip and PNG.
std::uint32_t Crc32(const std::uint8_t* iBytes, std::size_t iCount);

class BytesWriter {
 public:
  void PutU8(std::uint8_t iValue) { _bytes.push_back(iValue); }
  void PutU16(std::uint16_t iValue) { PutLittleEndian(iValue, 2); }
  void PutU32(std::uint32_t iValue) { PutLittleEndian(iValue, 4); }
  void PutU64(std::uint64_t iValue) { PutLittleEndian(iValue, 8); }
  void PutRaw(const std::uint8_t* iBytes, std::size_t iCount) {
    _bytes.insert(_bytes.end(), iBytes, iBytes + iCount);
  }
  // A 32-bit length, then the bytes.
  void PutBlock(const std::vector<std::uint8_t>& iBytes);
  void PutText(const std::string& iText);

  std::vector<std::uint8_t>& Bytes() { return _bytes; }

 private:
  void PutLittleEndian(std::uint64_t iValue, int iWidth);
  std::vector<std::uint8_t> _bytes;
};

class BytesReader {
 public:
  BytesReader(const std::uint8_t* iBytes, std::size_t iCount) : _bytes(iBytes), _left(iCount) {}

  bool GetU8(std::uint8_t& oValue) { return GetUnsigned(oValue); }
  bool GetU16(std::uint16_t& oValue) { return GetUnsigned(oValue); }
  bool GetU32(std::uint32_t& oValue) { return GetUnsigned(oValue); }
  bool GetU64(std::uint64_t& oValue) { return GetUnsigned(oValue); }
  bool GetBlock(std::vector<std::uint8_t>& oBytes);
  bool GetText(std::string& oText);

  std::size_t Left() const { return _left; }
  bool Failed() const { return _failed; }

 private:
  bool GetLittleEndian(std::uint64_t& oValue, int iWidth);
  template <class T>
  bool GetUnsigned(T& oValue) {
    std::uint64_t value = 0;
    if (!GetLittleEndian(value, sizeof(T))) return false;
    oValue = static_cast<T>(value);
    return true;
  }
  // Answers the next iCount bytes, or null (and fails) when fewer are left.
  const std::uint8_t* Take(std::size_t iCount);

  const std::uint8_t* _bytes;
  std::size_t _left;
  bool _failed = false;
};

}  // namespace torvane::records

/*
 * Appends integers, blocks and text to a growing vector, and reads them back from a range it does
 * not own. A reader has to make its calls in the order and widths the writer used, since nothing
 * in the bytes marks a field. Reads go through Take, the one place that checks bounds. Crc32 works
 * apart from both, on bytes already finished.
 */
#include "RecordBytes.h"

#include <array>

namespace torvane::records {

namespace {

constexpr std::uint32_t kCrcPolynomial = 0xEDB88320u;

constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t entry = 0; entry < table.size(); ++entry) {
    std::uint32_t value = entry;
    // The low bit is the one shifted out, as the reflected polynomial needs. Entry 128 shifts down
    // to 1 in seven steps, and the eighth makes it 0xEDB88320.
    for (int bit = 0; bit < 8; ++bit) value = (value & 1u) ? (value >> 1) ^ kCrcPolynomial : value >> 1;
    table[entry] = value;
  }
  return table;
}

constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

}  // namespace

std::uint32_t Crc32(const std::uint8_t* iBytes, std::size_t iCount) {
  std::uint32_t crc = 0xFFFFFFFFu;
  // The low byte of the register, mixed with the next input byte, picks the table entry. With no
  // input the two inversions cancel and the result is 0.
  for (std::size_t i = 0; i < iCount; ++i) crc = kCrcTable[(crc ^ iBytes[i]) & 0xFFu] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

void BytesWriter::PutLittleEndian(std::uint64_t iValue, int iWidth) {
  // PutU16(0x1234) appends 0x34, then 0x12.
  for (int i = 0; i < iWidth; ++i) _bytes.push_back(static_cast<std::uint8_t>(iValue >> (8 * i)));
}

void BytesWriter::PutBlock(const std::vector<std::uint8_t>& iBytes) {
  PutU32(static_cast<std::uint32_t>(iBytes.size()));
  PutRaw(iBytes.data(), iBytes.size());
}

void BytesWriter::PutText(const std::string& iText) {
  PutU32(static_cast<std::uint32_t>(iText.size()));
  PutRaw(reinterpret_cast<const std::uint8_t*>(iText.data()), iText.size());
}

const std::uint8_t* BytesReader::Take(std::size_t iCount) {
  // Comparing the count with what is left, before the pointer moves, keeps a huge count from
  // overflowing it.
  if (_failed || iCount > _left) {
    _failed = true;
    return nullptr;
  }
  const std::uint8_t* taken = _bytes;
  _bytes += iCount;
  _left -= iCount;
  return taken;
}

bool BytesReader::GetLittleEndian(std::uint64_t& oValue, int iWidth) {
  const std::uint8_t* bytes = Take(static_cast<std::size_t>(iWidth));
  if (!bytes) return false;
  std::uint64_t value = 0;
  // Each byte is widened first, because a shift by up to 56 would not fit an int.
  for (int i = 0; i < iWidth; ++i) value |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
  oValue = value;
  return true;
}

bool BytesReader::GetBlock(std::vector<std::uint8_t>& oBytes) {
  std::uint32_t count = 0;
  if (!GetU32(count)) return false;
  const std::uint8_t* bytes = Take(count);
  if (!bytes) return false;
  // Reached only after Take accepted the count, so a damaged length allocates nothing and leaves
  // the output as it was.
  oBytes.assign(bytes, bytes + count);
  return true;
}

bool BytesReader::GetText(std::string& oText) {
  std::uint32_t count = 0;
  if (!GetU32(count)) return false;
  const std::uint8_t* bytes = Take(count);
  if (!bytes) return false;
  oText.assign(reinterpret_cast<const char*>(bytes), count);
  return true;
}

}  // namespace torvane::records

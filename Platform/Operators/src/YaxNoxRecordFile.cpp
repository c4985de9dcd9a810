// The record file:
//
//   offset  size  field
//   0       8     magic "TVRECORD"
//   8       2     format version (1)
//   10      2     reserved, 0 (a reader refuses other values)
//   12      8     payload length in bytes
//   20      4     CRC-32 of the payload
//   24            payload
//
// The payload is a 32-bit record count and then, per record: operator identifier and factory class
// (each a 32-bit length and UTF-8 bytes), level and version (16-bit, two's complement), a flag byte
// (1 multiple run, 2 writer failed), a 32-bit run count and per run the input and the output stream
// (each a 32-bit length and the bytes). All numbers are little-endian.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "RecordBytes.h"
#include "YaxNoxRecord.h"

namespace {

using torvane::records::BytesReader;
using torvane::records::BytesWriter;
using torvane::records::Crc32;

// Built from single characters, so there is no closing zero and sizeof gives exactly the 8 bytes
// written and compared.
constexpr char kMagic[8] = {'T', 'V', 'R', 'E', 'C', 'O', 'R', 'D'};
constexpr std::uint16_t kFormatVersion = 1;
// The sum of the header fields: 8 + 2 + 2 + 8 + 4.
constexpr std::size_t kHeaderSize = 24;
constexpr std::uint8_t kMultipleRunFlag = 1;
constexpr std::uint8_t kWriterFailedFlag = 2;
// DecodeRecord refuses a flag byte with a bit outside this mask, so a new flag must be added here
// too.
constexpr std::uint8_t kKnownFlags = kMultipleRunFlag | kWriterFailedFlag;
// Identifier, factory, level, version, flags and run count of an empty record; a stream pair is two
// lengths. A count is refused when the bytes left cannot hold that many.
constexpr std::size_t kSmallestRecord = 4 + 4 + 2 + 2 + 1 + 4;
// With 40 bytes left, a run count of 5 can pass and 6 is refused.
constexpr std::size_t kSmallestRun = 4 + 4;

// The order of the calls is the file format. DecodeRecord and DecodeRuns read in the same order,
// so a change here needs the same change there.
void EncodeRecord(BytesWriter& ioWriter, const YaxNoxRecord& iRecord) {
  ioWriter.PutText(iRecord.operatorId.str());
  ioWriter.PutText(iRecord.factoryClass.str());
  // The unsigned cast keeps the bit pattern: a level of -1 is stored as FF FF and the cast in
  // DecodeRecord turns it back into -1.
  ioWriter.PutU16(static_cast<std::uint16_t>(iRecord.level));
  ioWriter.PutU16(static_cast<std::uint16_t>(iRecord.version));
  ioWriter.PutU8((iRecord.multipleRun ? kMultipleRunFlag : 0) |
                 (iRecord.writerFailed ? kWriterFailedFlag : 0));
  ioWriter.PutU32(static_cast<std::uint32_t>(iRecord.runs.size()));
  for (const YaxNoxRecordedRun& run : iRecord.runs) {
    ioWriter.PutBlock(run.input);
    ioWriter.PutBlock(run.output);
  }
}

bool DecodeRuns(BytesReader& ioReader, std::vector<YaxNoxRecordedRun>& oRuns) {
  std::uint32_t count = 0;
  // The count is checked before the resize, so a damaged one cannot ask for a huge allocation.
  // Dividing the bytes left avoids the overflow that multiplying the count could bring.
  if (!ioReader.GetU32(count) || count > ioReader.Left() / kSmallestRun) return false;
  oRuns.resize(count);
  for (YaxNoxRecordedRun& run : oRuns)
    if (!ioReader.GetBlock(run.input) || !ioReader.GetBlock(run.output)) return false;
  return true;
}

bool DecodeRecord(BytesReader& ioReader, YaxNoxRecord& oRecord) {
  std::string id, factory;
  std::uint16_t level = 0, version = 0;
  std::uint8_t flags = 0;
  // The first failed read ends the chain. A flag byte of 3 sets both flags, while 4 is refused as
  // unknown.
  if (!ioReader.GetText(id) || !ioReader.GetText(factory) || !ioReader.GetU16(level) ||
      !ioReader.GetU16(version) || !ioReader.GetU8(flags) || (flags & ~kKnownFlags) != 0)
    return false;
  oRecord.operatorId = YaxString(std::move(id));
  oRecord.factoryClass = YaxString(std::move(factory));
  oRecord.level = static_cast<short>(level);
  oRecord.version = static_cast<short>(version);
  oRecord.multipleRun = (flags & kMultipleRunFlag) != 0;
  oRecord.writerFailed = (flags & kWriterFailedFlag) != 0;
  return DecodeRuns(ioReader, oRecord.runs);
}

// Fills in the message and answers E_FAIL, so a caller can refuse in one return statement.
HRESULT Refuse(YaxString& oError, const std::string& iWhy) {
  oError = YaxString("record data refused: " + iWhy);
  return E_FAIL;
}

HRESULT DecodePayload(const std::uint8_t* iBytes, std::size_t iCount, std::vector<YaxNoxRecord>& oRecords,
                      YaxString& oError) {
  BytesReader reader(iBytes, iCount);
  std::uint32_t count = 0;
  // An empty record takes 17 bytes, so 34 bytes after the count allow at most 2 records.
  if (!reader.GetU32(count) || count > reader.Left() / kSmallestRecord)
    return Refuse(oError, "the record count does not fit the data");
  // Decoding goes into a local vector, which leaves the caller's records untouched if a later
  // record is malformed.
  std::vector<YaxNoxRecord> records(count);
  for (std::uint32_t i = 0; i < count; ++i)
    if (!DecodeRecord(reader, records[i]))
      return Refuse(oError, "record " + std::to_string(i + 1) + " is malformed");
  // Leftover bytes mean that the counts and the data disagree, even when each record could be
  // read.
  if (reader.Left() != 0) return Refuse(oError, "bytes are left after the last record");
  oRecords = std::move(records);
  return S_OK;
}

// Reads the current errno. The callers that clean up afterwards ask for it before std::remove,
// which may overwrite it.
std::string SystemError() { return std::strerror(errno); }

}  // namespace

// The payload is encoded first because the header in front of it carries its length and checksum.
// An empty list gives 28 bytes: the header and a count of 0.
YaxNoxStreamBytes YaxNoxEncodeRecords(const std::vector<YaxNoxRecord>& iRecords) {
  BytesWriter payload;
  payload.PutU32(static_cast<std::uint32_t>(iRecords.size()));
  for (const YaxNoxRecord& record : iRecords) EncodeRecord(payload, record);

  BytesWriter file;
  file.PutRaw(reinterpret_cast<const std::uint8_t*>(kMagic), sizeof kMagic);
  file.PutU16(kFormatVersion);
  file.PutU16(0);
  file.PutU64(payload.Bytes().size());
  file.PutU32(Crc32(payload.Bytes().data(), payload.Bytes().size()));
  file.PutRaw(payload.Bytes().data(), payload.Bytes().size());
  // Bytes answers a reference to a member, so without the move the whole file would be copied.
  return std::move(file.Bytes());
}

// Checks run from the outside in: magic, header, version, reserved field, length, checksum, then
// the records. The message thus names the first layer that is wrong, and the records are decoded
// only once the checksum matches.
HRESULT YaxNoxDecodeRecords(const YaxNoxStreamBytes& iBytes, std::vector<YaxNoxRecord>& oRecords,
                            YaxString& oError) {
  // The size test comes first to keep memcmp inside the data.
  if (iBytes.size() < sizeof kMagic || std::memcmp(iBytes.data(), kMagic, sizeof kMagic) != 0)
    return Refuse(oError, "this is not a Torvane record file");
  BytesReader header(iBytes.data() + sizeof kMagic, iBytes.size() - sizeof kMagic);
  std::uint16_t format = 0, reserved = 0;
  std::uint64_t length = 0;
  std::uint32_t checksum = 0;
  if (!header.GetU16(format) || !header.GetU16(reserved) || !header.GetU64(length) ||
      !header.GetU32(checksum))
    return Refuse(oError, "the file is truncated inside its header");
  if (format != kFormatVersion)
    return Refuse(oError, "format version " + std::to_string(format) + " is not the version " +
                              std::to_string(kFormatVersion) + " that this build reads");
  if (reserved != 0) return Refuse(oError, "the header holds flags that this build does not know");
  // This cannot wrap below zero: the magic and the 16 header bytes read above prove that at least
  // 24 bytes exist.
  const std::size_t payload = iBytes.size() - kHeaderSize;
  // A 30-byte file holds 6 payload bytes; if its header says 10, the message reports 6 of 10.
  if (length > payload)
    return Refuse(oError, "the file is truncated: " + std::to_string(payload) + " of " +
                              std::to_string(length) + " payload bytes are present");
  if (length < payload) return Refuse(oError, "the file has bytes after its end");
  if (Crc32(iBytes.data() + kHeaderSize, payload) != checksum)
    return Refuse(oError, "the file is damaged: its checksum does not match");
  return DecodePayload(iBytes.data() + kHeaderSize, payload, oRecords, oError);
}

// Writes a neighbouring partial file and renames it over the target only when complete, so a
// failed write leaves an earlier record file as it was.
HRESULT YaxNoxSaveRecords(const char* iPath, const std::vector<YaxNoxRecord>& iRecords, YaxString& oError) {
  const std::string path = iPath ? iPath : "";
  const std::string partial = path + ".partial";
  const YaxNoxStreamBytes bytes = YaxNoxEncodeRecords(iRecords);
  {
    std::ofstream file(partial, std::ios::binary | std::ios::trunc);
    if (file)
      file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer and can fail, for example on a full disk, so the stream is tested
    // again afterwards.
    if (file) file.close();
    if (!file) {
      oError = YaxString("cannot write the record file '" + path + "': " + SystemError());
      std::remove(partial.c_str());
      return E_FAIL;
    }
  }
  if (std::rename(partial.c_str(), path.c_str()) != 0) {
    oError = YaxString("cannot write the record file '" + path + "': " + SystemError());
    std::remove(partial.c_str());
    return E_FAIL;
  }
  return S_OK;
}

HRESULT YaxNoxLoadRecords(const char* iPath, std::vector<YaxNoxRecord>& oRecords, YaxString& oError) {
  const std::string path = iPath ? iPath : "";
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    oError = YaxString("cannot read the record file '" + path + "': " + SystemError());
    return E_FAIL;
  }
  const YaxNoxStreamBytes bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (file.bad()) {
    oError = YaxString("cannot read the record file '" + path + "': " + SystemError());
    return E_FAIL;
  }
  // On failure the decoder's message is kept and the path put in front of it; the caller's records
  // stay unchanged.
  if (YaxSucceeded(YaxNoxDecodeRecords(bytes, oRecords, oError))) return S_OK;
  oError = YaxString("'" + path + "': " + oError.str());
  return E_FAIL;
}

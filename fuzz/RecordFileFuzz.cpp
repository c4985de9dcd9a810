// Decodes any bytes as the payload of a record file (the header, with its length and checksum, is
// made here so that the payload itself is what varies), then loads and lists every recorded stream.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "RecordBytes.h"
#include "YaxNoxRecord.h"
#include "YaxNoxStream.h"

namespace {

constexpr char kMagic[8] = {'T', 'V', 'R', 'E', 'C', 'O', 'R', 'D'};
constexpr std::uint16_t kFormatVersion = 1;

void ListStream(const YaxNoxStreamBytes& iBytes) {
  const YaxNoxStream stream(iBytes);
  stream.ListEntries();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* iData, std::size_t iSize) {
  torvane::records::BytesWriter file;
  file.PutRaw(reinterpret_cast<const std::uint8_t*>(kMagic), sizeof kMagic);
  file.PutU16(kFormatVersion);
  file.PutU16(0);
  file.PutU64(iSize);
  file.PutU32(torvane::records::Crc32(iData, iSize));
  file.PutRaw(iData, iSize);

  std::vector<YaxNoxRecord> records;
  YaxString error;
  if (YaxNoxDecodeRecords(file.Bytes(), records, error) != S_OK) return 0;
  for (const YaxNoxRecord& record : records)
    for (const YaxNoxRecordedRun& run : record.runs) {
      ListStream(run.input);
      ListStream(run.output);
    }
  return 0;
}

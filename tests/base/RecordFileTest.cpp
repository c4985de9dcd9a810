/*
 * Checks that records survive encoding, saving and loading unchanged, and that damaged data or an
 * unusable path gives E_FAIL with a message. The tests share one set of sample records and use it
 * either through a real file or as encoded bytes in memory. The damage tests alter copies of an
 * intact encoding, so each case contains one defect only.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "YaxNoxRecord.h"

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

std::vector<YaxNoxRecord> SampleRecords() {
  YaxNoxRecord single;
  single.operatorId = "TvScale";
  single.factoryClass = "TvTestStreamFactory";
  single.level = 1;
  single.version = -2;  // the 16-bit fields keep their sign
  single.runs = {{{1, 2, 3}, {4}}};
  YaxNoxRecord multiple;
  multiple.operatorId = "TvAccumulate";
  multiple.factoryClass = "TvTestStreamFactory";
  multiple.level = 1;
  multiple.version = 24;
  multiple.multipleRun = true;
  multiple.writerFailed = true;
  // Each run has an empty sequence on a different side, so an empty one must keep its place. 0 and
  // 255 are the extremes of a byte.
  multiple.runs = {{{9, 9}, {}}, {{}, {7, 0, 255}}};
  return {single, multiple, YaxNoxRecord()};
}

TEST(RecordFile, RecordsComeBackAsSaved) {
  // The process id keeps test programs running at the same time from writing the same file.
  const std::string path = ::testing::TempDir() + "/torvane-records-" + std::to_string(getpid()) + ".tvr";
  YaxString error;
  ASSERT_EQ(YaxNoxSaveRecords(path.c_str(), SampleRecords(), error), S_OK) << error;
  EXPECT_FALSE(std::filesystem::exists(path + ".partial"));
  std::vector<YaxNoxRecord> loaded;
  ASSERT_EQ(YaxNoxLoadRecords(path.c_str(), loaded, error), S_OK) << error;
  EXPECT_EQ(loaded, SampleRecords());
  std::filesystem::remove(path);

  // An empty list is valid data: its encoding must decode with S_OK, whereas a buffer of zero
  // bytes is refused in the truncation test.
  std::vector<YaxNoxRecord> none;
  ASSERT_EQ(YaxNoxDecodeRecords(YaxNoxEncodeRecords({}), none, error), S_OK);
  EXPECT_TRUE(none.empty());
}

// Each cut and each changed byte is refused with a message and leaves the output as it was, which
// also shows that no length read from a damaged file is trusted.
TEST(RecordFile, EveryTruncationAndEveryChangedByteIsRefused) {
  const YaxNoxStreamBytes intact = YaxNoxEncodeRecords(SampleRecords());
  // Starts with one record rather than none, so that clearing the output on failure would be
  // noticed as well as filling it.
  const std::vector<YaxNoxRecord> untouched = {YaxNoxRecord()};
  for (std::size_t length = 0; length < intact.size(); ++length) {
    std::vector<YaxNoxRecord> records = untouched;
    YaxString error;
    const YaxNoxStreamBytes cut(intact.begin(), intact.begin() + static_cast<std::ptrdiff_t>(length));
    EXPECT_EQ(YaxNoxDecodeRecords(cut, records, error), E_FAIL) << length;
    EXPECT_THAT(error.str(), StartsWith("record data refused: ")) << length;
    EXPECT_EQ(records, untouched);
  }
  for (std::size_t at = 0; at < intact.size(); ++at) {
    YaxNoxStreamBytes changed = intact;
    // XOR with a non-zero value changes whatever byte is there: 0x00 becomes 0x5A and 0x5A becomes
    // 0x00.
    changed[at] ^= 0x5A;
    std::vector<YaxNoxRecord> records = untouched;
    YaxString error;
    EXPECT_EQ(YaxNoxDecodeRecords(changed, records, error), E_FAIL) << at;
    EXPECT_FALSE(error.IsEmpty());
    EXPECT_EQ(records, untouched);
  }
}

TEST(RecordFile, NamesTheFaultOfARefusedFile) {
  const YaxNoxStreamBytes intact = YaxNoxEncodeRecords(SampleRecords());
  struct Case {
    const char* name;
    YaxNoxStreamBytes bytes;
    const char* message;
  };
  YaxNoxStreamBytes payloadChanged = intact, versionChanged = intact, longer = intact;
  // Flips one bit and keeps the length, so the size checks have nothing to object to and the
  // checksum must catch it.
  payloadChanged.back() ^= 1;
  versionChanged[8] = 2;
  longer.push_back(0);
  // The foreign data has 8 bytes, fewer than the 12 of the cut header, yet must be reported as
  // foreign and not as truncated.
  const Case cases[] = {
      {"foreign", {'G', 'I', 'F', '8', '9', 'a', 0, 0}, "not a Torvane record file"},
      {"cut header", YaxNoxStreamBytes(intact.begin(), intact.begin() + 12), "truncated inside its header"},
      {"cut payload", YaxNoxStreamBytes(intact.begin(), intact.end() - 1), "is truncated"},
      {"bytes after the end", longer, "bytes after its end"},
      {"checksum", payloadChanged, "checksum does not match"},
      {"newer format", versionChanged, "format version 2"},
  };
  for (const Case& c : cases) {
    std::vector<YaxNoxRecord> records;
    YaxString error;
    EXPECT_EQ(YaxNoxDecodeRecords(c.bytes, records, error), E_FAIL) << c.name;
    EXPECT_THAT(error.str(), HasSubstr(c.message)) << c.name;
  }
}

TEST(RecordFile, AFileThatCannotBeWrittenOrReadGivesAClearError) {
  // The missing directory makes both saving and loading fail, and each message must name the full
  // path.
  const std::string nowhere = ::testing::TempDir() + "/torvane-no-such-directory/records.tvr";
  YaxString error;
  EXPECT_EQ(YaxNoxSaveRecords(nowhere.c_str(), SampleRecords(), error), E_FAIL);
  EXPECT_THAT(error.str(), HasSubstr("cannot write the record file '" + nowhere + "'"));
  std::vector<YaxNoxRecord> records;
  EXPECT_EQ(YaxNoxLoadRecords(nowhere.c_str(), records, error), E_FAIL);
  EXPECT_THAT(error.str(), HasSubstr("cannot read the record file '" + nowhere + "'"));
  EXPECT_THAT(error.str(), HasSubstr("No such file"));
}

}  // namespace

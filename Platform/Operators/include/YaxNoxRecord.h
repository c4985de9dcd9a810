// Records of operator runs, as the recorder makes them (YaxNoxRecorder.h) and a replay reads them
// (YaxNoxReplayer.h).
//
// A record belongs to one operator: its identifier, the replay level and stream version that the
// operator gave when asked whether it is recordable, the class name of the stream factory it handed
// over, and one (input, output) pair per run. Only a multiple run has more than one pair; its first
// pair is the first-run record. Input and output are the byte forms of separate streams, so that a
// loader or a validation may stop reading early without disturbing the other.
//
// Records are plain values: keep them in memory, or save them to a file and load them in another
// process:
//   YaxString error;
//   if (YaxFailed(YaxNoxSaveRecords("run.tvr", records, error))) std::cerr << error << "\n";
//   std::vector<YaxNoxRecord> loaded;
//   if (YaxFailed(YaxNoxLoadRecords("run.tvr", loaded, error))) std::cerr << error << "\n";
// A file that cannot be read, is truncated or fails its checksum is refused with a message and
// leaves the output untouched.
#pragma once

#include <cstdint>
#include <vector>

#include "YaxString.h"
#include "YaxTypes.h"

using YaxNoxStreamBytes = std::vector<std::uint8_t>;

// One run of an operator: the stream its WriteInput filled before the run and the stream its
// WriteOutput filled after it.
struct YaxNoxRecordedRun {
  YaxNoxStreamBytes input;
  YaxNoxStreamBytes output;
  friend bool operator==(const YaxNoxRecordedRun&, const YaxNoxRecordedRun&) = default;
};

struct YaxNoxRecord {
  YaxString operatorId;
  YaxString factoryClass;  // class name of the stream factory that IsRecordable answered; kept for readers;
                           // a replay does not rely on it
  short level = 0;
  short version = 0;
  bool multipleRun = false;
  bool writerFailed = false;  // a writer left one of the streams in the failed state
  std::vector<YaxNoxRecordedRun> runs;
  friend bool operator==(const YaxNoxRecord&, const YaxNoxRecord&) = default;
};

// Writes the records to iPath, replacing the file only once the whole of it is written. Answers S_OK,
// or E_FAIL with a message in oError.
HRESULT YaxNoxSaveRecords(const char* iPath, const std::vector<YaxNoxRecord>& iRecords, YaxString& oError);

// Reads the records of iPath into oRecords. Answers S_OK, or E_FAIL with a message in oError and
// oRecords untouched.
HRESULT YaxNoxLoadRecords(const char* iPath, std::vector<YaxNoxRecord>& oRecords, YaxString& oError);

// The same two in memory, for hosts that store records themselves.
YaxNoxStreamBytes YaxNoxEncodeRecords(const std::vector<YaxNoxRecord>& iRecords);
HRESULT YaxNoxDecodeRecords(const YaxNoxStreamBytes& iBytes, std::vector<YaxNoxRecord>& oRecords,
                            YaxString& oError);

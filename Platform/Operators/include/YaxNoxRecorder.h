// The host's switch for recording operator runs.
//
//   YaxNoxRecorder::Start();
//   op->Run();                                   // recorded when op is recordable
//   YaxNoxRecorder::Stop();
//   std::vector<YaxNoxRecord> records = YaxNoxRecorder::TakeRecords();
//
// While recording, the outermost Run of a recordable operator makes one record; runs nested in it
// make none. Successive runs of one operator whose extension answers IsMultipleRun join one record,
// until another operator is recorded, the operator is deleted, recording stops or the records are
// taken. A run that raises an error leaves no record. Replays (YaxNoxReplayer.h) are never
// recorded. Operators run on the recording thread.
#pragma once

#include <vector>

#include "YaxNoxRecord.h"

class YaxNoxRecorder {
 public:
  static void Start();
  static void Stop();
  static bool IsRecording();
  // Hands the records made so far to the caller, oldest first, and forgets them.
  static std::vector<YaxNoxRecord> TakeRecords();
  static int GetRecordCount();
};

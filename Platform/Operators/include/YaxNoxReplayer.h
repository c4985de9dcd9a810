// Replay of a record in the running process.
//
// The record's operator identifier must be listed (GetAvailableOperators) by one of the stream
// factories registered in the class dictionary as implementations of YaxINoxStreamFactory, each made
// through the creator registered under its class name; the factory class that the record names is
// not consulted. The loader is then looked up as the C symbol "YaxLoad" plus the identifier among
// what the process has already loaded; no library is ever loaded for a record. The loader rebuilds
// the operator from the first input, the operator runs and ValidateOutput compares the recorded
// output with the run; each later input of a multiple run goes to CreateOrUpdate of the operator's
// extension, which answers the operator to run next.
//
// The first factory that lists the operator is the replay object in charge of the streams: what
// loaders hand it lives until the replay ends, after the rebuilt operators are deleted. A refused
// record, a loader or update that gives no operator, a stream that fails and an error raised by the
// operator fail the replay.
#pragma once

#include <vector>

#include "YaxNoxRecord.h"
#include "YaxString.h"

class YaxNoxOutput;

struct YaxNoxReplayResult {
  YaxString operatorId;    // as the record names it
  bool replayed = false;   // every recorded run was rebuilt, run and compared
  bool validated = false;  // and every recorded output matched its run
  int runs = 0;            // runs that were rebuilt and run
  YaxString message;       // what refused or failed the replay, or which run differed
};

// Differences that ValidateOutput finds are printed on ioOutput.
YaxNoxReplayResult YaxNoxReplay(const YaxNoxRecord& iRecord, YaxNoxOutput& ioOutput);

// Loads a record file (YaxNoxLoadRecords) and replays its records in order, one result each. Answers
// S_OK when the file was read, or E_FAIL with oError and no result.
HRESULT YaxNoxReplayFile(const char* iPath, YaxNoxOutput& ioOutput, std::vector<YaxNoxReplayResult>& oResults,
                         YaxString& oError);

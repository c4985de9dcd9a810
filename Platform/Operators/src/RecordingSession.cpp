/*
 * Gathers the streams of recorded runs into records. A caller brackets each run with Begin and End
 * and writes the two streams in between; End saves them into the last record. The chained operator
 * is carried from End to the next Begin, which lets successive runs of one multiple-run operator
 * share a record.
 */
#include "RecordingSession.h"

#include "YaxExtGeoOperator.h"
#include "YaxExtNoxReplay.h"
#include "YaxNoxOperator.h"

#include <utility>

namespace torvane::records {

RecordingSession& RecordingSession::Instance() {
  static RecordingSession* session = new RecordingSession;
  return *session;
}

// Records already made stay until Take. Cutting the chain makes a run after a restart open a new
// record.
void RecordingSession::Stop() {
  _recording = false;
  _chained = nullptr;
}

RunStreams RecordingSession::Begin(YaxNoxOperator& iOperator, YaxExtNoxReplay& iFactory, short iLevel,
                                   short iVersion) {
  YaxExtGeoOperator* extension = iOperator.GetExtension();
  const bool multiple = extension && extension->IsMultipleRun();
  // If A is a multiple-run operator and runs twice, its second run joins the first record. If B
  // runs in between, the chain is cut and A opens another record.
  const bool continues = multiple && _chained == &iOperator && !_records.empty();
  if (!continues) _chained = nullptr;

  RunStreams run;
  run.recordedOperator = &iOperator;
  run.firstRun = !continues;
  const YaxString* id = iOperator.GetOperatorId();
  run.header.operatorId = id ? *id : YaxString();
  run.header.factoryClass = YaxString(iFactory.IsA());
  run.header.level = iLevel;
  run.header.version = iVersion;
  run.header.multipleRun = multiple;
  run.input.SetReplayContext(std::make_unique<YaxNoxReplayContext>(&iFactory, multiple, run.firstRun));
  run.output.SetReplayContext(std::make_unique<YaxNoxReplayContext>(&iFactory, multiple, run.firstRun));
  return run;
}

void RecordingSession::End(RunStreams& ioRun) {
  // A run that continues a multiple run joins its record, unless the records were taken meanwhile.
  const bool joins = !ioRun.firstRun && !_records.empty() && _chained == ioRun.recordedOperator;
  if (!joins) _records.push_back(ioRun.header);
  YaxNoxRecord& record = _records.back();
  // One failed stream marks the whole record for good, and a replay refuses a record so marked.
  record.writerFailed = record.writerFailed || ioRun.input.IsFailed() || ioRun.output.IsFailed();
  record.runs.push_back({ioRun.input.Save(), ioRun.output.Save()});
  _chained = record.multipleRun ? ioRun.recordedOperator : nullptr;
}

void RecordingSession::Forget(const YaxNoxOperator& iOperator) {
  if (_chained == &iOperator) _chained = nullptr;
}

std::vector<YaxNoxRecord> RecordingSession::Take() {
  _chained = nullptr;
  return std::exchange(_records, {});
}

}  // namespace torvane::records

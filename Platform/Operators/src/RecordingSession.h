// The recorder's state: whether a host records, the records made so far, and which operator's
// multiple run the last record continues. Operators run on the thread that records, so it is one
// per process and unguarded.
#pragma once

#include <vector>

#include "YaxNoxRecord.h"
#include "YaxNoxStream.h"

class YaxExtNoxReplay;
class YaxNoxOperator;

namespace torvane::records {

// The two streams of one run being recorded, sharing the context of their record.
struct RunStreams {
  YaxNoxStream input;
  YaxNoxStream output;
  const YaxNoxOperator* recordedOperator = nullptr;
  YaxNoxRecord header;  // identifier, factory, level, version and multiple-run flag; no run yet
  bool firstRun = true;
};

class RecordingSession {
 public:
  // Lives to the end of the process, so that operators deleted by static destructors may still
  // tell it they are gone.
  static RecordingSession& Instance();

  void Start() { _recording = true; }
  void Stop();
  bool IsRecording() const { return _recording; }
  // Recording and not paused by a replay.
  bool RecordsRuns() const { return _recording && _pauses == 0; }

  // Streams for a run of iOperator, whose IsRecordable answered iFactory, iLevel and iVersion.
  RunStreams Begin(YaxNoxOperator& iOperator, YaxExtNoxReplay& iFactory, short iLevel, short iVersion);
  // Files the written streams in their record.
  void End(RunStreams& ioRun);
  // The operator is being deleted: a later operator at its address starts a record of its own.
  void Forget(const YaxNoxOperator& iOperator);

  std::vector<YaxNoxRecord> Take();
  int GetRecordCount() const { return static_cast<int>(_records.size()); }

  void Pause() { ++_pauses; }
  void Resume() { --_pauses; }

 private:
  RecordingSession() = default;

  std::vector<YaxNoxRecord> _records;
  // The operator whose multiple run the last record holds, or null.
  const YaxNoxOperator* _chained = nullptr;
  bool _recording = false;
  int _pauses = 0;
};

// Keeps the runs of a replay out of the records.
class RecordingPause {
 public:
  RecordingPause() { RecordingSession::Instance().Pause(); }
  ~RecordingPause() { RecordingSession::Instance().Resume(); }
  RecordingPause(const RecordingPause&) = delete;
  RecordingPause& operator=(const RecordingPause&) = delete;
};

}  // namespace torvane::records

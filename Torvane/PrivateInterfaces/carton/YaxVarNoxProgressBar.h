// The step counter of a sheet-carton run. It counts the steps at which a run may be interrupted and
// answers at each whether the run goes on: a host's progress bar decides, or a recorded maximum step
// makes a replay stop exactly where the recorded run was stopped.
//
//   YaxVarNoxProgressBar counter(hostBar);       // hostBar may be null; it is borrowed, never freed
//   if (!counter.NextStep()) return YaxVarSheetCartonRun_Interrupted;
//
// Once NextStep has answered false it keeps answering false. The operator owns the counter.
#pragma once

class YaxNoxProgressBar;

class YaxVarNoxProgressBar {
 public:
  explicit YaxVarNoxProgressBar(YaxNoxProgressBar* iPlatformBar);
  virtual ~YaxVarNoxProgressBar();
  YaxVarNoxProgressBar(const YaxVarNoxProgressBar&) = delete;
  YaxVarNoxProgressBar& operator=(const YaxVarNoxProgressBar&) = delete;

  // Takes one step; false when the run must stop here.
  bool NextStep();

  // The step at which the run stops, 0 for none. A refusal of the host's bar sets it to that step, so
  // that a record written afterwards replays the interruption.
  int GetMaxStep() const { return _maxStep; }
  void SetMaxStep(int iMaxStep) { _maxStep = iMaxStep; }

 private:
  void TraceInterruption() const;

  YaxNoxProgressBar* _pPlatformBar;
  int _step = 0;
  int _maxStep = 0;
};

/*
 * Counts steps and answers whether the run may go on: a 0 from the platform bar's SetProgress
 * stops it, and without a bar only a set maximum does.
 */
#include "carton/YaxVarNoxProgressBar.h"

#include "YaxNoxOutput.h"
#include "YaxNoxTransaction.h"

YaxVarNoxProgressBar::YaxVarNoxProgressBar(YaxNoxProgressBar* iPlatformBar) : _pPlatformBar(iPlatformBar) {}

YaxVarNoxProgressBar::~YaxVarNoxProgressBar() = default;

bool YaxVarNoxProgressBar::NextStep() {
  ++_step;
  if (_maxStep != 0 && _step >= _maxStep) {
    TraceInterruption();
    return false;
  }
  if (!_pPlatformBar) return true;
  if (_pPlatformBar->SetProgress(0.0, 0.0, 0, nullptr) != 0) return true;
  // Makes the stop stick: the next call finds _step above _maxStep and returns false without
  // asking the bar.
  _maxStep = _step;
  TraceInterruption();
  return false;
}

void YaxVarNoxProgressBar::TraceInterruption() const {
  YaxNoxOutput::GetOut() << "INTERRUPTED at step " << _step << "\n";
}

// Counts the platform's failed checks (YaxSysCheckFailure) reported while it lives, so that a test
// can state that an operation reported its invariant broken, or that it did not.
#pragma once

#include "YaxFailureReport.h"

namespace torvane_test {

class CheckFailureCounter {
 public:
  CheckFailureCounter() {
    _previous = YaxSetFailureObserver([this](const YaxFailureReport& iReport) {
      if (iReport.kind == YaxFailureKind::CheckFailure) ++_count;
    });
  }
  ~CheckFailureCounter() { YaxSetFailureObserver(_previous); }
  CheckFailureCounter(const CheckFailureCounter&) = delete;
  CheckFailureCounter& operator=(const CheckFailureCounter&) = delete;
  int Count() const { return _count; }

 private:
  YaxFailureObserver _previous;
  int _count = 0;
};

}  // namespace torvane_test

#include "YaxFailureReport.h"

#include <atomic>
#include <mutex>
#include <utility>

namespace {

struct ObserverSlot {
  std::mutex mutex;
  YaxFailureObserver observer;
  // Step notices fire on healthy paths, so without an observer a report takes no lock.
  std::atomic<bool> installed{false};
};

ObserverSlot& Slot() {
  static ObserverSlot slot;
  return slot;
}

void Report(YaxFailureKind iKind, const char* iText, const char* iFile, int iLine) {
  if (!Slot().installed.load(std::memory_order_acquire)) return;
  YaxFailureObserver observer;
  {
    std::lock_guard lock(Slot().mutex);
    observer = Slot().observer;
  }
  // Called outside the lock, so an observer may report or swap observers itself.
  if (observer) observer({iKind, iText ? iText : "", iFile ? iFile : "", iLine});
}

}  // namespace

YaxFailureObserver YaxSetFailureObserver(YaxFailureObserver iObserver) {
  std::lock_guard lock(Slot().mutex);
  Slot().installed.store(static_cast<bool>(iObserver), std::memory_order_release);
  return std::exchange(Slot().observer, std::move(iObserver));
}

void YaxSysBftier(int iStep, const char* iLocation, const void*) {
  Report(YaxFailureKind::Bftier, iLocation, "", iStep);
}

int YaxSysCheckFailure(const char* iText, const char* iFile, int iLine) {
  Report(YaxFailureKind::CheckFailure, iText, iFile, iLine);
  return 0;
}

void YaxNoxnull(const char* iText, const char* iFile, int iLine) {
  Report(YaxFailureKind::NullObject, iText, iFile, iLine);
}

void YaxToleranceError(const char* iText, const char* iFile, int iLine) {
  Report(YaxFailureKind::Tolerance, iText, iFile, iLine);
}

/*
 * Tracks live transactions in two ways: a count of YaxGeometricModelTransaction objects for each
 * thread, and one list of YaxNoxTransaction objects shared by all threads and searched by kind.
 * Constructors enter an object and destructors take it out.
 */
#include "YaxNoxTransaction.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

// Each object must be destroyed on the thread that made it, or the counts of both threads go
// wrong.
thread_local int geometricDepth = 0;

struct ActiveTransactions {
  std::mutex mutex;
  std::vector<YaxNoxTransaction*> stack;  // oldest first
};

ActiveTransactions& Active() {
  static ActiveTransactions active;
  return active;
}

}  // namespace

YaxGeometricModelTransaction* YaxGeometricModelTransaction::Create(int iKind) {
  return new YaxGeometricModelTransaction(iKind);
}

YaxGeometricModelTransaction::YaxGeometricModelTransaction(int iKind) : _kind(iKind) { ++geometricDepth; }

YaxGeometricModelTransaction::~YaxGeometricModelTransaction() { --geometricDepth; }

int YaxGeometricModelTransaction::GetDepth() { return geometricDepth; }

YaxNoxTransaction::YaxNoxTransaction(int iKind, InterruptFunction iInterrupt)
    : _kind(iKind), _interrupt(iInterrupt) {
  std::lock_guard lock(Active().mutex);
  Active().stack.push_back(this);
}

YaxNoxTransaction::~YaxNoxTransaction() {
  std::lock_guard lock(Active().mutex);
  // Erased by address and not popped, so transactions may end in any order.
  std::erase(Active().stack, this);
}

// The lock covers the search alone; the pointer is good only while its owner keeps the transaction
// alive.
YaxNoxTransaction* YaxNoxTransaction::TrueSearch(int iKind, int) {
  std::lock_guard lock(Active().mutex);
  const auto& stack = Active().stack;
  // Searches from the newest: with kinds 1, 2, 1 entered in that order, a search for 1 gives the
  // third.
  const auto found = std::find_if(stack.rbegin(), stack.rend(),
                                  [&](const YaxNoxTransaction* t) { return t->GetKind() == iKind; });
  return found == stack.rend() ? nullptr : *found;
}

int YaxNoxProgressBar::SetProgress(double, double, int, const char*) { return 1; }

/*
 * Reads environment variables, answering null for a null name, and decides whether debugging is
 * available: a value forced by a host wins, otherwise the mere presence of the variable counts,
 * whatever its text.
 */
#include "YaxEnv.h"

#include <atomic>
#include <cstdlib>

namespace {

// -1: follow the environment; 0 or 1: forced by a host.
std::atomic<int>& ForcedDebugAvailable() {
  static std::atomic<int> forced{-1};
  return forced;
}

}  // namespace

const char* YaxGetEnv(const char* iName) { return iName ? std::getenv(iName) : nullptr; }

const char* YaxMathDebug::_stringGetEnv(const char* iName) { return YaxGetEnv(iName); }

bool YaxNoxDebugAvailable() {
  const int forced = ForcedDebugAvailable().load(std::memory_order_relaxed);
  if (forced >= 0) return forced != 0;
  return YaxGetEnv("YaxNoxDebugAvailable") != nullptr;
}

void YaxForceNoxDebugAvailable(int iAvailable) {
  // Any negative value goes back to following the environment, and any positive one is stored as
  // 1.
  ForcedDebugAvailable().store(iAvailable < 0 ? -1 : (iAvailable ? 1 : 0), std::memory_order_relaxed);
}

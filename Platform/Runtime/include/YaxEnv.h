// Environment queries. Only the presence of a variable counts, never its value: "0" is present.
// Both queries read the live environment at each call, so they may be asked from any static
// initialiser. Tests set and unset variables with setenv and unsetenv.
#pragma once

// The value of the variable, or null when it is unset.
const char* YaxGetEnv(const char* iName);

class YaxMathDebug {
 public:
  // The same query, for the debug-only switches (ask YaxNoxDebugAvailable first).
  static const char* _stringGetEnv(const char* iName);
};

// Whether the debug-only switches may be read: true while a variable named "YaxNoxDebugAvailable" is
// present, unless a host forced an answer.
bool YaxNoxDebugAvailable();
// Forces the answer (0 or 1); a negative value returns to the environment's.
void YaxForceNoxDebugAvailable(int iAvailable);

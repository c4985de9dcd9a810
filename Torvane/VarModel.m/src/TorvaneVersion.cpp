/*
 * Returns the version as a static string that callers must not free.
 */
#include "TorvaneVersion.h"

const char* TorvaneVersion() { return "0.1.0"; }

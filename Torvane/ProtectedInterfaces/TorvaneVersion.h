// The version of the loaded library, for hosts that log what they run against.
#pragma once

#include "TorvaneExport.h"

TORVANE_API const char* TorvaneVersion();

// The constraint solver's behaviour level in a software configuration, for hosts that build their
// own configurations: the first function adds the solver's level when the configuration lacks one,
// the second overwrites it with the current level. Both accept null. The library never calls them;
// the model updates its own configuration.
#pragma once

#include "TorvaneExport.h"

class YaxSoftwareConfiguration;

TORVANE_API void AddTezLevelInSoftwareConfigurationWithPyrLevel(YaxSoftwareConfiguration* ioConfiguration);
TORVANE_API void ForceTezLevelInSoftwareConfigurationWithPyrLevel(YaxSoftwareConfiguration* ioConfiguration);

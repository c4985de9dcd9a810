// The version of the loaded library, for hosts that log what they run against.
#pragma once

const char* TorvaneVersion();

// What libTorvane.so exports. The library is built with hidden visibility, so only the classes,
// functions and loaders marked TORVANE_API are seen by hosts; everything else stays inside.
#pragma once

#define TORVANE_API __attribute__((visibility("default")))

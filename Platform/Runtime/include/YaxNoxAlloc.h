// The platform's allocation by class name. It is plain heap allocation: the tag (a class name) and the
// pool are only names, kept for the reader. Allocation failure answers null and never throws.
//
//   void* memory = yaxnoxnew(sizeof(YaxThing), YaxNoxAllocKind, "YaxThing", yaxnoxPoolPERM);
//   ...
//   yaxnoxdel(memory, "YaxThing");
#pragma once

#include <cstddef>

// A named pool. Pools group allocations by lifetime for the reader; they do not change the allocator.
struct YaxNoxPool {
  const char* name;
};
extern const YaxNoxPool yaxnoxPoolPERM;  // lives as long as the process
extern const YaxNoxPool yaxnoxPoolTEMP;  // short-lived work memory
extern const YaxNoxPool yaxnoxPoolGEOM;  // geometry

inline constexpr int YaxNoxAllocKind = 3;

void* yaxnoxnew(std::size_t iSize, int iKind, const char* iTag,
                const YaxNoxPool& iPool = yaxnoxPoolPERM) noexcept;
void yaxnoxdel(void* iMemory, const char* iTag) noexcept;

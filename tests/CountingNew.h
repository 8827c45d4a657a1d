// Heap allocations counted by a replaced global operator new (CountingNew.cpp, linked into the
// test programs that watch a frame allocate nothing).
#pragma once

#include <cstdint>

namespace counting_new {

// Every operator new since the program started.
uint64_t allocations();

} // namespace counting_new

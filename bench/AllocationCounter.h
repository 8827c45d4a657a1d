// The heap-allocation counter every benchmark program links: a replaced global operator new
// counts each allocation, and AllocationCounter reports those made during a timed loop as a
// per-iteration counter, so the steady-state frame can be shown to allocate nothing.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

namespace bench {

// Allocations through operator new (plain and array) since the program started.
uint64_t allocationCount();

// With FENCELINE_ALLOC_TRACE=1 in the environment, the allocations made between
// openAllocationTrace() and closeAllocationTrace() keep their backtraces (up to 64 a window);
// closing with print set writes them to standard error under the label (use addr2line or
// c++filt on the addresses). Without the variable both calls do nothing.
bool allocationTraceWanted();
void openAllocationTrace();
void closeAllocationTrace(const char* label, bool print = true);

// Counts from its construction; report() (or the destructor, if report() was not called)
// stores the allocations per iteration in state.counters[name].
class AllocationCounter {
public:
    explicit AllocationCounter(benchmark::State& state, const char* name = "allocs");
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;
    ~AllocationCounter();

    void report();

private:
    benchmark::State& _state;
    const char* _name;
    uint64_t _start;
    bool _reported = false;
};

} // namespace bench

// The heap-allocation counter every benchmark program links: a replaced global operator new
// counts each allocation, and AllocationCounter reports those made during a timed loop as a
// per-iteration counter, so the steady-state frame can be shown to allocate nothing.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

namespace bench {

// Allocations through operator new (plain and array) since the program started.
uint64_t allocationCount();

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

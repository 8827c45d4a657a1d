// The replaced global allocation functions and the per-iteration report. Linked into every
// benchmark program as an object file, so the replacement is always the one in use.
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<uint64_t> allocations{0};

void* allocate(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace bench {

uint64_t allocationCount() {
    return allocations.load(std::memory_order_relaxed);
}

AllocationCounter::AllocationCounter(benchmark::State& state, const char* name)
    : _state(state), _name(name), _start(allocationCount()) {}

AllocationCounter::~AllocationCounter() {
    if (!_reported)
        report();
}

void AllocationCounter::report() {
    // Read first: storing the counter may allocate.
    const uint64_t made = allocationCount() - _start;
    _reported = true;
    _state.counters[_name] =
        benchmark::Counter(static_cast<double>(made), benchmark::Counter::kAvgIterations);
}

} // namespace bench

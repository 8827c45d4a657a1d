// The replaced global allocation functions and the per-iteration report. Linked into every
// benchmark program as an object file, so the replacement is always the one in use.
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <execinfo.h>
#include <new>
#include <unistd.h>

namespace {

std::atomic<uint64_t> allocations{0};

// Backtraces of the allocations made while a trace window is open, kept in fixed storage so that
// recording one allocates nothing itself.
constexpr int kTraceDepth = 28;
constexpr int kTraceSlots = 64;
struct TraceSlot {
    void* frames[kTraceDepth];
    int depth;
    std::size_t size;
};
TraceSlot traceSlots[kTraceSlots];
int traceUsed = 0;
int traceDropped = 0;
bool traceOpen = false;
thread_local bool inTrace = false;

const bool traceWanted = [] {
    const char* v = std::getenv("FENCELINE_ALLOC_TRACE");
    return v && *v && std::strcmp(v, "0") != 0;
}();

void record(std::size_t size) {
    if (inTrace)
        return;
    if (traceUsed == kTraceSlots) {
        ++traceDropped;
        return;
    }
    inTrace = true;
    TraceSlot& slot = traceSlots[traceUsed++];
    slot.depth = backtrace(slot.frames, kTraceDepth);
    slot.size = size;
    inTrace = false;
}

void* allocate(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (traceOpen)
        record(size);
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

bool allocationTraceWanted() {
    return traceWanted;
}

void openAllocationTrace() {
    if (!traceWanted)
        return;
    if (!inTrace) {
        // The unwinder loads lazily on its first use: do that outside any window.
        void* warm[2];
        inTrace = true;
        backtrace(warm, 2);
        inTrace = false;
    }
    traceUsed = 0;
    traceDropped = 0;
    traceOpen = true;
}

void closeAllocationTrace(const char* label, bool print) {
    if (!traceOpen)
        return;
    traceOpen = false;
    if (!print || traceUsed == 0)
        return;
    inTrace = true;
    dprintf(2, "== %s: %d allocation(s)%s\n", label, traceUsed + traceDropped,
            traceDropped ? " (some not traced)" : "");
    for (int i = 0; i < traceUsed; ++i) {
        dprintf(2, "-- %zu bytes\n", traceSlots[i].size);
        backtrace_symbols_fd(traceSlots[i].frames, traceSlots[i].depth, 2);
    }
    inTrace = false;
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

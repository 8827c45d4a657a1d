// Failed checks: recorded by the innermost trap, else written out before the program stops.
#include "engine/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace engine {
namespace {

AssertionTrap* currentTrap = nullptr;

} // namespace

AssertionTrap::AssertionTrap() : _outer(currentTrap) {
    currentTrap = this;
}

AssertionTrap::~AssertionTrap() {
    currentTrap = _outer;
}

void assertionFailed(const char* condition, const char* message, const char* file, int line) {
    if (currentTrap) {
        ++currentTrap->_count;
        currentTrap->_last = std::string(message) + " (" + condition + ")";
        return;
    }
    // Straight to standard error: a log sink may be the very thing that is broken.
    std::fprintf(stderr, "%s:%d: check failed: %s (%s)\n", file, line, message, condition);
    std::fflush(stderr);
    std::abort();
}

} // namespace engine

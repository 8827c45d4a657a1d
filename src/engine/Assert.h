// Checks of our own invariants, the way assert() works: on in the Test build, compiled out when
// NDEBUG is set (Release). A failed check is a bug in the game or the engine (a node added
// twice, an action run twice), never bad outside data: a broken file or message keeps its log
// line and the program carries on. The code after a check still handles the case gracefully,
// for the Release build. A failed check writes where it failed and aborts, unless a test holds an
// AssertionTrap to show that the check fires.
#pragma once

#include <string>

#if defined(NDEBUG)
#define FENCELINE_ASSERT(condition, message) static_cast<void>(0)
#else
#define FENCELINE_ASSERT(condition, message)                                                                 \
    ((condition) ? static_cast<void>(0) : ::engine::assertionFailed(#condition, message, __FILE__, __LINE__))
#endif

namespace engine {

void assertionFailed(const char* condition, const char* message, const char* file, int line);

// Tests only: while one lives, failed checks are recorded here instead of aborting.
class AssertionTrap {
public:
    AssertionTrap();
    ~AssertionTrap();
    AssertionTrap(const AssertionTrap&) = delete;
    AssertionTrap& operator=(const AssertionTrap&) = delete;

    int count() const { return _count; }
    // "message (condition)" of the last failed check.
    const std::string& last() const { return _last; }

private:
    friend void assertionFailed(const char*, const char*, const char*, int);
    AssertionTrap* _outer;
    int _count = 0;
    std::string _last;
};

} // namespace engine

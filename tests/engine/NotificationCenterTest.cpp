// The notification centre: delivery order, payloads, and changes to the observers made while
// a post is being delivered.
#include "engine/NotificationCenter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using engine::Dictionary;
using engine::NotificationCenter;

namespace {

// Handlers registered here append a short string to calls, so comparing that vector after a post
// checks both who was called and in what order. The centre is a single shared instance, which is
// why it is emptied before and after each test. The handlers capture test locals and the fixture
// by reference, so an observation that outlived its test would point at dead objects.
class NotificationCenterTest : public ::testing::Test {
protected:
    void SetUp() override { center.removeAll(); }
    void TearDown() override { center.removeAll(); }

    NotificationCenter& center = NotificationCenter::instance();
    std::vector<std::string> calls;
    // Only the addresses are passed to the centre; the values are not read.
    int a = 0, b = 0, c = 0; // observer identities
};

TEST_F(NotificationCenterTest, DeliversInRegistrationOrderWithThePayload) {
    // b registers before a although a sits at the lower address, so an ordering by address would
    // give a1 first and fail.
    center.observe("event_x", &b,
                   [&](Dictionary* payload) { calls.push_back("b" + payload->get("k").asString()); });
    center.observe("event_x", &a,
                   [&](Dictionary* payload) { calls.push_back("a" + payload->get("k").asString()); });
    center.observe("event_y", &c, [&](Dictionary*) { calls.push_back("c"); });
    auto payload = Dictionary::create();
    payload->set("k", "1");
    center.post("event_x", payload.get());
    EXPECT_EQ(calls, (std::vector<std::string>{"b1", "a1"}));
}

TEST_F(NotificationCenterTest, PostWithoutPayloadOrObserversIsHarmless) {
    // A non-null start value that is never dereferenced. Had it started as nullptr, the final
    // check would also pass when the handler did not run at all.
    Dictionary* seen = reinterpret_cast<Dictionary*>(1);
    center.observe("event_x", &a, [&](Dictionary* payload) { seen = payload; });
    center.post("event_nobody");
    center.post("event_x");
    EXPECT_EQ(seen, nullptr);
}

TEST_F(NotificationCenterTest, ObservingTheSameNameTwiceKeepsOneObservation) {
    center.observe("event_x", &a, [&](Dictionary*) { calls.push_back("first"); });
    // The later handler is dropped rather than replacing the earlier one, so the post yields
    // "first".
    center.observe("event_x", &a, [&](Dictionary*) { calls.push_back("second"); });
    center.post("event_x");
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    EXPECT_EQ(center.observerCount("event_x"), 1u);
}

TEST_F(NotificationCenterTest, RemovesOneNameOrEveryNameOfAnObserver) {
    center.observe("event_x", &a, [&](Dictionary*) { calls.push_back("ax"); });
    center.observe("event_y", &a, [&](Dictionary*) { calls.push_back("ay"); });
    center.observe("event_x", &b, [&](Dictionary*) { calls.push_back("bx"); });
    // Given a name, the removal ends that one observation; a stays on event_y and still records
    // "ay" below.
    center.remove(&a, "event_x");
    center.post("event_x");
    center.post("event_y");
    EXPECT_EQ(calls, (std::vector<std::string>{"bx", "ay"}));
    center.remove(&a);
    EXPECT_FALSE(center.isObserving(&a, "event_y"));
    EXPECT_TRUE(center.isObserving(&b, "event_x"));
}

TEST_F(NotificationCenterTest, ObserverRemovedDuringDeliveryIsNotCalledIfNotYetReached) {
    center.observe("event_x", &a, [&](Dictionary*) {
        calls.push_back("a");
        // b is registered but not yet reached, so this post must skip it while still going on to
        // c.
        center.remove(&b);
        center.remove(&a); // itself, in the middle of its own call
    });
    center.observe("event_x", &b, [&](Dictionary*) { calls.push_back("b"); });
    center.observe("event_x", &c, [&](Dictionary*) { calls.push_back("c"); });
    center.post("event_x");
    center.post("event_x");
    // The first post gives a and c, the second only c, since a and b are both gone.
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c", "c"}));
    EXPECT_EQ(center.observerCount("event_x"), 1u);
}

TEST_F(NotificationCenterTest, ObserverAddedDuringDeliveryWaitsForTheNextPost) {
    // Each element gives a distinct address. Sixteen registrations under one address would
    // collapse into a single observation.
    int others[16] = {};
    center.observe("event_x", &a, [&](Dictionary*) {
        calls.push_back("a");
        // Enough additions to force the list to grow while a's handler runs.
        for (int i = 0; i < 16; ++i)
            center.observe("event_x", &others[i], [&](Dictionary*) { calls.push_back("new"); });
    });
    center.post("event_x");
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
    calls.clear();
    center.post("event_x");
    // One call for a plus the 16 added during the first post. a's handler tries to add the same 16
    // again here, and these are ignored as duplicates.
    EXPECT_EQ(calls.size(), 17u);
}

TEST_F(NotificationCenterTest, NestedPostsDeliverAndLaterRemovalsStillApply) {
    center.observe("event_outer", &a, [&](Dictionary*) {
        calls.push_back("outer");
        center.post("event_inner");
        // This runs after the nested post has returned but while the outer one is still going. The
        // end of the inner delivery must not be taken for the end of the outer one: c is next in
        // line and has to be skipped.
        center.remove(&c);
    });
    center.observe("event_inner", &b, [&](Dictionary*) { calls.push_back("inner"); });
    center.observe("event_outer", &c, [&](Dictionary*) { calls.push_back("c"); });
    center.post("event_outer");
    EXPECT_EQ(calls, (std::vector<std::string>{"outer", "inner"}));
    EXPECT_EQ(center.observerCount("event_outer"), 1u);
}

TEST_F(NotificationCenterTest, ObserversAreNotRetained) {
    auto observer = Dictionary::create();
    center.observe("event_x", observer.get(), [](Dictionary*) {});
    // The one reference is the local variable's own; registering added none.
    EXPECT_EQ(observer->referenceCount(), 1);
    center.remove(observer.get());
}

TEST_F(NotificationCenterTest, PayloadSurvivesAHandlerDroppingTheLastReference) {
    auto payload = Dictionary::create();
    payload->set("k", 7);
    // A plain pointer that holds no reference, so payload is the only owner outside the centre
    // when the post begins.
    Dictionary* raw = payload.get();
    int seen = 0;
    // Drops that last outside reference before b has run. b can still read 7 only if the post
    // keeps its own reference until delivery ends.
    center.observe("event_x", &a, [&](Dictionary*) { payload = nullptr; });
    center.observe("event_x", &b, [&](Dictionary* p) { seen = p->get("k").asInt(); });
    center.post("event_x", raw);
    EXPECT_EQ(seen, 7);
}

// Observers that leave and come back (a creature dying while another enters, during a post and
// between posts) keep the order of the ones that stayed; a returning observer goes last.
TEST_F(NotificationCenterTest, RemovalsAndReturnsKeepTheOrderOfTheRest) {
    int o[6] = {};
    // A named std::function, because the handlers registered by it call it again. They capture it
    // by reference, so it has to outlive the posts.
    std::function<void(int)> observeAll;
    observeAll = [&](int i) {
        for (const char* name : {"event_x", "event_y"})
            center.observe(name, &o[i], [&, i, name](Dictionary*) {
                // Skipping the six characters of "event_" leaves x or y, so observer 2 on event_x
                // records "x2".
                calls.push_back(std::string(name + 6) + std::to_string(i));
                // Only observer 1's event_x handler changes the lists, but its removals and its
                // return affect both names.
                if (i == 1 && name[6] == 'x') {
                    center.remove(&o[3]);
                    center.remove(&o[1]);
                    observeAll(1); // comes back while its own post runs
                }
            });
    };
    for (int i = 0; i < 6; ++i)
        observeAll(i);
    center.remove(&o[0], "event_x");
    center.post("event_x");
    center.post("event_x");
    center.post("event_y");
    // The first post starts with 1 to 5 on event_x: x1 removes 3 and puts 1 at the end, where it
    // waits, leaving x2, x4, x5. The second post runs 2, 4, 5, 1. On event_y, 0 was never removed
    // and 1 has moved last, giving 0, 2, 4, 5, 1.
    EXPECT_EQ(calls, (std::vector<std::string>{"x1", "x2", "x4", "x5", "x2", "x4", "x5", "x1", "y0", "y2",
                                               "y4", "y5", "y1"}));
    EXPECT_TRUE(center.isObserving(&o[0], "event_y"));
    EXPECT_FALSE(center.isObserving(&o[0], "event_x"));
    center.remove(&o[0]);
    center.remove(&o[0]); // a second removal finds nothing
    // Observers 2, 4, 5 and 1 are left.
    EXPECT_EQ(center.observerCount("event_y"), 4u);
    EXPECT_FALSE(center.isObserving(&o[3], "event_y"));
}

} // namespace

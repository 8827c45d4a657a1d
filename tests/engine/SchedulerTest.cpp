// The scheduler with fixed 1/60 s frames: timer exactness, ordering, pausing, and changes
// made from inside callbacks.
#include "engine/Scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Scheduler;

namespace {

// Ticks a scheduler by hand, one frame at a time, and checks either the frame numbers on which
// callbacks fired or the order in which they ran. Each test has its own Scheduler, so nothing
// carries over between them. Targets are addresses of local ints, and a timer is identified by its
// target together with a key.
constexpr float kFrame = 1.0f / 60.0f;

// The frames (1-based) on which the callback fired.
struct FireLog {
    std::vector<int> frames;
    int frame = 0;
};

void run(Scheduler& scheduler, FireLog& log, int count) {
    for (int i = 0; i < count; ++i) {
        // Counted before the tick, so a callback in the very first tick records frame 1.
        ++log.frame;
        scheduler.tick(kFrame);
    }
}

TEST(Scheduler, IntervalTimersFireOnTheExactFrameWithoutDrift) {
    struct Case {
        float interval;
        int firstFrame;
    };
    // The expected frame is the interval times 60, for example 0.25 s gives 15.
    for (Case c : {Case{1.0f, 60}, Case{0.5f, 30}, Case{0.25f, 15}, Case{0.1f, 6}, Case{2.0f, 120}}) {
        Scheduler scheduler;
        FireLog log;
        int target = 0;
        scheduler.schedule(
            &target, "tick", [&](float) { log.frames.push_back(log.frame); }, c.interval);
        // Long enough for exactly 50 firings. At 0.1 s the last must land on frame 300, so a
        // rounding error that built up over the run would show as a shifted frame or a wrong
        // count.
        run(scheduler, log, c.firstFrame * 50);
        ASSERT_EQ(log.frames.size(), 50u) << "interval " << c.interval;
        for (size_t i = 0; i < log.frames.size(); ++i)
            EXPECT_EQ(log.frames[i], c.firstFrame * static_cast<int>(i + 1)) << "interval " << c.interval;
    }
}

TEST(Scheduler, DelayRepeatAndOnceCountFirings) {
    Scheduler scheduler;
    FireLog repeated, once, everyFrame;
    int target = 0;
    // First after 0.5 s, then every 0.25 s, three firings in all.
    scheduler.schedule(
        &target, "repeat", [&](float) { repeated.frames.push_back(repeated.frame); }, 0.25f, 2, 0.5f);
    scheduler.scheduleOnce(
        &target, "once", [&](float) { once.frames.push_back(once.frame); }, 1.0f);
    // An interval of 0 fires on each tick, and 4 repeats make five firings, on frames 1 to 5.
    scheduler.schedule(
        &target, "frame",
        [&](float dt) {
            EXPECT_FLOAT_EQ(dt, kFrame);
            everyFrame.frames.push_back(everyFrame.frame);
        },
        0, 4);
    for (int i = 0; i < 200; ++i) {
        // Three logs share one scheduler, so they are advanced together here; calling run() for
        // each would tick it three times a frame.
        ++repeated.frame, ++once.frame, ++everyFrame.frame;
        scheduler.tick(kFrame);
    }
    EXPECT_EQ(repeated.frames, (std::vector<int>{30, 45, 60}));
    EXPECT_EQ(once.frames, (std::vector<int>{60}));
    EXPECT_EQ(everyFrame.frames, (std::vector<int>{1, 2, 3, 4, 5}));
    // Timers that have used up their firings drop out by themselves.
    EXPECT_FALSE(scheduler.isScheduled(&target, "repeat"));
    EXPECT_FALSE(scheduler.isScheduled(&target, "once"));
}

TEST(Scheduler, ShortIntervalsCatchUpWithinOneFrame) {
    Scheduler scheduler;
    int target = 0, count = 0;
    // The interval is shorter than a frame, so one tick has to fire it three or four times. Sixty
    // ticks make 1 s, and 1 / 0.005 gives 200.
    scheduler.schedule(
        &target, "fast", [&](float) { ++count; }, 0.005f);
    for (int i = 0; i < 60; ++i)
        scheduler.tick(kFrame);
    EXPECT_EQ(count, 200);
}

TEST(Scheduler, UpdatesRunByPriorityThenInSchedulingOrder) {
    Scheduler scheduler;
    std::vector<std::string> order;
    int a = 0, b = 0, c = 0, d = 0;
    scheduler.scheduleUpdate(&a, 0, [&](float) { order.push_back("a0"); });
    scheduler.scheduleUpdate(&b, -5, [&](float) { order.push_back("b-5"); });
    scheduler.scheduleUpdate(&c, 0, [&](float) { order.push_back("c0"); });
    scheduler.scheduleUpdate(&d, 3, [&](float) { order.push_back("d3"); });
    scheduler.tick(kFrame);
    EXPECT_EQ(order, (std::vector<std::string>{"b-5", "a0", "c0", "d3"}));
    // Scheduling again replaces the update and places it anew.
    order.clear();
    // a keeps priority 0 but loses its place within it, so it now runs after c.
    scheduler.scheduleUpdate(&a, 0, [&](float) { order.push_back("a0'"); });
    scheduler.tick(kFrame);
    EXPECT_EQ(order, (std::vector<std::string>{"b-5", "c0", "a0'", "d3"}));
}

TEST(Scheduler, PausedTargetsKeepTheirProgress) {
    Scheduler scheduler;
    FireLog log;
    int target = 0, other = 0, updates = 0, otherUpdates = 0;
    // Half of this 1 s interval has passed when the pause begins at frame 30.
    scheduler.schedule(
        &target, "tick", [&](float) { log.frames.push_back(log.frame); }, 1.0f);
    scheduler.scheduleUpdate(&target, 0, [&](float) { ++updates; });
    scheduler.scheduleUpdate(&other, 0, [&](float) { ++otherUpdates; });
    run(scheduler, log, 30);
    scheduler.pauseTarget(&target);
    EXPECT_TRUE(scheduler.isTargetPaused(&target));
    // Scheduled while paused: starts paused.
    scheduler.scheduleOnce(
        &target, "late", [&](float) { log.frames.push_back(log.frame); }, 0.1f);
    run(scheduler, log, 100);
    EXPECT_TRUE(log.frames.empty());
    // The target's updates stopped at the pause while the other target's went on through all 130
    // frames.
    EXPECT_EQ(updates, 30);
    EXPECT_EQ(otherUpdates, 130);
    scheduler.resumeTarget(&target);
    run(scheduler, log, 30);
    // The resumed run starts with frame 131. The 0.1 s timer needs six frames and fires on 136;
    // the 1 s timer needs its remaining 30 and fires on 160.
    EXPECT_EQ(log.frames, (std::vector<int>{136, 160}));
}

TEST(Scheduler, UnschedulingFromACallbackStopsEntriesNotYetRun) {
    Scheduler scheduler;
    std::vector<std::string> order;
    int a = 0, b = 0;
    scheduler.scheduleUpdate(&a, 0, [&](float) {
        order.push_back("a");
        // Takes away both b's update, which is due later in this same tick, and its timer.
        scheduler.unscheduleAll(&b);
        scheduler.unscheduleUpdate(&a); // itself
    });
    scheduler.scheduleUpdate(&b, 1, [&](float) { order.push_back("b"); });
    scheduler.schedule(
        &b, "timer", [&](float) { order.push_back("timer"); }, 0);
    scheduler.tick(kFrame);
    scheduler.tick(kFrame);
    // The second tick adds nothing, as a removed itself during the first.
    EXPECT_EQ(order, (std::vector<std::string>{"a"}));
    EXPECT_FALSE(scheduler.isUpdateScheduled(&a));
    EXPECT_FALSE(scheduler.isScheduled(&b, "timer"));
}

TEST(Scheduler, SchedulingFromACallbackStartsOnTheNextTick) {
    Scheduler scheduler;
    std::vector<std::string> order;
    int a = 0, b = 0;
    scheduler.schedule(
        &a, "spawner",
        [&](float) {
            order.push_back("spawner");
            // Priority -100 would put this ahead of other updates, yet it must still wait for the
            // next tick.
            scheduler.scheduleUpdate(&b, -100, [&](float) { order.push_back("update"); });
            scheduler.schedule(
                &b, "timer", [&](float) { order.push_back("timer"); }, 0);
            // Rescheduling itself from inside its own call.
            scheduler.schedule(
                &a, "spawner", [&](float) { order.push_back("spawner'"); }, 0);
        },
        0, 0);
    scheduler.tick(kFrame);
    // Nothing scheduled inside the callback has run yet, not even the entries with interval 0.
    EXPECT_EQ(order, (std::vector<std::string>{"spawner"}));
    scheduler.tick(kFrame);
    // The update runs before the timers, and the replaced spawner comes after b's timer because it
    // was scheduled later.
    EXPECT_EQ(order, (std::vector<std::string>{"spawner", "update", "timer", "spawner'"}));
}

TEST(Scheduler, UnscheduleAllForgetsThePausedMark) {
    // A new object at a freed address must not inherit the old one's pause.
    Scheduler scheduler;
    int target = 0, count = 0;
    // The target has nothing scheduled, so the pause is a mark on the address alone.
    scheduler.pauseTarget(&target);
    scheduler.unscheduleAll(&target);
    EXPECT_FALSE(scheduler.isTargetPaused(&target));
    scheduler.scheduleUpdate(&target, 0, [&](float) { ++count; });
    scheduler.tick(kFrame);
    // With the mark still in place the new update would start paused and the count would stay 0.
    EXPECT_EQ(count, 1);
}

TEST(Scheduler, TimeScaleStretchesTheTimeCallbacksSee) {
    Scheduler scheduler;
    int target = 0, fired = 0;
    scheduler.setTimeScale(2);
    scheduler.schedule(
        &target, "t", [&](float) { ++fired; }, 1.0f);
    // At scale 2, 30 frames count as 1 s instead of 0.5 s, just enough for one firing.
    for (int i = 0; i < 30; ++i)
        scheduler.tick(kFrame);
    EXPECT_EQ(fired, 1);
}

} // namespace

// Touch tracking through the director's input entry points: finger indices, names, phases,
// world positions through the camera and the one "event_input" per delivery.
#include "SceneFixture.h"

#include "framework/TGGeometry.h"
#include "framework/TGUtilInput.h"

#include <gmock/gmock.h>

namespace {

// Drives touches through a running scene and inspects the trackers they leave in the shared input
// manager. A touch going down adds a tracker, moves update it, and lifting marks it ended; the
// event is then posted, and the scene drops ended trackers while handling it. The tests therefore
// need a running scene even where they never use it directly. ViewScene differs from the plain
// scene only in keeping touches free of the camera offset.
class ViewScene : public TGScene {
public:
    bool cameraOffsetsTouches() override { return false; }
};

std::vector<int> fingerIndices() {
    std::vector<int> indices;
    // Keeps the order of the tracker list, so the expectations check where a new finger is placed
    // as well as its index.
    for (const auto& [touch, tracker] : TGCloud::instance()->inputManager()->trackers())
        indices.push_back(tracker->fingerIndex);
    return indices;
}

} // namespace

using TGInputTest = SceneFixture;
using ::testing::ElementsAre;

TEST_F(TGInputTest, NewFingerTakesTheLowestFreeIndex) {
    auto scene = runScene<TGScene>();
    touchDown(10, 10, 10);
    touchDown(11, 20, 20);
    EXPECT_THAT(fingerIndices(), ElementsAre(0, 1));
    touchUp(10, 10, 10);
    touchDown(12, 30, 30);
    // Finger 11 keeps index 1 and is now first in the list; finger 12 is appended but reuses the
    // freed index 0. With both taken, the next finger gets 2.
    EXPECT_THAT(fingerIndices(), ElementsAre(1, 0));
    touchDown(13, 30, 30);
    EXPECT_THAT(fingerIndices(), ElementsAre(1, 0, 2));
}

TEST_F(TGInputTest, TrackerNamesUseTheCounterWhichWrapsAboveTenThousand) {
    auto scene = runScene<TGScene>();
    TGCloud::instance()->setNumber("number_unique_increment", 10000);
    touchDown(7, 10, 10);
    // The name takes the counter's value before it advances. 10000 is still used, then 10001 is
    // over the limit and becomes 0, so the second name ends in 0.
    EXPECT_EQ(TGCloud::instance()->getNumber("number_unique_increment"), 0);
    touchDown(8, 10, 10);
    EXPECT_EQ(TGCloud::instance()->getNumber("number_unique_increment"), 1);
    const auto& trackers = TGCloud::instance()->inputManager()->trackers();
    ASSERT_EQ(trackers.size(), 2u);
    std::string first = std::to_string(trackers[0].first->id()) + "10000";
    std::string second = std::to_string(trackers[1].first->id()) + "0";
    EXPECT_EQ(trackers[0].second->name, first);
    EXPECT_EQ(trackers[1].second->name, second);
}

TEST_F(TGInputTest, OneDeliveryOfThreeTouchesPostsOneInputEvent) {
    auto scene = runScene<TGScene>();
    int events = 0;
    engine::NotificationCenter::instance().observe("event_input", this,
                                                   [&](engine::Dictionary*) { ++events; });
    int ids[] = {1, 2, 3};
    engine::Vec2 positions[] = {{1, 1}, {2, 2}, {3, 3}};
    // All three touches go in one call; three separate touchDown calls would be three deliveries.
    engine::Director::instance().handleTouches(engine::TouchPhase::Began, ids, positions);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(TGCloud::instance()->inputManager()->trackers().size(), 3u);
    // The observer captures a local by reference, so it has to go before the test returns.
    engine::NotificationCenter::instance().remove(this);
}

TEST_F(TGInputTest, TrackersFollowTheFingerInWorldCoordinates) {
    auto scene = runScene<TGScene>();
    scene->camera = TGPointMath::makeX(340, 210, 0);
    touchDown(1, 10, 20);
    auto* tracker = TGCloud::instance()->inputManager()->trackers().at(0).second.get();
    // View (10, 20) moved by camera - centre = (100, 50).
    EXPECT_FLOAT_EQ(tracker->start.x, 110);
    EXPECT_FLOAT_EQ(tracker->start.y, 70);
    EXPECT_EQ(tracker->phase, TGInputTracker::PHASE_BEGAN);
    touchMove(1, 15, 10);
    EXPECT_EQ(tracker->phase, TGInputTracker::PHASE_MOVED);
    EXPECT_FLOAT_EQ(tracker->previous.x, 110);
    EXPECT_FLOAT_EQ(tracker->current.x, 115);
    EXPECT_FLOAT_EQ(tracker->delta.x, 5);
    EXPECT_FLOAT_EQ(tracker->delta.y, -10);
    // Shifts current and previous together by the camera's step, x 115 to 118 and y 70 to 74,
    // while start stays where the finger first touched the world.
    tracker->updateAfterMovingCamera(TGPointMath::makeX(3, 4, 0));
    EXPECT_FLOAT_EQ(tracker->current.x, 118);
    EXPECT_FLOAT_EQ(tracker->previous.y, 74);
    EXPECT_FLOAT_EQ(tracker->start.x, 110);
}

TEST_F(TGInputTest, SceneWithoutCameraOffsetGetsViewPositions) {
    auto scene = runScene<ViewScene>();
    scene->camera = TGPointMath::makeX(1000, 1000, 0);
    touchDown(1, 10, 20);
    auto* tracker = TGCloud::instance()->inputManager()->trackers().at(0).second.get();
    // With the offset applied, x would be 10 + 1000 - 240 = 770.
    EXPECT_FLOAT_EQ(tracker->current.x, 10);
    EXPECT_FLOAT_EQ(tracker->current.y, 20);
}

TEST_F(TGInputTest, ReadersSeeTheEndedPhaseOnceBeforeTheSceneDropsTheTracker) {
    std::vector<int> phases;
    // Observing before the scene: this reader runs before the scene's clean.
    engine::NotificationCenter::instance().observe("event_input", this, [&](engine::Dictionary*) {
        for (const auto& entry : TGCloud::instance()->inputManager()->trackers())
            phases.push_back(entry.second->phase);
    });
    auto scene = runScene<TGScene>();
    touchDown(1, 5, 5);
    touchMove(1, 6, 6);
    touchUp(1, 6, 6);
    touchDown(2, 5, 5);
    // Began, moved, ended, then the second finger's began. If the ended tracker outlived its own
    // event, another 2 would show up before the last 0.
    EXPECT_THAT(phases, ElementsAre(0, 1, 2, 0));
    engine::NotificationCenter::instance().remove(this);

    auto* input = TGCloud::instance()->inputManager();
    // Drops the second finger too, although it is still down: this call does not wait for the
    // ended phase.
    input->destroyAllInputs();
    EXPECT_TRUE(input->trackers().empty());
}

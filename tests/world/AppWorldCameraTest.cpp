// The battle camera: constant-speed pans that land on their target, swipes from drags, the
// overview and its tap, pinches, the HUD hidden while zoomed out, and the effect-puff pool.
#include "BattleFixture.h"

#include "engine/NotificationCenter.h"
#include "framework/TGEvents.h"

#include <cmath>

namespace {

float distance(TGPoint a, TGPoint b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

} // namespace

using BattleCamera = BattleFixture;

// The pan is stepped frame by frame: while the camera is still moving each step must be 1000 / 60
// ≈ 16.67 points long, and only the step that ends the pan may be shorter.
TEST_F(BattleCamera, PanFromQuadrant0To3MovesAt1000PointsPerSecondAndStopsOnTheTarget) {
    startFight(4);
    world->_panToQuadrant(0, false);
    settleCamera();
    ASSERT_EQ(world->currentQuadrant(), 0);

    world->_panToQuadrant(3, false);
    // Read before any frame runs, so the distance below is still the whole way from quadrant 0 to
    // the target.
    const TGPoint target = world->cameraTarget();
    const float perFrame = 1000.0f / 60.0f;
    // The division is rounded up because the remainder takes a frame of its own: 110 points would
    // be 6.6 steps, so 7 frames, the last covering about 10 points.
    const int expectedFrames =
        static_cast<int>(std::ceil(distance(world->cameraPosition(), target) / perFrame));
    int moving = 0;
    // The cap of 200 frames ends the loop if the camera never arrives; the frame count below then
    // fails instead of the test hanging.
    while (world->isCameraMoving() && moving < 200) {
        TGPoint before = world->cameraPosition();
        frames(1);
        ++moving;
        float moved = distance(before, world->cameraPosition());
        // Asked after the step, so the frame that ends the pan goes to the other branch, where
        // only the upper limit holds.
        if (world->isCameraMoving())
            EXPECT_NEAR(moved, perFrame, 1e-3f) << "frame " << moving;
        else
            EXPECT_LE(moved, perFrame + 1e-3f);
    }
    EXPECT_EQ(moving, expectedFrames);
    // Compared exactly, without a tolerance: the last step has to set the camera on the target,
    // not merely near it.
    EXPECT_EQ(world->cameraPosition().x, target.x);
    EXPECT_EQ(world->cameraPosition().y, target.y);
    frames(1);
    EXPECT_EQ(world->currentQuadrant(), 3);
    // The right-hand quadrants sit 8 % of the screen width further in.
    EXPECT_FLOAT_EQ(target.x, 480 + 240 - 0.08f * 480);
    // The target works out at x = 720 - 38.4 = 681.6 and y = 320 + 128 = 448.
    EXPECT_FLOAT_EQ(target.y, 320 + 0.4f * 320);
}

TEST_F(BattleCamera, SwipesLeadOnlyToNeighbours) {
    struct Case {
        int from;
        int direction;
        int to; // -1: nothing happens
    };
    // The quadrants form a two by two grid: 1 lies right of 0, 2 above 0 and 3 above 1. A swipe
    // towards the outside of the grid does not wrap round. The last two rows pass bare numbers as
    // directions and expect them to be ignored.
    const Case cases[] = {
        {0, AppWorld::SWIPE_LEFT, -1},
        {1, AppWorld::SWIPE_LEFT, 0},
        {3, AppWorld::SWIPE_LEFT, 2},
        {2, AppWorld::SWIPE_LEFT, -1},
        {0, AppWorld::SWIPE_RIGHT, 1},
        {1, AppWorld::SWIPE_RIGHT, -1},
        {2, AppWorld::SWIPE_RIGHT, 3},
        {2, AppWorld::SWIPE_DOWN, 0},
        {3, AppWorld::SWIPE_DOWN, 1},
        {0, AppWorld::SWIPE_DOWN, -1},
        {0, AppWorld::SWIPE_UP, 2},
        {1, AppWorld::SWIPE_UP, 3},
        {3, AppWorld::SWIPE_UP, -1},
        {1, 0, -1},
        {1, 5, -1},
    };
    startFight(4);
    for (const Case& c : cases) {
        // Each row first puts the camera on its own starting quadrant, so no row depends on where
        // the one before it ended.
        world->_panToQuadrant(c.from, false);
        settleCamera();
        ASSERT_EQ(world->currentQuadrant(), c.from);
        world->_doSwipe(c.direction);
        // No frame runs between the swipe and this check, so the pan has to begin inside _doSwipe
        // itself.
        EXPECT_EQ(world->isCameraMoving(), c.to >= 0) << c.from << " dir " << c.direction;
        settleCamera();
        EXPECT_EQ(world->currentQuadrant(), c.to >= 0 ? c.to : c.from) << c.from << " dir " << c.direction;
    }
}

TEST_F(BattleCamera, SwipesOnlyInTheFight) {
    start(4);
    frames(31);
    ASSERT_EQ(world->gameState(), AppWorld::STATE_INTRO);
    world->_doSwipe(AppWorld::SWIPE_RIGHT);
    EXPECT_FALSE(world->isCameraMoving());
}

// The limit is exclusive: 50 points of finger make exactly 100 of drag and do nothing, 51 make 102
// and pan.
TEST_F(BattleCamera, ADragOf100PointsNeverSwipesALongerOneDoes) {
    startFight(4);
    world->_panToQuadrant(0, false);
    settleCamera();
    // The camera moves twice the finger's way: 50 points of finger are 100 of drag.
    drag(300, 160, -50, 0, 10);
    frames(1);
    EXPECT_FALSE(world->isCameraMoving());
    EXPECT_EQ(world->currentQuadrant(), 0);
    // Lifting the finger does not clear the accumulator; it still holds 50 × 2 = 100 here. Were it
    // carried into the next touch, the second drag would reach 200 and swipe.
    EXPECT_FLOAT_EQ(world->dragAccumulator().x, 100);

    // A new touch starts a new accumulation: two short drags are not one long one.
    drag(300, 160, -50, 0, 10);
    frames(1);
    EXPECT_EQ(world->currentQuadrant(), 0);

    // The finger moves left and the view goes right, from quadrant 0 to 1.
    drag(300, 160, -51, 0, 10);
    EXPECT_TRUE(world->isCameraMoving());
    EXPECT_FLOAT_EQ(world->dragAccumulator().x, 0) << "the pan clears the accumulator";
    settleCamera();
    EXPECT_EQ(world->currentQuadrant(), 1);

    // Dragging the finger down the screen shows the quadrant above (direction 4).
    world->_panToQuadrant(0, false);
    settleCamera();
    // 60 points of finger are 120 of drag, past the limit on the vertical axis as well.
    drag(300, 100, 0, -60, 6);
    settleCamera();
    EXPECT_EQ(world->currentQuadrant(), 2);
}

TEST_F(BattleCamera, ADragStartingAtTheLeftEdgeIsNotTracked) {
    startFight(4);
    world->_panToQuadrant(1, false);
    settleCamera();
    // The left 50 points belong to the item bar.
    drag(40, 160, 40, 0, 8);
    frames(1);
    EXPECT_FALSE(world->isCameraMoving());
    EXPECT_EQ(world->currentQuadrant(), 1);
}

TEST_F(BattleCamera, OverviewHidesTheHudAtOnceAndATapZoomsInOnTheTappedQuadrant) {
    startFight(4);
    settleCamera();
    ASSERT_TRUE(shown(world->zoomButton()->element()));
    // The fixed index ties the test to the order of the HUD list: an element inserted ahead of the
    // slot icons would make these checks watch something else.
    TGElement* slotIcon = world->hudList()[6].get(); // the first slot icon
    ASSERT_TRUE(shown(slotIcon));

    tapButton(world->zoomButton());
    EXPECT_FLOAT_EQ(world->zoomTarget(), AppWorld::kZoomOverview);
    EXPECT_FALSE(shown(slotIcon)) << "hidden as the zoom-out starts";
    // 0.45 at 1.5 per second: 18 frames, give or take the rounding of the steps.
    int zoomFrames = 0;
    // The exact comparison needs the zoom to end precisely on its target value. A step is 1.5 / 60
    // = 0.025, so 0.45 takes 18 of them; the cap of 60 only stops an endless loop.
    while (world->zoomScale() != AppWorld::kZoomOverview && zoomFrames < 60) {
        frames(1);
        ++zoomFrames;
        EXPECT_FALSE(shown(slotIcon));
    }
    EXPECT_GE(zoomFrames, 18);
    EXPECT_LE(zoomFrames, 19);
    settleCamera();
    // The overview centres the camera on the stage, which is two screens of 480 × 320 wide and
    // high.
    EXPECT_FLOAT_EQ(world->cameraPosition().x, 480);
    EXPECT_FLOAT_EQ(world->cameraPosition().y, 320);

    // The part of the stage right of and past its centre (x ≥ W, y ≥ H) is quadrant 3.
    tapWorld(TGPointMath::makeX(480 * 1.5f, 320 * 1.5f, 0));
    EXPECT_FLOAT_EQ(world->zoomTarget(), 1);
    zoomFrames = 0;
    // The icon is checked before each frame, so it has to stay hidden at every scale short of 1
    // and be back once the loop ends.
    while (world->zoomScale() != 1 && zoomFrames < 60) {
        EXPECT_FALSE(shown(slotIcon)) << "shown only when the zoom-in has finished";
        frames(1);
        ++zoomFrames;
    }
    EXPECT_LE(zoomFrames, 19);
    EXPECT_TRUE(shown(slotIcon));
    settleCamera();
    EXPECT_EQ(world->currentQuadrant(), 3);
}

TEST_F(BattleCamera, OverviewTapPicksTheQuadrantOfThePoint) {
    struct Case {
        float x, y;
        int quadrant;
    };
    // The dividing lines are x = 480 and y = 320, and a point on them counts as right and upper:
    // (700, 100) is past only the first and gives 1, (480, 320) meets both and gives 3.
    const Case cases[] = {{100, 100, 0}, {700, 100, 1}, {100, 500, 2}, {700, 500, 3}, {480, 320, 3}};
    startFight(4);
    for (const Case& c : cases) {
        tapButton(world->zoomButton());
        settleCamera();
        // The camera may settle before the zoom does. A zoom takes at most 19 frames, so 20 more
        // are enough to finish it.
        frames(20);
        ASSERT_FLOAT_EQ(world->zoomScale(), AppWorld::kZoomOverview);
        tapWorld(TGPointMath::makeX(c.x, c.y, 0));
        settleCamera();
        // The zoom must be back at 1 before the next row, whose button tap is meant to zoom out
        // again.
        frames(20);
        EXPECT_EQ(world->currentQuadrant(), c.quadrant) << c.x << ", " << c.y;
    }
}

TEST_F(BattleCamera, ZoomIsRefusedWhileSummoning) {
    startFight(4);
    settleCamera();
    setFlag(CloudKey::BOOL_SUMMONING, true);
    world->_zoomTo(AppWorld::kZoomOverview);
    EXPECT_FLOAT_EQ(world->zoomTarget(), 1);
    EXPECT_FALSE(world->isCameraMoving());
    setFlag(CloudKey::BOOL_SUMMONING, false);
    // The same call now succeeds, which shows that the flag alone caused the refusal.
    world->_zoomTo(AppWorld::kZoomOverview);
    EXPECT_FLOAT_EQ(world->zoomTarget(), AppWorld::kZoomOverview);
}

TEST_F(BattleCamera, AClosingPinchZoomsOutAnOpeningOneDoesNot) {
    startFight(4);
    settleCamera();
    const int ids[] = {1, 2};
    // Both fingers lie on one line at equal distances from x = 240, and the arguments are half the
    // gap: pinch(50, 100) opens it from 100 to 200 points, pinch(100, 40) closes it from 200 to
    // 80. Each call ends its touches, so the next pinch starts afresh.
    auto pinch = [&](float from, float to) {
        engine::Vec2 start[] = {design(240 - from, 160), design(240 + from, 160)};
        engine::Vec2 end[] = {design(240 - to, 160), design(240 + to, 160)};
        auto& director = engine::Director::instance();
        director.handleTouches(engine::TouchPhase::Began, ids, start);
        director.handleTouches(engine::TouchPhase::Moved, ids, end);
        director.handleTouches(engine::TouchPhase::Ended, ids, end);
    };
    pinch(50, 100);
    frames(1);
    EXPECT_FLOAT_EQ(world->zoomTarget(), 1);
    // Not while paused.
    engine::Director::instance().keyBack();
    pinch(100, 40);
    frames(1);
    EXPECT_FLOAT_EQ(world->zoomTarget(), 1);
    engine::Director::instance().keyBack();
    // The second Back has to have lifted the pause; otherwise the repeated closing pinch would be
    // tested in the same state as the ignored one.
    ASSERT_FALSE(flag(CloudKey::BOOL_PAUSED));
    settleCamera();
    pinch(100, 40);
    frames(1);
    EXPECT_FLOAT_EQ(world->zoomTarget(), AppWorld::kZoomOverview);
}

TEST_F(BattleCamera, The101stPuffReusesTheFirst) {
    startFight(4);
    auto& centre = engine::NotificationCenter::instance();
    // The loop runs up to and including the pool size, so it posts 101 events. Each puff's x is
    // its event's number, which later tells who wrote a pool entry last.
    for (int i = 0; i <= AppWorld::kPoofPoolSize; ++i) {
        TGPoint at = TGPointMath::makeX(static_cast<float>(i), 7, 0);
        centre.post(ConstantsEvent::EVENT_SPAWN_POOF,
                    ConstantsEvent::dictForEventSpawnPoof(11, at, {10, 20, 30}).get());
    }
    ASSERT_EQ(world->poofPool().size(), 100u);
    // Event 100 wrapped round to entry 0 and overwrote x = 0 with 100, leaving the cursor at 1;
    // entries 1 and 99 still hold their first puffs.
    EXPECT_EQ(world->poofCursor(), 1);
    EXPECT_FLOAT_EQ(world->poofPool()[0]->position().x, 100);
    EXPECT_FLOAT_EQ(world->poofPool()[1]->position().x, 1);
    EXPECT_FLOAT_EQ(world->poofPool()[99]->position().x, 99);
    EXPECT_EQ(world->poofPool()[0]->sprite()->color().g, 20);
}

TEST_F(BattleCamera, APuffEventWithABadColourIsWhite) {
    startFight(4);
    auto payload = ConstantsEvent::dictForEventSpawnPoof(3, TGPointMath::makeX(5, 5, 0), {1, 2, 3});
    // The payload starts with the valid colour 1, 2, 3, and only the colour is replaced by text
    // that is no colour. The 255 below therefore comes from the fallback, not from the values
    // given first.
    payload->set(ConstantsEvent::KEY_COLOR, engine::Value(std::string("{red}")));
    engine::NotificationCenter::instance().post(ConstantsEvent::EVENT_SPAWN_POOF, payload.get());
    EXPECT_EQ(world->poofPool()[0]->sprite()->color().r, 255);
    EXPECT_EQ(world->poofPool()[0]->sprite()->color().b, 255);
}

TEST_F(BattleCamera, TheBuildingFadesWhileTheCameraLooksAtQuadrants0And1) {
    startFight(4);
    world->_panToQuadrant(0, false);
    settleCamera();
    frames(framesFor(1.5f));
    EXPECT_EQ(world->building()->getOpacity(), 50) << "never below 50";
    world->_panToQuadrant(3, false);
    settleCamera();
    frames(framesFor(0.5f));
    EXPECT_EQ(world->building()->getOpacity(), 255);
    // Zoomed out it shows in full too.
    world->_panToQuadrant(1, false);
    settleCamera();
    frames(framesFor(1.5f));
    // Makes sure the building is faded before the zoom, so the full opacity below can only come
    // from zooming out while quadrant 1 was in view.
    ASSERT_EQ(world->building()->getOpacity(), 50);
    world->_zoomTo(AppWorld::kZoomOverview);
    // The return is quick: from 50 to 255 within half a second.
    frames(framesFor(0.5f));
    EXPECT_EQ(world->building()->getOpacity(), 255);
}

TEST_F(BattleCamera, AmbientLifeIsReusedSoItsNumberStaysSmall) {
    struct Case {
        int poi;
        size_t most; // life / interval, rounded up
    };
    // Fireflies every 2 s for 4.4 s; rain every 0.1 s for 0.3 s; dandelions every 1–1.5 s for 3 s.
    const Case cases[] = {{0, 3}, {4, 4}, {16, 3}};
    // The limits follow from reuse: a firefly living 4.4 s with a new one every 2 s gives 2.2, so
    // at most 3 exist at once, whereas 20 s without reuse would make about 10.
    for (const Case& c : cases) {
        startFight(c.poi);
        world->_panToQuadrant(0, false);
        settleCamera();
        frames(framesFor(20));
        const size_t made = world->ambientLife().size();
        EXPECT_GE(made, 1u) << "poi " << c.poi;
        EXPECT_LE(made, c.most) << "poi " << c.poi;
        // Finished elements stay in the list, hidden, until they are used again, so its size does
        // not tell how many are on screen.
        size_t alive = 0;
        for (const auto& element : world->ambientLife())
            alive += shown(element.get());
        EXPECT_GE(alive, 1u) << "poi " << c.poi;
        frames(framesFor(20));
        // Another 20 s must not add a single element: the number has levelled off, not just grown
        // slowly.
        EXPECT_EQ(world->ambientLife().size(), made) << "poi " << c.poi;
        // Each row starts a battle of its own within one test, so the director is emptied before
        // the next startFight.
        engine::Director::instance().purge();
    }
}

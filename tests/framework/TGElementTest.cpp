// The element base: slides, colour and scale easing, the life timer, rotation, rendering through
// the camera, bounds, serial numbers and frame animations.
#include "SceneFixture.h"

#include "engine/Actions.h"
#include "framework/TGCloudKeys.h"
#include "framework/TGGeometry.h"
#include "framework/TGImageAsset.h"
#include "framework/TGUtilAssetManager.h"
#include "framework/TGUtils.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

using engine::Ref;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class DyingElement : public TGElement {
public:
    using TGElement::TGElement;
    void doDeath() override { ++deaths; }
    void onAnimationComplete() override { ++completions; }
    int deaths = 0;
    int completions = 0;
};

// Starts its animation again from its own completion, `again` times.
class ReplayingElement : public TGElement {
public:
    using TGElement::TGElement;
    void onAnimationComplete() override {
        if (++completions <= again)
            animateWithDelay("walk", 0.1f, 1);
    }
    int again = 0;
    int completions = 0;
};

// An element built from its own frame, as entity classes are.
class OwnFrameElement : public TGElement {
public:
    engine::Rect spriteSheetRectangle() const override { return engine::makeRect(32, 0, 16, 8); }
    engine::Vec2 defaultAnchor() const override { return {0.5f, 0.5f}; }
    void initAnimations(TGSpriteBatch* batch) override { animationBatch = batch; }
    TGSpriteBatch* animationBatch = nullptr;
};

} // namespace

using TGElementTest = SceneFixture;

TEST_F(TGElementTest, SlideDeceleratesFromATenthPerHundredthToTheFloorAndPostsItsArrival) {
    auto batch = sheet();
    auto element = engine::make<TGElement>(batch.get(), engine::makeRect(0, 0, 8, 8));
    element->setPosition(TGPointMath::makeX(0, 0, 0));
    element->setSlideOffset(TGPointMath::makeX(200, 0, 0), true);
    EXPECT_FLOAT_EQ(element->position().x, 200);
    int arrivals = 0;
    engine::NotificationCenter::instance().observe("event_slide_in_finish", this,
                                                   [&](engine::Dictionary*) { ++arrivals; });

    engine::NotificationCenter::instance().post("event_slide_in");
    element->update(kFrame);
    // 200 units away: 2000 units per second.
    EXPECT_NEAR(element->position().x, 200 - 2000 * kFrame, 1e-3);

    element->setPosition(TGPointMath::makeX(5, 0, 0));
    element->update(kFrame);
    // 5 units away the speed is at the 50-unit floor.
    EXPECT_NEAR(element->position().x, 5 - 50 * kFrame, 1e-4);

    int steps = 0;
    while (element->isSliding() && steps++ < 1000)
        element->update(kFrame);
    EXPECT_EQ(element->position().x, 0);
    EXPECT_EQ(arrivals, 1);
    engine::NotificationCenter::instance().remove(this);
}

TEST_F(TGElementTest, SlideOutGoesToTheOffsetPositionAndScalesWithTheScaleConstant) {
    configureScreen(3, 1280, 720);
    auto element = engine::make<TGElement>(sheet().get(), engine::makeRect(0, 0, 8, 8));
    element->setPosition(TGPointMath::makeX(0, 100, 0));
    element->setSlideOffset(TGPointMath::makeX(0, 1, 0), false, "in_named", "out_named");
    engine::NotificationCenter::instance().post("event_slide_out");
    element->update(kFrame);
    EXPECT_FALSE(element->isSliding());
    engine::NotificationCenter::instance().post("out_named");
    element->update(0.001f);
    // The floor is 50 units a second times the scale constant: 0.1 units in a millisecond.
    EXPECT_NEAR(element->position().y, 100.1f, 1e-4);
    while (element->isSliding())
        element->update(kFrame);
    EXPECT_EQ(element->position().y, 101);
}

TEST_F(TGElementTest, ColourEasingEndsExactlyOnItsTargetAndThenStopsTinting) {
    auto element = engine::make<TGElement>(sheet().get(), engine::makeRect(0, 0, 8, 8));
    element->setColorToR(200, 200, 200);
    element->setColorDestinationToR(255, 255, 255, 0.05f);
    int steps = 0;
    while (element->isColorEasing() && steps++ < 1000)
        element->update(kFrame);
    EXPECT_LT(steps, 1000);
    EXPECT_EQ(element->color(), (engine::Color3{255, 255, 255}));
    EXPECT_EQ(element->sprite()->color(), (engine::Color3{255, 255, 255}));
    element->sprite()->setColor({1, 2, 3});
    element->update(kFrame);
    EXPECT_EQ(element->sprite()->color(), (engine::Color3{1, 2, 3}));
}

TEST_F(TGElementTest, ColourEasingDownwardsAlsoLandsOnTheTarget) {
    auto element = engine::make<TGElement>(sheet().get(), engine::makeRect(0, 0, 8, 8));
    element->setColorDestinationToR(0, 128, 255, 0.3f);
    element->update(kFrame);
    // 255 - 76.5 rounds down, towards the target.
    EXPECT_EQ(element->color().r, 178);
    while (element->isColorEasing())
        element->update(kFrame);
    EXPECT_EQ(element->color(), (engine::Color3{0, 128, 255}));
}

TEST_F(TGElementTest, LifeTimerCallsDoDeathExactlyOnce) {
    // Exact binary fractions: the timer lands on zero exactly on the fourth step.
    auto element = engine::make<DyingElement>(sheet().get(), engine::makeRect(0, 0, 8, 8));
    element->setLifeTimer(0.125f);
    for (int i = 0; i < 3; ++i)
        element->update(0.03125f);
    EXPECT_EQ(element->deaths, 0);
    element->update(0.03125f);
    EXPECT_EQ(element->deaths, 1);
    for (int i = 0; i < 10; ++i)
        element->update(0.03125f);
    EXPECT_EQ(element->deaths, 1);
}

TEST_F(TGElementTest, ElementWithoutSpriteRunsNoTimersOrEasing) {
    auto element = engine::make<DyingElement>();
    element->setLifeTimer(0.01f);
    element->setColorDestinationToR(0, 0, 0, 0.5f);
    element->setDestinationScale(3);
    element->update(1);
    EXPECT_EQ(element->deaths, 0);
    EXPECT_TRUE(element->isColorEasing());
    EXPECT_EQ(element->color(), (engine::Color3{255, 255, 255}));
}

TEST_F(TGElementTest, OnlyPositiveRotationRatesTurnTheSprite) {
    auto element = engine::make<TGElement>(sheet().get(), engine::makeRect(0, 0, 8, 8));
    element->setRotationRate(-90);
    element->update(1);
    EXPECT_EQ(element->sprite()->rotation(), 0);
    element->setRotationRate(90);
    element->update(0.5f);
    EXPECT_FLOAT_EQ(element->sprite()->rotation(), 45);
}

TEST_F(TGElementTest, ScaleEasesAtOnePerSecondAndSetScaleIsImmediate) {
    auto element = engine::make<TGElement>(sheet().get(), engine::makeRect(0, 0, 8, 8));
    element->setDestinationScale(2);
    for (int i = 0; i < 60; ++i)
        element->update(kFrame);
    // About 63 % of the gap closes in the first second.
    EXPECT_NEAR(element->getScale(), 1.63f, 0.01f);
    // Float steps would stall a hair short of the target; the easing lands on it and stops.
    for (int i = 0; i < 60 * 60; ++i)
        element->update(kFrame);
    EXPECT_EQ(element->getScale(), 2);
    element->sprite()->setScale(3);
    element->update(kFrame);
    EXPECT_EQ(element->getScale(), 3);
    element->setScale(0.5f);
    EXPECT_EQ(element->getScale(), 0.5f);
    EXPECT_EQ(element->targetScale(), 0.5f);
}

// The scene steps its elements with dt 0 while the game is paused.
TEST_F(TGElementTest, AStepOfNoTimeHoldsTimersTurnsAndScaleButGoesOnEasingTheColour) {
    auto element = engine::make<DyingElement>(sheet().get(), engine::makeRect(0, 0, 8, 8));
    element->setLifeTimer(0.03125f);
    element->setRotationRate(90);
    element->setDestinationScale(2);
    element->setColorDestinationToR(0, 0, 0, 0.5f);
    element->update(0.25f);
    const float rotation = element->sprite()->rotation();
    const float scale = element->getScale();
    const engine::Color3 colour = element->color();
    EXPECT_EQ(element->deaths, 1);
    element->setLifeTimer(0.5f);
    // Something else scaled the sprite meanwhile: the unfinished easing puts its own scale back.
    element->sprite()->setScale(7);
    for (int i = 0; i < 3; ++i)
        element->update(0);
    EXPECT_EQ(element->deaths, 1);
    EXPECT_EQ(element->lifeTimer(), 0.5f);
    EXPECT_EQ(element->sprite()->rotation(), rotation);
    EXPECT_EQ(element->getScale(), scale);
    // Colour easing takes a step per frame, whatever the time: 127, then 63, 31, 15.
    EXPECT_EQ(colour, (engine::Color3{127, 127, 127}));
    EXPECT_EQ(element->color(), (engine::Color3{15, 15, 15}));
    element->update(0.5f);
    EXPECT_EQ(element->deaths, 2);
    EXPECT_FLOAT_EQ(element->sprite()->rotation(), rotation + 45);
    EXPECT_GT(element->getScale(), scale);
}

// With dt 0 the step still does each of its parts when it is the only one to do: the colour
// takes its step, an unfinished scale is put back on the sprite.
TEST_F(TGElementTest, AStepOfNoTimeDoesWhicheverOfItsPartsIsLeft) {
    struct Case {
        const char* name;
        bool easeColour;
        bool scaleUnfinished;
    };
    for (Case c : {Case{"colour", true, false}, Case{"scale", false, true}}) {
        SCOPED_TRACE(c.name);
        auto element = engine::make<TGElement>(sheet().get(), engine::makeRect(0, 0, 8, 8));
        if (c.easeColour)
            element->setColorDestinationToR(0, 0, 0, 0.5f);
        if (c.scaleUnfinished)
            element->setDestinationScale(2);
        element->sprite()->setScale(7);
        element->update(0);
        const engine::Color3 colour =
            c.easeColour ? engine::Color3{127, 127, 127} : engine::Color3{255, 255, 255};
        EXPECT_EQ(element->color(), colour);
        EXPECT_EQ(element->getScale(), c.scaleUnfinished ? 1 : 7);
    }
}

// A velocity step that moves nothing (paused, standing still) ends early; whatever it skips must
// come out bit for bit as the full step, x + vx dt with its length, would have it, however the
// position was written last.
TEST_F(TGElementTest, AVelocityStepComesOutAsTheFullStepWhateverItSkips) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Step {
        TGPoint velocity;
        float dt;
        // Written before the step, through setY (which keeps the stored length), when set.
        std::optional<float> y = std::nullopt;
    };
    struct Case {
        const char* name;
        TGPoint start; // its length is not the one of x, y, z
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"paused: a length written by someone else is made again",
         {3, 4, 0, 99},
         {{{10, 0, 0, 0}, 0}, {{10, 0, 0, 0}, 0}, {{10, 0, 0, 0}, 0, 8.0f}}},
        {"standing still, after an outside write",
         {3, 4, 0, 99},
         {{{}, kFrame}, {{}, kFrame, 12.0f}, {{}, kFrame}}},
        // -0 + -0 stays -0; -0 + 0 is 0: equal as floats, other bits.
        {"minus zero", {-0.0f, 4, 0, 4}, {{{-1, 0, 0, 1}, 0}, {{-1, 0, 0, 1}, 0}, {{1, 0, 0, 1}, 0}}},
        {"an endless velocity at no time", {3, 4, 0, 5}, {{{1, 0, 0, 1}, 0}, {{inf, 0, 0, inf}, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto element = engine::make<TGElement>();
        element->setPosition(c.start);
        for (const Step& step : c.steps) {
            if (step.y)
                element->setY(*step.y);
            const TGPoint p = element->position();
            const TGPoint expected =
                TGPointMath::makeX(p.x + step.velocity.x * step.dt, p.y + step.velocity.y * step.dt,
                                   p.z + step.velocity.z * step.dt);
            element->setVelocity(step.velocity);
            element->updatePosFromVelocity(step.dt);
            EXPECT_EQ(std::memcmp(&element->position(), &expected, sizeof expected), 0)
                << element->position().x << " " << element->position().y << " " << element->position().length;
        }
    }
}

TEST_F(TGElementTest, RenderPlacesTheWorldThroughTheCameraAndHudOnTheScreen) {
    auto element = engine::make<TGElement>(sheet().get(), engine::makeRect(0, 0, 8, 8));
    element->setPosition(TGPointMath::makeX(100, 50, 10));
    element->render(TGPointMath::makeX(300, 200, 0));
    // (x - camera.x + centre.x, H - (y + z - camera.y + centre.y))
    EXPECT_EQ(element->sprite()->position(), (engine::Vec2{40, 320 - (60 - 200 + 160)}));
    element->setMovesWithCamera(true);
    element->render(TGPointMath::makeX(300, 200, 0));
    EXPECT_EQ(element->sprite()->position(), (engine::Vec2{100, 260}));
}

TEST_F(TGElementTest, BoundsFollowTheAnchorAndTheScale) {
    auto element = engine::make<TGElement>(sheet().get(), engine::makeRect(0, 0, 40, 20));
    element->setPosition(TGPointMath::makeX(100, 100, 30));
    EXPECT_EQ(element->currentBounds(), engine::makeRect(100, 100, 40, 20));
    element->setAnchorPoint({0.5f, 0.5f});
    element->setScale(2);
    EXPECT_EQ(element->currentBounds(), engine::makeRect(60, 80, 80, 40));
}

TEST_F(TGElementTest, OwnFrameElementsTakeTheirHooksThroughTheFactoryAndAnswerPauses) {
    auto scene = runScene<TGScene>();
    auto batch = sheet();
    scene->addChild(batch);
    auto element = TGElement::createWithBatch<OwnFrameElement>(batch.get(), engine::Rect{});
    EXPECT_EQ(element->sprite()->textureRect(), engine::makeRect(32, 0, 16, 8));
    EXPECT_EQ(element->sprite()->anchorPoint(), (engine::Vec2{0.5f, 0.5f}));
    EXPECT_EQ(element->animationBatch, batch.get());
    scene->addElement(element, 0);
    auto& actions = engine::Director::instance().actionManager();
    element->sprite()->runAction(engine::DelayTime::create(10));
    EXPECT_FALSE(actions.isTargetPaused(element->sprite()));
    engine::NotificationCenter::instance().post("event_pause_game");
    EXPECT_TRUE(actions.isTargetPaused(element->sprite()));
    engine::NotificationCenter::instance().post("event_resume_anims");
    EXPECT_FALSE(actions.isTargetPaused(element->sprite()));
    // An element built with its own rectangle does not subscribe.
    auto plain = engine::make<TGElement>(batch.get(), engine::makeRect(0, 0, 8, 8));
    scene->addElement(plain, 0);
    plain->sprite()->runAction(engine::DelayTime::create(10));
    engine::NotificationCenter::instance().post("event_pause_game");
    EXPECT_FALSE(actions.isTargetPaused(plain->sprite()));
    // While the game is paused every element stops its animations in its step.
    TGCloud::instance()->setBoolean("bool_paused", true);
    frames(1);
    EXPECT_TRUE(actions.isTargetPaused(plain->sprite()));
}

// Outside a scene's step (an element stepped by hand) a step of no time reads the pause flag from
// the store itself, also just after a scene's step lent its own reading.
TEST_F(TGElementTest, AStepOfNoTimeOutsideASceneStepReadsThePauseFromTheStore) {
    auto scene = runScene<TGScene>();
    auto batch = sheet();
    scene->addChild(batch);
    auto& actions = engine::Director::instance().actionManager();
    for (bool paused : {false, true}) {
        SCOPED_TRACE(paused);
        auto element = engine::make<TGElement>(batch.get(), engine::makeRect(0, 0, 8, 8));
        batch->addChild(Ref<engine::Sprite>(element->sprite()));
        element->sprite()->runAction(engine::DelayTime::create(10));
        frames(1);
        TGCloud::instance()->setBoolean(CloudKey::BOOL_PAUSED, paused);
        element->update(0);
        EXPECT_EQ(actions.isTargetPaused(element->sprite()), paused);
    }
}

TEST_F(TGElementTest, ConsecutiveElementsHaveConsecutiveSerialNumbers) {
    auto a = engine::make<TGElement>();
    auto b = engine::make<TGElement>();
    EXPECT_EQ(b->serialNumber(), a->serialNumber() + 1);
}

TEST_F(TGElementTest, AnimationsWithoutSpriteOrCacheAreLoggedAndIgnored) {
    auto bare = engine::make<TGElement>();
    bare->runAnimation("walk", 1, 1);
    EXPECT_EQ(logCount("Sprite is nil, nothing to animate!"), 1u);
}

namespace {

// A two-frame "walk" (pictures at x 16 and 32) in the batch's cache.
void addWalkAnimation(TGSpriteBatch* batch) {
    auto* assets = TGCloud::instance()->assetManager();
    for (int i = 1; i <= 2; ++i) {
        auto asset = TGImageAsset::create();
        asset->assetId = "AssetWalk" + std::to_string(i);
        asset->rect = engine::makeRect(16.0f * i, 0, 16, 16);
        assets->addImageAsset(asset);
    }
    TGUtils::parseAnimation("walk", "AssetWalk", TGPointMath::TGMakeRange(1, 2), batch);
}

} // namespace

TEST_F(TGElementTest, FiniteAnimationRunsItsLoopsRestoresTheFrameAndReportsOnce) {
    auto scene = runScene<TGScene>();
    auto batch = sheet();
    scene->addChild(batch);
    addWalkAnimation(batch.get());
    auto element = engine::make<DyingElement>(batch.get(), engine::makeRect(0, 0, 16, 16));
    scene->addElement(element, 0);
    // Two frames of 0.1 s, twice.
    element->animateWithDelay("walk", 0.1f, 2);
    frames(9);
    EXPECT_EQ(element->sprite()->textureRect(), engine::makeRect(32, 0, 16, 16));
    frames(18);
    EXPECT_EQ(element->completions, 1);
    EXPECT_EQ(element->sprite()->textureRect(), engine::makeRect(0, 0, 16, 16));
    frames(30);
    EXPECT_EQ(element->completions, 1);
}

TEST_F(TGElementTest, TweenMovesTheSpriteFreelyAndCopiesItsPositionBack) {
    auto scene = runScene<TGScene>();
    auto batch = sheet();
    scene->addChild(batch);
    auto element = engine::make<TGElement>(batch.get(), engine::makeRect(0, 0, 8, 8));
    scene->addElement(element, 0);
    element->tween(engine::MoveTo::create(0.5f, {30, 40}));
    frames(10);
    EXPECT_TRUE(element->isTweening());
    frames(25);
    EXPECT_FALSE(element->isTweening());
    EXPECT_FLOAT_EQ(element->position().x, 30);
    EXPECT_FLOAT_EQ(element->position().y, 40);
}

// A tween built ahead moves as a new one would, ends with its completion, and runs again from
// where the sprite stands then (a relative move goes on from there).
TEST_F(TGElementTest, ATweenBuiltAheadMovesAsANewOneAndRunsAgain) {
    auto scene = runScene<TGScene>();
    auto batch = sheet();
    scene->addChild(batch);
    auto fresh = engine::make<TGElement>(batch.get(), engine::makeRect(0, 0, 8, 8));
    auto prepared = engine::make<TGElement>(batch.get(), engine::makeRect(0, 0, 8, 8));
    scene->addElement(fresh, 0);
    scene->addElement(prepared, 0);
    Ref<engine::FiniteTimeAction> move = engine::MoveBy::create(0.5f, {30, 0});
    prepared->prepareTween(move);
    EXPECT_EQ(prepared->sprite()->numberOfRunningActions(), 0u) << "built, not started";
    const float start = prepared->sprite()->position().x;
    fresh->tween(engine::MoveBy::create(0.5f, {30, 0}));
    prepared->tween(move);
    for (int i = 0; i < 40; ++i) {
        frames(1);
        EXPECT_FLOAT_EQ(prepared->sprite()->position().x - start, fresh->sprite()->position().x - start);
    }
    EXPECT_FALSE(prepared->isTweening());
    prepared->tween(move);
    frames(40);
    EXPECT_FALSE(prepared->isTweening());
    EXPECT_FLOAT_EQ(prepared->sprite()->position().x, start + 60);
}

// A run started again (after its end, built ahead, or from its own completion) plays exactly as
// the first one did: its frames on the same steps, its completion once per run, the original
// picture at its end.
TEST_F(TGElementTest, AnAnimationStartedAgainPlaysAsItsFirstRunDid) {
    auto scene = runScene<TGScene>();
    auto batch = sheet();
    scene->addChild(batch);
    addWalkAnimation(batch.get());
    auto trace = [](const TGElement& element, int steps) {
        std::vector<float> shown;
        for (int i = 0; i < steps; ++i) {
            frames(1);
            shown.push_back(element.sprite()->textureRect().origin.x);
        }
        return shown;
    };
    auto element = engine::make<DyingElement>(batch.get(), engine::makeRect(0, 0, 16, 16));
    scene->addElement(element, 0);
    element->animateWithDelay("walk", 0.1f, 1);
    const std::vector<float> first = trace(*element, 14);
    EXPECT_EQ(first.front(), 16);
    EXPECT_EQ(first[6], 32);
    EXPECT_EQ(first.back(), 0);
    EXPECT_EQ(element->completions, 1);
    element->animateWithDelay("walk", 0.1f, 1);
    EXPECT_EQ(trace(*element, 14), first);
    EXPECT_EQ(element->completions, 2);
    // Started again in the middle of its run: from its first frame, and one completion only.
    element->animateWithDelay("walk", 0.1f, 1);
    frames(8);
    element->animateWithDelay("walk", 0.1f, 1);
    EXPECT_EQ(trace(*element, 14), first);
    EXPECT_EQ(element->completions, 3);
    // Another length is another run.
    element->animateWithDelay("walk", 0.2f, 1);
    EXPECT_EQ(trace(*element, 14)[6], 16);

    auto prepared = engine::make<DyingElement>(batch.get(), engine::makeRect(0, 0, 16, 16));
    scene->addElement(prepared, 0);
    prepared->prepareAnimation("walk", 0.2f, 1);
    EXPECT_EQ(prepared->sprite()->textureRect().origin.x, 0);
    EXPECT_EQ(prepared->sprite()->numberOfRunningActions(), 0u);
    prepared->animateWithDelay("walk", 0.1f, 1);
    EXPECT_EQ(trace(*prepared, 14), first);

    auto replaying = engine::make<ReplayingElement>(batch.get(), engine::makeRect(0, 0, 16, 16));
    scene->addElement(replaying, 0);
    replaying->again = 2;
    replaying->animateWithDelay("walk", 0.1f, 1);
    const std::vector<float> replayed = trace(*replaying, 40);
    EXPECT_EQ(replaying->completions, 3);
    EXPECT_EQ(std::count(replayed.begin(), replayed.end(), 32.0f), 18);
    EXPECT_EQ(replayed.back(), 0);
}

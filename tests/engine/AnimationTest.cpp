// Frame animations: Animate's timing at 1/60 s steps, restoring the original frame,
// Repeat and RepeatForever, and the animation cache.
#include "engine/Animation.h"
#include "engine/Actions.h"
#include "engine/Animate.h"
#include "engine/AnimationCache.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A 64 × 16 sheet with four 16 × 16 frames side by side, and a sprite showing a fifth picture.
struct AnimationFixture : ::testing::Test {
    AnimationFixture() {
        sheet = Texture::create(64, 16, std::vector<uint8_t>(64 * 16 * 4, 255));
        std::vector<Ref<SpriteFrame>> frames;
        for (int i = 0; i < 4; ++i)
            frames.push_back(SpriteFrame::create(sheet, makeRect(static_cast<float>(i * 16), 0, 16, 16)));
        animation = Animation::create(std::move(frames), 0.1f);
        sprite = Sprite::create(sheet, original);
    }

    // Index of the animation frame the sprite shows, -1 for the original picture.
    int shownFrame() const {
        if (sprite->textureRect() == original)
            return -1;
        return static_cast<int>(sprite->textureRect().origin.x) / 16;
    }

    Ref<Texture> sheet;
    Ref<Animation> animation;
    Ref<Sprite> sprite;
    const Rect original = makeRect(0, 0, 8, 8);
};

} // namespace

TEST_F(AnimationFixture, AnimateShowsEachFrameForItsDelayAtExactFrameSteps) {
    auto animate = Animate::create(animation);
    ASSERT_TRUE(animate);
    EXPECT_FLOAT_EQ(animate->duration(), 0.4f);
    animate->start(sprite.get());
    // 0.1 s per picture is 6 steps: picture i shows from step 6i to 6i + 5.
    for (int step = 1; step <= 23; ++step) {
        animate->step(kFrame);
        EXPECT_EQ(shownFrame(), step / 6) << "step " << step;
        EXPECT_FALSE(animate->isDone()) << "step " << step;
    }
    animate->step(kFrame);
    EXPECT_TRUE(animate->isDone());
    EXPECT_EQ(shownFrame(), 3);
    animate->stop();
    EXPECT_EQ(shownFrame(), -1); // the original picture is back
    EXPECT_EQ(sprite->contentSize(), (Size{8, 8}));
}

// Progress as an overshooting ease could hand it: below 0 holds the first picture, 1 and above
// the last.
TEST_F(AnimationFixture, ProgressOutsideTheRunShowsItsFirstOrLastPicture) {
    auto animate = Animate::create(animation);
    animate->start(sprite.get());
    const std::pair<float, int> cases[] = {{0.6f, 2},  {-0.3f, 0}, {-1e6f, 0},
                                           {0.99f, 3}, {1.0f, 3},  {2.5f, 3}};
    for (auto [t, frame] : cases) {
        animate->update(t);
        EXPECT_EQ(shownFrame(), frame) << t;
    }
}

TEST_F(AnimationFixture, WithoutRestoringTheLastFrameStays) {
    auto animate = Animate::create(animation, false);
    animate->start(sprite.get());
    for (int step = 0; step < 24; ++step)
        animate->step(kFrame);
    animate->stop();
    EXPECT_EQ(shownFrame(), 3);
}

TEST_F(AnimationFixture, OneSharedAnimationRunsAtTheDelayItHadWhenStarted) {
    animation->setDelayPerUnit(0.05f);
    auto fast = Animate::create(animation);
    animation->setDelayPerUnit(0.2f);
    auto slow = Animate::create(animation);
    EXPECT_FLOAT_EQ(fast->duration(), 0.2f);
    EXPECT_FLOAT_EQ(slow->duration(), 0.8f);
    fast->start(sprite.get());
    for (int step = 0; step < 3; ++step)
        fast->step(kFrame);
    EXPECT_EQ(shownFrame(), 1);
}

TEST_F(AnimationFixture, RepeatPlaysNTimesThenIsDoneOnTheOriginalFrame) {
    auto repeat = Repeat::create(Animate::create(animation), 3);
    ASSERT_TRUE(repeat);
    EXPECT_NEAR(repeat->duration(), 1.2f, 1e-5);
    repeat->start(sprite.get());
    for (int step = 1; step < 72; ++step) {
        repeat->step(kFrame);
        ASSERT_FALSE(repeat->isDone()) << "step " << step;
        EXPECT_EQ(shownFrame(), (step % 24) / 6) << "step " << step;
    }
    repeat->step(kFrame);
    EXPECT_TRUE(repeat->isDone());
    EXPECT_EQ(shownFrame(), -1);
    repeat->stop();
    EXPECT_EQ(shownFrame(), -1);
}

TEST_F(AnimationFixture, RepeatForeverKeepsCyclingAndStoppingRestores) {
    auto forever = RepeatForever::create(Animate::create(animation));
    forever->start(sprite.get());
    for (int step = 1; step <= 600; ++step) {
        forever->step(kFrame);
        ASSERT_EQ(shownFrame(), (step % 24) / 6) << "step " << step;
    }
    EXPECT_FALSE(forever->isDone());
    forever->stop();
    EXPECT_EQ(shownFrame(), -1);
}

// A step that stays within the picture it showed skips the frame lookup; this checks the skipping
// against the lookup itself: a second run of the same animation is handed the progress each step
// stands for (elapsed over length, 1 at the end) through update(). Step lengths that land on and
// around the picture boundaries, a run of one picture, and the shared animation gaining a picture
// while the run shows its last.
TEST_F(AnimationFixture, SteppingShowsThePictureTheProgressOfEachStepCallsFor) {
    struct Case {
        float delay;
        int loops;
        std::vector<float> steps; // cycled
        bool oneFrame = false;
    };
    const Case cases[] = {
        {0.1f, 1, {kFrame}},
        {kFrame, 1, {kFrame}}, // a boundary at every step
        {0.07f, 3, {0.004f, kFrame, 0.05f, 0.0f, 0.0999f, 2 * kFrame, 0.2f}},
        {0.05f, 2, {0.05f, 0.049999f, 0.050001f, 1e-7f}}, // steps of about one picture
        {0.1f, 2, {kFrame}, true},
    };
    for (const Case& c : cases) {
        std::vector<Ref<SpriteFrame>> frames(animation->frames().begin(),
                                             animation->frames().begin() + (c.oneFrame ? 1 : 4));
        auto shared = Animation::create(frames, c.delay, c.loops);
        auto extra = SpriteFrame::create(sheet, makeRect(0, 0, 16, 8));
        auto stepped = Animate::create(shared);
        auto told = Animate::create(shared);
        auto other = Sprite::create(sheet, original);
        stepped->start(sprite.get());
        told->start(other.get());
        double elapsed = 0;
        bool added = false;
        for (int step = 0; step < 400 && !stepped->isDone(); ++step) {
            // In the last picture of the run, a picture more: the run's end shows it.
            const double units =
                static_cast<double>(shared->frameCount() * static_cast<size_t>(shared->loops()));
            if (!added && elapsed + ActionInterval::kTimeTolerance >= (units - 1) * c.delay)
                shared->addFrame(extra), added = true;
            const float dt = c.steps[static_cast<size_t>(step) % c.steps.size()];
            stepped->step(dt);
            elapsed += dt;
            const double length = told->duration();
            const float t = length > 0 && elapsed + ActionInterval::kTimeTolerance < length
                                ? static_cast<float>(std::clamp(elapsed / length, 0.0, 1.0))
                                : 1.0f;
            told->update(t);
            ASSERT_EQ(sprite->textureRect(), other->textureRect())
                << "delay " << c.delay << " loops " << c.loops << " step " << step << " t " << t;
        }
    }
}

TEST_F(AnimationFixture, AnimateLeavesNonSpriteTargetsAlone) {
    auto node = Node::create();
    auto animate = Animate::create(animation);
    animate->start(node.get());
    animate->step(0.5f);
    EXPECT_TRUE(animate->isDone());
    animate->stop();
    EXPECT_FALSE(Animate::create(nullptr));
}

TEST(AnimationCache, AddsGetsReplacesAndRemovesByName) {
    auto cache = AnimationCache::create();
    auto walk = Animation::create({});
    auto other = Animation::create({});
    cache->addAnimation(walk, "walk");
    EXPECT_TRUE(cache->hasAnimation("walk"));
    EXPECT_EQ(cache->animationByName("walk"), walk.get());
    EXPECT_EQ(cache->animationByName("run"), nullptr);
    cache->addAnimation(other, "walk");
    EXPECT_EQ(cache->animationByName("walk"), other.get());
    EXPECT_EQ(cache->count(), 1u);
    cache->removeAnimation("walk");
    cache->removeAnimation("never there");
    EXPECT_EQ(cache->count(), 0u);
}

TEST_F(AnimationFixture, RunsThroughTheDirectorsActionManagerFrameByFrame) {
    Director& director = Director::instance();
    director.purge();
    auto scene = Scene::create();
    director.runWithScene(scene);
    scene->addChild(sprite);
    bool completed = false;
    sprite->runAction(Sequence::create(
        {Repeat::create(Animate::create(animation), 2), CallFunc::create([&] { completed = true; })}));
    director.mainLoop();
    EXPECT_EQ(shownFrame(), 0);
    for (int frame = 2; frame <= 47; ++frame)
        director.mainLoop();
    EXPECT_EQ(shownFrame(), 3);
    EXPECT_FALSE(completed);
    director.mainLoop(); // the 48th frame ends the second run
    EXPECT_EQ(shownFrame(), -1);
    director.mainLoop();
    EXPECT_TRUE(completed);
    director.purge();
}

// The fight's steady frame allocates nothing: a counting global operator new watches frames
// stepped through the real director, in a crowd standing at the cap, in the last story battle's
// creatures striking the building, while wave banners come and go, through a summoned show and
// with an animation started again from its own completion (the frames in which nothing entered
// the battle).
#include "BattleFixture.h"
#include "CountingNew.h"

#include "engine/AnimationCache.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/SilentAudioPlayer.h"
#include "framework/TGSpriteBatch.h"
#include "framework/TGUtilAssetManager.h"
#include "framework/TGUtils.h"

#include <string>

namespace {

class SteadyFrame : public BattleFixture {
protected:
    // The fixture's recorders keep every sound and log line (allocating as they go); the frame's
    // own work is what is counted here, so the platform's ends take them and drop them.
    void SetUp() override {
        BattleFixture::SetUp();
        engine::Services::setAudio(engine::make<engine::SilentAudioPlayer>());
        engine::setLogSink([](const std::string&) {});
    }

    // Steps until the map holds the creatures (health held, so the fight goes on).
    void fillTo(size_t creatures) {
        for (int i = 0; i < 60 * 200 && world->enemies().size() < creatures; ++i) {
            frames(1);
            setNumber(CloudKey::NUMBER_GAME_HEALTH, 100);
        }
        ASSERT_EQ(world->gameState(), AppWorld::STATE_FIGHT);
        ASSERT_GE(world->enemies().size(), creatures);
    }

    // Steps the frames; returns the allocations made in those in which no creature, shot, drop,
    // puff or popup started, and counts those frames.
    uint64_t steadyAllocations(int count, int* steadyFrames) {
        *steadyFrames = 0;
        return steadyAllocationsWhile([&] { return count-- > 0; }, steadyFrames);
    }

    // The same, stepping while the condition holds; adds to the count of steady frames.
    template <typename Condition>
    uint64_t steadyAllocationsWhile(Condition more, int* steadyFrames) {
        uint64_t made = 0;
        while (more()) {
            size_t enemies = world->enemies().size(), drops = world->drops().size();
            size_t shots = world->projectiles().size(), popups = world->popups().size();
            int puff = world->poofCursor();
            const EntityEnemyBase* newest =
                world->enemies().empty() ? nullptr : world->enemies().back().get();
            uint64_t before = counting_new::allocations();
            engine::Director::instance().mainLoop();
            uint64_t frame = counting_new::allocations() - before;
            setNumber(CloudKey::NUMBER_GAME_HEALTH, 100);
            if (world->enemies().size() <= enemies && world->drops().size() <= drops &&
                world->projectiles().size() <= shots && world->popups().size() <= popups &&
                world->poofCursor() == puff &&
                (world->enemies().empty() ? nullptr : world->enemies().back().get()) == newest) {
                ++*steadyFrames;
                made += frame;
            }
        }
        return made;
    }
};

TEST_F(SteadyFrame, ACrowdAtTheCapAllocatesNothing) {
    startFight(3);
    fillTo(25);
    frames(60); // whatever the first frames build lazily
    int steady = 0;
    EXPECT_EQ(steadyAllocations(600, &steady), 0u);
    EXPECT_EQ(steady, 600);
}

// The game's creatures walk in, strike the building (a damage payload and a sound each blow),
// moan now and then and die; only the frames around their entering are left out.
TEST_F(SteadyFrame, TheLastStoryBattleStrikingTheBuildingAllocatesNothing) {
    AppWorld::setEnemyFactory(nullptr);
    startFight(16);
    fillTo(20);
    frames(600);
    int steady = 0;
    EXPECT_EQ(steadyAllocations(1800, &steady), 0u);
    EXPECT_GT(steady, 900);
}

// Banners of new waves slide in, show their number and leave the scene with their label while
// the creatures stand at the building: the second wave's banner changes the number it shows.
TEST_F(SteadyFrame, WaveBannersComingAndLeavingAllocateNothing) {
    startFight(16);
    const float firstWave = number(CloudKey::NUMBER_GAME_WAVE);
    frames(framesFor(5)); // the first banner has come and gone, the first-update message is sent
    int steady = 0;
    const uint64_t made = steadyAllocationsWhile(
        [&] { return number(CloudKey::NUMBER_GAME_WAVE) < firstWave + 1 && steady < 60 * 60; }, &steady);
    ASSERT_EQ(number(CloudKey::NUMBER_GAME_WAVE), firstWave + 1);
    const DisplayWaveIndicator* banner = nullptr;
    for (const auto& element : world->elements())
        if (auto* shown = dynamic_cast<const DisplayWaveIndicator*>(element.get()))
            banner = shown;
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->label()->mainLabel()->string(), std::to_string(static_cast<int>(firstWave) + 2));
    int later = 0;
    EXPECT_EQ(made + steadyAllocations(framesFor(5), &later), 0u);
    EXPECT_GT(steady + later, 1000);
    for (const auto& element : world->elements())
        EXPECT_EQ(dynamic_cast<const DisplayWaveIndicator*>(element.get()), nullptr) << "the banner has left";
}

// Once its character is on the stage, a summoned show moves and animates with what was built
// with it: its later animations, its tweens and their completions.
TEST_F(SteadyFrame, ASummonedShowAllocatesNothingOnceItsCharacterEntered) {
    for (int poi : {4, 8, 16}) {
        SCOPED_TRACE(poi);
        startFight(poi);
        settleCamera();
        frames(framesFor(5)); // past the battle's first-update message to the platform
        setNumber(CloudKey::NUMBER_GAME_TIME_SUMMON, 0.01f);
        frames(2);
        tapButton(world->summonIcon());
        ASSERT_NE(world->summonCharacter(), nullptr);
        frames(1);
        int steady = 0;
        EXPECT_EQ(
            steadyAllocationsWhile([&] { return flag(CloudKey::BOOL_SUMMONING) && steady < 1800; }, &steady),
            0u);
        EXPECT_FALSE(flag(CloudKey::BOOL_SUMMONING)) << "the show ended";
        EXPECT_GT(steady, 60);
        TearDown();
        SetUp();
    }
}

// An element that plays its animation again from the animation's own completion (a builder's
// hammering) takes turns between two runs of it instead of building one each time.
TEST_F(SteadyFrame, AnAnimationStartedAgainFromItsCompletionAllocatesNothing) {
    class Replaying : public TGElement {
    public:
        using TGElement::TGElement;
        void onAnimationComplete() override {
            ++completions;
            animateWithDelay("poof_build", 0.05f, 1);
        }
        int completions = 0;
    };
    startFight(3);
    fillTo(25);
    // On the effects' batch, with the builders' puff pictures.
    TGSpriteBatch* batch = world->spriteBatch(4);
    if (!batch->animationCache()->hasAnimation("poof_build"))
        TGUtils::parseAnimation("poof_build", "AssetSmallPoof", TGPointMath::TGMakeRange(1, 9), batch);
    engine::Rect rect = TGCloud::instance()->assetManager()->getScaledRectByAssetId("AssetSmallPoof1");
    auto element = engine::make<Replaying>(batch, rect, true);
    world->addElement(element, 0);
    element->animateWithDelay("poof_build", 0.05f, 1);
    frames(120); // two runs and their first turns
    ASSERT_GE(element->completions, 3);
    const int before = element->completions;
    int steady = 0;
    EXPECT_EQ(steadyAllocations(600, &steady), 0u);
    EXPECT_EQ(steady, 600);
    EXPECT_GE(element->completions - before, 20) << "it went on playing";
}

} // namespace

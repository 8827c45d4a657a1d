// The fight's steady frame allocates nothing: a counting global operator new watches frames
// stepped through the real director, in a crowd standing at the cap and in the last story
// battle's creatures striking the building (the frames in which nothing entered the battle).
#include "BattleFixture.h"

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/SilentAudioPlayer.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<uint64_t> allocations{0};

void* counted(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t size) {
    return counted(size);
}
void* operator new[](std::size_t size) {
    return counted(size);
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
        uint64_t made = 0;
        *steadyFrames = 0;
        for (int i = 0; i < count; ++i) {
            size_t enemies = world->enemies().size(), drops = world->drops().size();
            size_t shots = world->projectiles().size(), popups = world->popups().size();
            int puff = world->poofCursor();
            const EntityEnemyBase* newest =
                world->enemies().empty() ? nullptr : world->enemies().back().get();
            uint64_t before = allocations.load();
            engine::Director::instance().mainLoop();
            uint64_t frame = allocations.load() - before;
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

} // namespace

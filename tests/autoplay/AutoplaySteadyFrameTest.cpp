// The fight's steady frames allocate nothing from its very first: the autoplay player plays the
// last story battle with the game's own creatures from the item choice on, and every frame in which
// nothing entered the battle, no input was played and no message went to the platform is counted,
// with no frames let off for what the first ones build lazily (a crowd or a volley larger than
// any before, an item's first shot, a creature's first noise, the end of a summoned show).
#include "CountingNew.h"
#include "world/BattleFixture.h"

#include "autoplay/AutoPlayer.h"
#include "engine/DeviceInput.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/RecordingHost.h"
#include "engine/SilentAudioPlayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class AutoplaySteadyFrame : public BattleFixture {
protected:
    // What a frame may add to the battle: a creature, shot, drop, popup, puff or ambient creature,
    // or a message to the platform. A list's newest entry tells one that came while another left.
    struct Entered {
        int spawned, puff;
        size_t drops, shots, popups, ambient, sent;
        const void *newestDrop, *newestShot, *newestPopup;
        bool operator==(const Entered&) const = default;
    };
    Entered entered(const engine::RecordingHost& host) const {
        auto newest = [](const auto& list) -> const void* {
            return list.empty() ? nullptr : list.back().get();
        };
        return {world->enemiesSpawned(),     world->poofCursor(),    world->drops().size(),
                world->projectiles().size(), world->popups().size(), world->ambientLife().size(),
                host.messages().size(),      newest(world->drops()), newest(world->projectiles()),
                newest(world->popups())};
    }

    // The fixture's recorders keep every sound and log line; the platform's ends drop them here.
    void SetUp() override {
        BattleFixture::SetUp();
        AppWorld::setEnemyFactory(nullptr);
        engine::Services::setAudio(engine::make<engine::SilentAudioPlayer>());
        engine::setLogSink([](const std::string&) {});
    }
};

TEST_F(AutoplaySteadyFrame, TheLastStoryBattlesSteadyFramesAllocateNothingFromTheFirst) {
    start(16);
    const auto* host = dynamic_cast<const engine::RecordingHost*>(&engine::Services::host());
    ASSERT_NE(host, nullptr);
    AutoPlayer player;
    engine::DeviceInput input(nullptr);
    std::vector<AutoplayEvent> events;
    events.reserve(16);
    int fightFrames = 0, steadyFrames = 0;
    uint64_t steadyAllocations = 0;
    std::string first;
    const uint64_t atStart = counting_new::allocations();
    for (int frame = 0; frame < 60 * 60 * 30 && world->gameState() != AppWorld::STATE_LEAVING; ++frame) {
        events.clear();
        player.decide(frame, events);
        for (const AutoplayEvent& event : events)
            event.playInto(input);
        const bool fight = world->gameState() == AppWorld::STATE_FIGHT;
        const Entered before = entered(*host);
        const uint64_t count = counting_new::allocations();
        engine::Director::instance().mainLoop();
        const uint64_t made = counting_new::allocations() - count;
        if (!fight)
            continue;
        ++fightFrames;
        if (entered(*host) == before && events.empty()) {
            ++steadyFrames;
            steadyAllocations += made;
            if (made && first.empty())
                first = "frame " + std::to_string(frame) + ": " + std::to_string(made);
        }
    }
    EXPECT_EQ(world->gameState(), AppWorld::STATE_LEAVING) << "the player reached the result's done button";
    EXPECT_GT(counting_new::allocations(), atStart) << "creatures entering allocate: the count is live";
    EXPECT_EQ(steadyAllocations, 0u) << "the first at " << first;
    EXPECT_GT(steadyFrames, fightFrames / 2);
}

} // namespace

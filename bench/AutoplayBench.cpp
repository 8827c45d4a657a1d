// The whole story battle of point 16 (the last chapter: the boss, then Moaners, Yetis and Merfolk)
// played by the autoplay player, headless, from the set-up to the result screen's done button:
// the player's decisions and its input through the device's entry points, the director's frames.
// Reports per battle its frames, the time per frame, the heap allocations per frame (all, and in
// the fight's steady state: the game's own in frames in which no creature, shot, drop, puff, popup
// or ambient creature started, no input was played and no message went to the platform; and the
// player's own share), and the
// speed as a multiple of real time (game seconds over wall seconds).
#include "autoplay/AutoPlayer.h"
#include "engine/DeviceInput.h"
#include "engine/Director.h"
#include "engine/RecordingHost.h"
#include "engine/Services.h"
#include "world/AppWorld.h"

#include "AllocationCounter.h"
#include "BattleBenchSupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

constexpr int kPoi = 16;
constexpr int kFrameLimit = 60 * 60 * 30;

void BM_AutoplayedStoryBattle(benchmark::State& state) {
    uint64_t frames = 0, allocations = 0, playerAllocations = 0, steadyFrames = 0, steadyAllocations = 0,
             fightFrames = 0;
    double wallSeconds = 0, gameSeconds = 0;
    int lastResult = -1;
    uint64_t seed = 5;
    for (auto _ : state) {
        state.PauseTiming();
        bench::configureBattle(seed++);
        auto& director = engine::Director::instance();
        director.runWithScene(AppWorld::sceneForBattle(kPoi, 0));
        AutoPlayer player;
        engine::DeviceInput input(nullptr);
        std::vector<AutoplayEvent> events;
        events.reserve(16);
        state.ResumeTiming();
        auto started = std::chrono::steady_clock::now();
        AppWorld* world = AppWorld::fromScene(director.runningScene());
        const auto* host = dynamic_cast<const engine::RecordingHost*>(&engine::Services::host());
        int run = 0;
        for (; run < kFrameLimit && world && world->gameState() != AppWorld::STATE_LEAVING; ++run) {
            const uint64_t before = bench::allocationCount();
            size_t enemies = world->enemies().size(), drops = world->drops().size();
            size_t shots = world->projectiles().size(), puff = static_cast<size_t>(world->poofCursor());
            size_t ambient = world->ambientLife().size(), sent = host ? host->messages().size() : 0;
            bool fight = world->gameState() == AppWorld::STATE_FIGHT;
            events.clear();
            player.decide(run, events);
            const uint64_t decided = bench::allocationCount();
            playerAllocations += decided - before;
            for (const AutoplayEvent& event : events)
                event.playInto(input);
            size_t popups = world->popups().size();
            bench::openAllocationTrace();
            director.mainLoop();
            allocations += bench::allocationCount() - before;
            // The game's own: the input it was handed and the frame (the player's are apart).
            const uint64_t made = bench::allocationCount() - decided;
            bool steady = false;
            if (fight) {
                ++fightFrames;
                // Nothing entered the battle in this frame: what is left is the steady state.
                if (world->enemies().size() <= enemies && world->drops().size() <= drops &&
                    world->projectiles().size() <= shots &&
                    static_cast<size_t>(world->poofCursor()) == puff && world->popups().size() <= popups &&
                    world->ambientLife().size() <= ambient && (!host || host->messages().size() == sent) &&
                    events.empty()) {
                    ++steadyFrames;
                    steadyAllocations += made;
                    steady = true;
                }
            }
            bench::closeAllocationTrace("steady fight frame", steady);
        }
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        gameSeconds += run / 60.0;
        frames += static_cast<uint64_t>(run);
        lastResult = world ? world->result().grade : -1;
        state.PauseTiming();
        director.purge();
        state.ResumeTiming();
    }
    double perFrame = frames ? wallSeconds / static_cast<double>(frames) : 0;
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    state.counters["nsPerFrame"] = perFrame * 1e9;
    state.counters["allocsPerFrame"] =
        frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
    // The player's own share: its decisions (the input they feed is the game's).
    state.counters["playerAllocsPerFrame"] =
        frames ? static_cast<double>(playerAllocations) / static_cast<double>(frames) : 0;
    state.counters["fightFrames"] =
        benchmark::Counter(static_cast<double>(fightFrames), benchmark::Counter::kAvgIterations);
    state.counters["steadyFrames"] =
        benchmark::Counter(static_cast<double>(steadyFrames), benchmark::Counter::kAvgIterations);
    state.counters["steadyAllocsPerFrame"] =
        steadyFrames ? static_cast<double>(steadyAllocations) / static_cast<double>(steadyFrames) : 0;
    state.counters["realTimeMultiple"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
    state.counters["lastGrade"] = lastResult;
}

BENCHMARK(BM_AutoplayedStoryBattle)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();

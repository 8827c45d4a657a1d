// One frame of a battle at the peak the story levels reach, headless: the fight of point 3 with
// 25 creatures on the map (the cap of random spawns), 100 effect puffs playing and the whole HUD,
// stepped through the real director and AppWorld's frame step. Reports the time per frame and the
// heap allocations per frame (the puffs are restarted outside the count every half second, as a
// fight's hits would); the steady-state frame allocates nothing.
#include "definitions/Database.h"
#include "engine/Director.h"
#include "engine/NotificationCenter.h"
#include "framework/TGCloud.h"
#include "framework/TGCloudKeys.h"
#include "framework/TGEvents.h"
#include "world/AppWorld.h"

#include "AllocationCounter.h"
#include "BattleBenchSupport.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kPuffRestartFrames = 30;

// Stands where it enters when the game's creature classes are not built in.
class StandingCreature : public EntityEnemyBase {
public:
    explicit StandingCreature(int type) : _type(type) {}
    int enemyType() const override { return _type; }

private:
    int _type;
};

// Argument 0: point 3 (a bat every 2 s) with creatures that stand where they enter, so the map
// holds exactly 25 for the whole run. Argument 1: point 16 (the last story level: the boss, then
// Moaners, Yetis and Merfolk every 2–3 s) with the game's creatures, which walk in, strike the
// building and are replaced at the cap (the health is put back after every frame so the fight goes
// on).
void chooseCreatures(AppWorld* world, bool gameCreatures) {
    AppWorld::setEnemyFactory(nullptr);
    TileDef* tile = Database::instance()->getQuadrant(2)->getTileWithLaneAndIndex(0, 0);
    if (gameCreatures &&
        AppWorld::enemyFactory()(ENEMY_GIANT_VAMPIRE_BAT, world->spriteBatch(1), GAME_MODE_STORY, tile))
        return;
    AppWorld::setEnemyFactory([](int type, TGSpriteBatch* batch, GAME_MODE mode, TileDef* at) {
        return engine::Ref<EntityEnemyBase>(
            EntityEnemyBase::createOnTile<StandingCreature>(batch, mode, at, type));
    });
}

void BM_BattleFrameAtThePeak(benchmark::State& state) {
    bench::configureBattle(3);
    auto& director = engine::Director::instance();
    const bool gameCreatures = state.range(0) != 0;
    AppWorld* world = bench::openBattle(gameCreatures ? 16 : 3);
    chooseCreatures(world, gameCreatures);
    bench::playToFight(world);
    for (int i = 0; i < 60 * 200 && world->enemies().size() < 25; ++i) {
        director.mainLoop();
        TGCloud::instance()->setNumber(CloudKey::NUMBER_GAME_HEALTH, 100);
    }
    if (world->gameState() != AppWorld::STATE_FIGHT || world->enemies().size() != 25) {
        state.SkipWithError("the fight did not reach its peak");
        return;
    }
    bench::restartPuffs(world);
    // Once round every puff kind's first frames, so that what a frame builds lazily is built.
    for (int i = 0; i < kPuffRestartFrames; ++i)
        director.mainLoop();

    uint64_t allocations = 0;
    uint64_t allocatingFrames = 0;
    uint64_t creatures = 0;
    int64_t frame = 0;
    for (auto _ : state) {
        if (++frame % kPuffRestartFrames == 0) {
            state.PauseTiming();
            bench::restartPuffs(world);
            state.ResumeTiming();
        }
        const uint64_t made = bench::countedFightFrame();
        creatures += world->enemies().size();
        allocations += made;
        allocatingFrames += made > 0;
    }
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    // Frames that allocated at all: with standing creatures only the summon meter's next picture
    // (every 90 s / 8); with the game's, also creatures entering and leaving.
    state.counters["allocatingFrames"] = static_cast<double>(allocatingFrames);
    // Creatures on the map, on average over the frames.
    state.counters["creatures"] =
        benchmark::Counter(static_cast<double>(creatures), benchmark::Counter::kAvgIterations);
    state.counters["state"] = world->gameState();
    state.counters["wave"] = TGCloud::instance()->getNumber(CloudKey::NUMBER_GAME_WAVE);
    director.purge();
}

// After the 25th creature the fights go on for well over 6,000 frames.
BENCHMARK(BM_BattleFrameAtThePeak)->Arg(0)->Unit(benchmark::kMicrosecond)->Iterations(6000)->Repetitions(3);
BENCHMARK(BM_BattleFrameAtThePeak)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(6000)->Repetitions(3);

} // namespace

BENCHMARK_MAIN();

// Benchmarks of the definitions the battle asks every frame: the closest free tile while the player
// drags an item, a creature draw of a spawning wave and an item's slot cooldown. The "allocs"
// counter must stay 0: the frame path allocates nothing in the steady state.
#include "definitions/Database.h"
#include "definitions/LevelWaves.h"
#include "definitions/QuadrantDef.h"
#include "definitions/WeaponDefs.h"
#include "framework/ConstantsApp.h"
#include "framework/TGCloud.h"
#include "framework/TGFormulas.h"

#include "AllocationCounter.h"

#include <benchmark/benchmark.h>

namespace {

using bench::AllocationCounter;

void useDesktopScreen() {
    TGCloud::instance()->setNumber("WIDTH_ORI", 1280);
    TGCloud::instance()->setNumber("HEIGHT_ORI", 720);
    ConstantsApp::setGraphicsType(3, 1280, 720);
    ConstantsApp::_makeScreenSize({1280, 720});
}

} // namespace

// A drag sweeping across a quadrant with a third of its buildable tiles taken.
static void ClosestFreeTileWhileDragging(benchmark::State& state) {
    useDesktopScreen();
    QuadrantDef* quadrant = Database::instance()->getQuadrant(QUADRANT_UPPER_RIGHT);
    quadrant->clearData();
    for (int lane = 0; lane < QuadrantDef::lanesTotal(); ++lane)
        for (int tile = 2; tile < 8; tile += 3)
            quadrant->getTileWithLaneAndIndex(lane, tile)->doReserve(true);
    const TGPoint start = quadrant->getTileWithLaneAndIndex(0, 2)->position();
    const TGPoint end = quadrant->getTileWithLaneAndIndex(4, 7)->position();
    float t = 0;
    AllocationCounter counter(state);
    for (auto _ : state) {
        const TGPoint touch =
            TGPointMath::makeX(start.x + (end.x - start.x) * t, start.y + (end.y - start.y) * t, 0);
        benchmark::DoNotOptimize(quadrant->getTileClosestToPos(touch, true, true, 1));
        t = t >= 1 ? 0 : t + 0.01f;
    }
}
BENCHMARK(ClosestFreeTileWhileDragging);

static void WaveCreatureDraw(benchmark::State& state) {
    TGFormulas::seed(7);
    const auto waves = LevelWaves::wavesForPOI(POI_HARVESTIDE_MAIN);
    const WaveDef& last = *waves.back();
    AllocationCounter counter(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(last.getRandomEnemy());
}
BENCHMARK(WaveCreatureDraw);

static void SlotCooldownByLevelRule(benchmark::State& state) {
    TGCloud::instance()->setNumber("number_game_poi_id", 6);
    const WeaponDef* trap = Database::instance()->getWeapon(WEAPON_TIGER_TRAP);
    AllocationCounter counter(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(trap->cooldown());
}
BENCHMARK(SlotCooldownByLevelRule);

BENCHMARK_MAIN();

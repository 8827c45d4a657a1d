// One frame of the fight at its fullest, headless: point 3 on a 1280 × 720 screen with 25 creatures
// standing where they enter, an item on every one of the 120 buildable tiles of the four quadrants,
// 60 shots in flight around the creatures, 100 effect puffs playing, 40 drops lying on the map and
// the whole HUD, stepped through the real director and AppWorld's frame step (the projectile hits
// included). Reports the time per frame and the heap allocations per frame. Shots, drops and puffs
// that end are put back between timed frames, as the items and creatures of a fight would post them.
#include "definitions/Database.h"
#include "definitions/QuadrantDef.h"
#include "engine/Director.h"
#include "engine/NotificationCenter.h"
#include "framework/ConstantsApp.h"
#include "framework/TGCloud.h"
#include "framework/TGCloudKeys.h"
#include "framework/TGEvents.h"
#include "world/AppWorld.h"

#include "AllocationCounter.h"
#include "BattleBenchSupport.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kCreatures = 25;
constexpr int kShots = 60;
constexpr int kDrops = 40;
constexpr int kPuffRestartFrames = 30;

class StandingCreature : public EntityEnemyBase {
public:
    explicit StandingCreature(int type) : _type(type) {}
    int enemyType() const override { return _type; }
    // Never worn down by the shots, so the map keeps its 25.
    float statBaseHP() const override { return 1e9f; }
    bool doesScaleHP() const override { return false; }

private:
    int _type;
};

void configure() {
    bench::configureBattle(3);
    AppWorld::setEnemyFactory([](int type, TGSpriteBatch* batch, GAME_MODE mode, TileDef* at) {
        return engine::Ref<EntityEnemyBase>(
            EntityEnemyBase::createOnTile<StandingCreature>(batch, mode, at, type));
    });
}

void post(const char* event, engine::Ref<engine::Dictionary> payload) {
    engine::NotificationCenter::instance().post(event, payload.get());
}

// Shots fly slowly up the lanes of the creatures' quadrant, close to them but out of reach, so
// every frame tests them without spending them.
void topUpShots(AppWorld* world) {
    QuadrantDef* quadrant = Database::instance()->getQuadrant(2);
    float s = ConstantsApp::scaleConstant();
    for (size_t i = world->projectiles().size(); i < kShots; ++i) {
        TileDef* tile =
            quadrant->getTileWithLaneAndIndex(static_cast<int>(i % 5), 1 + static_cast<int>(i / 5) % 7);
        TGPoint at = TGPointMath::makeX(tile->position().x + 5 * s, tile->position().y + 5 * s, 0);
        post(ConstantsEvent::EVENT_SPAWN_PIXEL_LASER,
             ConstantsEvent::dictForEventSpawnLaseratPos(at, TGPointMath::makeX(1, 0, 0), 2, 0));
    }
}

void topUpDrops(AppWorld* world) {
    const TGPoint c = world->cameraPosition();
    for (size_t i = world->drops().size(); i < kDrops; ++i) {
        TGPoint at = TGPointMath::makeX(c.x - 400 + static_cast<float>(i % 10) * 80,
                                        c.y - 200 + static_cast<float>(i / 10) * 100, 0);
        post(ConstantsEvent::EVENT_SPAWN_DROP, ConstantsEvent::dictForEventSpawnDrop(DROP_COIN, at, 1));
    }
}

void BM_FightFrameAtItsFullest(benchmark::State& state) {
    configure();
    auto& director = engine::Director::instance();
    AppWorld* world = bench::openBattle(3);
    bench::playToFight(world);
    for (int i = 0; i < 60 * 200 && world->enemies().size() < kCreatures; ++i) {
        director.mainLoop();
        TGCloud::instance()->setNumber(CloudKey::NUMBER_GAME_HEALTH, 100);
    }
    // The builders' event, once for every buildable tile: fences, which stand and wait.
    for (int q = 0; q < 4; ++q)
        for (int lane = 0; lane < 5; ++lane)
            for (int tile = 2; tile <= 7; ++tile)
                post(ConstantsEvent::EVENT_SPAWN_WEAPON,
                     ConstantsEvent::dictForEventSpawnWeaponofType(
                         WEAPON_FENCE,
                         engine::Ref<engine::Object>(
                             Database::instance()->getQuadrant(q)->getTileWithLaneAndIndex(lane, tile))));
    topUpShots(world);
    topUpDrops(world);
    bench::restartPuffs(world);
    if (world->gameState() != AppWorld::STATE_FIGHT || world->enemies().size() != kCreatures ||
        world->weapons().size() != 120) {
        state.SkipWithError("the fight did not reach its peak");
        return;
    }
    for (int i = 0; i < kPuffRestartFrames; ++i) {
        director.mainLoop();
        topUpShots(world);
        topUpDrops(world);
    }

    uint64_t allocations = 0;
    uint64_t allocatingFrames = 0;
    uint64_t shots = 0;
    int64_t frame = 0;
    for (auto _ : state) {
        if (++frame % kPuffRestartFrames == 0 || world->projectiles().size() < kShots ||
            world->drops().size() < kDrops) {
            state.PauseTiming();
            if (frame % kPuffRestartFrames == 0)
                bench::restartPuffs(world);
            topUpShots(world);
            topUpDrops(world);
            state.ResumeTiming();
        }
        const uint64_t made = bench::countedFightFrame();
        shots += world->projectiles().size();
        allocations += made;
        allocatingFrames += made > 0;
    }
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.counters["allocatingFrames"] = static_cast<double>(allocatingFrames);
    state.counters["shots"] =
        benchmark::Counter(static_cast<double>(shots), benchmark::Counter::kAvgIterations);
    state.counters["creatures"] = static_cast<double>(world->enemies().size());
    state.counters["items"] = static_cast<double>(world->weapons().size());
    state.counters["drops"] = static_cast<double>(world->drops().size());
    state.counters["state"] = world->gameState();
    director.purge();
}

BENCHMARK(BM_FightFrameAtItsFullest)->Unit(benchmark::kMicrosecond)->Iterations(3000)->Repetitions(3);

} // namespace
BENCHMARK_MAIN();

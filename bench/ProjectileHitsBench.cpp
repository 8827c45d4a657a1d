// The battle's per-frame projectile hit test at the peak of a fight: 25 creatures on the lanes of
// all four quadrants and 60 shots in flight between them (none in reach, as in most frames).
// ProjectileHits (map cells) against the plain test of every shot against every creature; reports
// the pairs tested and the heap allocations per frame. Also the step of 120 items of every kind
// (without sprites), with their lanes empty (argument 0) or all busy (1): a busy lane makes the
// turrets post their effect events, whose payloads are allocated.
#include "definitions/Database.h"
#include "definitions/QuadrantDef.h"
#include "engine/Director.h"
#include "engine/NotificationCenter.h"
#include "engine/Services.h"
#include "entities/EntityWeapon.h"
#include "entities/EntityWeaponFactory.h"
#include "entities/Projectile.h"
#include "entities/ProjectileFactory.h"
#include "entities/ProjectileHits.h"
#include "framework/ConstantsApp.h"
#include "framework/TGCloud.h"
#include "framework/TGCloudKeys.h"
#include "framework/TGFormulas.h"

#include "AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

class Creature : public EntityEnemyBase {
public:
    bool doesScaleHP() const override { return false; }
    float statBaseHP() const override { return 100; }
    int enemyType() const override { return 0; }
};

struct Fight {
    std::vector<engine::Ref<EntityEnemyBase>> creatures;
    std::vector<engine::Ref<ProjectileBase>> shots;
};

Fight setUp() {
    engine::Director::instance().purge();
    engine::NotificationCenter::instance().removeAll();
    TGCloud::resetForTesting();
    engine::Services::reset();
    ConstantsApp::setGraphicsType(2, 480, 320);
    TGCloud::instance()->setNumber(CloudKey::WIDTH_ORI, 480);
    TGCloud::instance()->setNumber(CloudKey::HEIGHT_ORI, 320);
    ConstantsApp::makeScreenSize(true);
    TGFormulas::fixSeed(42);
    Database* database = Database::instance();
    database->clearData();
    Fight fight;
    for (int i = 0; i < 25; ++i) {
        TileDef* tile = database->getQuadrant(i % 4)->getTileWithLaneAndIndex((i / 4) % 5, 1 + i % 7);
        fight.creatures.push_back(engine::Ref<EntityEnemyBase>(
            EntityEnemyBase::createOnTile<Creature>(nullptr, GAME_MODE_STORY, tile)));
    }
    const int kinds[] = {PROJECTILE_PIXEL, PROJECTILE_LEAF_BALL, PROJECTILE_WHOOPIE_CUSHION,
                         PROJECTILE_GNOME};
    for (int i = 0; i < 60; ++i) {
        // Half a tile beside a tile of the lanes: out of every creature's reach.
        TileDef* tile = database->getQuadrant(i % 4)->getTileWithLaneAndIndex(i % 5, 2 + i % 6);
        TGPoint at = TGPointMath::makeX(tile->position().x + 24, tile->position().y + 40, 0);
        fight.shots.push_back(
            createProjectileOfType(kinds[i % 4], nullptr, GAME_MODE_STORY, at, TGPoint{}, 0));
    }
    return fight;
}

void BM_HitsByCells(benchmark::State& state) {
    Fight fight = setUp();
    ProjectileHits hits;
    hits.resolve(fight.creatures, fight.shots, 1);
    bench::AllocationCounter allocations(state);
    for (auto _ : state) {
        hits.resolve(fight.creatures, fight.shots, 1);
        benchmark::ClobberMemory();
    }
    allocations.report();
    state.counters["pairs"] = static_cast<double>(hits.pairsTested());
}
BENCHMARK(BM_HitsByCells);

void BM_HitsEveryPair(benchmark::State& state) {
    Fight fight = setUp();
    bench::AllocationCounter allocations(state);
    size_t found = 0;
    for (auto _ : state) {
        for (const auto& creature : fight.creatures)
            for (const auto& shot : fight.shots)
                found += shot->canHit(*creature);
        benchmark::DoNotOptimize(found);
    }
    allocations.report();
    state.counters["pairs"] = static_cast<double>(fight.creatures.size() * fight.shots.size());
}
BENCHMARK(BM_HitsEveryPair);

void BM_ItemsStep(benchmark::State& state) {
    setUp();
    Database* database = Database::instance();
    std::vector<engine::Ref<EntityWeapon>> items;
    for (int i = 0; i < 120; ++i) {
        TileDef* tile = database->getQuadrant(i % 4)->getTileWithLaneAndIndex((i / 4) % 5, 2 + (i / 20) % 6);
        // The single-use kinds end themselves; the others stand for the whole run.
        int weapon = i % 12 == WEAPON_CHERRY_BOMBS ? WEAPON_FENCE : i % 12;
        if (auto item = createWeaponOfType(weapon, nullptr, GAME_MODE_STORY, tile))
            items.push_back(item);
    }
    if (state.range(0))
        for (int q = 0; q < 4; ++q)
            for (int lane = 0; lane < 5; ++lane)
                database->getQuadrant(q)->getLaneOfIndex(lane)->increaseEnemyNum();
    for (auto& item : items)
        item->update(1.0f / 60);
    bench::AllocationCounter allocations(state);
    for (auto _ : state)
        for (auto& item : items)
            item->update(1.0f / 60);
    allocations.report();
    state.counters["items"] = static_cast<double>(items.size());
}
BENCHMARK(BM_ItemsStep)->Arg(0)->Arg(1);

} // namespace

BENCHMARK_MAIN();

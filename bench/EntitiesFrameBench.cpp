// One battle-like frame of entities under the real (headless) director: 120 entities walking the
// lanes of the map tile by tile with their looping walk animations, 100 effect puffs from the
// battle's pool, and 40 drops lying on the map testing a finger held down away from them. Every
// entity steps, is placed through the camera, depth-sorted and drawn from the placeholder pack's
// sheets. Reports the time per entity and the heap allocations per frame. Argument: puffs started
// per frame (0: the pool waits; 4: every puff of the pool plays, as in a busy fight).
#include "definitions/Database.h"
#include "definitions/QuadrantDef.h"
#include "engine/Director.h"
#include "engine/NotificationCenter.h"
#include "engine/Services.h"
#include "engine/TextureCache.h"
#include "entities/EntityDropBase.h"
#include "entities/EntityEnemyBase.h"
#include "entities/EntityPoofPool.h"
#include "framework/ConstantsApp.h"
#include "framework/TGCloud.h"
#include "framework/TGCloudKeys.h"
#include "framework/TGFormulas.h"
#include "framework/TGScene.h"
#include "framework/TGSpriteBatchDefinition.h"
#include "framework/TGUtilAssetManager.h"
#include "framework/TGUtils.h"

#include "AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

#ifndef FENCELINE_PACK_DIR
#define FENCELINE_PACK_DIR "assets"
#endif

namespace {

constexpr int kWalkers = 120;
constexpr int kDrops = 40;
constexpr int kEntities = kWalkers + static_cast<int>(EntityPoofPool::kSize) + kDrops;

class BenchScene : public TGScene {
public:
    std::vector<engine::Ref<TGSpriteBatchDefinition>> spriteBatchFileArray() override {
        return {TGSpriteBatchDefinition::create("l1_game", "l1_game", false, 0, false),
                TGSpriteBatchDefinition::create("effects", "effects", false, 0, false)};
    }
};

// A creature-like tile entity: walks its lane toward the building tile by tile, facing its way,
// and starts again at the lane's entry when it reaches the end.
class Walker : public EntityEnemyBase {
public:
    void initAnimations(TGSpriteBatch* batch) override {
        TGUtils::parseAnimation("bench_walk", "AssetMoaner", TGPointMath::TGMakeRange(1, 8), batch);
    }
    float statBaseSpeed() const override { return 40 * ConstantsApp::scaleConstant(); }
    void update(float dt) override {
        EntityEnemyBase::update(dt);
        updatePosFromVelocity(dt);
        if (!destination())
            return;
        const TGPoint& to = destination()->position();
        if (TGPointMath::getDistBetweenTGPoints2D(position(), to) > 2)
            return;
        if (destination()->isLastTile()) {
            setPosition(tile()->position());
            setDestination(tile());
        }
        targetNextTile();
    }
};

engine::Ref<BenchScene> setUp(std::vector<engine::Ref<EntityEnemyBase>>& walkers,
                              std::vector<engine::Ref<EntityDropBase>>& drops, EntityPoofPool& pool) {
    auto& director = engine::Director::instance();
    director.purge();
    engine::NotificationCenter::instance().removeAll();
    TGCloud::resetForTesting();
    engine::Services::reset();
    director.setFrameSize({480, 320});
    director.setDesignResolution(480, 320);
    ConstantsApp::setGraphicsType(2, 480, 320);
    TGCloud* cloud = TGCloud::instance();
    cloud->setNumber(CloudKey::WIDTH_ORI, 480);
    cloud->setNumber(CloudKey::HEIGHT_ORI, 320);
    ConstantsApp::makeScreenSize(true);
    TGFormulas::fixSeed(42);
    engine::TextureCache::shared().setAssetRoot(FENCELINE_PACK_DIR);
    engine::Services::files().setAssetRoot(FENCELINE_PACK_DIR);
    for (const char* sheet : {"l1_game", "effects"})
        if (auto text = engine::Services::files().readFile(TGSpriteBatchDefinition::dataPath(sheet)))
            cloud->assetManager()->addImageAssetsFromSheetText(*text);
    Database* database = Database::instance();

    engine::Ref<BenchScene> scene = TGScene::create<BenchScene>();
    auto wrapper = engine::make<engine::Scene>();
    wrapper->addChild(scene);
    director.runWithScene(wrapper);
    TGSpriteBatch* game = scene->spriteBatch(0);
    TGSpriteBatch* effects = scene->spriteBatch(1);
    game->setSortResolution(1000);
    game->setSortExtent(ConstantsApp::_screenSize.height);

    for (int i = 0; i < kWalkers; ++i) {
        QuadrantDef* quadrant = database->getQuadrant(i % QUADRANT_COUNT);
        TileDef* start = quadrant->getTileWithLaneAndIndex((i / QUADRANT_COUNT) % 5, 0);
        auto walker = EntityEnemyBase::createOnTile<Walker>(game, GAME_MODE_STORY, start);
        walker->setAnimation("bench_walk", 0.1f);
        // Spread along the lanes, so depths change all over the map.
        for (int step = 0; step < i % 8; ++step)
            walker->targetNextTile();
        scene->addElement(walker, 0);
        walkers.push_back(walker);
    }
    for (int i = 0; i < kDrops; ++i) {
        TileDef* on = database->getQuadrant(i % QUADRANT_COUNT)->getTileWithLaneAndIndex(i % 5, 2 + i % 6);
        auto drop = engine::make<EntityDropBase>(game, LEVEL_TYPE(0), GAME_MODE_STORY, nullptr,
                                                 i % 5 == 0 ? DROP_HASTE : DROP_COIN, on->position(), 1.0f);
        scene->addElement(drop, 0);
        drops.push_back(drop);
    }
    pool.create(effects, 1.0f);
    for (const auto& puff : pool.puffs())
        scene->addElement(puff, 0);
    // A finger held down far from every drop: each drop tests it every frame.
    int finger = 1;
    engine::Vec2 corner{2, 2};
    director.handleTouches(engine::TouchPhase::Began, std::span<const int>(&finger, 1),
                           std::span<const engine::Vec2>(&corner, 1));
    return scene;
}

void BM_EntitiesFrame(benchmark::State& state) {
    const int puffsPerFrame = static_cast<int>(state.range(0));
    std::vector<engine::Ref<EntityEnemyBase>> walkers;
    std::vector<engine::Ref<EntityDropBase>> drops;
    EntityPoofPool pool;
    engine::Ref<BenchScene> scene = setUp(walkers, drops, pool);
    auto& director = engine::Director::instance();
    std::array<TGPoint, 8> hits;
    for (size_t i = 0; i < hits.size(); ++i)
        hits[i] = TGPointMath::makeX(100.0f + 40 * static_cast<float>(i), 150, 0);
    size_t hit = 0;
    auto frame = [&] {
        for (int i = 0; i < puffsPerFrame; ++i)
            pool.addPoof(POOF_SMACK, hits[hit++ % hits.size()], {255, 255, 255});
        // Drops lie for the whole run (their 20 s would end within a long measurement).
        for (const auto& drop : drops)
            drop->setLifeTimer(EntityDropBase::kLifeSeconds);
        director.mainLoop();
    };
    // Settle: every walker's animation running, every puff used once, every container at its size.
    for (int i = 0; i < 200; ++i)
        frame();

    uint64_t reordersBefore = scene->depthSortReorders();
    bench::AllocationCounter allocations(state, "allocs_per_frame");
    for (auto _ : state)
        frame();
    allocations.report();
    auto frames = static_cast<double>(state.iterations());
    state.counters["reorders_per_frame"] =
        static_cast<double>(scene->depthSortReorders() - reordersBefore) / frames;
    state.counters["time_per_entity"] =
        benchmark::Counter(frames * kEntities, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * kEntities);

    walkers.clear();
    drops.clear();
    scene = nullptr;
    director.purge();
}

} // namespace

BENCHMARK(BM_EntitiesFrame)->ArgName("puffs_per_frame")->Arg(0)->Arg(4)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

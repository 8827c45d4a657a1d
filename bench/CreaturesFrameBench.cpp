// The creatures' frame under the real (headless) director: the cap of 25 creatures a battle
// allows, of every walking kind and the boss, spread over the four quadrants and walking their
// lanes on the placeholder pack's game sheet. Reports the time per frame and the heap allocations
// per frame while they walk, and how many frames allocated at all (each run of frames starts from
// freshly spawned creatures and stops before the fastest reaches the building, so no frame of the
// count is an attack or a death).
#include "definitions/Database.h"
#include "definitions/QuadrantDef.h"
#include "engine/Director.h"
#include "engine/NotificationCenter.h"
#include "engine/Services.h"
#include "engine/TextureCache.h"
#include "entities/EntityEnemyFactory.h"
#include "entities/EntityEnemyMoaner.h"
#include "framework/ConstantsApp.h"
#include "framework/TGCloud.h"
#include "framework/TGCloudKeys.h"
#include "framework/TGFormulas.h"
#include "framework/TGScene.h"
#include "framework/TGSpriteBatchDefinition.h"
#include "framework/TGUtilAssetManager.h"

#include "AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <vector>

#ifndef FENCELINE_PACK_DIR
#define FENCELINE_PACK_DIR "assets"
#endif

namespace {

constexpr int kCreatures = 25;
// Frames of one walk: 8 s, before the merfolk (the fastest walker) reaches the last tile.
constexpr int kWalkFrames = 480;

class BenchScene : public TGScene {
public:
    std::vector<engine::Ref<TGSpriteBatchDefinition>> spriteBatchFileArray() override {
        return {TGSpriteBatchDefinition::create("l1_game", "l1_game", false, 0, false)};
    }
};

engine::Ref<BenchScene> setUp() {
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
    if (auto text = engine::Services::files().readFile(TGSpriteBatchDefinition::dataPath("l1_game")))
        cloud->assetManager()->addImageAssetsFromSheetText(*text);
    Database::instance()->clearData();
    engine::Ref<BenchScene> scene = TGScene::create<BenchScene>();
    auto wrapper = engine::make<engine::Scene>();
    wrapper->addChild(scene);
    director.runWithScene(wrapper);
    return scene;
}

// 24 walkers of the seven kinds and one boss, entering every lane of every quadrant.
void spawn(BenchScene& scene, std::vector<engine::Ref<EntityEnemyMoaner>>& creatures) {
    for (const auto& creature : creatures)
        creature->setRemoveFlag(true);
    creatures.clear();
    Database* database = Database::instance();
    for (int i = 0; i < kCreatures; ++i) {
        int type = i == kCreatures - 1 ? ENEMY_PERCIVALS_PAL : i % ENEMY_PERCIVALS_PAL;
        TileDef* start = database->getQuadrant(i % QUADRANT_COUNT)->getTileWithLaneAndIndex(i % 5, 0);
        auto creature = createEnemyOfType(type, scene.spriteBatch(0), GAME_MODE_STORY, start);
        scene.addElement(creature, 0);
        creatures.push_back(creature);
    }
}

void BM_CreaturesWalking(benchmark::State& state) {
    engine::Ref<BenchScene> scene = setUp();
    auto& director = engine::Director::instance();
    std::vector<engine::Ref<EntityEnemyMoaner>> creatures;
    spawn(*scene, creatures);
    // Settle: every animation started, every container at its size.
    for (int i = 0; i < 30; ++i)
        director.mainLoop();
    int walked = 30;
    uint64_t allocations = 0;
    uint64_t framesAllocating = 0;
    for (auto _ : state) {
        if (walked == kWalkFrames) {
            state.PauseTiming();
            spawn(*scene, creatures);
            for (int i = 0; i < 30; ++i)
                director.mainLoop();
            walked = 30;
            state.ResumeTiming();
        }
        uint64_t before = bench::allocationCount();
        director.mainLoop();
        uint64_t made = bench::allocationCount() - before;
        allocations += made;
        framesAllocating += made > 0;
        ++walked;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    // Frames in which something happened that allocates (an idle sound, the boss's take-off or
    // landing); every other walking frame allocates nothing.
    state.counters["allocating_frames"] = static_cast<double>(framesAllocating);
    creatures.clear();
    scene = nullptr;
    director.purge();
}

} // namespace

BENCHMARK(BM_CreaturesWalking)->Unit(benchmark::kMicrosecond)->Iterations(4000);

BENCHMARK_MAIN();

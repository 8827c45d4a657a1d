// One scene frame with 2,000 elements under the real director: every element's step and
// placement, the buttons, the sound manager, the depth sort and the draw traversal. Reports the
// time per element, the heap allocations per frame (a replaced global operator new counts them)
// and the sprites the depth sort moved per frame: in the steady state a frame allocates nothing,
// and only the walkers, whose depth changes, are reordered. Measured running and paused.
#include "engine/Director.h"
#include "engine/NotificationCenter.h"
#include "engine/Services.h"
#include "engine/Texture.h"
#include "framework/ConstantsApp.h"
#include "framework/TGCloud.h"
#include "framework/TGGeometry.h"
#include "framework/TGScene.h"
#include "framework/TGSpriteBatch.h"

#include "AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kElements = 2000;
// One element in a hundred walks down the screen and so changes its depth every few frames.
constexpr int kWalkerEvery = 100;
// One in fifty spins, as coins and power-ups do.
constexpr int kSpinnerEvery = 50;
// A battle HUD's worth of buttons: item slots, pause, zoom, summon.
constexpr int kButtons = 12;

class BenchScene : public TGScene {};

// A creature-like element: walks with its velocity and wraps at the bottom of the screen.
class Walker : public TGElement {
public:
    using TGElement::TGElement;
    void update(float dt) override {
        updatePosFromVelocity(dt);
        if (_position.y > 320)
            _position.y -= 320;
        TGElement::update(dt);
    }
};

void configure() {
    auto& director = engine::Director::instance();
    director.purge();
    engine::NotificationCenter::instance().removeAll();
    TGCloud::resetForTesting();
    engine::Services::reset();
    director.setFrameSize({480, 320});
    director.setDesignResolution(480, 320);
    ConstantsApp::setGraphicsType(2, 480, 320);
    TGCloud::instance()->setNumber("WIDTH_ORI", 480);
    TGCloud::instance()->setNumber("HEIGHT_ORI", 320);
    ConstantsApp::makeScreenSize(true);
}

// Argument 1: the game is paused (the pause menu's steady state): every element steps with dt 0
// and holds its animations.
void BM_SceneFrame(benchmark::State& state) {
    configure();
    const bool paused = state.range(0) != 0;
    auto& director = engine::Director::instance();
    engine::Ref<BenchScene> scene = TGScene::create<BenchScene>();
    auto wrapper = engine::make<engine::Scene>();
    wrapper->addChild(scene);
    director.runWithScene(wrapper);

    std::vector<uint8_t> pixels(256 * 256 * 4, 255);
    auto batch =
        engine::make<TGSpriteBatch>(engine::Texture::create(256, 256, std::move(pixels)), kElements, false);
    batch->setSortResolution(1000);
    batch->setSortExtent(320);
    scene->addChild(batch);
    for (int i = 0; i < kElements; ++i) {
        engine::Ref<TGElement> element;
        if (i % kWalkerEvery == 0) {
            element = engine::make<Walker>(batch.get(), engine::makeRect(0, 0, 16, 16));
            element->setVelocity(TGPointMath::makeX(0, 30, 0));
        } else {
            element = engine::make<TGElement>(batch.get(), engine::makeRect(16, 0, 16, 16));
            if (i % kSpinnerEvery == 1)
                element->setRotationRate(90);
        }
        element->setPosition(
            TGPointMath::makeX(static_cast<float>(i % 480), static_cast<float>((i * 7) % 320), 0));
        scene->addElement(element, 0);
    }
    for (int i = 0; i < kButtons; ++i)
        scene->addButtonAtX(static_cast<float>(10 + 36 * i), 290, batch.get(), "", TGSelector([] {}), {0, 1});
    TGCloud::instance()->setBoolean("bool_paused", paused);
    // Settle: the first frames sort everything once and let every container reach its size.
    for (int i = 0; i < 10; ++i)
        director.mainLoop();

    uint64_t reordersBefore = scene->depthSortReorders();
    bench::AllocationCounter allocations(state, "allocs_per_frame");
    for (auto _ : state)
        director.mainLoop();
    allocations.report();
    auto frames = static_cast<double>(state.iterations());
    state.counters["reorders_per_frame"] =
        static_cast<double>(scene->depthSortReorders() - reordersBefore) / frames;
    // Inverted rate: seconds per element (shown with its SI prefix, e.g. "85n").
    state.counters["time_per_element"] =
        benchmark::Counter(frames * kElements, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * kElements);

    director.purge();
}

} // namespace

BENCHMARK(BM_SceneFrame)->ArgName("paused")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

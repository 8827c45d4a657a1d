// One scene frame with 2,000 elements under the real director: every element's step and
// placement, the buttons, the sound manager, the depth sort and the draw traversal. Reports the
// time per element, the heap allocations per frame (a replaced global operator new counts them)
// and the sprites the depth sort moved per frame: in the steady state a frame allocates nothing,
// and only the walkers, whose depth changes, are reordered. Measured running and paused.
//
// BM_MovingFrame is the same frame with every one of 2,000 sprites moving, so that every transform,
// quad and depth key changes each frame, drawn into a renderer that copies every quad into its
// vertex list as a GPU backend would. Its paused and still variants (the pause menu; a menu where
// nothing moves) show what a frame costs when nothing changes.
#include "engine/Director.h"
#include "engine/NotificationCenter.h"
#include "engine/Renderer.h"
#include "engine/Services.h"
#include "engine/Texture.h"
#include "framework/ConstantsApp.h"
#include "framework/TGCloud.h"
#include "framework/TGCloudKeys.h"
#include "framework/TGGeometry.h"
#include "framework/TGScene.h"
#include "framework/TGSpriteBatch.h"

#include "AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <span>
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

// A creature-like element: walks with its velocity and wraps around the screen on both axes.
class Mover : public TGElement {
public:
    using TGElement::TGElement;
    void update(float dt) override {
        updatePosFromVelocity(dt);
        if (position().y > 320)
            setY(position().y - 320);
        if (position().x > 480)
            setX(position().x - 480);
        TGElement::update(dt);
    }
};

// Copies every quad into a vertex list kept from frame to frame, as a backend filling a vertex
// buffer does, so that what the scene hands over is really read.
class VertexListRenderer : public engine::Renderer {
public:
    struct Vertex {
        engine::Vec2 position;
        engine::Vec2 texCoord;
        uint32_t color;
    };

    explicit VertexListRenderer(size_t quads) : _vertices(quads * 4) {}
    void begin(const engine::FrameInfo&) override { _used = 0; }
    void drawQuad(const engine::Texture* texture, const engine::Quad& quad) override {
        if (texture != _texture) {
            _texture = texture;
            ++_textureChanges;
        }
        if (_used + 4 > _vertices.size())
            _vertices.resize(_vertices.size() * 2);
        _append(quad);
    }
    void drawQuads(const engine::Texture* texture, std::span<const engine::Quad> quads) override {
        if (texture != _texture) {
            _texture = texture;
            ++_textureChanges;
        }
        while (_used + 4 * quads.size() > _vertices.size())
            _vertices.resize(_vertices.size() * 2);
        for (const engine::Quad& quad : quads)
            _append(quad);
    }
    void end() override { benchmark::DoNotOptimize(_vertices.data()); }
    size_t vertices() const { return _used; }

private:
    void _append(const engine::Quad& quad) {
        uint32_t color;
        std::memcpy(&color, &quad.color, sizeof color);
        Vertex* out = &_vertices[_used];
        for (int i = 0; i < 4; ++i)
            out[i] = {quad.corners[i], quad.texCoords[i], color};
        _used += 4;
    }

    std::vector<Vertex> _vertices;
    size_t _used = 0;
    const engine::Texture* _texture = nullptr;
    unsigned _textureChanges = 0;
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
    TGCloud::instance()->setNumber(CloudKey::WIDTH_ORI, 480);
    TGCloud::instance()->setNumber(CloudKey::HEIGHT_ORI, 320);
    ConstantsApp::makeScreenSize(true);
}

// The running scene and its one sheet, sorted by depth as the battle's is.
struct BenchStage {
    engine::Ref<BenchScene> scene;
    engine::Ref<TGSpriteBatch> batch;
};

BenchStage makeStage() {
    BenchStage stage;
    stage.scene = TGScene::create<BenchScene>();
    auto wrapper = engine::make<engine::Scene>();
    wrapper->addChild(stage.scene);
    engine::Director::instance().runWithScene(wrapper);
    std::vector<uint8_t> pixels(256 * 256 * 4, 255);
    stage.batch =
        engine::make<TGSpriteBatch>(engine::Texture::create(256, 256, std::move(pixels)), kElements, false);
    stage.batch->setSortResolution(1000);
    stage.batch->setSortExtent(320);
    stage.scene->addChild(stage.batch);
    return stage;
}

// One timed frame, out of line so that an instruction profile can be limited to the timed frames
// (valgrind --tool=callgrind --toggle-collect='*timedFrame*').
[[gnu::noinline]] void timedFrame(engine::Director& director) {
    director.mainLoop();
}

// The HUD's buttons, the pause flag, a few frames to settle (the first sorts everything once and
// every container reaches its size), then the timed frames and their counters.
void measureFrames(benchmark::State& state, const BenchStage& stage, bool paused) {
    auto& director = engine::Director::instance();
    for (int i = 0; i < kButtons; ++i)
        stage.scene->addButtonAtX(static_cast<float>(10 + 36 * i), 290, stage.batch.get(), "",
                                  TGSelector([] {}), {0, 1});
    TGCloud::instance()->setBoolean(CloudKey::BOOL_PAUSED, paused);
    for (int i = 0; i < 10; ++i)
        director.mainLoop();

    uint64_t reordersBefore = stage.scene->depthSortReorders();
    bench::AllocationCounter allocations(state, "allocs_per_frame");
    for (auto _ : state)
        timedFrame(director);
    allocations.report();
    auto frames = static_cast<double>(state.iterations());
    state.counters["reorders_per_frame"] =
        static_cast<double>(stage.scene->depthSortReorders() - reordersBefore) / frames;
    // Inverted rate: seconds per element (shown with its SI prefix, e.g. "85n").
    state.counters["time_per_element"] =
        benchmark::Counter(frames * kElements, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * kElements);
}

TGPoint startPosition(int i) {
    return TGPointMath::makeX(static_cast<float>(i % 480), static_cast<float>((i * 7) % 320), 0);
}

// Argument 1: the game is paused (the pause menu's steady state): every element steps with dt 0
// and holds its animations.
void BM_SceneFrame(benchmark::State& state) {
    configure();
    BenchStage stage = makeStage();
    for (int i = 0; i < kElements; ++i) {
        engine::Ref<TGElement> element;
        if (i % kWalkerEvery == 0) {
            element = engine::make<Mover>(stage.batch.get(), engine::makeRect(0, 0, 16, 16));
            element->setVelocity(TGPointMath::makeX(0, 30, 0));
        } else {
            element = engine::make<TGElement>(stage.batch.get(), engine::makeRect(16, 0, 16, 16));
            if (i % kSpinnerEvery == 1)
                element->setRotationRate(90);
        }
        element->setPosition(startPosition(i));
        stage.scene->addElement(element, 0);
    }
    measureFrames(state, stage, state.range(0) != 0);
    engine::Director::instance().purge();
}

BENCHMARK(BM_SceneFrame)->ArgName("paused")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

enum MovingMode { kMoving = 0, kPaused = 1, kStill = 2 };

// Argument: 0 every sprite moves, 1 the same scene paused, 2 the same scene with nothing moving.
void BM_MovingFrame(benchmark::State& state) {
    configure();
    const auto mode = static_cast<MovingMode>(state.range(0));
    VertexListRenderer renderer(kElements + kButtons);
    engine::Director::instance().setRenderer(&renderer);
    BenchStage stage = makeStage();
    for (int i = 0; i < kElements; ++i) {
        auto element = engine::make<Mover>(stage.batch.get(), engine::makeRect(16.0f * (i % 8), 0, 16, 16));
        // 30 to 90 points a second down and 10 to 40 across: every sprite changes depth every
        // frame, and neighbours overtake one another now and then.
        if (mode != kStill)
            element->setVelocity(TGPointMath::makeX(10.0f + 10.0f * (i % 4), 30.0f + 3.0f * (i % 21), 0));
        element->setPosition(startPosition(i));
        stage.scene->addElement(element, 0);
    }
    measureFrames(state, stage, mode == kPaused);
    state.counters["quads_per_frame"] = static_cast<double>(renderer.vertices() / 4);
    engine::Director::instance().purge();
}

} // namespace

BENCHMARK(BM_MovingFrame)
    ->ArgName("mode")
    ->Arg(kMoving)
    ->Arg(kPaused)
    ->Arg(kStill)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

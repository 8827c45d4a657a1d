// Benchmarks of the engine's pictures and text: a frame of a large sprite batch with and
// without depth changes, one in which every sprite moves and changes depth, label drawing, .fnt parsing, and
// a director frame with actions, timers and a notification. Each frame benchmark also reports the heap
// allocations per frame, which must be 0 in the steady state.
#include "engine/Actions.h"
#include "engine/Animate.h"
#include "engine/BitmapFont.h"
#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/LabelBMFont.h"
#include "engine/LabelTTF.h"
#include "engine/NotificationCenter.h"
#include "engine/Scene.h"
#include "engine/SpriteBatch.h"
#include "engine/TextureCache.h"
#include "engine/headless/HeadlessRenderer.h"

#include "AllocationCounter.h"
#include "CountingRenderer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

using namespace engine;

namespace {

using bench::CountingRenderer;

Ref<SpriteBatch> makeBatch(int sprites) {
    auto batch = SpriteBatch::createWithTexture(
        Texture::create(256, 256, std::vector<uint8_t>(256 * 256 * 4, 255)), static_cast<size_t>(sprites));
    for (int i = 0; i < sprites; ++i) {
        auto sprite = batch->createSprite(makeRect(static_cast<float>(i % 8) * 32, 0, 32, 32));
        sprite->setPosition(static_cast<float>(i % 40) * 12, static_cast<float>(i / 40) * 10);
        batch->addChild(sprite, i % 1000);
    }
    return batch;
}

// A battle-sized batch whose sprites all keep their depth: one linear pass and the quads.
void BM_BatchFrameStill(benchmark::State& state) {
    auto batch = makeBatch(static_cast<int>(state.range(0)));
    CountingRenderer renderer;
    batch->visit(renderer, DrawState{}); // first sort and transforms
    bench::AllocationCounter allocations(state, "allocs/frame");
    for (auto _ : state)
        batch->visit(renderer, DrawState{});
    allocations.report();
}
BENCHMARK(BM_BatchFrameStill)->Arg(300)->Arg(1000);

// Every frame a tenth of the sprites walk to a new depth, as creatures do.
void BM_BatchFrameReorder(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    auto batch = makeBatch(count);
    std::vector<Node*> sprites;
    for (const auto& child : batch->children())
        sprites.push_back(child.get());
    CountingRenderer renderer;
    batch->visit(renderer, DrawState{});
    int frame = 0;
    auto reorderFrame = [&] {
        ++frame;
        for (int i = frame % 10; i < count; i += 10)
            batch->reorderChild(sprites[static_cast<size_t>(i)],
                                (sprites[static_cast<size_t>(i)]->localZOrder() + 3) % 1000);
        batch->visit(renderer, DrawState{});
    };
    // One round of the ten groups first: the node's list of moved children reaches its size.
    for (int i = 0; i < 10; ++i)
        reorderFrame();
    bench::AllocationCounter allocations(state, "allocs/frame");
    for (auto _ : state)
        reorderFrame();
    allocations.report();
}
BENCHMARK(BM_BatchFrameReorder)->Arg(300)->Arg(1000);

// Takes each run of quads into a list kept from frame to frame, as a backend filling its vertex
// buffer does, so that what a batch hands over is read.
class CopyingRenderer : public Renderer {
public:
    void begin(const FrameInfo&) override { _used = 0; }
    void drawQuad(const Texture* texture, const Quad& quad) override { drawQuads(texture, {&quad, 1}); }
    void drawQuads(const Texture*, std::span<const Quad> quads) override {
        if (_used + quads.size() > _quads.size())
            _quads.resize(_used + quads.size());
        std::copy(quads.begin(), quads.end(), _quads.begin() + static_cast<std::ptrdiff_t>(_used));
        _used += quads.size();
    }
    void end() override { benchmark::DoNotOptimize(_quads.data()); }

private:
    std::vector<Quad> _quads;
    size_t _used = 0;
};

// A scene with one 2,000-sprite batch of 16-point sprites spread over a 480 × 320 screen.
struct MovingBatch {
    static constexpr int kSprites = 2000;
    MovingBatch() {
        scene->addChild(batch);
        for (int i = 0; i < kSprites; ++i) {
            auto sprite = batch->createSprite(makeRect(static_cast<float>(i % 8) * 16, 0, 16, 16));
            sprite->setPosition(static_cast<float>(i % 480), static_cast<float>((i * 7) % 320));
            batch->addChild(sprite);
            sprites.push_back(sprite.get());
            speeds.push_back(0.5f + 0.05f * static_cast<float>(i % 21));
        }
    }
    void draw() {
        renderer.begin({});
        scene->visit(renderer, DrawState::root());
        renderer.end();
    }
    // The time per sprite of a frame.
    static void reportPerSprite(benchmark::State& state) {
        state.counters["time_per_sprite"] =
            benchmark::Counter(static_cast<double>(state.iterations()) * kSprites,
                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }

    Ref<Scene> scene = make<Scene>();
    Ref<SpriteBatch> batch = SpriteBatch::createWithTexture(
        Texture::create(256, 256, std::vector<uint8_t>(256 * 256 * 4, 255)), kSprites);
    std::vector<Sprite*> sprites;
    std::vector<float> speeds;
    CopyingRenderer renderer;
};

// The engine's share of a frame in which every sprite of a 2,000-sprite batch moves down the
// screen at its own speed (wrapping round) and so changes depth: the setters, the sort, the quads
// and the copy into the renderer, without any game code. Reports the time per sprite.
void BM_BatchFrameAllMoving(benchmark::State& state) {
    MovingBatch stage;
    std::vector<Sprite*>& sprites = stage.sprites;
    std::vector<float>& speeds = stage.speeds;
    SpriteBatch* batch = stage.batch.get();
    auto frame = [&] {
        for (size_t i = 0; i < sprites.size(); ++i) {
            Vec2 at = sprites[i]->position();
            at.y += speeds[i];
            if (at.y > 320)
                at.y -= 320;
            sprites[i]->setPosition(at);
            // Lower on the screen is drawn later, as the depth sort orders a battle.
            batch->reorderChild(sprites[i], 1000 - static_cast<int>(at.y / 320 * 1000));
        }
        stage.draw();
    };
    for (int i = 0; i < 10; ++i)
        frame();
    bench::AllocationCounter allocations(state, "allocs/frame");
    for (auto _ : state)
        frame();
    allocations.report();
    stage.reportPerSprite(state);
}
BENCHMARK(BM_BatchFrameAllMoving)->Unit(benchmark::kMicrosecond);

// The same batch when nothing changed since the last frame: the kept quads go to the renderer as
// they are. The frame a paused battle or a still menu draws.
void BM_BatchFrameUnchanged(benchmark::State& state) {
    MovingBatch stage;
    for (int i = 0; i < 10; ++i)
        stage.draw();
    bench::AllocationCounter allocations(state, "allocs/frame");
    for (auto _ : state)
        stage.draw();
    allocations.report();
    stage.reportPerSprite(state);
}
BENCHMARK(BM_BatchFrameUnchanged)->Unit(benchmark::kMicrosecond);

// A label drawn frame after frame without changes: no rasterising, no allocation.
void BM_LabelTTFFrameUnchanged(benchmark::State& state) {
    auto label = LabelTTF::create("Score: 12345", "HelveticaNeue-Bold", 24);
    CountingRenderer renderer;
    label->visit(renderer, DrawState{});
    bench::AllocationCounter allocations(state, "allocs/frame");
    for (auto _ : state)
        label->visit(renderer, DrawState{});
    allocations.report();
}
BENCHMARK(BM_LabelTTFFrameUnchanged);

// What a score display costs when its number changes: measure and rasterise again.
void BM_LabelTTFTextChange(benchmark::State& state) {
    auto label = LabelTTF::create("0", "HelveticaNeue-Bold", 24);
    CountingRenderer renderer;
    int score = 0;
    bench::AllocationCounter allocations(state, "allocs/change"); // a change may allocate
    for (auto _ : state) {
        label->setString(std::to_string(++score));
        label->visit(renderer, DrawState{});
    }
    allocations.report();
}
BENCHMARK(BM_LabelTTFTextChange);

// A director frame of a busy scene: every sprite plays a looping frame animation and walks
// back and forth with eased tweens, every tenth has a repeating timer, and a notification
// with a payload reaches a few observers. The scheduler, the actions and the centre must
// allocate nothing once they run.
void BM_DirectorFrameWithActionsAndTimers(benchmark::State& state) {
    Director& director = Director::instance();
    director.purge();
    NotificationCenter::instance().removeAll();
    const int count = static_cast<int>(state.range(0));
    auto texture = Texture::create(256, 256, std::vector<uint8_t>(256 * 256 * 4, 255));
    std::vector<Ref<SpriteFrame>> frames;
    for (int i = 0; i < 4; ++i)
        frames.push_back(SpriteFrame::create(texture, makeRect(static_cast<float>(i) * 32, 0, 32, 32)));
    auto animation = Animation::create(frames, 0.1f);
    auto scene = make<Scene>();
    auto batch = SpriteBatch::createWithTexture(texture, static_cast<size_t>(count));
    scene->addChild(batch);
    long fired = 0;
    for (int i = 0; i < count; ++i) {
        auto sprite = batch->createSprite(makeRect(0, 0, 32, 32));
        sprite->setPosition(static_cast<float>(i % 40) * 12, static_cast<float>(i / 40) * 10);
        batch->addChild(sprite, i % 100);
        sprite->runAction(RepeatForever::create(Animate::create(animation)));
        sprite->runAction(RepeatForever::create(Sequence::create(
            {EaseInOut::create(MoveBy::create(0.5f, {20, 0}), 2), DelayTime::create(0.1f),
             EaseSineOut::create(MoveBy::create(0.5f, {-20, 0})), CallFunc::create([&fired] { ++fired; })})));
        if (i % 10 == 0)
            sprite->schedule(
                "tick", [&fired](float) { ++fired; }, 0.25f);
    }
    int observers[4];
    for (int& observer : observers)
        NotificationCenter::instance().observe("event_bench", &observer, [&fired](Dictionary*) { ++fired; });
    auto payload = Dictionary::create();
    payload->set("type", 1);
    CountingRenderer renderer;
    director.setRenderer(&renderer);
    director.runWithScene(scene);
    for (int i = 0; i < 120; ++i) // every action and timer has cycled at least once
        director.mainLoop();

    bench::AllocationCounter allocations(state, "allocs/frame");
    for (auto _ : state) {
        director.mainLoop();
        NotificationCenter::instance().post("event_bench", payload.get());
    }
    allocations.report();
    benchmark::DoNotOptimize(fired);
    NotificationCenter::instance().removeAll();
    director.purge();
}
BENCHMARK(BM_DirectorFrameWithActionsAndTimers)->Arg(300);

const char* kFont = "common lineHeight=20 base=16 scaleW=64 scaleH=64 pages=1\n"
                    "page id=0 file=\"bench_0.png\"\n";

std::string benchFontText() {
    std::string text = kFont;
    for (int c = 32; c < 127; ++c)
        text += "char id=" + std::to_string(c) + " x=" + std::to_string((c % 8) * 8) +
                " y=" + std::to_string((c / 8 % 8) * 8) +
                " width=7 height=8 xoffset=0 yoffset=2 xadvance=8 page=0 chnl=15\n";
    for (int c = 65; c < 91; ++c)
        text += "kerning first=" + std::to_string(c) + " second=86 amount=-1\n";
    return text;
}

void BM_LabelBMFontFrameUnchanged(benchmark::State& state) {
    auto folder = std::filesystem::temp_directory_path() / "fenceline-bench-fonts";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "bench.fnt") << benchFontText();
    Image page;
    page.width = page.height = 64;
    page.rgba.assign(64 * 64 * 4, 255);
    savePng((folder / "bench_0.png").string(), page);
    auto cache = make<TextureCache>();
    cache->setAssetRoot(folder.string());
    auto label = LabelBMFont::create("WAVE 3 OF 10", "bench.fnt", 0, TextAlignment::Left, *cache);
    CountingRenderer renderer;
    label->visit(renderer, DrawState{});
    bench::AllocationCounter allocations(state, "allocs/frame");
    for (auto _ : state)
        label->visit(renderer, DrawState{});
    allocations.report();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LabelBMFontFrameUnchanged);

void BM_BitmapFontParse(benchmark::State& state) {
    std::string text = benchFontText();
    for (auto _ : state)
        benchmark::DoNotOptimize(BitmapFont::parse(text, "bench.fnt"));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_BitmapFontParse);

} // namespace

BENCHMARK_MAIN();

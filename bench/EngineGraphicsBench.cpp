// Benchmarks of the engine's pictures and text: a frame of a large sprite batch with and
// without depth changes, label drawing, and .fnt parsing. Each frame benchmark also reports
// the heap allocations per frame, which must be 0 in the steady state.
#include "engine/BitmapFont.h"
#include "engine/Image.h"
#include "engine/LabelBMFont.h"
#include "engine/LabelTTF.h"
#include "engine/SpriteBatch.h"
#include "engine/TextureCache.h"
#include "engine/headless/HeadlessRenderer.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>

namespace {

std::atomic<long> allocations{0};

} // namespace

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

using namespace engine;

namespace {

// The renderer of the benchmarks: takes quads and keeps nothing but a count.
class CountingRenderer : public Renderer {
public:
    void begin(const FrameInfo&) override {}
    void drawQuad(const Texture*, const Quad&) override { ++quads; }
    void end() override {}
    long quads = 0;
};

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

void reportAllocations(benchmark::State& state, long before) {
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocations.load() - before),
                                                        benchmark::Counter::kAvgIterations);
}

// A battle-sized batch whose sprites all keep their depth: one linear pass and the quads.
void BM_BatchFrameStill(benchmark::State& state) {
    auto batch = makeBatch(static_cast<int>(state.range(0)));
    CountingRenderer renderer;
    batch->visit(renderer, DrawState{}); // first sort and transforms
    long before = allocations.load();
    for (auto _ : state)
        batch->visit(renderer, DrawState{});
    reportAllocations(state, before);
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
    long before = allocations.load();
    for (auto _ : state) {
        ++frame;
        for (int i = frame % 10; i < count; i += 10)
            batch->reorderChild(sprites[static_cast<size_t>(i)],
                                (sprites[static_cast<size_t>(i)]->localZOrder() + 3) % 1000);
        batch->visit(renderer, DrawState{});
    }
    reportAllocations(state, before);
}
BENCHMARK(BM_BatchFrameReorder)->Arg(300)->Arg(1000);

// A label drawn frame after frame without changes: no rasterising, no allocation.
void BM_LabelTTFFrameUnchanged(benchmark::State& state) {
    auto label = LabelTTF::create("Score: 12345", "HelveticaNeue-Bold", 24);
    CountingRenderer renderer;
    label->visit(renderer, DrawState{});
    long before = allocations.load();
    for (auto _ : state)
        label->visit(renderer, DrawState{});
    reportAllocations(state, before);
}
BENCHMARK(BM_LabelTTFFrameUnchanged);

// What a score display costs when its number changes: measure and rasterise again.
void BM_LabelTTFTextChange(benchmark::State& state) {
    auto label = LabelTTF::create("0", "HelveticaNeue-Bold", 24);
    CountingRenderer renderer;
    int score = 0;
    for (auto _ : state) {
        label->setString(std::to_string(++score));
        label->visit(renderer, DrawState{});
    }
}
BENCHMARK(BM_LabelTTFTextChange);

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
    long before = allocations.load();
    for (auto _ : state)
        label->visit(renderer, DrawState{});
    reportAllocations(state, before);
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

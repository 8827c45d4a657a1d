// Bitmap labels of the pack font drawn small: a steady frame draws the quads it placed once, and a
// label whose scale crosses between two of the font's renditions every frame places its glyphs
// again (the worst a popup's scale tween does), without allocating either way.
#include "AllocationCounter.h"
#include "CountingRenderer.h"

#include "engine/Director.h"
#include "engine/FontRegistry.h"
#include "engine/LabelBMFont.h"
#include "engine/Renderer.h"
#include "engine/TextureCache.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {

using bench::CountingRenderer;

Ref<LabelBMFont> packLabel(TextureCache& cache) {
    Director::instance().setFrameSize({480, 320});
    Director::instance().setDesignResolution(480, 320);
    cache.setAssetRoot(FENCELINE_PACK_DIR);
    return LabelBMFont::create("Buildings you defend can take an extra hit", "fonts/hmITC.fnt", 0,
                               TextAlignment::Left, cache);
}

// Arg: 0 draws from the 40-pixel page (scale 1), 1 from the 6-pixel rendition (scale 0.15).
void BM_PackLabelFrameUnchanged(benchmark::State& state) {
    auto cache = make<TextureCache>();
    cache->setDecodesPixels(false);
    auto label = packLabel(*cache);
    label->setScale(state.range(0) ? 0.15f : 1.0f);
    CountingRenderer renderer;
    label->visit(renderer, DrawState{});
    bench::AllocationCounter allocations(state, "allocs/frame");
    for (auto _ : state)
        label->visit(renderer, DrawState{});
    allocations.report();
    state.counters["quads/frame"] =
        benchmark::Counter(static_cast<double>(renderer.quads), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PackLabelFrameUnchanged)->Arg(0)->Arg(1);

void BM_PackLabelFrameCrossingRenditions(benchmark::State& state) {
    auto cache = make<TextureCache>();
    cache->setDecodesPixels(false);
    auto label = packLabel(*cache);
    CountingRenderer renderer;
    label->setScale(0.2f);
    label->visit(renderer, DrawState{});
    label->setScale(0.15f);
    label->visit(renderer, DrawState{});
    bench::AllocationCounter allocations(state, "allocs/frame");
    bool small = false;
    for (auto _ : state) {
        label->setScale(small ? 0.15f : 0.2f);
        small = !small;
        label->visit(renderer, DrawState{});
    }
    allocations.report();
}
BENCHMARK(BM_PackLabelFrameCrossingRenditions);

} // namespace

BENCHMARK_MAIN();

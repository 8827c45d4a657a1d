// Benchmarks of the framework's per-frame helpers (value store reads and writes, random draws,
// weighted choice, geometry) and of the start-up sheet parse. The "allocs" counter must stay 0 for
// the per-frame ones: the frame path allocates nothing in the steady state.
#include "framework/TGCloud.h"
#include "framework/TGFormulas.h"
#include "framework/TGGeometry.h"
#include "framework/TGImageAsset.h"
#include "framework/TGStringParser.h"
#include "framework/TGUtils.h"

#include "AllocationCounter.h"

#include <benchmark/benchmark.h>

using bench::AllocationCounter;

// Each benchmark prepares its data before the timed loop and passes its results to DoNotOptimize,
// so the compiler cannot drop the work. The three per-frame ones build their AllocationCounter
// after that set-up, while the sheet parse has none.
static void ValueStoreReadAndModify(benchmark::State& state) {
    TGCloud* cloud = TGCloud::instance();
    cloud->setNumber("number_game_wave", 3);
    cloud->setBoolean("bool_paused", false);
    AllocationCounter counter(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(cloud->getBoolean("bool_paused"));
        benchmark::DoNotOptimize(cloud->modifyNumber("number_game_wave", 1));
    }
}
BENCHMARK(ValueStoreReadAndModify);

static void WeightedDraw(benchmark::State& state) {
    auto weights = engine::Dictionary::create();
    // Type doubles as weight, so the weights run from 0 to 7 and sum to 28, with type 0 covering a
    // zero weight.
    for (int type = 0; type < 8; ++type)
        TGUtils::addWeightToDictionary(*weights, type, static_cast<float>(type));
    TGFormulas::seed(1);
    AllocationCounter counter(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(TGUtils::getWeightFromDictionary(*weights));
}
BENCHMARK(WeightedDraw);

static void LineRotateAndStretch(benchmark::State& state) {
    TGLine line = TGLineMath::makeWithNumbers0x(10, 20, 110, 70);
    AllocationCounter counter(state);
    for (auto _ : state) {
        // Each pass starts from the previous result, so no iteration can be skipped, and resetting
        // the length to 100 keeps rounding from building up in it.
        line = TGLineMath::lineSetLength(TGLineMath::lineRotateBy(line, 1), 100);
        benchmark::DoNotOptimize(line);
    }
}
BENCHMARK(LineRotateAndStretch);

static void SheetFileRead(benchmark::State& state) {
    std::vector<engine::Ref<TGImageAsset>> assets;
    for (int i = 0; i < state.range(0); ++i) {
        auto a = TGImageAsset::create();
        a->assetId = "AssetFrame" + std::to_string(i);
        // Frames fill a grid 64 to a row: frame 499 is column 51, row 7, at (816, 112).
        a->rect = engine::makeRect(static_cast<float>(i % 64) * 16, static_cast<float>(i / 64) * 16, 16, 16);
        assets.push_back(a);
    }
    // Written once outside the loop, so only reading is timed.
    std::string text = TGStringParser::writeSheetFile(assets);
    for (auto _ : state)
        benchmark::DoNotOptimize(TGStringParser::readSheetFile(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(SheetFileRead)->Arg(500);

BENCHMARK_MAIN();

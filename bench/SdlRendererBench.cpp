// The desktop renderer's cost per frame: a battle-sized frame of quads from one sheet and a few
// labels' textures, drawn into an offscreen software surface. Also reports the heap allocations
// a steady-state frame makes, which should be none.
#include "engine/Texture.h"
#include "engine/sdl/SdlDisplay.h"

#include "AllocationCounter.h"

#include <benchmark/benchmark.h>

namespace {

using namespace engine;

Quad quadAt(float x, float y, float size) {
    Quad quad;
    quad.corners[0] = {x, y};
    quad.corners[1] = {x + size, y};
    quad.corners[2] = {x + size, y + size};
    quad.corners[3] = {x, y + size};
    quad.texCoords[0] = {0, 0.5f};
    quad.texCoords[1] = {0.5f, 0.5f};
    quad.texCoords[2] = {0.5f, 0};
    quad.texCoords[3] = {0, 0};
    return quad;
}

void SdlRendererFrame(benchmark::State& state) {
    auto display = SdlDisplay::createOffscreen(1280, 720);
    Ref<Texture> sheet = Texture::create(256, 256, std::vector<uint8_t>(256 * 256 * 4, 200));
    Ref<Texture> label = Texture::create(128, 32, std::vector<uint8_t>(128 * 32 * 4, 255));
    FrameInfo frame;
    frame.designSize = {1280, 720};
    frame.frameSize = {1280, 720};
    const int quads = static_cast<int>(state.range(0));
    auto drawFrame = [&] {
        Renderer& renderer = display->renderer();
        renderer.begin(frame);
        for (int i = 0; i < quads; ++i)
            renderer.drawQuad(
                sheet.get(), quadAt(static_cast<float>(i * 37 % 1200), static_cast<float>(i * 53 % 660), 48));
        for (int i = 0; i < 8; ++i)
            renderer.drawQuad(label.get(), quadAt(20, 20 + 40.0f * i, 32));
        renderer.end();
    };
    drawFrame(); // uploads and buffer growth happen once
    bench::AllocationCounter allocations(state, "allocations/frame");
    for (auto _ : state)
        drawFrame();
    allocations.report();
}
BENCHMARK(SdlRendererFrame)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

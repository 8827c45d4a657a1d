// The desktop backend's cost per frame: a battle-sized frame of quads from one sheet and a few
// labels' textures, drawn into an offscreen software surface, and the event pump handing a
// dragged finger to a layer through SDL's queue. Both report the heap allocations a
// steady-state frame makes, which should be none.
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/Texture.h"
#include "engine/sdl/SdlDisplay.h"
#include "engine/sdl/SdlEventPump.h"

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

// A layer that takes every touch, as the battle's input layer does.
class DragLayer : public Layer {
public:
    DragLayer() { setTouchEnabled(true); }
    void touchesMoved(const std::vector<Touch*>& touches) override { moved += touches.size(); }
    size_t moved = 0;
};

// One frame of a drag: the mouse moves with its button held, once, and the pump delivers it.
void SdlEventPumpDragFrame(benchmark::State& state) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_Init(SDL_INIT_EVENTS) != 0) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    Director& director = Director::instance();
    director.setFrameSize({1280, 720});
    director.setDesignResolution(1280, 720);
    Ref<Scene> scene = Scene::create();
    Ref<DragLayer> layer = make<DragLayer>();
    scene->addChild(layer);
    director.runWithScene(scene);
    director.mainLoop();
    SdlEventPump pump(nullptr, nullptr);
    pump.setWindowSize(1280, 720);
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.x = 100;
    press.button.y = 100;
    SDL_PushEvent(&press);
    int x = 100;
    auto frame = [&] {
        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        motion.motion.x = x = x % 1200 + 1;
        motion.motion.y = 300;
        motion.motion.state = SDL_BUTTON_LMASK;
        SDL_PushEvent(&motion);
        pump.pump();
    };
    frame(); // the first delivery sizes the director's touch lists
    bench::AllocationCounter allocations(state, "allocations/frame");
    for (auto _ : state)
        frame();
    allocations.report();
    if (layer->moved == 0)
        state.SkipWithError("the drag never reached the layer");
    director.purge();
    SDL_Quit();
}
BENCHMARK(SdlEventPumpDragFrame);

} // namespace

BENCHMARK_MAIN();

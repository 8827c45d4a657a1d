// The desktop runner. One frame is: SDL events, the director's fixed 1/60 s step (which draws
// through the installed renderer), then presenting; a window is paced to 60 frames a second,
// offscreen and headless runs go as fast as they can and repeat exactly for a given seed.
#include "host/desktop/DesktopGame.h"

#include "engine/Director.h"
#include "engine/FontRegistry.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/SettingsStore.h"
#include "engine/sdl/SdlAudioPlayer.h"
#include "engine/sdl/SdlDisplay.h"
#include "engine/sdl/SdlEventPump.h"
#include "engine/sdl/SdlHost.h"
#include "framework/TGFormulas.h"
#include "host/desktop/SceneSheetViewer.h"

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <system_error>

#ifndef FENCELINE_VERSION
#define FENCELINE_VERSION "0.0.0"
#endif
#ifndef FENCELINE_DEFAULT_ASSETS
#define FENCELINE_DEFAULT_ASSETS "assets"
#endif

namespace {

// The store creates its folder; one it cannot use is logged and the store runs in memory.
void openSettings(const DesktopOptions& options) {
    std::string folder = options.dataDir.empty() ? defaultDataDir() : options.dataDir;
    engine::Services::setSettings(
        engine::SettingsStore::open(folder + "/" + engine::SettingsStore::kFileName));
}

} // namespace

std::string resolveAssetsDir(const DesktopOptions& options) {
    if (!options.assetsDir.empty())
        return options.assetsDir;
    std::error_code error;
    if (std::filesystem::is_directory(FENCELINE_DEFAULT_ASSETS, error))
        return FENCELINE_DEFAULT_ASSETS;
    return "assets";
}

int runDesktopGame(const DesktopOptions& options) {
    using namespace engine;
    std::string assets = resolveAssetsDir(options);
    Services::files().setAssetRoot(assets);
    FontRegistry::instance().setAssetRoot(assets);
    openSettings(options);
    if (options.seed)
        TGFormulas::seed(*options.seed);

    // Offscreen and headless runs need no display: only the event queue.
    Uint32 subsystems = options.mode == DesktopMode::Window ? SDL_INIT_VIDEO : SDL_INIT_EVENTS;
    if (SDL_Init(subsystems) != 0) {
        log("Desktop: SDL cannot start: %s", SDL_GetError());
        return 1;
    }
    std::unique_ptr<SdlDisplay> display;
    if (options.mode == DesktopMode::Window)
        display = SdlDisplay::createWindow("Fenceline", options.width, options.height);
    else if (options.mode == DesktopMode::Offscreen)
        display = SdlDisplay::createOffscreen(options.width, options.height);
    if (options.mode != DesktopMode::Headless && !display) {
        SDL_Quit();
        return 1;
    }
    if (options.mode == DesktopMode::Window)
        Services::setAudio(SdlAudioPlayer::create());
    Ref<SdlHost> host = make<SdlHost>(FENCELINE_VERSION);
    Services::setHost(host);

    Director& director = Director::instance();
    director.setFrameSize({static_cast<float>(options.width), static_cast<float>(options.height)});
    if (display)
        director.setRenderer(&display->renderer());
    director.runWithScene(SceneSheetViewer::scene());

    SdlEventPump pump(nullptr, host.get());
    pump.setWindowSize(options.width, options.height);
    bool screenshotSaved = options.screenshot.empty();
    const Uint64 ticksPerFrame = SDL_GetPerformanceFrequency() / 60;
    Uint64 nextFrame = SDL_GetPerformanceCounter();
    for (int frame = 1; options.frames == 0 || frame <= options.frames; ++frame) {
        if (!pump.pump())
            break;
        director.mainLoop();
        if (display) {
            if (frame == options.frames && !options.screenshot.empty())
                screenshotSaved = display->saveScreenshot(options.screenshot);
            display->present();
        }
        if (options.mode == DesktopMode::Window) {
            nextFrame += ticksPerFrame;
            Uint64 now = SDL_GetPerformanceCounter();
            if (now < nextFrame)
                SDL_Delay(static_cast<Uint32>((nextFrame - now) * 1000 / SDL_GetPerformanceFrequency()));
            else
                nextFrame = now; // fell behind: do not try to catch up in a burst
        }
    }

    director.setRenderer(nullptr);
    director.purge();
    Services::setAudio(nullptr);
    display.reset();
    SDL_Quit();
    return screenshotSaved ? 0 : 1;
}

// Window and offscreen targets of the SDL renderer, and PNG screenshots of what they show.
#include "engine/sdl/SdlDisplay.h"

#include "engine/Log.h"

#include <SDL_image.h>

namespace engine {

// Opens an SDL target, stacks an SDL_Renderer and then the engine's SdlRenderer on it, and reads
// finished frames back from it. Both factories fill a display step by step and return it only when
// every layer exists; on an early return the destructor releases whatever was already made. Pixel
// reads go through the SDL_Renderer, so one path serves windows and offscreen surfaces alike.
std::unique_ptr<SdlDisplay> SdlDisplay::createWindow(const char* title, int width, int height) {
    std::unique_ptr<SdlDisplay> display(new SdlDisplay);
    display->_window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                        SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (!display->_window) {
        log("SdlDisplay: cannot open a %ix%i window: %s", width, height, SDL_GetError());
        return nullptr;
    }
    display->_sdlRenderer = SDL_CreateRenderer(display->_window, -1, SDL_RENDERER_ACCELERATED);
    if (!display->_sdlRenderer) {
        // No GPU (a virtual display, a remote session): the software renderer draws the same.
        display->_sdlRenderer = SDL_CreateRenderer(display->_window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!display->_sdlRenderer) {
        log("SdlDisplay: cannot create a renderer: %s", SDL_GetError());
        return nullptr;
    }
    // Zeroed first, so a failed query leaves the name null and the log says "unknown".
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(display->_sdlRenderer, &info);
    log("SdlDisplay: %ix%i window on the %s video driver, %s renderer", width, height,
        SDL_GetCurrentVideoDriver(), info.name ? info.name : "unknown");
    // The requested size, which a later resize does not update; readPixels() asks the renderer for
    // its output size instead.
    display->_width = width;
    display->_height = height;
    display->_renderer = std::make_unique<SdlRenderer>(display->_sdlRenderer);
    return display;
}

std::unique_ptr<SdlDisplay> SdlDisplay::createOffscreen(int width, int height) {
    std::unique_ptr<SdlDisplay> display(new SdlDisplay);
    display->_surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!display->_surface) {
        log("SdlDisplay: cannot create a %ix%i surface: %s", width, height, SDL_GetError());
        return nullptr;
    }
    // This renderer draws straight into the surface's memory, so the surface has to outlive it.
    display->_sdlRenderer = SDL_CreateSoftwareRenderer(display->_surface);
    if (!display->_sdlRenderer) {
        log("SdlDisplay: cannot create the software renderer: %s", SDL_GetError());
        return nullptr;
    }
    display->_width = width;
    display->_height = height;
    display->_renderer = std::make_unique<SdlRenderer>(display->_sdlRenderer);
    return display;
}

SdlDisplay::~SdlDisplay() {
    // SdlRenderer destroys its cached textures through the SDL_Renderer, so it must go first; the
    // surface and window go after the renderer that draws on them. A half-built display leaves
    // some of these null.
    _renderer.reset();
    if (_sdlRenderer)
        SDL_DestroyRenderer(_sdlRenderer);
    if (_surface)
        SDL_FreeSurface(_surface);
    if (_window)
        SDL_DestroyWindow(_window);
}

void SdlDisplay::present() {
    SDL_RenderPresent(_sdlRenderer);
}

std::vector<uint8_t> SdlDisplay::readPixels() const {
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(_sdlRenderer, &width, &height);
    // Four bytes a pixel with no row padding: 640x480 takes 1,228,800 bytes. The cast comes first
    // so that the product is computed in size_t, not int.
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    if (SDL_RenderReadPixels(_sdlRenderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), width * 4) != 0) {
        log("SdlDisplay: cannot read the frame: %s", SDL_GetError());
        // An empty result is the failure signal that saveScreenshot() tests.
        pixels.clear();
    }
    return pixels;
}

bool SdlDisplay::saveScreenshot(const std::string& path) const {
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(_sdlRenderer, &width, &height);
    std::vector<uint8_t> pixels = readPixels();
    if (pixels.empty())
        return false;
    // The surface borrows the vector's memory without copying, so pixels must stay alive and
    // unresized until the surface is freed.
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32, width * 4,
                                                           SDL_PIXELFORMAT_RGBA32);
    if (!shot) {
        log("SdlDisplay: cannot wrap the frame: %s", SDL_GetError());
        return false;
    }
    bool saved = IMG_SavePNG(shot, path.c_str()) == 0;
    if (!saved)
        log("SdlDisplay: cannot write %s: %s", path.c_str(), IMG_GetError());
    SDL_FreeSurface(shot);
    return saved;
}

} // namespace engine

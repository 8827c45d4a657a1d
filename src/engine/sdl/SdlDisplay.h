// Where the desktop draws: a real window with SDL's own renderer, or an offscreen RGBA surface
// with the software renderer (no window and no display at all). Both take screenshots as PNG.
#pragma once

#include "engine/sdl/SdlRenderer.h"

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

namespace engine {

class SdlDisplay {
public:
    // A resizable window of width x height. Needs SDL's video subsystem; returns null (and logs) on failure.
    static std::unique_ptr<SdlDisplay> createWindow(const char* title, int width, int height);
    // A software surface of width x height; needs no video subsystem.
    static std::unique_ptr<SdlDisplay> createOffscreen(int width, int height);
    ~SdlDisplay();
    SdlDisplay(const SdlDisplay&) = delete;
    SdlDisplay& operator=(const SdlDisplay&) = delete;

    SdlRenderer& renderer() { return *_renderer; }
    SDL_Window* window() const { return _window; }
    int width() const { return _width; }
    int height() const { return _height; }

    // Shows the frame just drawn (a window); nothing to do offscreen.
    void present();
    // The frame just drawn, RGBA bytes top row first. Call before present(): a window's
    // back buffer is undefined after it.
    std::vector<uint8_t> readPixels() const;
    // Writes the frame just drawn as a PNG; false (and a log line) when it cannot.
    bool saveScreenshot(const std::string& path) const;

private:
    SdlDisplay() = default;

    SDL_Window* _window = nullptr;
    SDL_Surface* _surface = nullptr;
    SDL_Renderer* _sdlRenderer = nullptr;
    std::unique_ptr<SdlRenderer> _renderer;
    int _width = 0;
    int _height = 0;
};

} // namespace engine

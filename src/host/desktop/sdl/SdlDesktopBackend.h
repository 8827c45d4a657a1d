// The SDL backend of the desktop game: SDL's event queue, a window or an offscreen surface, the
// SDL_mixer player for a window's sound, and a window's pacing to 60 frames a second. Built into
// fenceline-sdl.so, which the program loads for window and offscreen runs; the host tests link it.
#pragma once

#include "host/desktop/DesktopBackend.h"

#include <SDL.h>

#include <memory>
#include <string>

namespace engine {
class SdlDisplay;
class SdlEventPump;
} // namespace engine

class SdlDesktopBackend final : public DesktopBackend {
public:
    SdlDesktopBackend();
    ~SdlDesktopBackend() override;

    bool open(const DesktopOptions& options) override;
    engine::Renderer* renderer() override;
    engine::Ref<engine::AudioPlayer> createAudio() override;
    engine::Ref<engine::DesktopHost> createHost(const std::string& version) override;
    void attach(engine::Application* application, engine::DesktopHost* host, int width, int height) override;
    engine::DeviceInput& input() override;
    bool pump() override;
    void close() override;
    bool closed() const override;
    void present() override;
    bool saveScreenshot(const std::string& path) override;
    bool takeOverlayToggle() override;

    engine::SdlEventPump& eventPump() { return *_pump; }
    engine::SdlDisplay* display() { return _display.get(); }

private:
    // F1 bindings, F3 overlay, F11 full screen, F12 screenshot: true for the keys it handles.
    bool _onKey(SDL_Keycode key);
    // Follows the window's size: the director's fill and crop, the touches' mapping.
    void _followWindowSize();
    void _setIcon();

    DesktopMode _mode = DesktopMode::Window;
    std::unique_ptr<engine::SdlDisplay> _display;
    std::unique_ptr<engine::SdlEventPump> _pump;
    bool _sdlStarted = false;
    unsigned long long _nextFrameTicks = 0;
    std::string _dataDir;
    bool _overlayToggled = false;
    bool _screenshotRequested = false;
    int _shownWidth = 0;
    int _shownHeight = 0;
};

std::unique_ptr<DesktopBackend> makeSdlBackend();

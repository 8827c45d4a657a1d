// What the desktop game needs from the platform beside the engine: the display for the chosen mode
// (a window, an offscreen surface, none), the host that stands in for the Java side, the sound
// device, the events that drive the app's lifecycle and the frame pacing. A headless run has one
// that needs no library; a window or an offscreen run loads the SDL one (fenceline-sdl.so) then.
#pragma once

#include "host/desktop/DesktopOptions.h"

#include "engine/AudioPlayer.h"
#include "engine/DeviceInput.h"
#include "engine/Object.h"
#include "engine/headless/DesktopHost.h"

#include <memory>
#include <string>

namespace engine {
class Application;
class Renderer;
} // namespace engine

class DesktopBackend {
public:
    virtual ~DesktopBackend() = default;

    // Starts what the mode needs; false (logged) when it cannot.
    virtual bool open(const DesktopOptions& options) = 0;
    // Where frames are drawn; null when nothing is shown.
    virtual engine::Renderer* renderer() = 0;
    // The sound device's player; null keeps the silent one.
    virtual engine::Ref<engine::AudioPlayer> createAudio() = 0;
    virtual engine::Ref<engine::DesktopHost> createHost(const std::string& version) = 0;
    // The application and host the lifecycle events go to (not owned), and the frame size touches
    // are measured in.
    virtual void attach(engine::Application* application, engine::DesktopHost* host, int width,
                        int height) = 0;
    // The input entry points the events go through; touch scripts feed the same ones.
    virtual engine::DeviceInput& input() = 0;
    // Handles every pending event. False once the game has been closed: by then the background
    // steps have run, so the game has saved.
    virtual bool pump() = 0;
    // The closing steps, as closing the window runs them, unless the game was closed already.
    virtual void close() = 0;
    virtual bool closed() const = 0;
    // After the frame has been drawn: shows it (and waits for the next frame's time in a window).
    virtual void present() = 0;
    // The frame just drawn as a PNG; false without a display or when it cannot be written.
    virtual bool saveScreenshot(const std::string& path) = 0;
    // True once after the player asked for the debug overlay to be shown or hidden (F3).
    virtual bool takeOverlayToggle() { return false; }
};

// The backend without any library: no display, no sound, pictures read for their size only;
// Ctrl-C and SIGTERM close the game.
std::unique_ptr<DesktopBackend> makeHeadlessBackend();
// The SDL backend: the one linked into the process when there is one (the host tests), else the
// one from fenceline-sdl.so next to the program; null (logged) when it cannot be loaded.
std::unique_ptr<DesktopBackend> loadSdlBackend();
// The entry point fenceline-sdl.so exports.
using DesktopBackendFactory = DesktopBackend* (*)();
// The SDL backend's code registers itself here when it is in the process.
void setLinkedSdlBackend(DesktopBackendFactory factory);
inline constexpr const char* kSdlBackendModule = "fenceline-sdl.so";
inline constexpr const char* kSdlBackendEntry = "fenceline_create_sdl_backend";

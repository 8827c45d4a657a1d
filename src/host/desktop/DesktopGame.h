// The desktop game: sets up the services (settings store, files, audio, host), the display for
// the chosen mode and the application object with its first scene, then runs frames until the
// window closes or the frame count is reached. Tests drive it a frame at a time.
#pragma once

#include "host/desktop/BattleReport.h"
#include "host/desktop/DesktopOptions.h"
#include "host/desktop/TouchScript.h"

#include <csignal>
#include <memory>
#include <optional>
#include <string>

class AppDelegate;

namespace engine {
class SdlDisplay;
class SdlEventPump;
class SdlHost;
} // namespace engine

class DesktopGame {
public:
    explicit DesktopGame(DesktopOptions options);
    ~DesktopGame();
    DesktopGame(const DesktopGame&) = delete;
    DesktopGame& operator=(const DesktopGame&) = delete;

    // Services, display and the application's start-up; false (logged) when the display or
    // SDL cannot start, or the --touches script cannot be read.
    bool start();
    // One frame: a hang-up signal (SIGHUP) received since the last one quits as closing the window
    // does, saving first; SDL events, the touch script's events of this frame, the director's fixed
    // step, the --screenshot after frame --frames, presenting (a window is paced to 60 frames a
    // second). False once the game has been closed.
    bool step();
    // The frame just drawn as a PNG; false without a display or when it cannot be written.
    bool saveScreenshot(const std::string& path);
    // Quitting: the closing steps (background, so the game saves) unless the window was closed.
    void finish();
    // start, steps up to --frames or until closed, the screenshot, finish: the exit code.
    int run();

    engine::SdlEventPump& pump() { return *_pump; }
    engine::SdlHost& host() { return *_host; }
    engine::SdlDisplay* display() { return _display.get(); }
    int framesRun() const { return _frames; }
    // The battle report of --report or --trace camera; null without.
    const BattleReport* report() const { return _report.get(); }

private:
    bool _startDisplay();
    bool _startSdl(unsigned subsystems);

    DesktopOptions _options;
    std::unique_ptr<AppDelegate> _application;
    std::unique_ptr<engine::SdlDisplay> _display;
    std::unique_ptr<engine::SdlEventPump> _pump;
    engine::SdlHost* _host = nullptr; // owned by the services
    struct sigaction _previousHangUp {};
    bool _hangUpHandled = false;
    bool _sdlStarted = false;
    bool _finished = false;
    bool _screenshotSaved = false;
    bool _paced = false; // a window: 60 frames a second
    int _frames = 0;
    std::optional<TouchScript> _touches;
    std::unique_ptr<BattleReport> _report; // --report, --trace camera
    unsigned long long _nextFrameTicks = 0;
};

// Runs the game as the options say; returns the process exit code.
int runDesktopGame(const DesktopOptions& options);

// The asset root: --assets, else the build's generated pack, else ./assets.
std::string resolveAssetsDir(const DesktopOptions& options);

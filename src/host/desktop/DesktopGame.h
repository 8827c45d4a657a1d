// The desktop game: sets up the services (settings store, files, audio, host), the backend for
// the chosen mode and the application object with its first scene, then runs frames until the
// window closes or the frame count is reached. Tests drive it a frame at a time.
#pragma once

#include "host/desktop/BattleReport.h"
#include "host/desktop/DebugOverlay.h"
#include "host/desktop/DesktopAutoplay.h"
#include "host/desktop/DesktopBackend.h"
#include "host/desktop/DesktopOptions.h"
#include "host/desktop/IntroClip.h"
#include "host/desktop/TouchScript.h"

#include <csignal>
#include <memory>
#include <optional>
#include <string>

class AppDelegate;

class DesktopGame {
public:
    // Without a backend the mode picks one: headless needs none of SDL, a window or an offscreen
    // surface loads the SDL backend.
    explicit DesktopGame(DesktopOptions options, std::unique_ptr<DesktopBackend> backend = nullptr);
    ~DesktopGame();
    DesktopGame(const DesktopGame&) = delete;
    DesktopGame& operator=(const DesktopGame&) = delete;

    // Services, backend and the application's start-up; false (logged) when the backend cannot
    // start, or the --touches script cannot be read.
    bool start();
    // One frame: a hang-up signal (SIGHUP) received since the last one quits as closing the window
    // does, saving first; events, the touch script's events of this frame, the director's fixed
    // step (or, while the app is away for it, a frame of the intro clip), the --screenshot after
    // frame --frames, presenting (a window is paced to 60 frames a second). False once the game
    // has been closed.
    bool step();
    // The frame just drawn as a PNG; false without a display or when it cannot be written.
    bool saveScreenshot(const std::string& path);
    // Quitting: the closing steps (background, so the game saves) unless the window was closed.
    void finish();
    // start, steps up to --frames or until closed, the screenshot, finish: the exit code.
    int run();

    bool quitRequested() const { return _backend && _backend->closed(); }
    engine::DesktopHost& host() { return *_host; }
    DesktopBackend* backend() { return _backend.get(); }
    int framesRun() const { return _frames; }
    // The debug overlay (F3, --overlay); null without a renderer.
    DebugOverlay* overlay() { return _overlay.get(); }
    // The intro clip while it plays; null otherwise.
    const IntroClip* introClip() const { return _introClip.get(); }
    // The battle report of --report or --trace camera; null without.
    const BattleReport* report() const { return _report.get(); }

private:
    // An offscreen run of --frames frames: only the last frame (the --screenshot) is drawn.
    bool _drawsOnlyTheLastFrame() const;
    // The host's intro movie, in a game that is drawn: the app goes to the background and the
    // clip plays in its place until it ends or is skipped, then the app comes back.
    void _startIntroClipIfAsked();
    void _playIntroClip(bool drawn);

    DesktopOptions _options;
    std::unique_ptr<DesktopBackend> _backend;
    std::unique_ptr<AppDelegate> _application;
    engine::DesktopHost* _host = nullptr; // owned by the services
    struct sigaction _previousHangUp {};
    bool _hangUpHandled = false;
    bool _started = false;
    bool _finished = false;
    bool _screenshotSaved = false;
    int _frames = 0;
    std::optional<TouchScript> _touches;
    std::unique_ptr<BattleReport> _report; // --report, --trace camera
    std::unique_ptr<DebugOverlay> _overlay;
    std::unique_ptr<IntroClip> _introClip;

    // --- Autoplay, recording and replay ----------------------------------------------------------
public:
    // The autoplay player, recorder and digests; null without --autoplay, --replay, --digest-every.
    const AutoplayRun* autoplay() const { return _autoplay.get(); }

private:
    bool _startAutoplay();
    // Whether the run goes on after this many frames.
    bool _wantsMoreFrames() const;
    std::unique_ptr<AutoplayRun> _autoplay;
};

// Runs the game as the options say; returns the process exit code.
int runDesktopGame(const DesktopOptions& options);

// The version compiled in.
const char* desktopVersion();

// The folder the running program is in ("." when it cannot be told).
std::string programFolder();
// The asset root: --assets, else the pack beside the program (share/fenceline/assets as
// installed, ../assets in the build tree), else ./assets.
std::string resolveAssetsDir(const DesktopOptions& options);

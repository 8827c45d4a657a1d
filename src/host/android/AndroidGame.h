// The game as an Android activity drives it through libfenceline.so: start with the screen size
// and folders, one frame per call, touches in screen pixels, Back, pause and resume, stop.
// No renderer is attached yet: frames step the whole game headless (a GL backend comes later).
#pragma once

#include "scenes/AppDelegate.h"

#include <memory>
#include <string>

namespace android_host {

class JniHost;

struct AndroidStart {
    int width = 480;
    int height = 320;
    std::string dataDir; // where the settings store lives; "" keeps progress in memory
    std::string assetsDir;
    long long seed = -1; // below 0: seeded from the clock at start-up, as on a phone
};

class AndroidGame {
public:
    AndroidGame(AndroidStart start, engine::Ref<JniHost> host);
    ~AndroidGame();

    bool start();
    // One frame: incoming bridge messages, then the director's step.
    void step();
    // phase: 0 began, 1 moved, 2 ended, 3 cancelled; x, y in screen pixels from the top left.
    void touch(int phase, int id, float x, float y);
    void back();
    // The activity leaves the front (the background steps, which save) and comes back.
    void pause();
    void resume();
    // The background steps unless paused already; the game is then torn down.
    void stop();

    int frames() const { return _frames; }
    // The battle on the screen as JSON, {"state": S, "paused": B} (S the battle's state 0-7, B its
    // pause menu open), or {} outside a battle: what the app may show around the game, and what a
    // test host can check without reading the log.
    std::string battleState() const;

private:
    AndroidStart _start;
    engine::Ref<JniHost> _host;
    std::unique_ptr<AppDelegate> _application;
    bool _paused = false;
    bool _started = false;
    int _frames = 0;
};

} // namespace android_host

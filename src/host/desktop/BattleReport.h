// The battle report of `fenceline --battle POI --report`: what a run of one battle went through,
// as one JSON document for tools and bug reports. It only watches: the battle scene's read-only
// accessors, the value store's battle numbers and the scene's "New State" log lines; the run's
// input comes from the player or a touch script. With a seed, two runs print the same bytes apart
// from "wallSeconds".
#pragma once

#include "engine/Log.h"
#include "engine/Scene.h"
#include "world/AppWorld.h"

#include <jansson.h>

#include <chrono>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

class BattleReport {
public:
    // Starts listening for state changes (the log lines still reach the previous sink).
    // Without a point (a run of the front end) the document holds only "scene", "frames" and
    // "wallSeconds".
    BattleReport(std::optional<int> poi, std::optional<uint64_t> seed, bool traceCamera);
    ~BattleReport();
    BattleReport(const BattleReport&) = delete;
    BattleReport& operator=(const BattleReport&) = delete;

    // After each frame, with the number of frames run so far: samples the battle on screen.
    void observe(int framesRun);
    // The document (indented, keys in a fixed order, one newline at the end).
    std::string document() const;

private:
    struct StateEntry {
        int state;
        int frame; // frames run before the one it was entered in
    };
    struct CameraSample {
        int frame;
        float x, y, zoom;
        int quadrant;
        bool paused; // the pause menu is open (BOOL_PAUSED)
        bool away;   // the app is in the background (the director is paused)
        bool operator==(const CameraSample& other) const {
            return x == other.x && y == other.y && zoom == other.zoom && quadrant == other.quadrant &&
                   paused == other.paused && away == other.away;
        }
    };

    void _onLogLine(const std::string& line);

    // Keeps the class name of the screen on show.
    void _observeScreen(engine::Scene* scene);
    // The screen a scene shows (its first TGScene child), or null.
    static const engine::Node* _screenOf(engine::Scene* scene);
    // Its class name ("SceneMenu"), or "" without one.
    static std::string _screenName(const engine::Node* screen);
    // The document's text; releases root.
    static std::string _dump(json_t* root);

    int _poi;
    bool _battle;
    std::string _scene;                          // the class name of the screen at the last observation
    const std::type_info* _screenType = nullptr; // its type
    bool _screenFirst = false;                   // it was the scene's first child
    std::optional<uint64_t> _seed;
    bool _traceCamera;
    engine::LogSink _previousSink;
    std::chrono::steady_clock::time_point _started;

    int _frames = 0;
    double _gameSeconds = 0;
    bool _seenBattle = false;
    int _mode = 0;
    int _state = -1;
    float _wave = -1;
    size_t _waves = 0;
    float _health = 0;
    int _spawned = 0;
    int _killed = 0;
    std::optional<bool> _won; // decided when the fight is over
    std::vector<StateEntry> _states;
    std::vector<CameraSample> _camera;

    // --- Items and coins -------------------------------------------------------------------------
    struct ItemEntry {
        int weapon, quadrant, lane, tile;
        int frame; // frames run before the one it was built in
    };
    std::vector<ItemEntry> _itemsBuilt;
    float _coins = 0;

    // --- Results ---------------------------------------------------------------------------------
    // What the result screen graded; empty until it has opened.
    std::optional<AppWorld::Result> _result;

    // --- Drops and health (--trace drops, --trace health) ---------------------------------------
public:
    // The report also lists every drop of the battle: the frame it appeared in, its type and
    // amount, the quadrant it lies in and its screen pixels of the --size screen once the camera
    // has panned there (close view), the quadrant the camera looked at then, and how it ended
    // ("collected", "vanished" after its life ran out, or "lying" at the end of the run) with the
    // frame. A touch script's writer taps there.
    void setTraceDrops(bool trace) { _traceDrops = trace; }
    // The report also lists the building's health, {"frame", "health"}, at the start of the battle
    // and whenever it changed: which frames a creature got through in.
    void setTraceHealth(bool trace) { _traceHealth = trace; }

private:
    struct DropEntry {
        // Identity while it is in the battle's list: the address with the place it was created at
        // (a drop freed and another made in the same frame may share the address).
        const EntityDropBase* drop;
        TGPoint origin;
        int frame;
        int type;
        float amount;
        engine::Vec2 pixel; // in the close view of its quadrant
        int quadrant;       // the one it lies in
        int viewed;         // the one the camera looked at when it appeared
        float lifeLeft;     // at the last observation
        const char* end = "lying";
        int endFrame = -1;
    };
    void _observeDrops(const AppWorld& world, int framesRun);
    bool _traceDrops = false;
    std::vector<DropEntry> _drops;
    size_t _firstLiveDrop = 0; // entries before it have ended

    // --- Level history (autoplay, replays) -------------------------------------------------------
public:
    // The document also holds "healthOverTime" (the building's health once a second of the fight,
    // when it changed) and "perWave" (per wave: its first frame, the most creatures alive at once
    // and those alive at its end, the coins collected in it).
    void enableHistory() { _history = true; }
    // "story", "endless", "challenge"; "none" for other numbers.
    static const char* modeName(int mode);

private:
    void _observeHistory(int framesRun, const AppWorld& world);
    void _putHistory(json_t* root) const;
    struct HealthSample {
        int frame;
        float health;
    };
    bool _traceHealth = false;
    std::vector<HealthSample> _healthTrace;

    struct WaveEntry {
        int wave, frame;
        int aliveMax = 0, aliveAtEnd = 0;
        float coinsAtStart = 0, coins = 0;
    };
    bool _history = false;
    std::vector<HealthSample> _healthOverTime;
    std::vector<WaveEntry> _perWave;
};

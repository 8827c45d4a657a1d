// The scheduler: per-frame and timed callbacks keyed by a target (any pointer, not retained).
// The director ticks it once a frame with the fixed frame time: first the per-frame updates by
// priority, then the timers in the order they were scheduled. Scheduling and unscheduling from
// inside a callback is safe: an entry removed during a tick does not run again, one added
// during a tick first runs on the next.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace engine {

class Scheduler {
public:
    using Callback = std::function<void(float dt)>;

    // `repeat` counts the firings after the first one; this value never stops.
    static constexpr unsigned kRepeatForever = 0xfffffffeu;
    // Priority of the engine's own per-frame work (the action manager): runs before everything.
    static constexpr int kPrioritySystem = INT32_MIN;

    // Every frame, ordered by priority (lower first), equal priorities in scheduling order.
    // A target has at most one: scheduling again replaces it.
    void scheduleUpdate(void* target, int priority, Callback callback);
    void unscheduleUpdate(void* target);

    // Every `interval` seconds (0: every frame), first after `delay` (or after `interval` when the
    // delay is 0), firing repeat + 1 times in all. The callback gets the time since its last firing.
    // Scheduling an existing (target, key) again replaces it.
    void schedule(void* target, std::string_view key, Callback callback, float interval,
                  unsigned repeat = kRepeatForever, float delay = 0);
    // Once, after delay seconds.
    void scheduleOnce(void* target, std::string_view key, Callback callback, float delay);
    void unschedule(void* target, std::string_view key);
    // Forgets the target entirely: its update, its timers and its paused mark.
    void unscheduleAll(void* target);
    // Drops everything (the director's purge).
    void unscheduleEverything();

    bool isScheduled(void* target, std::string_view key) const;
    bool isUpdateScheduled(void* target) const;

    // A paused target's callbacks do not run; they keep their progress. Callbacks scheduled for a
    // paused target start paused.
    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;

    // Scales the time every callback sees (1 by default).
    void setTimeScale(float scale) { _timeScale = scale; }
    float timeScale() const { return _timeScale; }

    void tick(float dt);

private:
    struct Update {
        void* target = nullptr;
        int priority = 0;
        Callback callback;
        bool paused = false;
        bool removed = false;
    };
    struct Timer {
        void* target = nullptr;
        std::string key;
        Callback callback;
        double interval = 0;
        double delay = 0;
        double elapsed = 0;
        unsigned repeat = 0;
        unsigned fired = 0;
        bool paused = false;
        bool removed = false;
    };

    bool _markPaused(void* target);
    bool _unmarkPaused(void* target);
    void _insertUpdate(Update&& update);
    void _flushPending();
    Timer* _findTimer(void* target, std::string_view key);
    const Timer* _findTimer(void* target, std::string_view key) const;

    std::vector<Update> _updates;
    std::vector<Update> _pendingUpdates;
    std::vector<Timer> _timers;
    std::vector<Timer> _pendingTimers;
    std::unordered_set<void*> _pausedTargets;
    // Nodes of the paused set kept from erasures for the next insertion: elements leave and join
    // the scene every few frames (pooled shots and puffs), and each pause would allocate a node.
    std::vector<std::unordered_set<void*>::node_type> _spareMarks;
    float _timeScale = 1;
    bool _ticking = false;
    bool _hasRemovals = false;
};

} // namespace engine

// Timers accumulate their elapsed time in double and fire within a small tolerance, then
// subtract the interval (not reset to zero), so fixed 1/60 s frames fire a 1 s timer on the
// 60th frame every time and the phase never drifts. Entries scheduled during a tick wait in
// pending lists; removals during a tick are tombstones swept after it.
#include "engine/Scheduler.h"

#include "engine/Log.h"

#include <algorithm>
#include <utility>

namespace engine {

namespace {
constexpr double kTolerance = 1e-5;
constexpr size_t kSpareMarks = 256;
} // namespace

void Scheduler::scheduleUpdate(void* target, int priority, Callback callback) {
    if (!callback)
        return;
    unscheduleUpdate(target);
    Update update{target, priority, std::move(callback), isTargetPaused(target), false};
    if (_ticking)
        _pendingUpdates.push_back(std::move(update));
    else
        _insertUpdate(std::move(update));
}

void Scheduler::unscheduleUpdate(void* target) {
    auto drop = [&](std::vector<Update>& list, bool tombstone) {
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (it->target == target && !it->removed) {
                if (tombstone) {
                    it->removed = true;
                    _hasRemovals = true;
                } else {
                    list.erase(it);
                }
                return;
            }
        }
    };
    drop(_updates, _ticking);
    drop(_pendingUpdates, false);
}

void Scheduler::schedule(void* target, std::string_view key, Callback callback, float interval,
                         unsigned repeat, float delay) {
    if (!callback)
        return;
    unschedule(target, key);
    Timer timer;
    timer.target = target;
    timer.key = std::string(key);
    timer.callback = std::move(callback);
    timer.interval = std::max(0.0f, interval);
    timer.delay = std::max(0.0f, delay);
    timer.repeat = repeat;
    timer.paused = isTargetPaused(target);
    (_ticking ? _pendingTimers : _timers).push_back(std::move(timer));
}

void Scheduler::scheduleOnce(void* target, std::string_view key, Callback callback, float delay) {
    schedule(target, key, std::move(callback), 0, 0, delay);
}

void Scheduler::unschedule(void* target, std::string_view key) {
    for (auto it = _timers.begin(); it != _timers.end(); ++it) {
        if (it->target == target && !it->removed && it->key == key) {
            if (_ticking) {
                it->removed = true;
                _hasRemovals = true;
            } else {
                _timers.erase(it);
            }
            break;
        }
    }
    std::erase_if(_pendingTimers,
                  [&](const Timer& timer) { return timer.target == target && timer.key == key; });
}

void Scheduler::unscheduleAll(void* target) {
    unscheduleUpdate(target);
    for (auto& timer : _timers) {
        if (timer.target == target) {
            timer.removed = true;
            _hasRemovals = true;
        }
    }
    std::erase_if(_pendingTimers, [&](const Timer& timer) { return timer.target == target; });
    _unmarkPaused(target);
    if (!_ticking)
        _flushPending();
}

void Scheduler::unscheduleEverything() {
    for (auto& update : _updates)
        update.removed = true;
    for (auto& timer : _timers)
        timer.removed = true;
    _hasRemovals = true;
    _pendingUpdates.clear();
    _pendingTimers.clear();
    _pausedTargets.clear();
    if (!_ticking)
        _flushPending();
}

bool Scheduler::isScheduled(void* target, std::string_view key) const {
    return _findTimer(target, key) != nullptr;
}

bool Scheduler::isUpdateScheduled(void* target) const {
    auto live = [&](const Update& update) { return update.target == target && !update.removed; };
    return std::any_of(_updates.begin(), _updates.end(), live) ||
           std::any_of(_pendingUpdates.begin(), _pendingUpdates.end(), live);
}

// A target in the paused set has every entry paused (entries scheduled for it start paused), and
// one outside it has none: pausing or resuming a target already in that state changes nothing.
bool Scheduler::_markPaused(void* target) {
    if (_pausedTargets.count(target))
        return false;
    if (_spareMarks.empty()) {
        _pausedTargets.insert(target);
        return true;
    }
    auto mark = std::move(_spareMarks.back());
    _spareMarks.pop_back();
    mark.value() = target;
    _pausedTargets.insert(std::move(mark));
    return true;
}

bool Scheduler::_unmarkPaused(void* target) {
    auto mark = _pausedTargets.extract(target);
    if (mark.empty())
        return false;
    if (_spareMarks.size() < kSpareMarks)
        _spareMarks.push_back(std::move(mark));
    return true;
}

void Scheduler::pauseTarget(void* target) {
    if (!_markPaused(target))
        return;
    for (auto* list : {&_updates, &_pendingUpdates})
        for (auto& update : *list)
            if (update.target == target)
                update.paused = true;
    for (auto* list : {&_timers, &_pendingTimers})
        for (auto& timer : *list)
            if (timer.target == target)
                timer.paused = true;
}

void Scheduler::resumeTarget(void* target) {
    if (!_unmarkPaused(target))
        return;
    for (auto* list : {&_updates, &_pendingUpdates})
        for (auto& update : *list)
            if (update.target == target)
                update.paused = false;
    for (auto* list : {&_timers, &_pendingTimers})
        for (auto& timer : *list)
            if (timer.target == target)
                timer.paused = false;
}

bool Scheduler::isTargetPaused(void* target) const {
    return _pausedTargets.count(target) != 0;
}

void Scheduler::tick(float dt) {
    if (_ticking) {
        log("Scheduler: tick called from inside a tick, ignored");
        return;
    }
    dt *= _timeScale;
    _ticking = true;
    // Indexes, not iterators: the lists do not grow during the tick, but callbacks may
    // tombstone entries behind or ahead of us.
    for (size_t i = 0; i < _updates.size(); ++i) {
        Update& update = _updates[i];
        if (!update.removed && !update.paused)
            update.callback(dt);
    }
    for (size_t i = 0; i < _timers.size(); ++i) {
        Timer& timer = _timers[i];
        if (timer.removed || timer.paused)
            continue;
        timer.elapsed += dt;
        // The first firing waits for the delay, or for one interval when there is no delay.
        double due = timer.fired == 0 && timer.delay > 0 ? timer.delay : timer.interval;
        if (timer.interval == 0 && (timer.fired > 0 || timer.delay == 0)) {
            // Every frame.
            double elapsed = timer.elapsed;
            timer.elapsed = 0;
            ++timer.fired;
            if (timer.repeat != kRepeatForever && timer.fired > timer.repeat)
                timer.removed = _hasRemovals = true;
            _timers[i].callback(static_cast<float>(elapsed));
            continue;
        }
        // Catch up when one frame spans several intervals, but never loop forever.
        while (!timer.removed && !timer.paused && timer.elapsed + kTolerance >= due) {
            double elapsed = std::min(timer.elapsed, due);
            timer.elapsed = std::max(0.0, timer.elapsed - due);
            ++timer.fired;
            if (timer.repeat != kRepeatForever && timer.fired > timer.repeat)
                timer.removed = _hasRemovals = true;
            // The reference stays valid: no timer is added to _timers during the tick.
            timer.callback(static_cast<float>(elapsed));
            due = timer.interval;
            if (due <= 0)
                break;
        }
    }
    _ticking = false;
    _flushPending();
}

void Scheduler::_insertUpdate(Update&& update) {
    // After every entry of the same or a lower priority: stable by scheduling order.
    auto at = std::upper_bound(_updates.begin(), _updates.end(), update.priority,
                               [](int priority, const Update& other) { return priority < other.priority; });
    _updates.insert(at, std::move(update));
}

void Scheduler::_flushPending() {
    if (_hasRemovals) {
        std::erase_if(_updates, [](const Update& update) { return update.removed; });
        std::erase_if(_timers, [](const Timer& timer) { return timer.removed; });
        _hasRemovals = false;
    }
    if (!_pendingUpdates.empty()) {
        for (auto& update : _pendingUpdates)
            _insertUpdate(std::move(update));
        _pendingUpdates.clear();
    }
    if (!_pendingTimers.empty()) {
        for (auto& timer : _pendingTimers)
            _timers.push_back(std::move(timer));
        _pendingTimers.clear();
    }
}

Scheduler::Timer* Scheduler::_findTimer(void* target, std::string_view key) {
    return const_cast<Timer*>(std::as_const(*this)._findTimer(target, key));
}

const Scheduler::Timer* Scheduler::_findTimer(void* target, std::string_view key) const {
    for (const auto* list : {&_timers, &_pendingTimers})
        for (const auto& timer : *list)
            if (timer.target == target && !timer.removed && timer.key == key)
                return &timer;
    return nullptr;
}

} // namespace engine

// Delivery keeps each channel's list in place during a post: removals leave tombstones that
// are swept once the outermost post returns, and additions are appended past the end the
// running post looks at. So a post allocates nothing and copies no list.
#include "engine/NotificationCenter.h"

#include "engine/Log.h"

#include <algorithm>

namespace engine {

NotificationCenter& NotificationCenter::instance() {
    // Never destroyed: observers may remove themselves during static destruction.
    static NotificationCenter* center = new NotificationCenter();
    return *center;
}

void NotificationCenter::observe(std::string_view name, void* observer, Handler handler) {
    if (!observer || !handler) {
        log("NotificationCenter: ignored an observation of %.*s without observer or handler",
            static_cast<int>(name.size()), name.data());
        return;
    }
    auto it = _channels.find(name);
    if (it == _channels.end())
        it = _channels.emplace(std::string(name), Channel{}).first;
    auto& observations = it->second.observations;
    for (const auto& observation : observations)
        if (observation->observer == observer)
            return;
    if (_spareObservations.empty()) {
        observations.push_back(std::make_unique<Observation>(Observation{observer, std::move(handler)}));
    } else {
        observations.push_back(std::move(_spareObservations.back()));
        _spareObservations.pop_back();
        *observations.back() = Observation{observer, std::move(handler)};
    }
    auto found = _byObserver.find(observer);
    if (found == _byObserver.end()) {
        if (_spareObservers.empty()) {
            found = _byObserver.emplace(observer, std::vector<Placement>{}).first;
        } else {
            auto record = std::move(_spareObservers.back());
            _spareObservers.pop_back();
            record.key() = observer;
            found = _byObserver.insert(std::move(record)).position;
        }
    }
    found->second.push_back({&it->second, observations.back().get()});
}

void NotificationCenter::_forget(ByObserver::iterator found) {
    if (_spareObservers.size() >= kSpare) {
        _byObserver.erase(found);
        return;
    }
    auto record = _byObserver.extract(found);
    record.mapped().clear();
    _spareObservers.push_back(std::move(record));
}

void NotificationCenter::_tombstone(const Placement& placement) {
    placement.observation->observer = nullptr;
    if (!placement.channel->hasTombstones) {
        placement.channel->hasTombstones = true;
        _dirty.push_back(placement.channel);
    }
}

void NotificationCenter::remove(void* observer) {
    auto found = _byObserver.find(observer);
    if (found == _byObserver.end())
        return;
    for (const Placement& placement : found->second)
        _tombstone(placement);
    _forget(found);
    if (_postDepth == 0)
        _compact();
}

void NotificationCenter::remove(void* observer, std::string_view name) {
    auto found = _byObserver.find(observer);
    auto it = _channels.find(name);
    if (found == _byObserver.end() || it == _channels.end())
        return;
    auto& placements = found->second;
    for (auto p = placements.begin(); p != placements.end(); ++p) {
        if (p->channel == &it->second) {
            _tombstone(*p);
            placements.erase(p);
            break;
        }
    }
    if (placements.empty())
        _forget(found);
    if (_postDepth == 0)
        _compact();
}

void NotificationCenter::post(std::string_view name, Dictionary* payload) {
    auto it = _channels.find(name);
    if (it == _channels.end())
        return;
    // Channels are never erased during a post, and unordered_map keeps element addresses.
    Channel& channel = it->second;
    // Retained so a handler that drops the last reference to the payload cannot free it
    // under the handlers still to come (unowned payloads, e.g. on the stack, are left alone).
    Ref<Dictionary> keep(payload && payload->referenceCount() > 0 ? payload : nullptr);
    const size_t count = channel.observations.size();
    ++_postDepth;
    for (size_t i = 0; i < count; ++i) {
        Observation& observation = *channel.observations[i];
        if (observation.observer)
            observation.handler(payload);
    }
    if (--_postDepth == 0 && !_dirty.empty())
        _compact();
}

bool NotificationCenter::isObserving(void* observer, std::string_view name) const {
    auto it = _channels.find(name);
    if (it == _channels.end() || !observer)
        return false;
    return std::any_of(it->second.observations.begin(), it->second.observations.end(),
                       [observer](const auto& observation) { return observation->observer == observer; });
}

size_t NotificationCenter::observerCount(std::string_view name) const {
    auto it = _channels.find(name);
    if (it == _channels.end())
        return 0;
    return static_cast<size_t>(std::count_if(it->second.observations.begin(), it->second.observations.end(),
                                             [](const auto& observation) { return observation->observer; }));
}

void NotificationCenter::removeAll() {
    for (auto& [name, channel] : _channels) {
        for (auto& observation : channel.observations)
            observation->observer = nullptr;
        if (!channel.hasTombstones && !channel.observations.empty()) {
            channel.hasTombstones = true;
            _dirty.push_back(&channel);
        }
    }
    _byObserver.clear();
    if (_postDepth == 0)
        _compact();
}

void NotificationCenter::_compact() {
    // Empty channels are kept: a name observed once is usually observed again.
    for (Channel* channel : _dirty) {
        auto& observations = channel->observations;
        size_t kept = 0;
        for (size_t i = 0; i < observations.size(); ++i) {
            if (observations[i]->observer) {
                if (kept != i)
                    observations[kept] = std::move(observations[i]);
                ++kept;
            } else if (_spareObservations.size() < kSpare) {
                // The handler goes now (with whatever it captured); the record is kept.
                observations[i]->handler = nullptr;
                _spareObservations.push_back(std::move(observations[i]));
            }
        }
        observations.resize(kept);
        channel->hasTombstones = false;
    }
    _dirty.clear();
}

} // namespace engine

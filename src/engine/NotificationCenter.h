// The notification centre: named events with an optional dictionary payload,
// delivered synchronously to observers in the order they registered.
// Observers are never retained; whoever observes removes its observations before it dies.
#pragma once

#include "engine/Value.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class NotificationCenter {
public:
    using Handler = std::function<void(Dictionary* payload)>;

    static NotificationCenter& instance();

    // One observation per (observer, name): a second observe of the same pair is ignored.
    void observe(std::string_view name, void* observer, Handler handler);
    // Removes every observation of the observer.
    void remove(void* observer);
    void remove(void* observer, std::string_view name);
    // Delivers to the current observers of name. An observer removed during the post is not
    // called if it has not been called yet; one added during the post waits for the next post.
    void post(std::string_view name, Dictionary* payload = nullptr);

    bool isObserving(void* observer, std::string_view name) const;
    size_t observerCount(std::string_view name) const;
    // Forgets every observation (tests start from a clean centre).
    void removeAll();

private:
    struct Observation {
        void* observer = nullptr; // null once removed
        Handler handler;
    };
    struct Channel {
        // Pointers so a handler stays put while observers are added during its own call.
        std::vector<std::unique_ptr<Observation>> observations;
        bool hasTombstones = false;
    };
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };

    // Where an observer's observations are, so removing it visits only those (not every channel).
    struct Placement {
        Channel* channel;
        Observation* observation;
    };

    using ByObserver = std::unordered_map<void*, std::vector<Placement>>;

    void _tombstone(const Placement& placement);
    void _forget(ByObserver::iterator found);
    void _compact();

    std::unordered_map<std::string, Channel, Hash, std::equal_to<>> _channels;
    ByObserver _byObserver;
    std::vector<Channel*> _dirty;
    // Swept observations and observer records kept for the next observe, at most kSpare each:
    // elements that observe come and go all through a battle (a wave's banner, summoned props).
    static constexpr size_t kSpare = 256;
    std::vector<std::unique_ptr<Observation>> _spareObservations;
    std::vector<ByObserver::node_type> _spareObservers;
    int _postDepth = 0;
};

} // namespace engine

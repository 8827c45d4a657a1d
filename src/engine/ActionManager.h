// The action manager: the running actions of every node, stepped once a frame by the scheduler.
// It retains each target while the target has actions, and stays sound when an action's
// call-back stops actions, removes its node or lets it be destroyed.
#pragma once

#include "engine/Action.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class ActionManager {
public:
    ActionManager() {
        _spare.reserve(kSpareEntries);
        _dirtyEntries.reserve(kSpareEntries);
        _lateEntries.reserve(kSpareEntries);
    }
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;
    ~ActionManager();

    // Starts action on target. A paused target's actions do not advance.
    // Actions added during update() take their first step on the next frame.
    void addAction(Ref<Action> action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    Action* actionByTag(int tag, Node* target) const;
    size_t numberOfRunningActionsInTarget(Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(Node* target) const;

    void update(float dt);
    // The action update() is stepping right now (whose call-backs are running), or null: code that
    // reuses actions must not restart this one under its own step.
    const Action* steppingAction() const { return _stepping; }

private:
    struct Entry {
        Ref<Object> target; // keeps the node alive while it has actions
        Node* node = nullptr;
        std::vector<Ref<Action>> actions; // null slots are actions removed during update
        size_t late = 0;                  // actions appended during this update: they wait
        bool paused = false;
        bool removed = false;
        bool dirty = false; // in _dirtyEntries: has emptied slots or was removed
    };

    using Entries = std::unordered_map<Node*, std::unique_ptr<Entry>>;
    // Emptied entries kept for reuse, at most this many.
    static constexpr size_t kSpareEntries = 256;
    static constexpr size_t kEntryActions = 4;

    Entry* _find(Node* target) const;
    // A fresh entry for target, in the map (not yet in the stepping order).
    Entry* _newEntry(Node* target);
    void _stopActions(Entry& entry);
    void _markDirty(Entry& entry);
    void _compact();

    std::vector<Entry*> _order; // stepping order: the order targets got their first action
    Entries _entries;
    std::vector<Entries::node_type> _spare;
    std::vector<Ref<Object>> _releasing;
    std::vector<Entry*> _dirtyEntries;
    std::vector<Entry*> _lateEntries; // entries given actions during this update
    const Action* _stepping = nullptr;
    bool _updating = false;
};

} // namespace engine

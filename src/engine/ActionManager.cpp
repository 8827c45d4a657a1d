// Targets are stepped in the order they got their first action (deterministic, unlike the
// hash map used for lookups). During update() removals only empty slots or mark entries;
// the sweep afterwards erases them and releases targets last, since a release may destroy a
// node whose destructor calls back in here.
#include "engine/ActionManager.h"

#include "engine/Assert.h"
#include "engine/Log.h"
#include "engine/Node.h"

#include <algorithm>

namespace engine {

ActionManager::~ActionManager() {
    removeAllActions();
}

ActionManager::Entry* ActionManager::_find(Node* target) const {
    auto it = _entries.find(target);
    return it == _entries.end() || it->second->removed ? nullptr : it->second.get();
}

void ActionManager::addAction(Ref<Action> action, Node* target, bool paused) {
    if (!action || !target) {
        log("ActionManager: ignored an action without action or target");
        return;
    }
    // Running twice would step it twice a frame against one start state.
    FENCELINE_ASSERT(!action->target(), "ActionManager: addAction of an action that is already running");
    if (action->target()) {
        log("ActionManager: ignored an action that is already running");
        return;
    }
    auto it = _entries.find(target);
    Entry* entry;
    if (it == _entries.end()) {
        entry = _newEntry(target);
        entry->paused = paused;
        _order.push_back(entry);
    } else {
        entry = it->second.get();
        if (entry->removed) {
            // Emptied earlier in this update: it comes back to life with this action.
            entry->removed = false;
            entry->paused = paused;
        }
    }
    Action* raw = action.get();
    entry->actions.push_back(std::move(action));
    if (_updating && entry->late++ == 0)
        _lateEntries.push_back(entry);
    raw->start(target);
}

ActionManager::Entry* ActionManager::_newEntry(Node* target) {
    if (_spare.empty()) {
        auto created = std::make_unique<Entry>();
        Entry* entry = created.get();
        // Room for a few: a call-back that stops the node's actions and starts others during the
        // update appends behind the emptied slots, which are swept only after it.
        entry->actions.reserve(kEntryActions);
        entry->target = Ref<Object>(target);
        entry->node = target;
        _entries.emplace(target, std::move(created));
        return entry;
    }
    auto handle = std::move(_spare.back());
    _spare.pop_back();
    Entry* entry = handle.mapped().get();
    entry->target = Ref<Object>(target);
    entry->node = target;
    entry->actions.clear();
    entry->late = 0;
    entry->paused = false;
    entry->removed = false;
    entry->dirty = false;
    handle.key() = target;
    _entries.insert(std::move(handle));
    return entry;
}

void ActionManager::removeAction(Action* action) {
    if (!action || !action->target())
        return;
    Entry* entry = _find(action->target());
    if (!entry)
        return;
    for (auto& slot : entry->actions) {
        if (slot.get() == action) {
            Ref<Action> keep = std::move(slot);
            slot = nullptr;
            _markDirty(*entry);
            keep->stop();
            break;
        }
    }
    if (!_updating)
        _compact();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (Action* action = actionByTag(tag, target))
        removeAction(action);
}

void ActionManager::_stopActions(Entry& entry) {
    for (auto& slot : entry.actions) {
        if (slot) {
            Ref<Action> keep = std::move(slot);
            slot = nullptr;
            keep->stop();
        }
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Entry* entry = _find(target);
    if (!entry)
        return;
    entry->removed = true;
    _markDirty(*entry);
    _stopActions(*entry);
    if (!_updating)
        _compact();
}

void ActionManager::removeAllActions() {
    for (Entry* entry : _order) {
        if (!entry->removed) {
            entry->removed = true;
            _markDirty(*entry);
            _stopActions(*entry);
        }
    }
    if (!_updating)
        _compact();
}

Action* ActionManager::actionByTag(int tag, Node* target) const {
    if (tag == Action::kInvalidTag)
        return nullptr;
    if (Entry* entry = _find(target))
        for (const auto& slot : entry->actions)
            if (slot && slot->tag() == tag)
                return slot.get();
    return nullptr;
}

size_t ActionManager::numberOfRunningActionsInTarget(Node* target) const {
    Entry* entry = _find(target);
    if (!entry)
        return 0;
    return static_cast<size_t>(
        std::count_if(entry->actions.begin(), entry->actions.end(), [](const auto& slot) { return slot; }));
}

void ActionManager::pauseTarget(Node* target) {
    if (Entry* entry = _find(target))
        entry->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Entry* entry = _find(target))
        entry->paused = false;
}

bool ActionManager::isTargetPaused(Node* target) const {
    Entry* entry = _find(target);
    return entry && entry->paused;
}

void ActionManager::update(float dt) {
    if (_updating)
        return;
    _updating = true;
    // Targets and actions added during the update are past these counts: they wait a frame.
    const size_t targets = _order.size();
    for (size_t i = 0; i < targets; ++i) {
        Entry* entry = _order[i];
        if (entry->removed || entry->paused)
            continue;
        const size_t count = entry->actions.size() - entry->late;
        for (size_t j = 0; j < count; ++j) {
            // Copies, not references: the step may empty the slot or grow the vector.
            Ref<Action> action = entry->actions[j];
            if (!action)
                continue;
            _stepping = action.get();
            action->step(dt);
            _stepping = nullptr;
            if (!action->endless() && entry->actions[j] == action && action->isDone()) {
                entry->actions[j] = nullptr;
                _markDirty(*entry);
                action->stop();
            }
            if (entry->removed || entry->paused)
                break;
        }
    }
    for (Entry* entry : _lateEntries)
        entry->late = 0;
    _lateEntries.clear();
    _updating = false;
    _compact();
}

void ActionManager::_markDirty(Entry& entry) {
    if (entry.dirty)
        return;
    entry.dirty = true;
    _dirtyEntries.push_back(&entry);
}

// Only the entries that lost actions are swept, and the stepping order is rewritten only when
// one of them has none left: most frames end an animation or two among hundreds of nodes.
void ActionManager::_compact() {
    if (_dirtyEntries.empty())
        return;
    bool emptied = false;
    for (Entry* entry : _dirtyEntries) {
        entry->dirty = false;
        std::erase_if(entry->actions, [](const auto& slot) { return !slot; });
        emptied = emptied || entry->removed || entry->actions.empty();
    }
    _dirtyEntries.clear();
    if (!emptied)
        return;
    // Drop entries without actions; their targets go to _releasing first.
    size_t kept = 0;
    for (Entry* entry : _order) {
        if (entry->removed || entry->actions.empty()) {
            _releasing.push_back(std::move(entry->target));
            // Kept, map node and all, for the next target: a node that starts and ends its
            // animations again and again (an effect puff) then allocates nothing.
            if (_spare.size() < kSpareEntries)
                _spare.push_back(_entries.extract(entry->node));
            else
                _entries.erase(entry->node);
        } else {
            _order[kept++] = entry;
        }
    }
    _order.resize(kept);
    // Releasing may destroy nodes, whose destructors call back in; the lists are consistent now.
    while (!_releasing.empty()) {
        Ref<Object> last = std::move(_releasing.back());
        _releasing.pop_back();
    }
}

} // namespace engine

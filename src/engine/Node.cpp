// The scene graph node. Children keep an arrival number so that a lazy sort by (z, arrival)
// is stable for equal z. The sort runs only when an add or a reorder made it stale and moves only
// the children listed as moved: each is found at its index and rotated to the place a binary
// search over the keys beside the list gives, so a frame where a few of many children change depth
// costs a few binary searches.
// Drawing keeps each node's state (world transform, displayed colour) from frame to frame under a
// version number, so nothing is recomputed below a parent whose state did not change.
#include "engine/Node.h"

#include "engine/Action.h"
#include "engine/ActionManager.h"
#include "engine/Assert.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/SpriteBatch.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

// Versions of draw states: 1 is the root's, and each new state takes two (its own and the one
// its children inherit without cascading).
constexpr uint64_t kRootVersion = 1;

uint64_t nextDrawVersion() {
    static uint64_t counter = kRootVersion + 1;
    counter += 2;
    return counter;
}

// Room for the whole-list sort's keys put aside, shared by every node (one sort runs at a time)
// and grown where children enter, so that a sort allocates nothing.
struct SortRoom {
    std::vector<Node::SortKey> aside;
    void reserve(size_t children) { aside.reserve(children); }
};

SortRoom& sortRoom() {
    static auto* room = new SortRoom();
    return *room;
}

// The lifecycle walks step over a copy of the children (a handler may change the list). The
// copies are lent from a pool, one per level of the walk, so that elements leaving and entering
// the scene in the middle of play allocate nothing once the pool has grown.
class ChildrenSnapshot {
public:
    explicit ChildrenSnapshot(const std::vector<Ref<Node>>& children) {
        if (children.empty())
            return;
        auto& pool = spares();
        if (!pool.empty()) {
            _list = std::move(pool.back());
            pool.pop_back();
        }
        _list.assign(children.begin(), children.end());
    }
    ChildrenSnapshot(const ChildrenSnapshot&) = delete;
    ChildrenSnapshot& operator=(const ChildrenSnapshot&) = delete;
    ~ChildrenSnapshot() {
        if (_list.capacity() == 0)
            return;
        // Releasing may destroy nodes, whose own walks borrow from the pool meanwhile.
        _list.clear();
        spares().push_back(std::move(_list));
    }

    std::vector<Ref<Node>>::iterator begin() { return _list.begin(); }
    std::vector<Ref<Node>>::iterator end() { return _list.end(); }

private:
    static std::vector<std::vector<Ref<Node>>>& spares() {
        // Never destroyed: nodes may leave their parents during static destruction.
        static auto* pool = new std::vector<std::vector<Ref<Node>>>();
        return *pool;
    }

    std::vector<Ref<Node>> _list;
};

} // namespace

Ref<Node> Node::create() {
    return make<Node>();
}

Node::Node() = default;

const DrawState& DrawState::root() {
    static const DrawState state = [] {
        DrawState root;
        root.version = kRootVersion;
        return root;
    }();
    return state;
}

Node::~Node() {
    for (auto& child : _children) {
        child->_parent = nullptr;
        child->_moved = false;
        child->_leftBatch();
    }
    // Actions retain their node, so only timers can be left; they must not outlive us.
    Director& director = Director::instance();
    director.scheduler().unscheduleAll(this);
    director.actionManager().removeAllActionsFromTarget(this);
}

// Children

void Node::addChild(Ref<Node> child, int z, int tag) {
    if (!child) {
        log("Node: addChild with no child ignored");
        return;
    }
    FENCELINE_ASSERT(!child->_parent, "Node: addChild of a child that already has a parent");
    if (child->_parent) {
        log("Node: addChild ignored, the child already has a parent");
        return;
    }
    for (const Node* ancestor = this; ancestor; ancestor = ancestor->_parent) {
        FENCELINE_ASSERT(ancestor != child.get(), "Node: addChild of a node to itself or below itself");
        if (ancestor == child.get()) {
            log("Node: addChild ignored, a node cannot contain itself");
            return;
        }
    }
    Node* raw = child.get();
    raw->_z = z;
    raw->_arrival = _nextArrival();
    if (tag != kInvalidTag)
        raw->_tag = tag;
    raw->_parent = this;
    raw->_index = static_cast<uint32_t>(_children.size());
    // Appending at the highest z (the common case) keeps the list sorted. A child that belongs
    // further in sits at the end under the highest key until the sort moves it.
    const bool inOrder = _keys.empty() || _keys.back().z() <= z;
    _keys.push_back(inOrder ? raw->_currentKey() : SortKey{SortKey::orderOf(INT32_MAX, raw->_arrival), 0});
    _children.push_back(std::move(child));
    if (!inOrder)
        _markMoved(raw);
    _childListChanged();
    // A sprite whose quad a batch keeps is drawn through visit once it has children.
    _reportChange();
    // The whole-list sort's keys grow with the children here, where a child enters, rather than
    // in a later frame's sort.
    if (_sortOrder.capacity() < _children.capacity()) {
        _sortOrder.reserve(_children.capacity());
        _keys.reserve(_children.capacity());
        sortRoom().reserve(_children.capacity());
        _childrenGrew(_children.capacity());
    }
    if (_running) {
        raw->onEnter();
        if (_transitionFinished)
            raw->onEnterTransitionDidFinish();
    }
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child)
        return;
    for (size_t i = 0; i < _children.size(); ++i) {
        if (_children[i].get() == child) {
            _detachChild(i, cleanup);
            return;
        }
    }
}

void Node::_detachChild(size_t index, bool cleanup) {
    Ref<Node> child = _children[index];
    if (child->_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup)
        child->cleanup();
    child->_parent = nullptr;
    child->_leftBatch();
    _childListChanged();
    if (child->_moved) {
        child->_moved = false;
        std::erase(_movedChildren, child.get());
    }
    // The exit handlers may have changed the list: the child's index says where it is now.
    size_t at = child->_index;
    if (at >= _children.size() || _children[at] != child) {
        auto it = std::find(_children.begin(), _children.end(), child);
        if (it == _children.end())
            return;
        at = static_cast<size_t>(it - _children.begin());
    }
    _children.erase(_children.begin() + static_cast<std::ptrdiff_t>(at));
    _keys.erase(_keys.begin() + static_cast<std::ptrdiff_t>(at));
    _renumberFrom(at);
}

void Node::removeFromParent(bool cleanup) {
    if (_parent)
        _parent->removeChild(this, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    std::vector<Ref<Node>> children;
    children.swap(_children);
    _keys.clear();
    _childrenDirty = false;
    _sortAll = false;
    _movedChildren.clear();
    _childListChanged();
    for (auto& child : children) {
        child->_moved = false;
        child->_leftBatch();
        if (child->_running) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup)
            child->cleanup();
        child->_parent = nullptr;
    }
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = childByTag(tag))
        removeChild(child, cleanup);
    else
        log("Node: removeChildByTag found no child with tag %d", tag);
}

void Node::_renumberArrivals() {
    // Sorted, the children are in the order of their keys: numbered in that order, equal z keep it.
    if (_childrenDirty)
        _sortChildren();
    for (size_t i = 0; i < _children.size(); ++i) {
        Node* child = _children[i].get();
        child->_arrival = static_cast<uint32_t>(i + 1);
        _keys[i] = child->_currentKey();
    }
    _arrivals = static_cast<uint32_t>(_children.size());
}

void Node::setLocalZOrder(int z) {
    if (_parent)
        _parent->reorderChild(this, z);
    else
        _z = z;
}

const std::vector<Ref<Node>>& Node::children() const {
    if (_childrenDirty)
        _sortChildren();
    return _children;
}

Node* Node::childByTag(int tag) const {
    if (tag == kInvalidTag)
        return nullptr;
    for (const auto& child : _children)
        if (child->_tag == tag)
            return child.get();
    return nullptr;
}

void Node::_listMoved(Node* child) const {
    if ((_movedChildren.size() + 1) * kMovedShare >= _children.size()) {
        _sortEverything(child);
        return;
    }
    child->_moved = true;
    _movedChildren.push_back(child);
}

void Node::_sortEverything(Node* child) const {
    _sortAll = true;
    for (Node* moved : _movedChildren) {
        moved->_moved = false;
        _keys[moved->_index] = moved->_currentKey();
    }
    _movedChildren.clear();
    _keys[child->_index] = child->_currentKey();
}

void Node::_sortChildren() const {
    if (!_sortAll) {
        _settleMoved();
    } else {
        // Many moved: one insertion pass over the keys, linear when the children moved a little
        // (each passes a few neighbours). A key that belongs further than a few places away (a
        // walker wrapping round the screen) is put aside; the few put aside are sorted and merged
        // in. The handles are then moved once into their new order.
        std::vector<SortKey>& keys = _keys;
        auto before = [](const SortKey& a, const SortKey& b) { return a.before(b); };
        SortRoom& room = sortRoom();
        std::vector<SortKey>& aside = room.aside;
        aside.clear();
        bool moved = false;
        size_t kept = 0; // keys[0, kept) are in order
        // Read through a pointer and a count held here: putting a key aside may grow that list,
        // after which the compiler would read the key list's bounds again.
        SortKey* const keyAt = keys.data();
        const size_t count = keys.size();
        for (size_t i = 0; i < count; ++i) {
            SortKey key = keyAt[i];
            key.index = static_cast<uint32_t>(i);
            // Belongs after a key further on than a few places (a walker wrapping round to the
            // back), or before a kept one further back: put aside. (Keys after i are unread yet.)
            const bool far = (i + kNearPlaces < count && keyAt[i + kNearPlaces].before(key)) ||
                             (kept >= kNearPlaces && key.before(keyAt[kept - kNearPlaces]));
            if (far) {
                moved = true;
                aside.push_back(key);
                continue;
            }
            if (kept == 0 || !key.before(keyAt[kept - 1])) {
                keyAt[kept++] = key;
                continue;
            }
            moved = true;
            size_t at = kept;
            for (; at > 0 && key.before(keyAt[at - 1]); --at)
                keyAt[at] = keyAt[at - 1];
            keyAt[at] = key;
            ++kept;
        }
        if (moved) {
            if (!aside.empty()) {
                std::sort(aside.begin(), aside.end(), before);
                // Merged from the back into the keys themselves: the kept keys after each one put
                // aside (found by a binary search) move up as a block by the number put aside that
                // go after them, so none lands on one not yet merged.
                auto end = keys.end();
                auto left = keys.begin() + static_cast<std::ptrdiff_t>(kept);
                for (auto put = aside.rbegin(); put != aside.rend(); ++put) {
                    const auto at = std::upper_bound(keys.begin(), left, *put, before);
                    end = std::move_backward(at, left, end);
                    *--end = *put;
                    left = at;
                }
            }
            std::vector<Ref<Node>>& ordered = _sortOrder;
            ordered.resize(keys.size());
            // Every child learns its index, moved or not: a test per child is foretold badly
            // when neighbours trade places all over the list.
            for (size_t i = 0; i < keys.size(); ++i) {
                ordered[i] = std::move(_children[keys[i].index]);
                ordered[i]->_index = static_cast<uint32_t>(i);
            }
            _children.swap(ordered);
            // The sort changes no value the caller sees, but a batch's kept drawing follows it.
            const_cast<Node*>(this)->_childrenReordered(keys);
            // The old list holds only emptied handles now; it keeps its room for the next sort.
        }
        _sortAll = false;
    }
    _movedChildren.clear();
    _childrenDirty = false;
    const_cast<Node*>(this)->_childrenSorted();
}

void Node::_settleMoved() const {
    // The keys are sorted by what the children sit under; a moved child sits under its old key,
    // at its index. Arrivals are unique, so every key names one child.
    const auto keys = _keys.begin();
    auto sitsBefore = [](const SortKey& sits, const SortKey& key) { return sits.before(key); };
    for (Node* child : _movedChildren) {
        child->_moved = false;
        const size_t from = child->_index;
        if (from >= _children.size() || _children[from].get() != child) {
            log("Node: a moved child was not at its index; left where it is");
            continue;
        }
        const SortKey key = child->_currentKey();
        const auto at = keys + static_cast<std::ptrdiff_t>(from);
        const auto children = _children.begin();
        // Without the child the list stays sorted: rotate it over the siblings it passes.
        size_t to;
        if (at->before(key)) {
            to = static_cast<size_t>(std::lower_bound(at + 1, _keys.end(), key, sitsBefore) - keys) - 1;
            std::rotate(at, at + 1, keys + static_cast<std::ptrdiff_t>(to + 1));
            std::rotate(children + static_cast<std::ptrdiff_t>(from),
                        children + static_cast<std::ptrdiff_t>(from + 1),
                        children + static_cast<std::ptrdiff_t>(to + 1));
        } else {
            to = static_cast<size_t>(std::lower_bound(keys, at, key, sitsBefore) - keys);
            std::rotate(keys + static_cast<std::ptrdiff_t>(to), at, at + 1);
            std::rotate(children + static_cast<std::ptrdiff_t>(to),
                        children + static_cast<std::ptrdiff_t>(from),
                        children + static_cast<std::ptrdiff_t>(from + 1));
        }
        keys[static_cast<std::ptrdiff_t>(to)] = key;
        for (size_t i = std::min(from, to); i <= std::max(from, to); ++i)
            _children[i]->_index = static_cast<uint32_t>(i);
        const_cast<Node*>(this)->_childMoved(from, to);
    }
}

void Node::_childMoved(size_t, size_t) {}
void Node::_childrenReordered(std::span<const SortKey>) {}
void Node::_childrenGrew(size_t) {}
void Node::_childrenSorted() {}

// Geometry

// A setter given the value the node already has leaves its caches alone: game code sets the same
// scale, colour or rotation every frame.

void Node::setPosition(Vec2 position) {
    _moveHere(position);
}

void Node::setAnchorPoint(Vec2 anchor) {
    if (anchor == _anchor)
        return;
    _anchor = anchor;
    _markShapeDirty();
}

void Node::setContentSize(Size size) {
    if (size == _contentSize)
        return;
    _contentSize = size;
    _markShapeDirty();
}

void Node::setScale(float scale) {
    if (scale == _scaleX && scale == _scaleY)
        return;
    _scaleX = _scaleY = scale;
    _markShapeDirty();
}

void Node::setScaleX(float scale) {
    if (scale == _scaleX)
        return;
    _scaleX = scale;
    _markShapeDirty();
}

void Node::setScaleY(float scale) {
    if (scale == _scaleY)
        return;
    _scaleY = scale;
    _markShapeDirty();
}

void Node::setRotation(float degrees) {
    if (degrees == _rotation)
        return;
    _rotation = degrees;
    _markShapeDirty();
}

const Transform& Node::nodeToParentTransform() const {
    if (_transformDirty) {
        // translate(position) · rotate(clockwise) · scale · translate(−anchor in points)
        float cosine = 1, sine = 0;
        if (_rotation != 0) {
            const float radians = _rotation * std::numbers::pi_v<float> / 180.0f;
            cosine = std::cos(radians);
            sine = std::sin(radians);
        }
        Transform t;
        t.a = cosine * _scaleX;
        t.b = -sine * _scaleX;
        t.c = sine * _scaleY;
        t.d = cosine * _scaleY;
        const float ax = _anchor.x * _contentSize.width;
        const float ay = _anchor.y * _contentSize.height;
        t.tx = _position.x - (t.a * ax + t.c * ay);
        t.ty = _position.y - (t.b * ax + t.d * ay);
        _transform = t;
        _transformDirty = false;
    }
    return _transform;
}

Transform Node::nodeToWorldTransform() const {
    Transform world = nodeToParentTransform();
    for (const Node* node = _parent; node; node = node->_parent)
        world = node->nodeToParentTransform() * world;
    return world;
}

Rect Node::boundingBox() const {
    return nodeToParentTransform().applyRect(makeRect(0, 0, _contentSize.width, _contentSize.height));
}

// Colour

void Node::setColor(Color3 color) {
    if (color == this->color())
        return;
    _tint = {color.r, color.g, color.b, _tint.a};
    _markDrawDirty();
}

void Node::setOpacity(uint8_t opacity) {
    if (opacity == _tint.a)
        return;
    _tint.a = opacity;
    _markDrawDirty();
}

uint8_t Node::displayedOpacity() const {
    if (_parent && _parent->_cascadeOpacity)
        return multiply(opacity(), _parent->displayedOpacity());
    return opacity();
}

Color3 Node::displayedColor() const {
    if (_parent && _parent->_cascadeColor)
        return multiply(color(), _parent->displayedColor());
    return color();
}

// Actions

Action* Node::runAction(Ref<Action> action) {
    if (!action)
        return nullptr;
    Action* raw = action.get();
    Director::instance().actionManager().addAction(std::move(action), this, _holdsStill());
    return raw;
}

void Node::stopAllActions() {
    Director::instance().actionManager().removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    if (action && action->target() == this)
        Director::instance().actionManager().removeAction(action);
}

void Node::stopActionByTag(int tag) {
    Director::instance().actionManager().removeActionByTag(tag, this);
}

Action* Node::actionByTag(int tag) const {
    return Director::instance().actionManager().actionByTag(tag, const_cast<Node*>(this));
}

size_t Node::numberOfRunningActions() const {
    return Director::instance().actionManager().numberOfRunningActionsInTarget(const_cast<Node*>(this));
}

// Scheduling

void Node::scheduleUpdate(int priority) {
    Scheduler& scheduler = Director::instance().scheduler();
    scheduler.scheduleUpdate(this, priority, [this](float dt) { update(dt); });
    if (_holdsStill())
        scheduler.pauseTarget(this);
}

void Node::unscheduleUpdate() {
    Director::instance().scheduler().unscheduleUpdate(this);
}

void Node::update(float) {}

void Node::schedule(std::string_view key, Scheduler::Callback callback, float interval, unsigned repeat,
                    float delay) {
    Scheduler& scheduler = Director::instance().scheduler();
    scheduler.schedule(this, key, std::move(callback), interval, repeat, delay);
    if (_holdsStill())
        scheduler.pauseTarget(this);
}

void Node::scheduleOnce(std::string_view key, Scheduler::Callback callback, float delay) {
    schedule(key, std::move(callback), 0, 0, delay);
}

void Node::unschedule(std::string_view key) {
    Director::instance().scheduler().unschedule(this, key);
}

void Node::unscheduleAllCallbacks() {
    Director::instance().scheduler().unscheduleAll(this);
}

bool Node::isScheduled(std::string_view key) const {
    return Director::instance().scheduler().isScheduled(const_cast<Node*>(this), key);
}

void Node::_pauseNow() {
    _paused = true;
    Director& director = Director::instance();
    director.scheduler().pauseTarget(this);
    director.actionManager().pauseTarget(this);
}

void Node::_resumeNow() {
    _paused = false;
    if (!_running)
        return;
    Director& director = Director::instance();
    director.scheduler().resumeTarget(this);
    director.actionManager().resumeTarget(this);
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    // A copy: a child's cleanup may run code that changes this list.
    ChildrenSnapshot children(this->children());
    for (auto& child : children)
        child->cleanup();
}

// Lifecycle

void Node::onEnter() {
    _transitionFinished = false;
    ChildrenSnapshot children(this->children());
    for (auto& child : children)
        if (child->_parent == this)
            child->onEnter();
    _running = true;
    if (!_paused) {
        Director& director = Director::instance();
        director.scheduler().resumeTarget(this);
        director.actionManager().resumeTarget(this);
    }
}

void Node::onEnterTransitionDidFinish() {
    _transitionFinished = true;
    ChildrenSnapshot children(this->children());
    for (auto& child : children)
        if (child->_parent == this)
            child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    ChildrenSnapshot children(this->children());
    for (auto& child : children)
        if (child->_parent == this)
            child->onExitTransitionDidStart();
}

void Node::onExit() {
    Director& director = Director::instance();
    director.scheduler().pauseTarget(this);
    director.actionManager().pauseTarget(this);
    _running = false;
    _transitionFinished = false;
    ChildrenSnapshot children(this->children());
    for (auto& child : children)
        if (child->_parent == this)
            child->onExit();
}

// Drawing

void Node::_reportToBatch() {
    _reportedToBatch = true;
    static_cast<SpriteBatch*>(_parent)->_childChanged(this);
}

const DrawState& Node::_deriveDrawState(const DrawState& parent) {
    _drawn.world = parent.world * nodeToParentTransform();
    // Full opacity and white multiply to what they meet: most nodes skip the arithmetic.
    _drawn.opacity = parent.opacity == 255 ? opacity() : multiply(opacity(), parent.opacity);
    _drawn.color = parent.color == kWhite ? color() : multiply(color(), parent.color);
    _drawn.version = nextDrawVersion();
    _parentVersion = parent.version;
    _drawDirty = false;
    return _drawn;
}

void Node::visit(Renderer& renderer, const DrawState& parent) {
    if (!_visible)
        return;
    const DrawState& state = _drawStateUnder(parent);
    if (_children.empty()) {
        draw(renderer, state);
        return;
    }
    if (_childrenDirty)
        _sortChildren();
    DrawState storage;
    const DrawState& inherited = _inheritedState(state, storage);
    size_t i = 0;
    for (; i < _children.size() && _children[i]->_z < 0; ++i)
        _children[i]->visit(renderer, inherited);
    draw(renderer, state);
    for (; i < _children.size(); ++i)
        _children[i]->visit(renderer, inherited);
}

void Node::draw(Renderer&, const DrawState&) {}

} // namespace engine

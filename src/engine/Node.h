// Node: the scene graph's element. It places its children (position, anchor, scale, rotation),
// tints and fades them, orders them by z (equal z keep the order they arrived in), and runs
// actions and scheduled callbacks that stop when it is removed with cleanup or destroyed.
#pragma once

#include "engine/Object.h"
#include "engine/Scheduler.h"
#include "engine/Transform.h"
#include "engine/Types.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace engine {

class Action;
class Renderer;

// What a node draws with: its node-to-world transform and the colour it shows after cascading.
struct DrawState {
    Transform world;
    uint8_t opacity = 255;
    Color3 color;
    // Names the values above: two states with the same non-zero version hold the same values, so
    // a node keeps what it derived from its parent's state (its own state, a sprite's quad) for as
    // long as the parent hands it the same version. 0 means unknown: everything is derived anew.
    uint64_t version = 0;

    // The identity state the director draws its scenes with.
    static const DrawState& root();
};

class Node : public Object {
public:
    static constexpr int kInvalidTag = -1;

    static Ref<Node> create();
    Node();
    ~Node() override;

    // Children. Adding a node that already has a parent is refused with a log line.
    void addChild(Ref<Node> child, int z = 0, int tag = kInvalidTag);
    void removeChild(Node* child, bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    // Moves the child to z, after every sibling that already has that z.
    void reorderChild(Node* child, int z) {
        if (!child || child->_parent != this)
            return;
        const uint32_t arrival = _nextArrival();
        child->_z = z;
        child->_arrival = arrival;
        _markMoved(child);
    }
    // Sorted by z, equal z in order of arrival.
    const std::vector<Ref<Node>>& children() const;
    size_t childrenCount() const { return _children.size(); }
    Node* childByTag(int tag) const;
    Node* parent() const { return _parent; }
    int localZOrder() const { return _z; }
    // reorderChild on the parent; just the value for a node without one.
    void setLocalZOrder(int z);
    // Counts the z orders given to children anywhere (each child added or reordered): while it
    // stays the same, every child keeps the z it had.
    static uint64_t zOrdersGiven() { return _zOrdersGiven; }
    // What children are sorted by: z, then arrival (when the child came or last changed z), in
    // one number, so that the sort compares once.
    struct SortKey {
        uint64_t order;
        uint32_t index; // in the list before the sort
        static uint64_t orderOf(int z, uint32_t arrival) {
            return static_cast<uint64_t>(static_cast<uint32_t>(z) ^ 0x80000000u) << 32 | arrival;
        }
        int z() const { return static_cast<int>(static_cast<uint32_t>(order >> 32) ^ 0x80000000u); }
        bool before(const SortKey& other) const { return order < other.order; }
    };

    int tag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

    // Geometry, in the parent's space (y up). Rotation is in degrees, clockwise on screen.
    Vec2 position() const { return _position; }
    virtual void setPosition(Vec2 position);
    void setPosition(float x, float y) { setPosition(Vec2{x, y}); }
    // setPosition, without the virtual call for a plain sprite (whose class leaves it as the
    // node's): an element's placement, every frame the element moves.
    void placeAt(Vec2 position) {
        if (_plainSprite)
            _moveHere(position);
        else
            setPosition(position);
    }
    // Fraction of the content size that sits on the position; (0, 0) for a plain node.
    Vec2 anchorPoint() const { return _anchor; }
    virtual void setAnchorPoint(Vec2 anchor);
    Size contentSize() const { return _contentSize; }
    virtual void setContentSize(Size size);
    float scaleX() const { return _scaleX; }
    float scaleY() const { return _scaleY; }
    // scaleX(); meaningful when both are equal.
    float scale() const { return _scaleX; }
    virtual void setScale(float scale);
    virtual void setScaleX(float scale);
    virtual void setScaleY(float scale);
    float rotation() const { return _rotation; }
    virtual void setRotation(float degrees);

    // Tint and opacity; the displayed values multiply in the parent's when cascading is on
    // (on by default for both).
    Color3 color() const { return {_tint.r, _tint.g, _tint.b}; }
    virtual void setColor(Color3 color);
    uint8_t opacity() const { return _tint.a; }
    virtual void setOpacity(uint8_t opacity);
    bool cascadeColorEnabled() const { return _cascadeColor; }
    void setCascadeColorEnabled(bool enabled) {
        _cascadeColor = enabled;
        _markDrawDirty();
    }
    bool cascadeOpacityEnabled() const { return _cascadeOpacity; }
    void setCascadeOpacityEnabled(bool enabled) {
        _cascadeOpacity = enabled;
        _markDrawDirty();
    }
    // The values shown on screen, computed from the parent chain.
    uint8_t displayedOpacity() const;
    Color3 displayedColor() const;

    bool isVisible() const { return _visible; }
    virtual void setVisible(bool visible) {
        if (visible == _visible)
            return;
        _visible = visible;
        _reportChange();
    }

    // Transforms (engine screen space).
    const Transform& nodeToParentTransform() const;
    Transform nodeToWorldTransform() const;
    Transform worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(Vec2 world) const { return worldToNodeTransform().apply(world); }
    Vec2 convertToWorldSpace(Vec2 local) const { return nodeToWorldTransform().apply(local); }
    // The content rectangle in the parent's space.
    Rect boundingBox() const;

    // Actions. A node that is not running (or is paused) keeps its actions paused.
    Action* runAction(Ref<Action> action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* actionByTag(int tag) const;
    size_t numberOfRunningActions() const;

    // Scheduled callbacks, through the director's scheduler with this node as target.
    // scheduleUpdate calls update(dt) every frame.
    void scheduleUpdate(int priority = 0);
    void unscheduleUpdate();
    virtual void update(float dt);
    void schedule(std::string_view key, Scheduler::Callback callback, float interval = 0,
                  unsigned repeat = Scheduler::kRepeatForever, float delay = 0);
    void scheduleOnce(std::string_view key, Scheduler::Callback callback, float delay);
    void unschedule(std::string_view key);
    void unscheduleAllCallbacks();
    bool isScheduled(std::string_view key) const;

    // Pauses or resumes this node's actions and callbacks (not its children's).
    // Pausing a paused node or resuming a running one costs nothing: whatever was scheduled or run
    // on a paused node started paused.
    void pauseSchedulerAndActions() {
        if (!_paused)
            _pauseNow();
    }
    void resumeSchedulerAndActions() {
        if (_paused)
            _resumeNow();
    }

    // Stops the actions and callbacks of this node and all its descendants.
    virtual void cleanup();

    // Lifecycle, propagated to the children. A running node is in the running scene.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    bool isRunning() const { return _running; }
    bool isLayer() const { return _isLayer; }

    // Drawing: invisible nodes are skipped; children with z < 0 go first, then this node's
    // draw(), then the others.
    virtual void visit(Renderer& renderer, const DrawState& parent);
    virtual void draw(Renderer& renderer, const DrawState& state);

protected:
    // This node's state under parent: kept from the last visit while neither the parent's version
    // nor anything of this node's geometry or colour changed.
    const DrawState& _drawStateUnder(const DrawState& parent) {
        if (!_drawDirty && parent.version != 0 && parent.version == _parentVersion)
            return _drawn;
        return _deriveDrawState(parent);
    }
    // What the children inherit from state (the node's own): without cascading, full opacity or
    // white, made in storage under the version after the node's.
    const DrawState& _inheritedState(const DrawState& state, DrawState& storage) const {
        if (_cascadeOpacity && _cascadeColor)
            return state;
        storage = state;
        if (state.version != 0)
            storage.version = state.version + 1;
        if (!_cascadeOpacity)
            storage.opacity = 255;
        if (!_cascadeColor)
            storage.color = kWhite;
        return storage;
    }
    // Children in drawing order (sorts first when a change made it stale).
    const std::vector<Ref<Node>>& _sortedChildren() {
        if (_childrenDirty)
            _sortChildren();
        return _children;
    }
    // Told by the child sort how it reordered the list, so that a batch moves its kept quads along:
    // one child went from index `from` to `to` (the ones between shifted by one towards `from`),
    // or the list was rebuilt and order[i].index is the old index of the child now at i.
    virtual void _childMoved(size_t from, size_t to);
    virtual void _childrenReordered(std::span<const SortKey> order);
    // Told when the child list's room grew to capacity (as a child enters), so that what a subclass
    // keeps per child can grow there rather than in a later frame.
    virtual void _childrenGrew(size_t capacity);
    // Told after every sort of the children, whether or not one moved (a z may have changed sign).
    virtual void _childrenSorted();
    // A Sprite made by its own factories: it draws exactly as Sprite::draw, so a batch may draw it
    // without a virtual call. A subclass of Sprite is never one.
    bool _plainSprite = false;
    // A Layer: the director looks for layers over the whole scene at every touch, and a flag is
    // cheaper to read than the type.
    bool _isLayer = false;
    // The last arrival given to a child (a subclass may start it elsewhere: a test, near the end).
    uint32_t _arrivals = 0;
    // Set while a sprite batch keeps this node's quad from frame to frame (a plain sprite without
    // children): whatever changes what it draws tells the batch, once until the batch has looked.
    bool _reportsToBatch = false;
    bool _reportedToBatch = false;
    // Geometry or colour changed since a batch last built this node's quad (a change of picture
    // alone leaves the quad's corners and colour as they are).
    bool _batchQuadStale = true;
    // The shape (anchor, size, scale or rotation: all of the transform but the position) changed
    // since a sprite last worked out what its quad's short form reads of it.
    mutable bool _shapeStale = true;
    // Colour and opacity as a quad carries them, read at once.
    Color4 _colorAndOpacity() const { return _tint; }
    void _reportChange() {
        if (_reportsToBatch && !_reportedToBatch)
            _reportToBatch();
    }
    void _markDrawDirty() {
        _drawDirty = true;
        _batchQuadStale = true;
        _reportChange();
    }

private:
    friend class SpriteBatch;

    const DrawState& _deriveDrawState(const DrawState& parent);
    void _sortChildren() const;
    void _settleMoved() const;
    // More children than this many times the moved ones: move those one by one; fewer: sort all,
    // and stop listing them.
    static constexpr size_t kMovedShare = 8;
    // The whole-list sort inserts a key at most this many places back; one going further is put
    // aside and merged in. When every sprite walks at its own speed, a fast one passes up to a
    // dozen slow ones in a frame: fewer places would put many aside, to be sorted on their own.
    static constexpr size_t kNearPlaces = 16;
    void _markMoved(Node* child) const {
        _childrenDirty = true;
        if (_sortAll)
            _keys[child->_index] = child->_currentKey();
        else if (!child->_moved)
            _listMoved(child);
    }
    void _listMoved(Node* child) const;
    // Stops listing moved children: from now on each child's key holds its current z and arrival.
    void _sortEverything(Node* child) const;
    SortKey _currentKey() const { return {SortKey::orderOf(_z, _arrival), 0}; }
    // The next arrival among the children; when they are used up, the children are numbered
    // again from 1 in their order.
    uint32_t _nextArrival() {
        ++_zOrdersGiven;
        if (_arrivals == UINT32_MAX)
            _renumberArrivals();
        return ++_arrivals;
    }
    void _renumberArrivals();
    // Gives the children from `first` on the indices they are at.
    void _renumberFrom(size_t first) const {
        for (size_t i = first; i < _children.size(); ++i)
            _children[i]->_index = static_cast<uint32_t>(i);
    }
    static inline uint64_t _zOrdersGiven = 0;
    void _pauseNow();
    void _resumeNow();
    void _detachChild(size_t index, bool cleanup);
    void _markTransformDirty() {
        _transformDirty = true;
        _markDrawDirty();
    }
    void _moveHere(Vec2 position) {
        if (position == _position)
            return;
        _position = position;
        _markTransformDirty();
    }
    void _markShapeDirty() {
        _shapeStale = true;
        _markTransformDirty();
    }
    void _reportToBatch();
    void _leftBatch() {
        _reportsToBatch = false;
        _reportedToBatch = false;
    }
    // A child came or went: what a batch kept of the drawing order is stale. (A sort tells it
    // how the children moved instead, below.)
    void _childListChanged() const { ++_childListVersion; }
    bool _holdsStill() const { return !_running || _paused; }

    // What every frame reads of a still node (an element's placement, the depth sort, the pause
    // check) comes first, so that it shares one cache line with the object's header; what a
    // sprite's quad is made of follows in the next, so that building one touches few lines.
    Node* _parent = nullptr;
    Vec2 _position;
    int _z = 0;
    bool _visible = true;
    bool _paused = false; // paused by pauseSchedulerAndActions
    mutable bool _childrenDirty = false;
    mutable bool _moved = false;   // listed in the parent's _movedChildren
    mutable bool _sortAll = false; // so many children moved that the next sort takes them all
    bool _drawDirty = true;        // geometry, colour, opacity or cascading changed since the last visit
    mutable uint32_t _index = 0;   // in the parent's child list
    uint32_t _arrival = 0;         // among the parent's children

    Vec2 _anchor;
    Size _contentSize;
    float _scaleX = 1;
    float _scaleY = 1;
    float _rotation = 0;
    Color4 _tint; // colour and opacity, together as a quad carries them
    bool _cascadeColor = true;
    bool _cascadeOpacity = true;
    mutable bool _transformDirty = true;
    mutable std::vector<Ref<Node>> _children;

    // The children's sort keys, one for one: the key each child sits under in the sorted list
    // (a moved child's new z and arrival wait in the child until the sort), or, while _sortAll,
    // each child's current key. The sort and its check read only these.
    mutable std::vector<SortKey> _keys;
    mutable uint64_t _childListVersion = 0; // counts the children coming and going
    int _tag = kInvalidTag;
    uint64_t _parentVersion = 0; // the parent state's version _drawn was derived from
    DrawState _drawn;            // the state of the last visit
    mutable Transform _transform;

    bool _running = false;
    bool _transitionFinished = false;

    // Children whose z changed (or that arrived out of order) since the last sort; only these move.
    mutable std::vector<Node*> _movedChildren;
    // The list the whole-list sort builds, kept so that a sort allocates only when the children
    // grew in number.
    mutable std::vector<Ref<Node>> _sortOrder;
};

} // namespace engine

// SpriteBatch: a node whose sprites all show parts of one texture (one sheet), so a
// renderer sees runs of quads with the same texture. Children are drawn in z order;
// reorderChild only marks the order stale, and the one lazy, allocation-free sort per
// frame moves only the sprites whose z changed. Plain sprites (made by Sprite's factories,
// without children) are drawn in one loop without virtual calls; anything else is visited.
// The batch keeps the quads of its plain sprites in one array in drawing order: a frame in which
// nothing changed hands the renderer that array, one call per run of a texture, and a frame in
// which a few sprites changed builds only their quads again.
// An empty batch has no texture: its sprites have none either and draw nothing.
#pragma once

#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

#include <string_view>

namespace engine {

class TextureCache;

class SpriteBatch : public Node {
public:
    // Loads path through the director's texture cache; a picture that cannot be read leaves the
    // batch without texture (the cache logs it). capacity is only a hint: the child list grows.
    static Ref<SpriteBatch> create(std::string_view path, size_t capacity = 29);
    static Ref<SpriteBatch> create(std::string_view path, size_t capacity, TextureCache& textures);
    static Ref<SpriteBatch> createWithTexture(Ref<Texture> texture, size_t capacity = 29);
    static Ref<SpriteBatch> createEmpty();

    Texture* texture() const { return _texture.get(); }

    // A sprite of this batch's texture, not yet added.
    Ref<Sprite> createSprite(Rect rect) const { return Sprite::create(_texture, rect); }

    // Adds a sprite; one of another texture is refused with a log line.
    void addChild(Ref<Sprite> sprite, int z = 0, int tag = kInvalidTag);
    using Node::addChild;

    void visit(Renderer& renderer, const DrawState& parent) override;

protected:
    void _childMoved(size_t from, size_t to) override;
    void _childrenReordered(std::span<const SortKey> order) override;
    void _childrenGrew(size_t capacity) override;
    void _childrenSorted() override { _splitStale = true; }

    // For subclasses (a game's batch type): pass the loaded texture, or null for an empty batch.
    explicit SpriteBatch(Ref<Texture> texture, size_t capacity);

private:
    friend class Node;

    // The kept drawing: quads[first, first + count) in one texture, then `then` (a child that is
    // visited, this batch for its own draw(), or nothing).
    struct Run {
        const Texture* texture;
        uint32_t first;
        uint32_t count;
        Node* then;
    };

    // Lists a changed child; when many changed, a pass over every child in slot order is cheaper
    // than the list.
    void _childChanged(Node* child) {
        if (!_changedAll)
            _listChanged(child);
    }
    void _listChanged(Node* child);
    static constexpr size_t kChangedShare = 8;
    // A sort that moved more than this share of the kept quads builds the moved ones again in
    // their new slots rather than copying them round.
    static constexpr size_t kPermutedShare = 4;
    // Works every child's drawing out anew into the kept array and runs. A sprite that kept its
    // slot and reported no change since takes its kept quad along when the state the children
    // inherit is the one laid out.
    void _layOut(const DrawState& inherited);
    // Builds the quads of the reported children again; false when one of them changes the runs
    // (it shows or hides, changes texture or gains children): then everything is laid out.
    bool _refreshChanged(const DrawState& inherited);
    // The same over every child, in slot order, for a dense batch where too many changed to list.
    bool _refreshAll(const DrawState& inherited);
    // One reported sprite's quad, rebuilt in its slot; false when it no longer fits there.
    bool _refreshOne(Sprite& sprite, const Sprite::Under& under);
    // A sort moved much of a dense batch: each moved sprite takes the slot of its new place, and
    // its quad is built there.
    void _widelyReordered(std::span<const SortKey> order, size_t first, size_t last);
    // True when the kept quads are in the children's order, so a sort can move them along.
    bool _followsSort() const {
        return _inOrder && !_layoutStale && _laidOutList == _childListVersion &&
               (!_dense || _quads.size() == _children.size());
    }
    // The two runs of a layout in child order: the children below z 0, the batch's own draw, the
    // others.
    void _orderedRuns();
    // A sort moved one child of a batch in order but not dense: its quad, if it shows, moves along.
    void _sparseChildMoved(bool later, size_t low, size_t high);

    Ref<Texture> _texture;
    std::vector<Quad> _quads;
    std::vector<Run> _runs;
    // Children that reported a change since the last frame; valid while the child list is the one
    // laid out (a child that leaves changes it).
    std::vector<Node*> _changed;
    uint64_t _laidOutState = 0; // the version of the state the children inherited
    uint64_t _laidOutList = 0;  // the child list version laid out
    // Everything is laid out at the next visit: a sort moved children the kept drawing could not
    // follow.
    bool _layoutStale = true;
    // Too many children reported to list them: each child's flag says whether it changed.
    bool _changedAll = false;
    // Every child is a shown plain sprite of one texture: _quads[i] is the quad of child i.
    bool _dense = false;
    // Every child is a plain sprite and those shown have one texture (some may show nothing, a
    // pool's resting pictures): the kept quads are the shown children's in child order, one run.
    bool _inOrder = false;
    const Texture* _runTexture = nullptr;
    // A sort ran since the runs were made: where the shown children cross z 0 may have moved.
    bool _splitStale = true;
    // Room for a new layout or a sort of every quad, swapped with _quads.
    std::vector<Quad> _spare;
};

} // namespace engine

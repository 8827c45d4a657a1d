// SpriteBatch: creation from sheet pictures and the shared-texture rule.
#include "engine/SpriteBatch.h"

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/TextureCache.h"

#include <algorithm>
#include <span>

namespace engine {

Ref<SpriteBatch> SpriteBatch::create(std::string_view path, size_t capacity) {
    return create(path, capacity, Director::instance().textureCache());
}

Ref<SpriteBatch> SpriteBatch::create(std::string_view path, size_t capacity, TextureCache& textures) {
    return createWithTexture(textures.addImage(path), capacity);
}

Ref<SpriteBatch> SpriteBatch::createWithTexture(Ref<Texture> texture, size_t capacity) {
    return Ref<SpriteBatch>(new SpriteBatch(std::move(texture), capacity));
}

Ref<SpriteBatch> SpriteBatch::createEmpty() {
    return createWithTexture(nullptr, 0);
}

SpriteBatch::SpriteBatch(Ref<Texture> texture, size_t capacity) : _texture(std::move(texture)) {
    (void)capacity; // the child list grows as needed; kept for callers that size sheets
}

void SpriteBatch::addChild(Ref<Sprite> sprite, int z, int tag) {
    if (!sprite)
        return;
    if (sprite->texture() != _texture.get()) {
        log("SpriteBatch: sprite refused, its texture is not the batch's");
        return;
    }
    Node::addChild(Ref<Node>(sprite.get()), z, tag);
}

void SpriteBatch::visit(Renderer& renderer, const DrawState& parent) {
    if (!isVisible())
        return;
    const DrawState& state = _drawStateUnder(parent);
    DrawState storage;
    const DrawState& inherited = _inheritedState(state, storage);
    _sortedChildren();
    bool kept = inherited.version != 0 && inherited.version == _laidOutState &&
                _childListVersion == _laidOutList && !_layoutStale;
    if (kept)
        kept = _changedAll ? _inOrder && _refreshAll(inherited) : _refreshChanged(inherited);
    if (!kept)
        _layOut(inherited);
    else if (_inOrder && _splitStale)
        _orderedRuns();

    for (const Run& run : _runs) {
        if (run.count != 0)
            renderer.drawQuads(run.texture, std::span<const Quad>(_quads.data() + run.first, run.count));
        if (run.then == this)
            draw(renderer, state);
        else if (run.then)
            run.then->visit(renderer, inherited);
    }
}

void SpriteBatch::_listChanged(Node* child) {
    if ((_changed.size() + 1) * kChangedShare >= _children.size()) {
        _changedAll = true;
        return;
    }
    _changed.push_back(child);
}

void SpriteBatch::_layOut(const DrawState& inherited) {
    // The kept quads were made under _laidOutState; a refresh keeps them under it.
    const bool reuse = inherited.version != 0 && inherited.version == _laidOutState;
    const Sprite::Under under(inherited);
    const std::vector<Quad>& old = _quads;
    std::vector<Quad>& quads = _spare;
    quads.clear();
    _runs.clear();
    _changed.clear();
    // The list holds at most an eighth of the children; its room is made with the layout a new
    // child brings, not in a later frame.
    _changed.reserve(_children.size() / kChangedShare + 1);
    _changedAll = false;
    _dense = true;
    _inOrder = true;
    Run open{nullptr, 0, 0, nullptr};
    auto close = [&](Node* then) {
        if (open.count != 0 || then)
            _runs.push_back({open.texture, open.first, open.count, then});
        open = {open.texture, static_cast<uint32_t>(quads.size()), 0, nullptr};
    };
    bool ownDrawn = false;
    for (const Ref<Node>& held : _children) {
        Node* child = held.get();
        if (!ownDrawn && child->_z >= 0) {
            close(this);
            ownDrawn = true;
        }
        if (!child->_plainSprite || !child->_children.empty()) {
            child->_leftBatch();
            close(child);
            _dense = _inOrder = false;
            continue;
        }
        auto* sprite = static_cast<Sprite*>(child);
        // Given its slot here and unchanged since, or changed in picture only: its quad there
        // still has the right corners and colour.
        const bool kept = reuse && sprite->_reportsToBatch && sprite->_batchSlot != Sprite::kNoSlot &&
                          sprite->_texture && (!sprite->_reportedToBatch || !sprite->_batchQuadStale);
        const bool pictureOnly = kept && sprite->_reportedToBatch;
        const uint32_t oldSlot = sprite->_batchSlot;
        sprite->_reportsToBatch = true;
        sprite->_reportedToBatch = false;
        sprite->_batchSlot = Sprite::kNoSlot;
        if (!sprite->_visible) {
            _dense = false;
            continue;
        }
        const Texture* texture = sprite->_texture.get();
        if (texture != open.texture) {
            if (!quads.empty())
                _dense = _inOrder = false;
            close(nullptr);
            open.texture = texture;
        }
        if (kept) {
            quads.push_back(old[oldSlot]);
            if (pictureOnly)
                sprite->_fillTexCoords(quads.back());
        } else {
            quads.emplace_back();
            if (!sprite->_quadUnder(under, quads.back())) {
                quads.pop_back();
                _dense = false;
                continue;
            }
            sprite->_batchQuadStale = false;
        }
        sprite->_batchSlot = static_cast<uint32_t>(quads.size() - 1);
        sprite->_slotTexture = texture;
        ++open.count;
    }
    close(ownDrawn ? nullptr : this);
    _quads.swap(_spare);
    _laidOutState = inherited.version;
    _laidOutList = _childListVersion;
    _layoutStale = false;
    _runTexture = open.texture;
    if (_inOrder)
        _orderedRuns();
}

void SpriteBatch::_orderedRuns() {
    const auto below = std::partition_point(_children.begin(), _children.end(),
                                            [](const Ref<Node>& child) { return child->_z < 0; });
    // The first quad at or above z 0: the slot of the nearest child there that shows, or the one
    // after the nearest below (in a dense batch the child at the split itself). Looked for both
    // ways at once, as hidden pictures of a pool lie together on one side.
    const auto at = static_cast<size_t>(below - _children.begin());
    auto slotOf = [&](size_t i) { return static_cast<Sprite*>(_children[i].get())->_batchSlot; };
    uint32_t split = 0;
    for (size_t step = 0;; ++step) {
        const bool above = at + step < _children.size();
        const bool under = step < at;
        if (above && slotOf(at + step) != Sprite::kNoSlot) {
            split = slotOf(at + step);
            break;
        }
        if (under && slotOf(at - step - 1) != Sprite::kNoSlot) {
            split = slotOf(at - step - 1) + 1;
            break;
        }
        if (!above && !under)
            break; // nothing shows
    }
    const auto count = static_cast<uint32_t>(_quads.size());
    _splitStale = false;
    _runs.clear();
    _runs.push_back({_runTexture, 0, split, this});
    _runs.push_back({_runTexture, split, count - split, nullptr});
}

void SpriteBatch::_childMoved(size_t from, size_t to) {
    if (!_followsSort()) {
        _layoutStale = true;
        return;
    }
    const size_t low = std::min(from, to);
    const size_t high = std::max(from, to);
    if (!_dense) {
        _sparseChildMoved(from < to, low, high);
        return;
    }
    const auto quads = _quads.begin();
    if (from < to)
        std::rotate(quads + static_cast<std::ptrdiff_t>(from), quads + static_cast<std::ptrdiff_t>(from + 1),
                    quads + static_cast<std::ptrdiff_t>(to + 1));
    else
        std::rotate(quads + static_cast<std::ptrdiff_t>(to), quads + static_cast<std::ptrdiff_t>(from),
                    quads + static_cast<std::ptrdiff_t>(from + 1));
    for (size_t i = low; i <= high; ++i)
        static_cast<Sprite*>(_children[i].get())->_batchSlot = static_cast<uint32_t>(i);
}

void SpriteBatch::_sparseChildMoved(bool later, size_t low, size_t high) {
    // Before the move the shown children between low and high held one range of slots in child
    // order, the moved one at its end; after it they hold the same range in their new order.
    auto* moved = static_cast<Sprite*>(_children[later ? high : low].get());
    if (moved->_batchSlot == Sprite::kNoSlot)
        return; // it shows nothing: the others keep their order
    uint32_t first = Sprite::kNoSlot;
    uint32_t last = 0;
    for (size_t i = low; i <= high; ++i) {
        const uint32_t slot = static_cast<Sprite*>(_children[i].get())->_batchSlot;
        if (slot != Sprite::kNoSlot) {
            first = std::min(first, slot);
            last = std::max(last, slot);
        }
    }
    if (first == last)
        return;
    const auto begin = _quads.begin() + static_cast<std::ptrdiff_t>(first);
    const auto end = _quads.begin() + static_cast<std::ptrdiff_t>(last) + 1;
    if (later)
        std::rotate(begin, begin + 1, end);
    else
        std::rotate(begin, end - 1, end);
    uint32_t next = first;
    for (size_t i = low; i <= high; ++i) {
        auto* sprite = static_cast<Sprite*>(_children[i].get());
        if (sprite->_batchSlot != Sprite::kNoSlot)
            sprite->_batchSlot = next++;
    }
}

void SpriteBatch::_childrenReordered(std::span<const SortKey> order) {
    if (!_followsSort() || !_dense || order.size() != _quads.size()) {
        _layoutStale = true;
        return;
    }
    // Only the range between the first and the last child that moved is permuted; when that is
    // much of the batch, the moved ones are built again where they come to instead.
    size_t first = 0;
    size_t last = order.size();
    while (first < last && order[first].index == first)
        ++first;
    while (last > first && order[last - 1].index == last - 1)
        --last;
    if ((last - first) * kPermutedShare > order.size()) {
        _widelyReordered(order, first, last);
        return;
    }
    _spare.assign(_quads.begin() + static_cast<std::ptrdiff_t>(first),
                  _quads.begin() + static_cast<std::ptrdiff_t>(last));
    for (size_t i = first; i < last; ++i) {
        if (order[i].index == i)
            continue;
        _quads[i] = _spare[order[i].index - first];
        static_cast<Sprite*>(_children[i].get())->_batchSlot = static_cast<uint32_t>(i);
    }
}

void SpriteBatch::_widelyReordered(std::span<const SortKey> order, size_t first, size_t last) {
    // A sprite that changed since the last frame is built again in the slot it comes to; the few
    // that did not are built again too rather than all quads being copied round, which gives bit
    // for bit the quads they kept (the same fields under the same state).
    for (size_t i = first; i < last; ++i) {
        if (order[i].index == i)
            continue;
        auto* sprite = static_cast<Sprite*>(_children[i].get());
        sprite->_batchSlot = static_cast<uint32_t>(i);
        sprite->_batchQuadStale = true;
        sprite->_reportChange();
    }
}

void SpriteBatch::_childrenGrew(size_t capacity) {
    _quads.reserve(capacity);
    _spare.reserve(capacity);
}

// Inline in the loops over the changed sprites: a call per sprite costs as much as its quad.
[[gnu::always_inline]] inline bool SpriteBatch::_refreshOne(Sprite& sprite, const Sprite::Under& under) {
    if (!sprite._children.empty())
        return false;
    if (sprite._batchSlot == Sprite::kNoSlot) // still shows nothing?
        return !sprite._visible || !sprite._texture ||
               (under.untinted ? sprite.opacity() : multiply(sprite.opacity(), under.opacity)) == 0;
    if (!sprite._visible || sprite._texture.get() != sprite._slotTexture)
        return false;
    Quad& quad = _quads[sprite._batchSlot];
    if (!sprite._batchQuadStale) {
        sprite._fillTexCoords(quad); // another picture of the same texture
        return true;
    }
    // Left in place when it no longer shows: the layout that follows builds it.
    if (!sprite._quadUnder(under, quad))
        return false;
    sprite._batchQuadStale = false;
    return true;
}

bool SpriteBatch::_refreshChanged(const DrawState& inherited) {
    if (_changed.empty())
        return true; // the frame in which nothing changed: the kept quads go as they are
    const Sprite::Under under(inherited);
    for (Node* child : _changed) {
        auto& sprite = static_cast<Sprite&>(*child);
        if (!_refreshOne(sprite, under))
            return false;
        sprite._reportedToBatch = false;
    }
    _changed.clear();
    return true;
}

bool SpriteBatch::_refreshAll(const DrawState& inherited) {
    // In order: every child is a plain sprite, in its slot if it shows.
    const Sprite::Under under(inherited);
    for (const Ref<Node>& held : _children) {
        if (!held->_reportedToBatch)
            continue;
        auto& sprite = static_cast<Sprite&>(*held);
        if (!_refreshOne(sprite, under))
            return false;
        sprite._reportedToBatch = false;
    }
    _changed.clear();
    _changedAll = false;
    return true;
}

} // namespace engine

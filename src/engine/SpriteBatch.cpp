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
    if (inherited.version == 0 || inherited.version != _laidOutState || _childListVersion != _laidOutList ||
        _layoutStale || !_refreshChanged(inherited))
        _layOut(inherited);
    else if (_dense)
        _denseRuns(); // the sort may have moved the z 0 split: a binary search

    for (const Run& run : _runs) {
        if (run.count != 0)
            renderer.drawQuads(run.texture, std::span<const Quad>(_quads.data() + run.first, run.count));
        if (run.then == this)
            draw(renderer, state);
        else if (run.then)
            run.then->visit(renderer, inherited);
    }
}

void SpriteBatch::_layOut(const DrawState& inherited) {
    _quads.clear();
    _runs.clear();
    _changed.clear();
    _dense = true;
    Run open{nullptr, 0, 0, nullptr};
    auto close = [&](Node* then) {
        if (open.count != 0 || then)
            _runs.push_back({open.texture, open.first, open.count, then});
        open = {open.texture, static_cast<uint32_t>(_quads.size()), 0, nullptr};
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
            _dense = false;
            continue;
        }
        auto* sprite = static_cast<Sprite*>(child);
        sprite->_reportsToBatch = true;
        sprite->_reportedToBatch = false;
        sprite->_batchSlot = Sprite::kNoSlot;
        if (!sprite->_visible) {
            _dense = false;
            continue;
        }
        const DrawState& drawn = sprite->_drawStateUnder(inherited);
        if (!sprite->_texture || drawn.opacity == 0) {
            _dense = false;
            continue;
        }
        const Texture* texture = sprite->_texture.get();
        if (texture != open.texture) {
            if (!_quads.empty())
                _dense = false;
            close(nullptr);
            open.texture = texture;
        }
        sprite->_batchSlot = static_cast<uint32_t>(_quads.size());
        sprite->_slotTexture = texture;
        _quads.push_back(sprite->_currentQuad(drawn));
        ++open.count;
    }
    close(ownDrawn ? nullptr : this);
    _laidOutState = inherited.version;
    _laidOutList = _childListVersion;
    _layoutStale = false;
    if (_dense)
        _denseRuns();
}

void SpriteBatch::_denseRuns() {
    const auto below = std::partition_point(_children.begin(), _children.end(),
                                            [](const Ref<Node>& child) { return child->_z < 0; });
    const auto split = static_cast<uint32_t>(below - _children.begin());
    const auto count = static_cast<uint32_t>(_quads.size());
    const Texture* texture =
        _children.empty() ? nullptr : static_cast<Sprite*>(_children[0].get())->_slotTexture;
    _runs.clear();
    _runs.push_back({texture, 0, split, this});
    _runs.push_back({texture, split, count - split, nullptr});
}

void SpriteBatch::_childMoved(size_t from, size_t to) {
    if (!_followsSort()) {
        _layoutStale = true;
        return;
    }
    const auto quads = _quads.begin();
    const size_t low = std::min(from, to);
    const size_t high = std::max(from, to);
    if (from < to)
        std::rotate(quads + static_cast<std::ptrdiff_t>(from), quads + static_cast<std::ptrdiff_t>(from + 1),
                    quads + static_cast<std::ptrdiff_t>(to + 1));
    else
        std::rotate(quads + static_cast<std::ptrdiff_t>(to), quads + static_cast<std::ptrdiff_t>(from),
                    quads + static_cast<std::ptrdiff_t>(from + 1));
    for (size_t i = low; i <= high; ++i)
        static_cast<Sprite*>(_children[i].get())->_batchSlot = static_cast<uint32_t>(i);
}

void SpriteBatch::_childrenReordered(std::span<const SortKey> order) {
    if (!_followsSort() || order.size() != _quads.size()) {
        _layoutStale = true;
        return;
    }
    _reordered.resize(order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        _reordered[i] = _quads[order[i].index];
        static_cast<Sprite*>(_children[i].get())->_batchSlot = static_cast<uint32_t>(i);
    }
    _quads.swap(_reordered);
}

void SpriteBatch::_childrenGrew(size_t capacity) {
    _quads.reserve(capacity);
}

bool SpriteBatch::_refreshChanged(const DrawState& inherited) {
    for (size_t i = 0; i < _changed.size(); ++i) {
        auto* sprite = static_cast<Sprite*>(_changed[i]);
        sprite->_reportedToBatch = false;
        if (!sprite->_children.empty())
            return false;
        const bool hadSlot = sprite->_batchSlot != Sprite::kNoSlot;
        if (!sprite->_visible) {
            if (hadSlot)
                return false;
            continue;
        }
        const DrawState& drawn = sprite->_drawStateUnder(inherited);
        const bool shows = sprite->_texture && drawn.opacity != 0;
        if (shows != hadSlot || (shows && sprite->_texture.get() != sprite->_slotTexture))
            return false;
        if (shows)
            _quads[sprite->_batchSlot] = sprite->_currentQuad(drawn);
    }
    _changed.clear();
    return true;
}

} // namespace engine

// SpriteBatch: creation from sheet pictures and the shared-texture rule.
#include "engine/SpriteBatch.h"

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/TextureCache.h"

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
    const std::vector<Ref<Node>>& children = _sortedChildren();
    auto drawChild = [&](Node* child) {
        if (child->_plainSprite && child->_children.empty()) {
            if (child->_visible) {
                auto* sprite = static_cast<Sprite*>(child);
                sprite->_drawQuad(renderer, sprite->_drawStateUnder(inherited));
            }
        } else {
            child->visit(renderer, inherited);
        }
    };
    size_t i = 0;
    for (; i < children.size() && children[i]->_z < 0; ++i)
        drawChild(children[i].get());
    draw(renderer, state);
    for (; i < children.size(); ++i)
        drawChild(children[i].get());
}

} // namespace engine

// SpriteBatch: a node whose sprites all show parts of one texture (one sheet), so a
// renderer sees runs of quads with the same texture. Children are drawn in z order;
// reorderChild only marks the order stale, and the one lazy, allocation-free sort per
// frame moves only the sprites whose z changed. Plain sprites (made by Sprite's factories,
// without children) are drawn in one loop without virtual calls; anything else is visited.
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
    // For subclasses (a game's batch type): pass the loaded texture, or null for an empty batch.
    explicit SpriteBatch(Ref<Texture> texture, size_t capacity);

private:
    Ref<Texture> _texture;
};

} // namespace engine

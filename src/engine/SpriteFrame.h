// SpriteFrame: one picture of a sheet — a texture and a rectangle on it, in pixels
// from the image's top-left corner as sheet definition files give them.
#pragma once

#include "engine/Object.h"
#include "engine/Texture.h"
#include "engine/Types.h"

namespace engine {

class SpriteFrame : public Object {
public:
    static Ref<SpriteFrame> create(Ref<Texture> texture, Rect rect) {
        return Ref<SpriteFrame>(new SpriteFrame(std::move(texture), rect));
    }

    Texture* texture() const { return _texture.get(); }
    const Rect& rect() const { return _rect; }

private:
    SpriteFrame(Ref<Texture> texture, Rect rect) : _texture(std::move(texture)), _rect(rect) {}

    Ref<Texture> _texture;
    Rect _rect;
};

} // namespace engine

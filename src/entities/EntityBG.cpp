// EntityBG: the per-frame colour fade of the map background.
#include "entities/EntityBG.h"

#include <cmath>

namespace {

// Rounding down makes the two directions differ: from 103 to 100 the step is floor(-0.45) = -1,
// but from 94 to 100 it is floor(0.9) = 0, so the channel stays at 94.
uint8_t fadeChannel(uint8_t current, uint8_t destination) {
    float step = std::floor((static_cast<float>(destination) - static_cast<float>(current)) * 0.15f);
    return static_cast<uint8_t>(static_cast<int>(current) + static_cast<int>(step));
}

} // namespace

EntityBG::EntityBG(TGSpriteBatch* batch, engine::Rect sheetRect) : TGElement(batch, sheetRect, true) {}

void EntityBG::update(float dt) {
    TGElement::update(dt);
    engine::Color3 next{fadeChannel(_current.r, _destination.r), fadeChannel(_current.g, _destination.g),
                        fadeChannel(_current.b, _destination.b)};
    // A settled fade leaves the sprite alone.
    if (next == _current)
        return;
    _current = next;
    _apply();
}

// Leaves the destination alone, so the next update starts fading away from this colour if the two
// differ.
void EntityBG::setColor(engine::Color3 color) {
    _current = color;
    _apply();
}

void EntityBG::setDestColor(engine::Color3 color) {
    _destination = color;
}

void EntityBG::setBothColor(engine::Color3 color) {
    // With both colours equal every later step is 0, and update returns early.
    _destination = color;
    setColor(color);
}

void EntityBG::_apply() {
    setColorToR(_current.r, _current.g, _current.b);
}

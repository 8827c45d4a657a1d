/*
 * Counts and times the drawing of a frame while passing it on unchanged to the wrapped renderer.
 * Once setShown has made this object the director's renderer, begin, the quad calls and end come
 * through here, and the frame's owner brackets them with frameBegins and frameEnds. The step time
 * is the bracketed time less the time from begin to end. The text is built inside end, before
 * either time is known for the current frame, so the step and draw times it prints are those
 * measured before.
 */
#include "host/desktop/DebugOverlay.h"

#include "engine/Director.h"
#include "engine/LabelBMFont.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "world/AppWorld.h"

#include <cstdio>

namespace {

constexpr const char* kFont = "fonts/hmITC.fnt";
// Lines this many screen pixels high, whatever size the font was drawn at.
constexpr float kLinePixels = 9.0f;

// Counts the node itself before its children, so a scene without children gives one element; a
// sprite counts as an element too.
void countNodes(const engine::Node& node, int& elements, int& sprites) {
    ++elements;
    if (dynamic_cast<const engine::Sprite*>(&node))
        ++sprites;
    for (const engine::Ref<engine::Node>& child : node.children())
        countNodes(*child, elements, sprites);
}

} // namespace

DebugOverlay::DebugOverlay(engine::Renderer* inner) : _inner(inner) {}

DebugOverlay::~DebugOverlay() = default;

void DebugOverlay::setShown(bool shown) {
    if (!_inner || shown == _shown)
        return;
    _shown = shown;
    engine::Director::instance().setRenderer(shown ? static_cast<engine::Renderer*>(this) : _inner);
    // The label is made on the first showing and kept through later hiding.
    if (shown && !_label) {
        _label = engine::LabelBMFont::create("", kFont);
        _label->setAnchorPoint({0, 1});
        // Small lines leave the scene visible.
        if (const engine::Font* font = _label->font(); font && font->lineHeight() > 0)
            _label->setScale(kLinePixels / font->lineHeight());
    }
    // Forgets the last frame's start, or the time spent hidden would enter the average as one very
    // long frame.
    _lastFrameStart = {};
}

void DebugOverlay::frameBegins() {
    if (!_shown)
        return;
    Clock::time_point now = Clock::now();
    if (_lastFrameStart != Clock::time_point{}) {
        // With _fps at 60, a frame of 0.05 s gives 60 * 0.9 + 0.1 / 0.05 = 56; the first measured
        // frame is taken whole.
        double seconds = std::chrono::duration<double>(now - _lastFrameStart).count();
        // Smoothed so that the number can be read.
        if (seconds > 0)
            _fps = _fps == 0 ? 1 / seconds : _fps * 0.9 + 0.1 / seconds;
    }
    _lastFrameStart = now;
    _frameStart = now;
}

void DebugOverlay::frameEnds() {
    if (!_shown)
        return;
    double frame = std::chrono::duration<double>(Clock::now() - _frameStart).count();
    _stepSeconds = frame > _drawSeconds ? frame - _drawSeconds : 0;
}

void DebugOverlay::begin(const engine::FrameInfo& frame) {
    _drawStart = Clock::now();
    _quads = 0;
    _inner->begin(frame);
}

void DebugOverlay::drawQuad(const engine::Texture* texture, const engine::Quad& quad) {
    ++_quads;
    _inner->drawQuad(texture, quad);
}

void DebugOverlay::drawQuads(const engine::Texture* texture, std::span<const engine::Quad> quads) {
    _quads += static_cast<int>(quads.size());
    _inner->drawQuads(texture, quads);
}

void DebugOverlay::end() {
    // Latched first, because _updateText prints this count.
    _quadsLastFrame = _quads;
    _updateText();
    if (_label) {
        engine::Director& director = engine::Director::instance();
        engine::Rect area = director.visibleRect();
        _label->setPosition(area.minX() + 4, area.maxY() - 4);
        // Drawn straight into the backend: the overlay's own quads are not counted.
        _label->visit(*_inner, engine::DrawState::root());
    }
    _inner->end();
    _drawSeconds = std::chrono::duration<double>(Clock::now() - _drawStart).count();
}

void DebugOverlay::_updateText() {
    int elements = 0;
    int sprites = 0;
    engine::Scene* scene = engine::Director::instance().runningScene();
    if (scene)
        countNodes(*scene, elements, sprites);
    char line[256];
    std::snprintf(line, sizeof line,
                  "FPS %.0f\nSTEP %.2f MS  DRAW %.2f MS\nELEMENTS %d  SPRITES %d  QUADS %d", _fps,
                  _stepSeconds * 1000, _drawSeconds * 1000, elements, sprites, _quadsLastFrame);
    _text = line;
    // Only a scene with a battle world gets the extra line.
    if (AppWorld* world = scene ? AppWorld::fromScene(scene) : nullptr) {
        std::snprintf(line, sizeof line, "\nGAME STATE %d", world->gameState());
        _text += line;
    }
    if (_label)
        _label->setString(_text);
}

// The debug overlay (F3, --overlay): frames per second, the frame's time split into step and draw,
// the elements and sprites of the running scene, the quads drawn and the battle's game state,
// written with the engine's own bitmap-font labels on top of the scene. It stands between the
// director and the backend's renderer only while it is shown, so that off it costs nothing.
#pragma once

#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Renderer.h"

#include <chrono>
#include <string>

class DebugOverlay final : public engine::Renderer {
public:
    // inner: the backend's renderer (not owned; null: nothing is drawn, the overlay stays off).
    explicit DebugOverlay(engine::Renderer* inner);
    // The director must no longer draw through it (its owner puts the renderer back first).
    ~DebugOverlay() override;

    // Puts the overlay between the director and the renderer, or takes it out.
    void setShown(bool shown);
    bool shown() const { return _shown; }
    // Around the director's frame: the step's time is the frame's less the drawing's.
    void frameBegins();
    void frameEnds();
    // The text shown (its first line is the frames per second).
    const std::string& text() const { return _text; }
    int quadsDrawn() const { return _quadsLastFrame; }

    void begin(const engine::FrameInfo& frame) override;
    void drawQuad(const engine::Texture* texture, const engine::Quad& quad) override;
    // A sprite batch's run goes on to the backend as one run.
    void drawQuads(const engine::Texture* texture, std::span<const engine::Quad> quads) override;
    void end() override;

private:
    using Clock = std::chrono::steady_clock;
    void _updateText();

    engine::Renderer* _inner;
    bool _shown = false;
    engine::Ref<engine::Label> _label;
    std::string _text;
    int _quads = 0;
    int _quadsLastFrame = 0;
    Clock::time_point _frameStart{};
    Clock::time_point _drawStart{};
    Clock::time_point _lastFrameStart{};
    double _drawSeconds = 0;
    double _stepSeconds = 0;
    double _fps = 0;
};

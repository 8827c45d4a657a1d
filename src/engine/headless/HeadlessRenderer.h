// Renderers without a screen: one that draws nothing (simulation, benchmarks) and one that
// records every quad of the last frame so tests can look at what would be on screen.
#pragma once

#include "engine/Renderer.h"

#include <vector>

namespace engine {

class HeadlessRenderer : public Renderer {
public:
    void begin(const FrameInfo& frame) override { _frame = frame; }
    void drawQuad(const Texture*, const Quad&) override {}
    void drawQuads(const Texture*, std::span<const Quad>) override {}
    void end() override {}
    const FrameInfo& lastFrame() const { return _frame; }

private:
    FrameInfo _frame;
};

class RecordingRenderer : public Renderer {
public:
    struct Draw {
        const Texture* texture;
        Quad quad;
    };

    void begin(const FrameInfo& frame) override;
    void drawQuad(const Texture* texture, const Quad& quad) override;
    void drawQuads(const Texture* texture, std::span<const Quad> quads) override;
    void end() override { ++_framesEnded; }

    const FrameInfo& lastFrame() const { return _frame; }
    // The quads of the frame being drawn or last drawn.
    const std::vector<Draw>& draws() const { return _draws; }
    unsigned framesEnded() const { return _framesEnded; }

private:
    FrameInfo _frame;
    std::vector<Draw> _draws;
    unsigned _framesEnded = 0;
};

} // namespace engine

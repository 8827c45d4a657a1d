// The renderer of the benchmarks: takes quads and keeps nothing but a count.
#pragma once

#include "engine/Renderer.h"

#include <span>

namespace bench {

class CountingRenderer : public engine::Renderer {
public:
    void begin(const engine::FrameInfo&) override {}
    void drawQuad(const engine::Texture*, const engine::Quad&) override { ++quads; }
    void drawQuads(const engine::Texture*, std::span<const engine::Quad> run) override {
        quads += static_cast<long>(run.size());
    }
    void end() override {}
    long quads = 0;
};

} // namespace bench

// The recording renderer keeps the quads of one frame; each begin starts a new record.
#include "engine/headless/HeadlessRenderer.h"

namespace engine {

void RecordingRenderer::begin(const FrameInfo& frame) {
    _frame = frame;
    _draws.clear();
}

void RecordingRenderer::drawQuad(const Texture* texture, const Quad& quad) {
    _draws.push_back({texture, quad});
}

void RecordingRenderer::drawQuads(const Texture* texture, std::span<const Quad> quads) {
    for (const Quad& quad : quads)
        _draws.push_back({texture, quad});
}

} // namespace engine

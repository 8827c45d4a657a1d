// The desktop renderer: draws the engine's quads with SDL_RenderGeometry onto a window or a
// software surface. Design space (y up) is mapped onto the output with fill-and-crop, so the
// picture matches what the director computed for touches.
#pragma once

#include "engine/Renderer.h"

#include <SDL.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {

class SdlRenderer final : public Renderer {
public:
    // The SDL renderer is not owned; it must outlive this object.
    explicit SdlRenderer(SDL_Renderer* renderer);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void begin(const FrameInfo& frame) override;
    void drawQuad(const Texture* texture, const Quad& quad) override;
    // One texture look-up for the run, then its quads go into the open geometry batch.
    void drawQuads(const Texture* texture, std::span<const Quad> quads) override;
    void end() override;

    // Uploaded textures currently held (for tests of the cache).
    size_t cachedTextureCount() const { return _textures.size(); }

private:
    struct CachedTexture {
        SDL_Texture* texture = nullptr;
        uint64_t version = 0;
        int width = 0;
        int height = 0;
        uint64_t lastUsedFrame = 0;
    };

    SDL_Texture* _upload(const Texture& texture);
    // Opens the geometry batch for texture (flushing one of another); false if it cannot be drawn.
    bool _startBatch(const Texture* texture);
    void _appendQuad(const Quad& quad);
    void _flush();
    void _evictUnused();

    SDL_Renderer* _renderer;
    std::unordered_map<uint64_t, CachedTexture> _textures;
    // Consecutive quads of one texture go out in one SDL_RenderGeometry call.
    std::vector<SDL_Vertex> _vertices;
    std::vector<int> _indices;
    SDL_Texture* _batchTexture = nullptr;
    bool _batchOpen = false;
    float _scale = 1;
    float _offsetX = 0;
    float _offsetY = 0;
    float _designHeight = 0;
    uint64_t _frame = 0;
};

} // namespace engine

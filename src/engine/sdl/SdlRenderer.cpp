// SDL_RenderGeometry drawing of engine quads, with engine textures uploaded once per version.
#include "engine/sdl/SdlRenderer.h"

#include "engine/Log.h"
#include "engine/Texture.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

namespace engine {
namespace {

// A texture unused for this many frames is dropped: labels and purged sheets leave old ones behind.
constexpr uint64_t kEvictAfterFrames = 300;
constexpr size_t kInitialQuads = 1024;

// An upright quad (its edges along the screen's axes, as every unturned sprite's are) gets its
// corners on whole pixels. It then covers exactly the pixels whose centres it covers, as a GPU
// draws it, and an edge two quads share falls on the same pixel boundary for both. SDL's software
// renderer draws such a quad as a rectangle copy and cuts a fractional corner down to the pixel
// before it: a sprite at x = 10.7 went one pixel left, and one whose edges were cut by different
// amounts was squeezed by a pixel (a column or row of texels left out). A mirrored quad (a
// creature facing left) gets its corners swapped so that its picture, not its outline, is
// mirrored: the software renderer copies only an unmirrored outline as a rectangle, and its
// triangle path showed one texel twice and left out another. Snapped, a 1:1 sprite draws each of
// its texels once, in both renderers. A turned quad keeps its corners.
void snapUpright(SDL_Vertex (&v)[4]) {
    constexpr float kSlack = 1.0f / 64;
    auto same = [](float a, float b) { return std::fabs(a - b) <= kSlack; };
    // The boundary below the first pixel centre an edge reaches (a centre on the edge counts as
    // inside on the left and top, as on a GPU).
    auto pixel = [](float value) { return std::ceil(value - 0.5f); };
    // Corners go round the quad: 0-1 and 3-2 are its bottom and top edges, 0-3 and 1-2 its sides.
    if (same(v[0].position.y, v[1].position.y) && same(v[2].position.y, v[3].position.y) &&
        same(v[0].position.x, v[3].position.x) && same(v[1].position.x, v[2].position.x)) {
        if (v[1].position.x < v[0].position.x) {
            std::swap(v[0], v[1]);
            std::swap(v[2], v[3]);
        }
        if (v[0].position.y < v[3].position.y) {
            std::swap(v[0], v[3]);
            std::swap(v[1], v[2]);
        }
        // Each shared coordinate is rounded once, so the snapped quad is exactly upright.
        v[0].position.y = v[1].position.y = pixel(v[0].position.y);
        v[2].position.y = v[3].position.y = pixel(v[2].position.y);
        v[0].position.x = v[3].position.x = pixel(v[0].position.x);
        v[1].position.x = v[2].position.x = pixel(v[1].position.x);
    }
}

} // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : _renderer(renderer) {
    _vertices.reserve(kInitialQuads * 4);
    _indices.reserve(kInitialQuads * 6);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
}

SdlRenderer::~SdlRenderer() {
    for (auto& [id, cached] : _textures)
        SDL_DestroyTexture(cached.texture);
}

void SdlRenderer::begin(const FrameInfo& frame) {
    ++_frame;
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(_renderer, &width, &height);
    // The director's fill-and-crop mapping is for its frame size; an output of another size
    // (a high-density window) is the same picture, stretched.
    float stretch = frame.frameSize.width > 0 ? width / frame.frameSize.width : 1;
    _scale = frame.scale * stretch;
    _offsetX = frame.offset.x * stretch;
    _offsetY = frame.offset.y * stretch;
    _designHeight = frame.designSize.height;
    SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
    SDL_RenderClear(_renderer);
}

bool SdlRenderer::_startBatch(const Texture* texture) {
    SDL_Texture* sdlTexture = texture ? _upload(*texture) : nullptr;
    if (texture && !sdlTexture)
        return false;
    if (_batchOpen && sdlTexture != _batchTexture)
        _flush();
    _batchTexture = sdlTexture;
    _batchOpen = true;
    return true;
}

void SdlRenderer::_appendQuad(const Quad& quad) {
    int first = static_cast<int>(_vertices.size());
    SDL_Color colour{quad.color.r, quad.color.g, quad.color.b, quad.color.a};
    SDL_Vertex corners[4];
    for (int corner = 0; corner < 4; ++corner) {
        SDL_Vertex& vertex = corners[corner];
        // Design space has y up from the bottom edge; the offset is of the design area's top edge.
        vertex.position.x = _offsetX + quad.corners[corner].x * _scale;
        vertex.position.y = _offsetY + (_designHeight - quad.corners[corner].y) * _scale;
        vertex.color = colour;
        vertex.tex_coord.x = quad.texCoords[corner].x;
        vertex.tex_coord.y = quad.texCoords[corner].y;
    }
    snapUpright(corners);
    _vertices.insert(_vertices.end(), std::begin(corners), std::end(corners));
    // Corners go round the quad (bottom-left, bottom-right, top-right, top-left). Split on the
    // other diagonal, SDL's software renderer (offscreen runs) drew one triangle of large quads
    // from elsewhere on the sheet; in this order both halves come out right there and on the GPU.
    for (int index : {0, 1, 3, 1, 2, 3})
        _indices.push_back(first + index);
}

void SdlRenderer::drawQuad(const Texture* texture, const Quad& quad) {
    if (_startBatch(texture))
        _appendQuad(quad);
}

void SdlRenderer::drawQuads(const Texture* texture, std::span<const Quad> quads) {
    if (quads.empty() || !_startBatch(texture))
        return;
    _vertices.reserve(_vertices.size() + quads.size() * 4);
    _indices.reserve(_indices.size() + quads.size() * 6);
    for (const Quad& quad : quads)
        _appendQuad(quad);
}

void SdlRenderer::end() {
    _flush();
    if (_frame % 60 == 0)
        _evictUnused();
}

void SdlRenderer::_flush() {
    if (!_vertices.empty()) {
        if (SDL_RenderGeometry(_renderer, _batchTexture, _vertices.data(), static_cast<int>(_vertices.size()),
                               _indices.data(), static_cast<int>(_indices.size())) != 0)
            log("SdlRenderer: drawing failed: %s", SDL_GetError());
    }
    _vertices.clear();
    _indices.clear();
    _batchOpen = false;
    _batchTexture = nullptr;
}

SDL_Texture* SdlRenderer::_upload(const Texture& texture) {
    CachedTexture& cached = _textures[texture.id()];
    cached.lastUsedFrame = _frame;
    if (cached.texture && cached.version == texture.version())
        return cached.texture;
    int width = texture.width();
    int height = texture.height();
    if (width <= 0 || height <= 0 || texture.pixelData().size() < static_cast<size_t>(width) * height * 4)
        return nullptr;
    if (cached.texture && (cached.width != width || cached.height != height)) {
        SDL_DestroyTexture(cached.texture);
        cached.texture = nullptr;
    }
    if (!cached.texture) {
        cached.texture =
            SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
        if (!cached.texture) {
            log("SdlRenderer: cannot create a %ix%i texture: %s", width, height, SDL_GetError());
            _textures.erase(texture.id());
            return nullptr;
        }
        SDL_SetTextureBlendMode(cached.texture, SDL_BLENDMODE_BLEND);
        // Sprites are drawn scaled (fill and crop, the battle's zoom, the art's own scales):
        // filtered like a phone's textures, not blocky nearest texels.
        SDL_SetTextureScaleMode(cached.texture, SDL_ScaleModeLinear);
        cached.width = width;
        cached.height = height;
    }
    SDL_UpdateTexture(cached.texture, nullptr, texture.pixels(), width * 4);
    cached.version = texture.version();
    return cached.texture;
}

void SdlRenderer::_evictUnused() {
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (_frame - it->second.lastUsedFrame > kEvictAfterFrames) {
            SDL_DestroyTexture(it->second.texture);
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace engine

// The debug overlay between the director and the backend's renderer: the scene reaches the
// backend as it would without the overlay, its sprite batches' runs still as runs, and the
// overlay's own text is drawn after it and left out of the quads it counts.
#include "host/desktop/DebugOverlay.h"
#include "engine/Director.h"
#include "engine/FontRegistry.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatch.h"
#include "engine/TextureCache.h"
#include "engine/headless/HeadlessRenderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace engine;

namespace {

// The backend's renderer: the engine's recorder, which also notes how the quads came, one by
// one or as a run.
class CallRecorder final : public RecordingRenderer {
public:
    struct Call {
        const Texture* texture;
        std::vector<Quad> quads;
        bool run;
    };
    void begin(const FrameInfo& frame) override {
        calls.clear();
        RecordingRenderer::begin(frame);
    }
    void drawQuad(const Texture* texture, const Quad& quad) override {
        calls.push_back({texture, {quad}, false});
        RecordingRenderer::drawQuad(texture, quad);
    }
    void drawQuads(const Texture* texture, std::span<const Quad> quads) override {
        calls.push_back({texture, {quads.begin(), quads.end()}, true});
        RecordingRenderer::drawQuads(texture, quads);
    }
    std::vector<Call> calls;
};

constexpr const char* kTiles = "alert_button1.png";
constexpr const char* kBadge = "blank.png";

bool sameQuads(const std::vector<Quad>& a, const std::vector<Quad>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Quad)) == 0);
}

class DebugOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director& director = Director::instance();
        director.setFrameSize({480, 320});
        director.setDesignResolution(480, 320);
        savedRoot = director.textureCache().assetRoot();
        // The pack's pictures and the overlay's font.
        director.textureCache().setAssetRoot(std::string(FENCELINE_BINARY_DIR) + "/assets");
        FontRegistry::instance().clearCache();
        director.setRenderer(&backend);
    }
    void TearDown() override {
        Director& director = Director::instance();
        director.setRenderer(nullptr);
        director.purge();
        director.textureCache().removeTexture(kTiles);
        director.textureCache().removeTexture(kBadge);
        director.textureCache().setAssetRoot(savedRoot);
        FontRegistry::instance().clearCache();
    }

    std::string savedRoot;
    CallRecorder backend;
};

} // namespace

TEST_F(DebugOverlayTest, TheSceneReachesTheBackendAsWithoutItAndTheTextComesAfter) {
    // A batch of still tiles (handed over as runs once laid out), a sprite of its own and a
    // second batch over it.
    Ref<Scene> scene = Scene::create();
    Ref<SpriteBatch> tiles = SpriteBatch::create(kTiles);
    for (int i = 0; i < 12; ++i) {
        Ref<Sprite> tile = Sprite::create(Ref<Texture>(tiles->texture()));
        tile->setPosition({20.0f + 30 * (i % 6), 40.0f + 30 * (i / 6)});
        tiles->addChild(tile, i % 3);
    }
    scene->addChild(tiles);
    Ref<Sprite> badge = Sprite::create(Director::instance().textureCache().addImage(kBadge));
    badge->setPosition({300, 200});
    scene->addChild(badge);
    Ref<SpriteBatch> more = SpriteBatch::create(kBadge);
    for (int i = 0; i < 3; ++i) {
        Ref<Sprite> piece = Sprite::create(Ref<Texture>(more->texture()));
        piece->setPosition({100.0f + 10 * i, 250});
        more->addChild(piece);
    }
    scene->addChild(more);
    Director& director = Director::instance();
    director.runWithScene(scene);
    director.mainLoop();
    director.mainLoop();
    const std::vector<CallRecorder::Call> without = backend.calls;
    size_t sceneQuads = 0, runs = 0;
    for (const CallRecorder::Call& call : without) {
        sceneQuads += call.quads.size();
        runs += call.run;
    }
    ASSERT_EQ(sceneQuads, 16u);
    ASSERT_GE(runs, 2u) << "the still batches should hand their quads over as runs";

    DebugOverlay overlay(&backend);
    overlay.setShown(true);
    director.mainLoop();
    const std::vector<CallRecorder::Call>& with = backend.calls;
    ASSERT_GT(with.size(), without.size()) << "the overlay's text is drawn into the backend too";
    for (size_t i = 0; i < without.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "call " << i);
        EXPECT_EQ(with[i].run, without[i].run);
        EXPECT_EQ(with[i].texture, without[i].texture);
        EXPECT_TRUE(sameQuads(with[i].quads, without[i].quads));
    }
    EXPECT_EQ(overlay.quadsDrawn(), 16);
    EXPECT_NE(overlay.text().find("QUADS 16"), std::string::npos) << overlay.text();

    // Hidden, it leaves the director drawing straight into the backend again.
    overlay.setShown(false);
    director.mainLoop();
    ASSERT_EQ(backend.calls.size(), without.size());
    for (size_t i = 0; i < without.size(); ++i)
        EXPECT_TRUE(sameQuads(backend.calls[i].quads, without[i].quads));
}

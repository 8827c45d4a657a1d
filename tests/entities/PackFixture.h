// Entity tests on the real placeholder pack: the framework fixture (headless director, fresh value
// store, recording audio) with the pack in the build folder as asset root, its sheet definitions
// read into the asset registry as the loading scene reads them, and batches of its sheets.
#pragma once

#include "framework/FrameworkFixture.h"

#include "engine/Scene.h"
#include "engine/TextureCache.h"
#include "framework/TGCloudKeys.h"
#include "framework/TGScene.h"
#include "framework/TGSpriteBatch.h"
#include "framework/TGSpriteBatchDefinition.h"
#include "framework/TGUtilAssetManager.h"

#include <string>

// A scene drawing from the pack's sheets, in the order of PackScene::Sheet.
class PackScene : public TGScene {
public:
    enum Sheet { HUD = 0, GAME = 1, EFFECTS = 2, UI = 3 };

    std::vector<engine::Ref<TGSpriteBatchDefinition>> spriteBatchFileArray() override {
        std::vector<engine::Ref<TGSpriteBatchDefinition>> list;
        for (const char* sheet : {"hud", "l1_game", "effects", "ui"})
            list.push_back(TGSpriteBatchDefinition::create(sheet, sheet, false, 0, false));
        return list;
    }
    TGSpriteBatch* batch(Sheet sheet) const { return spriteBatch(sheet); }
};

class PackFixture : public FrameworkFixture {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        FrameworkFixture::SetUp();
        const std::string pack = std::string(FENCELINE_BINARY_DIR) + "/assets";
        engine::TextureCache::shared().setAssetRoot(pack);
        engine::Services::files().setAssetRoot(pack);
        for (const char* sheet : {"effects", "l1_game", "ui", "hud"}) {
            auto text = engine::Services::files().readFile(TGSpriteBatchDefinition::dataPath(sheet));
            ASSERT_TRUE(text) << "the placeholder pack has no " << sheet << " sheet";
            TGCloud::instance()->assetManager()->addImageAssetsFromSheetText(*text);
        }
        TGCloud::instance()->setNumber(CloudKey::NUMBER_GAME_SCALE_MOD, 1);
    }

    void TearDown() override {
        FrameworkFixture::TearDown();
        engine::TextureCache::shared().removeAllTextures();
        engine::TextureCache::shared().setAssetRoot("");
    }

    // A pack scene run as the director's scene (entered at once): elements added to it are
    // stepped, placed and animated by frames().
    engine::Ref<PackScene> runPackScene() {
        engine::Ref<PackScene> layer = TGScene::create<PackScene>();
        auto wrapper = engine::make<engine::Scene>();
        wrapper->addChild(layer);
        engine::Director::instance().runWithScene(wrapper);
        return layer;
    }

    // A batch of one of the pack's atlas sheets ("hud", "l1_game", "ui", "effects").
    static engine::Ref<TGSpriteBatch> batchOf(const std::string& sheet) {
        return TGSpriteBatch::create(TGSpriteBatchDefinition::imagePath(sheet, sheet, false), 29, false);
    }
    static engine::Rect rectOf(const std::string& assetId) {
        return TGCloud::instance()->assetManager()->getScaledRectByAssetId(assetId);
    }

    // Steps an element as its scene does: dt per frame.
    template <typename Element>
    static void step(Element& element, int frames, float dt = kFrame) {
        for (int i = 0; i < frames; ++i)
            element.update(dt);
    }

    size_t plays(const std::string& sound) const { return audio->count("playEffect", sound); }
};

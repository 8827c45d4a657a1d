// Scene tests: the framework fixture plus sheets and scenes run under the director.
#pragma once

#include "FrameworkFixture.h"
#include "engine/TextureCache.h"
#include "framework/TGScene.h"
#include "framework/TGSpriteBatch.h"

class SceneFixture : public FrameworkFixture {
protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        engine::TextureCache::shared().setAssetRoot(assetRoot.string());
    }
    void TearDown() override {
        FrameworkFixture::TearDown();
        engine::TextureCache::shared().removeAllTextures();
        engine::TextureCache::shared().setAssetRoot("");
    }

    engine::Ref<TGSpriteBatch> sheet() {
        return TGSpriteBatch::create("images/sheet/sheet_1x.png", 29, false);
    }

    // A scene of type T, built and run as the director's first scene (entered at once).
    template <typename T>
    engine::Ref<T> runScene() {
        engine::Ref<T> layer = TGScene::create<T>();
        auto wrapper = engine::make<engine::Scene>();
        wrapper->addChild(layer);
        engine::Director::instance().runWithScene(wrapper);
        return layer;
    }
};

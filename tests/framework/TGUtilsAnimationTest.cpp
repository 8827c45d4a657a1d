// Animation building from sheet pictures: frames cut at the scaled rectangles from the batch's own
// texture, in range order, built once per batch and shared, with the delay left to the element.
#include "SceneFixture.h"

#include "engine/Animation.h"
#include "engine/AnimationCache.h"
#include "engine/SpriteFrame.h"
#include "framework/TGImageAsset.h"
#include "framework/TGUtilAssetManager.h"
#include "framework/TGUtils.h"

#include <string>
#include <vector>

namespace {

class TGUtilsAnimationTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // Configuration 3: scale constant 2, so every rectangle comes out doubled.
        writeSheetImage("images/sheet/sheet_2x.png", 512, 512);
        configureScreen(3, 1280, 720);
        auto* assets = TGCloud::instance()->assetManager();
        // Registered out of order: the range, not the registry, decides the frame order.
        for (int i : {3, 1, 2}) {
            auto asset = TGImageAsset::create();
            asset->assetId = "AssetWalk" + std::to_string(i);
            asset->rect = engine::makeRect(16.0f * static_cast<float>(i), 8, 16, 24);
            assets->addImageAsset(asset);
        }
    }

    static std::vector<engine::Rect> rects(const engine::Animation& animation) {
        std::vector<engine::Rect> out;
        for (const auto& frame : animation.frames())
            out.push_back(frame->rect());
        return out;
    }
};

} // namespace

TEST_F(TGUtilsAnimationTest, RangeFramesAreTheNumberedPicturesScaledInIncreasingOrder) {
    auto batch = TGSpriteBatch::create("images/sheet/sheet_2x.png", 29, false);
    ASSERT_NE(batch->texture(), nullptr);
    TGUtils::parseAnimation("walk", "AssetWalk", TGPointMath::TGMakeRange(1, 3), batch.get());
    engine::Animation* walk = batch->animationCache()->animationByName("walk");
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(rects(*walk),
              (std::vector<engine::Rect>{engine::makeRect(32, 16, 32, 48), engine::makeRect(64, 16, 32, 48),
                                         engine::makeRect(96, 16, 32, 48)}));
    for (const auto& frame : walk->frames())
        EXPECT_EQ(frame->texture(), batch->texture());
    EXPECT_FLOAT_EQ(walk->delayPerUnit(), 0);

    // A range starting later takes only its own numbers.
    TGUtils::parseAnimation("tail", "AssetWalk", TGPointMath::TGMakeRange(2, 2), batch.get());
    EXPECT_EQ(
        rects(*batch->animationCache()->animationByName("tail")),
        (std::vector<engine::Rect>{engine::makeRect(64, 16, 32, 48), engine::makeRect(96, 16, 32, 48)}));
}

TEST_F(TGUtilsAnimationTest, AnAnimationIsBuiltOncePerBatch) {
    auto batch = TGSpriteBatch::create("images/sheet/sheet_2x.png", 29, false);
    TGUtils::parseAnimation("walk", std::vector<std::string>{"AssetWalk2", "AssetWalk1"}, batch.get());
    engine::Animation* first = batch->animationCache()->animationByName("walk");
    ASSERT_NE(first, nullptr);
    // The same name again, even with other pictures, keeps the animation every element shares.
    TGUtils::parseAnimation("walk", std::vector<std::string>{"AssetWalk3"}, batch.get());
    EXPECT_EQ(batch->animationCache()->animationByName("walk"), first);
    EXPECT_EQ(rects(*first), (std::vector<engine::Rect>{engine::makeRect(64, 16, 32, 48),
                                                        engine::makeRect(32, 16, 32, 48)}));

    // Another batch builds its own from its own texture.
    auto other = TGSpriteBatch::create("images/sheet/sheet_1x.png", 29, false);
    TGUtils::parseAnimation("walk", std::vector<std::string>{"AssetWalk3"}, other.get());
    engine::Animation* own = other->animationCache()->animationByName("walk");
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, first);
    EXPECT_EQ(own->frames().front()->texture(), other->texture());
}

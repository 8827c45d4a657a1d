// Buttons: when callbacks fire, the first-finger rule, inactive buttons, pause, pressed states
// and removal through the delete flag.
#include "SceneFixture.h"

#include "framework/TGButtonObject.h"
#include "framework/TGGeometry.h"
#include "framework/TGImageAsset.h"
#include "framework/TGUtilAssetManager.h"

using engine::Ref;

namespace {

// The tint multiplies the picture's colours, so 128 shows it at about half brightness and 255
// leaves it unchanged.
constexpr engine::Color3 kDown{128, 128, 128};
constexpr engine::Color3 kUp{255, 255, 255};

class ButtonTest : public SceneFixture {
protected:
    // The scene must run before the button is added, and the batch must exist before the element
    // that draws from it. The element is 40 x 40 at (100, 100), so touches from 100 to 140 on both
    // axes hit the button.
    void SetUp() override {
        SceneFixture::SetUp();
        scene = runScene<TGScene>();
        batch = sheet();
        scene->addChild(batch);
        auto element = engine::make<TGElement>(batch.get(), engine::makeRect(0, 0, 40, 40));
        element->setPosition(TGPointMath::makeX(100, 100, 0));
        // The callback just counts, so a test can tell a missing call from a doubled one.
        button = engine::make<TGButtonObject>(element, scene.get(), [this] { ++calls; });
        scene->addUIElement(button, 0);
    }

    engine::Color3 tint() const { return button->element()->sprite()->color(); }

    Ref<TGScene> scene;
    Ref<TGSpriteBatch> batch;
    Ref<TGButtonObject> button;
    int calls = 0;
};

} // namespace

TEST_F(ButtonTest, CallsOnceWhenTheFingerLiftsOverIt) {
    touchDown(1, 120, 120);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(tint(), kDown);
    touchMove(1, 125, 125);
    // Moving within the button keeps it pressed but does not fire it; the call waits for the lift.
    EXPECT_EQ(calls, 0);
    touchUp(1, 125, 125);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(tint(), kUp);
}

TEST_F(ButtonTest, CallbackOnDownCallsOnceOnTheBeganDelivery) {
    button->setCallbackOnDown(true);
    touchDown(1, 120, 120);
    EXPECT_EQ(calls, 1);
    touchMove(1, 121, 121);
    // The lift over the button must not call a second time, since the press has already been spent
    // on the touch down.
    touchUp(1, 121, 121);
    EXPECT_EQ(calls, 1);
}

TEST_F(ButtonTest, FingerThatSlidesOffAndLiftsElsewhereCallsNothing) {
    touchDown(1, 120, 120);
    touchMove(1, 300, 300);
    // The tint goes back as soon as the finger leaves, before it lifts, so the player can see that
    // the press is cancelled.
    EXPECT_EQ(tint(), kUp);
    touchUp(1, 300, 300);
    EXPECT_EQ(calls, 0);
}

TEST_F(ButtonTest, SecondFingerNeverPressesAButton) {
    // The first finger touches empty space and stays down. That is enough to shut out the second
    // one, although it goes down and lifts right over the button.
    touchDown(1, 10, 10);
    touchDown(2, 120, 120);
    touchUp(2, 120, 120);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(tint(), kUp);
}

TEST_F(ButtonTest, InactiveButtonShowsPressedAndIgnoresTouches) {
    button->setButtonAsActive(false);
    // An inactive button has the same tint as a pressed one, so the colour alone does not tell the
    // two states apart.
    EXPECT_EQ(tint(), kDown);
    tap(1, 120, 120);
    EXPECT_EQ(calls, 0);
    button->setButtonAsActive(true);
    EXPECT_EQ(tint(), kUp);
    tap(1, 120, 120);
    EXPECT_EQ(calls, 1);
}

TEST_F(ButtonTest, WhilePausedOnlyButtonsActiveOnPauseWork) {
    TGCloud::instance()->setBoolean("bool_paused", true);
    tap(1, 120, 120);
    // The button has not been configured for pausing, so this call shows that buttons work during
    // a pause unless setActiveOnPause(false) is called.
    EXPECT_EQ(calls, 1);
    button->setActiveOnPause(false);
    tap(1, 120, 120);
    EXPECT_EQ(calls, 1);
    TGCloud::instance()->setBoolean("bool_paused", false);
    tap(1, 120, 120);
    EXPECT_EQ(calls, 2);
}

TEST_F(ButtonTest, HitRectangleEdgesCountAndItMovesWithTheCamera) {
    // The hit rectangle is relative to the button's position: -5 with a size of 50 covers 95 to
    // 145 on both axes. A tap at 95 lies on the edge and counts, while 94 misses.
    button->setHitRect(engine::makeRect(-5, -5, 50, 50));
    tap(1, 95, 95);
    EXPECT_EQ(calls, 1);
    tap(1, 94, 95);
    EXPECT_EQ(calls, 1);
    // The button stays on the screen when the camera pans the world.
    scene->camera = TGPointMath::makeX(1240, 1160, 0);
    // The camera now stands 1000 units right of and above the screen's centre (240, 160), so the
    // touch area corresponds to 1095 to 1145 in the world. The tap uses the corner at the left and
    // top edges.
    tap(1, 95, 145);
    EXPECT_EQ(calls, 2);
}

TEST_F(ButtonTest, ButtonIsPressedWhereItIsDrawnWhereverTheCameraIs) {
    // The picture covers (100, 100)-(140, 140) on the screen whatever the camera shows; with its
    // own rectangle or without, the touch area goes into the world with the camera.
    struct Case {
        engine::Rect hitRect;
        TGPoint camera;
    };
    // The first camera is the centre of the 480 x 320 screen, where world and screen agree; the
    // others are far off, with and without a hit rectangle. An empty rectangle makes the button
    // use its picture's area.
    for (const Case& c :
         {Case{{}, TGPointMath::makeX(240, 160, 0)}, Case{{}, TGPointMath::makeX(900, -300, 0)},
          Case{engine::makeRect(0, 0, 40, 40), TGPointMath::makeX(900, -300, 0)}}) {
        SCOPED_TRACE(c.camera.x);
        button->setHitRect(c.hitRect);
        scene->camera = c.camera;
        calls = 0;
        // 139 is one unit inside the right edge at 140 and 141 one unit outside, so an area
        // displaced by even a few units fails one of the two taps.
        tap(1, 139, 101);
        EXPECT_EQ(calls, 1);
        tap(1, 141, 101);
        EXPECT_EQ(calls, 1);
    }
}

TEST_F(ButtonTest, PicturesSwapInsteadOfTinting) {
    auto* assets = TGCloud::instance()->assetManager();
    // Both pictures lie away from the element's first rectangle at x = 0, so a swap that did not
    // happen would show, on the lift as well as on the press.
    for (auto [id, x] : {std::pair{"AssetDown", 64.0f}, std::pair{"AssetUp", 128.0f}}) {
        auto asset = TGImageAsset::create();
        asset->assetId = id;
        asset->rect = engine::makeRect(x, 0, 40, 40);
        assets->addImageAsset(asset);
    }
    button->setDownAsset("AssetDown", "AssetUp");
    touchDown(1, 120, 120);
    EXPECT_EQ(button->element()->sprite()->textureRect(), engine::makeRect(64, 0, 40, 40));
    EXPECT_EQ(tint(), kUp);
    touchUp(1, 120, 120);
    EXPECT_EQ(button->element()->sprite()->textureRect(), engine::makeRect(128, 0, 40, 40));
}

TEST_F(ButtonTest, DeleteFlagRemovesTheButtonAfterTheFrame) {
    button->setDoDelete(true);
    // The flag reaches the element at once, but the button stays in the scene's list until the
    // frame has run. The fixture's own reference keeps the button readable after that.
    EXPECT_TRUE(button->element()->removeFlag());
    frames(1);
    EXPECT_TRUE(scene->uiElements().empty());
    EXPECT_EQ(button->element()->sprite()->parent(), nullptr);
    tap(1, 120, 120);
    EXPECT_EQ(calls, 0);
}

TEST_F(ButtonTest, CallbackThatRemovesItsOwnButtonIsSafe) {
    auto element = engine::make<TGElement>(batch.get(), engine::makeRect(0, 0, 40, 40));
    element->setPosition(TGPointMath::makeX(300, 100, 0));
    // The callback holds a plain pointer because a counted reference to the scene would form a
    // cycle: the scene holds the button, and the button holds its callback.
    TGScene* owner = scene.get();
    auto self = engine::make<TGButtonObject>(element, owner, [owner] { owner->removeUIElementAtIndex(1); });
    scene->addUIElement(self, 0);
    // With the test's reference gone, the removal inside the callback takes away the scene's hold
    // on the button while its touch is still being handled.
    self = nullptr;
    tap(1, 310, 110);
    EXPECT_EQ(scene->uiElements().size(), 1u);
}

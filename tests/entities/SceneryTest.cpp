// Ambient scenery and the map background: how long each piece lives, how it drifts and pulses,
// and the background's colour fade.
#include "PackFixture.h"

#include "entities/EntityAmbient.h"
#include "entities/EntityBG.h"
#include "framework/TGFormulas.h"

#include <algorithm>
#include <functional>

using engine::Ref;

using SceneryTest = PackFixture;

// Each short-lived piece sets its remove flag on the frame its life runs out, not before.
TEST_F(SceneryTest, AmbientPiecesEndWithTheirLife) {
    auto batch = batchOf("l1_game");
    struct Case {
        const char* name;
        std::function<Ref<TGElement>()> make;
        float life;
    };
    const Case cases[] = {
        {"rain", [&] { return engine::make<EntityRain>(batch.get(), rectOf("AssetRain1")); }, 0.3f},
        {"firefly", [&] { return engine::make<EntityFirefly>(batch.get(), rectOf("AssetFirefly1")); }, 4.4f},
        {"dandelion",
         [&] {
             return engine::make<EntityDandelion>(batch.get(), rectOf("AssetDandelion1"),
                                                  TGPointMath::makeX(10, 0, 0));
         },
         3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<TGElement> piece = c.make();
        int frames = 0;
        while (!piece->removeFlag() && frames < 1000) {
            piece->update(kFrame);
            ++frames;
        }
        EXPECT_NEAR(frames * kFrame, c.life, kFrame + 1e-4f);
        // Paused frames (dt 0) do not age a piece.
        Ref<TGElement> paused = c.make();
        step(*paused, 2000, 0.0f);
        EXPECT_FALSE(paused->removeFlag());
    }
}

TEST_F(SceneryTest, RainFallsFastAndSlightlySidewaysScaledToTheScreen) {
    configureScreen(3, 1280, 720);
    auto rain = engine::make<EntityRain>(batchOf("l1_game").get(), rectOf("AssetRain1"));
    rain->setPosition(TGPointMath::makeX(500, 0, 0));
    step(*rain, 6);
    // (−50, 1000) design units a second at scale constant 2, for a tenth of a second.
    EXPECT_NEAR(rain->position().x, 500 - 10, 1e-3);
    EXPECT_NEAR(rain->position().y, 200, 1e-2);
    EXPECT_FLOAT_EQ(rain->sprite()->scaleX(), 0.5f);
    EXPECT_FLOAT_EQ(rain->sprite()->scaleY(), 2.0f);
    EXPECT_FLOAT_EQ(rain->sprite()->rotation(), 5.0f);
    EXPECT_FLOAT_EQ(rain->sortOffset(), 400);
}

// Fireflies and the light glow pulse between opacity 23 and 177, one cycle every 2.4 s; a paused
// firefly holds its opacity and its wobble.
TEST_F(SceneryTest, FirefliesAndTheGlowPulseBetween23And177Every2point4Seconds) {
    TGFormulas::fixSeed(11);
    auto batch = batchOf("l1_game");
    auto firefly = engine::make<EntityFirefly>(batch.get(), rectOf("AssetFirefly1"));
    auto glow = engine::make<EntityLightGlow>(batch.get(), rectOf("AssetLightGlow1"));
    EXPECT_EQ(glow->getOpacity(), 255);
    EXPECT_EQ(std::abs(firefly->velocity().x), 20);
    EXPECT_EQ(std::abs(firefly->velocity().y), 20);

    int low = 255, high = 0;
    for (int frame = 0; frame < 144; ++frame) { // 2.4 s
        firefly->update(kFrame);
        glow->update(kFrame);
        low = std::min<int>(low, firefly->getOpacity());
        high = std::max<int>(high, firefly->getOpacity());
        EXPECT_EQ(firefly->getOpacity(), glow->getOpacity());
    }
    EXPECT_LE(low, 24);
    EXPECT_GE(low, 23);
    EXPECT_GE(high, 176);
    EXPECT_LE(high, 177);
    EXPECT_NEAR(glow->pulseAngle(), 360, 1e-2);

    TGPoint before = firefly->position();
    uint8_t opacity = firefly->getOpacity();
    step(*firefly, 10, 0.0f);
    EXPECT_EQ(firefly->position().y, before.y);
    EXPECT_EQ(firefly->getOpacity(), opacity);
}

// Both signs of a firefly's drift come up, and a dandelion's scale lies in [0.5, 1).
TEST_F(SceneryTest, FireflyDriftAndDandelionSizeAreDrawnFromTheGenerator) {
    TGFormulas::fixSeed(3);
    auto batch = batchOf("l1_game");
    bool left = false, right = false, up = false, down = false;
    for (int i = 0; i < 40; ++i) {
        auto firefly = engine::make<EntityFirefly>(batch.get(), rectOf("AssetFirefly1"));
        (firefly->velocity().x < 0 ? left : right) = true;
        (firefly->velocity().y < 0 ? up : down) = true;
        auto seed = engine::make<EntityDandelion>(batch.get(), rectOf("AssetDandelion1"),
                                                  TGPointMath::makeX(5, -5, 0));
        EXPECT_GE(seed->getScale(), 0.5f);
        EXPECT_LT(seed->getScale(), 1.0f);
    }
    EXPECT_TRUE(left && right && up && down);
}

TEST_F(SceneryTest, BackgroundFadesDownExactlyAndUpToWithinSixOfItsTarget) {
    auto bg = engine::make<EntityBG>(batchOf("l1_game").get(), engine::makeRect(0, 0, 64, 64));
    EXPECT_EQ(bg->zLayer(), -100);
    bg->setDestColor({40, 90, 200});
    step(*bg, 200);
    EXPECT_EQ(bg->currentColor(), (engine::Color3{40, 90, 200}));
    EXPECT_EQ(bg->sprite()->color(), (engine::Color3{40, 90, 200}));

    bg->setDestColor({255, 255, 255});
    bg->update(kFrame);
    // ⌊(255 − 40) · 0.15⌋ = 32 in the first frame.
    EXPECT_EQ(bg->currentColor().r, 72);
    step(*bg, 200);
    engine::Color3 settled = bg->currentColor();
    for (uint8_t channel : {settled.r, settled.g, settled.b}) {
        EXPECT_LT(channel, 255);
        EXPECT_GE(channel, 249);
    }

    bg->setBothColor({10, 20, 30});
    EXPECT_EQ(bg->sprite()->color(), (engine::Color3{10, 20, 30}));
    step(*bg, 5);
    EXPECT_EQ(bg->currentColor(), (engine::Color3{10, 20, 30}));
    // setColor moves only the current colour: the fade goes back to the destination.
    bg->setColor({100, 20, 30});
    EXPECT_EQ(bg->sprite()->color(), (engine::Color3{100, 20, 30}));
    step(*bg, 100);
    EXPECT_EQ(bg->currentColor(), (engine::Color3{10, 20, 30}));
}

// A tile highlight left hidden while the camera pans, or moved while hidden, stands where one that
// was shown all along stands as soon as a frame after it is shown again.
TEST_F(SceneryTest, AHiddenTileHighlightShownAgainStandsWhereOneNeverHiddenStands) {
    struct Case {
        const char* name;
        TGPoint pan;    // per hidden frame
        TGPoint moveTo; // while hidden; zero: stays
    };
    const Case cases[] = {
        {"camera pans", TGPointMath::makeX(7, -3, 0), TGPointMath::zero()},
        {"moved", TGPointMath::zero(), TGPointMath::makeX(300, 90, 0)},
        {"both", TGPointMath::makeX(-4, 5, 0), TGPointMath::makeX(120, 260, 0)},
        {"nothing", TGPointMath::zero(), TGPointMath::zero()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto scene = runPackScene();
        TGSpriteBatch* game = scene->batch(PackScene::GAME);
        auto tile = [&] {
            auto t = engine::make<EntityTile>(game, rectOf("AssetPreviewTile1"));
            t->setAnchorPoint({0.5f, 0.5f});
            t->setPosition(TGPointMath::makeX(200, 150, 0));
            scene->addElement(t, 0);
            return t;
        };
        auto shown = tile();
        auto resting = tile();
        frames(2);
        resting->setVisible(false);
        for (int i = 0; i < 20; ++i) {
            scene->camera = TGPointMath::makeX(scene->camera.x + c.pan.x, scene->camera.y + c.pan.y, 0);
            frames();
        }
        if (c.moveTo.x != 0) {
            shown->setPosition(c.moveTo);
            resting->setPosition(c.moveTo);
        }
        resting->setVisible(true);
        frames();
        EXPECT_EQ(resting->sprite()->position(), shown->sprite()->position());
        EXPECT_TRUE(resting->sprite()->isVisible());
    }
}

// The battle HUD's pieces: the wave arrow and banner, the health bar, the summon meter and icon,
// and the result screen's stars and badge.
#include "PackFixture.h"

#include "definitions/ConstantsGame.h"
#include "engine/Label.h"
#include "entities/DisplayHealth.h"
#include "entities/EntityHUDStar.h"
#include "entities/EntitySummonTimer.h"
#include "entities/EntityWaveArrow.h"
#include "framework/TGCloudKeys.h"
#include "framework/TGEvents.h"

#include <string>

using engine::Ref;

using HudTest = PackFixture;

TEST_F(HudTest, WaveArrowBlinksEveryHalfSecondAndLivesFourSeconds) {
    auto arrow = engine::make<EntityWaveArrow>(batchOf("hud").get(), rectOf("AssetArrow1"));
    EXPECT_TRUE(arrow->movesWithCamera());
    EXPECT_EQ(arrow->zSort(), 0);
    std::vector<int> switches;
    uint8_t shown = arrow->getOpacity();
    int frame = 0;
    while (!arrow->removeFlag() && frame < 1000) {
        arrow->update(kFrame);
        ++frame;
        if (arrow->getOpacity() != shown) {
            shown = arrow->getOpacity();
            switches.push_back(frame);
        }
    }
    EXPECT_NEAR(frame * kFrame, 4.0f, 2 * kFrame);
    // Hidden and shown in turn, every half second, from 0.5 s to the end of its life.
    ASSERT_GE(switches.size(), 7u);
    ASSERT_LE(switches.size(), 8u);
    for (size_t i = 0; i < switches.size(); ++i)
        EXPECT_NEAR(switches[i] * kFrame, 0.5f * static_cast<float>(i + 1), 2 * kFrame) << i;
}

TEST_F(HudTest, WaveArrowVanishesWhenThePlayerPansAwayAndStopsListeningWhenGone) {
    auto batch = batchOf("hud");
    auto arrow = engine::make<EntityWaveArrow>(batch.get(), rectOf("AssetArrow1"));
    engine::NotificationCenter::instance().post(ConstantsEvent::EVENT_CHANGE_QUADRANT);
    EXPECT_TRUE(arrow->removeFlag());
    arrow = nullptr;
    // A destroyed arrow is no longer an observer (the sanitizer would catch the call).
    engine::NotificationCenter::instance().post(ConstantsEvent::EVENT_CHANGE_QUADRANT);
}

TEST_F(HudTest, WaveBannerShowsTheWaveSlidesAwayInItsLastSecondAndTakesItsLabelAlong) {
    auto scene = runPackScene();
    TGSpriteBatch* hud = scene->batch(PackScene::HUD);
    auto banner = engine::make<DisplayWaveIndicator>(hud, rectOf("AssetWaveIndicator1"), 3, 1.0f);
    banner->setMovesWithCamera(true);
    banner->setSlideOffset(TGPointMath::makeX(0, -200, 0), false, ConstantsEvent::EVENT_SLIDE_IN_WAVE,
                           ConstantsEvent::EVENT_SLIDE_OUT_WAVE);
    scene->addElement(banner, 15);
    EXPECT_EQ(banner->label()->mainLabel()->string(), "3");
    EXPECT_FLOAT_EQ(banner->position().x, ConstantsApp::_screenCenter.x);
    EXPECT_FLOAT_EQ(banner->position().y, 0.2f * ConstantsApp::_screenSize.height);
    // The number's container lives in the banner's node and so moves with it.
    ASSERT_NE(banner->secondaryNode(), nullptr);
    EXPECT_EQ(banner->label()->secondaryNode()->parent(), banner->secondaryNode());
    EXPECT_EQ(banner->secondaryNode()->parent(), scene.get());

    frames(110); // 1.83 s: still at home
    EXPECT_FALSE(banner->isSliding());
    EXPECT_FLOAT_EQ(banner->position().y, 0.2f * ConstantsApp::_screenSize.height);
    frames(15); // past 2 s
    EXPECT_TRUE(banner->isSliding());
    EXPECT_LT(banner->position().y, 0.2f * ConstantsApp::_screenSize.height);
    engine::Vec2 bannerOnScreen = banner->sprite()->position();
    EXPECT_EQ(banner->secondaryNode()->position(), bannerOnScreen);
    // It arrives out of view and then stays there without announcing the slide again.
    int arrivals = 0;
    engine::NotificationCenter::instance().observe(ConstantsEvent::EVENT_SLIDE_OUT_FINISH, this,
                                                   [&](engine::Dictionary*) { ++arrivals; });
    frames(60);
    EXPECT_EQ(arrivals, 1);
    EXPECT_TRUE(scene->elements().empty()) << "gone after 3 s";
    EXPECT_EQ(banner->label()->secondaryNode()->parent(), nullptr);
    engine::NotificationCenter::instance().remove(this);
}

TEST_F(HudTest, WaveBannerVanishesAtOnceWhenASummonStarts) {
    auto banner =
        engine::make<DisplayWaveIndicator>(batchOf("hud").get(), rectOf("AssetWaveIndicator1"), 1, 2.0f);
    EXPECT_FLOAT_EQ(banner->getScale(), 2.0f);
    banner->update(kFrame);
    EXPECT_FALSE(banner->removeFlag());
    TGCloud::instance()->setBoolean(CloudKey::BOOL_SUMMONING, true);
    // The scene steps everything with dt 0 during a summon.
    banner->update(0);
    EXPECT_TRUE(banner->removeFlag());
}

// The bar's width is the stored number as a fraction of the maximum, clamped to [0, 1].
TEST_F(HudTest, HealthBarWidthIsTheClampedFraction) {
    auto batch = batchOf("hud");
    struct Case {
        float stored, max, width;
    } const cases[] = {
        {30, 100, 0.3f}, {100, 100, 1}, {150, 100, 1}, {-20, 100, 0}, {0, 100, 0}, {5, 0, 0}, {5, -10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << " of " << c.max);
        TGCloud::instance()->setNumber(CloudKey::NUMBER_GAME_HEALTH, c.stored);
        auto bar = engine::make<DisplayHealth>(batch.get(), rectOf("AssetUIHealthBar1"),
                                               CloudKey::NUMBER_GAME_HEALTH, c.max);
        EXPECT_FLOAT_EQ(bar->sprite()->scaleX(), c.width);
        EXPECT_FLOAT_EQ(bar->fraction(), c.width);
    }
}

TEST_F(HudTest, HealthBarFollowsTheStoredNumberEveryFrame) {
    TGCloud* cloud = TGCloud::instance();
    cloud->setNumber(CloudKey::NUMBER_GAME_HEALTH, 100);
    auto bar = engine::make<DisplayHealth>(batchOf("hud").get(), rectOf("AssetUIHealthBar1"),
                                           CloudKey::NUMBER_GAME_HEALTH, 100);
    EXPECT_FLOAT_EQ(bar->sprite()->scaleX(), 1);
    cloud->setNumber(CloudKey::NUMBER_GAME_HEALTH, 90);
    EXPECT_FLOAT_EQ(bar->sprite()->scaleX(), 1) << "not before its step";
    bar->update(kFrame);
    EXPECT_FLOAT_EQ(bar->sprite()->scaleX(), 0.9f);
    EXPECT_FLOAT_EQ(bar->shownValue(), 90);
    cloud->setNumber(CloudKey::NUMBER_GAME_HEALTH, 250);
    bar->update(0);
    EXPECT_FLOAT_EQ(bar->sprite()->scaleX(), 1);
}

class SummonMeterTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        scene = runPackScene();
        TGSpriteBatch* hud = scene->batch(PackScene::HUD);
        meter = engine::make<EntitySummonTimer>(hud, rectOf("AssetUISummonCharge1"));
        icon = engine::make<EntitySummonIcon>(hud, rectOf("AssetUISummonIcon1"));
        meter->setSymbol(icon.get());
        scene->addElement(meter, 0);
        scene->addElement(icon, 0);
    }

    // The picture the meter's sprite shows now.
    engine::Rect shown() const { return meter->sprite()->textureRect(); }

    Ref<PackScene> scene;
    Ref<EntitySummonTimer> meter;
    Ref<EntitySummonIcon> icon;
};

// Eight steps while charging: "summon_8" (picture 1) while more than seven eighths remain down to
// "summon_1" (picture 8) in the last eighth; "summon_0" (picture 9) when full.
TEST_F(SummonMeterTest, MeterShowsOneOfItsEightPicturesByTheRemainingCharge) {
    const float full = ConstantsGame::summonCooldownTime();
    meter->doCooldown(full);
    EXPECT_FLOAT_EQ(meter->fullCharge(), full);
    struct Case {
        float remainingEighths;
        int step;
    } const cases[] = {{8, 8}, {7.01f, 8}, {7, 7}, {4.5f, 5}, {1.01f, 2}, {1, 1}, {0.001f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remainingEighths);
        TGCloud::instance()->setNumber(CloudKey::NUMBER_GAME_TIME_SUMMON, full * c.remainingEighths / 8);
        frames(1);
        EXPECT_EQ(meter->shownStep(), c.step);
        EXPECT_EQ(shown(), rectOf("AssetUISummonCharge" + std::to_string(9 - c.step)));
    }
    // At exactly 0 it stops changing until it is told that the charge is complete.
    TGCloud::instance()->setNumber(CloudKey::NUMBER_GAME_TIME_SUMMON, 0);
    frames(3);
    EXPECT_EQ(shown(), rectOf("AssetUISummonCharge8"));
    EXPECT_TRUE(meter->ready());
    meter->doCooldownCompleteAndFlash(true);
    frames(1);
    EXPECT_EQ(shown(), rectOf("AssetUISummonCharge9"));
    EXPECT_EQ(plays("sounds/hm_summon_ready.mp3"), 1u);
}

TEST_F(SummonMeterTest, ChargesOutsideTheFullRangeStillShowAStep) {
    // A remaining time above the full charge (a stored battle, a changed perk) shows the emptiest
    // picture; one stored without doCooldown is measured against the full charge.
    TGCloud::instance()->setNumber(CloudKey::NUMBER_GAME_TIME_SUMMON, 10000);
    frames(1);
    EXPECT_EQ(meter->shownStep(), 8);
    meter->doCooldown(0);
    EXPECT_FLOAT_EQ(TGCloud::instance()->getNumber(CloudKey::NUMBER_GAME_TIME_SUMMON), 0.01f);
    EXPECT_FALSE(meter->ready());
    frames(1);
    EXPECT_EQ(meter->shownStep(), 1);
}

TEST_F(SummonMeterTest, IconIsGreyWhileUsedAndPulsesWhileReady) {
    EXPECT_EQ(icon->state(), EntitySummonIcon::STATE_USED);
    EXPECT_EQ(icon->sprite()->color(), (engine::Color3{100, 100, 100}));
    frames(30);
    EXPECT_EQ(icon->sprite()->color(), (engine::Color3{100, 100, 100})) << "a used icon does not pulse";

    meter->doCooldownCompleteAndFlash(false);
    EXPECT_EQ(icon->state(), EntitySummonIcon::STATE_READY);
    int darkest = 255, brightest = 0;
    for (int frame = 0; frame < 144; ++frame) { // one pulse: 2.4 s
        frames(1);
        engine::Color3 c = icon->sprite()->color();
        EXPECT_EQ(c.r, c.g);
        EXPECT_EQ(c.g, c.b);
        darkest = std::min<int>(darkest, c.r);
        brightest = std::max<int>(brightest, c.r);
    }
    EXPECT_LE(darkest, 101);
    EXPECT_GE(brightest, 253);
    EXPECT_LE(brightest, 254);

    // Summoning uses the charge: a new cool-down greys the icon at once.
    meter->doCooldown(ConstantsGame::summonCooldownTime());
    EXPECT_EQ(icon->state(), EntitySummonIcon::STATE_USED);
    EXPECT_EQ(icon->sprite()->color(), (engine::Color3{100, 100, 100}));
}

// A star lights up when its delay runs out and pops from double size to rest; a badge pops at once.
TEST_F(HudTest, ResultStarLightsAfterItsDelayAndSettlesWithItsSounds) {
    TGCloud::instance()->setNumber(CloudKey::NUMBER_GAME_SCALE_MOD, 1);
    auto hud = batchOf("hud");
    auto star = engine::make<EntityHUDStar>(hud.get(), rectOf("AssetGameStarOff1"), 0.5f);
    auto unlit = engine::make<EntityHUDStar>(hud.get(), rectOf("AssetGameStarOff1"), 0);
    EXPECT_TRUE(star->movesWithCamera());
    step(*star, 29);
    step(*unlit, 29);
    EXPECT_FALSE(star->lit());
    EXPECT_EQ(audio->count("playEffect"), 0u);
    star->update(kFrame);
    star->update(kFrame);
    EXPECT_TRUE(star->lit());
    EXPECT_EQ(star->sprite()->textureRect(), rectOf("AssetGameStarOn1"));
    EXPECT_EQ(plays("sounds/hm_whoosh.mp3"), 1u);
    EXPECT_GT(star->getScale(), 1.5f);
    int frames = 0;
    while (star->currentScale() > star->restingScale() && frames++ < 100)
        star->update(kFrame);
    EXPECT_LT(frames, 20) << "a short pop";
    EXPECT_FLOAT_EQ(star->getScale(), 1.0f);
    EXPECT_EQ(plays("sounds/hm_powerup.mp3"), 1u);
    step(*star, 30);
    step(*unlit, 30);
    EXPECT_EQ(plays("sounds/hm_powerup.mp3"), 1u);
    EXPECT_FALSE(unlit->lit());
    EXPECT_EQ(unlit->sprite()->textureRect(), rectOf("AssetGameStarOff1"));
}

TEST_F(HudTest, ResultBadgePopsInFromDoubleSizeOnTheLargeScreens) {
    TGCloud::instance()->setNumber(CloudKey::NUMBER_GAME_SCALE_MOD, 1.2f);
    auto badge = engine::make<EntityHUDBadge>(batchOf("hud").get(), rectOf("AssetUIHighScore1"));
    EXPECT_FLOAT_EQ(badge->getScale(), 2.4f);
    EXPECT_FLOAT_EQ(badge->restingScale(), 1.2f);
    EXPECT_EQ(plays("sounds/hm_whoosh.mp3"), 1u);
    step(*badge, 60);
    EXPECT_FLOAT_EQ(badge->getScale(), 1.2f);
    EXPECT_EQ(plays("sounds/hm_explosion.mp3"), 1u);
    EXPECT_EQ(plays("sounds/hm_powerup.mp3"), 1u);
}

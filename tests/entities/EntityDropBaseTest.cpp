// Drops: collected by a finger put down on them (within 40·s, after 0.2 s, not while paused or
// summoning, not by dragging onto them), their effects and popups, the coin values, the 20 s of
// fight time they lie, and the snapshot record they are rebuilt from.
#include "EntityFixture.h"

#include "engine/headless/HeadlessRenderer.h"
#include "entities/EntityDropBase.h"
#include "framework/TGEvents.h"

using namespace entitytest;

namespace {

// Puts drops into a running scene, lets frames pass, sends touches and then reads the outcome from
// the scene, the cloud's numbers, the recorded events and the sound log. A touch only counts once
// a frame has run with the finger down, and a drop must first have lain 0.2 s, so the tests wait
// 0.25 s before a tap that should collect. The cloud is shared by all drops, so flags and numbers
// set there act on the whole scene. Coin values and records are checked on drops built directly,
// some of which never enter the scene.
class EntityDropBaseTest : public EntityFixture {
protected:
    // The null stands where a snapshot record could go, so the drop is built from the type, point
    // and factor given here. The test keeps its own handle, which lets it examine a drop after the
    // scene has let go of it.
    engine::Ref<EntityDropBase> drop(DROP_TYPE type, float x, float y, float factor = 0, int level = 0) {
        auto d = engine::make<EntityDropBase>(game(), static_cast<LEVEL_TYPE>(level), GAME_MODE_STORY,
                                              nullptr, type, TGPointMath::makeX(x, y, 0), factor);
        scene->addElement(d, 0);
        return d;
    }

    // Compares by address, so the caller must still hold the drop: a freed address could be taken
    // by another element.
    bool inScene(const EntityDropBase* d) const {
        for (const auto& element : scene->elements())
            if (element.get() == d)
                return true;
        return false;
    }

    // A finger put down at the point, held a frame, lifted.
    void tapAt(int id, float x, float y) {
        touchDown(id, x, y);
        // This frame must come before the lift, or no drop would be updated while the finger is
        // down.
        frames();
        touchUp(id, x, y);
        frames();
    }
};

} // namespace

TEST_F(EntityDropBaseTest, AFingerPutDownWithinFortyOfTheDropCollectsItOnceItHasLainAFifthOfASecond) {
    EventRecorder popups(ConstantsEvent::EVENT_SPAWN_POPUP);
    auto coin = drop(DROP_COIN, 200, 150);
    frames(framesFor(0.1f));
    tapAt(1, 200, 150);
    EXPECT_TRUE(inScene(coin.get())) << "touched within its first 0.2 s";
    // With the earlier 0.1 s and the two frames of the first tap, the drop is now older than 0.2
    // s.
    frames(framesFor(0.1f));
    tapAt(2, 200, 150);
    EXPECT_FALSE(inScene(coin.get()));
    EXPECT_EQ(popups.payloads.size(), 1u);

    // 39·s collects, 41·s does not, in every direction and at both scale constants.
    for (int graphics : {2, 3}) {
        // Setting 2 uses the scene that already stands; only 3 starts another. The centre and s()
        // are read after that, so the offsets follow the scale in force.
        if (graphics == 3)
            startScene(3, 1280, 720);
        SCOPED_TRACE(graphics);
        const float cx = ConstantsApp::_screenCenter.x, cy = ConstantsApp::_screenCenter.y;
        struct Case {
            float dx, dy; // times s
            bool collects;
        };
        // The diagonals show that the reach is a circle: 27 each way is 38.2 away and collects,
        // while 29.5 each way is 41.7 away and does not, though each side alone is below 40.
        const Case cases[] = {{39, 0, true},  {0, -39, true}, {-27, 27, true},
                              {41, 0, false}, {0, 41, false}, {-29.5f, -29.5f, false}};
        int finger = 10;
        for (const Case& c : cases) {
            auto d = drop(DROP_COIN, cx, cy);
            frames(framesFor(0.25f));
            tapAt(finger++, cx + c.dx * s(), cy + c.dy * s());
            EXPECT_EQ(!inScene(d.get()), c.collects) << c.dx << ", " << c.dy;
            // A missed drop would stay at the centre, so it is taken out by hand to leave the next
            // case alone with its own drop.
            d->setRemoveFlag(true);
            frames();
        }
    }
}

TEST_F(EntityDropBaseTest, AFingerDraggedAcrossTheDropDoesNotCollectIt) {
    auto coin = drop(DROP_COIN, 200, 150);
    frames(framesFor(0.25f));
    // The finger lands 100 units to the left, then moves in steps of 10 with a frame at each, so
    // it rests exactly on the drop at x = 200. Only the place where it went down may count.
    touchDown(1, 100, 150);
    frames();
    for (float x = 110; x <= 300; x += 10) {
        touchMove(1, x, 150);
        frames();
    }
    touchUp(1, 300, 150);
    frames();
    EXPECT_TRUE(inScene(coin.get()));
    tapAt(2, 205, 152);
    EXPECT_FALSE(inScene(coin.get())) << "a new finger on it collects it";
}

TEST_F(EntityDropBaseTest, EveryDropUnderANewFingerIsCollectedInTheSameFrame) {
    EventRecorder popups(ConstantsEvent::EVENT_SPAWN_POPUP);
    EventRecorder poofs(ConstantsEvent::EVENT_SPAWN_POOF);
    auto a = drop(DROP_COIN, 200, 150), b = drop(DROP_HASTE, 215, 150), c = drop(DROP_COIN, 200, 170);
    auto far = drop(DROP_COIN, 300, 150);
    frames(framesFor(0.25f));
    // The finger is 8.6 from a, 12.2 from b and 13.9 from c, but 95 from the fourth drop.
    touchDown(1, 205, 157);
    frames();
    // The flags are read with the finger still down, one frame after the touch, which shows that
    // no drop waits for the lift or takes the touch away from another.
    EXPECT_TRUE(a->removeFlag() && b->removeFlag() && c->removeFlag());
    EXPECT_FALSE(far->removeFlag());
    EXPECT_EQ(popups.payloads.size(), 3u);
    EXPECT_EQ(poofs.countOfType(POOF_SPARKLE), 3u);
    // Held still on the same spot, the finger collects nothing more.
    frames(5);
    EXPECT_EQ(popups.payloads.size(), 3u);
}

TEST_F(EntityDropBaseTest, WhilePausedOrSummoningTouchesCollectNothing) {
    for (const char* flag : {CloudKey::BOOL_PAUSED, CloudKey::BOOL_SUMMONING}) {
        SCOPED_TRACE(flag);
        auto coin = drop(DROP_COIN, 200, 150);
        frames(framesFor(0.25f));
        TGCloud::instance()->setBoolean(flag, true);
        tapAt(1, 200, 150);
        // The frames here and after the flag is cleared would reveal a touch that was stored and
        // acted on late.
        frames(3);
        TGCloud::instance()->setBoolean(flag, false);
        frames(3);
        EXPECT_TRUE(inScene(coin.get()));
        // Takes the coin away so that the second flag is tested with its own drop alone.
        coin->setRemoveFlag(true);
        frames();
    }
}

TEST_F(EntityDropBaseTest, AnUntouchedDropVanishesAfterTwentySecondsOfFightTimeWithoutReward) {
    EventRecorder popups(ConstantsEvent::EVENT_SPAWN_POPUP);
    EventRecorder poofs(ConstantsEvent::EVENT_SPAWN_POOF);
    auto coin = drop(DROP_HEALTH, 200, 150);
    // Health starts with room to rise, so the unchanged 50 at the end proves that the drop gave
    // nothing.
    TGCloud::instance()->setNumber(CloudKey::NUMBER_GAME_HEALTH_MAX, 100);
    TGCloud::instance()->setNumber(CloudKey::NUMBER_GAME_HEALTH, 50);
    frames(framesFor(8));
    // Time spent paused or in a summon does not count.
    TGCloud::instance()->setBoolean(CloudKey::BOOL_PAUSED, true);
    // Each halted stretch is 15 s, so counting even one of them would end the drop early: 8 + 15
    // is already past 20. Without them the fight time is 8 + 11.9 = 19.9 s, and the last 0.2 s
    // carries it over.
    frames(framesFor(15));
    TGCloud::instance()->setBoolean(CloudKey::BOOL_PAUSED, false);
    TGCloud::instance()->setBoolean(CloudKey::BOOL_SUMMONING, true);
    frames(framesFor(15));
    TGCloud::instance()->setBoolean(CloudKey::BOOL_SUMMONING, false);
    frames(framesFor(11.9f));
    EXPECT_TRUE(inScene(coin.get())) << "19.9 s of fight";
    frames(framesFor(0.2f));
    EXPECT_FALSE(inScene(coin.get()));
    EXPECT_TRUE(popups.payloads.empty());
    EXPECT_TRUE(poofs.payloads.empty()) << "no sparkle";
    EXPECT_EQ(TGCloud::instance()->getNumber(CloudKey::NUMBER_GAME_HEALTH), 50);
    EXPECT_EQ(audio->count("playEffect"), 0u);
}

TEST_F(EntityDropBaseTest, CollectingAppliesTheEffectAndAnnouncesIt) {
    TGCloud* cloud = TGCloud::instance();
    struct Case {
        DROP_TYPE type;
        const char* key;
        float before;
        float after;
        int popup;
        const char* sound;
    };
    // Health gains 20 here and stops at the maximum: 50 becomes 70, 90 becomes 100, and at a full
    // 100 the drop is still collected and announced. The summon time falls from 60 to 0.01, not to
    // 0. The bonus coin leaves the score at 0; its 20 travels in the popup.
    const Case cases[] = {
        {DROP_HEALTH, CloudKey::NUMBER_GAME_HEALTH, 90, 100, POPUP_HEALTH_UP, "sounds/hm_powerup.mp3"},
        {DROP_HEALTH, CloudKey::NUMBER_GAME_HEALTH, 100, 100, POPUP_HEALTH_UP, "sounds/hm_powerup.mp3"},
        {DROP_HEALTH, CloudKey::NUMBER_GAME_HEALTH, 50, 70, POPUP_HEALTH_UP, "sounds/hm_powerup.mp3"},
        // A second haste (or power) sets the time back to 20; it does not add.
        {DROP_HASTE, CloudKey::NUMBER_GAME_TIME_HASTE, 7, 20, POPUP_SPEED_UP, "sounds/hm_powerup.mp3"},
        {DROP_POWER, CloudKey::NUMBER_GAME_TIME_POWER, 12.5f, 20, POPUP_POWER_UP, "sounds/hm_powerup.mp3"},
        {DROP_SUMMON, CloudKey::NUMBER_GAME_TIME_SUMMON, 60, 0.01f, POPUP_SPECIAL_UP,
         "sounds/hm_powerup.mp3"},
        {DROP_COIN_BONUS, CloudKey::NUMBER_GAME_SCORE, 0, 0, POPUP_COINS, "sounds/coin.mp3"},
    };
    int finger = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        cloud->setNumber(CloudKey::NUMBER_GAME_HEALTH_MAX, 100);
        cloud->setNumber(c.key, c.before);
        // Cleared for each case, as the recorder is made anew, because most cases share one sound
        // and the counts must cover a single collection.
        audio->clear();
        EventRecorder popups(ConstantsEvent::EVENT_SPAWN_POPUP);
        auto d = drop(c.type, 180, 140);
        frames(framesFor(0.25f));
        tapAt(finger++, 181, 141);
        EXPECT_FLOAT_EQ(cloud->getNumber(c.key), c.after);
        ASSERT_EQ(popups.payloads.size(), 1u);
        const engine::Dictionary& popup = *popups.payloads[0];
        EXPECT_EQ(popup.get(ConstantsEvent::KEY_TYPE).asInt(), c.popup);
        EXPECT_FLOAT_EQ(popup.get(ConstantsEvent::KEY_AMOUNT).asFloat(), c.type == DROP_COIN_BONUS ? 20 : 0);
        // The tap was at 181, so 180 shows that the popup appears at the drop and not at the
        // finger.
        EXPECT_EQ(ConstantsEvent::pointFromDict(popup, ConstantsEvent::KEY_POS).x, 180);
        EXPECT_EQ(audio->count("playEffect", c.sound), 1u);
    }
}

TEST_F(EntityDropBaseTest, ACoinIsWorthTheLocationsBasePlusItsSpreadTimesTheWaveFactor) {
    struct Case {
        DROP_TYPE type;
        int level;
        float wave; // the wave index; the factor is wave / 10 at quality 1
        int lowest, highest;
    };
    // At factor 0 the value is exact: 1 at location 0, 2 at location 1, 5 at location 4. In the
    // cases with a factor above 0 the lowest value is one higher, 2 or 6, and the highest grows
    // with the factor, from 2 at wave 1 to 4 at wave 10 for location 0. The bonus coin stays at
    // 20, and drops that are not coins are worth 0.
    const Case cases[] = {
        {DROP_COIN, 0, 0, 1, 1},          {DROP_COIN, 0, 1, 2, 2},   {DROP_COIN, 0, 10, 2, 4},
        {DROP_COIN, 1, 0, 2, 2},          {DROP_COIN, 4, 0, 5, 5},   {DROP_COIN, 4, 5, 6, 10},
        {DROP_COIN_BONUS, 3, 12, 20, 20}, {DROP_HASTE, 0, 10, 0, 0}, {DROP_SUMMON, 2, 10, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "type " << c.type << " location " << c.level << " wave " << c.wave);
        // Both start outside the possible values, so the first drop sets them.
        int lowest = 1 << 30, highest = -1;
        // Equal arguments can give different amounts, so many drops are built and both ends of the
        // range must turn up. The widest range here has five values, 6 to 10.
        for (int i = 0; i < 300; ++i) {
            // No frame runs and the drop never joins the scene: its amount is already settled by
            // the constructor.
            EntityDropBase d(game(), static_cast<LEVEL_TYPE>(c.level), GAME_MODE_STORY, nullptr, c.type,
                             TGPointMath::makeX(100, 100, 0), c.wave / 10);
            lowest = std::min(lowest, static_cast<int>(d.amount()));
            highest = std::max(highest, static_cast<int>(d.amount()));
        }
        EXPECT_EQ(lowest, c.lowest);
        EXPECT_EQ(highest, c.highest);
    }
}

TEST_F(EntityDropBaseTest, EachTypeShowsItsPictureAndAnUnknownTypeRemovesItself) {
    TGUtilAssetManager* assets = TGCloud::instance()->assetManager();
    struct Case {
        DROP_TYPE type;
        const char* asset;
    };
    for (const Case& c :
         {Case{DROP_COIN, "AssetCoin1"}, Case{DROP_COIN_BONUS, "AssetCoin1"},
          Case{DROP_HASTE, "AssetPowerupTime1"}, Case{DROP_HEALTH, "AssetPowerupHealth1"},
          Case{DROP_POWER, "AssetPowerupStength1"}, Case{DROP_SUMMON, "AssetPowerupSummon1"}}) {
        auto d = drop(c.type, 100, 100);
        EXPECT_EQ(d->sprite()->textureRect(), assets->getScaledRectByAssetId(c.asset)) << c.asset;
        // Without this, an asset id that finds nothing could pass the comparison above with two
        // empty rectangles.
        EXPECT_NE(d->sprite()->textureRect(), engine::Rect{});
        EXPECT_FALSE(d->removeFlag());
        // The depth is the drop's y plus 12·s: at s = 1, a drop at y = 100 sorts at 112.
        EXPECT_FLOAT_EQ(d->zSort(), 100 + 12 * s()) << "sorted by its foot among creatures and items";
    }
    for (int type : {0, 7, -3}) {
        // Emptied for each type, so that the count of one below belongs to this drop.
        capturedLog->lines.clear();
        auto d = drop(static_cast<DROP_TYPE>(type), 100, 100);
        EXPECT_TRUE(d->removeFlag()) << type;
        EXPECT_EQ(logsContaining("Drop: no drop of type"), 1u);
    }
}

TEST_F(EntityDropBaseTest, ADropIsRebuiltFromItsRecordOrCopiedFromALiveOne) {
    auto record = textRecord({"5", "-1.5", "320.5", "210.25", "4", "0", "1", "300", "200", "0"});
    // DROP_NONE and a zero point are passed beside the record, so the type and position read back
    // below can only have come from the record.
    auto rebuilt = engine::make<EntityDropBase>(game(), LEVEL_TYPE_ARCADE, GAME_MODE_STORY, record.get(),
                                                DROP_NONE, TGPointMath::zero(), 1.0f);
    EXPECT_EQ(numbers(*rebuilt->snapshotRecord()),
              (std::vector<float>{5, -1.5f, 320.5f, 210.25f, 4, 0, 1, 300, 200, 0}));
    EXPECT_EQ(rebuilt->sprite()->textureRect(),
              TGCloud::instance()->assetManager()->getScaledRectByAssetId("AssetPowerupStength1"));
    EXPECT_FLOAT_EQ(rebuilt->lifeTimer(), 20) << "a rebuilt drop lies 20 s afresh";

    auto live = drop(DROP_COIN, 150, 120, 1.0f);
    // Ages the drop first, so the copy is compared with one that has been running and not with a
    // new one.
    frames(7);
    auto copy = engine::make<EntityDropBase>(game(), LEVEL_TYPE_ODDITY_BARN, GAME_MODE_STORY, live.get());
    EXPECT_EQ(numbers(*copy->snapshotRecord()), numbers(*live->snapshotRecord()));

    // A drop flying to its target (state 1) is not collectable.
    scene->addElement(rebuilt, 0);
    rebuilt->setPosition(TGPointMath::makeX(320.5f, 210.25f, 0));
    // The tap lands about 0.56 from the drop, far inside the reach, so distance cannot be why it
    // stays.
    tapAt(1, 320, 210);
    EXPECT_TRUE(inScene(rebuilt.get()));

    // Two ways to be unreadable: four fields where a full record has ten, and ten fields with a
    // letter in place of a number.
    for (const auto& bad : {textRecord({"1", "0.2", "1", "2"}),
                            textRecord({"1", "0.2", "x", "2", "0", "3", "0", "1", "2", "0"})}) {
        capturedLog->lines.clear();
        auto broken = engine::make<EntityDropBase>(game(), LEVEL_TYPE_ODDITY_BARN, GAME_MODE_STORY, bad.get(),
                                                   DROP_NONE, TGPointMath::zero(), 1.0f);
        // The constructor still yields an object; the failure shows as a raised remove flag and
        // one log line.
        EXPECT_TRUE(broken->removeFlag());
        EXPECT_EQ(logsContaining("Drop: unreadable record"), 1u);
    }
}

TEST_F(EntityDropBaseTest, ACoinIsDrawnWithItsPictureFromTheGameSheetWhereItLies) {
    engine::RecordingRenderer renderer;
    engine::Director::instance().setRenderer(&renderer);
    auto coin = drop(DROP_COIN, 200, 150);
    frames();
    const engine::Rect picture = TGCloud::instance()->assetManager()->getScaledRectByAssetId("AssetCoin1");
    const engine::Texture* sheet = game()->texture();
    bool drawn = false;
    for (const auto& draw : renderer.draws()) {
        // Quads from other textures are passed over, since one of them could match in size and
        // place by chance.
        if (draw.texture != sheet)
            continue;
        const engine::Quad& q = draw.quad;
        // Corners 0 and 1 share a horizontal edge and give the width; corners 0 and 2 lie opposite
        // each other, so their midpoint is the centre.
        const float width = std::fabs(q.corners[1].x - q.corners[0].x);
        const float cx = (q.corners[0].x + q.corners[2].x) / 2, cy = (q.corners[0].y + q.corners[2].y) / 2;
        // The anchor is the centre; the screen's y is upwards.
        drawn = drawn || (std::fabs(width - picture.size.width) < 0.01f && std::fabs(cx - 200) < 0.01f &&
                          std::fabs(cy - (ConstantsApp::_screenSize.height - 150)) < 0.01f);
    }
    EXPECT_TRUE(drawn) << renderer.draws().size() << " quads drawn";
    // The renderer is a local of this test and the director was given its address, so it must be
    // withdrawn before the test returns. The check above is an EXPECT, which lets this line run
    // even when it fails.
    engine::Director::instance().setRenderer(nullptr);
}

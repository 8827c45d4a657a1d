// Summoning in the battle: the icon's refusals, the curtain and the location's character, the
// frozen battle, the end of the show hitting the quadrant in view, and the new charge.
#include "BattleFixture.h"

#include "definitions/QuadrantDef.h"
#include "engine/NotificationCenter.h"
#include "framework/TGEvents.h"
#include "progress/ManagerUnlocks.h"

#include <functional>
#include <typeinfo>

class BattleSummon : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        AppWorld::setEnemyFactory([](int type, TGSpriteBatch* batch, GAME_MODE mode, TileDef* tile) {
            return engine::Ref<EntityEnemyBase>(
                EntityEnemyBase::createOnTile<HardyCreature>(batch, mode, tile, type));
        });
        engine::NotificationCenter::instance().observe(ConstantsEvent::EVENT_SPAWN_SCREEN_CLEAR, this,
                                                       [this](engine::Dictionary*) { ++screenClears; });
    }

    // The fight with its own creatures gone and the meter full (a summon power-up's 0.01 s).
    void readyFight(int poi = 4) {
        startFight(poi);
        settleCamera();
        for (const auto& creature : world->enemies())
            creature->setRemoveFlag(true);
        fillMeter();
    }
    void fillMeter() {
        setNumber(CloudKey::NUMBER_GAME_TIME_SUMMON, 0.01f);
        frames(2);
    }

    void tapSummonIcon() { tapButton(world->summonIcon()); }

    // Frames until the summon has ended (at most 30 s).
    int playOutSummon() {
        int frame = 0;
        while (flag(CloudKey::BOOL_SUMMONING) && frame < 1800) {
            frames(1);
            ++frame;
        }
        return frame;
    }

    EntityEnemyBase* creatureIn(int quadrant, int lane, int index) {
        TileDef* tile = Database::instance()->getQuadrant(quadrant)->getTileWithLaneAndIndex(lane, index);
        return world->_addEnemyOfType(0, tile);
    }

    int charactersOnStage() const {
        int count = 0;
        for (const auto& element : world->elements())
            count += dynamic_cast<EntitySummonBase*>(element.get()) != nullptr &&
                     dynamic_cast<EntitySummonGnome*>(element.get()) == nullptr;
        return count;
    }

    int screenClears = 0;
};

// The icon does nothing while the meter charges, with the map zoomed out, during the pause or
// outside the fight; once the reason is gone the same tap summons.
TEST_F(BattleSummon, TheIconIsIgnoredWhileChargingZoomedOutPausedOrOutsideTheFight) {
    struct Case {
        const char* how;
        std::function<void()> block;
        std::function<void()> unblock;
    };
    const Case cases[] = {
        {"charging",
         [] {
             setNumber(CloudKey::NUMBER_GAME_TIME_SUMMON, 40);
             frames(1);
         },
         [this] { fillMeter(); }},
        {"zoomed out",
         [this] {
             tapButton(world->zoomButton());
             settleCamera();
             ASSERT_NEAR(world->zoomScale(), AppWorld::kZoomOverview, 0.001f);
         },
         [this] {
             tapWorld(TGPointMath::makeX(100, 100, 0));
             settleCamera();
             frames(20);
         }},
        {"paused",
         [this] {
             tapButton(world->pauseButton());
             frames(1);
             ASSERT_TRUE(flag(CloudKey::BOOL_PAUSED));
         },
         [this] {
             tapButton(world->pauseButtons()[0].get());
             frames(1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        readyFight();
        ASSERT_TRUE(world->summonMeter()->ready());
        c.block();
        tapSummonIcon();
        frames(1);
        EXPECT_FALSE(flag(CloudKey::BOOL_SUMMONING));
        EXPECT_EQ(world->summonBackground(), nullptr);
        EXPECT_EQ(charactersOnStage(), 0);
        c.unblock();
        ASSERT_TRUE(world->summonMeter()->ready());
        tapSummonIcon();
        EXPECT_TRUE(flag(CloudKey::BOOL_SUMMONING)) << "the same tap works once nothing stands in the way";
        TearDown();
        SetUp();
    }
    // Before the fight: the item choice, with the meter full.
    start(4);
    frames(5);
    ASSERT_NE(world->gameState(), AppWorld::STATE_FIGHT);
    setNumber(CloudKey::NUMBER_GAME_TIME_SUMMON, 0);
    if (world->summonMeter())
        world->summonMeter()->doCooldownCompleteAndFlash(false);
    if (world->summonIcon())
        tapSummonIcon();
    frames(1);
    EXPECT_FALSE(flag(CloudKey::BOOL_SUMMONING));
    EXPECT_EQ(charactersOnStage(), 0);
}

// A summon freezes the battle until its show ends; a second tap meanwhile calls no second
// character. The end clears the quadrant in view only (creatures and items alike), lifts the
// curtain and starts the full 90 s charge again.
TEST_F(BattleSummon, ASummonHitsTheQuadrantInViewOnceAndRechargesFully) {
    readyFight();
    const int here = world->currentQuadrant();
    const int there = (here + 1) % 4;
    // Held: what the clear kills leaves the battle's lists.
    engine::Ref<EntityEnemyBase> near(creatureIn(here, 2, 4));
    engine::Ref<EntityEnemyBase> far(creatureIn(there, 2, 4));
    TileDef* itemTile = Database::instance()->getQuadrant(here)->getTileWithLaneAndIndex(1, 6);
    engine::Ref<EntityWeapon> item(world->_addWeaponOfType(0, itemTile));
    TileDef* farItemTile = Database::instance()->getQuadrant(there)->getTileWithLaneAndIndex(1, 6);
    engine::Ref<EntityWeapon> farItem(world->_addWeaponOfType(0, farItemTile));
    ASSERT_TRUE(near && far && item && farItem);
    const float itemHP = item->currentHP();
    const float spawned = static_cast<float>(world->enemiesSpawned());

    tapSummonIcon();
    ASSERT_TRUE(flag(CloudKey::BOOL_SUMMONING));
    EXPECT_FALSE(world->zoomButton()->isActive()) << "the magnifying glass is off during a summon";
    EXPECT_EQ(audio->count("playEffect", "sounds/hm_explosion.mp3"), 1u);
    ASSERT_NE(world->summonBackground(), nullptr);
    EXPECT_EQ(charactersOnStage(), 1);
    frames(30);
    tapSummonIcon();
    EXPECT_EQ(charactersOnStage(), 1) << "no second summon while the first runs";

    playOutSummon();
    EXPECT_FALSE(flag(CloudKey::BOOL_SUMMONING));
    EXPECT_EQ(screenClears, 1);
    EXPECT_EQ(world->summonBackground(), nullptr);
    EXPECT_FLOAT_EQ(near->currentHP(), 400);
    EXPECT_FLOAT_EQ(far->currentHP(), 500) << "another quadrant keeps its health";
    EXPECT_FLOAT_EQ(item->currentHP(), itemHP - 100);
    EXPECT_FLOAT_EQ(farItem->currentHP(), itemHP);
    EXPECT_EQ(static_cast<float>(world->enemiesSpawned()), spawned) << "nothing spawned while frozen";

    // The full charge again: 90 s without the perk, counting down only in the fight's time.
    // (The frame of the clear may already count its own step of the new charge.)
    EXPECT_NEAR(number(CloudKey::NUMBER_GAME_TIME_SUMMON), 90, 1.5f / 60);
    EXPECT_FLOAT_EQ(world->summonMeter()->fullCharge(), 90);
    EXPECT_FALSE(world->summonMeter()->ready());
    EXPECT_TRUE(world->zoomButton()->isActive());
    frames(60);
    EXPECT_NEAR(number(CloudKey::NUMBER_GAME_TIME_SUMMON), 89, 0.05f);
    tapSummonIcon();
    EXPECT_FALSE(flag(CloudKey::BOOL_SUMMONING)) << "a charging meter refuses";
    // The curtain fades out on the fight's own time and goes.
    frames(120);
    for (const auto& element : world->elements())
        EXPECT_EQ(dynamic_cast<EntitySummonBG*>(element.get()), nullptr);
}

// Each location calls its own character on its own curtain colour, and each show ends the
// summon by itself with exactly one screen clear.
TEST_F(BattleSummon, EachLocationSummonsItsCharacterAndItsShowEndsTheSummonOnce) {
    struct Case {
        int poi;
        const char* character;
        engine::Color3 curtain;
    };
    const Case cases[] = {
        {0, typeid(EntitySummonGnomeTitan).name(), {255, 255, 255}},
        {4, typeid(EntitySummonBrockFistwell).name(), {200, 100, 100}},
        {8, typeid(EntitySummonMomAndPop).name(), {0, 0, 200}},
        {12, typeid(EntitySummonTheUrsagon).name(), {150, 100, 200}},
        {16, typeid(EntitySummonAeonTot).name(), {0, 0, 150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.poi);
        readyFight(c.poi);
        tapSummonIcon();
        ASSERT_NE(world->summonCharacter(), nullptr);
        const EntitySummonBase& character = *world->summonCharacter();
        EXPECT_STREQ(typeid(character).name(), c.character);
        engine::Color3 tint = world->summonBackground()->sprite()->color();
        if (c.poi == 8) {
            // Mom and pop turn it grey as they come up together.
            EXPECT_EQ(tint.b, 200);
        } else {
            EXPECT_EQ(tint.r, c.curtain.r);
            EXPECT_EQ(tint.g, c.curtain.g);
            EXPECT_EQ(tint.b, c.curtain.b);
        }
        int frame = playOutSummon();
        EXPECT_LT(frame, 1800) << "the show ended the summon";
        EXPECT_EQ(screenClears, 1);
        frames(60);
        EXPECT_EQ(screenClears, 1);
        EXPECT_EQ(charactersOnStage(), 0);
        screenClears = 0;
        TearDown();
        SetUp();
    }
}

// A screen clear posted outside a summon (no show running) hurts nothing and starts no charge.
TEST_F(BattleSummon, AStrayScreenClearOutsideASummonChangesNothing) {
    readyFight();
    EntityEnemyBase* near = creatureIn(world->currentQuadrant(), 2, 4);
    engine::NotificationCenter::instance().post(
        ConstantsEvent::EVENT_SPAWN_SCREEN_CLEAR,
        ConstantsEvent::dictForEventSpawnPos(TGPointMath::zero(), 100).get());
    EXPECT_FLOAT_EQ(near->currentHP(), 500);
    EXPECT_TRUE(world->summonMeter()->ready());
}

// The meter charges over 90 s of the fight, 75 s with the "Speed Reader" perk: the first charge of
// a battle and the new one after a summon, played frame by frame (time stands still before the
// fight and while the summon plays).
TEST_F(BattleSummon, TheSpeedReaderPerkChargesTheMeterInSeventyFiveSecondsInsteadOfNinety) {
    struct Case {
        int perk;
        float seconds;
    };
    for (const Case& c : {Case{0, 90}, Case{1, 75}}) {
        SCOPED_TRACE(c.perk);
        ManagerUnlocks::instance()->setLevelForUnlock("unlock_perk_speed_reader", c.perk);
        // Frames of the fight until the meter is full, with the summon icon tried on the way.
        auto framesToFull = [this] {
            int frame = 0;
            for (; frame < framesFor(100) && !world->summonMeter()->ready(); ++frame) {
                if (frame % 600 == 0) {
                    tapSummonIcon();
                    EXPECT_FALSE(flag(CloudKey::BOOL_SUMMONING)) << "charging at frame " << frame;
                }
                frames(1);
            }
            return frame;
        };
        start(4);
        frames(31);
        const float before = number(CloudKey::NUMBER_GAME_TIME_SUMMON);
        EXPECT_FLOAT_EQ(before, c.seconds) << "nothing charged before the fight";
        readConversation();
        ASSERT_EQ(world->gameState(), AppWorld::STATE_FIGHT);
        const float charged = before - number(CloudKey::NUMBER_GAME_TIME_SUMMON);
        EXPECT_NEAR(framesToFull() + framesFor(charged), framesFor(c.seconds), 2);
        EXPECT_FLOAT_EQ(world->summonMeter()->fullCharge(), c.seconds);

        tapSummonIcon();
        ASSERT_TRUE(flag(CloudKey::BOOL_SUMMONING));
        playOutSummon();
        EXPECT_NEAR(number(CloudKey::NUMBER_GAME_TIME_SUMMON), c.seconds, 1.5f / 60);
        EXPECT_NEAR(framesToFull(), framesFor(c.seconds), 2) << "the full charge again after a summon";
        ManagerUnlocks::instance()->setLevelForUnlock("unlock_perk_speed_reader", 0);
        TearDown();
        SetUp();
    }
}

// The builders' jobs from the walk out to the walk back, the slot build timers, the building and
// the placement highlight, driven frame by frame through a scene on the real pack.
#include "PackFixture.h"

#include "definitions/Database.h"
#include "definitions/QuadrantDef.h"
#include "definitions/WeaponDefs.h"
#include "engine/AnimationCache.h"
#include "entities/EntityBuildTimer.h"
#include "entities/EntityBuilder.h"
#include "entities/EntityBuilding.h"
#include "framework/TGCloudKeys.h"
#include "framework/TGEvents.h"
#include "framework/TGFormulas.h"
#include "progress/ManagerUnlocks.h"

#include <cmath>
#include <vector>

using engine::Ref;

namespace {

struct Posted {
    int type;
    TGPoint pos;
};

} // namespace

class BuilderTest : public PackFixture {
protected:
    void SetUp() override {
        PackFixture::SetUp();
        ManagerUnlocks::instance()->resetToInitialLevels();
        Database::instance()->clearData();
        TGFormulas::fixSeed(7);
        scene = runPackScene();
        auto& centre = engine::NotificationCenter::instance();
        centre.observe(ConstantsEvent::EVENT_SPAWN_WEAPON, this, [this](engine::Dictionary* payload) {
            built.push_back(payload->get(ConstantsEvent::KEY_TYPE).asInt());
            builtOn.push_back(payload->get(ConstantsEvent::KEY_TILE).as<TileDef>());
        });
        centre.observe(ConstantsEvent::EVENT_SPAWN_POOF, this, [this](engine::Dictionary* payload) {
            if (payload->get(ConstantsEvent::KEY_TYPE).asInt() == POOF_BUILD)
                puffs.push_back(
                    {POOF_BUILD, ConstantsEvent::pointFromDict(*payload, ConstantsEvent::KEY_POS)});
        });
        builder = EntityEnemyBase::createOnTile<EntityBuilderTobin>(game(), GAME_MODE_STORY, tile(0, 4));
        scene->addElement(builder, 0);
        timer = engine::make<EntityBuildTimer>(scene->batch(PackScene::HUD), TGPointMath::makeX(30, 60, 0),
                                               builder.get());
        slotIcon = engine::make<TGElement>(scene->batch(PackScene::HUD), rectOf("AssetIconFence1"), true);
        slotButton = engine::make<TGButtonObject>(
            engine::make<TGElement>(scene->batch(PackScene::HUD), rectOf("AssetIconFence1"), true),
            scene.get(), [] {});
        timer->setButton(slotButton, slotIcon);
        scene->addElement(timer, 0);
        scene->addElement(slotIcon, 0);
    }
    void TearDown() override {
        engine::NotificationCenter::instance().remove(this);
        builder = nullptr;
        timer = nullptr;
        scene = nullptr;
        ManagerUnlocks::instance()->resetToInitialLevels();
        PackFixture::TearDown();
    }

    TGSpriteBatch* game() const { return scene->batch(PackScene::GAME); }
    static TileDef* tile(int lane, int index, int quadrant = QUADRANT_LOWER_LEFT) {
        return Database::instance()->getQuadrant(quadrant)->getTileWithLaneAndIndex(lane, index);
    }
    // Sends the builder to build a fence on the tile, as the world does on a drop.
    void send(TileDef* onto, WEAPON kind = WEAPON_FENCE) {
        onto->doReserve(true);
        builder->buildWeapon(kind, onto, timer.get());
        timer->setBuilder(builder.get());
    }
    // Frames until the predicate holds (at most limit); -1 when it never does.
    template <typename Predicate>
    int framesUntil(Predicate done, int limit = 2000) {
        for (int frame = 1; frame <= limit; ++frame) {
            frames(1);
            if (done())
                return frame;
        }
        return -1;
    }

    Ref<PackScene> scene;
    Ref<EntityBuilder> builder;
    Ref<EntityBuildTimer> timer;
    Ref<TGElement> slotIcon;
    Ref<TGButtonObject> slotButton;
    std::vector<int> built;
    std::vector<TileDef*> builtOn;
    std::vector<Posted> puffs;
};

TEST_F(BuilderTest, IdleBuilderIsInvisibleAndFreeUntilItsFirstJob) {
    EXPECT_EQ(builder->state(), EntityBuilder::STATE_BUILDER_IDLE);
    EXPECT_FALSE(builder->active());
    EXPECT_EQ(builder->getOpacity(), 0);
    frames(30);
    EXPECT_EQ(builder->getOpacity(), 0) << "no fade-in while idle";
    EXPECT_FLOAT_EQ(builder->currentHP(), 1000);
    EXPECT_FLOAT_EQ(builder->progress(), 0);
    EXPECT_TRUE(timer->ready());
    EXPECT_EQ(timer->getOpacity(), 0);
    // The overlay's picture is its one-picture animation "idle", shown still: nothing to step.
    const engine::Animation* idle = timer->animationCache()->animationByName("idle");
    ASSERT_NE(idle, nullptr);
    ASSERT_EQ(idle->frames().size(), 1u);
    EXPECT_EQ(timer->sprite()->textureRect(), idle->frames().front()->rect());
    EXPECT_EQ(timer->sprite()->textureRect(), rectOf("AssetIconOverlay1"));
    EXPECT_EQ(timer->sprite()->numberOfRunningActions(), 0u);
}

// One job from start to end: out from the lane's last tile, hammer, item, cooldown, back, idle.
TEST_F(BuilderTest, AJobWalksOutBuildsPostsTheItemAndWalksBackToIdle) {
    TileDef* onto = tile(2, 3);
    send(onto);
    TileDef* home = tile(2, 8);
    const float s = ConstantsApp::scaleConstant();
    EXPECT_EQ(builder->state(), EntityBuilder::STATE_BUILDER_WALK);
    EXPECT_TRUE(builder->active());
    EXPECT_FLOAT_EQ(builder->position().x, home->position().x);
    EXPECT_FLOAT_EQ(builder->position().y, home->position().y + 25 * s);
    EXPECT_NEAR(std::hypot(builder->velocity().x, builder->velocity().y), 200 * s, 1e-3);
    EXPECT_EQ(builder->getOpacity(), 255);
    // Tile 3 lies up and to the left of tile 8 in this quadrant: the builder faces left and walks up.
    frames(1);
    EXPECT_LT(builder->sprite()->scaleX(), 0);
    EXPECT_EQ(builder->animName(), "tobin_move_up");

    ASSERT_GT(framesUntil([&] { return builder->state() == EntityBuilder::STATE_BUILDER_BUILD; }), 0);
    EXPECT_EQ(builder->animName(), "tobin_build_up");
    EXPECT_TRUE(built.empty());
    ASSERT_GT(framesUntil([&] { return !built.empty(); }), 0);
    EXPECT_EQ(built, std::vector<int>{WEAPON_FENCE});
    EXPECT_EQ(builtOn, std::vector<TileDef*>{onto});
    EXPECT_EQ(plays("sounds/hm_weapon_place.mp3"), 1u);
    EXPECT_TRUE(builder->returning());
    EXPECT_EQ(builder->destination(), home);
    // The last puff is the finished build's, on the tile's centre.
    ASSERT_FALSE(puffs.empty());
    EXPECT_FLOAT_EQ(puffs.back().pos.x, onto->position().x);
    EXPECT_FLOAT_EQ(puffs.back().pos.y, onto->position().y);

    // Walking back it fades out near the building and ends idle, invisible and free.
    int lowest = 255;
    ASSERT_GT(framesUntil([&] {
                  lowest = std::min<int>(lowest, builder->getOpacity());
                  return !builder->active();
              }),
              0);
    EXPECT_LT(lowest, 255);
    EXPECT_EQ(builder->getOpacity(), 0);
    EXPECT_FALSE(builder->returning());
    EXPECT_EQ(builder->animName(), "tobin_build_up");
}

// Hammering time per job: 2 s, 1.5 s with "Improved Tools", half of either under haste.
TEST_F(BuilderTest, ImprovedToolsAndHasteShortenTheHammering) {
    struct Case {
        bool tools;
        bool haste;
        float seconds;
    } const cases[] = {{false, false, 2.0f}, {true, false, 1.5f}, {false, true, 1.0f}, {true, true, 0.75f}};
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tools " << c.tools << ", haste " << c.haste);
        ManagerUnlocks::instance()->setLevelForUnlock("unlock_perk_improved_tools", c.tools ? 1 : 0);
        TGCloud::instance()->setNumber(CloudKey::NUMBER_GAME_TIME_HASTE, c.haste ? 20.0f : 0.0f);
        built.clear();
        send(tile(row++, 8)); // on the lane's last tile: no walk, hammering from the first frame
        frames(1);
        ASSERT_EQ(builder->state(), EntityBuilder::STATE_BUILDER_BUILD);
        EXPECT_FLOAT_EQ(builder->buildDuration(), c.tools ? 1.5f : 2.0f);
        int hammering = framesUntil([&] { return !built.empty(); });
        EXPECT_NEAR(hammering * kFrame, c.seconds, 1.5f * kFrame);
        ASSERT_GT(framesUntil([&] { return !builder->active(); }), 0);
        timer->doCooldownCompleteAndFlash(false);
    }
}

TEST_F(BuilderTest, SlotCooldownStartsWhenTheBuildCompletesNotWhenTheItemIsDropped) {
    const float cooldown = Database::instance()->getWeapon(WEAPON_FENCE)->cooldown();
    send(tile(1, 5));
    EXPECT_FALSE(timer->ready());
    EXPECT_TRUE(timer->building());
    EXPECT_FLOAT_EQ(timer->cooldown(), 0);
    EXPECT_EQ(timer->sprite()->color(), (engine::Color3{0, 0, 0}));
    EXPECT_EQ(timer->getOpacity(), 100);
    // While building, the overlay's height is the builder's progress.
    ASSERT_GT(framesUntil([&] { return builder->progress() > 0.5f; }), 0);
    // The timer steps before the builder in a frame: it shows the progress of one frame earlier.
    EXPECT_NEAR(timer->sprite()->scaleY(), builder->progress(), kFrame / builder->buildDuration() + 1e-4f);
    EXPECT_FLOAT_EQ(timer->cooldown(), 0);
    EXPECT_TRUE(slotButton->isActive());

    ASSERT_GT(framesUntil([&] { return !built.empty(); }), 0);
    EXPECT_FALSE(timer->building());
    EXPECT_FLOAT_EQ(timer->cooldownMax(), cooldown);
    EXPECT_NEAR(timer->cooldown(), cooldown, kFrame * 1.01f);
    EXPECT_EQ(timer->sprite()->color(), (engine::Color3{255, 0, 0}));
    EXPECT_FALSE(slotButton->isActive());
    EXPECT_EQ(slotIcon->sprite()->color(), (engine::Color3{100, 100, 100}));

    // Halfway through, the red overlay is half drained; at the end the slot is ready with a flash.
    frames(static_cast<int>(cooldown / 2 / kFrame));
    EXPECT_NEAR(timer->sprite()->scaleY(), 0.5f, 0.01f);
    EXPECT_FALSE(timer->ready());
    ASSERT_GT(framesUntil([&] { return timer->ready(); }), 0);
    EXPECT_EQ(plays("sounds/hm_ready.mp3"), 1u);
    EXPECT_TRUE(slotButton->isActive());
    EXPECT_EQ(slotIcon->sprite()->color(), (engine::Color3{255, 255, 255}));
    EXPECT_EQ(timer->getOpacity(), 255);
    int fade = framesUntil([&] { return timer->getOpacity() == 0; });
    // d(flash)/dt = −(765 − 2 · flash): gone after ln 3 / 2 = 0.55 s.
    EXPECT_NEAR(fade * kFrame, 0.55f, 2 * kFrame);
}

TEST_F(BuilderTest, CooldownRunsTwiceAsFastUnderHasteAndHoldsDuringATutorialHold) {
    timer->doCooldown(10);
    TGCloud* cloud = TGCloud::instance();
    cloud->setBoolean(CloudKey::BOOL_COOLDOWN_HOLD, true);
    frames(120);
    EXPECT_FLOAT_EQ(timer->cooldown(), 10);
    cloud->setBoolean(CloudKey::BOOL_COOLDOWN_HOLD, false);
    cloud->setNumber(CloudKey::NUMBER_GAME_TIME_HASTE, 5);
    frames(60);
    EXPECT_NEAR(timer->cooldown(), 8, 1e-3);
    cloud->setNumber(CloudKey::NUMBER_GAME_TIME_HASTE, 0);
    frames(60);
    EXPECT_NEAR(timer->cooldown(), 7, 1e-3);
}

// During a summon the hammering goes on silently: no sound and no dust until it ends.
TEST_F(BuilderTest, ASummonSilencesTheHammeringButNotTheWork) {
    send(tile(3, 8));
    frames(20); // 0.33 s: at least one hammer stroke
    EXPECT_GE(plays("sounds/hm_hammer.mp3"), 1u);
    size_t dust = puffs.size();
    EXPECT_GE(dust, 1u);
    const TGPoint centre = tile(3, 8)->position();
    for (const Posted& puff : puffs) {
        EXPECT_LE(std::abs(puff.pos.x - centre.x), 10);
        EXPECT_LE(std::abs(puff.pos.y - centre.y), 10);
    }

    audio->clear();
    TGCloud::instance()->setBoolean(CloudKey::BOOL_SUMMONING, true);
    float worked = builder->buildProgress();
    engine::Rect picture = builder->sprite()->textureRect();
    bool animating = false;
    for (int frame = 0; frame < 60; ++frame) {
        frames(1);
        animating = animating || builder->sprite()->textureRect() != picture;
    }
    EXPECT_EQ(plays("sounds/hm_hammer.mp3"), 0u);
    EXPECT_EQ(puffs.size(), dust);
    EXPECT_TRUE(animating) << "the builder keeps hammering";
    EXPECT_FLOAT_EQ(builder->buildProgress(), worked) << "the fight's time stands still";

    TGCloud::instance()->setBoolean(CloudKey::BOOL_SUMMONING, false);
    ASSERT_GT(framesUntil([&] { return !built.empty(); }), 0);
    EXPECT_GE(plays("sounds/hm_hammer.mp3"), 1u);
}

// A target less than 40·s away is reached in the first frame; the next tile (48·s) is not.
TEST_F(BuilderTest, ATargetWithinFortyUnitsIsReachedInTheFirstFrame) {
    // (The registry's map is built once, for the first screen: scale constant 1 here.)
    const float s = ConstantsApp::scaleConstant();
    auto nessa = EntityEnemyBase::createOnTile<EntityBuilderNessa>(game(), GAME_MODE_STORY, tile(0, 4));
    nessa->buildWeapon(WEAPON_FENCE, tile(4, 8), timer.get());
    nessa->update(kFrame);
    EXPECT_EQ(nessa->state(), EntityBuilder::STATE_BUILDER_BUILD);

    TileDef* next = tile(4, 7);
    nessa->buildWeapon(WEAPON_FENCE, next, timer.get());
    const TGPoint& t = nessa->target();
    EXPECT_GT(std::hypot(t.x - nessa->position().x, t.y - nessa->position().y), 40 * s);
    nessa->update(kFrame);
    EXPECT_EQ(nessa->state(), EntityBuilder::STATE_BUILDER_WALK);
    int walked = 1;
    while (nessa->state() == EntityBuilder::STATE_BUILDER_WALK && walked < 100) {
        nessa->update(kFrame);
        ++walked;
    }
    // 48 away at 200/60 a frame: after the second frame 41.3 remain, within 40 + one frame's step.
    EXPECT_EQ(walked, 2);
}

TEST_F(BuilderTest, EachBuilderHammersWithItsOwnSoundAndArt) {
    auto nessa = EntityEnemyBase::createOnTile<EntityBuilderNessa>(game(), GAME_MODE_STORY, tile(0, 3));
    scene->addElement(nessa, 0);
    EXPECT_EQ(nessa->buildSound(), "sounds/hm_ratchet.mp3");
    EXPECT_EQ(builder->buildSound(), "sounds/hm_hammer.mp3");
    nessa->buildWeapon(WEAPON_ORB, tile(1, 8, QUADRANT_UPPER_LEFT), timer.get());
    frames(25);
    // In the upper quadrants the builder hammers facing down.
    EXPECT_EQ(nessa->animName(), "nessa_build_down");
    EXPECT_GE(plays("sounds/hm_ratchet.mp3"), 1u);
    EXPECT_EQ(plays("sounds/hm_hammer.mp3"), 0u);
}

// The building is drawn for the battle's location and never fades in.
TEST_F(BuilderTest, BuildingShowsTheLocationsPictureAtItsScale) {
    struct Case {
        int worldType;
        const char* picture;
        float scale;
    } const cases[] = {{0, "AssetBuilding11", 1.3f},
                       {1, "AssetBuilding41", 1.3f},
                       {2, "AssetBuilding31", 1.4f},
                       {3, "AssetBuilding21", 1.4f},
                       {4, "AssetBuilding51", 1.3f}};
    const TGPoint at = TGPointMath::makeX(480, 320, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.worldType);
        TGCloud::instance()->setNumber(CloudKey::NUMBER_GAME_WORLD_TYPE, static_cast<float>(c.worldType));
        // One batch per location, as each battle draws from its own location's sheet.
        auto sheet = batchOf("l1_game");
        scene->addChild(sheet);
        auto building = EntityEnemyBase::createAtPoint<EntityBuilding>(sheet.get(), GAME_MODE_STORY, at,
                                                                       TGPointMath::zero());
        scene->addElement(building, 0);
        frames(1);
        EXPECT_EQ(building->sprite()->textureRect(), rectOf(c.picture));
        EXPECT_FLOAT_EQ(building->sprite()->scaleY(), c.scale);
        EXPECT_EQ(building->getOpacity(), 255);
        float dx = c.worldType == 1 ? -5 : 0, dy = c.worldType == 1 ? -10 : 0;
        EXPECT_FLOAT_EQ(building->position().x, at.x + dx);
        EXPECT_FLOAT_EQ(building->position().y, at.y + dy);
    }
}

TEST_F(BuilderTest, PreviewIsHiddenUntilShownAndScalesBothWays) {
    TGCloud::instance()->setNumber(CloudKey::NUMBER_GAME_SCALE_MOD, 1.2f);
    auto preview = EntityPreview::create(game(), TGPointMath::makeX(100, 100, 0));
    scene->addElement(preview, 0);
    frames(1);
    EXPECT_EQ(preview->getOpacity(), 0);
    EXPECT_FALSE(preview->sprite()->isVisible());
    EXPECT_EQ(preview->sprite()->textureRect(), rectOf("AssetPreview1"));
    EXPECT_EQ(preview->zSort(), 0);
    preview->setScaleX(1);
    EXPECT_FLOAT_EQ(preview->sprite()->scaleX(), 1.75f * 1.2f);
    EXPECT_FLOAT_EQ(preview->sprite()->scaleY(), 1.75f * 1.2f);
}

// The combat entity base: damage and death, the damage sound's guard, facing by quadrant, idle
// noise, cooldown, fade-in, leaving the stage, the power-up sparkle, the drop roll, movement
// between tiles and the snapshot record a battle is resumed from.
#include "EntityFixture.h"

#include "definitions/Database.h"
#include "definitions/QuadrantDef.h"
#include "entities/EntityEnemyBase.h"
#include "framework/TGEvents.h"
#include "framework/TGUtils.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

using namespace entitytest;

namespace {

constexpr const char* kHitSound = "sounds/hm_percivals_pal_hit.mp3";
constexpr const char* kDeathSound = "sounds/hm_death1.mp3";
constexpr const char* kIdleSound = "sounds/hm_moan_1.mp3";

// A sound name that outlives the call, as the creatures' own are.
const std::string& sound(const char* name) {
    // Getters such as sfxDamaged return a reference, so the text must live on after the call. Map
    // nodes do not move when others are added, so a reference handed out earlier stays valid.
    static std::map<std::string, std::string, std::less<>> names;
    // An existing entry is left as it is, so asking twice for one name gives the same string
    // object.
    return names.try_emplace(name, name).first->second;
}

// A creature as the creature classes build on the base: real pictures, sounds, a walk animation
// started by its state, a fade-in from opacity 0.
class TestCreature : public EntityEnemyBase {
public:
    explicit TestCreature(float hp = 1, int kind = 0) : _baseHP(hp), _kind(kind) {}

    void construct(TGSpriteBatch* batch, GAME_MODE mode, TileDef* tile) override {
        EntityEnemyBase::construct(batch, mode, tile);
        // This comes after the base's construct so that nothing done there can overwrite it. The
        // fade-in and restore tests rely on a fresh creature starting at 0.
        setOpacity(0);
    }
    using EntityEnemyBase::construct;
    // setState(1) starts "moaner_move_dn" by name, so the name has to be parsed here before that
    // state is entered.
    void initAnimations(TGSpriteBatch* batch) override {
        TGUtils::parseAnimation("moaner_move_dn", "AssetMoaner", TGPointMath::TGMakeRange(1, 6), batch);
        TGUtils::parseAnimation("moaner_attack_in_dn", "AssetMoaner", TGPointMath::TGMakeRange(7, 2), batch);
    }
    // The base takes the new state first, then the call is recorded. The restore test reads the
    // record to prove that a resumed state came through this override and was not written straight
    // into the field.
    void setState(int state) override {
        EntityEnemyBase::setState(state);
        statesSet.push_back(state);
        if (state == 1)
            setAnimation("moaner_move_dn", 0.2f);
    }
    // The hooks just count, so a test can tell one call from none or from two.
    void doActionOnCooldownComplete() override { ++cooldownActions; }
    void updateHealthState() override { ++healthUpdates; }
    // With scaling off, health starts at exactly the number given to the constructor, which the
    // damage sums in the tests depend on.
    bool doesScaleHP() const override { return false; }
    float statBaseHP() const override { return _baseHP; }
    int enemyType() const override { return _kind; }
    const std::string& sfxDamaged() const override { return sound(kHitSound); }
    const std::string& sfxDestroyed() const override { return sound(kDeathSound); }
    const std::string& sfxIdle() const override { return sound(idle ? kIdleSound : ""); }

    // Set this before construct: the idle timer has to hold its first draw by the time the
    // creature joins the scene.
    bool idle = false;
    std::vector<int> statesSet;
    int cooldownActions = 0;
    int healthUpdates = 0;

private:
    float _baseHP;
    int _kind;
};

// An item that keeps its picture unmirrored wherever it stands.
class TestLockedItem : public EntityEnemyBase {
public:
    // The facing test sets this item beside a creature in the same quadrant, so the lock is the
    // reason their horizontal scales differ in quadrants 1 and 2.
    bool isScaleXLocked() const override { return true; }
    int weaponID() const override { return 3; }
    bool doesScaleHP() const override { return false; }
    float statBaseHP() const override { return 3; }
    const std::string& sfxDestroyed() const override { return sound("sounds/hm_weapon_destroyed.mp3"); }
};

// An item with several damage looks.
class TestFence : public EntityEnemyBase {
public:
    bool doesScaleHP() const override { return false; }
    float statBaseHP() const override { return 6; }
    // Five looks over 6 health do not divide evenly, which makes the rounding visible.
    int healthStates() const override { return 5; }
};

// Tests compare the returned pointers, so the same three numbers must lead to the same TileDef
// object on every call.
TileDef* tileAt(int quadrant, int lane, int index) {
    return Database::instance()->getQuadrant(quadrant)->getTileWithLaneAndIndex(lane, index);
}

class EntityEnemyBaseTest : public EntityFixture {
protected:
    // The extra arguments travel through createOnTile to T, which is how a test chooses a
    // creature's health. The returned reference keeps the entity readable after the scene has let
    // it go.
    template <typename T = TestCreature, typename... Args>
    engine::Ref<T> spawn(TileDef* tile, Args&&... args) {
        auto entity =
            EntityEnemyBase::createOnTile<T>(game(), GAME_MODE_STORY, tile, std::forward<Args>(args)...);
        // frames() steps what is in the scene, so an entity that is created but not added does not
        // age, move or make a noise.
        scene->addElement(entity, 0);
        return entity;
    }
};

} // namespace

TEST_F(EntityEnemyBaseTest, TwoHitsInOneFrameKillOnceWithOneDeathSoundAndOnePuff) {
    // A creature counts towards the saved kills; an item dying the same way does not.
    struct Case {
        bool creature;
        float kills;
        const char* deathSound;
    };
    for (const Case& c : {Case{true, 1, kDeathSound}, Case{false, 0, "sounds/hm_weapon_destroyed.mp3"}}) {
        SCOPED_TRACE(c.creature ? "creature" : "item");
        // The counter is shared through the cloud store, so the creature's kill would otherwise
        // still be there when the item's case expects 0.
        TGCloud::instance()->setNumber(CloudKey::NUMBER_SAVE_ENEMIES_KILLED, 0);
        audio->clear();
        EventRecorder poofs(ConstantsEvent::EVENT_SPAWN_POOF);
        // Held by the base type so that one set of checks serves both classes.
        engine::Ref<EntityEnemyBase> entity;
        if (c.creature)
            entity = spawn<TestCreature>(tileAt(0, 2, 3), 1.0f);
        else
            entity = spawn<TestLockedItem>(tileAt(0, 2, 3));
        // Read from the entity because the two start differently: the creature with 1, the item
        // with 3. The first hit brings either to exactly 0. A second one that was still applied
        // would leave -1 or -3 and repeat the kill, the sound and the puff.
        float hp = entity->currentHP();
        entity->doModifyHP(-hp, engine::Color3{255, 0, 0});
        entity->doModifyHP(-hp, engine::Color3{255, 0, 0});

        EXPECT_FLOAT_EQ(entity->currentHP(), 0);
        EXPECT_TRUE(entity->removeFlag());
        EXPECT_EQ(TGCloud::instance()->getNumber(CloudKey::NUMBER_SAVE_ENEMIES_KILLED), c.kills);
        EXPECT_EQ(audio->count("playEffect", c.deathSound), 1u);
        // Asked for once (the sound manager's own cool-down would hide a second request).
        EXPECT_EQ(logsContaining(std::string("playEffect ") + c.deathSound), 1u);
        // An assertion rather than an expectation, because the next lines index the first payload.
        ASSERT_EQ(poofs.countOfType(POOF_SMACK), 1u);
        EXPECT_EQ(ConstantsEvent::pointFromDict(*poofs.payloads[0], ConstantsEvent::KEY_POS).x,
                  entity->position().x);
        // The hits were red, so a white puff shows that the hit's tint is not passed on to it.
        EXPECT_EQ(ConstantsEvent::colorFromDict(*poofs.payloads[0]), (engine::Color3{255, 255, 255}));
        // The hits just raise the remove flag; the scene acts on it during a frame. The local
        // reference keeps the address from being reused, so the pointer comparison below is sound.
        frames();
        for (const auto& element : scene->elements())
            EXPECT_NE(element.get(), entity.get()) << "the scene dropped the dead entity";
    }
}

// Health starts at 10, so none of the three hits kills and each takes the path of a wounded
// creature.
TEST_F(EntityEnemyBaseTest, DamageSoundKeepsQuietForHalfASecondWhileEveryHitFlashes) {
    auto creature = spawn(tileAt(0, 1, 2), 10.0f);
    const engine::Color3 red{255, 0, 0}, white{255, 255, 255};

    // The tint the caller passes does not matter: the flash is the entity's own.
    creature->doModifyHP(-1, white);
    EXPECT_EQ(creature->color(), red);
    // The entity's colour and its picture's colour are checked apart, because the tint has to
    // reach what is drawn.
    EXPECT_EQ(creature->sprite()->color(), red);
    frames(framesFor(0.3f));
    EXPECT_NE(creature->color(), red) << "the flash eases back towards white";
    creature->doModifyHP(-1, white);
    EXPECT_EQ(creature->color(), red);
    EXPECT_EQ(audio->count("playEffect", kHitSound), 1u) << "the second hit came 0.3 s after the first";

    // The quiet time runs from the last sound played, not from the last hit. The silent hit was
    // 0.25 s ago but the sound 0.55 s ago, so this hit is heard. Restarting the guard on every hit
    // would keep a creature under steady fire silent.
    frames(framesFor(0.25f));
    creature->doModifyHP(-1, red);
    EXPECT_EQ(audio->count("playEffect", kHitSound), 2u) << "0.55 s after the first sound";

    // Healing neither flashes nor sounds.
    frames(400);
    // 400 frames are well over six seconds, so the flash has finished and any red seen after
    // healing would be new.
    EXPECT_EQ(creature->color(), white);
    EXPECT_FALSE(creature->isColorEasing());
    creature->doModifyHP(+2, red);
    EXPECT_EQ(creature->color(), white);
    // 10 - 1 - 1 - 1 + 2 = 9: the hit that made no sound still cost its health.
    EXPECT_FLOAT_EQ(creature->currentHP(), 9);
    EXPECT_EQ(audio->count("playEffect", kHitSound), 2u);
}

TEST_F(EntityEnemyBaseTest, FacingIsMirroredInQuadrantsOneAndTwoUnlessTheClassLocksIt) {
    // Set before anything is spawned. A modifier other than 1 shows that mirroring changes the
    // sign and keeps the size.
    TGCloud::instance()->setNumber(CloudKey::NUMBER_GAME_SCALE_MOD, 1.2f);
    for (int quadrant = 0; quadrant < QUADRANT_COUNT; ++quadrant) {
        SCOPED_TRACE(quadrant);
        const float facing = (quadrant == 1 || quadrant == 2) ? -1.2f : 1.2f;
        auto creature = spawn(tileAt(quadrant, 0, 0));
        EXPECT_FLOAT_EQ(creature->scaleX(), facing);
        // Mirroring is horizontal, so the vertical scale stays positive in all quadrants.
        EXPECT_FLOAT_EQ(creature->sprite()->scaleY(), 1.2f);
        // The stored scale must carry the sign too. If it were +1.2 beside a shown -1.2, easing
        // towards it would turn the picture round again, which the check after 30 frames would
        // catch.
        EXPECT_FLOAT_EQ(creature->storedScaleX(), facing);
        auto item = spawn<TestLockedItem>(tileAt(quadrant, 0, 4));
        EXPECT_FLOAT_EQ(item->scaleX(), 1.2f);
        // The scale easing of the element must not pull the mirrored picture back.
        frames(30);
        EXPECT_FLOAT_EQ(creature->scaleX(), facing);
        EXPECT_FLOAT_EQ(creature->storedScaleX(), facing);
    }
    // Built by points there is no quadrant to face.
    auto shot = EntityEnemyBase::createAtPoint<TestCreature>(
        game(), GAME_MODE_STORY, TGPointMath::makeX(100, 50, 0), TGPointMath::makeX(-30, 0, 0));
    EXPECT_FLOAT_EQ(shot->scaleX(), 1.2f);
    EXPECT_EQ(shot->tile(), nullptr);
    // The first point is the position and the second the velocity; it is kept as given, since
    // there is no tile to aim at.
    EXPECT_FLOAT_EQ(shot->velocity().x, -30);
}

TEST_F(EntityEnemyBaseTest, IdleNoiseComesFirstWithinTwentySecondsThenEveryTenToTwenty) {
    for (uint64_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        // The seed goes in before the creature is built, because the first wait is drawn during
        // its construction.
        TGFormulas::seed(seed);
        audio->clear();
        // Made by hand instead of through spawn, which would run construct before the idle flag
        // could be set.
        auto creature = engine::make<TestCreature>(1000.0f);
        creature->idle = true;
        creature->construct(game(), GAME_MODE_STORY, tileAt(0, 0, 0));
        scene->addElement(creature, 0);
        const float first = creature->idleNoiseTimer();
        EXPECT_GE(first, 0.1f);
        EXPECT_LT(first, 20.1f);

        std::vector<float> plays;
        // The first noise comes by 20.1 s and the gaps last at most 20 s, so the fourth falls at
        // about 80 s in the slowest case. Frames count from 1 so that a noise is timed at the end
        // of the frame that played it.
        for (int frame = 1; frame <= framesFor(80); ++frame) {
            size_t before = audio->count("playEffect", kIdleSound);
            frames();
            if (audio->count("playEffect", kIdleSound) > before)
                plays.push_back(static_cast<float>(frame) * frameSeconds());
        }
        ASSERT_GE(plays.size(), 4u);
        // The timer is looked at once a frame, so a noise can be off by up to one frame from the
        // drawn time. The gaps below get the same allowance.
        EXPECT_NEAR(plays[0], first, frameSeconds());
        for (size_t i = 1; i < plays.size(); ++i) {
            EXPECT_GE(plays[i] - plays[i - 1], 10.0f - frameSeconds());
            EXPECT_LE(plays[i] - plays[i - 1], 20.0f + frameSeconds());
        }
        // Taken out before the next seed, or its noises would mix with those of the next creature.
        creature->setRemoveFlag(true);
        frames();
    }
    // A class without an idle sound never counts.
    auto quiet = spawn(tileAt(0, 0, 0));
    EXPECT_EQ(quiet->idleNoiseTimer(), 0);
}

TEST_F(EntityEnemyBaseTest, CooldownRunsTheClassActionOnceAndFadeInReachesFullAtTwoHundredPerSecond) {
    auto creature = spawn(tileAt(0, 0, 1));
    EXPECT_EQ(creature->getOpacity(), 0);
    creature->setCooldown(1.0f);
    // Within a frame of 1 s (sixty float steps of 1/60 do not quite make 1).
    frames(framesFor(1.0f) - 1);
    EXPECT_EQ(creature->cooldownActions, 0);
    EXPECT_GT(creature->cooldown(), 0);
    // 200 per second: about 197 after 59 frames, kept to the fraction.
    EXPECT_NEAR(creature->getOpacity(), 200 * (framesFor(1.0f) - 1) * frameSeconds(), 1.0f);
    // 61 frames in all, one more than a second needs, which absorbs the float remainder left after
    // 60.
    frames(2);
    EXPECT_EQ(creature->cooldownActions, 1);
    EXPECT_EQ(creature->cooldown(), 0);
    // About 1.3 s have now passed, and 200 × 1.3 = 260 is beyond 255, so the opacity has to stop
    // at full. The action count must also stay at 1, as a finished cooldown does not fire again.
    frames(framesFor(0.3f));
    EXPECT_EQ(creature->cooldownActions, 1);
    EXPECT_EQ(creature->getOpacity(), 255);

    // Paused frames (dt 0) stop both.
    creature->setCooldown(0.5f);
    creature->setOpacity(0);
    TGCloud::instance()->setBoolean(CloudKey::BOOL_PAUSED, true);
    frames(60);
    // Compared exactly, not within a tolerance: a paused frame must take nothing at all from the
    // timer.
    EXPECT_EQ(creature->cooldown(), 0.5f);
    EXPECT_EQ(creature->getOpacity(), 0);
}

TEST_F(EntityEnemyBaseTest, AnEntityBeyondSevenHundredFiftyFromTheStageCentreIsRemovedWithoutAPuff) {
    for (int graphics : {2, 3}) {
        if (graphics == 3)
            startScene(3, 1280, 720);
        SCOPED_TRACE(graphics);
        EventRecorder poofs(ConstantsEvent::EVENT_SPAWN_POOF);
        // Read after startScene, since another screen setup may place the centre elsewhere.
        const float cx = ConstantsApp::_screenCenterStage.x;
        struct Case {
            float dx;
            bool removed;
        };
        // One unit inside and one outside the limit on both sides. The offset is multiplied by
        // s(), so the limit is in design units and holds for both graphics settings.
        for (const Case& c : {Case{749, false}, Case{-749, false}, Case{751, true}, Case{-751, true}}) {
            auto shot = EntityEnemyBase::createAtPoint<TestCreature>(
                game(), GAME_MODE_STORY, TGPointMath::makeX(cx + c.dx * s(), 100, 0), TGPointMath::zero());
            scene->addElement(shot, 0);
            // One frame is enough for the check to run, and with zero velocity the shot is still
            // where it was put.
            frames();
            EXPECT_EQ(shot->removeFlag(), c.removed) << c.dx;
        }
        EXPECT_EQ(poofs.countOfType(POOF_SMACK), 0u);
    }
}

// Coins, the bonus coin and -1, which stands for no forced type, do not glitter; the power-ups do.
TEST_F(EntityEnemyBaseTest, APowerUpCarrierGlittersEveryFifthToTwoFifthsOfASecond) {
    struct Case {
        int dropType;
        bool glitters;
    };
    for (const Case& c : {Case{-1, false}, Case{DROP_COIN, false}, Case{DROP_COIN_BONUS, false},
                          Case{DROP_HASTE, true}, Case{DROP_SUMMON, true}}) {
        SCOPED_TRACE(c.dropType);
        auto creature = spawn(tileAt(3, 1, 1));
        creature->setDropType(c.dropType);
        // Made anew for each case so that its payloads start empty.
        EventRecorder poofs(ConstantsEvent::EVENT_SPAWN_POOF);
        std::vector<int> at;
        // At the longest wait of 0.4 s, four seconds hold about ten sparkles, hence the minimum
        // below.
        for (int frame = 0; frame < framesFor(4); ++frame) {
            size_t before = poofs.payloads.size();
            frames();
            if (poofs.payloads.size() > before)
                at.push_back(frame);
        }
        if (!c.glitters) {
            EXPECT_TRUE(at.empty());
        } else {
            EXPECT_EQ(poofs.countOfType(POOF_SPARKLE), poofs.payloads.size());
            ASSERT_GE(at.size(), 10u);
            for (size_t i = 1; i < at.size(); ++i) {
                // A timer counted in frames can run late but not early, so the lower bound allows
                // just for float error and the upper one for a whole frame.
                EXPECT_GE((at[i] - at[i - 1]) * frameSeconds(), 0.2f - 1e-4f);
                EXPECT_LE((at[i] - at[i - 1]) * frameSeconds(), 0.4f + frameSeconds());
            }
            EXPECT_EQ(ConstantsEvent::colorFromDict(*poofs.payloads.back()), (engine::Color3{255, 255, 255}));
        }
        creature->setRemoveFlag(true);
        frames();
    }
}

TEST_F(EntityEnemyBaseTest, TheDropRollFollowsTheTableOrTheForcedType) {
    auto creature = spawn(tileAt(0, 0, 5));
    EventRecorder drops(ConstantsEvent::EVENT_SPAWN_DROP);
    // 99 shares × 100, so the expected count of a type is its share times 100: 93 gives 9300, 2
    // gives 200 and 1 gives 100. Chance spreads a count of 200 by about 14, so the band of 60 is
    // over four times that.
    constexpr int kRolls = 9900;
    for (int i = 0; i < kRolls; ++i)
        creature->doDrop();
    ASSERT_EQ(drops.payloads.size(), static_cast<size_t>(kRolls));
    // 93 : 2 : 2 : 1 : 1 of 99, within a generous band for this many draws.
    EXPECT_NEAR(drops.countOfType(DROP_COIN), 9300, 150);
    for (int type : {DROP_HASTE, DROP_POWER})
        EXPECT_NEAR(drops.countOfType(type), 200, 60) << type;
    for (int type : {DROP_HEALTH, DROP_SUMMON})
        EXPECT_NEAR(drops.countOfType(type), 100, 45) << type;
    // The bonus coin has no share in the table; further down it is reached by forcing it.
    EXPECT_EQ(drops.countOfType(DROP_COIN_BONUS), 0u);
    const engine::Dictionary& last = *drops.payloads.back();
    EXPECT_FLOAT_EQ(last.get(ConstantsEvent::KEY_QUALITY).asFloat(), 1.0f);
    EXPECT_EQ(ConstantsEvent::pointFromDict(last, ConstantsEvent::KEY_POS).y, creature->position().y);

    // 0 is a type that can be forced, so the test for a forced type must look at the sign.
    // Treating 0 as unset would roll the table instead.
    for (int forced : {0, int(DROP_COIN_BONUS), int(DROP_HEALTH)}) {
        drops.payloads.clear();
        creature->setDropType(forced);
        for (int i = 0; i < 20; ++i)
            creature->doDrop();
        EXPECT_EQ(drops.countOfType(forced), 20u) << forced;
    }
}

TEST_F(EntityEnemyBaseTest, MovesAtItsSpeedTowardTheNextTileOfItsLane) {
    auto creature = spawn(tileAt(1, 3, 0));
    EXPECT_FLOAT_EQ(creature->velocity().length, 0) << "it stands on its destination";
    creature->targetNextTile();
    TileDef* next = tileAt(1, 3, 1);
    ASSERT_EQ(creature->destination(), next);
    // The speed is 25 design units per second, scaled by s() to the stage.
    EXPECT_NEAR(creature->velocity().length, 25 * s(), 1e-3f);
    const float dx = next->position().x - creature->position().x;
    const float dy = next->position().y - creature->position().y;
    // Divided by both lengths, the cross product is the sine of the angle between the velocity and
    // the way to the tile. It is 0 when they are parallel but also when they are opposite, so the
    // dot product below must be positive as well.
    const float cross = creature->velocity().x * dy - creature->velocity().y * dx;
    EXPECT_NEAR(cross / (creature->velocity().length * std::hypot(dx, dy)), 0, 1e-5f) << "aimed at the tile";
    EXPECT_GT(creature->velocity().x * dx + creature->velocity().y * dy, 0);

    // Index 8 ends the lane. Asking for the next tile there must keep the destination rather than
    // clear it or run past the end.
    creature->setDestination(tileAt(1, 3, 8));
    creature->targetNextTile();
    EXPECT_EQ(creature->destination(), tileAt(1, 3, 8)) << "the last tile has no next one";
}

TEST_F(EntityEnemyBaseTest, HealthStatesRoundTheHealthFractionUp) {
    auto fence = spawn<TestFence>(tileAt(0, 0, 4));
    struct Case {
        float damage;
        int state;
    };
    // 6 health over 5 looks: 6 → 5, 5 → 5 (4.17 rounded up), 3.6 → 3, 0.1 → 1.
    for (const Case& c : {Case{0, 5}, Case{1, 5}, Case{1.4f, 3}, Case{3.5f, 1}}) {
        // One fence takes all the hits, so the damage adds up: 6 - 0 - 1 - 1.4 - 3.5 = 0.1. That
        // leaves 0.1 × 5 / 6 = 0.08, and rounding up keeps it at look 1 while any health remains.
        fence->doModifyHP(-c.damage, engine::Color3{255, 0, 0});
        EXPECT_EQ(fence->healthState(), c.state) << fence->currentHP();
    }
}

TEST_F(EntityEnemyBaseTest, RestoreFromARecordReproducesEveryStoredField) {
    struct Case {
        const char* scale;
        float expectedScale; // 0: the scale the entity was built with
    };
    // A negative scale is a mirrored picture and must be taken as stored; only 0 means that none
    // was stored.
    for (const Case& c : {Case{"1.5", 1.5f}, Case{"-0.75", -0.75f}, Case{"0", 0}}) {
        SCOPED_TRACE(c.scale);
        // Quadrant 1 mirrors the fresh entity, so a kept construction scale is visible.
        auto record =
            textRecord({"1",   "2",    "3",    "0",     "1",    "2", "4", "612.5", "140.25", "-3",   "0.1",
                        "5.5", "12.5", "0.75", "-20.5", "8.25", "0", "3", "1.25",  "7",      c.scale});
        auto fresh = spawn(tileAt(1, 2, 3), 8.0f);
        ASSERT_EQ(fresh->getOpacity(), 0);
        // Taken before restoreState, which may replace it. In quadrant 1 it is negative.
        const float built = fresh->scaleX();
        fresh->restoreState(record.get(), nullptr);

        EXPECT_EQ(fresh->tile(), tileAt(1, 2, 3));
        // Fields 0 to 2 name the tile (1, 2, 3) and fields 4 to 6 the destination (1, 2, 4).
        EXPECT_EQ(fresh->destination(), tileAt(1, 2, 4));
        // A resumed creature is shown in full at once instead of fading in a second time.
        EXPECT_EQ(fresh->getOpacity(), 255);
        ASSERT_FALSE(fresh->statesSet.empty());
        EXPECT_EQ(fresh->statesSet.back(), 7) << "through the class's own state setter";
        // The restored health may call for another look, so the refresh has to run, and just once.
        EXPECT_EQ(fresh->healthUpdates, 1);
        const float scale = c.expectedScale == 0 ? built : c.expectedScale;
        EXPECT_FLOAT_EQ(fresh->scaleX(), scale);

        std::vector<float> expected = numbers(*record);
        // The expected values are parsed here from the record's own text, so a field that was lost
        // or swapped on the way in or out shows up.
        for (size_t i = 0; i < expected.size(); ++i)
            expected[i] = std::stof(record->at(i).asString());
        // A snapshot writes the scale in use, so a stored 0 comes back as the scale the creature
        // was built with.
        expected[20] = scale;
        EXPECT_EQ(numbers(*fresh->snapshotRecord()), expected);

        // A battle resumed in the same run copies the live entity instead.
        auto copy = spawn(tileAt(1, 2, 3), 8.0f);
        // With no record, the second argument is the source. Comparing snapshots covers the stored
        // fields without naming each one.
        copy->restoreState(nullptr, fresh.get());
        EXPECT_EQ(numbers(*copy->snapshotRecord()), numbers(*fresh->snapshotRecord()));
        fresh->setRemoveFlag(true);
        copy->setRemoveFlag(true);
        frames();
    }
}

TEST_F(EntityEnemyBaseTest, AnUnreadableRecordIsLoggedAndChangesNothing) {
    auto entity = spawn(tileAt(2, 0, 2), 4.0f);
    // Gives the snapshot a value that a partly applied record would be likely to disturb.
    entity->setCooldown(0.5f);
    const std::vector<float> before = numbers(*entity->snapshotRecord());
    // One field too few, a word where the health belongs, "nan" and an empty array. "nan" needs a
    // check of its own because the usual float parsers accept it as a number.
    std::vector<engine::Ref<engine::Array>> bad = {
        textRecord({"2",   "0", "2", "0", "2", "0", "3", "1",  "2", "3",
                    "0.2", "1", "0", "0", "0", "0", "0", "-1", "0", "1"}), // 20 fields
        textRecord({"2",    "0", "2", "0", "2", "0", "3",  "1", "2", "3", "0.2",
                    "lots", "0", "0", "0", "0", "0", "-1", "0", "1", "1"}),
        textRecord({"2",   "0", "2", "0", "2", "0", "3",  "1", "2", "3", "0.2",
                    "nan", "0", "0", "0", "0", "0", "-1", "0", "1", "1"}),
        engine::Array::create(),
    };
    for (const auto& record : bad) {
        capturedLog->lines.clear();
        entity->restoreState(record.get(), nullptr);
        // In the second and third records the bad field is the twelfth, after eleven readable
        // ones. The whole record must therefore be read and checked before anything is written to
        // the entity.
        EXPECT_EQ(numbers(*entity->snapshotRecord()), before);
        EXPECT_EQ(logsContaining("restoreState: unreadable record"), 1u);
    }
    // Tiles outside the grid keep the destination the entity had.
    auto outside = textRecord({"2", "0", "2", "0", "7", "0", "3",  "1", "2",  "3", "0.2",
                               "3", "0", "0", "0", "0", "0", "-1", "0", "-1", "1"});
    entity->restoreState(outside.get(), nullptr);
    // The destination's quadrant is 7, but quadrants run from 0 to 3. This is not an unreadable
    // record: the destination stays and the other fields still apply, so health falls from 4 to
    // the stored 3.
    EXPECT_EQ(entity->destination(), tileAt(2, 0, 2));
    EXPECT_FLOAT_EQ(entity->currentHP(), 3);
}

// A walker asks for its animation every frame: only another name starts another one, however
// long the names and wherever they differ (the first, a middle or the last letter).
TEST_F(EntityEnemyBaseTest, AnAnimationAskedForAgainStartsOnlyUnderAnotherName) {
    auto creature = spawn(tileAt(0, 2, 3));
    const std::pair<const char*, const char*> pairs[] = {
        {"abc", "abd"},
        {"walk_up", "xalk_up"},
        {"walk_up1", "walk_up2"},
        {"walk_up12", "walk_up13"},
        {"yeti_walk_up", "yeti_walk_dn"},
        {"yeti_walk_up", "yeti_wblk_up"},
        {"moaner_move_up_1", "moaner_move_up_2"},
        {"moaner_move_up_12", "moaner_move_up_13"},
        {"moaner_move_up_12", "moaner_mpve_up_12"},
    };
    for (const auto& [first, second] : pairs) {
        SCOPED_TRACE(second);
        // Both names get the same pictures, so the picture alone cannot tell which animation is
        // running; the last check therefore asks for the name.
        for (const char* name : {first, second})
            TGUtils::parseAnimation(name, "AssetMoaner", TGPointMath::TGMakeRange(1, 6), game());
        creature->setAnimation(first, 0.2f);
        frames();
        const engine::Rect shown = creature->sprite()->textureRect();
        // If each repeated call started the animation over, the creature would still show its
        // first picture after half a second.
        for (int i = 0; i < framesFor(0.5f); ++i) {
            creature->setAnimation(first, 0.2f);
            frames();
        }
        EXPECT_NE(creature->sprite()->textureRect(), shown) << "asked for every frame, it plays on";
        creature->setAnimation(second, 0.2f);
        // The names in a pair differ by as little as one letter, so a comparison that stops early
        // or skips a position would keep the first name here.
        EXPECT_EQ(creature->animName(), second);
    }
}

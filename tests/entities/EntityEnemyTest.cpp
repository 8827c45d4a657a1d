// The creatures on the real battle map's tiles, stepped by the director's frames: walking lane by
// lane, attacking the item in the way and the building at the end, dying with or without a drop,
// tiger traps, the boss's leaps and the sizes that do or do not follow the map's scale.
#include "EntityFixture.h"

#include "definitions/Database.h"
#include "definitions/QuadrantDef.h"
#include "definitions/WeaponDef.h"
#include "entities/EntityEnemyFactory.h"
#include "entities/EntityEnemyMoaner.h"
#include "entities/EntityEnemyPercivalsPal.h"
#include "framework/TGEvents.h"

#include <cmath>
#include <set>
#include <string>

using namespace entitytest;

namespace {

using Moaner = EntityEnemyMoaner;
constexpr engine::Color3 kRed{255, 0, 0};

// An item standing on a tile, as the creatures meet it: its kind and its health.
class StandingItem : public EntityEnemyBase {
public:
    StandingItem(int weapon, float hp) : _weapon(weapon), _startHP(hp) {}
    int weaponID() const override { return _weapon; }
    bool doesScaleHP() const override { return false; }
    float statBaseHP() const override { return _startHP; }

private:
    int _weapon;
    float _startHP;
};

TileDef* tileAt(int quadrant, int lane, int index) {
    return Database::instance()->getQuadrant(quadrant)->getTileWithLaneAndIndex(lane, index);
}

float distance(const TGPoint& a, const TGPoint& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The walking kinds: speed in design units per second, the animation base name, and what sets
// them apart.
struct Walker {
    int type;
    float speed;
    const char* base;
    bool passesTraps;
    bool soundsAtStrike;
    const char* attackSound;
};
constexpr Walker kWalkers[] = {
    {ENEMY_MOANER, 5, "moaner", false, false, ""},
    {ENEMY_GIANT_VAMPIRE_BAT, 10, "giant_bat", true, false, "sounds/hm_bat.mp3"},
    {ENEMY_COOLER_MONSTER, 6, "cooler_monster", true, false, "sounds/squish.mp3"},
    {ENEMY_THING26, 10, "thing26_monster", false, false, "sounds/hm_thing_26.mp3"},
    {ENEMY_YETI, 6, "yeti_monster", false, false, ""},
    {ENEMY_MERFOLK, 20, "merfolk_monster", false, false, "sounds/squish.mp3"},
    {ENEMY_GRIMLURK, 8, "monster_grimlurk", false, true, "sounds/hm_brute_attack.mp3"},
};

class EntityEnemyTest : public EntityFixture {
protected:
    void SetUp() override {
        EntityFixture::SetUp();
        Database::instance()->clearData();
        TGCloud* cloud = TGCloud::instance();
        cloud->setNumber(CloudKey::NUMBER_GAME_HEALTH, 100);
        cloud->setNumber(CloudKey::NUMBER_GAME_HEALTH_MAX, 100);
        cloud->setNumber(CloudKey::NUMBER_SAVE_DAMAGED, 0);
        cloud->setNumber(CloudKey::NUMBER_SAVE_ENEMIES_KILLED, 0);
    }
    void TearDown() override {
        Database::instance()->clearData();
        EntityFixture::TearDown();
    }

    engine::Ref<Moaner> spawn(int type, TileDef* tile) {
        engine::Ref<Moaner> creature = createEnemyOfType(type, game(), GAME_MODE_STORY, tile);
        scene->addElement(creature, 0);
        return creature;
    }
    engine::Ref<StandingItem> place(TileDef* tile, int weapon, float hp) {
        auto item = EntityEnemyBase::createOnTile<StandingItem>(game(), GAME_MODE_STORY, tile, weapon, hp);
        scene->addElement(item, 0);
        tile->occupy(item.get());
        return item;
    }
    // Takes an entity off the map, as the battle scene does once its remove flag is set.
    void clear(EntityEnemyBase* entity) {
        if (entity->getTile() && entity->getTile()->occupant() == entity)
            entity->getTile()->vacate();
        entity->setRemoveFlag(true);
        frames();
    }
    // Frames until the condition holds, at most limit; how many ran.
    template <typename Condition>
    static int runUntil(Condition condition, int limit = 20000) {
        int n = 0;
        while (n < limit && !condition()) {
            frames();
            ++n;
        }
        return n;
    }
    static float health() { return TGCloud::instance()->getNumber(CloudKey::NUMBER_GAME_HEALTH); }
};

} // namespace

TEST_F(EntityEnemyTest, EveryWalkerWalksItsLaneTileByTileAtItsSpeed) {
    for (const Walker& w : kWalkers) {
        SCOPED_TRACE(w.base);
        auto creature = spawn(w.type, tileAt(QUADRANT_LOWER_LEFT, 1, 0));
        EXPECT_EQ(creature->enemyType(), w.type);
        EXPECT_EQ(creature->state(), Moaner::STATE_MOVE);
        EXPECT_EQ(creature->getOpacity(), 0); // it fades in

        const float speed = w.speed * s();
        TGPoint from = creature->position();
        for (int index = 1; index <= 8; ++index) {
            TileDef* next = tileAt(QUADRANT_LOWER_LEFT, 1, index);
            ASSERT_EQ(creature->destination(), next);
            EXPECT_NEAR(std::hypot(creature->velocity().x, creature->velocity().y), speed, 1e-3f * speed);
            float seconds =
                runUntil([&] {
                    return creature->destination() != next || creature->state() != Moaner::STATE_MOVE;
                }) *
                frameSeconds();
            // A creature has arrived within 20·s of a tile's centre, so each leg is up to that much shorter.
            float leg = distance(from, next->position());
            EXPECT_LE(seconds, leg / speed + 2 * frameSeconds());
            EXPECT_GE(seconds, (leg - 2 * Moaner::kArrivalDistance * s()) / speed - frameSeconds());
            from = creature->position();
        }
        // On the last tile it winds up against the building.
        EXPECT_EQ(creature->state(), Moaner::STATE_ATTACK_IN);
        EXPECT_EQ(creature->getOpacity(), 255);
        clear(creature.get());
    }
}

TEST_F(EntityEnemyTest, WalkersFaceTheWayTheyWalkAndAttackPicturesFollowTheEntryQuadrant) {
    for (const Walker& w : kWalkers) {
        for (int quadrant = 0; quadrant < QUADRANT_COUNT; ++quadrant) {
            SCOPED_TRACE(testing::Message() << w.base << " in quadrant " << quadrant);
            place(tileAt(quadrant, 2, 2), WEAPON_FENCE, 1000);
            auto creature = spawn(w.type, tileAt(quadrant, 2, 1));
            float created = creature->scaleX();
            frames(2);
            // The Thing26 keeps the facing of its creation; the others turn to their walk.
            if (w.type == ENEMY_THING26)
                EXPECT_EQ(creature->scaleX(), created);
            else
                EXPECT_GT(creature->scaleX() * creature->velocity().x, 0);
            EXPECT_FLOAT_EQ(std::fabs(creature->scaleX()), creature->scaleBase());
            std::string base = w.base;
            // Walking follows the vertical direction, attacking the entry quadrant: "_up" in 2 and 3.
            EXPECT_EQ(creature->animName(), base + (creature->velocity().y < 0 ? "_move_up" : "_move_dn"));
            runUntil([&] { return creature->state() == Moaner::STATE_ATTACK_IN; });
            EXPECT_EQ(creature->animName(), base + (quadrant >= 2 ? "_attack_in_up" : "_attack_in_dn"));
            clear(creature.get());
            clear(tileAt(quadrant, 2, 2)->occupant());
        }
    }
}

TEST_F(EntityEnemyTest, ACreatureStrikesTheItemInItsWayUntilItIsGoneThenWalksOn) {
    for (const Walker& w : kWalkers) {
        SCOPED_TRACE(w.base);
        TileDef* itemTile = tileAt(QUADRANT_LOWER_RIGHT, 3, 4);
        auto item = place(itemTile, WEAPON_FENCE, 1000);
        auto creature = spawn(w.type, tileAt(QUADRANT_LOWER_RIGHT, 3, 3));
        EventRecorder poofs(ConstantsEvent::EVENT_SPAWN_POOF);
        audio->clear();

        runUntil([&] { return creature->state() == Moaner::STATE_ATTACK_IN; });
        ASSERT_EQ(creature->state(), Moaner::STATE_ATTACK_IN);
        EXPECT_EQ(creature->destination(), itemTile);
        size_t atWindUp = audio->count("playEffect", w.attackSound);
        float before = item->currentHP();
        runUntil([&] { return creature->state() == Moaner::STATE_ATTACK_OUT; }, 600);
        ASSERT_EQ(creature->state(), Moaner::STATE_ATTACK_OUT);
        // The blow: its damage ±10 % (× 1.5 on a critical hit) rounded, a smack above the tile.
        float dealt = before - item->currentHP();
        float damage = creature->statBaseDamage();
        EXPECT_GE(dealt, std::round(damage * 0.9f));
        EXPECT_LE(dealt, std::round(damage * 1.1f * 1.5f));
        ASSERT_EQ(poofs.countOfType(POOF_SMACK), 1u);
        TGPoint smack = ConstantsEvent::pointFromDict(*poofs.payloads.back(), ConstantsEvent::KEY_POS);
        EXPECT_FLOAT_EQ(smack.x, itemTile->position().x);
        EXPECT_FLOAT_EQ(smack.y, itemTile->position().y - 20 * s());
        if (*w.attackSound) {
            EXPECT_EQ(atWindUp, w.soundsAtStrike ? 0u : 1u);
            EXPECT_EQ(audio->count("playEffect", w.attackSound), 1u);
        }

        // The wait, then the next blow while the item stands.
        runUntil([&] { return creature->state() == Moaner::STATE_ATTACK_IDLE; }, 600);
        EXPECT_NEAR(creature->cooldown(), creature->statAttackCooldown(), 1.01f * frameSeconds());
        float waited =
            runUntil([&] { return creature->state() != Moaner::STATE_ATTACK_IDLE; }, 600) * frameSeconds();
        EXPECT_NEAR(waited, creature->statAttackCooldown(), 1.5f * frameSeconds());
        EXPECT_EQ(creature->state(), Moaner::STATE_ATTACK_IN);

        // The item goes during this wind-up: the blow lands on nothing, and after its wait the
        // creature walks on to the next tile.
        clear(item.get());
        float left = item->currentHP();
        runUntil([&] { return creature->state() == Moaner::STATE_ATTACK_IDLE; }, 600);
        EXPECT_EQ(item->currentHP(), left);
        EXPECT_EQ(poofs.countOfType(POOF_SMACK), 1u);
        runUntil([&] { return creature->state() == Moaner::STATE_MOVE; }, 600);
        EXPECT_EQ(creature->destination(), tileAt(QUADRANT_LOWER_RIGHT, 3, 5));
        clear(creature.get());
    }
}

TEST_F(EntityEnemyTest, ACreatureOnTheLastTileCostsATenthOfTheHealthAndDropsNothing) {
    EventRecorder drops(ConstantsEvent::EVENT_SPAWN_DROP);
    float expected = 100;
    for (const Walker& w : kWalkers) {
        SCOPED_TRACE(w.base);
        audio->clear();
        auto creature = spawn(w.type, tileAt(QUADRANT_UPPER_RIGHT, 4, 7));
        runUntil([&] { return creature->removeFlag(); });
        ASSERT_TRUE(creature->removeFlag());
        expected -= 10;
        EXPECT_FLOAT_EQ(health(), expected);
        EXPECT_TRUE(creature->noDrop());
        EXPECT_GT(creature->currentHP(), 0);
        EXPECT_EQ(audio->count("playEffect", "sounds/hm_building_hit.mp3"), 1u);
        frames();
    }
    EXPECT_TRUE(drops.payloads.empty());
    EXPECT_FLOAT_EQ(TGCloud::instance()->getNumber(CloudKey::NUMBER_SAVE_DAMAGED), std::size(kWalkers));
    EXPECT_FLOAT_EQ(TGCloud::instance()->getNumber(CloudKey::NUMBER_SAVE_ENEMIES_KILLED), 0);
}

TEST_F(EntityEnemyTest, ACreatureDiesAtItsHealthWithADropAndItsDeathSound) {
    const std::set<std::string> moans{"sounds/hm_death1.mp3", "sounds/hm_death2.mp3", "sounds/hm_death3.mp3"};
    struct Case {
        int type;
        float hp;
        std::set<std::string> deathSounds; // empty: none
        int drop;                          // -1: rolled from the table
    };
    const Case cases[] = {
        {ENEMY_MOANER, 8, moans, -1},
        {ENEMY_GIANT_VAMPIRE_BAT, 4, {}, -1},
        {ENEMY_COOLER_MONSTER, 40, moans, -1},
        {ENEMY_THING26, 20, moans, -1},
        {ENEMY_YETI, 40, {"sounds/hm_brute_die.mp3"}, -1},
        {ENEMY_MERFOLK, 10, moans, -1},
        {ENEMY_GRIMLURK, 30, {}, -1},
        {ENEMY_PERCIVALS_PAL, 200, {"sounds/hm_percivals_pal_action.mp3"}, DROP_COIN_BONUS},
    };
    const std::set<int> rolled{DROP_COIN, DROP_HASTE, DROP_POWER, DROP_HEALTH, DROP_SUMMON};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto creature = spawn(c.type, tileAt(QUADRANT_LOWER_LEFT, 0, 0));
        frames();
        EventRecorder drops(ConstantsEvent::EVENT_SPAWN_DROP);
        float kills = TGCloud::instance()->getNumber(CloudKey::NUMBER_SAVE_ENEMIES_KILLED);
        creature->doModifyHP(-(c.hp - 1), kRed);
        EXPECT_FALSE(creature->removeFlag());
        audio->clear();
        creature->doModifyHP(-1, kRed);
        EXPECT_TRUE(creature->removeFlag());
        EXPECT_FLOAT_EQ(TGCloud::instance()->getNumber(CloudKey::NUMBER_SAVE_ENEMIES_KILLED), kills + 1);
        ASSERT_EQ(drops.payloads.size(), 1u);
        int drop = drops.payloads[0]->get(ConstantsEvent::KEY_TYPE).asInt();
        if (c.drop < 0)
            EXPECT_TRUE(rolled.count(drop)) << drop;
        else
            EXPECT_EQ(drop, c.drop);
        std::vector<std::string> played = audio->playedEffects();
        if (c.deathSounds.empty()) {
            EXPECT_TRUE(played.empty());
        } else {
            ASSERT_EQ(played.size(), 1u);
            EXPECT_TRUE(c.deathSounds.count(played[0])) << played[0];
        }
        frames(framesFor(0.5f)); // past the sound manager's guard against one sound played twice at once
    }
}

TEST_F(EntityEnemyTest, ATigerTrapKillsWhatItCatchesAndTheBatAndCoolerMonsterPassOver) {
    for (const Walker& w : kWalkers) {
        SCOPED_TRACE(w.base);
        TileDef* trapTile = tileAt(QUADRANT_UPPER_LEFT, 0, 3);
        auto trap = place(trapTile, WEAPON_TIGER_TRAP, 3);
        auto creature = spawn(w.type, tileAt(QUADRANT_UPPER_LEFT, 0, 2));
        EventRecorder poofs(ConstantsEvent::EVENT_SPAWN_POOF);
        EventRecorder drops(ConstantsEvent::EVENT_SPAWN_DROP);
        runUntil([&] { return creature->removeFlag() || creature->destination() != trapTile; });
        if (w.passesTraps) {
            EXPECT_FALSE(creature->removeFlag());
            EXPECT_EQ(creature->state(), Moaner::STATE_MOVE);
            EXPECT_EQ(creature->destination(), tileAt(QUADRANT_UPPER_LEFT, 0, 4));
            EXPECT_FLOAT_EQ(trap->currentHP(), 3);
            EXPECT_EQ(poofs.countOfType(POOF_TRAP), 0u);
        } else {
            // Whatever its health: the trap poof above the tile, one use of the trap, a drop.
            EXPECT_TRUE(creature->removeFlag());
            EXPECT_LE(creature->currentHP(), 0);
            EXPECT_FLOAT_EQ(trap->currentHP(), 2);
            ASSERT_EQ(poofs.countOfType(POOF_TRAP), 1u);
            TGPoint at = ConstantsEvent::pointFromDict(*poofs.payloads.front(), ConstantsEvent::KEY_POS);
            EXPECT_FLOAT_EQ(at.y, trapTile->position().y - 30 * s());
            EXPECT_EQ(drops.payloads.size(), 1u);
        }
        clear(creature.get());
        clear(trap.get());
    }
}

TEST_F(EntityEnemyTest, TheBossLeapsBetweenSidesEveryFiveSecondsAndNeverWalks) {
    EventRecorder destructions(ConstantsEvent::EVENT_SPAWN_PAL_DESTRUCTION);
    auto boss =
        spawn(ENEMY_PERCIVALS_PAL, tileAt(QUADRANT_LOWER_LEFT, EntityEnemyPercivalsPal::kEntryLane, 0));
    EXPECT_EQ(audio->count("playEffect", "sounds/hm_percivals_pal_action_2.mp3"), 1u);
    EXPECT_EQ(boss->state(), Moaner::STATE_ATTACK_IDLE);
    EXPECT_EQ(boss->animName(), boss->velocity().y > 0 ? "boss_prep_down" : "boss_prep_up");
    const std::set<int> sideA{QUADRANT_LOWER_LEFT, QUADRANT_UPPER_RIGHT};
    int from = QUADRANT_LOWER_LEFT;
    int leapFrame = 0;
    int frame = 0;
    for (int leap = 0; leap < 6; ++leap) {
        SCOPED_TRACE(leap);
        TileDef* target = boss->destination();
        ASSERT_TRUE(target);
        // Always the other side: from 0 or 3 to 1 or 2, and back.
        EXPECT_NE(sideA.count(target->quadrant()), sideA.count(from));
        EXPECT_GE(target->tileIndex(), 2);
        EXPECT_LE(target->tileIndex(), 7);

        audio->clear();
        frame += runUntil([&] { return boss->state() == Moaner::STATE_LEAP; });
        // Five seconds of crouching since the landing began (or since it came).
        EXPECT_NEAR((frame - leapFrame) * frameSeconds(), EntityEnemyPercivalsPal::kCrouchSeconds,
                    1.5f * frameSeconds());
        EXPECT_EQ(audio->count("playEffect", "sounds/hm_percivals_pal_fire.mp3"), 1u);
        frame += runUntil([&] { return boss->state() == Moaner::STATE_ATTACK_IDLE; });
        leapFrame = frame;
        EXPECT_LT(distance(boss->position(), target->position()), Moaner::kArrivalDistance * s());
        EXPECT_GT(boss->scaleX() * boss->velocity().x, 0); // faced its flight

        size_t seen = destructions.payloads.size();
        frame += runUntil([&] { return destructions.payloads.size() > seen; }, 600);
        ASSERT_EQ(destructions.payloads.size(), seen + 1);
        EXPECT_EQ(destructions.payloads.back()->get(ConstantsEvent::KEY_TILE).asObject(), target);
        EXPECT_EQ(boss->getTile(), target);
        from = target->quadrant();
    }
    EXPECT_FLOAT_EQ(health(), 100);
    EXPECT_FALSE(boss->removeFlag());
}

TEST_F(EntityEnemyTest, TheBossLandingOnATigerTrapDiesWithItsBonusCoin) {
    auto boss =
        spawn(ENEMY_PERCIVALS_PAL, tileAt(QUADRANT_UPPER_RIGHT, EntityEnemyPercivalsPal::kEntryLane, 0));
    auto trap = place(boss->destination(), WEAPON_TIGER_TRAP, 3);
    EventRecorder drops(ConstantsEvent::EVENT_SPAWN_DROP);
    EventRecorder destructions(ConstantsEvent::EVENT_SPAWN_PAL_DESTRUCTION);
    runUntil([&] { return boss->removeFlag(); }, 1200);
    ASSERT_TRUE(boss->removeFlag());
    EXPECT_FLOAT_EQ(trap->currentHP(), 2);
    EXPECT_TRUE(destructions.payloads.empty());
    ASSERT_EQ(drops.payloads.size(), 1u);
    EXPECT_EQ(drops.payloads[0]->get(ConstantsEvent::KEY_TYPE).asInt(), DROP_COIN_BONUS);
}

// The battle counts a creature in the lane of its tile from its spawn until it is dropped; the
// boss's tile changes with each landing, and the counts follow it.
TEST_F(EntityEnemyTest, TheLaneCountsFollowTheBossFromLandingToLanding) {
    auto laneOf = [](const TileDef* tile) {
        return Database::instance()->getQuadrant(tile->quadrant())->getLaneOfIndex(tile->lane());
    };
    auto total = [] {
        float n = 0;
        for (int q = 0; q < QUADRANT_COUNT; ++q)
            for (const auto& lane : Database::instance()->getQuadrant(q)->getLanes())
                n += lane->enemyCount();
        return n;
    };
    auto boss =
        spawn(ENEMY_PERCIVALS_PAL, tileAt(QUADRANT_UPPER_LEFT, EntityEnemyPercivalsPal::kEntryLane, 0));
    laneOf(boss->getTile())->increaseEnemyNum(); // as the battle does when it spawns one
    for (int landing = 0; landing < 4; ++landing) {
        SCOPED_TRACE(landing);
        TileDef* target = boss->destination();
        runUntil([&] { return boss->getTile() == target; }, 1200);
        ASSERT_EQ(boss->getTile(), target);
        EXPECT_EQ(laneOf(target)->enemyCount(), 1);
        EXPECT_EQ(total(), 1);
    }
    boss->doModifyHP(-boss->currentHP(), kRed);
    laneOf(boss->getTile())->decreaseEnemyNum(); // as the battle does when it drops one
    EXPECT_EQ(total(), 0);
}

// Its tile is where it landed; an item built there during its crouch stands on after the boss dies,
// as does a reservation for one on its way.
TEST_F(EntityEnemyTest, ABossKilledOnItsLandingTileLeavesWhatWasBuiltThere) {
    for (bool built : {true, false}) {
        SCOPED_TRACE(built ? "item standing" : "item on its way");
        auto boss =
            spawn(ENEMY_PERCIVALS_PAL, tileAt(QUADRANT_LOWER_LEFT, EntityEnemyPercivalsPal::kEntryLane, 0));
        TileDef* landing = boss->destination();
        runUntil([&] { return boss->getTile() == landing; }, 1200);
        ASSERT_EQ(boss->getTile(), landing);
        engine::Ref<StandingItem> item;
        if (built)
            item = place(landing, WEAPON_FENCE, 10);
        else
            landing->doReserve(true);
        boss->doModifyHP(-boss->currentHP(), kRed);
        ASSERT_TRUE(boss->removeFlag());
        frames();
        if (built) {
            EXPECT_TRUE(landing->occupied());
            EXPECT_EQ(landing->occupant(), item.get());
            clear(item.get());
        } else {
            EXPECT_TRUE(landing->reserved());
            landing->doReserve(false);
        }
    }
}

TEST_F(EntityEnemyTest, TheYetiKeepsItsSizeOnAScaledMapWhereOthersGrow) {
    struct Case {
        int type;
        float scale; // at scale modifier 1
        bool followsModifier;
    };
    const Case cases[] = {{ENEMY_MOANER, 1.5f, true},
                          {ENEMY_THING26, 1.0f, true},
                          {ENEMY_MERFOLK, 1.6f, true},
                          {ENEMY_GRIMLURK, 1.4f, true},
                          {ENEMY_YETI, 1.5f, false}};
    for (float modifier : {1.0f, 1.2f}) {
        TGCloud::instance()->setNumber(CloudKey::NUMBER_GAME_SCALE_MOD, modifier);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.type << " at " << modifier);
            // In quadrant 1 the picture is mirrored, so the size is the horizontal scale's length.
            auto creature = spawn(c.type, tileAt(QUADRANT_LOWER_RIGHT, 0, 0));
            frames(2);
            float size = c.followsModifier ? c.scale * modifier : c.scale;
            EXPECT_FLOAT_EQ(std::fabs(creature->scaleX()), size);
            EXPECT_FLOAT_EQ(creature->sprite()->scaleY(), size);
            clear(creature.get());
        }
    }
}

// What the battle does with the effect events its entities post: shots that hit the creatures
// they reach (each once a frame, never a creature already gone), blasts that hurt what stands
// around them, the boss's blast on the items, drops, and popups fanned out side by side.
#include "BattleFixture.h"

#include "definitions/QuadrantDef.h"
#include "engine/NotificationCenter.h"
#include "framework/TGEvents.h"

namespace {

// A creature with health to spare that stands where it enters.
class SturdyCreature : public TestCreature {
public:
    using TestCreature::TestCreature;
    // Expected healths in these tests are written against this 10: a hit of 1 leaves 9, a doubled
    // one 8, and a blast of 20 leaves -10.
    float statBaseHP() const override { return 10; }
    // Keeps the starting health at the plain base value; a scaled one would break the literal 10s
    // below.
    bool doesScaleHP() const override { return false; }
};

// The payload is taken as a Ref by value, so it stays alive for the whole call although the centre
// gets a bare pointer. Delivery happens inside post: several tests check a shot, an item or lost
// health on the next line, with no frame in between.
void post(const char* event, engine::Ref<engine::Dictionary> payload) {
    engine::NotificationCenter::instance().post(event, payload.get());
}

} // namespace

// Fixture for fights in which the test alone decides who is on the field. SetUp swaps the enemy
// factory, quietFight starts a battle and empties it, and creatureAt then adds creatures one at a
// time. Call them in that order, since creatureAt needs a running world and quietFight marks every
// creature present for removal.
class BattleEffects : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        // Set after the base set-up, so this is the factory in force once a fight starts. The type
        // number is passed on, but the class built is SturdyCreature whatever the type.
        AppWorld::setEnemyFactory([](int type, TGSpriteBatch* batch, GAME_MODE mode, TileDef* tile) {
            return engine::Ref<EntityEnemyBase>(
                EntityEnemyBase::createOnTile<SturdyCreature>(batch, mode, tile, type));
        });
    }

    // A fight with nothing of its own walking in: its waves are far from their next spawn.
    void quietFight(int poi = 4) {
        startFight(poi);
        settleCamera();
        // Setting the flag only marks a creature, so the list can be walked safely here; the frame
        // that follows lets the battle drop the marked ones.
        for (const auto& creature : world->enemies())
            creature->setRemoveFlag(true);
        frames(1);
    }

    // Adds a creature on a tile of the quadrant in view. The world owns it and the pointer is a
    // plain one, so a test that still reads a creature after the frame that removes it must hold
    // its own Ref.
    EntityEnemyBase* creatureAt(int lane, int index) {
        TileDef* tile =
            Database::instance()->getQuadrant(world->currentQuadrant())->getTileWithLaneAndIndex(lane, index);
        // Type 0 carries no meaning here, because the factory above builds the same class for any
        // type.
        return world->_addEnemyOfType(0, tile);
    }
};

// Two creatures share tile (2, 4), so a single shot at one hit point reaches both, while the third
// stands in another lane and must keep its 10. The loop runs the same scene without and with
// power-up time left.
TEST_F(BattleEffects, OneShotHitsEveryCreatureItReachesInItsFrameDoubledByThePowerUp) {
    for (float power : {0.0f, 10.0f}) {
        SCOPED_TRACE(power);
        quietFight();
        setNumber(CloudKey::NUMBER_GAME_TIME_POWER, power);
        EntityEnemyBase* a = creatureAt(2, 4);
        EntityEnemyBase* b = creatureAt(2, 4);
        EntityEnemyBase* elsewhere = creatureAt(0, 6);
        post(ConstantsEvent::EVENT_SPAWN_WHOOPIE_CUSHION,
             ConstantsEvent::dictForEventSpawnWhoopieCushionatPos(ProjectileBase::hitPoint(*a),
                                                                  TGPointMath::zero()));
        ASSERT_EQ(world->projectiles().size(), 1u);
        // The post only creates the shot; its hits are dealt during this frame.
        frames(1);
        // Without the power-up both creatures end at 10 - 1 = 9, with it at 10 - 2 = 8.
        float loss = power > 0 ? 2 : 1;
        EXPECT_FLOAT_EQ(a->currentHP(), 10 - loss);
        EXPECT_FLOAT_EQ(b->currentHP(), 10 - loss);
        EXPECT_FLOAT_EQ(elsewhere->currentHP(), 10);
        // A second frame proves that the shot does not strike again while it is being cleared
        // away.
        frames(1);
        EXPECT_TRUE(world->projectiles().empty()) << "the cushion is spent";
        EXPECT_FLOAT_EQ(a->currentHP(), 10 - loss) << "and hits nothing more";
        // Each round needs a fresh battle, so the fixture is torn down and set up by hand. The
        // order leaves a set-up fixture after the last round for the framework's own TearDown; the
        // creature pointers of the round are dead from here on.
        TearDown();
        SetUp();
    }
}

TEST_F(BattleEffects, ACreatureThatLeftTheBattleThisFrameTakesNoHitAndIsNotCountedKilled) {
    quietFight();
    // The Ref keeps the creature alive past the frame that removes it, so that its health can
    // still be read at the end.
    engine::Ref<EntityEnemyBase> gone(creatureAt(2, 4));
    // Taken after quietFight, so whatever the emptying of the field did to the count is already in
    // the baseline.
    int killed = world->enemiesKilled();
    // It struck the building: marked for removal with its health left.
    gone->setRemoveFlag(true);
    TGPoint at = ProjectileBase::hitPoint(*gone);
    post(ConstantsEvent::EVENT_SPAWN_PIXEL_LASER,
         ConstantsEvent::dictForEventSpawnLaseratPos(at, TGPointMath::zero(), 0, 0));
    post(ConstantsEvent::EVENT_SPAWN_DINO_DESTRUCTION, ConstantsEvent::dictForEventSpawnPos(at, 100));
    // Checked twice: here for anything the posts do at once, and again after a frame for the
    // laser, which as a projectile hits during the step.
    EXPECT_FLOAT_EQ(gone->currentHP(), 10);
    frames(1);
    EXPECT_FLOAT_EQ(gone->currentHP(), 10);
    EXPECT_EQ(world->enemiesKilled(), killed);
}

// Brackets the reach from both sides: an orb 101·s from the hit point does nothing, one at 99·s
// takes 1 health. The distance runs to the creature's hit point, not to its position as with the
// blasts below.
TEST_F(BattleEffects, AShockHurtsOnlyWithinItsReachAndReachingNobodyIsSilent) {
    quietFight();
    float s = ConstantsApp::scaleConstant();
    EntityEnemyBase* near = creatureAt(2, 4);
    TGPoint hit = ProjectileBase::hitPoint(*near);
    // Drops the sounds made while the fight started, so the counts below belong to the shocks
    // alone.
    audio->clear();
    size_t puffsBefore = static_cast<size_t>(world->poofCursor());
    post(ConstantsEvent::EVENT_SPAWN_SHOCK,
         ConstantsEvent::dictForEventSpawnShockatPos(TGPointMath::makeX(hit.x + 101 * s, hit.y, 0)));
    EXPECT_FLOAT_EQ(near->currentHP(), 10);
    EXPECT_EQ(audio->count("playEffect", "sounds/hm_zap.mp3"), 0u);
    EXPECT_EQ(static_cast<size_t>(world->poofCursor()), puffsBefore) << "no puff either";

    // The same creature serves again, since the first shock left it at 10.
    post(ConstantsEvent::EVENT_SPAWN_SHOCK,
         ConstantsEvent::dictForEventSpawnShockatPos(TGPointMath::makeX(hit.x + 99 * s, hit.y, 0)));
    EXPECT_FLOAT_EQ(near->currentHP(), 9);
    EXPECT_EQ(audio->count("playEffect", "sounds/hm_zap.mp3"), 1u);
    EXPECT_EQ(static_cast<size_t>(world->poofCursor()), puffsBefore + 2)
        << "one on the creature, one at the orb";
}

TEST_F(BattleEffects, BlastsHurtByTheirReachAndStrengthAndShakeTheCamera) {
    struct Case {
        const char* event;
        float radius;
        float damage;
    };
    // Radii are in unscaled units and are multiplied by s below. The trample's 20 exceeds the
    // creature's 10, so the expected health is -10: damage is not cut off at zero.
    const Case cases[] = {
        {ConstantsEvent::EVENT_SPAWN_POWDER, 100, 10},
        {ConstantsEvent::EVENT_SPAWN_SMOKE, 75, 10},
        {ConstantsEvent::EVENT_SPAWN_TRAMPLE, 50, 20},
    };
    quietFight();
    float s = ConstantsApp::scaleConstant();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        EntityEnemyBase* inside = creatureAt(2, 4);
        EntityEnemyBase* outside = creatureAt(2, 4);
        // A blast measures from where a creature stands: one just within its reach, one just out.
        TGPoint p = inside->position();
        // The pair stands on opposite sides of the blast. With s = 1 and a radius of 100 the
        // offsets are +99 and -101, one unit inside and one unit outside the reach.
        inside->setPosition(TGPointMath::makeX(p.x + c.radius * s - 1, p.y, 0));
        outside->setPosition(TGPointMath::makeX(p.x - c.radius * s - 1, p.y, 0));
        // One payload builder serves all three events, because each of these posts carries just a
        // position.
        post(c.event, ConstantsEvent::dictForEventSpawnPowderatPos(p));
        EXPECT_FLOAT_EQ(inside->currentHP(), 10 - c.damage);
        EXPECT_FLOAT_EQ(outside->currentHP(), 10);
        // Expected to be the same in every round: a new blast sets the shake to half a second and
        // does not add to what the previous one left.
        EXPECT_FLOAT_EQ(world->shakeTimer(), 0.5f);
        // Takes both creatures off the field, so the next blast meets only the pair made for it.
        for (const auto& creature : world->enemies())
            creature->setRemoveFlag(true);
        frames(1);
    }
}

TEST_F(BattleEffects, TheBossBlastBreaksTheItemOnItsTileAndHurtsOthersByDistanceNotDoubled) {
    quietFight();
    // The power-up is switched on so that a doubled loss would show: the neighbour would then lose
    // 4 instead of 2.
    setNumber(CloudKey::NUMBER_GAME_TIME_POWER, 10);
    float s = ConstantsApp::scaleConstant();
    QuadrantDef* quadrant = Database::instance()->getQuadrant(world->currentQuadrant());
    TileDef* under = quadrant->getTileWithLaneAndIndex(2, 4);
    TileDef* beside = quadrant->getTileWithLaneAndIndex(2, 5);
    // The order of the posts fixes the order of the list: the item under the blast becomes
    // weapons()[0] and its neighbour weapons()[1].
    for (TileDef* tile : {under, beside})
        post(ConstantsEvent::EVENT_SPAWN_WEAPON,
             ConstantsEvent::dictForEventSpawnWeaponofType(WEAPON_FENCE, engine::Ref<engine::Object>(tile)));
    ASSERT_EQ(world->weapons().size(), 2u);
    EntityEnemyBase* onTile = world->weapons()[0].get();
    EntityEnemyBase* near = world->weapons()[1].get();
    // The fence's own health is not a number this test knows, so the loss is measured against the
    // value read before the blast.
    float full = near->currentHP();
    // Blast 40·s from the neighbour: it loses (1 − 40/50) × 10 = 2, power-up or not.
    TGPoint n = near->position();
    TGPoint p = TGPointMath::makeX(n.x - 40 * s, n.y, 0);
    post(ConstantsEvent::EVENT_SPAWN_PAL_DESTRUCTION,
         ConstantsEvent::dictForEventPalDestruction(p, engine::Ref<engine::Object>(under)));
    // No frame has run, so the broken item is marked but still in the list and can be read, while
    // its tile is already free for another item.
    EXPECT_TRUE(onTile->removeFlag());
    EXPECT_FALSE(under->occupied());
    EXPECT_NEAR(near->currentHP(), full - 2, 1e-4);
    EXPECT_FLOAT_EQ(world->shakeTimer(), 0.5f);
    EXPECT_EQ(audio->count("playEffect", "sounds/hm_explosion.mp3"), 1u);
}

// The boulder starts on its target's hit point, so it strikes and splits in the first frame. Its
// children appear at the same place and would hit the creature at once if they did not carry its
// id as the one to ignore.
TEST_F(BattleEffects, ABoulderSplitsOnceIntoThreeThatSpareItsCreature) {
    quietFight();
    EntityEnemyBase* target = creatureAt(2, 4);
    post(ConstantsEvent::EVENT_SPAWN_CATAPULTS, ConstantsEvent::dictForEventSpawnWhoopieCushionatPos(
                                                    ProjectileBase::hitPoint(*target), TGPointMath::zero()));
    frames(1);
    // The parent is still listed at index 0 beside its three children, which is why the loop below
    // starts at 1.
    ASSERT_EQ(world->projectiles().size(), 4u);
    float afterSplit = target->currentHP();
    EXPECT_LT(afterSplit, 10);
    for (size_t i = 1; i < 4; ++i) {
        auto* child = dynamic_cast<ProjectileBoulder*>(world->projectiles()[i].get());
        ASSERT_NE(child, nullptr);
        EXPECT_FALSE(child->getIsParent());
        EXPECT_EQ(child->getIgnoreEnemyID(), target->enemyID());
        ASSERT_NE(child->shadow(), nullptr);
    }
    // Ten frames give parent and children ample chance to strike again; the health must stay where
    // the split left it.
    frames(10);
    EXPECT_FLOAT_EQ(target->currentHP(), afterSplit) << "neither the parent nor its children hit it again";
}

TEST_F(BattleEffects, DropsFollowTheModeAndNothingArrivesDuringTheResult) {
    struct Case {
        int poi;
        int posted;
        int arrives; // DROP_NONE: nothing
    };
    // At place 4 a drop arrives as posted; at place 5 the two kinds tried both turn into coins.
    const Case cases[] = {
        {4, DROP_POWER, DROP_POWER},
        {4, DROP_NONE, DROP_NONE},
        {5, DROP_POWER, DROP_COIN},
        {5, DROP_HASTE, DROP_COIN},
    };
    for (const Case& c : cases) {
        // Packs both inputs into one number for the failure message: place 5 with posted kind k
        // reads 500 + k.
        SCOPED_TRACE(c.poi * 100 + c.posted);
        quietFight(c.poi);
        TGPoint at = TGPointMath::makeX(world->cameraPosition().x, world->cameraPosition().y, 0);
        post(ConstantsEvent::EVENT_SPAWN_DROP, ConstantsEvent::dictForEventSpawnDrop(c.posted, at, 1));
        if (c.arrives == DROP_NONE) {
            EXPECT_TRUE(world->drops().empty());
        } else {
            ASSERT_EQ(world->drops().size(), 1u);
            EXPECT_EQ(world->drops()[0]->type(), c.arrives);
        }
        TearDown();
        SetUp();
    }
    quietFight();
    // Lose the fight, then wait for the result screen.
    setNumber(CloudKey::NUMBER_GAME_HEALTH, 0);
    // The bound of six seconds keeps a fight that never ends from hanging the test; the loop stops
    // at the first frame that shows the result.
    for (int i = 0; i < framesFor(6) && world->gameState() != AppWorld::STATE_RESULT; ++i)
        frames(1);
    ASSERT_EQ(world->gameState(), AppWorld::STATE_RESULT);
    post(ConstantsEvent::EVENT_SPAWN_DROP,
         ConstantsEvent::dictForEventSpawnDrop(DROP_COIN, TGPointMath::zero(), 1));
    EXPECT_TRUE(world->drops().empty());
}

TEST_F(BattleEffects, PopupsArrivingTogetherFanOutAndStackAtTheScreenEdge) {
    quietFight();
    float s = ConstantsApp::scaleConstant();
    float dx = ConstantsApp::X_OFFSET_DISTANCE();
    float dy = ConstantsApp::Y_OFFSET_DISTANCE();
    TGPoint c = world->cameraPosition();
    // The leftmost place a popup may take, in world coordinates: the screen's left edge plus a
    // margin of 60·s. With the camera at 0, a width of 480 and s = 1 it is -240 + 60 = -180.
    float left = c.x - ConstantsApp::_screenSize.width / 2 + 60 * s;
    struct Case {
        float x;                   // where the three popups were posted
        std::vector<float> xs, ys; // laid out, in the order they appear (index 2, 1, 0)
    };
    // With left = -180 and dx = 40 the second case posts at -160. The popups belong at -120, -160
    // and -200; the last is past the edge, so it is held at -180 and moved down by dy.
    const Case cases[] = {
        {c.x, {c.x + dx, c.x, c.x - dx}, {c.y, c.y, c.y}},
        // At the left edge the ones pushed past it stay on it, one above the other.
        {left + dx / 2, {left + dx / 2 + dx, left + dx / 2, left}, {c.y, c.y, c.y - dy}},
    };
    float coins = 0;
    for (const Case& k : cases) {
        // Popups of the previous case may still be on screen, so the new ones are looked up from
        // this index on.
        size_t first = world->popups().size();
        // Each amount gets a half added, so 3.5 + 4.5 + 5.5 = 13.5 per case and 27 over both. A
        // total rounded to whole coins would not match.
        for (int amount : {3, 4, 5}) {
            post(ConstantsEvent::EVENT_SPAWN_POPUP,
                 ConstantsEvent::dictForEventSpawnPopup(POPUP_COINS, TGPointMath::makeX(k.x, c.y, 0),
                                                        static_cast<float>(amount) + 0.5f));
            coins += amount + 0.5f;
        }
        EXPECT_EQ(world->popups().size(), first) << "they wait for the popup timer";
        // One frame more than the delay, so that the timer has run out and the waiting popups have
        // been laid out.
        frames(framesFor(ConstantsApp::POPUP_TIMER_DELAY()) + 1);
        ASSERT_EQ(world->popups().size(), first + 3);
        for (size_t i = 0; i < 3; ++i) {
            auto* popup = dynamic_cast<EntityPopup*>(world->popups()[first + i].get());
            ASSERT_NE(popup, nullptr);
            // Where it was laid out: the popup centres its text (measured before the tilt, which
            // widens the box read back), nudges it by its tilt and has risen for one frame since.
            const engine::Label* text = popup->mainLabel();
            // Undoes the popup's own shift to recover the layout point: half the scaled text width
            // and the size of the tilt times s are added back, whichever way it leans.
            float laidX = popup->basePosition().x + text->contentSize().width * text->scaleX() / 2 +
                          std::fabs(popup->tilt()) * s;
            float laidY = popup->basePosition().y + 50 * s / 60;
            EXPECT_NEAR(laidX, k.xs[i], 1e-3) << i;
            EXPECT_NEAR(laidY, k.ys[i], 1e-3) << i;
        }
        EXPECT_EQ(world->popupQueueSize(), 0u);
    }
    // Coins and score both grow by the full amounts, fractions included.
    EXPECT_FLOAT_EQ(number(CloudKey::NUMBER_GAME_COINS_COLLECTED), coins);
    EXPECT_FLOAT_EQ(number(CloudKey::NUMBER_GAME_SCORE), coins);
}

TEST_F(BattleEffects, TheClonerChasesTheNearestCreatureOfItsQuadrantOrIsDiscarded) {
    quietFight();
    float s = ConstantsApp::scaleConstant();
    int here = world->currentQuadrant();
    // Posts a cloner at the given point, tagged with the quadrant in view; only creatures of that
    // quadrant may be chased.
    auto clone = [&](TGPoint from) {
        post(ConstantsEvent::EVENT_SPAWN_TOBBY_CLONE,
             ConstantsEvent::dictForEventSpawnGnomesatPos(from, TGPointMath::zero(), here));
    };
    // A second, farther candidate: with it on the field the test shows that the nearest is chosen
    // and not the first added.
    creatureAt(2, 2);
    EntityEnemyBase* near = creatureAt(2, 3);
    TGPoint hit = ProjectileBase::hitPoint(*near);
    // Nobody of the quadrant within 300·s: the clone is discarded.
    clone(TGPointMath::makeX(hit.x + 1000 * s, hit.y, 0));
    EXPECT_TRUE(world->projectiles().empty());
    EXPECT_EQ(audio->count("playEffect", "sounds/hm_copier.mp3"), 0u);

    clone(TGPointMath::makeX(hit.x + 10 * s, hit.y, 0));
    ASSERT_EQ(world->projectiles().size(), 1u);
    auto* made = dynamic_cast<ProjectileTobinClone*>(world->projectiles()[0].get());
    ASSERT_NE(made, nullptr);
    // The target is the creature's position, but the distance below is the 10·s measured to its
    // hit point. Swapping one for the other would break one of these checks.
    EXPECT_EQ(made->targetPos().x, near->position().x);
    EXPECT_EQ(made->targetPos().y, near->position().y);
    EXPECT_NEAR(made->getEnemyDistance(), 10 * s, 1e-3);
    EXPECT_EQ(audio->count("playEffect", "sounds/hm_copier.mp3"), 1u);
}

// Four creatures stand on the field and two get a light: the pair on the tile in lane 1. The one
// in lane 2 fails on its lane and the one moved 121·s away fails on the distance.
TEST_F(BattleEffects, AFlashlightShinesOnceOnEveryCreatureOfItsLaneWithinReach) {
    quietFight();
    float s = ConstantsApp::scaleConstant();
    EntityEnemyBase* first = creatureAt(1, 4);
    creatureAt(1, 4);
    creatureAt(2, 4); // another lane
    EntityEnemyBase* distant = creatureAt(1, 4);
    TGPoint p = ProjectileBase::hitPoint(*first);
    distant->setPosition(TGPointMath::makeX(p.x + 121 * s, p.y, 0));
    post(ConstantsEvent::EVENT_SPAWN_LIGHT,
         ConstantsEvent::dictForEventSpawnLightatPos(p, TGPointMath::zero(), 1));
    // One light is made for each creature reached, right at the post, so no frame is needed before
    // counting.
    EXPECT_EQ(world->projectiles().size(), 2u);
    for (const auto& light : world->projectiles())
        EXPECT_EQ(light->projectileType(), PROJECTILE_FLASHLIGHT);
}

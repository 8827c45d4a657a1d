// The items on real tiles of the battle map, stepped by the director's frames: the factory, the
// double tap and the remove-prompt pulse through real touches, each item's timing and aim, the
// traps caught by walking creatures, the single-use items and the pictures in the pack.
#include "ItemFixture.h"

#include "entities/EntityAmbient.h"
#include "entities/EntityEnemyFactory.h"
#include "entities/EntityEnemyMoaner.h"
#include "entities/ProjectileFactory.h"
#include "framework/TGUtilAssetManager.h"

#include <cmath>
#include <numbers>

using namespace entitytest;

namespace {

// Places items on tiles of the battle map, steps the director frame by frame and checks what the
// items post, show and leave behind. An EventRecorder made before the awaited moment collects the
// payloads; firing() steps the frames and turns new payloads into frame numbers, which are
// compared with framesFor() of the expected seconds, with a little slack. busy() fills a lane for
// the items that watch lanes. Tiles, lane counts and perks are shared state, so cases that reuse
// them clear up in between or run in a fixed order.
class EntityWeaponTest : public ItemFixture {
protected:
    // The frames (counted from 1) in which the recorder got new events while stepping count frames.
    static std::vector<int> firing(const EventRecorder& recorder, int count) {
        std::vector<int> at;
        // Starts at the present count, so events from before the call are left out and one
        // recorder can serve several calls in a row.
        size_t seen = recorder.payloads.size();
        for (int frame = 1; frame <= count; ++frame) {
            frames();
            // One entry for each event, not for each frame: three gnomes thrown in frame 60 give
            // 60, 60, 60. Callers rely on this when they index by shots.
            for (; seen < recorder.payloads.size(); ++seen)
                at.push_back(frame);
        }
        return at;
    }
    static float angleOf(const TGPoint& v) { return std::atan2(v.y, v.x) * 180 / std::numbers::pi_v<float>; }
    // The direction a shot should fly on screen: (x, y) is given as if the lane ran along the x
    // axis, then turned by the quadrant's own reverse angle.
    static float rotatedAngle(int quadrant, float x, float y) {
        float reverse = Database::instance()->getQuadrant(quadrant)->angleReverse();
        return angleOf(TGPointMath::pointRotateBy(point(x, y), reverse));
    }
    // atan2 answers between −180 and 180 while the expected angles may be larger. The remainder
    // folds whole turns away, so −152 and 208 count as equal.
    static bool sameAngle(float a, float b) { return std::fabs(std::remainder(a - b, 360.0f)) < 0.01f; }
};

} // namespace

TEST_F(EntityWeaponTest, TheFactoryBuildsEachOfferedKindOnlyOnAFreeTileOfTheGrid) {
    for (int weapon = 0; weapon <= WEAPON_OBELISK; ++weapon) {
        SCOPED_TRACE(weapon);
        // Spreads the kinds over the map: kind 7 goes to quadrant 3, lane 2, tile 3. The same tile
        // comes round only after 60 kinds.
        TileDef* tile = tileAt(weapon % 4, weapon % 5, 2 + weapon % 6);
        auto item = place(weapon, tile->quadrant(), tile->lane(), tile->tileIndex());
        ASSERT_TRUE(item);
        EXPECT_EQ(item->weaponID(), weapon);
        EXPECT_TRUE(tile->occupied());
        EXPECT_EQ(tile->occupant(), item.get());
        EXPECT_FLOAT_EQ(item->position().x, tile->position().x);
        EXPECT_FLOAT_EQ(item->statBaseSpeed(), 0);
        // A second item on the same tile is refused; the one standing keeps it.
        EXPECT_FALSE(createWeaponOfType(WEAPON_FENCE, game(), GAME_MODE_STORY, tile));
        EXPECT_EQ(tile->occupant(), item.get());
        item->doDeath();
        // No frame is stepped after doDeath, so the tile has to be freed within the call itself
        // and not when the scene drops the item.
        EXPECT_FALSE(tile->occupied());
        EXPECT_TRUE(item->removeFlag());
    }
    // Off the grid and the screen-clear kinds: nothing, with a log line.
    EXPECT_FALSE(createWeaponOfType(WEAPON_ORB, game(), GAME_MODE_STORY, nullptr));
    for (int weapon : {int{WEAPON_MOM_AND_POP}, int{WEAPON_URSAGON}, 21, -1})
        EXPECT_FALSE(createWeaponOfType(weapon, game(), GAME_MODE_STORY, tileAt(0, 0, 3))) << weapon;
    EXPECT_FALSE(tileAt(0, 0, 3)->occupied());
    // The null tile and the four refused kinds account for five lines. The check is a lower bound,
    // so further refusals logged earlier do not upset it.
    EXPECT_GE(logsContaining("No item of type"), 5u);

    // An item on a tile kept for reference only leaves it free.
    tileAt(1, 1, 3)->forReference(true);
    auto fence = place(WEAPON_FENCE, 1, 1, 3);
    ASSERT_TRUE(fence);
    EXPECT_FALSE(tileAt(1, 1, 3)->occupied());
    // Put back so that the tile can be occupied again by whatever is placed on it next.
    tileAt(1, 1, 3)->forReference(false);
}

TEST_F(EntityWeaponTest, ASecondTapWithinHalfASecondAsksForTheRemovePrompt) {
    struct Case {
        float gap; // seconds between the two touches
        size_t prompts;
    };
    // The two gaps lie on either side of the half-second limit, 24 and 36 frames at 60 a second.
    for (Case c : {Case{0.4f, 1}, Case{0.6f, 0}}) {
        SCOPED_TRACE(c.gap);
        auto fence = place(WEAPON_FENCE, 0, 4, 6);
        frames();
        EventRecorder prompts(ConstantsEvent::EVENT_SHOW_REMOVE_PROMPT);
        const TGPoint at = fence->position();
        touchDown(1, at.x, at.y);
        frames();
        touchUp(1, at.x, at.y);
        // The frame between touch down and touch up already counts towards the gap, hence the
        // minus one.
        frames(framesFor(c.gap) - 1);
        // Off by 10·s on both axes, about 14·s away, which is still inside the 40·s reach: the
        // second tap need not hit the same spot.
        touchDown(1, at.x + 10 * s(), at.y - 10 * s());
        frames();
        touchUp(1, at.x, at.y);
        frames();
        ASSERT_EQ(prompts.payloads.size(), c.prompts);
        if (c.prompts)
            EXPECT_EQ(prompts.payloads[0]->get(ConstantsEvent::KEY_WEAPON).asObject(), fence.get());
        // Frees the tile and lets the scene drop the fence, because the next case places its own
        // fence on the same tile.
        fence->doDeath();
        frames();
    }
    // A finger held on the item counts once; touches beyond 40·s are not the item's.
    auto orb = place(WEAPON_ORB, 0, 4, 6);
    frames();
    EventRecorder prompts(ConstantsEvent::EVENT_SHOW_REMOVE_PROMPT);
    const TGPoint at = orb->position();
    touchDown(1, at.x, at.y);
    frames(10);
    touchMove(1, at.x + 1, at.y);
    frames(2);
    touchUp(1, at.x, at.y);
    frames();
    // This touch comes 13 frames after the first one, well within half a second. Only its distance
    // of 41·s keeps it from counting as the second tap.
    touchDown(2, at.x + 41 * s(), at.y);
    frames();
    touchUp(2, at.x + 41 * s(), at.y);
    frames();
    EXPECT_TRUE(prompts.payloads.empty());
}

TEST_F(EntityWeaponTest, ABlinkingItemPulsesUntilDismissedAndItsDeathHidesThePrompt) {
    auto fence = place(WEAPON_FENCE);
    frames(framesFor(2)); // faded in
    fence->doBlink(true);
    // Start at the opposite ends, so the first sampled frame replaces both values.
    int low = 255, high = 0;
    for (int i = 0; i < framesFor(1.5f); ++i) {
        frames();
        low = std::min<int>(low, fence->getOpacity());
        high = std::max<int>(high, fence->getOpacity());
    }
    // The pulse has to reach both ends within 1.5 s: a lowest opacity between 23 and 30 and a
    // highest between 170 and 177. A blinking item therefore stays below its full 255.
    EXPECT_GE(low, 23);
    EXPECT_LE(low, 30);
    EXPECT_LE(high, 177);
    EXPECT_GE(high, 170);

    // Dismissal reaches the item through the notification centre and takes effect inside post():
    // no frame is stepped before the opacity is back at 255.
    engine::NotificationCenter::instance().post(ConstantsEvent::EVENT_DISMISS_REMOVE);
    EXPECT_FALSE(fence->blinking());
    EXPECT_EQ(fence->getOpacity(), 255);

    EventRecorder hides(ConstantsEvent::EVENT_HIDE_REMOVE_PROMPT);
    fence->doBlink(true);
    // Far more than the fence's health, so this call already kills it. The doDeath that follows
    // must not post the hide event or play the sound a second time.
    fence->doModifyHP(-100, {255, 0, 0});
    fence->doDeath(); // and removed by the player in the same frame
    EXPECT_EQ(hides.payloads.size(), 1u);
    EXPECT_FALSE(fence->blinking());
    EXPECT_EQ(plays("sounds/hm_weapon_destroyed.mp3"), 1u);
}

TEST_F(EntityWeaponTest, TheLeafBlowerFiresBurstsOfThreeHalfASecondApartEverySixSeconds) {
    // The lane is filled before the blower is placed, so the first ball leaves in the very first
    // frame.
    busy(0, 2);
    EventRecorder balls(ConstantsEvent::EVENT_SPAWN_LEAF_BALLS);
    auto blower = place(WEAPON_LEAF_BLOWER, 0, 2, 4);
    // 6.2 s are 372 frames, enough for the balls at 1, 31 and 61 and for the first ball of the
    // next burst at 361. The six seconds run from the start of one burst to the start of the next.
    std::vector<int> at = firing(balls, framesFor(6.2f));
    ASSERT_EQ(at.size(), 4u);
    EXPECT_EQ(at[0], 1);
    EXPECT_NEAR(at[1] - at[0], 30, 1);
    EXPECT_NEAR(at[2] - at[0], 60, 1);
    EXPECT_NEAR(at[3] - at[0], 360, 1);
    // Each ball from the muzzle (−25, −20·s) in quadrant 0, up the lane at 200·s.
    const TGPoint launch = posOf(*balls.payloads[0]);
    EXPECT_FLOAT_EQ(launch.x, blower->position().x - 25);
    EXPECT_FLOAT_EQ(launch.y, blower->position().y - 20 * s());
    const TGPoint v = posOf(*balls.payloads[0], ConstantsEvent::KEY_VELOCITY);
    EXPECT_NEAR(std::hypot(v.x, v.y), 200 * s(), 0.01);
    // 208 is 180 + 28: toward −x and upwards, since y grows downwards. Quadrant 3 has its lanes at
    // 28 degrees, the opposite direction.
    EXPECT_TRUE(sameAngle(angleOf(v), 208));

    // An empty lane stops the timer where it stands.
    laneOf(0, 2)->clearEnemyCounts();
    // Eight seconds are longer than a whole six-second cycle, so a timer that kept running would
    // show up here.
    EXPECT_TRUE(firing(balls, framesFor(8)).empty());
}

TEST_F(EntityWeaponTest, ThePixelShooterWatchesItsLaneAndBothNeighboursAndFansFourShots) {
    struct Case {
        int lane, busyLane;
        bool fires;
    };
    // Lanes run from 0 to 4. The edge lanes have one neighbour each, and the last case shows that
    // lane 0 does not wrap round to lane 4.
    const Case cases[] = {{2, 2, true}, {2, 3, true},  {2, 1, true}, {2, 4, false},
                          {4, 3, true}, {4, 2, false}, {0, 1, true}, {0, 4, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "lane " << c.lane << ", creature in " << c.busyLane);
        busy(1, c.busyLane);
        EventRecorder shots(ConstantsEvent::EVENT_SPAWN_PIXEL_LASER);
        auto shooter = place(WEAPON_PIXEL_SHOOTER, 1, c.lane, 4);
        std::vector<int> at = firing(shots, framesFor(5.1f));
        if (!c.fires) {
            EXPECT_TRUE(at.empty());
        } else {
            // 3.5, 4.0, 4.5 and 5.0 s after placement.
            ASSERT_EQ(at.size(), 4u);
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR(at[k], framesFor(3.5f + 0.5f * k), 1) << k;
        }
        shooter->doDeath();
        // Every case uses quadrant 1, so the lane counts have to be emptied. A creature left in
        // lane 1 would make the next case, lane 2 with lane 4 busy, fire when it should not.
        Database::instance()->clearData();
        frames();
    }

    // The fan of quadrant 1: sideways speeds −100, −40, 40, 100 (× s) before the turn, the angles drawn.
    busy(1, 2);
    EventRecorder shots(ConstantsEvent::EVENT_SPAWN_PIXEL_LASER);
    auto shooter = place(WEAPON_PIXEL_SHOOTER, 1, 2, 4);
    firing(shots, framesFor(5.1f));
    ASSERT_EQ(shots.payloads.size(), 4u);
    // Only the flight direction depends on these numbers. Shot 0 is (200, −100), 26.6 degrees off
    // the lane before the turn by the quadrant. The angle to draw is sent separately, in steps of
    // 15 degrees from 200 to 245.
    const float k[] = {-100, -40, 40, 100};
    const int angles[] = {200, 215, 230, 245};
    for (int i = 0; i < 4; ++i) {
        const engine::Dictionary& p = *shots.payloads[i];
        EXPECT_EQ(p.get(ConstantsEvent::KEY_ANGLE).asInt(), angles[i]);
        EXPECT_EQ(p.get(ConstantsEvent::KEY_QUADRANT).asInt(), 1);
        EXPECT_TRUE(sameAngle(angleOf(posOf(p, ConstantsEvent::KEY_VELOCITY)), rotatedAngle(1, 200, k[i])));
        EXPECT_FLOAT_EQ(posOf(p).y, shooter->position().y - 20 * s());
    }
    // Mirrored in quadrant 0 and 2 only.
    EXPECT_GT(shooter->scaleX(), 0);
    EXPECT_LT(place(WEAPON_PIXEL_SHOOTER, 2, 2, 5)->scaleX(), 0);
}

TEST_F(EntityWeaponTest, ATigerTrapHoldsThreeCreaturesOrFourWithDeeperPits) {
    struct Case {
        bool perk;
        int catches;
        const char* lookAfterTwo;
    };
    // The perk stays owned once it is given, so the case without it has to run first.
    for (Case c : {Case{false, 3, "trap_3"}, Case{true, 4, "trap_3"}}) {
        SCOPED_TRACE(c.perk);
        if (c.perk)
            own("unlock_perk_deeper_pits");
        // Made before the trap is placed, because the trap posts its puff while it is being set
        // up.
        EventRecorder poofs(ConstantsEvent::EVENT_SPAWN_POOF);
        auto trap = place<EntityWeaponTigerTrap>(WEAPON_TIGER_TRAP, 2, 1, 3);
        EXPECT_EQ(poofs.countOfType(POOF_TRAP), 1u) << "the trap falls into place";
        EXPECT_EQ(trap->animName(), "trap_1");
        int caught = 0;
        // A trap that never wore out would keep this loop going; six catches, more than either
        // case allows, end it and let the count below fail.
        while (!trap->removeFlag() && caught < 6) {
            // Starts one tile before the trap in the same lane, so the creature walks into it.
            // They are sent singly: the next one is made after the last has gone.
            auto creature = createEnemyOfType(ENEMY_MERFOLK, game(), GAME_MODE_STORY, tileAt(2, 1, 2));
            scene->addElement(creature, 0);
            runUntil([&] { return creature->removeFlag(); }, framesFor(10));
            ASSERT_TRUE(creature->removeFlag()) << "caught";
            ++caught;
            if (caught == 1)
                EXPECT_EQ(trap->animName(), "trap_2");
            if (caught == 2)
                EXPECT_EQ(trap->animName(), c.lookAfterTwo);
            frames();
        }
        EXPECT_EQ(caught, c.catches);
        EXPECT_TRUE(trap->removeFlag());
        EXPECT_FALSE(tileAt(2, 1, 3)->occupied());
    }
}

TEST_F(EntityWeaponTest, TheWarHornBlowsAtTheFirstStrikeAndItsHornbeastChargesForFiveSeconds) {
    // A scratch below one health point leaves the horn waiting; a strike (at least 1) blows it.
    auto horn = place<EntityWeaponSCHornbeastWarHorn>(WEAPON_WAR_HORN, 0, 2, 4);
    horn->doModifyHP(-0.5f, {255, 0, 0});
    EXPECT_FALSE(horn->struck());
    // The losses add up: the second half point brings the total to 1, and the horn blows inside
    // this call.
    horn->doModifyHP(-0.5f, {255, 0, 0});
    EXPECT_TRUE(horn->struck());
    EXPECT_EQ(horn->animState(), EntityWeaponSCHornbeastWarHorn::ANIM_HORN_BLOW);
    EXPECT_EQ(plays("sounds/hm_hornbeast_horn.mp3"), 1u);
    horn->doDeath();
    frames();

    // The hornbeast of each quadrant: mirrored and running toward −x in 1 and 2.
    for (int q = 0; q < 4; ++q) {
        SCOPED_TRACE(q);
        TileDef* tile = tileAt(q, 2, 4);
        horn = place<EntityWeaponSCHornbeastWarHorn>(WEAPON_WAR_HORN, q, 2, 4);
        EventRecorder tramples(ConstantsEvent::EVENT_SPAWN_TRAMPLE);
        horn->doModifyHP(-1, {255, 0, 0});
        // Blowing is an animation that has to finish first, so the wait is for the state itself,
        // with 120 frames as the limit. The assertion after it tells a timeout from success.
        runUntil([&] { return horn->animState() == EntityWeaponSCHornbeastWarHorn::ANIM_HORN_CHARGE; }, 120);
        ASSERT_EQ(horn->animState(), EntityWeaponSCHornbeastWarHorn::ANIM_HORN_CHARGE);
        EXPECT_FALSE(tile->occupied()) << "the hornbeast leaves its tile";
        bool mirrored = q == 1 || q == 2;
        EXPECT_EQ(horn->scaleX() < 0, mirrored);
        EXPECT_EQ(horn->velocity().x < 0, mirrored);
        // The sign was checked just above, so only the size is compared here. The vertical part is
        // positive in all four quadrants, which means the hornbeast always runs down the screen.
        EXPECT_NEAR(std::fabs(horn->velocity().x), EntityWeaponGnomes::launchA(), 0.01);
        EXPECT_NEAR(horn->velocity().y, EntityWeaponGnomes::launchB(), 0.01);
        const float startX = horn->position().x;
        // 4.9 s are 294 frames: tramples at 30, 45 and so on up to 285 make 18. The 0.2 s stepped
        // further down carry the charge past its 5 s end.
        std::vector<int> at = firing(tramples, framesFor(4.9f));
        EXPECT_EQ(horn->position().x < startX, mirrored);
        // The first trample after 0.5 s, then every 0.25 s, 40·s below the hornbeast.
        ASSERT_GE(at.size(), 18u);
        EXPECT_NEAR(at[0], 30, 1);
        EXPECT_NEAR(at[1] - at[0], 15, 1);
        EXPECT_FALSE(horn->removeFlag());
        frames(framesFor(0.2f));
        EXPECT_TRUE(horn->removeFlag()) << "the charge lasts 5 s";
        frames();
    }
}

TEST_F(EntityWeaponTest, TheEraReelCastsAtAnyLossOfHealthAndItsDinosaurClearsTheArea) {
    auto reel = place<EntityWeaponSCDinosaurs>(WEAPON_DINOSAURS, 3, 1, 5);
    EventRecorder poofs(ConstantsEvent::EVENT_SPAWN_POOF);
    EventRecorder destruction(ConstantsEvent::EVENT_SPAWN_DINO_DESTRUCTION);
    // A tenth of a point is enough here, unlike the war horn, which waits for a whole one.
    reel->doModifyHP(-0.1f, {255, 0, 0});
    EXPECT_TRUE(reel->struck());
    EXPECT_EQ(reel->animState(), EntityWeaponSCDinosaurs::ANIM_DINO_CAST);
    runUntil([&] { return reel->animState() == EntityWeaponSCDinosaurs::ANIM_DINO_ARRIVE; }, 120);
    ASSERT_EQ(reel->animState(), EntityWeaponSCDinosaurs::ANIM_DINO_ARRIVE);
    EXPECT_EQ(plays("sounds/hm_trex_idle.mp3"), 1u);
    EXPECT_FLOAT_EQ(reel->targetScale(), 1.8f);
    int arrived = runUntil([&] { return reel->animState() == EntityWeaponSCDinosaurs::ANIM_DINO_ROAR; }, 300);
    EXPECT_NEAR(arrived, framesFor(2), 2);
    const TGPoint home = reel->homePosition();
    // Puffs were posted before the roar as well, so only the growth from here on is counted.
    size_t before = poofs.countOfType(POOF_POWDER);
    frames(framesFor(1));
    // While it roars the dinosaur may move a little, but it stays within 3 of its home position.
    EXPECT_LE(std::fabs(reel->position().x - home.x), 3);
    EXPECT_GE(poofs.countOfType(POOF_POWDER) - before, static_cast<size_t>(framesFor(1) - 1))
        << "a puff a frame";
    // The area is not cleared at the start of the roar: nothing is posted in its first second, and
    // the single blow of 100 comes within the next 1.5 s, by the time the item goes.
    EXPECT_TRUE(destruction.payloads.empty());
    runUntil([&] { return reel->removeFlag(); }, framesFor(1.5f));
    ASSERT_EQ(destruction.payloads.size(), 1u);
    EXPECT_EQ(destruction.payloads[0]->get(ConstantsEvent::KEY_DAMAGE).asInt(), 100);
    EXPECT_TRUE(reel->removeFlag());
    EXPECT_FALSE(tileAt(3, 1, 5)->occupied());
}

TEST_F(EntityWeaponTest, CherryBombsExplodeOnceFourSecondsAfterTheyAreBuilt) {
    EventRecorder powder(ConstantsEvent::EVENT_SPAWN_POWDER);
    auto bombs = place(WEAPON_CHERRY_BOMBS, 0, 1, 3);
    std::vector<int> at = firing(powder, framesFor(4.5f));
    ASSERT_EQ(at.size(), 1u) << "no creature near, the fuse alone";
    EXPECT_NEAR(at[0], framesFor(4), 1);
    EXPECT_FLOAT_EQ(posOf(*powder.payloads[0]).x, bombs->position().x);
    EXPECT_FALSE(tileAt(0, 1, 3)->occupied());

    // Broken early, or broken and removed in one frame: one explosion.
    bombs = place(WEAPON_CHERRY_BOMBS, 0, 1, 3);
    // Takes all the health the bombs have, so they explode here and the doDeath after it finds
    // them already dead. The recorder also holds the explosion of the first bombs, which makes two
    // in all.
    bombs->doModifyHP(-2, {255, 0, 0});
    bombs->doDeath();
    EXPECT_EQ(powder.payloads.size(), 2u);
    // Sneezing powder: its cloud at every death, and only one.
    EventRecorder smoke(ConstantsEvent::EVENT_SPAWN_SMOKE);
    auto powderItem = place(WEAPON_SNEEZING_POWDER, 0, 3, 3);
    // Sneezing powder has no short fuse: three quiet seconds pass, and only its death releases the
    // cloud.
    frames(framesFor(3));
    EXPECT_TRUE(smoke.payloads.empty());
    powderItem->doDeath();
    powderItem->doDeath();
    EXPECT_EQ(smoke.payloads.size(), 1u);
}

TEST_F(EntityWeaponTest, PulsesAndSpraysKeepTheirRhythmWhetherOrNotCreaturesAreNear) {
    struct Case {
        int weapon;
        const char* event;
    };
    for (Case c : {Case{WEAPON_ORB, ConstantsEvent::EVENT_SPAWN_SHOCK},
                   Case{WEAPON_FIZZY_SODA, ConstantsEvent::EVENT_SPAWN_SODA}}) {
        SCOPED_TRACE(c.event);
        EventRecorder pulses(c.event);
        auto item = place(c.weapon, 2, 0, 2);
        // No lane is made busy, so the pulses come without any creature: after 1 s, then every 2
        // s. 306 frames hold the three at 60, 180 and 300, and the slack grows by a frame for each
        // pulse.
        std::vector<int> at = firing(pulses, framesFor(5.1f));
        ASSERT_EQ(at.size(), 3u);
        EXPECT_NEAR(at[0], 60, 1);
        EXPECT_NEAR(at[1], 180, 2);
        EXPECT_NEAR(at[2], 300, 3);
        // 20 design units above, on every screen.
        EXPECT_FLOAT_EQ(posOf(*pulses.payloads[0]).y, item->position().y - 20);
        item->doDeath();
        frames();
    }
}

TEST_F(EntityWeaponTest, TurretsFireOnlyIntoABusyLane) {
    struct Case {
        int weapon;
        const char* event;
        float firstShot; // seconds after the lane fills
        float period;
        int perShot;
    };
    const Case cases[] = {
        {WEAPON_WHOOPIE_CUSHION, ConstantsEvent::EVENT_SPAWN_WHOOPIE_CUSHION, 4, 4, 1},
        {WEAPON_FLASHLIGHT, ConstantsEvent::EVENT_SPAWN_LIGHT, 0.2f, 0.2f, 1},
        {WEAPON_HORNBEAST_CATAPULTS, ConstantsEvent::EVENT_SPAWN_CATAPULTS, 2.15f, 2, 1}, // after its throw
        {WEAPON_GNOMES, ConstantsEvent::EVENT_SPAWN_GNOMES, 1, 4, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        EventRecorder shots(c.event);
        auto item = place(c.weapon, 3, 3, 4);
        // Five seconds are longer than any first shot in the table, so a turret that fired without
        // a creature would be caught. They also show that waiting does not bring the first shot
        // forward, as that is timed from the moment the lane fills.
        EXPECT_TRUE(firing(shots, framesFor(5)).empty()) << "empty lane";
        busy(3, 3);
        // The window ends 0.1 s after the second shot is due and before a third: the flashlight
        // gets 30 frames, with shots at about 12 and 24.
        std::vector<int> at = firing(shots, framesFor(c.firstShot + c.period + 0.1f));
        ASSERT_EQ(at.size(), static_cast<size_t>(2 * c.perShot));
        EXPECT_NEAR(at[0], framesFor(c.firstShot), 2);
        // Skips over the first volley: for the gnomes, entry 3 is the first gnome of the second
        // throw.
        EXPECT_NEAR(at[c.perShot] - at[0], framesFor(c.period), 2);
        const TGPoint v = posOf(*shots.payloads[0], ConstantsEvent::KEY_VELOCITY);
        // Gnomes are left out because they spread, so no single angle fits them.
        if (c.weapon != WEAPON_GNOMES)
            EXPECT_TRUE(sameAngle(angleOf(v), 28)) << "up the lane of quadrant 3";
        item->doDeath();
        Database::instance()->clearData();
        frames();
    }
}

TEST_F(EntityWeaponTest, TheGnomeLauncherThrowsThreeGnomesInASpreadByQuadrant) {
    const float a = EntityWeaponGnomes::launchA(), b = EntityWeaponGnomes::launchB();
    // 2 · cos 28° is about 1.766, so a gnome's full sideways speed is 1.766 tile sizes a second.
    EXPECT_NEAR(a, 2 * std::cos(28 * std::numbers::pi_v<float> / 180) * QuadrantDef::tileSize(), 1e-3);
    for (int q = 0; q < 4; ++q) {
        SCOPED_TRACE(q);
        // The signs by quadrant are (−, −), (+, −), (−, +) and (+, +), with a negative y pointing
        // up the screen.
        float sx = (q == 0 || q == 2) ? -1 : 1, sy = (q == 0 || q == 1) ? -1 : 1;
        busy(q, 0);
        EventRecorder gnomes(ConstantsEvent::EVENT_SPAWN_GNOMES);
        auto launcher = place(WEAPON_GNOMES, q, 1, 4);
        firing(gnomes, framesFor(1.1f));
        ASSERT_EQ(gnomes.payloads.size(), 3u) << "a neighbour lane is enough";
        // The middle gnome gets both full speeds; the first has its sideways part halved and the
        // last its vertical part, which opens the spread to both sides.
        const TGPoint expected[] = {point(sx * a / 2, sy * b), point(sx * a, sy * b),
                                    point(sx * a, sy * b / 2)};
        for (int i = 0; i < 3; ++i) {
            TGPoint v = posOf(*gnomes.payloads[i], ConstantsEvent::KEY_VELOCITY);
            EXPECT_NEAR(v.x, expected[i].x, 1e-3);
            EXPECT_NEAR(v.y, expected[i].y, 1e-3);
            EXPECT_EQ(gnomes.payloads[i]->get(ConstantsEvent::KEY_QUADRANT).asInt(), q);
        }
        launcher->doDeath();
        Database::instance()->clearData();
        frames();
    }
}

TEST_F(EntityWeaponTest, TheClonerSendsACloneEveryTwoSecondsExceptWhileTheFightIsOver) {
    EventRecorder clones(ConstantsEvent::EVENT_SPAWN_TOBBY_CLONE);
    auto cloner = place(WEAPON_TOBIN_CLONES, 1, 2, 4);
    std::vector<int> at = firing(clones, framesFor(4.1f));
    ASSERT_EQ(at.size(), 2u) << "no lane test: it always sends one";
    EXPECT_NEAR(at[0], framesFor(2), 1);
    EXPECT_EQ(clones.payloads[0]->get(ConstantsEvent::KEY_QUADRANT).asInt(), 1);
    // In state 5 the cloner holds back although its 2 s run out during the 3 s stepped here. Back
    // in state 4 it sends the waiting clone within two frames and not after another full period.
    ConstantsApp::setGameState(5);
    EXPECT_TRUE(firing(clones, framesFor(3)).empty());
    ConstantsApp::setGameState(4);
    EXPECT_EQ(firing(clones, 2).size(), 1u) << "the overdue clone goes at once";
}

TEST_F(EntityWeaponTest, TheFlashlightBeamPulsesAndGoesWithTheItem) {
    auto flashlight = place<EntityWeaponFlashlight>(WEAPON_FLASHLIGHT, 2, 2, 4);
    auto beam = engine::make<EntityShadow>(game(), rectOf("AssetEffectFlashlightBeam1"));
    // The flashlight drives the beam it is given. The test keeps its own reference, so the beam
    // can still be read after the item has died.
    flashlight->setBeam(beam.get());
    int low = 255, high = 0;
    for (int i = 0; i < framesFor(4); ++i) {
        frames();
        low = std::min<int>(low, beam->getOpacity());
        high = std::max<int>(high, beam->getOpacity());
    }
    EXPECT_LE(low, 60);
    EXPECT_GE(high, 250);
    // Hit down to its lower half it shows its damaged look.
    EXPECT_EQ(flashlight->animName(), "flashlight_down_2");
    flashlight->doModifyHP(-2, {255, 0, 0});
    EXPECT_EQ(flashlight->animName(), "flashlight_down_1");
    flashlight->doDeath();
    EXPECT_TRUE(beam->removeFlag());

    // Its lights start beside it at the unscaled speed 200 and name its lane.
    struct Case {
        int quadrant;
        float dx, dy; // times s
    };
    for (Case c : {Case{0, -25, -20}, Case{1, 25, -20}, Case{2, -25, 0}, Case{3, 25, 0}}) {
        SCOPED_TRACE(c.quadrant);
        busy(c.quadrant, 3);
        EventRecorder lights(ConstantsEvent::EVENT_SPAWN_LIGHT);
        auto item = place(WEAPON_FLASHLIGHT, c.quadrant, 3, 5);
        // 15 frames at 60 a second: the first light leaves after about 12 and the second would
        // need 24, so exactly one is recorded.
        frames(framesFor(0.25f));
        ASSERT_EQ(lights.payloads.size(), 1u);
        const engine::Dictionary& light = *lights.payloads[0];
        EXPECT_FLOAT_EQ(posOf(light).x, item->position().x + c.dx * s());
        EXPECT_FLOAT_EQ(posOf(light).y, item->position().y + c.dy * s());
        EXPECT_EQ(light.get(ConstantsEvent::KEY_LANE).asInt(), 3);
        TGPoint v = posOf(light, ConstantsEvent::KEY_VELOCITY);
        EXPECT_NEAR(std::hypot(v.x, v.y), 200, 1e-3);
        item->doDeath();
    }
}

TEST_F(EntityWeaponTest, FencesTakeMoreWithStrongerFencesAndShowTheirDamage) {
    auto fence = place(WEAPON_FENCE, 0, 0, 3);
    EXPECT_FLOAT_EQ(fence->currentHP(), 6);
    EXPECT_EQ(fence->animName(), "fence_5");
    // Leaves 1 of 6 points, the last stage. The names count down with the health, from fence_5
    // when whole to fence_1.
    fence->doModifyHP(-5, {255, 0, 0});
    EXPECT_EQ(fence->animName(), "fence_1");
    // Owned before the next fence is placed, which then starts with 8 points instead of 6.
    own("unlock_perk_reinforced_fences");
    EXPECT_FLOAT_EQ(place(WEAPON_FENCE, 0, 0, 4)->currentHP(), 8);
    // The fence faces by the set-up: mirrored in quadrants 1 and 2.
    EXPECT_LT(place(WEAPON_FENCE, 1, 0, 4)->scaleX(), 0);
    EXPECT_GT(place(WEAPON_FENCE, 3, 0, 4)->scaleX(), 0);
}

TEST_F(EntityWeaponTest, AShotInterruptedByDamageStillLaunchesItsBoulder) {
    busy(0, 3);
    EventRecorder boulders(ConstantsEvent::EVENT_SPAWN_CATAPULTS);
    auto catapult = place(WEAPON_HORNBEAST_CATAPULTS, 0, 3, 4);
    // Waits until the throw is under way. The damage then arrives between the start of the throw
    // and the launch, where a change of look could cut the throw short and lose the boulder.
    runUntil([&] { return catapult->animName() == "catapult_up_shot"; }, framesFor(3));
    ASSERT_EQ(catapult->animName(), "catapult_up_shot");
    catapult->doModifyHP(-1, {255, 0, 0});
    frames(framesFor(0.3f));
    EXPECT_EQ(boulders.payloads.size(), 1u);
    EXPECT_EQ(catapult->animName(), "catapult_up");
}

TEST_F(EntityWeaponTest, EveryPictureOfEveryItemAndShotIsInThePack) {
    TGUtilAssetManager* assets = TGCloud::instance()->assetManager();
    auto check = [&](std::span<const EntityLook> looks, int kind) {
        // An empty list would let the loop below pass without checking a single picture.
        EXPECT_FALSE(looks.empty()) << kind;
        for (const EntityLook& look : looks)
            for (int n = look.first; n <= look.last; ++n) {
                // A look names its pictures by a common stem and a range of numbers: the stem
                // AssetFence with the number 1 gives AssetFence1.
                std::string id = std::string(look.asset) + std::to_string(n);
                EXPECT_TRUE(assets->getAssetById(id)) << id << " of " << look.name;
            }
    };
    // The items are left standing; each kind has a tile of its own, so none of them is refused.
    for (int weapon = 0; weapon <= WEAPON_OBELISK; ++weapon)
        check(place(weapon, weapon % 4, weapon % 5, 2 + weapon % 6)->looks(), weapon);
    for (int type : {PROJECTILE_BOULDER, PROJECTILE_PIXEL, PROJECTILE_GNOME, PROJECTILE_LEAF_BALL,
                     PROJECTILE_WHOOPIE_CUSHION, PROJECTILE_TOBIN_CLONE}) {
        auto shot = createProjectileOfType(type, game(), GAME_MODE_STORY, point(100, 100), point(1, 0));
        ASSERT_TRUE(shot) << type;
        check(shot->looks(), type);
    }
    EXPECT_TRUE(assets->getAssetById("AssetShadow1"));
}

TEST_F(EntityWeaponTest, AResumedItemKeepsItsUsesAndItsFuse) {
    auto trap = place(WEAPON_TIGER_TRAP, 0, 2, 3);
    // One of the trap's three catches is used up, which leaves 2.
    trap->doModifyHP(-1, {255, 255, 255});
    auto bombs = place(WEAPON_CHERRY_BOMBS, 0, 2, 5);
    // Burns 1.5 s of the 4 s fuse, so the record has to carry the remaining 2.5 s.
    frames(framesFor(1.5f));
    auto trapRecord = trap->snapshotRecord();
    auto bombRecord = bombs->snapshotRecord();
    // Taken away by the flag and not by doDeath, which would set off the bombs. clearData then
    // frees the tiles; otherwise the new items would be refused on them.
    for (auto* item : {trap.get(), bombs.get()})
        item->setRemoveFlag(true);
    Database::instance()->clearData();
    frames();

    // Rebuilt on the recorded tiles, as a resumed battle does.
    auto resumedTrap = place(WEAPON_TIGER_TRAP, 0, 2, 3);
    resumedTrap->restoreState(trapRecord.get(), nullptr);
    EXPECT_FLOAT_EQ(resumedTrap->currentHP(), 2);
    EXPECT_EQ(resumedTrap->animName(), "trap_2");
    EventRecorder powder(ConstantsEvent::EVENT_SPAWN_POWDER);
    auto resumedBombs = place(WEAPON_CHERRY_BOMBS, 0, 2, 5);
    resumedBombs->restoreState(bombRecord.get(), nullptr);
    std::vector<int> at = firing(powder, framesFor(3));
    ASSERT_EQ(at.size(), 1u);
    // 2.5 s after the resume, about 150 frames. A fuse that started afresh would need 240, more
    // than the 180 stepped here.
    EXPECT_NEAR(at[0], framesFor(2.5f), 2);
}

namespace {

// An orb whose looks a test can ask for directly, in any order.
class LookingOrb : public EntityWeaponOrb {
public:
    using EntityWeapon::_showLook;
};

// The pictures an item shows over a second, in order, each once.
std::vector<engine::Rect> picturesOverASecond(const EntityWeapon& item) {
    std::vector<engine::Rect> shown;
    for (int frame = 0; frame < 60; ++frame) {
        // Compares with the last entry only, so a loop that comes round again lists its pictures
        // again. That is why the checks on playing looks ask for at least three entries and not
        // exactly three.
        if (shown.empty() || shown.back() != item.sprite()->textureRect())
            shown.push_back(item.sprite()->textureRect());
        // Stepped after the sample, so the first entry is the picture already showing when the
        // function is called.
        engine::Director::instance().mainLoop();
    }
    return shown;
}

} // namespace

// An item that never shoots shows a look of one picture as that picture, held; a look of several
// pictures still plays after it, and a one-picture look after a playing one ends it.
TEST_F(EntityWeaponTest, OnePictureLooksHoldTheirPictureAndLoopsStillPlayAroundThem) {
    TGUtilAssetManager* assets = TGCloud::instance()->assetManager();
    auto rect = [&](const char* id) { return assets->getScaledRectByAssetId(id); };
    auto fence = place(WEAPON_FENCE, 0, 0, 3);
    const char* fencePictures[] = {"AssetFence1", "AssetFence2", "AssetFence3", "AssetFence4", "AssetFence5"};
    for (const char* picture : fencePictures) {
        SCOPED_TRACE(picture);
        EXPECT_EQ(picturesOverASecond(*fence), std::vector<engine::Rect>{rect(picture)});
        // A fifth of the fence's 6 points, so the pictures are checked at 6, 4.8, 3.6, 2.4 and 1.2
        // points.
        fence->doModifyHP(-1.2f, {255, 0, 0});
    }

    // Built directly and added to the scene by hand, because the factory makes its own orb class
    // and not this one.
    auto orb = EntityEnemyBase::createOnTile<LookingOrb>(game(), GAME_MODE_STORY, tileAt(0, 1, 3));
    scene->addElement(orb, 0);
    EXPECT_EQ(orb->animName(), "orb_3");
    EXPECT_GE(picturesOverASecond(*orb).size(), 3u) << "a whole orb plays its three pictures";
    orb->_showLook("orb_1", 0.2f);
    EXPECT_EQ(orb->animName(), "orb_1");
    // Exactly one entry in 60 frames: if the loop of orb_3 were still running, its pictures would
    // turn up here too.
    EXPECT_EQ(picturesOverASecond(*orb), std::vector<engine::Rect>{rect("AssetOrb7")}) << "the loop ended";
    orb->_showLook("orb_2", 0.2f);
    const std::vector<engine::Rect> looping = picturesOverASecond(*orb);
    ASSERT_GE(looping.size(), 3u) << "after the still picture, orb_2 plays";
    // The new loop starts at its first picture and keeps their order, with nothing left of the
    // held AssetOrb7.
    EXPECT_EQ(looping[0], rect("AssetOrb4"));
    EXPECT_EQ(looping[1], rect("AssetOrb5"));
    EXPECT_EQ(looping[2], rect("AssetOrb6"));
}

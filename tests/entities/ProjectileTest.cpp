// The projectiles stepped by the director's frames and their hits resolved as the battle scene
// resolves them each frame: reach and the ignored creature, the boulder's arc, single split and
// landing, the damage of each kind under the power-up and perks, flights, lives and shadows, the
// clone's steering, and the map cells that keep the hit test from pairing everything.
#include "ItemFixture.h"

#include "entities/EntityEnemyFactory.h"
#include "entities/EntityEnemyMoaner.h"
#include "entities/ProjectileFactory.h"
#include "entities/ProjectileHits.h"

#include <cmath>
#include <functional>
#include <numbers>

using namespace entitytest;

namespace {

class ProjectileTest : public ItemFixture {
protected:
    engine::Ref<ProjectileBase> shoot(int type, TGPoint at, TGPoint velocity, int extra = 0) {
        auto shot = createProjectileOfType(type, game(), GAME_MODE_STORY, at, velocity, extra);
        add(shot.get());
        return shot;
    }
    // Into the scene and the list, with its shadow, as the battle scene adds what it creates.
    void add(ProjectileBase* shot) {
        scene->addElement(engine::Ref<TGElement>(shot), 0);
        if (shot->shadow())
            scene->addElement(engine::Ref<TGElement>(shot->shadow()), 0);
        projectiles.push_back(engine::Ref<ProjectileBase>(shot));
    }
    // One frame as the battle scene runs it: the elements' steps, then the hits.
    void frameWithHits(float multiplier = 1) {
        frames();
        resolveHits(multiplier);
        std::erase_if(projectiles, [](const auto& p) { return p->removeFlag(); });
    }
    // The hit test of a frame; split children join the scene with their shadows.
    void resolveHits(float multiplier = 1) {
        hits.resolve(creatures, projectiles, multiplier, [this](ProjectileBase* child) {
            ++childrenSpawned;
            scene->addElement(engine::Ref<TGElement>(child), 0);
            scene->addElement(engine::Ref<TGElement>(child->shadow()), 0);
        });
    }
    StandingCreature* creature(TGPoint at, float hp = 10, float hitOffsetY = 0) {
        creatures.push_back(engine::Ref<EntityEnemyBase>(creatureAt(at, hp, hitOffsetY)));
        return static_cast<StandingCreature*>(creatures.back().get());
    }
    // Every shot and creature leaves the scene at the next frame and the lists, for the next case.
    void clearField() {
        for (auto& p : projectiles)
            p->doDeath();
        for (auto& creatureRef : creatures)
            creatureRef->setRemoveFlag(true);
        projectiles.clear();
        creatures.clear();
    }
    static float angleOf(const TGPoint& v) { return std::atan2(v.y, v.x) * 180 / std::numbers::pi_v<float>; }

    std::vector<engine::Ref<EntityEnemyBase>> creatures;
    std::vector<engine::Ref<ProjectileBase>> projectiles;
    ProjectileHits hits;
    int childrenSpawned = 0;
};

} // namespace

TEST_F(ProjectileTest, AShotHitsWithinItsReachOfTheHitPointButNeverTheCreatureItIgnores) {
    struct Case {
        int type;
        float reach; // design units
    };
    for (Case c : {Case{PROJECTILE_PIXEL, 30}, Case{PROJECTILE_GNOME, 20}, Case{PROJECTILE_LEAF_BALL, 20},
                   Case{PROJECTILE_WHOOPIE_CUSHION, 20}, Case{PROJECTILE_FLASHLIGHT, 20},
                   Case{PROJECTILE_TOBIN_CLONE, 30}}) {
        SCOPED_TRACE(c.type);
        // The hit point is 20 units below the creature's position: reach is measured from there.
        auto* near = creature(point(200, 150 - (c.reach - 1) * s() - 20 * s()), 10, 20);
        auto* far = creature(point(100, 150 + (c.reach + 1) * s()), 10);
        auto* ignored = creature(point(300, 150), 10);
        auto a = shoot(c.type, point(200, 150), point(0, 0));
        auto b = shoot(c.type, point(100, 150), point(0, 0));
        auto d = shoot(c.type, point(300, 150), point(0, 0));
        d->setIgnoreEnemyID(ignored->enemyID());
        hits.resolve(creatures, projectiles, 1);
        EXPECT_FLOAT_EQ(near->currentHP(), 10 - a->damage());
        EXPECT_TRUE(a->removeFlag());
        EXPECT_FLOAT_EQ(far->currentHP(), 10);
        EXPECT_FALSE(b->removeFlag());
        EXPECT_FLOAT_EQ(ignored->currentHP(), 10);
        EXPECT_FALSE(d->removeFlag());
        clearField();
        frames();
    }
}

TEST_F(ProjectileTest, DamageCountsDoubleUnderThePowerUpAndHighPressureStrengthensCushions) {
    struct Case {
        int type;
        bool perk, power;
        float damage;
    };
    const Case cases[] = {
        {PROJECTILE_PIXEL, false, false, 1},
        {PROJECTILE_PIXEL, false, true, 2},
        {PROJECTILE_FLASHLIGHT, false, false, 0.2f},
        {PROJECTILE_FLASHLIGHT, false, true, 0.4f},
        {PROJECTILE_WHOOPIE_CUSHION, false, false, 1},
        {PROJECTILE_WHOOPIE_CUSHION, false, true, 2},
        {PROJECTILE_WHOOPIE_CUSHION, true, false, 1.35f},
        {PROJECTILE_WHOOPIE_CUSHION, true, true, 2.7f},
        {PROJECTILE_BOULDER, false, true, 2},
        {PROJECTILE_GNOME, true, true, 2},
        {PROJECTILE_LEAF_BALL, false, false, 1},
        {PROJECTILE_TOBIN_CLONE, false, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "type " << c.type << (c.perk ? " perk" : "") << (c.power ? " power" : ""));
        ManagerUnlocks::instance()->setLevelForUnlock("unlock_perk_electric_surge", c.perk ? 1 : 0);
        TGCloud::instance()->setNumber(CloudKey::NUMBER_GAME_TIME_POWER, c.power ? 12 : 0);
        auto* target = creature(point(200, 150), 10);
        shoot(c.type, point(200, 150), point(0, 0));
        hits.resolve(creatures, projectiles, ProjectileBase::powerMultiplier());
        EXPECT_NEAR(target->currentHP(), 10 - c.damage, 1e-5);
        for (auto& p : projectiles)
            p->doDeath();
        target->setRemoveFlag(true);
        projectiles.clear();
        creatures.clear();
        frames();
    }
}

TEST_F(ProjectileTest, OneShotOverlappingTwoCreaturesHitsBothInItsFrameAndNoMoreAfter) {
    auto* first = creature(point(200, 150), 10);
    auto* second = creature(point(205, 152), 10);
    auto* third = creature(point(200, 300), 10);
    auto pixel = shoot(PROJECTILE_PIXEL, point(202, 151), point(0, 200 * s()), 90);
    frameWithHits();
    EXPECT_FLOAT_EQ(first->currentHP(), 9);
    EXPECT_FLOAT_EQ(second->currentHP(), 9);
    EXPECT_TRUE(pixel->removeFlag());
    EXPECT_TRUE(projectiles.empty()) << "the list drops it at the end of the frame";
    frames(framesFor(1));
    EXPECT_FLOAT_EQ(third->currentHP(), 10);

    // A creature killed earlier in the frame takes no more shots: the second flies on.
    auto* dying = creature(point(400, 150), 1);
    auto a = shoot(PROJECTILE_LEAF_BALL, point(401, 150), point(0, 0));
    auto b = shoot(PROJECTILE_LEAF_BALL, point(401, 150), point(0, 0));
    hits.resolve(creatures, projectiles, 1);
    EXPECT_LE(dying->currentHP(), 0);
    EXPECT_TRUE(a->removeFlag());
    EXPECT_FALSE(b->removeFlag());
}

// A shot that joins the list from within a hit by another way than a split (here a creature that
// fires back when it is hurt) has no map cell yet: it waits for the next frame, with few shots in
// flight as with many.
TEST_F(ProjectileTest, AShotAddedFromWithinAHitWaitsForTheNextFrame) {
    class FiringBack : public StandingCreature {
    public:
        using StandingCreature::StandingCreature;
        void updateHealthState() override {
            StandingCreature::updateHealthState();
            if (hurt)
                hurt();
        }
        std::function<void()> hurt;
    };
    for (int others : {0, 20}) {
        SCOPED_TRACE(others);
        auto shooter = EntityEnemyBase::createAtPoint<FiringBack>(game(), GAME_MODE_STORY, point(100, 150),
                                                                  TGPoint{}, 10.0f, 0.0f);
        scene->addElement(shooter, 0);
        creatures.push_back(shooter);
        auto* target = creature(point(300, 150), 10);
        for (int i = 0; i < others; ++i)
            shoot(PROJECTILE_LEAF_BALL, point(20, 20 + static_cast<float>(i)), point(0, 0));
        auto first = shoot(PROJECTILE_LEAF_BALL, point(100, 150), point(0, 0));
        engine::Ref<ProjectileBase> back;
        shooter->hurt = [&] {
            if (!back)
                back = shoot(PROJECTILE_LEAF_BALL, point(300, 150), point(0, 0));
        };
        hits.resolve(creatures, projectiles, 1);
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(first->removeFlag());
        EXPECT_FLOAT_EQ(target->currentHP(), 10) << "not in this frame";
        EXPECT_FALSE(back->removeFlag());
        hits.resolve(creatures, projectiles, 1);
        EXPECT_FLOAT_EQ(target->currentHP(), 10 - back->damage()) << "in the next";
        shooter->hurt = nullptr;
        clearField();
        hits = ProjectileHits();
        frames();
    }
}

TEST_F(ProjectileTest, AParentBoulderSplitsOnceIntoThreeChildrenThatNeverHitItsTarget) {
    // Launched at ground level straight at the target: low enough to hit at once.
    auto* target = creature(point(200, 150), 50);
    auto* other = creature(point(200 + 160 * s(), 150), 50);
    auto parent = shoot(PROJECTILE_BOULDER, point(200, 150), point(200 * s(), 0));
    auto* boulder = static_cast<ProjectileBoulder*>(parent.get());
    ASSERT_TRUE(boulder->getIsParent());
    EventRecorder poofs(ConstantsEvent::EVENT_SPAWN_POOF);
    resolveHits();
    ASSERT_EQ(projectiles.size(), 4u);
    EXPECT_FLOAT_EQ(target->currentHP(), 49);
    EXPECT_FALSE(boulder->isVisible());
    EXPECT_FALSE(boulder->removeFlag()) << "it flies on";
    EXPECT_EQ(poofs.countOfType(POOF_DESTROYED), 1u);
    std::vector<float> angles;
    for (size_t i = 1; i < 4; ++i) {
        auto* child = static_cast<ProjectileBoulder*>(projectiles[i].get());
        EXPECT_FALSE(child->getIsParent());
        EXPECT_EQ(child->getIgnoreEnemyID(), target->enemyID());
        EXPECT_NEAR(std::hypot(child->velocity().x, child->velocity().y), 100 * s(), 1e-3);
        EXPECT_FLOAT_EQ(child->position().x, 200);
        EXPECT_FLOAT_EQ(child->getScale(), 0.5f);
        EXPECT_TRUE(child->shadow());
        angles.push_back(angleOf(child->velocity()));
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(std::fabs(std::remainder(angles[(i + 1) % 3] - angles[i], 360.0f)), 120, 0.01);

    // The frames after: children and parent overlap the target and never hit it again; the
    // invisible parent, coming down 160·s on, hits a second creature once and does not split.
    int n = 0;
    while (!parent->removeFlag() && n++ < framesFor(2))
        frameWithHits();
    EXPECT_FLOAT_EQ(target->currentHP(), 49);
    EXPECT_FLOAT_EQ(other->currentHP(), 49);
    EXPECT_EQ(childrenSpawned, 3) << "no second split";
    // Landing ends every boulder; the invisible parent leaves no puff, the visible children do.
    EXPECT_TRUE(parent->removeFlag());
    EXPECT_TRUE(parent->shadow()->removeFlag());
    EXPECT_FLOAT_EQ(parent->position().z, 30 * s());
    EXPECT_EQ(poofs.countOfType(POOF_BUILD), 3u);
    EXPECT_EQ(plays("sounds/hm_impact_whoopie.mp3"), 1u) << "the parent's landing";
}

TEST_F(ProjectileTest, ABoulderHighInItsArcPassesOverCreatures) {
    // The parent rises above −30·s between about 0.08 s and 0.72 s of its flight: 17·s to 143·s on.
    struct Case {
        float ahead; // design units along its path
        bool hit;
    };
    for (Case c : {Case{0, true}, Case{60, false}, Case{100, false}, Case{155, true}}) {
        SCOPED_TRACE(c.ahead);
        auto* target = creature(point(100 + c.ahead * s(), 150), 10);
        auto boulder = shoot(PROJECTILE_BOULDER, point(100, 150), point(200 * s(), 0));
        for (int i = 0; i < framesFor(1) && !boulder->removeFlag(); ++i)
            frameWithHits();
        EXPECT_EQ(target->currentHP() < 10, c.hit);
        boulder->doDeath();
        target->setRemoveFlag(true);
        projectiles.clear();
        creatures.clear();
        frames();
    }
}

TEST_F(ProjectileTest, ShotsFlyStraightForTheirLifeAndTakeTheirShadowsWithThem) {
    struct Case {
        int type;
        float life;
        bool shadow;
    };
    const float light = 0.6f * s();
    for (Case c : {Case{PROJECTILE_PIXEL, 3, false}, Case{PROJECTILE_GNOME, 3, true},
                   Case{PROJECTILE_LEAF_BALL, 3, true}, Case{PROJECTILE_WHOOPIE_CUSHION, 3, false},
                   Case{PROJECTILE_FLASHLIGHT, light, false}}) {
        SCOPED_TRACE(c.type);
        auto shot = shoot(c.type, point(240, 160), point(20, -10), 1);
        ASSERT_EQ(shot->shadow() != nullptr, c.shadow);
        frames(framesFor(c.life) - 2);
        EXPECT_FALSE(shot->removeFlag());
        EXPECT_NEAR(shot->position().x, 240 + 20 * (framesFor(c.life) - 2) * frameSeconds(), 0.05);
        EXPECT_NEAR(shot->position().y, 160 - 10 * (framesFor(c.life) - 2) * frameSeconds(), 0.05);
        if (c.shadow)
            EXPECT_NEAR(shot->shadow()->position().y, shot->position().y + 30 * s(), 0.05);
        frames(3);
        EXPECT_TRUE(shot->removeFlag());
        if (c.shadow)
            EXPECT_TRUE(shot->shadow()->removeFlag());
        projectiles.clear();
    }
    // The light of the flashlight: not drawn, 120·s at its speed of 200.
    auto lightShot = shoot(PROJECTILE_FLASHLIGHT, point(240, 160), point(200, 0));
    EXPECT_FALSE(lightShot->sprite()->isVisible());
    // A shot that flies off the stage is removed without a death, and its shadow goes too.
    auto gone = shoot(PROJECTILE_GNOME, point(ConstantsApp::_screenCenterStage.x + 749 * s(), 160),
                      point(200 * s(), 0), 0);
    frames(2);
    EXPECT_TRUE(gone->removeFlag());
    EXPECT_TRUE(gone->shadow()->removeFlag());
}

TEST_F(ProjectileTest, PixelsAndGnomesAreDrawnByTheirAngleAndQuadrant) {
    auto pixel = shoot(PROJECTILE_PIXEL, point(100, 100), point(1, 0), 215);
    EXPECT_FLOAT_EQ(pixel->sprite()->rotation(), 215);
    EXPECT_FLOAT_EQ(pixel->getScale(), 0.5f);
    for (int q = 0; q < 4; ++q) {
        SCOPED_TRACE(q);
        auto gnome = shoot(PROJECTILE_GNOME, point(100, 100), point(1, 0), q);
        float left = Database::instance()->getQuadrant(q)->angleLeft();
        EXPECT_FLOAT_EQ(gnome->sprite()->rotation(), (q == 0 || q == 3) ? left - 30 : left + 30);
        EXPECT_EQ(gnome->scaleX() < 0, q == 0 || q == 2);
        EXPECT_EQ(gnome->quadrant(), q);
        frames();
        EXPECT_FLOAT_EQ(gnome->shadow()->position().x, gnome->position().x + ((q == 1 || q == 3) ? 5 : -5));
    }
    // The cushion faces against its flight and shows its rising or falling look.
    auto cushion = shoot(PROJECTILE_WHOOPIE_CUSHION, point(100, 100), point(10, -5));
    EXPECT_LT(cushion->scaleX(), 0);
    EXPECT_EQ(cushion->animName(), "whoopie_projectile_up_move");
    cushion->setVelocity(point(-10, 5));
    frames();
    EXPECT_GT(cushion->scaleX(), 0);
    EXPECT_EQ(cushion->animName(), "whoopie_projectile_down_move");
}

TEST_F(ProjectileTest, AClonesSteersAtItsTargetPointAndEndsThereOrWhenTheFightIsOver) {
    auto shot = shoot(PROJECTILE_TOBIN_CLONE, point(100, 100), point(200 * s(), 0));
    auto* clone = static_cast<ProjectileTobinClone*>(shot.get());
    clone->setTargetPos(point(100, 160));
    EventRecorder poofs(ConstantsEvent::EVENT_SPAWN_POOF);
    frames(2);
    EXPECT_NEAR(angleOf(clone->velocity()), 90, 0.01) << "straight at the point, not where it was sent";
    int n = runUntil([&] { return clone->removeFlag(); }, framesFor(3));
    EXPECT_TRUE(clone->removeFlag());
    EXPECT_LT(n, framesFor(1)) << "arrived, not timed out";
    EXPECT_LT(std::fabs(clone->position().y - 160), 15 + 3);
    EXPECT_GE(poofs.countOfType(POOF_FIRE), 2u);
    EXPECT_EQ(clone->color().g, 150);

    auto late = shoot(PROJECTILE_TOBIN_CLONE, point(100, 100), point(0, 0));
    static_cast<ProjectileTobinClone*>(late.get())->setTargetPos(point(400, 100));
    ConstantsApp::setGameState(5);
    frames();
    EXPECT_TRUE(late->removeFlag());
}

TEST_F(ProjectileTest, TheMapCellsFindEveryHitABruteForceTestFindsWithoutPairingEverything) {
    // Creatures across all four quadrants' lanes and shots spread over the map, some of them
    // within reach of a creature; the same frame resolved by the cells and by every pair.
    // Many shots go through the cells' lists; a few, closer to their creatures, through the list.
    struct Scatter {
        int shots;
        double spread; // design units each way
    };
    for (const Scatter& scatter : {Scatter{60, 40}, Scatter{16, 24}}) {
        const int shotCount = scatter.shots;
        const double spread = scatter.spread;
        SCOPED_TRACE(shotCount);
        hits = ProjectileHits();
        TGFormulas::seed(4);
        std::vector<std::pair<TGPoint, float>> spots; // creature position and hit offset
        for (int q = 0; q < 4; ++q)
            for (int lane = 0; lane < 5; ++lane) {
                TGPoint p = tileAt(q, lane, 1 + (q + lane) % 7)->position();
                spots.push_back({p, lane % 2 ? -20.0f : 0.0f});
            }
        auto build = [&](std::vector<engine::Ref<EntityEnemyBase>>& cs,
                         std::vector<engine::Ref<ProjectileBase>>& ps) {
            TGFormulas::seed(9);
            for (auto& [p, offset] : spots) {
                auto c = EntityEnemyBase::createAtPoint<StandingCreature>(game(), GAME_MODE_STORY, p,
                                                                          TGPoint{}, 3.0f, offset);
                cs.push_back(engine::Ref<EntityEnemyBase>(c));
            }
            for (int i = 0; i < shotCount; ++i) {
                const TGPoint& at = spots[static_cast<size_t>(i) % spots.size()].first;
                float dx = static_cast<float>(TGFormulas::randomDouble() * 2 * spread - spread) * s();
                float dy = static_cast<float>(TGFormulas::randomDouble() * 2 * spread - spread) * s();
                int type = i % 3 == 0   ? PROJECTILE_PIXEL
                           : i % 3 == 1 ? PROJECTILE_LEAF_BALL
                                        : PROJECTILE_BOULDER;
                ps.push_back(createProjectileOfType(type, game(), GAME_MODE_STORY,
                                                    point(at.x + dx, at.y + dy), point(0, 0), 0));
            }
        };
        std::vector<engine::Ref<EntityEnemyBase>> gridCreatures, bruteCreatures;
        std::vector<engine::Ref<ProjectileBase>> gridShots, bruteShots;
        build(gridCreatures, gridShots);
        build(bruteCreatures, bruteShots);

        TGFormulas::seed(11);
        hits.resolve(gridCreatures, gridShots, 1);
        TGFormulas::seed(11);
        std::vector<engine::Ref<ProjectileBase>> spawned;
        for (auto& c : bruteCreatures)
            for (size_t i = 0; i < bruteShots.size(); ++i) {
                if (c->currentHP() <= 0)
                    break;
                if (bruteShots[i]->canHit(*c)) {
                    bruteShots[i]->hit(*c, 1, spawned);
                    for (auto& child : spawned)
                        bruteShots.push_back(child);
                    spawned.clear();
                }
            }
        ASSERT_EQ(gridShots.size(), bruteShots.size());
        int hitCount = 0;
        for (size_t i = 0; i < gridCreatures.size(); ++i) {
            EXPECT_FLOAT_EQ(gridCreatures[i]->currentHP(), bruteCreatures[i]->currentHP()) << i;
            hitCount += gridCreatures[i]->currentHP() < 3;
        }
        for (size_t i = 0; i < gridShots.size(); ++i) {
            EXPECT_EQ(gridShots[i]->removeFlag(), bruteShots[i]->removeFlag()) << i;
            EXPECT_FLOAT_EQ(gridShots[i]->position().x, bruteShots[i]->position().x) << i;
        }
        EXPECT_GT(hitCount, 5) << "the scatter hits something";
        EXPECT_LT(hits.pairsTested(), gridCreatures.size() * static_cast<size_t>(shotCount) / 4)
            << "far fewer pairs than all against all";
    }
}

TEST_F(ProjectileTest, ABoulderLingeringOverACrowdHitsEachCreatureOnce) {
    // Two creatures under one slow boulder for its whole low flight: remembering only the last one
    // hit, it would strike them in turn every frame.
    auto* a = creature(point(200, 150), 50);
    auto* b = creature(point(204, 150), 50);
    auto shot = shoot(PROJECTILE_BOULDER, point(202, 150), point(0, 0));
    static_cast<ProjectileBoulder*>(shot.get())->setIsParent(false);
    int n = 0;
    while (!shot->removeFlag() && n++ < framesFor(2))
        frameWithHits();
    EXPECT_GT(n, 20) << "it stayed over them";
    EXPECT_FLOAT_EQ(a->currentHP(), 49);
    EXPECT_FLOAT_EQ(b->currentHP(), 49);
}

TEST_F(ProjectileTest, ShotsFiredUpTheLaneMeetTheCreatureWalkingDownIt) {
    struct Case {
        int weapon;
        const char* event;
        int type;
    };
    const Case cases[] = {
        {WEAPON_WHOOPIE_CUSHION, ConstantsEvent::EVENT_SPAWN_WHOOPIE_CUSHION, PROJECTILE_WHOOPIE_CUSHION},
        {WEAPON_LEAF_BLOWER, ConstantsEvent::EVENT_SPAWN_LEAF_BALLS, PROJECTILE_LEAF_BALL},
        {WEAPON_HORNBEAST_CATAPULTS, ConstantsEvent::EVENT_SPAWN_CATAPULTS, PROJECTILE_BOULDER},
        {WEAPON_PIXEL_SHOOTER, ConstantsEvent::EVENT_SPAWN_PIXEL_LASER, PROJECTILE_PIXEL},
        {WEAPON_GNOMES, ConstantsEvent::EVENT_SPAWN_GNOMES, PROJECTILE_GNOME},
    };
    for (const Case& c : cases) {
        for (int q : {0, 1, 2, 3}) {
            SCOPED_TRACE(testing::Message() << c.event << " in quadrant " << q);
            // The scene's part, as its spawn handlers do it: the projectile from the payload.
            engine::NotificationCenter::instance().observe(c.event, this, [&](engine::Dictionary* payload) {
                int extra = payload
                                ->get(c.type == PROJECTILE_PIXEL ? ConstantsEvent::KEY_ANGLE
                                                                 : ConstantsEvent::KEY_QUADRANT)
                                .asInt();
                shoot(c.type, posOf(*payload), posOf(*payload, ConstantsEvent::KEY_VELOCITY), extra);
            });
            auto item = place(c.weapon, q, 2, 5);
            auto walker = createEnemyOfType(ENEMY_MOANER, game(), GAME_MODE_STORY, tileAt(q, 2, 0));
            scene->addElement(walker, 0);
            creatures.push_back(engine::Ref<EntityEnemyBase>(walker));
            busy(q, 2);
            int n = 0;
            while (!walker->removeFlag() && n++ < framesFor(60))
                frameWithHits();
            EXPECT_LE(walker->currentHP(), 0) << "shot down";
            EXPECT_FALSE(item->removeFlag());
            engine::NotificationCenter::instance().remove(this, c.event);
            item->doDeath();
            for (auto& p : projectiles)
                p->doDeath();
            projectiles.clear();
            creatures.clear();
            Database::instance()->clearData();
            frames();
        }
    }
}

// Item and projectile tests: the entity fixture with a clean map, no perks, items built by the
// factory onto real tiles of the battle map and stepped by the director's frames, and creatures
// that stand where they are put.
#pragma once

#include "EntityFixture.h"

#include "definitions/LaneDef.h"
#include "definitions/QuadrantDef.h"
#include "definitions/WeaponDef.h"
#include "entities/EntityWeaponFactory.h"
#include "entities/EntityWeapons.h"
#include "entities/Projectile.h"
#include "framework/ConstantsApp.h"
#include "framework/TGEvents.h"
#include "progress/ManagerUnlocks.h"

namespace entitytest {

// A creature that stands where it is put, with the health and hit point offset asked for.
class StandingCreature : public EntityEnemyBase {
public:
    explicit StandingCreature(float hp = 10, float hitOffsetY = 0) : _startHP(hp), _hitOffsetY(hitOffsetY) {}
    int enemyType() const override { return ENEMY_MOANER; }
    bool doesScaleHP() const override { return false; }
    float statBaseHP() const override { return _startHP; }
    float statBaseSpeed() const override { return 0; }
    float hitTestOffSetY() const override { return _hitOffsetY; }

private:
    float _startHP;
    float _hitOffsetY;
};

class ItemFixture : public EntityFixture {
protected:
    void SetUp() override {
        EntityFixture::SetUp();
        Database::instance()->clearData();
        ManagerUnlocks::instance()->resetToInitialLevels();
        ConstantsApp::setGameState(4);
    }
    void TearDown() override {
        Database::instance()->clearData();
        ManagerUnlocks::instance()->resetToInitialLevels();
        ConstantsApp::setGameState(0);
        EntityFixture::TearDown();
    }

    static TileDef* tileAt(int quadrant, int lane, int index) {
        return Database::instance()->getQuadrant(quadrant)->getTileWithLaneAndIndex(lane, index);
    }
    static LaneDef* laneOf(int quadrant, int lane) {
        return Database::instance()->getQuadrant(quadrant)->getLaneOfIndex(lane);
    }
    // A creature walking in the lane, as the battle scene counts it.
    static void busy(int quadrant, int lane) { laneOf(quadrant, lane)->increaseEnemyNum(); }

    // The item of the kind built on the tile and added to the running scene.
    template <typename T = EntityWeapon>
    engine::Ref<T> place(int weapon, int quadrant = 0, int lane = 2, int index = 4) {
        engine::Ref<EntityWeapon> item =
            createWeaponOfType(weapon, game(), GAME_MODE_STORY, tileAt(quadrant, lane, index));
        if (!item)
            return nullptr;
        scene->addElement(item, 0);
        return engine::Ref<T>(dynamic_cast<T*>(item.get()));
    }

    engine::Ref<StandingCreature> creatureAt(TGPoint at, float hp = 10, float hitOffsetY = 0) {
        auto creature = EntityEnemyBase::createAtPoint<StandingCreature>(game(), GAME_MODE_STORY, at,
                                                                         TGPoint{}, hp, hitOffsetY);
        scene->addElement(creature, 0);
        return creature;
    }

    static void own(const char* key) { ManagerUnlocks::instance()->setLevelForUnlock(key, 1); }
    static TGPoint point(float x, float y, float z = 0) { return TGPointMath::makeX(x, y, z); }
    static TGPoint posOf(const engine::Dictionary& payload, const char* key = ConstantsEvent::KEY_POS) {
        return ConstantsEvent::pointFromDict(payload, key);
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
};

} // namespace entitytest

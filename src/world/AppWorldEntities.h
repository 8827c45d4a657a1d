// The entity classes the battle scene holds in its lists. Where an entity class has not been
// written yet, a minimal stand-in of the same role takes its place so that the scene builds and
// runs; each goes as the real class lands.
#pragma once

#include "definitions/GameTypes.h"
#include "definitions/TileDef.h"
#include "entities/DisplayHealth.h"
#include "entities/EntityAmbient.h"
#include "entities/EntityBG.h"
#include "entities/EntitySummonTimer.h"
#include "entities/EntityWaveArrow.h"
#include "framework/TGElement.h"
#include "framework/TGGeometry.h"

#if __has_include("entities/EntityEnemyBase.h")
#include "entities/EntityEnemyBase.h"
#include "entities/EntityWorld.h"
#else
class EntityEnemyBase;
// What entities ask of the battle scene.
class EntityWorld {
public:
    virtual ~EntityWorld() = default;
};
// Stand-in for the combat entity base.
class EntityEnemyBase : public TGElement {
public:
    EntityEnemyBase(TGSpriteBatch* batch, engine::Rect rect, TileDef* tile)
        : TGElement(batch, rect), _tile(tile) {}
    TileDef* tile() const { return _tile; }
    virtual int enemyType() const { return -1; }
    void setWorld(EntityWorld* world) { _world = world; }
    EntityWorld* world() const { return _world; }

protected:
    TileDef* _tile = nullptr;
    EntityWorld* _world = nullptr;
};
#endif

// Whether a creature leaving the battle was killed (not puffed away or gone into the building).
#if __has_include("entities/EntityEnemyBase.h")
inline bool enemyWasKilled(const EntityEnemyBase* enemy) {
    return enemy->currentHP() <= 0;
}
#else
inline bool enemyWasKilled(const EntityEnemyBase*) {
    return false;
}
#endif

#if __has_include("entities/EntityDropBase.h")
#include "entities/EntityDropBase.h"
#else
// Stand-in for a drop lying on the map.
class EntityDropBase : public TGElement {
public:
    using TGElement::TGElement;
    virtual void onPickup() { setRemoveFlag(true); }
};
#endif

#if __has_include("entities/EntityPoof.h")
#include "entities/EntityPoof.h"
#else
// Stand-in for an effect puff: a picture shown for a moment at a point, then hidden again.
class EntityPoof : public TGElement {
public:
    using TGElement::TGElement;
    void reset(int poofType, TGPoint position) {
        _poofType = poofType;
        setPosition(position);
        setVisible(true);
        setLifeTimer(0.45f);
    }
    void doDeath() override {
        setLifeTimer(0);
        setVisible(false);
    }
    int poofType() const { return _poofType; }

private:
    int _poofType = 11;
};
#endif

class AppWorld;
// The game's creature of a type on a tile; null while the creature classes are not there.
engine::Ref<EntityEnemyBase> createGameEnemy(int type, TGSpriteBatch* batch, GAME_MODE mode, TileDef* tile);
// Tells a new creature the world it walks in.
void attachWorld(EntityEnemyBase* enemy, AppWorld* world);

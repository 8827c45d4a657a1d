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
// Stand-in for what entities ask of the battle scene.
class EntityWorld {
public:
    static EntityWorld* current() { return _current; }
    virtual GAME_MODE battleMode() const = 0;
    virtual LEVEL_TYPE battleLocation() const = 0;
    virtual int gameState() const = 0;
    virtual int currentQuadrant() const = 0;
    virtual TGPoint cameraPosition() const = 0;

protected:
    EntityWorld() { _current = this; }
    virtual ~EntityWorld() {
        if (_current == this)
            _current = nullptr;
    }

private:
    static inline EntityWorld* _current = nullptr;
};
// Stand-in for the combat entity base.
class EntityEnemyBase : public TGElement {
public:
    template <typename T, typename... Args>
    static engine::Ref<T> createOnTile(TGSpriteBatch* batch, GAME_MODE mode, TileDef* tile, Args&&... args) {
        engine::Ref<T> entity = engine::make<T>(std::forward<Args>(args)...);
        entity->construct(batch, mode, tile);
        return entity;
    }
    using TGElement::construct;
    virtual void construct(TGSpriteBatch* batch, GAME_MODE mode, TileDef* tile) {
        TGElement::construct(batch, engine::makeRect(0, 0, 8, 8));
        _mode = mode;
        _tile = tile;
        if (tile)
            setPosition(tile->position());
    }
    virtual int enemyType() const { return -1; }
    float currentHP() const { return _hp; }
    TileDef* tile() const { return _tile; }
    GAME_MODE gameMode() const { return _mode; }

protected:
    float _hp = 1;
    TileDef* _tile = nullptr;
    GAME_MODE _mode = GAME_MODE_STORY;
};
#endif

// Whether a creature leaving the battle was killed (not puffed away or gone into the building).
inline bool enemyWasKilled(const EntityEnemyBase* enemy) {
    return enemy->currentHP() <= 0;
}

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

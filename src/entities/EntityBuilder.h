// The two hero builders. A builder waits invisible at the building; sent to a tile, it walks up
// from the lane's last tile, hammers for the item's build time (a sound and a dust puff every
// cycle, both silent during a summon), has the item created (EVENT_SPAWN_WEAPON), starts the
// slot's cooldown and walks back, fading out as it reaches the building.
#pragma once

#include "definitions/WeaponDef.h"
#include "entities/EntityEnemyBase.h"

#include <string>

class EntityBuildTimer;
class TileDef;
class TGSpriteBatch;

class EntityBuilder : public EntityEnemyBase {
public:
    enum State { STATE_BUILDER_WALK = 1, STATE_BUILDER_BUILD = 2, STATE_BUILDER_IDLE = 7 };

    // Sends the builder from the end of the tile's lane to build kind there for the slot's timer.
    // The world sends only a builder that is not active().
    void buildWeapon(WEAPON kind, TileDef* tile, EntityBuildTimer* timer);
    // Walking or building (an idle builder is hidden and free).
    bool active() const { return state() != STATE_BUILDER_IDLE; }
    // Seconds worked over seconds needed (0 before the first job).
    float progress() const;
    // Sound of one hammer stroke.
    virtual const std::string& buildSound() const = 0;

    using EntityEnemyBase::construct;
    // The tile-based set-up, then idle: invisible, no fade-in, no job.
    void construct(TGSpriteBatch* batch, GAME_MODE mode, TileDef* tile) override;
    void update(float dt) override;
    void setState(int state) override;
    void onAnimationComplete() override;
    void initAnimations(TGSpriteBatch* batch) override;
    float statBaseHP() const override { return 1000; }
    float statBaseSpeed() const override;
    bool doesScaleHP() const override { return false; }
    // Builders walk this far below the tile centres.
    float pathingOffset() const;

    const TGPoint& target() const { return _target; }
    float buildProgress() const { return _buildProgress; }
    float buildDuration() const { return _buildDuration; }
    bool returning() const { return _returning; }
    WEAPON kind() const { return _kind; }
    EntityBuildTimer* timer() const { return _timer.get(); }

protected:
    // Names of the four animations and the sheet picture prefix they are cut from.
    struct Art {
        const char* sheet;
        const char* buildUp;
        const char* buildDown;
        const char* moveUp;
        const char* moveDown;
    };
    // Made through EntityEnemyBase::createOnTile, which runs construct.
    explicit EntityBuilder(const Art& art);

    void buildComplete();
    void doActionAtDestination();

private:
    void _walkTo(TileDef* tile);
    void _postBuildPuff(float spread);

    std::string _sheet;
    std::string _buildUpName;
    std::string _buildDownName;
    std::string _moveUpName;
    std::string _moveDownName;
    TGPoint _target{};
    float _buildProgress = 0;
    float _buildDuration = 0;
    bool _returning = false;
    WEAPON _kind = WEAPON_FENCE;
    // Held for the job: the slot's timer is the HUD's and outlives it.
    engine::Ref<EntityBuildTimer> _timer;
};

// Made with EntityEnemyBase::createOnTile<EntityBuilderTobin>(batch, mode, tile).
class EntityBuilderTobin : public EntityBuilder {
public:
    EntityBuilderTobin();
    // "sounds/hm_hammer.mp3"
    const std::string& buildSound() const override;
};

class EntityBuilderNessa : public EntityBuilder {
public:
    EntityBuilderNessa();
    // "sounds/hm_ratchet.mp3"
    const std::string& buildSound() const override;
};

// The item classes by WEAPON: barriers and traps creatures run into, turrets that shoot up their
// lane, area pulses, bombs, and the two single-use items that turn into a large ally when a
// creature strikes them. Built by createWeaponOfType (EntityWeaponFactory.h).
#pragma once

#include "definitions/WeaponDef.h"
#include "entities/EntityWeapon.h"

// Picket Fence: stops creatures until it is broken. 6 health, 8 with the "Stronger Fences" perk.
class EntityWeaponFence : public EntityWeapon {
public:
    void construct(TGSpriteBatch* batch, GAME_MODE mode, TileDef* tile) override;
    using EntityEnemyBase::construct;
    int weaponID() const override { return WEAPON_FENCE; }
    float statBaseHP() const override;
    int healthStates() const override { return 5; }
    void updateHealthState() override;
    bool isScaleXLocked() const override { return false; }
    std::span<const EntityLook> looks() const override;
    bool _looksOnly() const override { return true; }
};

// Plasma Orb: a shock around it 1 s after placement, then every 2 s, creatures near or not.
class EntityWeaponOrb : public EntityWeapon {
public:
    void construct(TGSpriteBatch* batch, GAME_MODE mode, TileDef* tile) override;
    using EntityEnemyBase::construct;
    int weaponID() const override { return WEAPON_ORB; }
    float statBaseHP() const override { return 4; }
    int healthStates() const override { return 3; }
    void updateHealthState() override;
    void doActionOnCooldownComplete() override;
    std::span<const EntityLook> looks() const override;
    bool _looksOnly() const override { return true; }
};

// Whoopie Cushions: one cushion up the lane every 4 s of a busy lane.
class EntityWeaponWhoopieCushion : public EntityWeapon {
public:
    void construct(TGSpriteBatch* batch, GAME_MODE mode, TileDef* tile) override;
    using EntityEnemyBase::construct;
    int weaponID() const override { return WEAPON_WHOOPIE_CUSHION; }
    float statBaseHP() const override { return 2; }
    void updateHealthState() override;
    std::span<const EntityLook> looks() const override;
    bool _looksOnly() const override { return true; }

protected:
    void _updateItem(float dt) override;
};

// Tiger Trap: each creature that walks in is caught and costs it one health; three catches, four
// with the "Deeper Pits" perk.
class EntityWeaponTigerTrap : public EntityWeapon {
public:
    void construct(TGSpriteBatch* batch, GAME_MODE mode, TileDef* tile) override;
    using EntityEnemyBase::construct;
    int weaponID() const override { return WEAPON_TIGER_TRAP; }
    float statBaseHP() const override;
    void updateHealthState() override;
    std::span<const EntityLook> looks() const override;
    bool _looksOnly() const override { return true; }
    // Creatures caught so far.
    int uses() const;
};

// Sneezing Powder: does nothing while intact; every death releases the powder cloud.
class EntityWeaponSneezingPowder : public EntityWeapon {
public:
    void construct(TGSpriteBatch* batch, GAME_MODE mode, TileDef* tile) override;
    using EntityEnemyBase::construct;
    int weaponID() const override { return WEAPON_SNEEZING_POWDER; }
    float statBaseHP() const override { return 1; }
    void updateHealthState() override;
    void doDeath() override;
    std::span<const EntityLook> looks() const override;
    bool _looksOnly() const override { return true; }
};

// Crystal Flashlight: a light up the lane every 0.2 s of a busy lane; its beam (made by the world
// at placement) pulses.
class EntityWeaponFlashlight : public EntityWeapon {
public:
    void construct(TGSpriteBatch* batch, GAME_MODE mode, TileDef* tile) override;
    using EntityEnemyBase::construct;
    int weaponID() const override { return WEAPON_FLASHLIGHT; }
    float statBaseHP() const override { return 3; }
    int healthStates() const override { return 2; }
    void updateHealthState() override;
    bool isScaleXLocked() const override { return false; }
    void doDeath() override;
    std::span<const EntityLook> looks() const override;
    bool _looksOnly() const override { return true; }

    // The beam element (retained); its opacity follows the pulse.
    void setBeam(TGElement* beam);
    TGElement* beam() const { return _beam.get(); }
    void updateBeamOpacity();
    float beamValue() const { return _beamValue; }

protected:
    void _updateItem(float dt) override;

private:
    engine::Ref<TGElement> _beam;
    float _pulseAngle = 0;
    float _beamValue = 0;
};

// Hornbeast Catapult: a boulder up the lane every 2 s of a busy lane, after its throw.
class EntityWeaponHornbeastTripleCatapults : public EntityWeapon {
public:
    void construct(TGSpriteBatch* batch, GAME_MODE mode, TileDef* tile) override;
    using EntityEnemyBase::construct;
    int weaponID() const override { return WEAPON_HORNBEAST_CATAPULTS; }
    float statBaseHP() const override { return 4; }
    void updateHealthState() override;
    void onAnimationComplete() override;
    std::span<const EntityLook> looks() const override;

protected:
    void _updateItem(float dt) override;
};

// Leaf Blower: bursts of three balls 0.5 s apart, one burst per 6 s of a busy lane.
class EntityWeaponLeafBlowerTurrets : public EntityWeapon {
public:
    void construct(TGSpriteBatch* batch, GAME_MODE mode, TileDef* tile) override;
    using EntityEnemyBase::construct;
    int weaponID() const override { return WEAPON_LEAF_BLOWER; }
    float statBaseHP() const override { return 4; }
    void updateHealthState() override;
    std::span<const EntityLook> looks() const override;
    bool _looksOnly() const override { return true; }

protected:
    void _updateItem(float dt) override;

private:
    void _fireBall();
    bool _firstFired = false;
    bool _secondFired = false;
};

// Cherry Bombs: explode 4 s after they are built, or sooner when broken or removed.
class EntityWeaponCherryBombs : public EntityWeapon {
public:
    static constexpr float kFuseSeconds = 4;

    void construct(TGSpriteBatch* batch, GAME_MODE mode, TileDef* tile) override;
    using EntityEnemyBase::construct;
    int weaponID() const override { return WEAPON_CHERRY_BOMBS; }
    float statBaseHP() const override { return 1; }
    void updateHealthState() override;
    void doActionOnCooldownComplete() override;
    void doDeath() override;
    std::span<const EntityLook> looks() const override;
    bool _looksOnly() const override { return true; }
};

// Pixel Shooter: a fan of four pixels per 5 s while its lane or a neighbour is busy.
class EntityWeaponPixelShooter : public EntityWeapon {
public:
    void construct(TGSpriteBatch* batch, GAME_MODE mode, TileDef* tile) override;
    using EntityEnemyBase::construct;
    int weaponID() const override { return WEAPON_PIXEL_SHOOTER; }
    float statBaseHP() const override { return 4; }
    void updateHealthState() override;
    void onAnimationComplete() override;
    std::span<const EntityLook> looks() const override;
    virtual int tileSlotsNeeded() const { return 1; }
    virtual void playPixelShootAnim();

protected:
    void _updateItem(float dt) override;

private:
    // Shot 0 … 3 of the cycle.
    void _fire(int shot);
    bool _fired[3] = {false, false, false};
};

// Fizzy Soda: a spray around it 1 s after placement, then every 2 s.
class EntityWeaponFizzySoda : public EntityWeapon {
public:
    void construct(TGSpriteBatch* batch, GAME_MODE mode, TileDef* tile) override;
    using EntityEnemyBase::construct;
    int weaponID() const override { return WEAPON_FIZZY_SODA; }
    float statBaseHP() const override { return 4; }
    void updateHealthState() override;
    void doActionOnCooldownComplete() override;
    void onAnimationComplete() override;
    std::span<const EntityLook> looks() const override;
};

// Gnome Launcher: three gnomes in a spread every 4 s while its lane or a neighbour is busy.
class EntityWeaponGnomes : public EntityWeapon {
public:
    void construct(TGSpriteBatch* batch, GAME_MODE mode, TileDef* tile) override;
    using EntityEnemyBase::construct;
    int weaponID() const override { return WEAPON_GNOMES; }
    float statBaseHP() const override { return 4; }
    void updateHealthState() override;
    std::span<const EntityLook> looks() const override;
    bool _looksOnly() const override { return true; }
    virtual int tileSlotsNeeded() const { return 1; }
    // The launch speeds of the quadrant: A = 2·cos(28°)·T across, B = 2·sin(28°)·T along y.
    static float launchA();
    static float launchB();

protected:
    void _updateItem(float dt) override;
};

// Messed Up Cloner: a clone of Tobin every 2 s toward the nearest creature of its quadrant.
class EntityWeaponSCMessedUpTobinClones : public EntityWeapon {
public:
    void construct(TGSpriteBatch* batch, GAME_MODE mode, TileDef* tile) override;
    using EntityEnemyBase::construct;
    int weaponID() const override { return WEAPON_TOBIN_CLONES; }
    float statBaseHP() const override { return 4; }
    void updateHealthState() override;
    void onAnimationComplete() override;
    std::span<const EntityLook> looks() const override;

protected:
    void _updateItem(float dt) override;
};

// Hornbeast War Horn: the first strike blows the horn; a hornbeast charges down the lanes for 5 s,
// trampling what it meets.
class EntityWeaponSCHornbeastWarHorn : public EntityWeapon {
public:
    enum STATE_ANIM : int { ANIM_HORN_IDLE = 0, ANIM_HORN_BLOW = 1, ANIM_HORN_CHARGE = 2 };
    static constexpr float kChargeSeconds = 5;

    void construct(TGSpriteBatch* batch, GAME_MODE mode, TileDef* tile) override;
    using EntityEnemyBase::construct;
    int weaponID() const override { return WEAPON_WAR_HORN; }
    float statBaseHP() const override { return 100; }
    int healthStates() const override { return 100; }
    void updateHealthState() override;
    void onAnimationComplete() override;
    std::span<const EntityLook> looks() const override;

    STATE_ANIM animState() const { return _anim; }
    bool struck() const { return _struck; }
    const TGPoint& homePosition() const { return _homePosition; }

protected:
    void _updateItem(float dt) override;

private:
    void _setAnim(STATE_ANIM anim);
    STATE_ANIM _anim = ANIM_HORN_IDLE;
    TGPoint _homePosition{};
    bool _struck = false;
};

// Era Reel: the first loss of health casts the reel; a dinosaur arrives, roars for 2 s while the
// ground shakes, and its scream clears the area.
class EntityWeaponSCDinosaurs : public EntityWeapon {
public:
    enum STATE_ANIM_DINO : int {
        ANIM_DINO_TAPE = 0,
        ANIM_DINO_CAST = 1,
        ANIM_DINO_ARRIVE = 2,
        ANIM_DINO_ROAR = 3
    };

    void construct(TGSpriteBatch* batch, GAME_MODE mode, TileDef* tile) override;
    using EntityEnemyBase::construct;
    int weaponID() const override { return WEAPON_DINOSAURS; }
    float statBaseHP() const override { return 100; }
    void updateHealthState() override;
    void onAnimationComplete() override;
    std::span<const EntityLook> looks() const override;
    virtual void _setState(STATE_ANIM_DINO anim);

    STATE_ANIM_DINO animState() const { return _anim; }
    bool struck() const { return _struck; }
    float roarTimer() const { return _roarTimer; }
    float shakeTimer() const { return _shakeTimer; }
    const TGPoint& homePosition() const { return _homePosition; }

protected:
    void _updateItem(float dt) override;

private:
    STATE_ANIM_DINO _anim = ANIM_DINO_TAPE;
    TGPoint _homePosition{};
    float _roarTimer = -1;
    float _shakeTimer = -1;
    bool _struck = false;
};

// Stone Obelisk: a heavier barrier, defined but offered nowhere.
class EntityWeaponLog : public EntityWeapon {
public:
    void construct(TGSpriteBatch* batch, GAME_MODE mode, TileDef* tile) override;
    using EntityEnemyBase::construct;
    int weaponID() const override { return WEAPON_OBELISK; }
    float statBaseHP() const override { return 9; }
    int healthStates() const override { return 5; }
    void updateHealthState() override;
    bool isScaleXLocked() const override { return false; }
    std::span<const EntityLook> looks() const override;
    bool _looksOnly() const override { return true; }
};

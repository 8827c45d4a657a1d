// EntityEnemyMoaner: the creature that walks in along a lane tile by tile, attacks the item in its
// way until the item is gone and strikes the building at the lane's end. Every other creature
// derives from it; the walking kinds differ only in their row of the creature table (numbers,
// pictures, sounds and three small rules), the boss in how it moves.
#pragma once

#include "definitions/GameTypes.h"
#include "entities/EntityEnemyBase.h"

#include <string>

class EntityEnemyMoaner : public EntityEnemyBase {
public:
    // Creature states (stored in snapshots).
    static constexpr int STATE_MOVE = 1;
    static constexpr int STATE_ATTACK_IN = 5;   // wind-up, played once
    static constexpr int STATE_ATTACK_OUT = 6;  // strike, played once; the damage lands on entering it
    static constexpr int STATE_ATTACK_IDLE = 7; // waiting for the cooldown; the boss's crouch
    static constexpr int STATE_LEAP = 16;       // the boss in the air

    // Within this distance (times s) of its destination's centre a creature has arrived.
    static constexpr float kArrivalDistance = 20;

    // The base set-up, then: aimed at tile 1 of its lane, walking, the kind's anchor and walk
    // speed, fading in from transparent.
    void construct(TGSpriteBatch* batch, GAME_MODE mode, TileDef* tile) override;
    using EntityEnemyBase::construct;

    // The base step; while walking also the move toward the destination and _stateMoveUpdate.
    void update(float dt) override;
    // The kind's eight animations from its sheet pictures.
    void initAnimations(TGSpriteBatch* batch) override;
    // After the wind-up the strike (on the item or the building); after the strike the wait.
    void onAnimationComplete() override;
    // Drops (unless it struck the building), then the base death.
    void doDeath() override;
    // Starts the attack animations; a repeated state changes nothing.
    void setState(int state) override;
    // Arrival at the destination and the end of the attack cooldown: walk on, fall into a tiger
    // trap or attack what stands there (the building, on the last tile).
    void doActionOnCooldownComplete() override;

    // The creature walked onto a tiger trap: the trap loses a use, the creature dies (with its drop).
    void collideTigerTrap();

    int enemyType() const override { return ENEMY_MOANER; }
    bool doesScaleHP() const override { return false; }
    float statBaseHP() const override;
    float statBaseDamage() const override;
    float statDamageMod() const override { return 0; }
    float statAttackCooldown() const override;
    // The kind's speed × s, plus the endless mode's bonus.
    float statBaseSpeed() const override;
    // The kind's scale × the scale modifier (the Yeti's without it).
    float scaleBase() const override;
    float hitTestOffSetY() const override;
    const std::string& sfxAttack() const override;
    const std::string& sfxIdle() const override;
    const std::string& sfxDestroyed() const override;

    // Set once the creature has struck the building: its death drops nothing.
    bool noDrop() const { return _noDrop; }
    // Seconds per frame of the walk.
    float moveDelay() const { return _moveDelay; }

    // One row of the creature table (EntityEnemyMoaner.cpp): everything in which the kinds differ.
    struct Kind;

protected:
    // The row of this creature's kind; any other value reads as the Moaner's.
    const Kind& _kind() const;
    // Walking: facing, the walk animation, arrival.
    virtual void _stateMoveUpdate(float dt);
    // The horizontal scale's sign follows the horizontal velocity.
    void _faceVelocity();
    bool _nearDestination() const;
    // The attack pictures follow the quadrant the creature entered in: "_up" in 2 and 3.
    bool _attacksUp() const;
    void _postPoof(int type, float raisedBy) const;

    // Built once in initAnimations, so that walking allocates nothing.
    std::string _moveUp, _moveDown, _attackInUp, _attackInDown, _attackOutUp, _attackOutDown, _attackIdleUp,
        _attackIdleDown;
    float _moveDelay = 0.2f;
    bool _noDrop = false;
};

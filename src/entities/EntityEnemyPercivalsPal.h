// EntityEnemyPercivalsPal: the boss. It never walks: it crouches for 5 s, leaps to a random item
// tile of a neighbouring quadrant, and on landing destroys the item there and harms those near it
// (the battle scene does that on the pal-destruction event); then it crouches again.
#pragma once

#include "entities/EntityEnemyMoaner.h"

class EntityEnemyPercivalsPal : public EntityEnemyMoaner {
public:
    // The lane a boss enters on, whatever lane a random spawn would draw for another creature.
    static constexpr int kEntryLane = 3;
    // Seconds of crouching before each leap.
    static constexpr float kCrouchSeconds = 5;

    // The Moaner's set-up, then: a bonus coin when it dies, and the first landing tile chosen.
    void construct(TGSpriteBatch* batch, GAME_MODE mode, TileDef* tile) override;
    using EntityEnemyMoaner::construct;

    // The Moaner's step, then the crouch timer or the flight.
    void update(float dt) override;
    void initAnimations(TGSpriteBatch* batch) override;
    // After the take-off the flight loop; after the landing the trap or the destruction, and the next target.
    void onAnimationComplete() override;
    // The crouch (5 s) and the leap start their animations; a repeated state changes nothing.
    void setState(int state) override;
    // Landing: crouching again while the landing plays.
    void doActionOnCooldownComplete() override;

    int enemyType() const override { return ENEMY_PERCIVALS_PAL; }
    const std::string& sfxCreated() const override;
    const std::string& sfxDamaged() const override;

    float leapTimer() const { return _leapTimer; }

protected:
    // The tile it stands on becomes its tile; the next landing is a random item tile of a
    // neighbouring quadrant (from 0 or 3: 1 or 2; from 1 or 2: 0 or 3), then it crouches.
    virtual void _seekNewTarget();
    // Moves the boss's count in the battle's lane counts from the lane of one tile to another's.
    void _moveLaneCount(TileDef* from, TileDef* to);
    // "Down" pictures while the vertical velocity is positive.
    bool _headingDown() const { return _velocity.y > 0; }

    float _leapTimer = 0;
};

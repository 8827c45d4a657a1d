// EntityEnemyBase: the base of every combat entity on the battle map — creatures, items,
// projectiles, builders and the building. It holds health and the damage reaction (flash, sound,
// kill count, death puff), an integer state, a cooldown that triggers the class's action, the
// looping animation, movement toward a destination tile, the drop roll, and the 21-value snapshot
// record a battle is saved and resumed with. An entity never deletes itself: it sets its remove
// flag and the battle scene drops it at the end of the frame.
#pragma once

#include "definitions/GameTypes.h"
#include "engine/Value.h"
#include "entities/EntityTypes.h"
#include "entities/TileElement.h"
#include "progress/SnapshotRecordSource.h"

#include <string>

class TileDef;
class TGSpriteBatch;

class EntityEnemyBase : public TileElement, public SnapshotRecordSource {
public:
    // Builds a T and runs its tile-based set-up once T's overrides are in effect (virtual hooks do
    // not dispatch to a subclass while its constructor runs). Subclasses that add their own set-up
    // override construct(batch, mode, tile) and call the base first.
    template <typename T, typename... Args>
    static engine::Ref<T> createOnTile(TGSpriteBatch* batch, GAME_MODE mode, TileDef* tile, Args&&... args) {
        engine::Ref<T> entity = engine::make<T>(std::forward<Args>(args)...);
        entity->construct(batch, mode, tile);
        return entity;
    }
    // The same with the point-based set-up (projectiles, the building).
    template <typename T, typename... Args>
    static engine::Ref<T> createAtPoint(TGSpriteBatch* batch, GAME_MODE mode, TGPoint position,
                                        TGPoint velocity, Args&&... args) {
        engine::Ref<T> entity = engine::make<T>(std::forward<Args>(args)...);
        entity->construct(batch, mode, position, velocity);
        return entity;
    }

    // Number of values in a snapshot record (see snapshotRecord).
    static constexpr size_t kRecordFields = 21;

    EntityEnemyBase() = default;

    // The element's own set-up stays reachable beside the two below.
    using TGElement::construct;
    // Tile-based set-up: picture, tile and destination, creation sound, facing by quadrant, health,
    // velocity toward the tile. Without a tile the entity stands at the screen centre.
    virtual void construct(TGSpriteBatch* batch, GAME_MODE mode, TileDef* tile);
    // Point-based set-up: no tile, the given position and velocity.
    virtual void construct(TGSpriteBatch* batch, GAME_MODE mode, TGPoint position, TGPoint velocity);

    // Element step, damage-sound guard, idle noise, fade-in, cooldown, the off-stage test and the
    // power-up sparkle. Subclasses call it first.
    void update(float dt) override;
    // Remove flag and a smack puff (type 3, white) at the position.
    void doDeath() override;

    // --- Overridable behaviour and statistics (defaults in brackets) ------------------------------
    // Stores the state; subclasses start the matching animation.
    virtual void setState(int state);
    // The cooldown ran out (nothing).
    virtual void doActionOnCooldownComplete();
    // Health grows with the wave (true; every concrete class of the game says false).
    virtual bool doesScaleHP() const;
    virtual bool doesDrop() const;            // false
    virtual float statAttackCooldown() const; // 2.0
    virtual float statBaseDamage() const;     // 2.0
    virtual float statDamageMod() const;      // CloudKey::NUMBER_GAME_SWORD
    virtual float statBaseHP() const;         // 1.0
    virtual float statBaseSpeed() const;      // 25·s units per second
    // Sound files; "" plays nothing (all ""). References to names that live as long as the
    // program, so playing one each hit or idle noise copies nothing.
    virtual const std::string& sfxAttack() const;
    virtual const std::string& sfxCreated() const;
    virtual const std::string& sfxDamaged() const;
    virtual const std::string& sfxIdle() const;
    virtual const std::string& sfxDestroyed() const;
    // Added (× s by the caller) to y for the point projectiles are tested against (0).
    virtual float hitTestOffSetY() const;
    // The sprite's scale at set-up (the scale modifier CloudKey::NUMBER_GAME_SCALE_MOD).
    virtual float scaleBase() const;
    virtual int weaponID() const;  // 0
    virtual int enemyType() const; // -1: not a creature
    virtual float damage() const;  // 0
    // True keeps the picture unmirrored in quadrants 1 and 2 (false).
    virtual bool isScaleXLocked() const;
    // 1 … healthStates(): the health fraction times the steps, rounded up.
    virtual int healthState() const;
    virtual int healthStates() const; // 1
    // Classes with damage looks pick their frame here (nothing).
    virtual void updateHealthState();

    // --- Class-wide constants ----------------------------------------------------------------------
    static bool doesAllowCrit() { return true; }
    static float statDefPercent() { return 0; }
    static float statDropQuality() { return 1.0f; }
    static float idleNoiseTime() { return 20.0f; }
    // The red channel of the tint the world's projectile hits pass.
    static int colorDamage() { return 255; }
    static bool doesHarmChests() { return true; }
    static bool doesScaleSpeed() { return true; }
    static bool doesTakeAllTouches() { return false; }

    // --- Operations ---------------------------------------------------------------------------------
    // Loops the animation forever; asking for the one already running changes nothing.
    void setAnimation(const std::string& name, float delay);
    // Always restarts, for loops rounds; onAnimationComplete() follows the last.
    void setAnimationWithLoops(const std::string& name, float delay, int loops);
    // Restarts the stored animation, looping.
    void doAnimate();
    // Velocity := toward the destination tile (or a point) at statBaseSpeed(); unchanged when there
    // is no destination, zero when already there.
    void setVelocityTowardsTarget();
    void setVelocityTowardsPoint(const TGPoint& point);
    // Destination := the next tile of the same lane; the last tile stays the destination.
    void targetNextTile();
    // The only way health changes; negative is damage. A dead entity ignores it, so it dies once.
    // The flash always uses the entity's own damage tint, whatever tint is passed.
    void doModifyHP(float delta, engine::Color3 tint);
    // Rolls the drop (or takes the forced dropType) and posts ConstantsEvent::EVENT_SPAWN_DROP.
    void doDrop();
    // Copies a saved entity into this freshly built one: from a record of kRecordFields values (as
    // snapshotRecord writes them, numbers or their text) or, without one, from another entity. The
    // tile stays the one this entity was built on. A record that is short or not numeric is logged
    // and changes nothing.
    void restoreState(const engine::Array* record, const EntityEnemyBase* other);
    // The snapshot record: tile (quadrant, lane, index), kind, destination (quadrant, lane, index),
    // position x y z, animDelay, hp, speed, timer, velocity x y z, dropType, cooldown, state,
    // storedScaleX. A missing tile is written as -1, -1, -1. Allocates: for saving only.
    engine::Ref<engine::Array> snapshotRecord() const override;
    // weaponID() for an item, enemyType() for a creature: field 3 of the record.
    int recordKind() const;

    // --- State --------------------------------------------------------------------------------------
    // The element's serial number, unique per entity.
    int enemyID() const { return serialNumber(); }
    float currentHP() const { return _hp; }
    float currentSpeed() const { return _speed; }
    float timer() const { return _timer; }
    void setTimer(float seconds) { _timer = seconds; }
    float storedScaleX() const { return _storedScaleX; }
    // The sprite's current horizontal scale (1 without sprite).
    float scaleX() const;
    const std::string& animName() const { return _animName; }
    float animDelay() const { return _animDelay; }
    int state() const { return _state; }
    int dropType() const { return _dropType; }
    void setDropType(int type) { _dropType = type; }
    float cooldown() const { return _cooldown; }
    void setCooldown(float seconds) { _cooldown = seconds; }
    bool fadeIn() const { return _fadeIn; }
    void setFadeIn(bool fade) { _fadeIn = fade; }
    engine::Color3 damageTint() const { return _damageTint; }
    float idleNoiseTimer() const { return _idleNoiseTimer; }
    float damageSoundTimer() const { return _damageSoundTimer; }
    float sparkleTimer() const { return _sparkleTimer; }
    const std::string& lastTouchName() const { return _lastTouchName; }
    void setLastTouchName(const std::string& name) { _lastTouchName = name; }
    // The tile the entity was created on (not owned); null for point-based entities.
    TileDef* tile() const { return _tile; }
    TileDef* getTile() const { return _tile; }
    void setTile(TileDef* tile) { _tile = tile; }
    // The tile it moves toward (not owned).
    TileDef* destination() const { return _destination; }
    void setDestination(TileDef* tile) { _destination = tile; }
    GAME_MODE gameMode() const { return _mode; }

protected:
    // The part both set-ups share, after the element and the position exist.
    void _resetCommon(GAME_MODE mode);
    void _stepIdleNoise(float dt);
    void _stepFadeIn(float dt);
    void _stepSparkle(float dt);
    // The sparkle itself, apart so that the step of every frame stays small enough to inline.
    [[gnu::noinline]] void _sparkle();
    static void _playEffect(const std::string& file, bool stopFirst);

    float _hp = 0;
    float _speed = 0;
    float _timer = 0;
    float _idleNoiseTimer = 0;
    float _damageSoundTimer = 0;
    float _storedScaleX = 1;
    std::string _animName;
    float _animDelay = 0.2f;
    int _state = -1;
    int _dropType = -1;
    bool _fadeIn = true;
    engine::Color3 _damageTint{255, 0, 0};
    float _sparkleTimer = 0;
    float _cooldown = 0;
    std::string _lastTouchName;
    TileDef* _tile = nullptr;
    TileDef* _destination = nullptr;
    GAME_MODE _mode = GAME_MODE_STORY;
    // The fade-in's level with its fraction, so 200 per second is kept at any frame rate.
    float _fadeLevel = 0;
};

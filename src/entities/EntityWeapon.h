// EntityWeapon: the base of every item a builder leaves on a tile. It occupies its tile, loses
// health to the creatures that attack it, answers a double tap by asking for the remove prompt,
// pulses while that prompt is shown for it, and frees its tile when it dies. An item never harms a
// creature itself: it posts an effect event and the battle scene carries it out.
#pragma once

#include "entities/EntityEnemyBase.h"

#include <span>
#include <string>

class TGInputTracker;
class LaneDef;

// One look or shot of an item or projectile: an animation cut from the sheet pictures asset + n
// for n = first … last.
struct EntityLook {
    const char* name;
    const char* asset;
    int first;
    int last;
};

// Cuts the looks from the batch's sheet into its animation cache.
void cutLooks(std::span<const EntityLook> looks, TGSpriteBatch* batch);

class EntityWeapon : public EntityEnemyBase {
public:
    // Seconds within which a second tap asks for the remove prompt.
    static constexpr float kDoubleTapSeconds = 0.5f;

    EntityWeapon() = default;
    ~EntityWeapon() override;

    using EntityEnemyBase::construct;
    // The tile-based set-up, then: the tile is occupied (unless it is for reference only), the
    // look for full health, anchor (0.5, 0.25), no blinking, and the dismiss event observed.
    // Subclasses add their own set-up after calling this.
    void construct(TGSpriteBatch* batch, GAME_MODE mode, TileDef* tile) override;

    // Double-tap timer and remove-prompt pulse, new touches on the item, the class's own step
    // (_updateItem), then the combat base step.
    void update(float dt) override;
    // Cuts every look of looks() from the batch.
    void initAnimations(TGSpriteBatch* batch) override;
    // Stops blinking (hiding the prompt), vacates the tile, then the base death. Runs once.
    void doDeath() override;

    // A touch that has just begun on the item: the second within kDoubleTapSeconds posts
    // ConstantsEvent::EVENT_SHOW_REMOVE_PROMPT with the item.
    virtual void handleTouch(TGInputTracker* tracker);

    // Starts or stops the remove-prompt pulse (opacity 23 … 177 while on, 255 when set).
    void doBlink(bool on);
    bool blinking() const { return _blinking; }
    float touchTimer() const { return _touchTimer; }
    float blinkAngle() const { return _blinkAngle; }
    // checkRadius is read by nothing; doAttack lets the cloner send its clones (on from its set-up).
    bool checkRadius() const { return false; }
    void setDoAttack(bool attack) { _doAttack = attack; }
    bool doAttack() const { return _doAttack; }

    // The looks and shots the class cuts from its sheet (for the pack check as well).
    virtual std::span<const EntityLook> looks() const { return {}; }

    // Items stand still, never scale with the wave and face by their class unless unlocked.
    float statBaseSpeed() const override { return 0; }
    bool doesScaleHP() const override { return false; }
    bool isScaleXLocked() const override { return true; }
    const std::string& sfxDestroyed() const override;
    const std::string& sfxDamaged() const override;
    const std::string& sfxCreated() const override;

    // The quadrant and lane of the item's tile (0 without a tile).
    int quadrant() const;
    int lane() const;

protected:
    // The class's own part of the frame step; runs after the item's common part (nothing).
    virtual void _updateItem(float dt);
    // The item's lane of its quadrant holds a creature.
    bool _laneBusy() const;
    // The own lane or one of its neighbours (clipped to 0 … 4) holds a creature.
    bool _laneOrNeighbourBusy() const;
    // (length, 0, 0) rotated by the quadrant's reverse angle: up the item's lane.
    TGPoint _forwardVector(float length) const;
    // Horizontal scale ∓ scaleBase(): mirrored in the quadrants of the mask (bit q for quadrant q).
    void _faceByQuadrant(unsigned mirroredMask);
    // "_up" looks in quadrants 0 and 1, "_down" in 2 and 3.
    bool _looksUp() const;
    // A white effect puff of the type at the point.
    static void _postPoof(int type, const TGPoint& at);
    static void _post(const char* event, engine::Ref<engine::Dictionary> payload);
    // Whether the perk (an unlock key) is owned.
    static bool _hasPerk(const char* key);
    // The look (looping) unless a shot or spray is playing: damage never cuts a shot short, so the
    // effect its end posts is never lost. An item that never plays a shot shows a look of one
    // picture as a still picture: a loop over one picture would be stepped every frame for nothing.
    // (An item that plays shots keeps its looks running: the action manager steps targets in the
    // order their actions started, and its shots' completions keep their place in that order.)
    void _showLook(const char* name, float delay);
    // True for the items that never play a shot; _playShot checks it.
    virtual bool _looksOnly() const { return false; }
    // A shot played `loops` times; onAnimationComplete follows, after which _endShot.
    void _playShot(const char* name, float delay, int loops);
    // Whether a shot was playing (it ends now).
    bool _endShot();

    float _fireTimer = 0;
    bool _doAttack = false;
    bool _blinking = false;
    float _blinkAngle = 0;
    float _blinkValue = 0;
    float _touchTimer = 0;
    bool _dead = false;
    bool _shotPlaying = false;

private:
    void _onDismissRemove(engine::Dictionary* payload);
    void _stepTouches();
    // showStill for a look, which then is the one shown. False (nothing done) for a look of several
    // pictures or none.
    bool _showStill(const char* name, float delay);
    LaneDef* _laneOfIndex(int lane) const;
};

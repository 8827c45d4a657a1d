// EntityWeapon: set-up on the tile, the double tap, the remove-prompt pulse, death, and the lane
// questions and launch vectors the item classes share.
#include "entities/EntityWeapon.h"

#include "definitions/Database.h"
#include "definitions/QuadrantDef.h"
#include "definitions/TileDef.h"
#include "engine/Assert.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "framework/ConstantsApp.h"
#include "framework/TGCloud.h"
#include "framework/TGEvents.h"
#include "framework/TGUtilInput.h"
#include "framework/TGUtils.h"
#include "progress/ManagerUnlocks.h"

#include <cmath>
#include <numbers>

namespace {
// Carries an item from its set-up on a tile to its death and gives the item classes shared
// helpers. Each frame goes from the timers and the pulse through new touches to _updateItem and
// last to the combat base. A second tap only posts an event; doBlink then starts the pulse, and a
// dismiss event or the item's death stops it. Looks and shots share _shotPlaying: _playShot raises
// it, _showLook gives way to it, and _endShot has to clear it before looks change again.
constexpr engine::Color3 kWhite{255, 255, 255};
// Degrees per second the remove-prompt pulse turns; its swing around the middle opacity.
constexpr float kBlinkRate = 500;
// 100 ± 77 stays between 23 and 177, so the cast to uint8_t in update cannot wrap around.
constexpr float kBlinkSwing = 77;
constexpr float kBlinkMiddle = 100;
// sin 155° is about 0.42, so the pulse starts near 132 and falls first, reaching the middle value
// 100 at 180°, 0.05 s later.
constexpr float kBlinkStartAngle = 155;
} // namespace

// The handler registered in construct captures this, so the observation must not outlive the item.
EntityWeapon::~EntityWeapon() {
    engine::NotificationCenter::instance().remove(this);
}

void EntityWeapon::construct(TGSpriteBatch* batch, GAME_MODE mode, TileDef* tile) {
    EntityEnemyBase::construct(batch, mode, tile);
    // Without a tile, or with one for reference only, nothing is occupied; doDeath compares the
    // occupant for the same reason before it vacates.
    if (tile && !tile->forReference())
        tile->occupy(this);
    updateHealthState();
    setAnchorPoint({0.5f, 0.25f});
    _doAttack = false;
    _blinking = false;
    _blinkAngle = 0;
    _blinkValue = 0;
    _touchTimer = 0;
    _dead = false;
    _shotPlaying = false;
    engine::NotificationCenter::instance().observe(ConstantsEvent::EVENT_DISMISS_REMOVE, this,
                                                   [this](engine::Dictionary* p) { _onDismissRemove(p); });
}

void cutLooks(std::span<const EntityLook> looks, TGSpriteBatch* batch) {
    // A look names its last picture, while TGRange takes a start and a count: pictures 3 to 6
    // become {3, 4}, and a look of one picture has count 1.
    for (const EntityLook& look : looks)
        TGUtils::parseAnimation(look.name, look.asset, TGRange{look.first, look.last - look.first + 1},
                                batch);
}

void EntityWeapon::initAnimations(TGSpriteBatch* batch) {
    cutLooks(looks(), batch);
}

void EntityWeapon::update(float dt) {
    // Counted down before the touches are read, so a tap arriving in the frame in which the window
    // runs out counts as a first tap again.
    _touchTimer = std::max(0.0f, _touchTimer - dt);
    if (_blinking) {
        _blinkAngle += kBlinkRate * dt;
        _blinkValue = kBlinkSwing * std::sin(_blinkAngle * std::numbers::pi_v<float> / 180.0f);
        setOpacity(static_cast<uint8_t>(_blinkValue + kBlinkMiddle));
    }
    // Most frames have no finger down: no call then.
    if (!TGCloud::instance()->inputManager()->trackers().empty())
        _stepTouches();
    _updateItem(dt);
    EntityEnemyBase::update(dt);
}

void EntityWeapon::_stepTouches() {
    const auto& trackers = TGCloud::instance()->inputManager()->trackers();
    float reach = radius();
    for (const TGUtilInput::Entry& entry : trackers) {
        TGInputTracker* tracker = entry.second.get();
        // The name of the last touch taken is remembered so that one finger, seen in PHASE_BEGAN
        // on two frames, does not pass for a double tap.
        if (tracker->phase != TGInputTracker::PHASE_BEGAN || tracker->name == _lastTouchName)
            continue;
        float dx = tracker->current.x - position().x;
        float dy = tracker->current.y - position().y;
        if (!(std::sqrt(dx * dx + dy * dy) < reach))
            continue;
        _lastTouchName = tracker->name;
        handleTouch(tracker);
    }
}

void EntityWeapon::handleTouch(TGInputTracker* tracker) {
    if (!tracker || tracker->phase != TGInputTracker::PHASE_BEGAN)
        return;
    // The second tap leaves the timer running, so the window is measured from the first: taps at
    // 0, 0.3 and 0.4 s post the prompt event twice.
    if (_touchTimer > 0) {
        _post(ConstantsEvent::EVENT_SHOW_REMOVE_PROMPT,
              ConstantsEvent::dictForEventShowRemovePrompt(engine::Ref<engine::Object>(this)));
        return;
    }
    _touchTimer = kDoubleTapSeconds;
}

// Starting and stopping both reset the angle and show full opacity; when starting, the next update
// replaces the 255 with the pulse.
void EntityWeapon::doBlink(bool on) {
    _blinking = on;
    // The pulse alone sets the opacity while it runs.
    setFadeIn(!on);
    _blinkAngle = kBlinkStartAngle;
    setOpacity(255);
}

void EntityWeapon::_onDismissRemove(engine::Dictionary*) {
    // Each item observes the dismiss event, so those that are not blinking must ignore it, or
    // their opacity and fade-in would be reset as well.
    if (_blinking)
        doBlink(false);
}

void EntityWeapon::doDeath() {
    // Broken by a creature and removed by the player in the same frame: one death, one effect.
    if (_dead)
        return;
    // Set before the event is posted, so a handler that calls doDeath again returns at once.
    _dead = true;
    if (_blinking) {
        doBlink(false);
        engine::NotificationCenter::instance().post(ConstantsEvent::EVENT_HIDE_REMOVE_PROMPT);
    }
    // A charging hornbeast has already left its tile, which may hold another item by now.
    if (_tile && _tile->occupied() && _tile->occupant() == this)
        _tile->vacate();
    EntityEnemyBase::doDeath();
}

void EntityWeapon::_updateItem(float) {}

const std::string& EntityWeapon::sfxDestroyed() const {
    static const std::string sound = "sounds/hm_weapon_destroyed.mp3";
    return sound;
}

const std::string& EntityWeapon::sfxDamaged() const {
    static const std::string sound = "sounds/hm_building_hit.mp3";
    return sound;
}

const std::string& EntityWeapon::sfxCreated() const {
    static const std::string none;
    return none;
}

// 0 is also the number of a real quadrant, so code that needs a tile tests _tile itself, as
// _laneBusy does.
int EntityWeapon::quadrant() const {
    return _tile ? _tile->quadrant() : 0;
}

int EntityWeapon::lane() const {
    return _tile ? _tile->lane() : 0;
}

LaneDef* EntityWeapon::_laneOfIndex(int lane) const {
    QuadrantDef* def = Database::instance()->getQuadrant(quadrant());
    return def ? def->getLaneOfIndex(lane) : nullptr;
}

bool EntityWeapon::_laneBusy() const {
    if (!_tile)
        return false;
    LaneDef* own = _laneOfIndex(lane());
    return own && own->laneHasEnemy();
}

bool EntityWeapon::_laneOrNeighbourBusy() const {
    if (!_tile)
        return false;
    int last = QuadrantDef::lanesTotal() - 1;
    // With five lanes, lane 0 checks 0 and 1, lane 2 checks 1 to 3, and lane 4 checks 3 and 4.
    for (int l = std::max(0, lane() - 1); l <= std::min(last, lane() + 1); ++l)
        if (LaneDef* def = _laneOfIndex(l); def && def->laneHasEnemy())
            return true;
    return false;
}

// Without a quadrant definition the angle is 0 and the vector stays (length, 0, 0).
TGPoint EntityWeapon::_forwardVector(float length) const {
    QuadrantDef* def = Database::instance()->getQuadrant(quadrant());
    float angle = def ? def->angleReverse() : 0;
    return TGPointMath::pointRotateBy(TGPointMath::makeX(length, 0, 0), angle);
}

void EntityWeapon::_faceByQuadrant(unsigned mirroredMask) {
    // Mask 5 (binary 0101) mirrors quadrants 0 and 2: for quadrant 2 the shift leaves 1, for
    // quadrant 1 it leaves 2, whose low bit is 0.
    bool mirrored = (mirroredMask >> quadrant()) & 1u;
    setScaleX(mirrored ? -scaleBase() : scaleBase());
}

bool EntityWeapon::_looksUp() const {
    return quadrant() == QUADRANT_LOWER_LEFT || quadrant() == QUADRANT_LOWER_RIGHT;
}

void EntityWeapon::_postPoof(int type, const TGPoint& at) {
    _post(ConstantsEvent::EVENT_SPAWN_POOF, ConstantsEvent::dictForEventSpawnPoof(type, at, kWhite));
}

void EntityWeapon::_post(const char* event, engine::Ref<engine::Dictionary> payload) {
    engine::NotificationCenter::instance().post(event, payload.get());
}

bool EntityWeapon::_hasPerk(const char* key) {
    return ManagerUnlocks::instance()->getLevelForUnlock(key) > 0;
}

// A look asked for during a shot is dropped, not kept for later, so the class has to ask again
// after _endShot. Asking for the look already shown does not restart it.
void EntityWeapon::_showLook(const char* name, float delay) {
    if (_shotPlaying || _animName == name)
        return;
    if (_looksOnly() && _showStill(name, delay))
        return;
    setAnimation(name, delay);
}

bool EntityWeapon::_showStill(const char* name, float delay) {
    if (!showStill(name))
        return false;
    // Recorded here because setAnimation is skipped; the name lets _showLook recognise the still
    // picture as the current look.
    _animName = name;
    _animDelay = delay;
    return true;
}

void EntityWeapon::_playShot(const char* name, float delay, int loops) {
    FENCELINE_ASSERT(!_looksOnly(), "an item that plays shots keeps its looks running");
    _shotPlaying = true;
    setAnimationWithLoops(name, delay, loops);
}

// Returns the old flag and clears it in one step, so a completion handler can act once per shot: a
// second call gives false.
bool EntityWeapon::_endShot() {
    bool was = _shotPlaying;
    _shotPlaying = false;
    return was;
}

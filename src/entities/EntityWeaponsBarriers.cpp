// The items that stand and wait or pulse: fence, obelisk, orb, whoopie cushions, tiger trap,
// sneezing powder, crystal flashlight, cherry bombs and fizzy soda.
#include "definitions/Database.h"
#include "definitions/QuadrantDef.h"
#include "definitions/TileDef.h"
#include "entities/EntityWeapons.h"
#include "framework/ConstantsApp.h"
#include "framework/TGEvents.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr float kLookDelay = 0.2f;
// Bit q stands for quadrant q, so bits 1 and 3 give 2 + 8 = 10, the form _faceByQuadrant takes.
constexpr unsigned kMirror1And3 = (1u << 1) | (1u << 3);

float s() {
    return ConstantsApp::scaleConstant();
}

// y grows downward: a negative dy gives a point above p. The z of p is kept, and dx and dy are
// used as given, so a caller that wants screen scaling multiplies by s() itself.
TGPoint offset(const TGPoint& p, float dx, float dy) {
    return TGPointMath::makeX(p.x + dx, p.y + dy, p.z);
}

// The step 1 … count of the item's health, never 0 once it is dead.
int stepOf(const EntityEnemyBase& item) {
    // The upper bound keeps the index inside the look tables; the lower one keeps the callers'
    // step - 1 from becoming -1. With three states, 0 gives 1 and 5 gives 3.
    return std::max(1, std::min(item.healthStates(), item.healthState()));
}

// clang-format off
constexpr EntityLook kFence[] = {
    {"fence_1", "AssetFence", 5, 5}, {"fence_2", "AssetFence", 4, 4}, {"fence_3", "AssetFence", 3, 3},
    {"fence_4", "AssetFence", 2, 2}, {"fence_5", "AssetFence", 1, 1},
};
// Three looks serve five health steps, so the index is not step - 1 as it is for the fence and the
// orb.
constexpr EntityLook kLog[] = {
    {"log_1", "AssetLog", 3, 3}, {"log_2", "AssetLog", 2, 2}, {"log_3", "AssetLog", 1, 1},
};
constexpr EntityLook kOrb[] = {
    {"orb_1", "AssetOrb", 7, 7}, {"orb_2", "AssetOrb", 4, 6}, {"orb_3", "AssetOrb", 1, 3},
};
constexpr EntityLook kWhoopie[] = {
    {"whoopie_cushion_up", "AssetWhoopieCushionStation", 1, 1},
    {"whoopie_cushion_down", "AssetWhoopieCushionStation", 2, 2},
};
// Ordered by catches, so the index grows as the trap wears; the fence and orb tables are indexed
// by the health that remains.
constexpr EntityLook kTrap[] = {
    {"trap_1", "AssetTigerTrap", 1, 1}, {"trap_2", "AssetTigerTrap", 2, 2}, {"trap_3", "AssetTigerTrap", 3, 3},
};
constexpr EntityLook kPowder[] = {
    {"sneezing_powder_1", "AssetSneezingPowder", 1, 1},
};
// updateHealthState relies on this order: up intact, up damaged, down intact, down damaged.
constexpr EntityLook kFlashlight[] = {
    {"flashlight_up_2", "AssetFlashlight", 1, 1}, {"flashlight_up_1", "AssetFlashlight", 2, 2},
    {"flashlight_down_2", "AssetFlashlight", 3, 3}, {"flashlight_down_1", "AssetFlashlight", 4, 4},
};
constexpr EntityLook kCherry[] = {
    {"cherry_bomb", "AssetCherryBomb", 2, 4},
};
constexpr EntityLook kFizzy[] = {
    {"fizzy_1", "AssetFizzySoda", 1, 1}, {"fizzy_2", "AssetFizzySoda", 2, 3},
};
// clang-format on

constexpr const char* kStrongerFences = "unlock_perk_reinforced_fences";
constexpr const char* kDeeperPits = "unlock_perk_deeper_pits";

} // namespace

// ---- Picket Fence and Stone Obelisk ------------------------------------------------------------

void EntityWeaponFence::construct(TGSpriteBatch* batch, GAME_MODE mode, TileDef* tile) {
    EntityWeapon::construct(batch, mode, tile);
    setAnchorPoint({0.5f, 0.2f});
}

float EntityWeaponFence::statBaseHP() const {
    return _hasPerk(kStrongerFences) ? 8 : 6;
}

// Step 5 picks fence_5 at index 4 and step 1 picks fence_1 at index 0, so the table needs as many
// entries as healthStates() returns.
void EntityWeaponFence::updateHealthState() {
    _showLook(kFence[stepOf(*this) - 1].name, kLookDelay);
}

std::span<const EntityLook> EntityWeaponFence::looks() const {
    return kFence;
}

void EntityWeaponLog::construct(TGSpriteBatch* batch, GAME_MODE mode, TileDef* tile) {
    EntityWeapon::construct(batch, mode, tile);
    setAnchorPoint({0.5f, 0.25f});
}

void EntityWeaponLog::updateHealthState() {
    // Steps 5 and 4 show log_3, steps 3 and 2 show log_2, and step 1 shows log_1.
    int step = stepOf(*this);
    _showLook(kLog[step >= 4 ? 2 : step >= 2 ? 1 : 0].name, kLookDelay);
}

std::span<const EntityLook> EntityWeaponLog::looks() const {
    return kLog;
}

// ---- Plasma Orb ----------------------------------------------------------------------------------

void EntityWeaponOrb::construct(TGSpriteBatch* batch, GAME_MODE mode, TileDef* tile) {
    EntityWeapon::construct(batch, mode, tile);
    setAnchorPoint({0.5f, 0.2f});
    setCooldown(1.0f);
    // The shock's payload is kept from post to post; it is made now, not at the first shock.
    ConstantsEvent::dictForEventSpawnShockatPos(position());
}

void EntityWeaponOrb::updateHealthState() {
    setScaleX(scaleBase());
    _showLook(kOrb[stepOf(*this) - 1].name, kLookDelay);
}

void EntityWeaponOrb::doActionOnCooldownComplete() {
    // The shock point is 20 design units above the orb on every screen.
    _post(ConstantsEvent::EVENT_SPAWN_SHOCK,
          ConstantsEvent::dictForEventSpawnShockatPos(offset(position(), 0, -20)));
    // Each shock starts the next wait itself, 2 s in place of the opening 1 s. No lane is checked
    // on this path.
    setCooldown(2.0f);
}

std::span<const EntityLook> EntityWeaponOrb::looks() const {
    return kOrb;
}

// ---- Whoopie Cushions ----------------------------------------------------------------------------

void EntityWeaponWhoopieCushion::construct(TGSpriteBatch* batch, GAME_MODE mode, TileDef* tile) {
    EntityWeapon::construct(batch, mode, tile);
    setAnchorPoint({0.5f, 0.2f});
    // Only busy time counts against this, so the first cushion leaves after 4 s with the lane
    // busy, not 4 s after placement.
    _fireTimer = 4;
}

void EntityWeaponWhoopieCushion::updateHealthState() {
    _faceByQuadrant(kMirror1And3);
    _showLook(_looksUp() ? kWhoopie[0].name : kWhoopie[1].name, kLookDelay);
}

void EntityWeaponWhoopieCushion::_updateItem(float dt) {
    // Returning before the subtraction freezes the timer in an idle lane: a wait stopped at 1.5 s
    // goes on from 1.5 s.
    if (!_laneBusy())
        return;
    _fireTimer -= dt;
    if (_fireTimer > 0)
        return;
    // Adding instead of assigning keeps the overshoot, so the rhythm does not drift: 0.01 less a
    // dt of 0.05 is -0.04 and becomes 3.96. One update sends at most one cushion, however long dt
    // is.
    _fireTimer += 4;
    _playEffect("sounds/hm_fart.mp3", false);
    _post(ConstantsEvent::EVENT_SPAWN_WHOOPIE_CUSHION,
          ConstantsEvent::dictForEventSpawnWhoopieCushionatPos(position(), _forwardVector(200 * s())));
    _postPoof(POOF_POWDER, offset(position(), 0, -20 * s()));
}

std::span<const EntityLook> EntityWeaponWhoopieCushion::looks() const {
    return kWhoopie;
}

// ---- Tiger Trap ----------------------------------------------------------------------------------

void EntityWeaponTigerTrap::construct(TGSpriteBatch* batch, GAME_MODE mode, TileDef* tile) {
    EntityWeapon::construct(batch, mode, tile);
    setAnchorPoint({0.5f, 0.5f});
    _postPoof(POOF_TRAP, offset(position(), 0, -20 * s()));
}

float EntityWeaponTigerTrap::statBaseHP() const {
    return _hasPerk(kDeeperPits) ? 4 : 3;
}

int EntityWeaponTigerTrap::uses() const {
    // Catches are not counted but derived from lost health: base 3 with _hp 1 gives 2. Rounding
    // absorbs float error, and the floor of 0 covers health above the base value.
    return std::max(0, static_cast<int>(std::lround(statBaseHP() - _hp)));
}

void EntityWeaponTigerTrap::updateHealthState() {
    setScaleX(scaleBase());
    // Capped at the last look: a third catch, or a fourth with the perk, still shows trap_3.
    int look = std::min(uses(), 2);
    // The offset falls with wear: -10, -20 and -30 design units for looks 0, 1 and 2.
    setSortOffset(-10.0f * static_cast<float>(look + 1) * s());
    _showLook(kTrap[look].name, kLookDelay);
}

std::span<const EntityLook> EntityWeaponTigerTrap::looks() const {
    return kTrap;
}

// ---- Sneezing Powder -----------------------------------------------------------------------------

void EntityWeaponSneezingPowder::construct(TGSpriteBatch* batch, GAME_MODE mode, TileDef* tile) {
    EntityWeapon::construct(batch, mode, tile);
    setAnchorPoint({0.5f, 0.4f});
}

void EntityWeaponSneezingPowder::updateHealthState() {
    setScaleX(scaleBase());
    _showLook(kPowder[0].name, kLookDelay);
}

void EntityWeaponSneezingPowder::doDeath() {
    // _dead is read before the base call, so a repeated call on an item already marked dead
    // releases no second cloud.
    if (!_dead)
        _post(ConstantsEvent::EVENT_SPAWN_SMOKE, ConstantsEvent::dictForEventSpawnPowderatPos(position()));
    EntityWeapon::doDeath();
}

std::span<const EntityLook> EntityWeaponSneezingPowder::looks() const {
    return kPowder;
}

// ---- Crystal Flashlight --------------------------------------------------------------------------

void EntityWeaponFlashlight::construct(TGSpriteBatch* batch, GAME_MODE mode, TileDef* tile) {
    EntityWeapon::construct(batch, mode, tile);
    setAnchorPoint({0.5f, 0.25f});
    _fireTimer = 0.2f;
    _pulseAngle = 0;
}

void EntityWeaponFlashlight::updateHealthState() {
    // With two health states, step 1 is the damaged one. A state of 0 is raised to 1 by stepOf and
    // shows the damaged look too.
    bool damaged = stepOf(*this) == 1;
    const EntityLook& look = _looksUp() ? kFlashlight[damaged ? 1 : 0] : kFlashlight[damaged ? 3 : 2];
    _showLook(look.name, kLookDelay);
}

void EntityWeaponFlashlight::setBeam(TGElement* beam) {
    _beam = engine::Ref<TGElement>(beam);
    // Applies the current pulse value at once. Before the first update that value is 0, so a beam
    // set right after construct starts fully transparent.
    updateBeamOpacity();
}

void EntityWeaponFlashlight::updateBeamOpacity() {
    // The beam may not be set yet. The clamp matters because converting a float that does not fit
    // into uint8_t is undefined.
    if (_beam)
        _beam->setOpacity(static_cast<uint8_t>(std::clamp(_beamValue, 0.0f, 255.0f)));
}

void EntityWeaponFlashlight::_updateItem(float dt) {
    // The pulse comes before the lane check, so it goes on in an idle lane. The angle is in
    // degrees and gains 100 a second, a full cycle in 3.6 s. The value swings between 55 and 255:
    // 255 at 90° after 0.9 s, 55 at 270° after 2.7 s.
    _pulseAngle += 100 * dt;
    _beamValue = 100 * std::sin(_pulseAngle * std::numbers::pi_v<float> / 180) + 155;
    updateBeamOpacity();
    if (!_laneBusy())
        return;
    _fireTimer -= dt;
    if (_fireTimer > 0)
        return;
    _fireTimer += 0.2f;
    static constexpr float kMuzzle[4][2] = {{-25, -20}, {25, -20}, {-25, 0}, {25, 0}};
    // The mask keeps the index within the four rows whatever quadrant() returns.
    const float* muzzle = kMuzzle[quadrant() & 3];
    // The light's speed is not scaled: in its 0.6·s seconds of life it reaches 120·s.
    QuadrantDef* def = Database::instance()->getQuadrant(quadrant());
    // The vector starts along +x and is turned by the quadrant's angle; without a definition it
    // stays unturned.
    TGPoint velocity =
        TGPointMath::pointRotateBy(TGPointMath::makeX(200, 0, 0), def ? def->angleReverse() : 0);
    _post(ConstantsEvent::EVENT_SPAWN_LIGHT,
          ConstantsEvent::dictForEventSpawnLightatPos(offset(position(), muzzle[0] * s(), muzzle[1] * s()),
                                                      velocity, lane()));
}

void EntityWeaponFlashlight::doDeath() {
    // The beam is an element of its own, so its removal is requested here, before the base class
    // handles the death of the item.
    if (_beam)
        _beam->setRemoveFlag(true);
    EntityWeapon::doDeath();
}

std::span<const EntityLook> EntityWeaponFlashlight::looks() const {
    return kFlashlight;
}

// ---- Cherry Bombs --------------------------------------------------------------------------------

void EntityWeaponCherryBombs::construct(TGSpriteBatch* batch, GAME_MODE mode, TileDef* tile) {
    EntityWeapon::construct(batch, mode, tile);
    setAnchorPoint({0.5f, 0.4f});
    setCooldown(kFuseSeconds);
}

void EntityWeaponCherryBombs::updateHealthState() {
    setScaleX(scaleBase());
    _showLook(kCherry[0].name, 0.05f);
}

void EntityWeaponCherryBombs::doActionOnCooldownComplete() {
    // The fuse ends in doDeath, so a timed explosion and a broken bomb share the one path that
    // posts the blast.
    doDeath();
}

void EntityWeaponCherryBombs::doDeath() {
    // The fuse and a breaking blow can both lead here; the blast is posted only while the item is
    // not yet marked dead.
    if (!_dead)
        _post(ConstantsEvent::EVENT_SPAWN_POWDER, ConstantsEvent::dictForEventSpawnPowderatPos(position()));
    EntityWeapon::doDeath();
}

std::span<const EntityLook> EntityWeaponCherryBombs::looks() const {
    return kCherry;
}

// ---- Fizzy Soda ----------------------------------------------------------------------------------

void EntityWeaponFizzySoda::construct(TGSpriteBatch* batch, GAME_MODE mode, TileDef* tile) {
    EntityWeapon::construct(batch, mode, tile);
    setAnchorPoint({0.5f, 0.2f});
    setCooldown(1.0f);
    // The first fizz falls in the middle of the fight: its run is built with the item.
    prepareAnimate(kFizzy[1].name, 0.05f, 5);
}

void EntityWeaponFizzySoda::updateHealthState() {
    setScaleX(scaleBase());
    _showLook(kFizzy[0].name, 0.05f);
}

void EntityWeaponFizzySoda::doActionOnCooldownComplete() {
    // Look, delay and count are the same as in the prepareAnimate call of construct, so the run
    // built there fits the one played; change both together.
    _playShot(kFizzy[1].name, 0.05f, 5);
    // 20 design units above the soda on every screen.
    _post(ConstantsEvent::EVENT_SPAWN_SODA, ConstantsEvent::dictForEventSpawnPos(offset(position(), 0, -20)));
    setCooldown(2.0f);
}

void EntityWeaponFizzySoda::onAnimationComplete() {
    // The resting look returns only when _endShot reports that a shot has ended; other completed
    // animations change nothing.
    if (_endShot())
        updateHealthState();
}

std::span<const EntityLook> EntityWeaponFizzySoda::looks() const {
    return kFizzy;
}

// The turrets that fire projectiles up their lane: catapult, leaf blower, pixel shooter, gnome
// launcher and the cloner.
#include "definitions/Database.h"
#include "definitions/QuadrantDef.h"
#include "entities/EntityWeapons.h"
#include "framework/ConstantsApp.h"
#include "framework/TGEvents.h"

#include <cmath>
#include <numbers>

namespace {

constexpr float kLookDelay = 0.2f;
constexpr unsigned kMirror0And2 = (1u << 0) | (1u << 2);
// Bit q stands for quadrant q: the set above is 1 + 4 = 5 and this one 2 + 8 = 10. Only the cloner
// uses this one; the other turrets here pass the first.
constexpr unsigned kMirror1And3 = (1u << 1) | (1u << 3);

float s() {
    return ConstantsApp::scaleConstant();
}

TGPoint offset(const TGPoint& p, float dx, float dy) {
    return TGPointMath::makeX(p.x + dx, p.y + dy, p.z);
}

// clang-format off
constexpr EntityLook kCatapult[] = {
    {"catapult_up", "AssetCatapult", 4, 4}, {"catapult_down", "AssetCatapult", 1, 1},
    {"catapult_up_shot", "AssetCatapult", 4, 6}, {"catapult_down_shot", "AssetCatapult", 1, 3},
};
constexpr EntityLook kLeafBlower[] = {
    {"leaf_blower_up", "AssetLeafBlower", 2, 2}, {"leaf_blower_down", "AssetLeafBlower", 1, 1},
};
// Indices 0 and 1 are the resting looks, up and down; 2 and 3 are the shooting looks in the same
// order. The catapult and cloner tables follow the same pattern, and the code picks by these
// numbers.
constexpr EntityLook kPixelShooter[] = {
    {"pixel_shooter_up", "AssetPixelShooter", 4, 4}, {"pixel_shooter_down", "AssetPixelShooter", 1, 1},
    {"pixel_shooter_up_shot", "AssetPixelShooter", 4, 6}, {"pixel_shooter_down_shot", "AssetPixelShooter", 1, 3},
};
constexpr EntityLook kGnomes[] = {
    {"gnomes_up", "AssetGnomes", 2, 2}, {"gnomes_down", "AssetGnomes", 1, 1},
};
constexpr EntityLook kCloner[] = {
    {"clone_up", "AssetTobinClone", 1, 1}, {"clone_down", "AssetTobinClone", 3, 3},
    {"clone_up_shoot", "AssetTobinClone", 1, 2}, {"clone_down_shoot", "AssetTobinClone", 3, 4},
};

// The pixel shooter's fan: when the timer falls to `at`, the sideways speed k (× s) and the drawn
// angle per quadrant.
struct PixelShot {
    // Time left on _fireTimer, not time elapsed: in a 5 s cycle, 1.5 is reached after 3.5 s of
    // busy time.
    float at;
    // Set against a forward speed of 200, so 40 leans the shot about 11° off the quadrant's
    // direction and 100 about 27°.
    float k;
    // Indexed by quadrant and passed on in the event; the flight direction comes from k, so the
    // two must be changed together.
    int angle[4];
};
// The loop in _updateItem matches the first three rows by their time. The last row fires when the
// timer runs out, and its time is not read.
constexpr PixelShot kPixelShots[] = {
    {1.5f, -100, {70, 200, 10, 250}},
    {1.0f, -40, {90, 215, 25, 270}},
    {0.5f, 40, {110, 230, 50, 290}},
    {0.0f, 100, {125, 245, 70, 310}},
};
// clang-format on

// The leaf blower's muzzle: dx in design units (not scaled), dy × s.
constexpr float kLeafMuzzle[4][2] = {{-25, -20}, {25, -20}, {-25, 0}, {25, 0}};

} // namespace

// ---- Hornbeast Catapult --------------------------------------------------------------------------

void EntityWeaponHornbeastTripleCatapults::construct(TGSpriteBatch* batch, GAME_MODE mode, TileDef* tile) {
    EntityWeapon::construct(batch, mode, tile);
    setAnchorPoint({0.5f, 0.25f});
    _fireTimer = 2;
    // The first shot falls in the middle of the fight: its run is built with the item.
    prepareAnimate(kCatapult[_looksUp() ? 2 : 3].name, 0.05f, 1);
}

void EntityWeaponHornbeastTripleCatapults::updateHealthState() {
    _faceByQuadrant(kMirror0And2);
    _showLook(kCatapult[_looksUp() ? 0 : 1].name, kLookDelay);
}

void EntityWeaponHornbeastTripleCatapults::_updateItem(float dt) {
    if (!_laneBusy())
        return;
    _fireTimer -= dt;
    if (_fireTimer > 0)
        return;
    // The overshoot is carried into the next wait: -0.03 becomes 1.97.
    _fireTimer += 2;
    // Only the throw starts here. The boulder is posted by onAnimationComplete, while the timer
    // already counts toward the next throw.
    _playShot(kCatapult[_looksUp() ? 2 : 3].name, 0.05f, 1);
}

void EntityWeaponHornbeastTripleCatapults::onAnimationComplete() {
    // A completed animation that _endShot does not report as a throw must not launch a boulder.
    if (!_endShot())
        return;
    updateHealthState();
    // The lane is not checked again, so a throw once begun launches its boulder even if the lane
    // has emptied meanwhile.
    TGPoint launch = offset(position(), 0, -30 * s());
    _post(ConstantsEvent::EVENT_SPAWN_CATAPULTS,
          ConstantsEvent::dictForEventSpawnWhoopieCushionatPos(launch, _forwardVector(200 * s())));
    _playEffect("sounds/hm_whoosh.mp3", false);
    _postPoof(POOF_POWDER, launch);
}

std::span<const EntityLook> EntityWeaponHornbeastTripleCatapults::looks() const {
    return kCatapult;
}

// ---- Leaf Blower ---------------------------------------------------------------------------------

void EntityWeaponLeafBlowerTurrets::construct(TGSpriteBatch* batch, GAME_MODE mode, TileDef* tile) {
    EntityWeapon::construct(batch, mode, tile);
    setAnchorPoint({0.5f, 0.25f});
    // A timer of 1 already meets the first ball's threshold, so the first busy update fires at
    // once. Counted in busy seconds, the balls leave at about 0, 0.5 and 1, then at 6, 6.5 and 7.
    _fireTimer = 1;
    _firstFired = _secondFired = false;
}

void EntityWeaponLeafBlowerTurrets::updateHealthState() {
    _faceByQuadrant(kMirror0And2);
    _showLook(kLeafBlower[_looksUp() ? 0 : 1].name, kLookDelay);
}

void EntityWeaponLeafBlowerTurrets::_updateItem(float dt) {
    if (!_laneBusy())
        return;
    _fireTimer -= dt;
    // The timer stays below a threshold for many updates, so the flag limits each ball to once per
    // cycle. The checks are separate ifs: a dt of 1.2 s on a timer of 1 fires all three balls in
    // one update.
    if (!_firstFired && _fireTimer <= 1.0f) {
        _firstFired = true;
        _fireBall();
    }
    if (!_secondFired && _fireTimer <= 0.5f) {
        _secondFired = true;
        _fireBall();
    }
    if (_fireTimer <= 0) {
        // The third ball closes the burst. From 6 the timer needs 5 s to come down to the first
        // threshold, which makes the pause between bursts.
        _fireTimer += 6;
        _firstFired = _secondFired = false;
        _fireBall();
    }
}

void EntityWeaponLeafBlowerTurrets::_fireBall() {
    const float* muzzle = kLeafMuzzle[quadrant() & 3];
    TGPoint launch = offset(position(), muzzle[0], muzzle[1] * s());
    _post(ConstantsEvent::EVENT_SPAWN_LEAF_BALLS,
          ConstantsEvent::dictForEventSpawnWhoopieCushionatPos(launch, _forwardVector(200 * s())));
    _postPoof(POOF_POWDER, launch);
}

std::span<const EntityLook> EntityWeaponLeafBlowerTurrets::looks() const {
    return kLeafBlower;
}

// ---- Pixel Shooter -------------------------------------------------------------------------------

void EntityWeaponPixelShooter::construct(TGSpriteBatch* batch, GAME_MODE mode, TileDef* tile) {
    EntityWeapon::construct(batch, mode, tile);
    setAnchorPoint({0.5f, 0.25f});
    // Shots leave after 3.5, 4, 4.5 and 5 s of busy time, and later cycles repeat that pattern.
    _fireTimer = 5;
    _fired[0] = _fired[1] = _fired[2] = false;
    prepareAnimate(kPixelShooter[_looksUp() ? 2 : 3].name, 0.05f, 1);
}

void EntityWeaponPixelShooter::updateHealthState() {
    _faceByQuadrant(kMirror0And2);
    _showLook(kPixelShooter[_looksUp() ? 0 : 1].name, kLookDelay);
}

void EntityWeaponPixelShooter::_updateItem(float dt) {
    // Creatures in a neighbouring lane keep the timer running too, unlike the catapult and the
    // leaf blower, which look at their own lane.
    if (!_laneOrNeighbourBusy())
        return;
    _fireTimer -= dt;
    // A dt that passes several thresholds sends their shots in row order within one update: going
    // from 1.6 to 0.9 fires shots 0 and 1.
    for (int shot = 0; shot < 3; ++shot) {
        if (!_fired[shot] && _fireTimer <= kPixelShots[shot].at) {
            _fired[shot] = true;
            _fire(shot);
        }
    }
    if (_fireTimer <= 0) {
        // Shot 3 has no flag: adding 5 lifts the timer off zero again. The other flags are cleared
        // with it, or the next cycle would send only this shot.
        _fireTimer += 5;
        _fired[0] = _fired[1] = _fired[2] = false;
        _fire(3);
    }
}

// Virtual and apart from _fire, so a subclass can replace the animation and leave the shots as
// they are.
void EntityWeaponPixelShooter::playPixelShootAnim() {
    _playShot(kPixelShooter[_looksUp() ? 2 : 3].name, 0.05f, 1);
}

void EntityWeaponPixelShooter::_fire(int shot) {
    playPixelShootAnim();
    const PixelShot& row = kPixelShots[shot];
    QuadrantDef* def = Database::instance()->getQuadrant(quadrant());
    // Built as if the lane ran along +x, with 200 forward and k sideways, then rotated as a whole,
    // so one set of speeds serves all quadrants. A missing definition means no rotation.
    TGPoint velocity = TGPointMath::pointRotateBy(TGPointMath::makeX(200 * s(), row.k * s(), 0),
                                                  def ? def->angleReverse() : 0);
    _post(ConstantsEvent::EVENT_SPAWN_PIXEL_LASER,
          ConstantsEvent::dictForEventSpawnLaseratPos(offset(position(), 0, -20 * s()), velocity, quadrant(),
                                                      row.angle[quadrant() & 3]));
}

void EntityWeaponPixelShooter::onAnimationComplete() {
    if (_endShot())
        updateHealthState();
}

std::span<const EntityLook> EntityWeaponPixelShooter::looks() const {
    return kPixelShooter;
}

// ---- Gnome Launcher ------------------------------------------------------------------------------

float EntityWeaponGnomes::launchA() {
    // std::cos takes radians. At 28° the result is about 1.77 tile sizes.
    float alpha = QuadrantDef::isometricAngle() * std::numbers::pi_v<float> / 180;
    return 2 * std::cos(alpha) * static_cast<float>(QuadrantDef::tileSize());
}

float EntityWeaponGnomes::launchB() {
    float alpha = QuadrantDef::isometricAngle() * std::numbers::pi_v<float> / 180;
    // About 0.94 tile sizes at 28°; launchB divided by launchA is the tangent of the isometric
    // angle.
    return 2 * std::sin(alpha) * static_cast<float>(QuadrantDef::tileSize());
}

void EntityWeaponGnomes::construct(TGSpriteBatch* batch, GAME_MODE mode, TileDef* tile) {
    EntityWeapon::construct(batch, mode, tile);
    setAnchorPoint({0.5f, 0.25f});
    // The first volley needs 1 s of busy time; the later ones are 4 s apart.
    _fireTimer = 1;
}

void EntityWeaponGnomes::updateHealthState() {
    _faceByQuadrant(kMirror0And2);
    _showLook(kGnomes[_looksUp() ? 0 : 1].name, kLookDelay);
}

void EntityWeaponGnomes::_updateItem(float dt) {
    if (!_laneOrNeighbourBusy())
        return;
    _fireTimer -= dt;
    if (_fireTimer > 0)
        return;
    _fireTimer += 4;
    _playEffect("sounds/hm_shoot.mp3", false);
    int q = quadrant();
    // The speeds are worked out for one quadrant and mirrored by sign: sx is -1 for the two left
    // quadrants, sy is -1 for the two lower ones.
    float sx = (q == QUADRANT_LOWER_LEFT || q == QUADRANT_UPPER_LEFT) ? -1.0f : 1.0f;
    float sy = (q == QUADRANT_LOWER_LEFT || q == QUADRANT_LOWER_RIGHT) ? -1.0f : 1.0f;
    float a = launchA(), b = launchB();
    // The middle gnome takes the full A and B, along the isometric slope. The first halves the x
    // speed and the last the y speed, which spreads them to either side of it.
    const TGPoint velocities[] = {
        TGPointMath::makeX(sx * a / 2, sy * b, 0),
        TGPointMath::makeX(sx * a, sy * b, 0),
        TGPointMath::makeX(sx * a, sy * b / 2, 0),
    };
    TGPoint launch = offset(position(), 0, -14 * s());
    for (const TGPoint& velocity : velocities)
        _post(ConstantsEvent::EVENT_SPAWN_GNOMES,
              ConstantsEvent::dictForEventSpawnGnomesatPos(launch, velocity, q));
    _postPoof(POOF_POWDER, launch);
}

std::span<const EntityLook> EntityWeaponGnomes::looks() const {
    return kGnomes;
}

// ---- Messed Up Cloner ----------------------------------------------------------------------------

void EntityWeaponSCMessedUpTobinClones::construct(TGSpriteBatch* batch, GAME_MODE mode, TileDef* tile) {
    EntityWeapon::construct(batch, mode, tile);
    setAnchorPoint({0.5f, 0.25f});
    _fireTimer = 2;
    // Nothing in the game switches the cloner on, and it is only made to send clones.
    _doAttack = true;
    prepareAnimate(kCloner[_looksUp() ? 2 : 3].name, 0.1f, 2);
}

void EntityWeaponSCMessedUpTobinClones::updateHealthState() {
    _faceByQuadrant(kMirror1And3);
    _showLook(kCloner[_looksUp() ? 0 : 1].name, kLookDelay);
}

void EntityWeaponSCMessedUpTobinClones::_updateItem(float dt) {
    // No lane is checked, and the timer keeps falling while the game state or _doAttack holds the
    // cloner back, so a clone leaves on the first update after the hold ends.
    _fireTimer -= dt;
    if (_fireTimer > 0 || ConstantsApp::getGameState() == 5 || !_doAttack)
        return;
    // Assigned, not added: after a hold the timer may be far below zero, and adding 2 to -10 would
    // send a clone on each update until it had caught up.
    _fireTimer = 2;
    _playShot(kCloner[_looksUp() ? 2 : 3].name, 0.1f, 2);
    _post(ConstantsEvent::EVENT_SPAWN_TOBBY_CLONE,
          ConstantsEvent::dictForEventSpawnGnomesatPos(position(), _forwardVector(200 * s()), quadrant()));
}

void EntityWeaponSCMessedUpTobinClones::onAnimationComplete() {
    // The shooting look stays until _endShot reports the end of the shot; then the resting look
    // for the current facing returns.
    if (_endShot())
        updateHealthState();
}

std::span<const EntityLook> EntityWeaponSCMessedUpTobinClones::looks() const {
    return kCloner;
}

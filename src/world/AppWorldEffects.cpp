// AppWorld: what items, creatures and shots ask of the world through events. Launchers post their
// shots and the scene creates the projectiles; blasts and pulses post their position and the scene
// damages the creatures around it; defeated creatures post drops; collected drops post popups,
// which the scene shows together once the popup timer runs out, fanned out sideways. Every frame
// of the fight the scene resolves the projectiles' hits on the creatures.
//
// Creatures already marked for removal (puffed away, or gone into the building with health left)
// take no damage of any kind: a hit in their last frame would count them as killed and roll a drop.
#include "world/AppWorld.h"

#include "definitions/Database.h"
#include "definitions/QuadrantDef.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "framework/ConstantsApp.h"
#include "framework/TGCloud.h"
#include "framework/TGCloudKeys.h"
#include "framework/TGEvents.h"
#include "framework/TGFormat.h"
#include "framework/TGFormulas.h"
#include "framework/TGUtilSound.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace {

// The label is kept as a string_view so that its length, 10 characters with no terminator, can
// size the line buffer in _onSpawnShock and mark where the digits begin.
constexpr std::string_view kDistanceLine = "tDistance ";

TGCloud* cloud() {
    return TGCloud::instance();
}

constexpr engine::Color3 kDamageTint{255, 0, 0};
constexpr engine::Color3 kWhite{255, 255, 255};

TGPoint at(float x, float y) {
    return TGPointMath::makeX(x, y, 0);
}

// Measures in the x/y plane and ignores z, so two points that differ only in z are at distance 0.
float distance2D(const TGPoint& a, const TGPoint& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The gate shared by the shock, soda, blast, light, clone and projectile paths. Zero health fails
// it too, so a creature killed by one hit is not struck again by the next while it is still in the
// list.
bool takesDamage(const EntityEnemyBase& creature) {
    return !creature.removeFlag() && creature.currentHP() > 0;
}

void play(const char* sound) {
    cloud()->soundManager()->playEffect(sound);
}

// A post without a payload is read as the zero point rather than dereferenced, so a blast posted
// that way goes off at the world origin.
TGPoint posOf(engine::Dictionary* payload) {
    return payload ? ConstantsEvent::pointFromDict(*payload, ConstantsEvent::KEY_POS) : TGPointMath::zero();
}

TGPoint velocityOf(engine::Dictionary* payload) {
    return payload ? ConstantsEvent::pointFromDict(*payload, ConstantsEvent::KEY_VELOCITY)
                   : TGPointMath::zero();
}

int intOf(engine::Dictionary* payload, const char* key) {
    return payload ? payload->get(key).asInt() : 0;
}

} // namespace

float AppWorld::powerMultiplier() {
    return ProjectileBase::powerMultiplier();
}

// Each handler is registered under this scene and the event's name, the same pair _removeEffects
// uses to take it away. An event added here must be added there as well, or its closure keeps a
// pointer to a scene that may be gone.
void AppWorld::_addEffects() {
    auto& centre = engine::NotificationCenter::instance();
    auto bind = [this, &centre](const char* name, void (AppWorld::*handler)(engine::Dictionary*)) {
        centre.observe(name, this,
                       [this, handler](engine::Dictionary* payload) { (this->*handler)(payload); });
    };
    bind(ConstantsEvent::EVENT_SHOW_REMOVE_PROMPT, &AppWorld::_onShowPromptRemove);
    bind(ConstantsEvent::EVENT_HIDE_REMOVE_PROMPT, &AppWorld::_onHidePromptRemove);
    bind(ConstantsEvent::EVENT_SPAWN_WEAPON, &AppWorld::_onSpawnWeapon);
    bind(ConstantsEvent::EVENT_SPAWN_POPUP, &AppWorld::_onSpawnPopup);
    bind(ConstantsEvent::EVENT_SPAWN_DROP, &AppWorld::_onSpawnDrop);
    bind(ConstantsEvent::EVENT_SPAWN_SHOCK, &AppWorld::_onSpawnShock);
    bind(ConstantsEvent::EVENT_SPAWN_SODA, &AppWorld::_onSpawnSoda);
    bind(ConstantsEvent::EVENT_SPAWN_POWDER, &AppWorld::_onSpawnPowder);
    bind(ConstantsEvent::EVENT_SPAWN_SMOKE, &AppWorld::_onSpawnSmoke);
    bind(ConstantsEvent::EVENT_SPAWN_TRAMPLE, &AppWorld::_onSpawnTrample);
    bind(ConstantsEvent::EVENT_SPAWN_DINO_DESTRUCTION, &AppWorld::_onSpawnDinoDestruction);
    bind(ConstantsEvent::EVENT_SPAWN_PAL_DESTRUCTION, &AppWorld::_onSpawnPalDestruction);
    bind(ConstantsEvent::EVENT_SPAWN_LIGHT, &AppWorld::_onSpawnLight);
    bind(ConstantsEvent::EVENT_SPAWN_TOBBY_CLONE, &AppWorld::_onSpawnTobbyClone);
    bind(ConstantsEvent::EVENT_SPAWN_CATAPULTS, &AppWorld::_onSpawnBoulder);
    bind(ConstantsEvent::EVENT_SPAWN_GNOMES, &AppWorld::_onSpawnGnomes);
    bind(ConstantsEvent::EVENT_SPAWN_LEAF_BALLS, &AppWorld::_onSpawnLeafBall);
    bind(ConstantsEvent::EVENT_SPAWN_PIXEL_LASER, &AppWorld::_onSpawnPixel);
    bind(ConstantsEvent::EVENT_SPAWN_WHOOPIE_CUSHION, &AppWorld::_onSpawnWhoopieCushion);
    // Made once: a handler built in the frame step could allocate there.
    _onChildSpawned = [this](ProjectileBase* child) {
        addElement(engine::Ref<TGElement>(child), 0);
        // The shadow is a scene element of its own, so adding the child does not bring it along; a
        // child without a shadow adds only itself.
        if (TGElement* shadow = child->shadow())
            addElement(engine::Ref<TGElement>(shadow), 0);
    };
}

void AppWorld::_removeEffects() {
    auto& centre = engine::NotificationCenter::instance();
    for (const char* name :
         {ConstantsEvent::EVENT_SHOW_REMOVE_PROMPT, ConstantsEvent::EVENT_HIDE_REMOVE_PROMPT,
          ConstantsEvent::EVENT_SPAWN_WEAPON, ConstantsEvent::EVENT_SPAWN_POPUP,
          ConstantsEvent::EVENT_SPAWN_DROP, ConstantsEvent::EVENT_SPAWN_SHOCK,
          ConstantsEvent::EVENT_SPAWN_SODA, ConstantsEvent::EVENT_SPAWN_POWDER,
          ConstantsEvent::EVENT_SPAWN_SMOKE, ConstantsEvent::EVENT_SPAWN_TRAMPLE,
          ConstantsEvent::EVENT_SPAWN_DINO_DESTRUCTION, ConstantsEvent::EVENT_SPAWN_PAL_DESTRUCTION,
          ConstantsEvent::EVENT_SPAWN_LIGHT, ConstantsEvent::EVENT_SPAWN_TOBBY_CLONE,
          ConstantsEvent::EVENT_SPAWN_CATAPULTS, ConstantsEvent::EVENT_SPAWN_GNOMES,
          ConstantsEvent::EVENT_SPAWN_LEAF_BALLS, ConstantsEvent::EVENT_SPAWN_PIXEL_LASER,
          ConstantsEvent::EVENT_SPAWN_WHOOPIE_CUSHION})
        centre.remove(this, name);
}

// ---- Projectiles ---------------------------------------------------------------------------------

ProjectileBase* AppWorld::_addProjectile(engine::Ref<ProjectileBase> projectile) {
    // The common way in for launched shots. A null projectile is passed back as null with no list
    // touched, so callers can hand over the factory's result unchecked.
    if (!projectile)
        return nullptr;
    addElement(projectile, 0);
    if (TGElement* shadow = projectile->shadow())
        addElement(engine::Ref<TGElement>(shadow), 0);
    _projectiles.push_back(projectile);
    // The hit resolver's room follows the capacity of the projectile list here, in the frame of
    // the spawn, so that _stepProjectileHits need not grow it during a steady frame.
    _hits.reserve(_projectiles.capacity());
    return projectile.get();
}

void AppWorld::_onSpawnBoulder(engine::Dictionary* payload) {
    _addProjectile(createProjectileOfType(PROJECTILE_BOULDER, spriteBatch(1), _mode, posOf(payload),
                                          velocityOf(payload)));
}

void AppWorld::_onSpawnGnomes(engine::Dictionary* payload) {
    _addProjectile(createProjectileOfType(PROJECTILE_GNOME, spriteBatch(1), _mode, posOf(payload),
                                          velocityOf(payload), intOf(payload, ConstantsEvent::KEY_QUADRANT)));
}

void AppWorld::_onSpawnLeafBall(engine::Dictionary* payload) {
    play("sounds/hm_shoot.mp3");
    _addProjectile(createProjectileOfType(PROJECTILE_LEAF_BALL, spriteBatch(1), _mode, posOf(payload),
                                          velocityOf(payload)));
}

// The last argument of the factory call depends on the type: here it carries the angle, while
// _onSpawnGnomes passes a quadrant in the same place. A payload without one is read through intOf.
void AppWorld::_onSpawnPixel(engine::Dictionary* payload) {
    play("sounds/hm_pixel_shot.mp3");
    _addProjectile(createProjectileOfType(PROJECTILE_PIXEL, spriteBatch(1), _mode, posOf(payload),
                                          velocityOf(payload), intOf(payload, ConstantsEvent::KEY_ANGLE)));
}

void AppWorld::_onSpawnWhoopieCushion(engine::Dictionary* payload) {
    play("sounds/hm_shoot.mp3");
    _addProjectile(createProjectileOfType(PROJECTILE_WHOOPIE_CUSHION, spriteBatch(1), _mode, posOf(payload),
                                          velocityOf(payload)));
}

// The light is made per target, not per launch: three damageable creatures of the lane within
// reach give three projectiles from the same point with the same velocity, and an empty lane gives
// none.
void AppWorld::_onSpawnLight(engine::Dictionary* payload) {
    TGPoint p = posOf(payload);
    TGPoint velocity = velocityOf(payload);
    int lane = intOf(payload, ConstantsEvent::KEY_LANE);
    float reach = 120 * ConstantsApp::scaleConstant();
    // Indexed: a light added to the list must not disturb the walk over the creatures.
    for (size_t i = 0; i < _enemies.size(); ++i) {
        EntityEnemyBase* creature = _enemies[i].get();
        TileDef* tile = creature->tile();
        // A creature without a tile has no lane to compare, so the null test has to come before
        // tile->lane().
        if (!tile || tile->lane() != lane || !takesDamage(*creature))
            continue;
        if (distance2D(ProjectileBase::hitPoint(*creature), p) <= reach)
            _addProjectile(createProjectileOfType(PROJECTILE_FLASHLIGHT, spriteBatch(1), _mode, p, velocity));
    }
}

// The clone is created first because it holds the best distance during the search, but it joins
// the scene only when a target was found. Otherwise the local reference is dropped at the return,
// with no sound, no puff and no list entry.
void AppWorld::_onSpawnTobbyClone(engine::Dictionary* payload) {
    TGPoint p = posOf(payload);
    int quadrant = intOf(payload, ConstantsEvent::KEY_QUADRANT);
    float s = ConstantsApp::scaleConstant();
    engine::Ref<ProjectileBase> made =
        createProjectileOfType(PROJECTILE_TOBIN_CLONE, spriteBatch(1), _mode, p, velocityOf(payload));
    auto* clone = dynamic_cast<ProjectileTobinClone*>(made.get());
    if (!clone)
        return;
    // This start value doubles as the maximum reach: a creature must be strictly nearer than 300
    // scaled units to be chosen.
    clone->setEnemyDistance(300 * s);
    bool found = false;
    for (const auto& creature : _enemies) {
        TileDef* tile = creature->tile();
        if (!tile || tile->quadrant() != quadrant || !takesDamage(*creature))
            continue;
        float d = distance2D(ProjectileBase::hitPoint(*creature), p);
        // Nearest wins, and a tie keeps the earlier creature. With creatures at 250, 120 and 180
        // (scale 1), the distance goes 300, 250, 120 and the third is passed over. The distance is
        // taken to the hit point, while the target stored is the creature's position.
        if (d < clone->getEnemyDistance()) {
            clone->setTargetPos(creature->position());
            clone->setEnemyDistance(d);
            found = true;
        }
    }
    if (!found)
        return;
    play("sounds/hm_copier.mp3");
    _addProjectile(made);
    engine::NotificationCenter::instance().post(
        ConstantsEvent::EVENT_SPAWN_POOF,
        ConstantsEvent::dictForEventSpawnPoof(POOF_POWDER, at(p.x, p.y + 20 * s), kWhite).get());
}

// The per-frame lists that copy the creature and item lists grow when those do, in the frame in
// which something enters, so that a steady frame never finds them short.
void AppWorld::_reserveScratchLists() {
    _liveCreatures.reserve(_enemies.capacity());
    // Sized for the longer of the two lists: it can hold a copy of the creatures or of the items,
    // but not both together, without growing.
    _screenClearHits.reserve(std::max(_enemies.capacity(), _weapons.capacity()));
}

void AppWorld::_stepProjectileHits() {
    if (_projectiles.empty() || _enemies.empty())
        return;
    // The creatures that can still be hit; the list keeps its capacity from frame to frame.
    _liveCreatures.clear();
    for (const auto& creature : _enemies)
        if (takesDamage(*creature))
            _liveCreatures.push_back(creature);
    // The resolver gets the filtered copy instead of _enemies, so dying or leaving creatures
    // cannot stop a shot. New projectiles that come out of a hit reach the scene through
    // _onChildSpawned.
    _hits.resolve(_liveCreatures, _projectiles, powerMultiplier(), _onChildSpawned);
    // Emptied again straight away so that the list holds no creatures between frames; clear keeps
    // the memory for the next one.
    _liveCreatures.clear();
}

// ---- Area damage -----------------------------------------------------------------------------------

void AppWorld::_onSpawnShock(engine::Dictionary* payload) {
    TGPoint p = posOf(payload);
    float s = ConstantsApp::scaleConstant();
    float m = powerMultiplier();
    bool hit = false;
    // Walked by index with the size read on each pass, so the loop stays valid if damaging a
    // creature leads to the list growing.
    for (size_t i = 0; i < _enemies.size(); ++i) {
        EntityEnemyBase* creature = _enemies[i].get();
        if (!takesDamage(*creature))
            continue;
        float d = distance2D(ProjectileBase::hitPoint(*creature), p);
        // "tDistance %f" without printf: this line is written for every creature at every shock.
        char line[kDistanceLine.size() + TGFormat::kFixedSize];
        kDistanceLine.copy(line, kDistanceLine.size());
        // fixed6 writes the digits right behind the label and returns their count. A distance of
        // 12.5 becomes "12.500000", 9 characters, so the logged view is 10 + 9 = 19 long and needs
        // no terminator.
        const size_t digits = TGFormat::fixed6(d, line + kDistanceLine.size());
        engine::logLine({line, kDistanceLine.size() + digits});
        // The range test comes after the logging on purpose of the log line above: creatures out
        // of range are logged too, and one at exactly 100 scaled units is still hit.
        if (d > 100 * s)
            continue;
        hit = true;
        TGPoint c = creature->position();
        _addPoof(POOF_SHOCK, at(c.x, c.y - 25 * s), kWhite);
        creature->doModifyHP(-m, kDamageTint);
    }
    // The sound and the puff at the centre belong to the shock as a whole: they come once however
    // many creatures were hit, and not at all on a miss.
    if (!hit)
        return;
    play("sounds/hm_zap.mp3");
    _addPoof(POOF_SHOCK, p, kWhite);
}

// Works like the shock with a shorter reach of 70 scaled units, but puffs at the hit point it
// measured to instead of below the creature's position.
void AppWorld::_onSpawnSoda(engine::Dictionary* payload) {
    TGPoint p = posOf(payload);
    float s = ConstantsApp::scaleConstant();
    float m = powerMultiplier();
    bool hit = false;
    for (size_t i = 0; i < _enemies.size(); ++i) {
        EntityEnemyBase* creature = _enemies[i].get();
        if (!takesDamage(*creature))
            continue;
        TGPoint target = ProjectileBase::hitPoint(*creature);
        if (distance2D(target, p) > 70 * s)
            continue;
        hit = true;
        _addPoof(POOF_BUILD_PINK, target, kWhite);
        creature->doModifyHP(-m, kDamageTint);
    }
    if (!hit)
        return;
    play("sounds/hm_spray.mp3");
    auto spray = engine::make<EntityPoof>(spriteBatch(1), p, POOF_SODA);
    // Its own puff, not one of the pool: it leaves the scene once its 0.8 s have played.
    spray->setLifeTimer(1);
    addElement(spray, 0);
}

// Expects radius and damage ready scaled, since it applies neither the screen scale nor the power
// multiplier. Distance is taken to the creature's position, not its hit point, and the damage does
// not fall off towards the rim.
int AppWorld::_areaDamage(const TGPoint& p, float radius, float damage) {
    float s = ConstantsApp::scaleConstant();
    int hits = 0;
    for (size_t i = 0; i < _enemies.size(); ++i) {
        EntityEnemyBase* creature = _enemies[i].get();
        if (!takesDamage(*creature))
            continue;
        TGPoint c = creature->position();
        if (distance2D(c, p) > radius)
            continue;
        ++hits;
        _addPoof(POOF_POWDER, at(c.x, c.y - 25 * s), kWhite);
        creature->doModifyHP(-damage, kDamageTint);
    }
    return hits;
}

// Sound, puff and shake happen even when nobody is in range. Callers pass plain design values that
// are scaled here: _onSpawnPowder's 100 and 10 become, at scale 2 and multiplier 2, a radius of
// 200 and 20 damage.
void AppWorld::_areaBlast(engine::Dictionary* payload, float radius, float damage, bool withWhoopie) {
    TGPoint p = posOf(payload);
    if (withWhoopie)
        play("sounds/hm_impact_whoopie.mp3");
    play("sounds/hm_explosion.mp3");
    _addPoof(POOF_POWDER, p, kWhite);
    _shakeTimer = 0.5f;
    float s = ConstantsApp::scaleConstant();
    _areaDamage(p, radius * s, damage * powerMultiplier());
}

void AppWorld::_onSpawnPowder(engine::Dictionary* payload) {
    _areaBlast(payload, 100, 10, true);
}

void AppWorld::_onSpawnSmoke(engine::Dictionary* payload) {
    _areaBlast(payload, 75, 10, false);
}

void AppWorld::_onSpawnTrample(engine::Dictionary* payload) {
    _areaBlast(payload, 50, 20, false);
}

void AppWorld::_onSpawnDinoDestruction(engine::Dictionary* payload) {
    _areaBlast(payload, 300, 20, true);
}

void AppWorld::_onSpawnPalDestruction(engine::Dictionary* payload) {
    TGPoint p = posOf(payload);
    float s = ConstantsApp::scaleConstant();
    play("sounds/hm_explosion.mp3");
    _addPoof(POOF_POWDER, p, kWhite);
    TileDef* tile = payload ? payload->get(ConstantsEvent::KEY_TILE).as<TileDef>() : nullptr;
    // The item standing on the tile dies outright through doDeath, whatever its health, and is
    // skipped in the loop below so that the blast does not damage it a second time.
    EntityEnemyBase* occupant = tile && tile->occupied() ? tile->occupant() : nullptr;
    if (occupant)
        occupant->doDeath();
    _shakeTimer = 0.5f;
    // The blast is the creature's own: the power-up does not double it.
    float radius = 50 * s;
    for (size_t i = 0; i < _weapons.size(); ++i) {
        EntityEnemyBase* item = _weapons[i].get();
        if (item->removeFlag() || item == occupant)
            continue;
        TGPoint c = item->position();
        float d = distance2D(c, p);
        if (d > radius)
            continue;
        _addPoof(POOF_POWDER, at(c.x, c.y - 25 * s), kWhite);
        // Damage to the other items falls off in a straight line: 10 at the centre, 5 at half the
        // radius, 0 at the rim. The radius test above keeps the factor from going negative, which
        // would heal.
        item->doModifyHP((1 - d / radius) * -10, kDamageTint);
    }
}

// ---- Drops and popups --------------------------------------------------------------------------

void AppWorld::_onSpawnDrop(engine::Dictionary* payload) {
    // Once the fight is decided no new drops appear, so a creature that dies late leaves nothing
    // behind.
    if (_gameState == STATE_FIGHT_OVER || _gameState == STATE_RESULT || !payload)
        return;
    // A challenge replaces whatever type was posted with a coin, including DROP_NONE, which
    // _addDrop would otherwise turn away.
    int type = isChallenge() ? DROP_COIN : payload->get(ConstantsEvent::KEY_TYPE).asInt();
    _addDrop(type, posOf(payload), payload->get(ConstantsEvent::KEY_QUALITY).asFloat());
}

void AppWorld::_addDrop(int type, TGPoint position, float quality) {
    if (type == DROP_NONE)
        return;
    TGCloud* store = cloud();
    // The factor grows with the wave and the quality: wave 20 at quality 1.5 gives 20 / 10 * 1.5 =
    // 3.
    float factor = store->getNumber(CloudKey::NUMBER_GAME_WAVE) / 10 * quality;
    auto drop = engine::make<EntityDropBase>(spriteBatch(1), static_cast<LEVEL_TYPE>(_levelType), _mode,
                                             nullptr, static_cast<DROP_TYPE>(type), position, factor);
    drop->setScale(store->getNumber(CloudKey::NUMBER_GAME_SCALE_MOD));
    addElement(drop, 0);
    _drops.push_back(drop);
}

// Null payloads are kept out here, which is why _creditQueuedCoins can read the queue's entries
// without a test.
void AppWorld::_onSpawnPopup(engine::Dictionary* payload) {
    if (payload)
        _popupQueue.push_back(engine::Ref<engine::Dictionary>(payload));
}

void AppWorld::_stepPopups(float dt) {
    // An empty queue keeps the timer at its full delay, so the wait starts with the first popup.
    // Later ones join the same batch without restarting it.
    if (_popupQueue.empty()) {
        _popupTimer = ConstantsApp::POPUP_TIMER_DELAY();
        return;
    }
    _popupTimer -= dt;
    if (_popupTimer > 0)
        return;
    _popupTimer = ConstantsApp::POPUP_TIMER_DELAY();
    int last = static_cast<int>(_popupQueue.size()) - 1;
    for (int index = last; index >= 0; --index)
        _onCreatePopUp(_popupQueue[static_cast<size_t>(index)].get(), index, last);
    _popupQueue.clear();
    // The count is an index into the queue, so it must go back to 0 together with the clear; a
    // stale value would make the next batch's first coins pass as already credited.
    _popupsCredited = 0;
}

// Pays out coins whose popups still wait for the timer. The mark then moves to the end of the
// queue, so a second call pays only what was added since, and _onCreatePopUp shows the paid ones
// without paying again.
void AppWorld::_creditQueuedCoins() {
    for (size_t index = _popupsCredited; index < _popupQueue.size(); ++index)
        if (const engine::Dictionary* payload = _popupQueue[index].get();
            payload->get(ConstantsEvent::KEY_TYPE).asInt() == POPUP_COINS)
            _creditCoins(payload->get(ConstantsEvent::KEY_AMOUNT).asFloat());
    _popupsCredited = _popupQueue.size();
}

void AppWorld::_creditCoins(float amount) {
    TGCloud* store = cloud();
    store->modifyNumber(CloudKey::NUMBER_GAME_SCORE, amount);
    store->modifyNumber(CloudKey::NUMBER_SAVE_CURRENT_MONEY, amount);
    store->modifyNumber(CloudKey::NUMBER_GAME_COINS_COLLECTED, amount);
}

void AppWorld::_onCreatePopUp(engine::Dictionary* payload, int index, int lastIndex) {
    if (!payload)
        return;
    int type = payload->get(ConstantsEvent::KEY_TYPE).asInt();
    float amount = payload->get(ConstantsEvent::KEY_AMOUNT).asFloat();
    TGPoint p = posOf(payload);
    float s = ConstantsApp::scaleConstant();
    // The fan is centred by integer division: three popups (last index 2) get -1, 0, 1, and four
    // (last index 3) get -1, 0, 1, 2. A single popup stays at its own position.
    int f = index - lastIndex / 2;
    float x = p.x + static_cast<float>(f) * ConstantsApp::X_OFFSET_DISTANCE();
    float y = p.y;
    float halfWidth = ConstantsApp::_screenSize.width / 2;
    float left = camera.x - halfWidth + 60 * s;
    float right = camera.x + halfWidth - 60 * s;
    // Popups that would leave the view are held 60 scaled units inside its edge. As several may
    // then share one x, they are spread vertically by the same step f instead.
    if (x <= left || x >= right) {
        x = x <= left ? left : right;
        y = p.y + static_cast<float>(f) * ConstantsApp::Y_OFFSET_DISTANCE();
    }
    // Only the number shown is rounded down; _creditCoins gets the full amount, so 2.7 coins show
    // as 2.
    auto popup = engine::make<EntityPopup>(spriteBatch(5), static_cast<int>(std::floor(amount)), at(x, y),
                                           static_cast<POPUP_TYPE>(type));
    addElement(popup, 6);
    _popups.push_back(popup);
    if (type == POPUP_COINS && index >= static_cast<int>(_popupsCredited))
        _creditCoins(amount);
}

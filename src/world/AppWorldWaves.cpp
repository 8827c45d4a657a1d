// AppWorld: waves and spawning. The wave timer walks the wave list (endless mode makes one wave
// at a time from formulas), the spawn timer sends one random creature or a whole formation per
// interval, and a creature entering a quadrant the camera is not on gets an arrow on the screen.
#include "world/AppWorld.h"

#include "definitions/ConstantsGame.h"
#include "definitions/Database.h"
#include "definitions/LevelWaves.h"
#include "definitions/QuadrantDef.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "entities/EntityEnemyPercivalsPal.h"
#include "framework/ConstantsApp.h"
#include "framework/TGCloud.h"
#include "framework/TGCloudKeys.h"
#include "framework/TGEvents.h"
#include "framework/TGUtilAssetManager.h"
#include "framework/TGUtilSound.h"

#include <algorithm>
#include <cstdlib>

namespace {

TGCloud* cloud() {
    return TGCloud::instance();
}

} // namespace

AppWorld::EnemyFactory AppWorld::_defaultEnemyFactory() {
    return [](int type, TGSpriteBatch* batch, GAME_MODE mode, TileDef* tile) -> engine::Ref<EntityEnemyBase> {
        return engine::Ref<EntityEnemyBase>(createEnemyOfType(type, batch, mode, tile));
    };
}

// Zero means a quadrant may announce a creature at once, so clearing the timers at each wave
// change lets the first spawn of the new wave bring up an arrow again.
void AppWorld::_resetQuadrantNotifications() {
    _quadrantTimers.fill(0);
}

void AppWorld::_addWaves() {
    _waves = LevelWaves::wavesForPOI(_poi);
}

void AppWorld::_stepWaves(float dt) {
    // The clamp ends on exactly 0, the value _offscreenNotice tests for. A timer left slightly
    // negative would keep its quadrant silent until the next wave.
    for (float& timer : _quadrantTimers)
        timer = std::max(0.0f, timer - dt);
    if (!_currentWave)
        return;
    _waveTimeLeft -= dt;
    // A listed wave sends nothing in its last ten seconds: one of 30 seconds spawns during the
    // first 20. Endless waves spawn until they end.
    if (_waveTimeLeft > 10 || _mode == GAME_MODE_ENDLESS) {
        _spawnTimer -= dt;
        // Both spawners reload _spawnTimer from the wave's rate, so a step sends at most one
        // batch, and a long step does not catch up on missed ones.
        if (_spawnTimer < 0) {
            if (_currentWave->hasPattern())
                _addEnemyPattern();
            else
                _addRandomEnemy();
        }
    }
    if (_waveTimeLeft <= 0)
        _toNextWave(true);
}

// The stored wave number changes before the rest runs, because _addEndlessWave and
// _showWaveIndicator read it back from the store. Outside endless mode, success returns early and
// leaves the current wave in place, with no banner or sound.
void AppWorld::_toNextWave(bool showIndicator) {
    _resetQuadrantNotifications();
    float wave = cloud()->modifyNumber(CloudKey::NUMBER_GAME_WAVE, 1);
    if (_mode != GAME_MODE_ENDLESS && _checkConditionSuccess())
        return;
    if (_mode == GAME_MODE_ENDLESS) {
        _addEndlessWave();
        // _addEndlessWave empties the list before adding its wave, so the front is the one just
        // made.
        _currentWave = _waves.front();
        _spawnTimer = 0.5f;
    } else {
        int index = storedInt(wave);
        // Outside the fight the success test does not run, so the list may be used up here.
        if (index < 0 || index >= static_cast<int>(_waves.size())) {
            engine::log("No wave %i of %zu", index, _waves.size());
            // With no current wave, _stepWaves runs down the quadrant timers and then returns, so
            // nothing spawns.
            _currentWave = nullptr;
            return;
        }
        _currentWave = _waves[static_cast<size_t>(index)];
        _spawnTimer = 5;
    }
    _waveTimeLeft = _currentWave->duration();
    if (showIndicator)
        _showWaveIndicator();
    cloud()->soundManager()->playEffect("sounds/hm_wave.mp3");
}

// The wave's rate is the number of seconds between spawns. It falls by a fifth of a second per
// wave: 5 at wave 10, and the floor of 0.5 from wave 33.
void AppWorld::_addEndlessWave() {
    _waves.clear();
    int w = storedInt(cloud()->getNumber(CloudKey::NUMBER_GAME_WAVE));
    float W = static_cast<float>(w);
    float rate = 7 - (W / 20) * 4;
    if (rate < 0.5f)
        rate = 0.5f;
    // Halving comes after the floor, so every third wave can go below it: wave 33 spawns every
    // 0.25 seconds.
    if (w % 3 == 0)
        rate *= 0.5f;
    // Even waves raise fast, and multiples of five raise clear, as does any wave past 10. Wave 7
    // gives fast 0, clear 0, b 7 and batWeight 3.5; wave 20 gives 20, 40, 60 and 30. At wave 0 all
    // four are 0, which leaves the moaner's fixed 10 as the only amount above zero.
    float fast = w % 2 == 0 ? W : 0;
    float clear = w % 5 == 0 ? W : 0;
    if (w > 10)
        clear += W;
    float b = clear + W;
    auto wave = engine::make<WaveDef>(rate, 30.0f);
    float batWeight = static_cast<float>(fast + static_cast<double>(W) / 2);
    switch (_levelType) {
    case 0:
        wave->addEnemy(ENEMY_MOANER, 10);
        wave->addEnemy(ENEMY_GIANT_VAMPIRE_BAT, batWeight);
        wave->addEnemy(ENEMY_THING26, b);
        break;
    case 1:
        wave->addEnemy(ENEMY_MOANER, 10);
        wave->addEnemy(ENEMY_GIANT_VAMPIRE_BAT, batWeight);
        wave->addEnemy(ENEMY_MERFOLK, fast + W);
        wave->addEnemy(ENEMY_GRIMLURK, b);
        break;
    case 2:
        wave->addEnemy(ENEMY_MOANER, 10);
        wave->addEnemy(ENEMY_GIANT_VAMPIRE_BAT, batWeight);
        wave->addEnemy(ENEMY_MERFOLK, fast + W);
        wave->addEnemy(ENEMY_COOLER_MONSTER, b);
        break;
    case 3:
        wave->addEnemy(ENEMY_MOANER, 10);
        wave->addEnemy(ENEMY_GIANT_VAMPIRE_BAT, batWeight);
        // Two kinds share b here, so together they add as much as the single kind does in the
        // cases above.
        wave->addEnemy(ENEMY_THING26, b / 2);
        wave->addEnemy(ENEMY_YETI, b / 2);
        break;
    // Also takes any location without a case of its own. The last kind gets clear alone, so its
    // amount is 0 up to wave 10 except on multiples of five.
    default:
        wave->addEnemy(ENEMY_MOANER, 10);
        wave->addEnemy(ENEMY_MERFOLK, fast + W);
        wave->addEnemy(ENEMY_YETI, b);
        wave->addEnemy(ENEMY_PERCIVALS_PAL, clear);
        break;
    }
    for (int quadrant : {1, 3, 0, 2})
        wave->addQuadrant(quadrant);
    _waves.push_back(wave);
    // The duration printed is a literal of its own; change it together with the one given to
    // WaveDef above.
    engine::log(">>> Adding Endless Wave. Wave: %i, Duration: %f, Rate: %f, Clear Mod: %f, Fast Mod: %f", w,
                30.0, static_cast<double>(rate), static_cast<double>(clear), static_cast<double>(fast));
}

void AppWorld::_addRandomEnemy() {
    // Reloaded before the cap test, so a full field is tried again after one interval and not on
    // every step.
    _spawnTimer = _currentWave->rate();
    if (_enemies.size() > static_cast<size_t>(kEnemyCap - 1))
        return;
    int type = _currentWave->getRandomEnemy();
    int q = _currentWave->getRandomQuadrant();
    _offscreenNotice(q, 20);
    QuadrantDef* quadrant = Database::instance()->getQuadrant(q);
    if (!quadrant)
        return;
    // This kind enters at the start of one fixed lane; the others take a random tile.
    // _addEnemyOfType turns away a null tile.
    TileDef* tile = type == ENEMY_PERCIVALS_PAL
                        ? quadrant->getTileWithLaneAndIndex(EntityEnemyPercivalsPal::kEntryLane, 0)
                        : quadrant->getRandomEnemyTile();
    _addEnemyOfType(type, tile);
}

// Sends every formation of the wave at once, one creature per listed lane in each listed quadrant:
// two quadrants and three lanes make six. kEnemyCap is not consulted here.
void AppWorld::_addEnemyPattern() {
    // Held: a spawned creature's set-up may post events that reach the wave list.
    engine::Ref<WaveDef> wave = _currentWave;
    _spawnTimer = wave->rate();
    for (const auto& pattern : wave->patterns()) {
        for (int q : pattern->quadrants()) {
            _offscreenNotice(q, 10);
            QuadrantDef* quadrant = Database::instance()->getQuadrant(q);
            if (!quadrant)
                continue;
            for (int lane : pattern->lanes())
                _addEnemyOfType(pattern->enemyType(), quadrant->getTileWithLaneAndIndex(lane, 0));
        }
    }
}

// The random, pattern and restoring paths all add their creatures here. The returned pointer is
// borrowed, as _enemies holds the reference, and it is null when nothing was added.
EntityEnemyBase* AppWorld::_addEnemyOfType(int type, TileDef* tile) {
    if (type < 0 || type >= ENEMY_TYPE_COUNT || !tile)
        return nullptr;
    engine::Ref<EntityEnemyBase> enemy = enemyFactory()(type, spriteBatch(1), _mode, tile);
    if (!enemy) {
        engine::log("No creature of type %i", type);
        return nullptr;
    }
    // The lane's count goes up only once the creature exists, so a refused type or an empty
    // factory result leaves it unchanged.
    if (QuadrantDef* quadrant = Database::instance()->getQuadrant(tile->quadrant()))
        if (LaneDef* lane = quadrant->getLaneOfIndex(tile->lane()))
            lane->increaseEnemyNum();
    addElement(enemy, 0);
    _enemies.push_back(enemy);
    _reserveScratchLists();
    ++_enemiesSpawned;
    return enemy.get();
}

// Builds a fresh creature of the same kind on the tile, then restores its state from the old one,
// which is not removed here.
EntityEnemyBase* AppWorld::_readdEnemy(const EntityEnemyBase* enemy, TileDef* tile) {
    if (!enemy)
        return nullptr;
    EntityEnemyBase* copy = _addEnemyOfType(enemy->enemyType(), tile);
    if (copy)
        copy->restoreState(nullptr, enemy);
    return copy;
}

EntityEnemyBase* AppWorld::_readdEnemyTypeString(const engine::Array* fields, TileDef* tile) {
    // The kind is the record's fourth value, a number or its text.
    if (!fields || fields->size() < EntityEnemyBase::kRecordFields) {
        engine::log("Creature record too short: %zu values", fields ? fields->size() : size_t{0});
        return nullptr;
    }
    const engine::Value& kind = fields->at(3);
    int type = kind.kind() == engine::Value::Kind::String ? std::atoi(kind.asString().c_str()) : kind.asInt();
    EntityEnemyBase* enemy = _addEnemyOfType(type, tile);
    if (enemy)
        enemy->restoreState(fields, nullptr);
    return enemy;
}

// Rows are the quadrant in view, columns the one to point at; -1 means no direction. Only
// diagonals are shifted by e, and opposite trips differ by 180: with an isometric angle of 30, 0
// to 3 gives 120 and 3 to 0 gives 300.
float AppWorld::arrowAngle(int current, int quadrant) {
    const float e = QuadrantDef::isometricAngle() / 2;
    const float table[4][4] = {
        {-1, 90, 180, 135 - e},
        {270, -1, 225 + e, 180},
        {0, 45 + e, -1, 90},
        {315 - e, 0, 270, -1},
    };
    if (current < 0 || current > 3 || quadrant < 0 || quadrant > 3)
        return -1;
    return table[current][quadrant];
}

void AppWorld::_offscreenNotice(int quadrant, float seconds) {
    if (quadrant < 0 || quadrant > 3)
        return;
    float& timer = _quadrantTimers[static_cast<size_t>(quadrant)];
    // These refusals leave the timer alone, so a spawn soon after the camera settles can still
    // announce itself.
    if (timer != 0 || _zoom != ConstantsGame::zoomIn() || _cameraMoving)
        return;
    // Set even for the quadrant in view, so looking away right after a spawn there brings no arrow
    // until the time runs out or the wave changes.
    timer = seconds;
    if (quadrant == _currentQuadrant)
        return;
    engine::Rect rect = cloud()->assetManager()->getScaledRectByAssetId("AssetArrow1");
    auto arrow = engine::make<EntityWaveArrow>(spriteBatch(5), rect);
    arrow->setMovesWithCamera(true);
    arrow->setAnchorPoint({0.5f, -1});
    engine::Vec2 centre = ConstantsApp::_screenCenter;
    arrow->setPosition(TGPointMath::makeX(centre.x, 1.1f * centre.y, 0));
    arrow->setRotation(arrowAngle(_currentQuadrant, quadrant));
    _hudList.push_back(arrow);
    _arrows.push_back(arrow);
    addElement(arrow, 0);
}

void AppWorld::_showWaveIndicator() {
    float s = ConstantsApp::scaleConstant();
    _waveIndicatorScale = ConstantsApp::androidScaleConstant(false, false, false);
    engine::Rect rect = cloud()->assetManager()->getScaledRectByAssetId("AssetWaveIndicator1");
    // The stored number counts from zero: index 0 is shown as wave 1.
    int wave = storedInt(cloud()->getNumber(CloudKey::NUMBER_GAME_WAVE)) + 1;
    // The last wave's banner, once gone, shows this one rather than a new one built mid-fight.
    engine::Ref<DisplayWaveIndicator> banner = _waveIndicator;
    if (banner && banner->canShowAgain(_waveIndicatorScale))
        banner->showAgain(wave);
    else
        banner = engine::make<DisplayWaveIndicator>(spriteBatch(5), rect, wave, _waveIndicatorScale);
    banner->setMovesWithCamera(true);
    banner->setSlideOffset(TGPointMath::makeX(0, -200 * s, 0), true, ConstantsEvent::EVENT_SLIDE_IN_WAVE,
                           ConstantsEvent::EVENT_SLIDE_OUT_WAVE);
    addElement(banner, 15);
    _waveIndicator = banner;
    // Posted last, once the banner has its offset and event names and is in the scene.
    engine::NotificationCenter::instance().post(ConstantsEvent::EVENT_SLIDE_IN_WAVE);
}

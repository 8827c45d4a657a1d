// AppWorld: the battle snapshot. The scene hands its live lists and a fixed set of scalars to
// ManagerGameStorage (on the save event, on every results save, and once more when it is torn
// down after the main-menu action); a scene started with "new game" off rebuilds itself from it:
// the entities in generate, the HUD, the numbers and the state in initUI.
//
// The holder's array elements come in three forms, and every restore takes each of them: live
// entities (stored in this run), their boxed records (what a torn-down scene leaves behind, so
// that nothing in the holder points into a scene that is gone), and the text records the save
// data reader brings back. Text is outside input: a record that does not read is skipped with a
// log line and the rest of the battle still loads.
//
// One restore per kind (_restoreCreature, _restoreItem, _restoreDrop, _restoreMeter,
// _restoreSlot): item placement and summoning extend theirs as they land.
//
// Places are points of the screen's map, whose size follows the screen. The snapshot keeps the
// map it was stored on (tile edge, stage centre); a battle resumed on a screen of another size
// has its creatures, items and drops moved to the same places of this screen's map, creatures
// on the way turned to their tile again at this screen's speed, and each facing kept at this
// screen's size. A snapshot without those keys is taken to be of this screen.
#include "world/AppWorld.h"

#include "definitions/ConstantsGame.h"
#include "definitions/Database.h"
#include "definitions/QuadrantDef.h"
#include "definitions/WeaponDef.h"
#include "engine/Log.h"
#include "engine/Services.h"
#include "engine/SettingsStore.h"
#include "entities/EntityRecord.h"
#include "entities/EntityWeapon.h"
#include "framework/ConstantsApp.h"
#include "framework/TGCloud.h"
#include "framework/TGCloudKeys.h"
#include "progress/ManagerGameStorage.h"
#include "progress/SaveData.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace {

TGCloud* cloud() {
    return TGCloud::instance();
}

ManagerGameStorage* holder() {
    return ManagerGameStorage::instance();
}

// A stored text record as an array of its fields (their text; the readers parse them).
engine::Ref<engine::Array> splitRecord(std::string_view text) {
    auto fields = engine::Array::create();
    for (std::string_view field : SaveData::splitFields(text))
        fields->add(std::string(field));
    return fields;
}

// The record an element of the holder stands for: its own (boxed or split text), or null for a
// live object (the caller copies that one directly).
engine::Ref<engine::Array> recordOf(const engine::Value& element) {
    if (element.kind() == engine::Value::Kind::String)
        return splitRecord(element.asString());
    if (const auto* record = element.as<engine::Array>())
        return engine::Ref<engine::Array>(const_cast<engine::Array*>(record));
    return nullptr;
}

// A number of the snapshot, or the fallback when it is absent or not a finite number.
float storedFloat(const char* key, float fallback) {
    const engine::Value* value = holder()->getDictionaryObject(key);
    if (!value || (value->kind() != engine::Value::Kind::Float && value->kind() != engine::Value::Kind::Int))
        return fallback;
    float number = value->asFloat();
    return std::isfinite(number) ? number : fallback;
}

int storedNumber(const char* key, int fallback) {
    float number = storedFloat(key, static_cast<float>(fallback));
    if (!(number > -1e9f && number < 1e9f))
        return fallback;
    return static_cast<int>(number);
}

// The tile of a record's first three fields, or null (logged) when it is not on the grid.
TileDef* recordTile(const engine::Array& record, const char* what) {
    std::array<float, 3> f{};
    if (!EntityRecord::readNumbers(record, f)) {
        engine::log("Snapshot: a %s record without a readable tile; skipped", what);
        return nullptr;
    }
    QuadrantDef* quadrant =
        std::fabs(f[0]) < 1e6f ? Database::instance()->getQuadrant(static_cast<int>(f[0])) : nullptr;
    TileDef* tile = quadrant && std::fabs(f[1]) < 1e6f && std::fabs(f[2]) < 1e6f
                        ? quadrant->getTileWithLaneAndIndex(static_cast<int>(f[1]), static_cast<int>(f[2]))
                        : nullptr;
    if (!tile)
        engine::log("Snapshot: a %s record on tile %g/%g/%g, outside the grid; skipped", what,
                    static_cast<double>(f[0]), static_cast<double>(f[1]), static_cast<double>(f[2]));
    return tile;
}

// Whether every field of a stored entity record reads as a number: a creature or an item is only
// built from a whole record.
bool wholeRecord(const engine::Array& record, const char* what) {
    std::array<float, EntityEnemyBase::kRecordFields> f{};
    if (EntityRecord::readNumbers(record, f))
        return true;
    engine::log("Snapshot: a %s record with a field that is not a number; skipped", what);
    return false;
}

// The map a snapshot's places are in: the tile edge and the stage centre, in points.
struct MapPlaces {
    float tile = 0;
    TGPoint centre{};
};

MapPlaces screenMap() {
    return {static_cast<float>(QuadrantDef::tileSize()),
            TGPointMath::makeX(ConstantsApp::_screenCenterStage.x, ConstantsApp::_screenCenterStage.y, 0)};
}

TGPoint mapPoint(const TGPoint& point, const MapPlaces& from, const MapPlaces& to) {
    const float k = to.tile / from.tile;
    return TGPointMath::makeX(to.centre.x + (point.x - from.centre.x) * k,
                              to.centre.y + (point.y - from.centre.y) * k, point.z);
}

// A creature or an item restored from another screen's map, moved onto this one.
void fitToMap(EntityEnemyBase& entity, const MapPlaces& from, const MapPlaces& to) {
    const bool walking = entity.velocity().x != 0 || entity.velocity().y != 0;
    entity.setPosition(mapPoint(entity.position(), from, to));
    if (walking)
        entity.setVelocityTowardsTarget();
    entity.setScaleX(std::copysign(entity.scaleBase(), entity.scaleX()));
}

// Replaces every live object of an array by its record, keeping the order.
engine::Ref<engine::Array> frozen(const engine::Array* array) {
    auto copy = engine::Array::create();
    if (!array)
        return copy;
    for (const engine::Value& element : array->items()) {
        if (const auto* source = dynamic_cast<const SnapshotRecordSource*>(element.asObject()))
            copy->add(source->snapshotRecord());
        else
            copy->add(element);
    }
    return copy;
}

} // namespace

// ---- Storing -----------------------------------------------------------------------------------

void AppWorld::_storeGameState() {
    engine::log("_storeGameState start?");
    TGCloud* store = cloud();
    ManagerGameStorage* storage = holder();
    // Coins picked up but not yet shown are the player's from the pickup on; the drops they came
    // from (and those that expired) are marked for removal and gone from the map.
    _creditQueuedCoins();
    auto listOf = [](const auto& entities) {
        auto array = engine::Array::create();
        for (const auto& entity : entities)
            array->add(entity);
        return array;
    };
    auto drops = engine::Array::create();
    for (const auto& drop : _drops)
        if (!drop->removeFlag())
            drops->add(drop);
    storage->setDrops(drops);
    storage->setEnemies(listOf(_enemies));
    auto slots = engine::Array::create();
    for (int weapon : _itemSlots)
        slots->add(weapon);
    storage->setSlots(slots);
    storage->setWeapons(listOf(_weapons));
    storage->setMeters(listOf(_buildTimers));

    auto put = [storage](engine::Value value, const char* key) { storage->setDictionaryObject(value, key); };
    // A summon's show is not part of the snapshot: a battle stored while one plays comes back with
    // the meter full and the clear not yet dealt, so the charge is neither lost nor spent twice
    // (in this run the show goes on and ends with its one clear).
    const bool summoning = store->getBoolean(CloudKey::BOOL_SUMMONING);
    put(summoning ? 0.0f : store->getNumber(CloudKey::NUMBER_GAME_TIME_SUMMON),
        CloudKey::FLOAT_SNAP_SUMMON_TIMER);
    put(store->getNumber(CloudKey::NUMBER_GAME_HEALTH), CloudKey::FLOAT_SNAP_HEALTH);
    put(store->getNumber(CloudKey::NUMBER_GAME_TIME_HASTE), CloudKey::FLOAT_SNAP_TIME_HASTE);
    put(store->getNumber(CloudKey::NUMBER_GAME_TIME_POWER), CloudKey::FLOAT_SNAP_TIME_POWER);
    put(_waveTimeLeft, CloudKey::FLOAT_SNAP_WAVE_TIMER);
    put(_gameState, CloudKey::NUMBER_SNAP_STATE);
    put(_snapshotQuadrant(), CloudKey::NUMBER_SNAP_ACTIVE_QUADRANT);
    put(storedInt(store->getNumber(CloudKey::NUMBER_GAME_WAVE)), CloudKey::NUMBER_SNAP_WAVE);
    put(_endPuffTimer, CloudKey::FLOAT_SNAP_TARGET_TIMER);
    put(_spawnTimer, CloudKey::FLOAT_SNAP_ENEMY_TIMER);
    put(_resultTimer, CloudKey::FLOAT_SNAP_END_GAME_TIMER);
    put(0.0f, CloudKey::FLOAT_SNAP_DROP_TIMER);
    put(_gameState, CloudKey::NUMBER_SNAP_GAME_STATE);
    put(false, CloudKey::BOOL_SNAP_END_SHAKE_BEGUN);
    put(static_cast<int>(_mode), CloudKey::NUMBER_SNAP_GAME_MODE);
    put(_levelType, CloudKey::NUMBER_SNAP_LEVEL_TYPE);
    put(0, CloudKey::NUMBER_SNAP_BONUS_ENEMY);
    put(std::string(), CloudKey::STRING_SNAP_SPECIAL_DROP);
    put(false, CloudKey::BOOL_SNAP_SD_EXIST);
    put(store->getNumber(CloudKey::NUMBER_GAME_SCORE), CloudKey::FLOAT_SNAP_SCORE);
    const MapPlaces map = screenMap();
    put(map.tile, CloudKey::FLOAT_SNAP_MAP_TILE);
    put(map.centre.x, CloudKey::FLOAT_SNAP_MAP_CENTRE_X);
    put(map.centre.y, CloudKey::FLOAT_SNAP_MAP_CENTRE_Y);
    engine::Services::settings().setString(SaveData::kSaveTypeKey, SaveData::kSaveObjectType);
    engine::log("_storeGameState done?");
}

int AppWorld::_snapshotQuadrant() const {
    // A camera still on its way (a pan just begun, a battle just resumed) stands for where it goes.
    if (_cameraMoving)
        for (int quadrant = 0; quadrant < 4; ++quadrant) {
            TGPoint target = _quadrantTarget(quadrant);
            if (target.x == _cameraTarget.x && target.y == _cameraTarget.y)
                return quadrant;
        }
    return _currentQuadrant;
}

void AppWorld::_onSaveData(engine::Dictionary*) {
    _storeGameState();
}

void AppWorld::_doSaveResults() {
    _storeGameState();
    SaveData::doSaveData();
}

void AppWorld::_freezeSnapshot() {
    // The scene's entities die with it: the holder keeps what they were, not them.
    ManagerGameStorage* storage = holder();
    for (const char* key : {ManagerGameStorage::kDrops, ManagerGameStorage::kEnemies,
                            ManagerGameStorage::kWeapons, ManagerGameStorage::kMeters}) {
        const engine::Value* value = storage->getDictionaryObject(key);
        if (value && value->as<engine::Array>())
            storage->setDictionaryObject(frozen(value->as<engine::Array>()), key);
    }
}

// ---- Resuming ----------------------------------------------------------------------------------

bool AppWorld::hasStoredBattle() {
    if (!cloud()->getBoolean(CloudKey::BOOL_HAS_ACTIVE_GAME) ||
        !holder()->getDictionaryObject(CloudKey::NUMBER_SNAP_STATE))
        return false;
    // A battle stored once its fight was over has nothing left to play: a new one starts instead.
    int state = storedNumber(CloudKey::NUMBER_SNAP_STATE, STATE_SETUP);
    if (state >= STATE_FIGHT_OVER && state <= STATE_LEAVING) {
        engine::log("The stored battle was over (state %i); not resumed", state);
        return false;
    }
    return true;
}

engine::Ref<engine::Scene> AppWorld::sceneForStoredBattle() {
    if (!hasStoredBattle())
        return nullptr;
    TGCloud* store = cloud();
    int levelType = storedInt(store->getNumber(CloudKey::NUMBER_GAME_WORLD_TYPE));
    engine::log("Resuming the stored battle of point %i",
                storedInt(store->getNumber(CloudKey::NUMBER_GAME_POI_ID)));
    store->setBoolean(CloudKey::BOOL_NEW_GAME, false);
    _loadBattleSheets(levelType >= 0 && levelType < LEVEL_TYPE_COUNT ? levelType : 0);
    return scene();
}

int AppWorld::_storedState() const {
    int state = storedNumber(CloudKey::NUMBER_SNAP_STATE, STATE_SETUP);
    if (state < STATE_SETUP || state > STATE_LEAVING) {
        engine::log("Snapshot: unknown state %i; starting the battle afresh", state);
        return STATE_SETUP;
    }
    return state;
}

void AppWorld::_keepStoredTile(EntityEnemyBase* enemy, TileDef* tile) {
    // A creature whose set-up moves on at once (the boss leaps) stands where it was stored.
    if (enemy->tile() == tile)
        return;
    if (QuadrantDef* quadrant =
            Database::instance()->getQuadrant(enemy->tile() ? enemy->tile()->quadrant() : -1))
        if (LaneDef* lane = quadrant->getLaneOfIndex(enemy->tile()->lane()); lane && lane->laneHasEnemy())
            lane->decreaseEnemyNum();
    if (QuadrantDef* quadrant = Database::instance()->getQuadrant(tile->quadrant()))
        if (LaneDef* lane = quadrant->getLaneOfIndex(tile->lane()))
            lane->increaseEnemyNum();
    enemy->setTile(tile);
}

EntityEnemyBase* AppWorld::_restoreCreature(const engine::Value& element) {
    if (const auto* live = dynamic_cast<const EntityEnemyBase*>(element.asObject())) {
        EntityEnemyBase* enemy = _readdEnemy(live, live->tile());
        if (enemy)
            _keepStoredTile(enemy, live->tile());
        return enemy;
    }
    engine::Ref<engine::Array> record = recordOf(element);
    if (!record || record->size() < EntityEnemyBase::kRecordFields) {
        engine::log("Snapshot: a creature record of %zu fields; skipped",
                    record ? record->size() : size_t{0});
        return nullptr;
    }
    TileDef* tile = recordTile(*record, "creature");
    if (!tile || !wholeRecord(*record, "creature"))
        return nullptr;
    EntityEnemyBase* enemy = _readdEnemyTypeString(record.get(), tile);
    if (!enemy)
        engine::log("Snapshot: a creature record of an unknown kind; skipped");
    else
        _keepStoredTile(enemy, tile);
    return enemy;
}

EntityEnemyBase* AppWorld::_snapshotAddWeapon(int weapon, TileDef* tile) {
    return _addWeaponOfType(weapon, tile);
}

EntityEnemyBase* AppWorld::_readdWeapon(const EntityEnemyBase* weapon, TileDef* tile) {
    if (!weapon)
        return nullptr;
    EntityEnemyBase* copy = _snapshotAddWeapon(weapon->weaponID(), tile);
    if (copy)
        copy->restoreState(nullptr, weapon);
    return copy;
}

EntityEnemyBase* AppWorld::_readdWeaponTypeString(const engine::Array* fields, TileDef* tile) {
    std::array<float, 4> f{};
    if (!fields || !EntityRecord::readNumbers(*fields, f) || !(std::fabs(f[3]) < 1e6f)) {
        engine::log("Snapshot: an item record without a readable kind; skipped");
        return nullptr;
    }
    EntityEnemyBase* item = _snapshotAddWeapon(static_cast<int>(f[3]), tile);
    if (item)
        item->restoreState(fields, nullptr);
    return item;
}

EntityEnemyBase* AppWorld::_restoreItem(const engine::Value& element) {
    if (const auto* live = dynamic_cast<const EntityEnemyBase*>(element.asObject()))
        return _readdWeapon(live, live->tile());
    engine::Ref<engine::Array> record = recordOf(element);
    if (!record || record->size() < EntityEnemyBase::kRecordFields) {
        engine::log("Snapshot: an item record of %zu fields; skipped", record ? record->size() : size_t{0});
        return nullptr;
    }
    TileDef* tile = recordTile(*record, "item");
    return tile && wholeRecord(*record, "item") ? _readdWeaponTypeString(record.get(), tile) : nullptr;
}

EntityDropBase* AppWorld::_restoreDrop(const engine::Value& element) {
    LEVEL_TYPE level = static_cast<LEVEL_TYPE>(_levelType);
    engine::Ref<EntityDropBase> drop;
    if (const auto* live = dynamic_cast<const EntityDropBase*>(element.asObject())) {
        drop = engine::make<EntityDropBase>(spriteBatch(1), level, _mode, live);
    } else {
        engine::Ref<engine::Array> record = recordOf(element);
        if (!record || record->size() < EntityDropBase::kRecordFields) {
            engine::log("Snapshot: a drop record of %zu fields; skipped",
                        record ? record->size() : size_t{0});
            return nullptr;
        }
        drop = engine::make<EntityDropBase>(spriteBatch(1), level, _mode, record.get(),
                                            static_cast<DROP_TYPE>(0), TGPointMath::zero(), 1.0f);
    }
    if (drop->removeFlag()) // a record that did not read: the drop has already given up
        return nullptr;
    addElement(drop, 0);
    _drops.push_back(drop);
    return drop.get();
}

void AppWorld::_restoreSlot(int slot, int weapon) {
    if (weapon != -1 && (weapon < 0 || weapon >= ConstantsApp::WEAPON_ENUM_COUNT())) {
        engine::log("Snapshot: slot %i holds unknown item %i; left empty", slot, weapon);
        weapon = -1;
    }
    _setSlot(slot, weapon);
}

void AppWorld::_restoreMeter(int slot, const engine::Value& element, int state) {
    if (slot < 0 || slot >= static_cast<int>(_buildTimers.size()))
        return;
    float cooldown = 0, full = 0;
    if (const auto* live = dynamic_cast<const EntityBuildTimer*>(element.asObject())) {
        cooldown = live->cooldown();
        full = live->cooldownMax();
    } else {
        engine::Ref<engine::Array> record = recordOf(element);
        std::array<float, 2> f{};
        if (!record || !EntityRecord::readNumbers(*record, f) || f[0] < 0 || f[1] < 0 || f[0] > 1e6f ||
            f[1] > 1e6f) {
            engine::log("Snapshot: build timer %i does not read; the slot is ready", slot);
            return;
        }
        cooldown = f[0];
        full = f[1];
    }
    if (state == STATE_TUTORIAL)
        return;
    EntityBuildTimer* timer = _buildTimers[static_cast<size_t>(slot)].get();
    if (cooldown != 0)
        timer->doCooldown(cooldown);
    // A ready slot keeps the length of its last cooldown too, so that the resumed battle stores
    // again exactly what it was stored with.
    timer->setCooldownMax(full);
}

void AppWorld::_restoreEntities() {
    if (_storedState() == STATE_TUTORIAL)
        return; // the tutorial starts again from its first line, on an empty map
    ManagerGameStorage* storage = holder();
    // Held: a restore may replace the holder's arrays (an entity's set-up can post the save event).
    engine::Ref<engine::Array> creatures(storage->getEnemies());
    engine::Ref<engine::Array> items(storage->getWeapons());
    engine::Ref<engine::Array> drops(storage->getDrops());
    const MapPlaces here = screenMap();
    const MapPlaces stored{storedFloat(CloudKey::FLOAT_SNAP_MAP_TILE, here.tile),
                           TGPointMath::makeX(storedFloat(CloudKey::FLOAT_SNAP_MAP_CENTRE_X, here.centre.x),
                                              storedFloat(CloudKey::FLOAT_SNAP_MAP_CENTRE_Y, here.centre.y),
                                              0)};
    bool otherMap =
        stored.tile != here.tile || stored.centre.x != here.centre.x || stored.centre.y != here.centre.y;
    if (otherMap && !(stored.tile > 0 && stored.tile < 1e4f)) {
        engine::log("Snapshot: a map tile of %g points does not read; the places are taken as this screen's",
                    static_cast<double>(stored.tile));
        otherMap = false;
    } else if (otherMap) {
        engine::log("Snapshot: stored on a map of %g-point tiles around (%g, %g); moved onto this screen's "
                    "map of %g-point tiles around (%g, %g)",
                    static_cast<double>(stored.tile), static_cast<double>(stored.centre.x),
                    static_cast<double>(stored.centre.y), static_cast<double>(here.tile),
                    static_cast<double>(here.centre.x), static_cast<double>(here.centre.y));
    }
    if (creatures)
        for (const engine::Value& element : creatures->items())
            if (EntityEnemyBase* creature = _restoreCreature(element); creature && otherMap)
                fitToMap(*creature, stored, here);
    if (items)
        for (const engine::Value& element : items->items())
            if (EntityEnemyBase* item = _restoreItem(element); item && otherMap)
                fitToMap(*item, stored, here);
    if (drops)
        for (const engine::Value& element : drops->items())
            if (EntityDropBase* drop = _restoreDrop(element); drop && otherMap)
                drop->setPosition(mapPoint(drop->position(), stored, here));
}

void AppWorld::_restoreHud() {
    TGCloud* store = cloud();
    ManagerGameStorage* storage = holder();
    if (engine::Ref<engine::Array> slots{storage->getSlots()}) {
        int i = 0;
        for (const engine::Value& element : slots->items()) {
            bool number =
                element.kind() == engine::Value::Kind::Int || element.kind() == engine::Value::Kind::Float;
            _restoreSlot(i++, number ? element.asInt() : -1);
        }
    }
    float summon = storedFloat(CloudKey::FLOAT_SNAP_SUMMON_TIMER, 0);
    summon = std::clamp(summon, 0.0f, ConstantsGame::summonCooldownTime());
    store->setNumber(CloudKey::NUMBER_GAME_TIME_SUMMON, summon);
    _summonMeter->doCooldown(summon);

    float health = std::clamp(storedFloat(CloudKey::FLOAT_SNAP_HEALTH, 100), 0.0f,
                              store->getNumber(CloudKey::NUMBER_GAME_HEALTH_MAX));
    store->setNumber(CloudKey::NUMBER_GAME_HEALTH, health);
    store->setNumber(CloudKey::NUMBER_GAME_SCORE, storedFloat(CloudKey::FLOAT_SNAP_SCORE, 0));
    store->setNumber(CloudKey::NUMBER_GAME_TIME_HASTE,
                     std::max(0.0f, storedFloat(CloudKey::FLOAT_SNAP_TIME_HASTE, 0)));
    store->setNumber(CloudKey::NUMBER_GAME_TIME_POWER,
                     std::max(0.0f, storedFloat(CloudKey::FLOAT_SNAP_TIME_POWER, 0)));

    int state = _storedState();
    if (engine::Ref<engine::Array> meters{storage->getMeters()}) {
        int i = 0;
        for (const engine::Value& element : meters->items())
            _restoreMeter(i++, element, state);
    }
    int wave = std::clamp(storedNumber(CloudKey::NUMBER_SNAP_WAVE, 0), -1, 100000);
    store->setNumber(CloudKey::NUMBER_GAME_WAVE, static_cast<float>(wave));

    engine::log("Loaded State: %i", state);
    // A fight stored as over was stored by its end, which had counted the win (and saved it) the
    // moment the fight ended: entering the state again plays the end again but counts nothing.
    _winCounted = state == STATE_FIGHT_OVER;
    setGameState(state);
    if (state == STATE_FIGHT) {
        int quadrant = storedNumber(CloudKey::NUMBER_SNAP_ACTIVE_QUADRANT, 0);
        quadrant = quadrant >= 0 && quadrant < 4 ? quadrant : 0;
        // The battle is on that quadrant from now, while the camera is still on its way there.
        _currentQuadrant = quadrant;
        _panToQuadrant(quadrant, true);
        store->setNumber(CloudKey::NUMBER_GAME_WAVE, static_cast<float>(wave - 1));
        _toNextWave(false);
        float left = storedFloat(CloudKey::FLOAT_SNAP_WAVE_TIMER, _waveTimeLeft);
        if (left >= 0 && left <= 1e6f)
            _waveTimeLeft = left;
    }
}

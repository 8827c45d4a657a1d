// EntityDropBase: set-up (new, from a record, as a copy), collection by touch, the effects of the
// power-ups and the coin value.
#include "entities/EntityDropBase.h"

#include "definitions/ConstantsLevel.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "entities/EntityRecord.h"
#include "framework/TGCloud.h"
#include "framework/TGCloudEntries.h"
#include "framework/TGCloudKeys.h"
#include "framework/TGEvents.h"
#include "framework/TGFormulas.h"
#include "framework/TGUtilAssetManager.h"
#include "framework/TGUtilInput.h"
#include "framework/TGUtilSound.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr engine::Color3 kWhite{255, 255, 255};
// Coins a bonus coin (the boss's drop) is worth.
constexpr float kBonusCoins = 20;
// Seconds a timed power-up runs once collected.
constexpr float kPowerUpSeconds = 20;
// A summon time this small fills the summon meter on the next frame.
constexpr float kSummonAtOnce = 0.01f;

// Per type 0–6: its picture and the popup that announces it.
struct DropRow {
    const char* asset;
    POPUP_TYPE popup;
};
// Indexed directly by the type's number, so the rows must stay in the order of the DROP_TYPE
// values; a new type needs its row at the matching place.
constexpr std::array<DropRow, 7> kDrops = {{
    {"", POPUP_COINS},                         // DROP_NONE: never collected
    {"AssetCoin1", POPUP_COINS},               // DROP_COIN
    {"AssetCoin1", POPUP_COINS},               // DROP_COIN_BONUS
    {"AssetPowerupTime1", POPUP_SPEED_UP},     // DROP_HASTE
    {"AssetPowerupHealth1", POPUP_HEALTH_UP},  // DROP_HEALTH
    {"AssetPowerupStength1", POPUP_POWER_UP},  // DROP_POWER
    {"AssetPowerupSummon1", POPUP_SPECIAL_UP}, // DROP_SUMMON
}};

// Relies on the collectable types being numbered without gaps from DROP_COIN to DROP_SUMMON.
// DROP_NONE falls outside, so such a drop removes itself.
bool isDropType(int type) {
    return type >= DROP_COIN && type <= DROP_SUMMON;
}

} // namespace

const char* EntityDropBase::assetForType(int type) {
    return type >= 0 && type < static_cast<int>(kDrops.size()) ? kDrops[static_cast<size_t>(type)].asset : "";
}

EntityDropBase::EntityDropBase(TGSpriteBatch* batch, LEVEL_TYPE level, GAME_MODE mode,
                               const engine::Array* record, DROP_TYPE type, TGPoint position, float factor) {
    std::array<float, kRecordFields> f{};
    bool readable = !record || EntityRecord::readNumbers(*record, f);
    int kind = record ? storedInt(f[0]) : type;
    // The common set-up runs even when the record cannot be read, so that the element is fully
    // built before it is flagged for removal. For a recorded coin it also rolls an amount, which
    // the record's own amount replaces below.
    _setUp(batch, level, mode, kind, position, factor);
    if (record && readable) {
        _touchDelay = f[1];
        setPosition(TGPointMath::makeX(f[2], f[3], f[4]));
        _amount = f[5];
        _state = storedInt(f[6]);
        _target = TGPointMath::makeX(f[7], f[8], f[9]);
        _setAsset(level, mode);
        // The record holds no remaining life, so a restored drop lies for the full time again.
        setLifeTimer(kLifeSeconds);
    }
    // readable can be false only when a record was given, so record is not null in this branch.
    if (!readable) {
        engine::log("Drop: unreadable record of %zu fields", record->size());
        setRemoveFlag(true);
    } else if (!isDropType(_type)) {
        engine::log("Drop: no drop of type %d", _type);
        setRemoveFlag(true);
    }
}

EntityDropBase::EntityDropBase(TGSpriteBatch* batch, LEVEL_TYPE level, GAME_MODE mode,
                               const EntityDropBase* other) {
    // The factor of 0 does not matter: whatever amount the set-up arrives at is overwritten with
    // the other drop's. Without another drop the element is still built, as DROP_NONE at the
    // origin, and then flagged for removal.
    _setUp(batch, level, mode, other ? other->type() : DROP_NONE, other ? other->position() : TGPoint{}, 0);
    if (!other) {
        engine::log("Drop: no drop to copy");
        setRemoveFlag(true);
        return;
    }
    _touchDelay = other->touchDelay();
    setPosition(other->position());
    _amount = other->amount();
    _state = other->state();
    _target = other->target();
    if (!isDropType(_type))
        setRemoveFlag(true);
}

// Sets every field to the state of a fresh drop. Both constructors call it first and then write
// the restored values over it; the other way round, those values would be lost.
void EntityDropBase::_setUp(TGSpriteBatch* batch, LEVEL_TYPE level, GAME_MODE mode, int type,
                            TGPoint position, float factor) {
    construct(batch, engine::Rect{});
    setPosition(position);
    _state = 0;
    _type = type;
    _target = position;
    _touchDelay = kTouchDelay;
    _amount = 0;
    if (_type == DROP_COIN) {
        DropRange range = ConstantsLevel::dropRangeForLevel(level, mode);
        float r = static_cast<float>(TGFormulas::randomDouble());
        // The random share is rounded up to whole coins. With base 5, spread 10, factor 0.5 and a
        // roll of 0.42, the share is 2.1, which becomes 3, for 8 coins in all.
        _amount = static_cast<float>(range.base) + std::ceil(r * static_cast<float>(range.spread) * factor);
    } else if (_type == DROP_COIN_BONUS) {
        _amount = kBonusCoins;
    }
    setLifeTimer(kLifeSeconds);
    _setAsset(level, mode);
}

void EntityDropBase::_setAsset(LEVEL_TYPE, GAME_MODE) {
    const char* asset = assetForType(_type);
    // An empty name means there is no picture to look up, so the asset manager is not asked.
    if (*asset)
        setTextureRect(TGCloud::instance()->assetManager()->getScaledRectByAssetId(asset));
}

void EntityDropBase::update(float dt) {
    TileElement::update(dt);
    _touchDelay -= dt;
    TGCloud* cloud = TGCloud::instance();
    // The pause through the stepping scene's reading: every drop asks every frame.
    if (_isGamePaused() || cloud->getBoolean(CloudEntry::BOOL_SUMMONING))
        return;
    // Fingers that are already lifted or cancelled are skipped. The loop stops at the first finger
    // that collects the drop, so two fingers on it do not apply the effect twice.
    for (const TGUtilInput::Entry& entry : cloud->inputManager()->trackers()) {
        const TGInputTracker* tracker = entry.second.get();
        if (tracker->phase == TGInputTracker::PHASE_ENDED ||
            tracker->phase == TGInputTracker::PHASE_CANCELLED)
            continue;
        if (onTestTouch(tracker))
            break;
    }
}

void EntityDropBase::doDeath() {
    setRemoveFlag(true);
}

bool EntityDropBase::onTestTouch(const TGInputTracker* tracker) {
    // A drop that has expired or been collected this frame is gone, whatever touches it next.
    if (removeFlag() || _state != 0 || !(_touchDelay < 0) || tracker->phase != TGInputTracker::PHASE_BEGAN)
        return false;
    float dx = tracker->current.x - position().x;
    float dy = tracker->current.y - position().y;
    // Only a distance strictly below the radius counts: an offset of (3, 4) is 5 away and misses a
    // radius of 5.
    if (!(std::sqrt(dx * dx + dy * dy) < radius()))
        return false;
    onPickup();
    return true;
}

void EntityDropBase::onPickup() {
    TGCloud* cloud = TGCloud::instance();
    cloud->soundManager()->playEffect(soundType(), true);
    switch (_type) {
    case DROP_HASTE:
        // The time is set, not added: a second haste collected with 8 s left brings it back to 20
        // s, not to 28 s.
        cloud->setNumber(CloudKey::NUMBER_GAME_TIME_HASTE, kPowerUpSeconds);
        break;
    case DROP_HEALTH: {
        float maximum = cloud->getNumber(CloudKey::NUMBER_GAME_HEALTH_MAX);
        // Heals a fifth of the maximum, capped at the maximum: at 90 of 100 the sum is 110, and
        // 100 is stored.
        float health = cloud->getNumber(CloudKey::NUMBER_GAME_HEALTH) + maximum / 5;
        cloud->setNumber(CloudKey::NUMBER_GAME_HEALTH, std::min(health, maximum));
        break;
    }
    case DROP_POWER:
        cloud->setNumber(CloudKey::NUMBER_GAME_TIME_POWER, kPowerUpSeconds);
        break;
    case DROP_SUMMON:
        cloud->setNumber(CloudKey::NUMBER_GAME_TIME_SUMMON, kSummonAtOnce);
        break;
    // Coins change no stored number here; their amount goes out with the popup event below.
    default:
        break;
    }
    // The temporary reference returned by the dict function lives until the end of this statement,
    // so the dictionary stays valid throughout post().
    engine::NotificationCenter::instance().post(
        ConstantsEvent::EVENT_SPAWN_POPUP,
        ConstantsEvent::dictForEventSpawnPopup(popupType(), position(), _amount).get());
    // Raises the remove flag, which makes onTestTouch refuse any further finger in the same frame.
    doDestroy();
}

void EntityDropBase::doDestroy() {
    setRemoveFlag(true);
    engine::NotificationCenter::instance().post(
        ConstantsEvent::EVENT_SPAWN_POOF,
        ConstantsEvent::dictForEventSpawnPoof(poofType(), position(), kWhite).get());
}

std::string EntityDropBase::soundType() const {
    return _type == DROP_COIN || _type == DROP_COIN_BONUS ? "sounds/coin.mp3" : "sounds/hm_powerup.mp3";
}

int EntityDropBase::popupType() const {
    // A type outside the table gets the coin popup instead of reading past the array.
    return _type >= 0 && _type < static_cast<int>(kDrops.size()) ? kDrops[static_cast<size_t>(_type)].popup
                                                                 : POPUP_COINS;
}

// The order is the one the record constructor reads back as f[0] to f[9]. A value added, dropped
// or moved here needs the same change there and in kRecordFields.
engine::Ref<engine::Array> EntityDropBase::snapshotRecord() const {
    engine::Ref<engine::Array> record = engine::Array::create();
    record->add(_type);
    record->add(_touchDelay);
    record->add(position().x);
    record->add(position().y);
    record->add(position().z);
    record->add(_amount);
    record->add(_state);
    record->add(_target.x);
    record->add(_target.y);
    record->add(_target.z);
    return record;
}

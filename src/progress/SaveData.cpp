// The save data writer and reader. The store's own entries are typed (bool, int, float, string);
// records and lists are text. Writes go into the store's open transaction, which the flush at the
// end of the writer commits as one: a save is whole or absent.
#include "progress/SaveData.h"

#include "engine/Log.h"
#include "engine/Services.h"
#include "engine/SettingsStore.h"
#include "framework/TGCloud.h"
#include "framework/TGCloudKeys.h"
#include "framework/TGUtilSound.h"
#include "progress/ManagerGameStorage.h"
#include "progress/ManagerStars.h"
#include "progress/ManagerUnlocks.h"
#include "progress/SnapshotRecordSource.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace {

constexpr const char* kThemeMusic = "sounds/music_theme.mp3";

// Every ";"-separated field, empty ones included ("a;;b" has three).
std::vector<std::string_view> splitList(std::string_view text) {
    // The fields are views into text, so the text must stay unchanged while they are in use. Empty
    // text gives one empty field, not none, which is why the reader tests a list for emptiness
    // before splitting it.
    std::vector<std::string_view> fields;
    size_t start = 0;
    while (true) {
        size_t end = text.find(';', start);
        fields.push_back(
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return fields;
        // After a trailing ";" start equals the text's length, where substr still works and gives
        // an empty field: "a;" has two fields.
        start = end + 1;
    }
}

// Appends key to a ";"-joined list.
void appendKey(std::string& list, std::string_view key) {
    if (!list.empty())
        list += ';';
    list += key;
}

// Log lines print outside keys through %s: bounded and without NULs.
std::string printable(std::string_view text) {
    std::string result(text.substr(0, 80));
    // find returns npos when there is no NUL, and the minimum then keeps the full length.
    result.resize(std::min(result.size(), result.find('\0')));
    return result;
}

// Reads only the leading number, as a decimal, so "1.2.3" counts as 1.2. The decimal point is "."
// whatever the locale.
double parseVersion(std::string_view text) {
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value; // text that does not start with a number reads as 0, below every version
}

// The letter comes from a record layout: 'i' writes a whole number, any other letter a float with
// six decimals, so 7 becomes "7" and 1.5 becomes "1.500000".
std::string formatField(const engine::Value& value, char kind) {
    if (kind == 'i')
        return std::to_string(value.asInt());
    return SaveData::fixedSix(value.asFloat());
}

// One element of a snapshot array as the writer stores it.
std::string elementText(const engine::Value& element, std::string_view layout, bool stringMode) {
    // After a load the storage holds text records, so they are copied field by field and never
    // parsed and formatted again. An empty result tells writeSnapshotArray to leave the element
    // out.
    if (stringMode)
        return SaveData::keepFields(element.asString(), layout.size());
    if (const engine::Array* record = element.as<engine::Array>())
        return SaveData::formatRecord(*record, layout);
    // A live battle object describes itself through this interface. Its record is dereferenced at
    // once, so an implementation has to return one in every case.
    if (const auto* source = dynamic_cast<const SnapshotRecordSource*>(element.asObject()))
        return SaveData::formatRecord(*source->snapshotRecord(), layout);
    if (element.kind() == engine::Value::Kind::String) // a record read back, saved again as is
        return SaveData::keepFields(element.asString(), layout.size());
    return {};
}

// Elements go under the key plus an index and the count under the key itself: two drops become
// "drops0", "drops1" and "drops" = 2. A value that is not an array is stored as a count of 0.
void writeSnapshotArray(engine::SettingsStore& store, const std::string& key, const engine::Value& value) {
    const engine::Array* array = value.as<engine::Array>();
    std::string_view tag = SaveData::tagOf(key);
    int written = 0;
    if (array) {
        // Slots are bare integers, not records, so they have no layout and no element is ever left
        // out.
        if (tag == "slot") {
            for (const engine::Value& element : array->items())
                store.setInt(key + std::to_string(written++), element.asInt());
        } else {
            std::string_view layout = SaveData::layoutForTag(tag);
            // Read again for each array: the store's saveType says how its elements are held.
            bool stringMode = store.getString(SaveData::kSaveTypeKey) == SaveData::kSaveStringType;
            for (const engine::Value& element : array->items()) {
                std::string text = elementText(element, layout, stringMode);
                if (text.empty()) {
                    engine::log("Save: an element of %s is not a whole record; left out", key.c_str());
                    continue;
                }
                // The index moves on only when an element is stored, so the numbering has no gaps:
                // if the second of three is left out, the third takes index 1.
                store.setString(key + std::to_string(written++), text);
            }
        }
    }
    // The count uses the elements written, not the array's size. Entries with higher indices from
    // a longer, earlier save may remain in the store, but the reader stops at this count.
    store.setInt(key, written);
}

// The first four letters of a key decide how its value is stored. A key with any other tag is
// listed without a value, and readSnapshotKey passes over it in the same way.
void writeSnapshot(engine::SettingsStore& store) {
    engine::Dictionary* snapshot = ManagerGameStorage::instance()->getFullDictionary();
    if (!TGCloud::instance()->getBoolean(CloudKey::BOOL_HAS_ACTIVE_GAME) || snapshot->size() == 0)
        return; // an earlier snapshot stays as it was stored
    std::string list;
    for (const auto& [key, value] : *snapshot) {
        appendKey(list, key);
        std::string_view tag = SaveData::tagOf(key);
        if (tag == "bool")
            store.setBool(key, value.asBool());
        else if (tag == "floa")
            store.setFloat(key, value.asFloat());
        else if (tag == "numb")
            store.setInt(key, value.asInt());
        else if (tag == "stri")
            store.setString(key, value.asString());
        else if (tag == "slot" || !SaveData::layoutForTag(tag).empty())
            writeSnapshotArray(store, key, value);
    }
    store.setString(SaveData::kSnapshotList, list);
}

// The stored count of an array, within what a battle can hold.
int storedCount(const engine::SettingsStore& store, const std::string& key) {
    // The count drives the reader's loop, so it is forced into range first: -3 reads as 0, and
    // anything above kMaxArrayElements as that limit.
    int count = store.getInt(key, 0);
    if (count < 0 || count > SaveData::kMaxArrayElements) {
        engine::log("Load: %s claims %i elements; read as %i", printable(key).c_str(), count,
                    count < 0 ? 0 : SaveData::kMaxArrayElements);
        count = count < 0 ? 0 : SaveData::kMaxArrayElements;
    }
    return count;
}

// Mirrors writeSnapshot, so a tag added to one must be added to the other. Here "numb" is an int,
// whereas among the state values in doSaveData and doLoadData the same tag is a float.
void readSnapshotKey(const engine::SettingsStore& store, const std::string& key) {
    ManagerGameStorage* storage = ManagerGameStorage::instance();
    std::string_view tag = SaveData::tagOf(key);
    if (tag == "bool") {
        storage->setDictionaryObject(store.getBool(key, false), key);
    } else if (tag == "floa") {
        storage->setDictionaryObject(store.getFloat(key, 0), key);
    } else if (tag == "numb") {
        storage->setDictionaryObject(store.getInt(key, 0), key);
    } else if (tag == "stri") {
        storage->setDictionaryObject(store.getString(key), key);
    } else if (tag == "slot" || !SaveData::layoutForTag(tag).empty()) {
        // Record elements stay as stored text here and are not checked against their layout; only
        // the next save counts their fields, through keepFields.
        auto array = engine::Array::create();
        int count = storedCount(store, key);
        for (int i = 0; i < count; ++i) {
            std::string elementKey = key + std::to_string(i);
            if (tag == "slot")
                array->add(store.getInt(elementKey, 0));
            else
                array->add(store.getString(elementKey));
        }
        // An array with no elements is still stored as an array, so its key stays present and the
        // getter gives an empty array instead of null.
        storage->setDictionaryObject(array, key);
    }
}

// Stored unlock keys the manager does not know are taken only when they are unlock keys at all:
// the writer saves keys registered while playing, but a tampered list must not register junk.
bool acceptUnlockKey(std::string_view key) {
    if (ManagerUnlocks::instance()->saveDict()->contains(key) || key.starts_with("unlock_"))
        return true;
    engine::log("Load: \"%s\" in %s is not an unlock key; skipped", printable(key).c_str(),
                SaveData::kUnlocksList);
    return false;
}

} // namespace

std::vector<std::string_view> SaveData::splitFields(std::string_view text) {
    return splitList(text);
}

// "slots" gives "slot" and "meters" gives "mete". A shorter key gives an empty tag, which matches
// no branch. The result is a view into key and must not outlive it.
std::string_view SaveData::tagOf(std::string_view key) {
    return key.size() < 4 ? std::string_view() : key.substr(0, 4);
}

// A layout has one letter per field, so its length is also the number of fields. Callers read an
// empty layout as "this tag is not a list of records". Weapons and enemies share one layout, so
// changing it affects both.
std::string_view SaveData::layoutForTag(std::string_view tag) {
    if (tag == "mete")
        return kMeterLayout;
    if (tag == "drop")
        return kDropLayout;
    if (tag == "weap" || tag == "enem")
        return kEntityLayout;
    return {};
}

// to_chars ignores the locale, so the decimal point can't turn into a comma. The largest float has
// 39 digits before the point; with sign, point and six decimals that makes 47 characters, within
// the 64 available.
std::string SaveData::fixedSix(float value) {
    char text[64];
    auto result =
        std::to_chars(text, text + sizeof text, static_cast<double>(value), std::chars_format::fixed, 6);
    if (result.ec != std::errc())
        return "0.000000"; // only a float beyond 1e57 could overflow the buffer: none is
    // to_chars writes no terminating NUL, so the end pointer it returns marks the length.
    return std::string(text, result.ptr);
}

// Extra entries beyond the layout are dropped, while a record that is too short gives empty text,
// which the writer treats as not whole. An 'i' field of 7 followed by a float field of 1.5 gives
// "7;1.500000".
std::string SaveData::formatRecord(const engine::Array& record, std::string_view layout) {
    if (record.size() < layout.size())
        return {};
    std::string text;
    for (size_t i = 0; i < layout.size(); ++i) {
        if (i > 0)
            text += ';';
        text += formatField(record.at(i), layout[i]);
    }
    return text;
}

// Cuts a stored record to the wanted number of fields without changing their text, so floats don't
// drift over repeated loads and saves. With three fields wanted, "a;b;c;d" becomes "a;b;c", and
// "a;b" becomes empty.
std::string SaveData::keepFields(std::string_view stored, size_t fields) {
    std::vector<std::string_view> parts = splitList(stored);
    if (parts.size() < fields)
        return {};
    std::string text;
    for (size_t i = 0; i < fields; ++i) {
        if (i > 0)
            text += ';';
        text += parts[i];
    }
    return text;
}

bool SaveData::doSaveData() {
    TGCloud* cloud = TGCloud::instance();
    // Until startUp has finished loading, the managers may hold only starting values, and saving
    // those would replace the stored progress.
    if (cloud->getBoolean(CloudKey::BOOL_ATTEMPT_LOAD)) {
        engine::log("Cannot save - load has not completed!");
        return false;
    }
    engine::SettingsStore& store = engine::Services::settings();
    engine::log("START SAVE");
    engine::log("saveType is %s", store.getString(SaveData::kSaveTypeKey).c_str());
    store.setString(kVersionKey, kVersion);
    store.setBool(kMuteKey, cloud->soundManager()->getMusicMuted());

    std::string list;
    // Each level is stored under its own key, and the joined list records which keys exist and in
    // what order. The reader can find values only through that list; stars and state values work
    // the same way.
    for (const auto& [key, value] : *ManagerUnlocks::instance()->saveDict()) {
        appendKey(list, key);
        const auto* info = value.as<UnlockInfo>();
        store.setInt(key, info ? info->level() : 0);
    }
    store.setString(kUnlocksList, list);

    list.clear();
    for (const auto& [key, value] : *ManagerStars::instance()->saveDict()) {
        appendKey(list, key);
        store.setInt(key, value.asInt());
    }
    store.setString(kStarsList, list);

    list.clear();
    // Only "bool" and "numb" keys get a value. Keys with another tag still appear in the list, and
    // the reader ignores them there.
    for (const auto& [key, value] : *cloud->getFullDict()) {
        appendKey(list, key);
        std::string_view tag = tagOf(key);
        if (tag == "bool")
            store.setBool(key, cloud->getBoolean(key));
        else if (tag == "numb")
            store.setFloat(key, cloud->getNumber(key));
    }
    store.setString(kStateValuesList, list);

    // Has to run before the flush so that the battle is committed together with the unlocks, stars
    // and state values it belongs to.
    writeSnapshot(store);
    if (!store.flush()) {
        engine::log(
            "Save failed: the settings store could not keep it; the progress of this run may be lost");
        return false;
    }
    engine::log("Save Data Complete");
    return true;
}

// Values are applied as they are read, and a false return does not undo them: if the stars list is
// empty, the unlock levels have already been set. Changes to the order of the blocks therefore
// change what remains after a partial load.
bool SaveData::doLoadData() {
    TGCloud* cloud = TGCloud::instance();
    engine::SettingsStore& store = engine::Services::settings();
    cloud->setBoolean(CloudKey::BOOL_LOAD_AD_SHOWN, false);
    TGUtilSound* sound = cloud->soundManager();
    // The sound settings come before the version test, so the player's mute choice is kept even
    // when the stored progress is missing or too old to use.
    sound->setMute(store.getBool(kMuteKey, false));
    sound->restoreSoundSettings(std::string(kThemeMusic), false);

    std::string version = store.getString(kVersionKey);
    // The writer sets the version on each save, so an empty one means there is no stored save to
    // read.
    if (version.empty())
        return false;
    // Only an older version is turned away; an equal or newer one is read.
    if (parseVersion(version) < parseVersion(kVersion)) {
        engine::log("Load: stored version %s is older than %s; starting anew", printable(version).c_str(),
                    kVersion);
        return false;
    }

    std::string list = store.getString(kUnlocksList);
    if (list.empty())
        return false;
    for (std::string_view key : splitList(list)) {
        if (acceptUnlockKey(key))
            ManagerUnlocks::instance()->setLevelForUnlock(key, store.getInt(key, 0));
    }

    list = store.getString(kStarsList);
    if (list.empty())
        return false;
    // The point number is unused because the key is given. The call itself refuses unknown keys,
    // so this list needs no filter like acceptUnlockKey, and it can only raise a count, never
    // lower it.
    for (std::string_view key : splitList(list))
        ManagerStars::instance()->setStarsEarnedForPOI(0, store.getInt(key, 0), key);

    list = store.getString(kStateValuesList);
    if (list.empty())
        return false;
    for (std::string_view key : splitList(list)) {
        std::string_view tag = tagOf(key);
        // Saved as the menu left it; a load asks for the menu's interstitial again.
        if (key == CloudKey::BOOL_LOAD_AD_SHOWN)
            continue;
        // The getters match the types the writer used for each tag: bool for "bool", float for
        // "numb".
        if (tag == "bool")
            cloud->setBoolean(key, store.getBool(key, false));
        else if (tag == "numb")
            cloud->setNumber(key, store.getFloat(key, 0));
    }

    // This has to follow the state values, because the loop above is what restores the flag from
    // the store. Without an active game the snapshot keys are not read at all.
    if (cloud->getBoolean(CloudKey::BOOL_HAS_ACTIVE_GAME)) {
        list = store.getString(kSnapshotList);
        if (list.empty())
            return false;
        for (std::string_view key : splitList(list))
            readSnapshotKey(store, std::string(key));
    }
    // Tells the next save that the snapshot's elements are text, so elementText copies them
    // instead of formatting live objects. It is reached only when every earlier step succeeded.
    store.setString(SaveData::kSaveTypeKey, kSaveStringType);
    return true;
}

// Sets the starting values that a load may then overwrite, so it must run before doLoadData.
// BOOL_ATTEMPT_LOAD is left alone because startUp tests it afterwards.
void SaveData::firstRunInitState() {
    TGCloud* cloud = TGCloud::instance();
    cloud->setBoolean(CloudKey::BOOL_PLAY_INTRO, false);
    for (const char* key :
         {CloudKey::NUMBER_UNIQUE_INCREMENT, CloudKey::NUMBER_SAVE_HISCORE,
          CloudKey::NUMBER_SAVE_CHESTS_OPENED, CloudKey::NUMBER_SAVE_CURRENT_MONEY,
          CloudKey::NUMBER_SAVE_ENEMIES_KILLED, CloudKey::NUMBER_SAVE_ROUNDS_PLAYED,
          CloudKey::NUMBER_SAVE_TOTAL_MONEY, CloudKey::NUMBER_SAVE_MAX_LEVEL,
          CloudKey::NUMBER_SAVE_HEROIC_LEVEL, CloudKey::NUMBER_SAVE_ALL_TREASURE_BONUS_ROUND,
          CloudKey::NUMBER_SAVE_ROUNDS_NO_DAMAGE, CloudKey::NUMBER_GAME_POI_ID})
        cloud->setNumber(key, 0);
    // The one number here that does not start at 0.
    cloud->setNumber(CloudKey::NUMBER_GAME_SCALE_MOD, 1);
    for (const char* key : {CloudKey::BOOL_PAUSED, CloudKey::BOOL_SUMMONING, CloudKey::BOOL_COOLDOWN_HOLD,
                            CloudKey::BOOL_MUSIC_MUTED, CloudKey::BOOL_SOUND_MUTED,
                            CloudKey::BOOL_TUTORIAL_COMPLETED, CloudKey::BOOL_REWATCHING_INTRO})
        cloud->setBoolean(key, false);
    for (const char* key :
         {CloudKey::NUMBER_SAVE_ITEMS, CloudKey::NUMBER_SAVE_ITEMS_LEVEL, CloudKey::NUMBER_SAVE_DAMAGED,
          CloudKey::NUMBER_SAVE_HI_RANK_LEVEL_1, CloudKey::NUMBER_SAVE_HI_RANK_LEVEL_2,
          CloudKey::NUMBER_SAVE_HI_RANK_LEVEL_3, CloudKey::NUMBER_SAVE_HI_RANK_LEVEL_4,
          CloudKey::NUMBER_SAVE_HI_RANK_LEVEL_5, CloudKey::NUMBER_SAVE_HI_SCORE_LEVEL_1,
          CloudKey::NUMBER_SAVE_HI_SCORE_LEVEL_2, CloudKey::NUMBER_SAVE_HI_SCORE_LEVEL_3,
          CloudKey::NUMBER_SAVE_HI_SCORE_LEVEL_4, CloudKey::NUMBER_SAVE_HI_SCORE_LEVEL_5})
        cloud->setNumber(key, 0);
}

// Resets the values of a single game and leaves the NUMBER_SAVE_ totals as they are.
// ManagerGameStorage is not emptied here, but with BOOL_HAS_ACTIVE_GAME off writeSnapshot stores
// nothing from it.
void SaveData::newGameInitState() {
    TGCloud* cloud = TGCloud::instance();
    for (const char* key :
         {CloudKey::NUMBER_GAME_WAVE, CloudKey::NUMBER_GAME_SCORE, CloudKey::NUMBER_GAME_CHESTS_OPENED,
          CloudKey::NUMBER_GAME_ENEMIES_KILLED, CloudKey::NUMBER_GAME_TEMP_MONEY,
          CloudKey::NUMBER_GAME_LOCKPICKING, CloudKey::NUMBER_GAME_KILL_SNAIL,
          CloudKey::NUMBER_GAME_KILL_MIMIC, CloudKey::NUMBER_GAME_ALL_TREASURE_BONUS,
          CloudKey::NUMBER_GAME_COINS_COLLECTED, CloudKey::NUMBER_GAME_TIME_HASTE,
          CloudKey::NUMBER_GAME_TIME_POWER, CloudKey::NUMBER_GAME_TIME_SUMMON})
        cloud->setNumber(key, 0);
    for (const char* key : {CloudKey::BOOL_GAME_ROUND_HAS_TAKEN_DAMAGE, CloudKey::BOOL_HAS_ACTIVE_GAME,
                            CloudKey::BOOL_PAUSED, CloudKey::BOOL_SUMMONING, CloudKey::BOOL_COOLDOWN_HOLD})
        cloud->setBoolean(key, false);
    // The value is written out instead of calling that function, so the two must be changed
    // together.
    cloud->setNumber(CloudKey::NUMBER_GAME_LIVES, 60); // ConstantsGame::getTimeForLevel(0)
    cloud->setNumber(CloudKey::NUMBER_GAME_LUCK, 0);
}

// The starting values go in first and the load is laid over them, so anything the store lacks
// keeps its default. In the opposite order the defaults would wipe the loaded progress.
void SaveData::startUp() {
    firstRunInitState();
    newGameInitState();
    TGCloud* cloud = TGCloud::instance();
    if (cloud->getBoolean(CloudKey::BOOL_ATTEMPT_LOAD)) {
        doLoadData();
        // Cleared only after the load, and whatever its result: doSaveData refuses to work while
        // the flag is set, and a player without a usable save must be able to save too.
        cloud->setBoolean(CloudKey::BOOL_ATTEMPT_LOAD, false);
    }
}

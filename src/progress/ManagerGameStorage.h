// ManagerGameStorage: the holder of an interrupted battle, one insertion-ordered dictionary. The
// battle stores live objects in it (saveType "saveObjectType"); the save data reader fills it with
// the stored text records instead ("saveStringType"), which the battle rebuilds itself from.
#pragma once

#include "engine/Object.h"
#include "engine/Value.h"

#include <string_view>

class ManagerGameStorage : public engine::Object {
public:
    // The keys of the five arrays.
    static constexpr const char* kMeters = "meters";
    static constexpr const char* kSlots = "slots";
    static constexpr const char* kDrops = "drops";
    static constexpr const char* kWeapons = "weapons";
    static constexpr const char* kEnemies = "enemies";

    // Created on first use, never destroyed.
    static ManagerGameStorage* instance();

    // Each replaces the array under its key; the dictionary holds a reference. Null removes it.
    void setMeters(engine::Ref<engine::Array> meters) { setDictionaryObject(std::move(meters), kMeters); }
    void setSlots(engine::Ref<engine::Array> slots) { setDictionaryObject(std::move(slots), kSlots); }
    void setDrops(engine::Ref<engine::Array> drops) { setDictionaryObject(std::move(drops), kDrops); }
    void setWeapons(engine::Ref<engine::Array> weapons) { setDictionaryObject(std::move(weapons), kWeapons); }
    void setEnemies(engine::Ref<engine::Array> enemies) { setDictionaryObject(std::move(enemies), kEnemies); }

    // The array, or null when there is none (or the key holds something else).
    engine::Array* getMeters() const { return _array(kMeters); }
    engine::Array* getSlots() const { return _array(kSlots); }
    engine::Array* getDrops() const { return _array(kDrops); }
    engine::Array* getWeapons() const { return _array(kWeapons); }
    engine::Array* getEnemies() const { return _array(kEnemies); }

    // A null value removes the key.
    void setDictionaryObject(engine::Value value, std::string_view key);
    // Null when absent.
    const engine::Value* getDictionaryObject(std::string_view key) const { return _dictionary->find(key); }
    engine::Dictionary* getFullDictionary() const { return _dictionary.get(); }

    // Empties the snapshot (a new game, and tests).
    void clear();

private:
    ManagerGameStorage();
    engine::Array* _array(std::string_view key) const;

    engine::Ref<engine::Dictionary> _dictionary;
};

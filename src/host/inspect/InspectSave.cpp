// The save inspector reads the store the way the game's reader does (the lists name the entries),
// but keeps everything it finds: a tampered entry shows as it is stored, with what is wrong.
#include "InspectSave.h"

#include "InspectJson.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "framework/TGCloudKeys.h"
#include "progress/SaveData.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <span>
#include <string_view>
#include <system_error>

namespace inspect {

namespace {

// An entry of the store as its stored kind, or null when it is absent.
json_t* entry(const engine::SettingsStore& store, const std::string& key) {
    auto kind = store.kindOf(key);
    if (!kind)
        return json_null();
    switch (*kind) {
    case engine::SettingsStore::Kind::Bool:
        return boolean(store.getBool(key));
    case engine::SettingsStore::Kind::Int:
        return integer(store.getInt(key));
    case engine::SettingsStore::Kind::Float:
        return real(store.getFloat(key));
    case engine::SettingsStore::Kind::String:
        return outsideText(store.getString(key));
    }
    return json_null();
}

json_t* field(std::string_view stored, char kind) {
    if (kind == 'i') {
        long long value = 0;
        auto [end, error] = std::from_chars(stored.data(), stored.data() + stored.size(), value);
        if (error == std::errc() && end == stored.data() + stored.size())
            return integer(value);
    } else {
        float value = 0;
        auto [end, error] = std::from_chars(stored.data(), stored.data() + stored.size(), value);
        if (error == std::errc() && end == stored.data() + stored.size() && std::isfinite(value))
            return real(value);
    }
    return outsideText(stored); // not a number: shown as stored
}

// One stored record: its text, then each field under its name.
json_t* record(const std::string& stored, std::string_view layout, std::span<const std::string_view> names) {
    json_t* object = json_object();
    put(object, "record", outsideText(stored));
    std::vector<std::string_view> fields = SaveData::splitFields(stored);
    for (size_t i = 0; i < layout.size() && i < fields.size(); ++i)
        put(object, std::string(names[i]).c_str(), field(fields[i], layout[i]));
    if (fields.size() < layout.size())
        put(object, "problem",
            text(std::to_string(fields.size()) + " of " + std::to_string(layout.size()) + " fields"));
    return object;
}

std::span<const std::string_view> namesForTag(std::string_view tag) {
    if (tag == "mete")
        return SaveData::kMeterFields;
    if (tag == "drop")
        return SaveData::kDropFields;
    return SaveData::kEntityFields;
}

// A listed snapshot key: a scalar as stored, an array as its elements, other tags null.
json_t* snapshotEntry(const engine::SettingsStore& store, const std::string& key) {
    std::string_view tag = SaveData::tagOf(key);
    std::string_view layout = SaveData::layoutForTag(tag);
    if (tag != "slot" && layout.empty())
        return tag == "bool" || tag == "floa" || tag == "numb" || tag == "stri" ? entry(store, key)
                                                                                : json_null();
    json_t* elements = json_array();
    int count = store.getInt(key, 0);
    if (count < 0 || count > SaveData::kMaxArrayElements) {
        engine::log("Inspect: %s claims %i elements; showing at most %i", key.c_str(), count,
                    SaveData::kMaxArrayElements);
        count = std::clamp(count, 0, SaveData::kMaxArrayElements);
    }
    for (int i = 0; i < count; ++i) {
        std::string elementKey = key + std::to_string(i);
        if (tag == "slot")
            json_array_append_new(elements, entry(store, elementKey));
        else if (!store.has(elementKey))
            json_array_append_new(elements, json_null());
        else
            json_array_append_new(elements, record(store.getString(elementKey), layout, namesForTag(tag)));
    }
    return elements;
}

// The entries a list names, in its order: key → what decode makes of it.
template <class Decode>
json_t* listed(const engine::SettingsStore& store, const char* listKey, Decode decode) {
    json_t* object = json_object();
    std::string list = store.getString(listKey);
    if (list.empty())
        return object;
    for (std::string_view key : SaveData::splitFields(list)) {
        std::string name(key);
        if (json_object_get(object, name.c_str()) || name.find('\0') != std::string::npos)
            continue; // listed twice: the first stands
        json_object_set_new(object, name.c_str(), decode(name));
    }
    return object;
}

} // namespace

json_t* saveDocument(const std::string& folder) {
    std::filesystem::path path = std::filesystem::path(folder) / engine::SettingsStore::kFileName;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        engine::log("Inspect: no store at %s", path.c_str());
        return nullptr;
    }
    engine::Ref<engine::SettingsStore> store = engine::SettingsStore::openReadOnly(path.string());
    json_t* document = json_object();
    put(document, "file", text(path.string()));
    put(document, "version", entry(*store, SaveData::kVersionKey));
    put(document, "mute", entry(*store, SaveData::kMuteKey));
    put(document, "saveType", entry(*store, SaveData::kSaveTypeKey));
    auto plain = [&](const std::string& key) { return entry(*store, key); };
    put(document, "unlocks", listed(*store, SaveData::kUnlocksList, plain));
    put(document, "stars", listed(*store, SaveData::kStarsList, plain));
    // Keys of other tags are listed but have no entry of their own: null.
    put(document, "values", listed(*store, SaveData::kStateValuesList, [&](const std::string& key) {
            std::string_view tag = SaveData::tagOf(key);
            return tag == "bool" || tag == "numb" ? entry(*store, key) : json_null();
        }));
    put(document, "activeGame", boolean(store->getBool(CloudKey::BOOL_HAS_ACTIVE_GAME)));
    if (store->getString(SaveData::kSnapshotList).empty())
        put(document, "snapshot", json_null());
    else
        put(document, "snapshot", listed(*store, SaveData::kSnapshotList, [&](const std::string& key) {
                return snapshotEntry(*store, key);
            }));
    return document;
}

} // namespace inspect

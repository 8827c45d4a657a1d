// TGCloud: the process-wide store of named values through which scenes and entities share state
// (settings, the current battle, saved progress, scene-flow flags), and the owner of the framework
// managers every scene uses. Key prefixes name the kind: "bool_" booleans, "number_" 32-bit floats.
// The save code walks getFullDict(); only booleans and numbers are persisted.
#pragma once

#include "engine/Object.h"
#include "engine/Value.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class TGUtilInput;
class TGUtilAssetManager;
class TGUtilSound;

// One key of the store whose entry is looked up once: reads and writes through it go straight to
// the entry while the store's set of keys stays the same, and look the key up again after a key
// was added or removed. A write through any path is seen by the next read. For the keys read
// every frame; keep one where the key is used (it is not tied to a frame or a scene).
class TGCloudEntry {
public:
    constexpr explicit TGCloudEntry(const char* key) : _key(key) {}
    TGCloudEntry(const TGCloudEntry&) = delete;
    TGCloudEntry& operator=(const TGCloudEntry&) = delete;

    const char* key() const { return _key; }

private:
    friend class TGCloud;

    const char* _key;
    mutable size_t _index = 0;
    mutable uint64_t _keyChanges = 0; // the store's key count when _index was found; 0: not yet
};

class TGCloud : public engine::Object {
public:
    // The singleton, created on first use and never destroyed.
    static TGCloud* instance();

    // Replaces what was stored under key; the old object is released, the new one retained.
    void setObject(std::string_view key, engine::Ref<engine::Object> value);
    void setBoolean(std::string_view key, bool value);
    void setNumber(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);
    void removeObject(std::string_view key);

    // Absent keys read as null, false, 0 and "". No kind checks: a getter returns the stored payload
    // whatever setter wrote it. Lookups allocate nothing.
    engine::Object* getObject(std::string_view key) const;
    bool getBoolean(std::string_view key) const;
    float getNumber(std::string_view key) const;
    // The reference stays valid until the store is next written: copy it to keep it.
    const std::string& getString(std::string_view key) const;

    // Read, add, store and return the sum; no rounding.
    float modifyNumber(std::string_view key, float delta);

    // The same through an entry.
    bool getBoolean(const TGCloudEntry& entry) const { return _read(entry).asBool(); }
    float getNumber(const TGCloudEntry& entry) const { return _read(entry).asFloat(); }
    void setNumber(const TGCloudEntry& entry, float value);

    // The store itself, in the order keys were first written.
    engine::Dictionary* getFullDict() const { return _values.get(); }

    // The framework managers every scene uses, owned by the store.
    TGUtilInput* inputManager() const { return _inputManager.get(); }
    TGUtilAssetManager* assetManager() const { return _assetManager.get(); }
    TGUtilSound* soundManager() const { return _soundManager.get(); }

    // Tests only: an empty store and fresh managers, as at the start of a process.
    static void resetForTesting();

private:
    TGCloud();
    ~TGCloud() override;

    void _createManagers();
    const engine::Value& _read(std::string_view key) const;
    const engine::Value& _read(const TGCloudEntry& entry) const {
        if (entry._keyChanges != _values->keyChanges())
            _find(entry);
        return entry._index == engine::Dictionary::npos ? _null() : _values->entries()[entry._index].second;
    }
    void _find(const TGCloudEntry& entry) const;
    static const engine::Value& _null();

    // Where a key was found last, by the address of the caller's key text (the keys are the
    // CloudKey constants, read hundreds of times a frame): a hit is checked against the entry's
    // own key, so a stale or reused address only costs the ordinary lookup.
    struct ReadSlot {
        const char* text = nullptr;
        size_t size = 0;
        size_t index = 0;
    };
    static constexpr size_t kReadSlots = 64;
    mutable ReadSlot _readSlots[kReadSlots];

    // Held in this order, created in another: the values, then input, assets and sound.
    engine::Ref<engine::Dictionary> _values;
    engine::Ref<TGUtilSound> _soundManager;
    engine::Ref<TGUtilInput> _inputManager;
    engine::Ref<TGUtilAssetManager> _assetManager;
};

// The value store's singleton and its typed accessors over one insertion-ordered dictionary.
#include "framework/TGCloud.h"

#include "framework/TGUtilAssetManager.h"
#include "framework/TGUtilInput.h"
#include "framework/TGUtilSound.h"

#include <cstdint>

TGCloud::TGCloud() : _values(engine::Dictionary::create()) {}

TGCloud::~TGCloud() = default;

TGCloud* TGCloud::instance() {
    // Retained for the life of the process on purpose: singletons are never destroyed.
    static TGCloud* cloud = [] {
        auto* created = new TGCloud();
        created->retain();
        created->_createManagers();
        return created;
    }();
    return cloud;
}

// After the values, in this order: input, assets, sound.
void TGCloud::_createManagers() {
    _inputManager = engine::make<TGUtilInput>();
    _assetManager = engine::make<TGUtilAssetManager>();
    _soundManager = engine::make<TGUtilSound>();
}

void TGCloud::resetForTesting() {
    TGCloud* cloud = instance();
    cloud->_values->clear();
    cloud->_createManagers();
}

void TGCloud::setObject(std::string_view key, engine::Ref<engine::Object> value) {
    _values->set(key, engine::Value(std::move(value)));
}

void TGCloud::setBoolean(std::string_view key, bool value) {
    _values->set(key, engine::Value(value));
}

void TGCloud::setNumber(std::string_view key, float value) {
    _values->set(key, engine::Value(value));
}

void TGCloud::setString(std::string_view key, std::string_view value) {
    _values->set(key, engine::Value(value));
}

void TGCloud::removeObject(std::string_view key) {
    _values->remove(key);
}

const engine::Value& TGCloud::_read(std::string_view key) const {
    const auto address = reinterpret_cast<uintptr_t>(key.data());
    ReadSlot& slot = _readSlots[((address * 0x9E3779B97F4A7C15ull) >> 32) % kReadSlots];
    const auto& entries = _values->entries();
    if (slot.text == key.data() && slot.size == key.size() && slot.index < entries.size() &&
        entries[slot.index].first == key)
        return entries[slot.index].second;
    const size_t index = _values->indexOf(key);
    if (index == engine::Dictionary::npos)
        return _null();
    slot = {key.data(), key.size(), index};
    return entries[index].second;
}

const engine::Value& TGCloud::_null() {
    static const engine::Value null;
    return null;
}

void TGCloud::_find(const TGCloudEntry& entry) const {
    entry._index = _values->indexOf(entry._key);
    entry._keyChanges = _values->keyChanges();
}

void TGCloud::setNumber(const TGCloudEntry& entry, float value) {
    if (entry._keyChanges != _values->keyChanges())
        _find(entry);
    if (entry._index == engine::Dictionary::npos)
        _values->set(entry._key, engine::Value(value));
    else
        _values->setAt(entry._index, engine::Value(value));
}

engine::Object* TGCloud::getObject(std::string_view key) const {
    return _read(key).asObject();
}

bool TGCloud::getBoolean(std::string_view key) const {
    return _read(key).asBool();
}

float TGCloud::getNumber(std::string_view key) const {
    return _read(key).asFloat();
}

const std::string& TGCloud::getString(std::string_view key) const {
    return _read(key).asString();
}

float TGCloud::modifyNumber(std::string_view key, float delta) {
    float sum = getNumber(key) + delta;
    setNumber(key, sum);
    return sum;
}

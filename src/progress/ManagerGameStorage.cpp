// The snapshot holder.
#include "progress/ManagerGameStorage.h"

ManagerGameStorage* ManagerGameStorage::instance() {
    static ManagerGameStorage* storage = [] {
        auto* created = new ManagerGameStorage();
        created->retain(); // lives for the whole process
        return created;
    }();
    return storage;
}

ManagerGameStorage::ManagerGameStorage() : _dictionary(engine::Dictionary::create()) {}

// The five array setters in the header all end here, so passing any of them an empty Ref erases
// its key.
void ManagerGameStorage::setDictionaryObject(engine::Value value, std::string_view key) {
    // A null object reference counts as nothing too.
    if (value.isNull() || (value.kind() == engine::Value::Kind::Object && !value.asObject()))
        _dictionary->remove(key);
    else
        _dictionary->set(key, std::move(value));
}

// Swaps in a new dictionary instead of emptying the old one, so a pointer taken earlier from
// getFullDictionary() no longer shows what the storage holds and must be fetched again.
void ManagerGameStorage::clear() {
    _dictionary = engine::Dictionary::create();
}

engine::Array* ManagerGameStorage::_array(std::string_view key) const {
    const engine::Value* value = _dictionary->find(key);
    return value ? value->as<engine::Array>() : nullptr;
}

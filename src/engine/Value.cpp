// Value conversions and the insertion-ordered dictionary. Floats may come from outside input,
// so conversions to int saturate instead of overflowing.
#include "engine/Value.h"

#include <cmath>

namespace engine {

// Goes through asFloat(), so null, strings, points, rects and objects are false. NaN needs its own
// test because it compares unequal to 0 and would otherwise be true.
bool Value::asBool() const {
    const float value = asFloat();
    return value != 0.0f && !std::isnan(value);
}

int Value::asInt() const {
    // An int is returned as stored, not by way of float, which keeps only 24 significant bits:
    // 16777217 would come back as 16777216.
    if (auto* i = std::get_if<int>(&_data))
        return *i;
    const float value = asFloat();
    // 2^31 is exact in float; every float below it in magnitude converts.
    constexpr float kLimit = 2147483648.0f;
    if (std::isnan(value))
        return 0;
    if (value >= kLimit)
        return INT32_MAX;
    if (value <= -kLimit)
        return INT32_MIN;
    // Drops the fraction towards zero, so -2.7 gives -2. The checks above must come first, as
    // casting NaN or an out-of-range float is undefined.
    return static_cast<int>(value);
}

float Value::_otherAsFloat() const {
    // kind() is the variant's index cast to Kind, so these cases hold only while Kind lists its
    // names in the order of the variant's alternatives.
    switch (kind()) {
    case Kind::Bool:
        return std::get<bool>(_data) ? 1.0f : 0.0f;
    case Kind::Int:
        return static_cast<float>(std::get<int>(_data));
    case Kind::Float:
        return std::get<float>(_data);
    default:
        return 0.0f;
    }
}

const std::string& Value::asString() const {
    // One shared string that outlives every call, so the returned reference is valid for the other
    // kinds too.
    static const std::string empty;
    auto* s = std::get_if<std::string>(&_data);
    return s ? *s : empty;
}

Vec2 Value::asPoint() const {
    auto* p = std::get_if<Vec2>(&_data);
    return p ? *p : Vec2{};
}

Rect Value::asRect() const {
    auto* r = std::get_if<Rect>(&_data);
    return r ? *r : Rect{};
}

Object* Value::asObject() const {
    auto* o = std::get_if<Ref<Object>>(&_data);
    return o ? o->get() : nullptr;
}

void Dictionary::set(std::string_view key, Value value) {
    ++_changes;
    if (auto it = _index.find(key); it != _index.end()) {
        _entries[it->second].second = std::move(value);
        return;
    }
    ++_keyChanges;
    // The index is taken before the append: with two entries stored, the new key gets position 2.
    _index.emplace(std::string(key), _entries.size());
    _entries.emplace_back(std::string(key), std::move(value));
}

const Value* Dictionary::find(std::string_view key) const {
    auto it = _index.find(key);
    return it == _index.end() ? nullptr : &_entries[it->second].second;
}

size_t Dictionary::indexOf(std::string_view key) const {
    auto it = _index.find(key);
    return it == _index.end() ? npos : it->second;
}

const Value& Dictionary::get(std::string_view key) const {
    static const Value null;
    const Value* value = find(key);
    return value ? *value : null;
}

void Dictionary::remove(std::string_view key) {
    auto it = _index.find(key);
    if (it == _index.end())
        return;
    ++_changes;
    ++_keyChanges;
    // Copied out first, because erasing from the index invalidates the iterator.
    size_t position = it->second;
    _index.erase(it);
    _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(position));
    // Entries behind the gap have moved down by one. Removing b from a, b, c, d turns c from 2
    // into 1 and d from 3 into 2. The cost grows with the size of the dictionary.
    for (auto& [name, index] : _index)
        if (index > position)
            --index;
}

void Dictionary::clear() {
    // Both counters move even when the dictionary was already empty, whereas remove() of an absent
    // key leaves them alone.
    ++_changes;
    ++_keyChanges;
    _entries.clear();
    _index.clear();
}

} // namespace engine

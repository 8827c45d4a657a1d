// Value: one dynamically typed value (bool, int, float, string, point, rect, object),
// and the insertion-ordered Dictionary and the Array built of them.
// Only the places whose behaviour depends on dynamic data use these: the value store,
// event payloads, parsed sheet items and the battle snapshot. Everything else is typed.
#pragma once

#include "engine/Object.h"
#include "engine/Types.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class Value {
public:
    enum class Kind { Null, Bool, Int, Float, String, Point, Rect, Object };

    Value() = default;
    Value(bool value) : _data(value) {}
    Value(int value) : _data(value) {}
    Value(float value) : _data(value) {}
    Value(double value) : _data(static_cast<float>(value)) {}
    Value(const char* value) : _data(std::string(value)) {}
    Value(std::string value) : _data(std::move(value)) {}
    Value(std::string_view value) : _data(std::string(value)) {}
    Value(Vec2 value) : _data(value) {}
    Value(Rect value) : _data(value) {}
    Value(Ref<Object> value) : _data(std::move(value)) {}
    template <typename T>
    Value(const Ref<T>& value) : _data(Ref<Object>(value.get())) {}

    Kind kind() const { return static_cast<Kind>(_data.index()); }
    bool isNull() const { return kind() == Kind::Null; }

    // Numeric kinds convert into each other (a bool is 0 or 1); anything else reads as 0.
    bool asBool() const;
    int asInt() const;
    float asFloat() const {
        // The stored kind nearly always, read every frame from the value store.
        if (const float* f = std::get_if<float>(&_data))
            return *f;
        return _otherAsFloat();
    }
    // Empty unless the value is a string.
    const std::string& asString() const;
    Vec2 asPoint() const;
    Rect asRect() const;
    Object* asObject() const;
    template <typename T>
    T* as() const {
        return dynamic_cast<T*>(asObject());
    }

    bool operator==(const Value& other) const { return _data == other._data; }

private:
    float _otherAsFloat() const;

    std::variant<std::monostate, bool, int, float, std::string, Vec2, Rect, Ref<Object>> _data;
};

// String keys in the order they were first set. Lookups by string_view allocate nothing.
class Dictionary : public Object {
public:
    using Entry = std::pair<std::string, Value>;

    static Ref<Dictionary> create() { return make<Dictionary>(); }

    // Replaces the value of an existing key in place, so the key keeps its position.
    void set(std::string_view key, Value value);
    // Null when the key is absent.
    const Value& get(std::string_view key) const;
    const Value* find(std::string_view key) const;
    // The key's position in entries(), or npos when absent. Positions shift only when a key is
    // removed or the dictionary cleared.
    static constexpr size_t npos = static_cast<size_t>(-1);
    size_t indexOf(std::string_view key) const;
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    void remove(std::string_view key);
    void clear();

    size_t size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }
    const std::vector<Entry>& entries() const { return _entries; }
    // Counts every change (values written, keys added or removed): while it stays the same, what
    // was read from the dictionary still holds.
    uint64_t changes() const { return _changes; }
    // Counts the changes to the set of keys (added, removed, cleared), never 0: while it stays
    // the same, a position found with indexOf() still holds its key.
    uint64_t keyChanges() const { return _keyChanges; }
    // Replaces the value at a position found with indexOf(), as set() would with its key.
    void setAt(size_t index, Value value) {
        ++_changes;
        _entries[index].second = std::move(value);
    }
    std::vector<Entry>::const_iterator begin() const { return _entries.begin(); }
    std::vector<Entry>::const_iterator end() const { return _entries.end(); }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };

    std::vector<Entry> _entries;
    std::unordered_map<std::string, size_t, Hash, std::equal_to<>> _index;
    uint64_t _changes = 0;
    uint64_t _keyChanges = 1;
};

class Array : public Object {
public:
    static Ref<Array> create() { return make<Array>(); }

    void add(Value value) { _items.push_back(std::move(value)); }
    const Value& at(size_t index) const { return _items.at(index); }
    size_t size() const { return _items.size(); }
    bool empty() const { return _items.empty(); }
    const std::vector<Value>& items() const { return _items; }

private:
    std::vector<Value> _items;
};

} // namespace engine

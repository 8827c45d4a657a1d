// Intrusive reference counting: the ownership model of the whole game.
// Containers that "retain" hold a Ref; pointers that are "not owned" stay raw.
#pragma once

#include <cstdint>
#include <utility>

namespace engine {

class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    void retain() { ++_references; }
    // Destroys the object when the last reference goes.
    void release() {
        if (--_references == 0)
            delete this;
    }
    int32_t referenceCount() const { return _references; }

private:
    int32_t _references = 0;
};

// A strong handle: retains on copy, releases on destruction.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : _object(object) { _retain(); }
    Ref(const Ref& other) : _object(other._object) { _retain(); }
    Ref(Ref&& other) noexcept : _object(std::exchange(other._object, nullptr)) {}
    template <typename U>
    Ref(const Ref<U>& other) : _object(other.get()) {
        _retain();
    }
    ~Ref() { _release(); }

    Ref& operator=(const Ref& other) {
        Ref(other).swap(*this);
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept {
        Ref(std::move(other)).swap(*this);
        return *this;
    }
    Ref& operator=(std::nullptr_t) {
        Ref().swap(*this);
        return *this;
    }

    void swap(Ref& other) noexcept { std::swap(_object, other._object); }

    T* get() const { return _object; }
    T* operator->() const { return _object; }
    T& operator*() const { return *_object; }
    explicit operator bool() const { return _object != nullptr; }
    bool operator==(const Ref& other) const { return _object == other._object; }
    bool operator==(const T* other) const { return _object == other; }

private:
    void _retain() {
        if (_object)
            _object->retain();
    }
    void _release() {
        if (_object)
            _object->release();
    }

    T* _object = nullptr;
};

// Creates an object owned by the returned handle.
template <typename T, typename... Args>
Ref<T> make(Args&&... args) {
    return Ref<T>(new T(std::forward<Args>(args)...));
}

template <typename T, typename U>
Ref<T> refCast(const Ref<U>& ref) {
    return Ref<T>(dynamic_cast<T*>(ref.get()));
}

} // namespace engine

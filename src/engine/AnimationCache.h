// AnimationCache: named animations of one sheet (the game keeps one per sprite batch),
// so an animation is built once and shared by every sprite of that sheet.
#pragma once

#include "engine/Animation.h"
#include "engine/Object.h"

#include <map>
#include <string>
#include <string_view>

namespace engine {

class AnimationCache : public Object {
public:
    static Ref<AnimationCache> create() { return Ref<AnimationCache>(new AnimationCache()); }

    // Replaces an animation already held under name.
    void addAnimation(Ref<Animation> animation, std::string name) {
        _animations[std::move(name)] = std::move(animation);
    }
    // Null when name is not held.
    Animation* animationByName(std::string_view name) const {
        auto found = _animations.find(name);
        return found == _animations.end() ? nullptr : found->second.get();
    }
    bool hasAnimation(std::string_view name) const { return _animations.find(name) != _animations.end(); }
    void removeAnimation(std::string_view name) {
        if (auto found = _animations.find(name); found != _animations.end())
            _animations.erase(found);
    }
    size_t count() const { return _animations.size(); }

private:
    AnimationCache() = default;

    std::map<std::string, Ref<Animation>, std::less<>> _animations;
};

} // namespace engine

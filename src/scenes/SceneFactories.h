// SceneFactories: how the game's scenes reach one another without including each other. Each scene
// registers its maker in registerGameScenes (GameScenes.cpp); a scene that leaves for another asks
// the factory, which logs and answers null while nothing is registered (a test that runs one
// scene alone, or a scene not written yet).
#pragma once

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Scene.h"

#include <functional>
#include <utility>

class SceneFactory {
public:
    using Make = std::function<engine::Ref<engine::Scene>()>;

    explicit SceneFactory(const char* name) : _name(name) {}

    void set(Make make) { _make = std::move(make); }
    bool isSet() const { return static_cast<bool>(_make); }
    const char* name() const { return _name; }

    // A new scene, or null (logged) while none is registered.
    engine::Ref<engine::Scene> operator()() const {
        if (!_make) {
            engine::log("No %s scene to go to", _name);
            return nullptr;
        }
        return _make();
    }

private:
    const char* _name;
    Make _make;
};

// One line per scene.
namespace SceneFactories {
inline SceneFactory loading{"loading"};
inline SceneFactory mainMenu{"main menu"};
inline SceneFactory intro{"intro"};
// Front end: the continue and exit questions.
inline SceneFactory newGameConfirm{"continue question"};
inline SceneFactory exitConfirm{"exit question"};
inline SceneFactory about{"about"};
inline SceneFactory worldMap{"world map"};
inline SceneFactory itemStore{"item store"};
inline SceneFactory perkStore{"perk store"};
inline SceneFactory battle{"battle"};

// Replaces the running scene with the factory's through a fade; false (and nothing done) without one.
inline bool replaceWith(const SceneFactory& factory, float fadeSeconds = 0.25f) {
    engine::Ref<engine::Scene> next = factory();
    if (!next)
        return false;
    engine::Director::instance().replaceScene(next, fadeSeconds);
    return true;
}
} // namespace SceneFactories

// The scene factories and the front end's one way of moving between scenes.
#include "scenes/SceneFactories.h"

#include "engine/Director.h"
#include "engine/Log.h"

// An unset factory and one that returns null end alike: a log line with the name, and null for the
// caller to check.
engine::Ref<engine::Scene> SceneFactories::make(const Factory& factory, const char* name) {
    engine::Ref<engine::Scene> scene = factory ? factory() : nullptr;
    if (!scene)
        engine::log("No scene for %s", name);
    return scene;
}

// The scene is made before the director is touched, so a failed make leaves the running scene in
// place.
bool SceneFactories::replaceWith(const Factory& factory, const char* name) {
    engine::Ref<engine::Scene> scene = make(factory, name);
    if (!scene)
        return false;
    engine::Director::instance().replaceScene(scene, kFadeSeconds);
    return true;
}

void SceneFactories::reset() {
    for (Factory* factory : {&loading, &menu, &intro, &newGameConfirm, &exitConfirm, &about, &worldMap,
                             &itemStore, &perkStore, &battle})
        *factory = nullptr;
}

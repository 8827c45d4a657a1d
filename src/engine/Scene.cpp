// Scene: sized to the window when created, so children can lay out against it.
#include "engine/Scene.h"

#include "engine/Director.h"

namespace engine {

Ref<Scene> Scene::create() {
    return make<Scene>();
}

Scene::Scene() {
    setContentSize(Director::instance().windowSize());
}

} // namespace engine

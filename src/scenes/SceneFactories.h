// Where the game's scenes come from: one settable factory a scene, so that a scene names the next
// one without depending on it, and a test puts a stand-in in its place. registerGameScenes fills
// them; an empty factory is logged and the scene stays where it is.
#pragma once

#include "engine/Object.h"
#include "engine/Scene.h"

#include <functional>

struct SceneFactories {
    using Factory = std::function<engine::Ref<engine::Scene>()>;

    static inline Factory loading;
    static inline Factory menu;
    static inline Factory intro;
    static inline Factory newGameConfirm;
    static inline Factory exitConfirm;
    static inline Factory about;
    static inline Factory worldMap;
    static inline Factory itemStore;
    static inline Factory perkStore;
    static inline Factory battle;

    // The factory's scene, or null (logged with `name`) when it has none.
    static engine::Ref<engine::Scene> make(const Factory& factory, const char* name);
    // Replaces the running scene with the factory's through the front end's 0.25 s cross-fade;
    // false (and nothing happens) without a scene.
    static bool replaceWith(const Factory& factory, const char* name);
    // Empties every factory (tests; registerGameScenes fills them again).
    static void reset();

    static constexpr float kFadeSeconds = 0.25f;
};

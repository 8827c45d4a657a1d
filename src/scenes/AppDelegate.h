// AppDelegate: the application object. Configures the screen and the frame rate at start-up,
// seeds the start flags of the value store and runs the first scene; on the way to the background
// it pauses the battle, saves and silences the sound; on the way back it resumes and restores.
#pragma once

#include "engine/Application.h"
#include "engine/Object.h"
#include "engine/Scene.h"

#include <functional>

class AppDelegate : public engine::Application {
public:
    using SceneFactory = std::function<engine::Ref<engine::Scene>()>;
    using SaveRoutine = std::function<void()>;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void applicationDidBecomeActive() override;
    void applicationWillResignActive() override;

    // Saves the game through the save routine; the background steps call it.
    void _onSave();

    // The scene start-up runs first: the game's own (registerGameScenes) or the one the host
    // chooses. Without one, a plain stand-in scene; null puts the stand-in back.
    static void setFirstSceneFactory(SceneFactory factory);
    static bool hasFirstSceneFactory();
    // The game's save routine (the loading scene's save). The default logs "START SAVE" and
    // flushes the settings store.
    static void setSaveRoutine(SaveRoutine routine);
    // Runs at launch once the start flags are set, right before the first scene is built (the
    // stored progress must be loaded before a resumed battle builds itself). Default: nothing.
    static void setStartUpRoutine(SaveRoutine routine);
    // Tests only: the default factory, save routine and start-up routine again.
    static void resetForTesting();
};

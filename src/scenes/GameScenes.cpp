// The registry of the game's scenes: the loading scene runs first and every front-end scene finds
// the next one through SceneFactories.
#include "scenes/GameScenes.h"

#include "progress/SaveData.h"
#include "scenes/AppDelegate.h"
#include "scenes/SceneFactories.h"
#include "world/AppWorld.h"

// Front end: loading, menu, intro, confirmations, about.
#include "scenes/SceneAbout.h"
#include "scenes/SceneConfirm.h"
#include "scenes/SceneIntro.h"
#include "scenes/SceneLoading.h"
#include "scenes/SceneMenu.h"

void registerGameScenes() {
    AppDelegate::setSaveRoutine([] { SaveData::doSaveData(); });

    // Front end: loading, menu, intro, confirmations, about. The loading scene puts the defaults
    // in place and loads the stored game itself.
    AppDelegate::setStartUpRoutine(nullptr);
    AppDelegate::setFirstSceneFactory(SceneLoading::scene);
    SceneFactories::loading = SceneLoading::scene;
    SceneFactories::menu = SceneMenu::scene;
    SceneFactories::intro = SceneIntro::scene;
    SceneFactories::newGameConfirm = SceneNewGameConfirm::scene;
    SceneFactories::exitConfirm = SceneExitConfirm::scene;
    SceneFactories::about = SceneAbout::scene;
    SceneFactories::battle = [] { return AppWorld::scene(); };
    AppWorld::setExitHandler([](AppWorld::Exit exit) {
        if (exit == AppWorld::Exit::MainMenu)
            SceneFactories::replaceWith(SceneFactories::menu, "the main menu");
        else
            SceneFactories::replaceWith(SceneFactories::worldMap, "the world map");
    });
}

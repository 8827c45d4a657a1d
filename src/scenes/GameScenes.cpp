// The registry of the game's scenes: the loading scene runs first, and scenes reach each other
// through SceneFactories.
#include "scenes/GameScenes.h"

#include "progress/SaveData.h"
#include "scenes/AppDelegate.h"
#include "scenes/SceneFactories.h"
#include "scenes/SceneStore.h"
#include "scenes/SceneStorePerks.h"
#include "scenes/SceneWorldMap.h"
#include "world/AppWorld.h"

// Front end: loading, menu, intro, questions, about.
#include "scenes/SceneAbout.h"
#include "scenes/SceneConfirm.h"
#include "scenes/SceneIntro.h"
#include "scenes/SceneLoading.h"
#include "scenes/SceneMenu.h"

void registerGameScenes() {
    AppDelegate::setSaveRoutine([] { SaveData::doSaveData(); });

    // World map and stores.
    SceneFactories::worldMap.set(&SceneWorldMap::scene);
    SceneFactories::itemStore.set(&SceneStore::scene);
    SceneFactories::perkStore.set(&SceneStorePerks::scene);
    SceneFactories::battle.set([] { return AppWorld::scene(); });
    AppWorld::setExitHandler([](AppWorld::Exit exit) {
        SceneFactories::replaceWith(exit == AppWorld::Exit::WorldMap ? SceneFactories::worldMap
                                                                     : SceneFactories::mainMenu);
    });

    // Front end: loading, menu, intro, questions, about. The loading scene puts the defaults in
    // place and loads the stored game itself, so nothing runs before the first scene; a host that
    // skips it (straight into a battle) sets SaveData::startUp as its start-up routine.
    AppDelegate::setStartUpRoutine(nullptr);
    AppDelegate::setFirstSceneFactory(&SceneLoading::scene);
    SceneFactories::loading.set(&SceneLoading::scene);
    SceneFactories::mainMenu.set(&SceneMenu::scene);
    SceneFactories::intro.set(&SceneIntro::scene);
    SceneFactories::newGameConfirm.set(&SceneNewGameConfirm::scene);
    SceneFactories::exitConfirm.set(&SceneExitConfirm::scene);
    SceneFactories::about.set(&SceneAbout::scene);
}

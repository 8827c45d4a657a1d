// The registry of the game's scenes. The application object runs its stand-in (and the desktop its
// sheet viewer) until the loading scene registers itself here as the first scene, with
// AppDelegate::setFirstSceneFactory. Scenes reach each other through SceneFactories.
#include "scenes/GameScenes.h"

#include "progress/SaveData.h"
#include "scenes/AppDelegate.h"
#include "scenes/SceneFactories.h"
#include "scenes/SceneStore.h"
#include "scenes/SceneStorePerks.h"
#include "scenes/SceneWorldMap.h"
#include "world/AppWorld.h"

void registerGameScenes() {
    AppDelegate::setSaveRoutine([] { SaveData::doSaveData(); });
    // Until the loading scene runs them itself: the defaults and the stored progress at launch.
    AppDelegate::setStartUpRoutine(SaveData::startUp);

    // World map and stores.
    SceneFactories::worldMap.set(&SceneWorldMap::scene);
    SceneFactories::itemStore.set(&SceneStore::scene);
    SceneFactories::perkStore.set(&SceneStorePerks::scene);
    SceneFactories::battle.set([] { return AppWorld::scene(); });
    AppWorld::setExitHandler([](AppWorld::Exit exit) {
        SceneFactories::replaceWith(exit == AppWorld::Exit::WorldMap ? SceneFactories::worldMap
                                                                     : SceneFactories::mainMenu);
    });
}

// The registry of the game's scenes. None is written yet: the application object runs its
// stand-in (and the desktop its sheet viewer) until the loading scene registers itself here as
// the first scene, with AppDelegate::setFirstSceneFactory.
#include "scenes/GameScenes.h"

#include "progress/SaveData.h"
#include "scenes/AppDelegate.h"

void registerGameScenes() {
    AppDelegate::setSaveRoutine([] { SaveData::doSaveData(); });
    // Until the loading scene runs them itself: the defaults and the stored progress at launch.
    AppDelegate::setStartUpRoutine(SaveData::startUp);
}

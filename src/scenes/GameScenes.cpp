// The registry of the game's scenes. None is written yet: the application object runs its
// stand-in (and the desktop its sheet viewer) until the loading scene registers itself here as
// the first scene, with AppDelegate::setFirstSceneFactory.
#include "scenes/GameScenes.h"

void registerGameScenes() {}

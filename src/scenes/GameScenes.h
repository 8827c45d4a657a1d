// The game's own scenes, handed to the application object in one place: each scene that joins
// the game registers its factory in registerGameScenes, and every host calls it before launching.
// A host can then tell a game that has its scenes from one that does not have them yet.
#pragma once

void registerGameScenes();

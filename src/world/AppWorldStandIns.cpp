// AppWorld: the smallest stand-ins for what later subsystems bring to the battle: saving (the
// progress without the battle snapshot) and leaving the scene (through the exit handler).
#include "world/AppWorld.h"

#include "engine/Log.h"
#include "framework/TGCloud.h"
#include "framework/TGCloudKeys.h"
#include "progress/SaveData.h"

void AppWorld::_doSaveResults() {
    // The battle snapshot comes with the resumed battle; the progress is saved now.
    SaveData::doSaveData();
}

void AppWorld::_leave(Exit exit) {
    const char* where = exit == Exit::WorldMap ? "world map" : "main menu";
    if (!_exitHandler()) {
        engine::log("Battle over: no %s to go to", where);
        return;
    }
    _exitHandler()(exit);
}

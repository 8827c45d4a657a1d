// AppWorld: the smallest stand-in for what a later subsystem brings to the battle: leaving the
// scene (through the exit handler).
#include "world/AppWorld.h"

#include "engine/Log.h"
#include "framework/TGCloud.h"
#include "framework/TGCloudKeys.h"

void AppWorld::_leave(Exit exit) {
    const char* where = exit == Exit::WorldMap ? "world map" : "main menu";
    if (!_exitHandler()) {
        engine::log("Battle over: no %s to go to", where);
        return;
    }
    _exitHandler()(exit);
}

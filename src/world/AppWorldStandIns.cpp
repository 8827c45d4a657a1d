// AppWorld: the smallest stand-ins for what later subsystems bring to the battle: conversations
// (one tap dismisses a whole conversation), the result screen (it logs; Back ends it), saving (the
// progress without the battle snapshot) and leaving the scene (through the exit handler).
#include "world/AppWorld.h"

#include "engine/Log.h"
#include "framework/TGCloud.h"
#include "framework/TGCloudKeys.h"

void AppWorld::_queueConversation(int lines) {
    _dialogQueue.push_back(lines);
}

void AppWorld::_dismissDialog() {
    if (_dialogQueue.empty())
        return;
    _dialogQueue.erase(_dialogQueue.begin());
    if (!_dialogQueue.empty())
        return;
    if (_gameState == STATE_TUTORIAL) {
        _tutorialStep = 9;
        TGCloud::instance()->setBoolean(CloudKey::BOOL_TUTORIAL_COMPLETED, true);
        setGameState(STATE_ITEM_CHOICE);
    } else if (_gameState == STATE_INTRO) {
        setGameState(STATE_FIGHT);
    }
}

void AppWorld::_onShowStarResult() {
    // The defeat's input lock lasts until the result screen opens.
    _inputLocked = false;
    TGCloud* store = TGCloud::instance();
    engine::log("Result: wave %i of %zu, health %i", storedInt(store->getNumber(CloudKey::NUMBER_GAME_WAVE)),
                _waves.size(), storedInt(store->getNumber(CloudKey::NUMBER_GAME_HEALTH)));
}

void AppWorld::_leave(Exit exit) {
    const char* where = exit == Exit::WorldMap ? "world map" : "main menu";
    if (!_exitHandler()) {
        engine::log("Battle over: no %s to go to", where);
        return;
    }
    _exitHandler()(exit);
}

// What the battle benches share: a headless 1280 × 720 director over the build's pack with a fixed
// seed and a fresh store, and the way into the fight through real touches.
#pragma once

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/Services.h"
#include "engine/TextureCache.h"
#include "framework/ConstantsApp.h"
#include "framework/TGCloud.h"
#include "framework/TGCloudKeys.h"
#include "framework/TGEvents.h"
#include "framework/TGFormulas.h"
#include "world/AppWorld.h"

#include "AllocationCounter.h"

#include <cstdint>
#include <string>

namespace bench {

inline void configureBattle(uint64_t seed) {
    auto& director = engine::Director::instance();
    director.purge();
    engine::NotificationCenter::instance().removeAll();
    TGCloud::resetForTesting();
    engine::Services::reset();
    engine::setLogSink([](const std::string&) {});
    director.setFrameSize({1280, 720});
    director.setDesignResolution(1280, 720);
    ConstantsApp::setGraphicsType(3, 1280, 720);
    TGCloud::instance()->setNumber(CloudKey::WIDTH_ORI, 1280);
    TGCloud::instance()->setNumber(CloudKey::HEIGHT_ORI, 720);
    ConstantsApp::makeScreenSize(true);
    const std::string assets = std::string(FENCELINE_BINARY_DIR) + "/assets";
    engine::TextureCache::shared().setAssetRoot(assets);
    engine::Services::files().setAssetRoot(assets);
    TGFormulas::fixSeed(seed);
    TGCloud::instance()->setBoolean(CloudKey::BOOL_TUTORIAL_COMPLETED, true);
}

// Opens the point's battle in its own mode as the running scene.
inline AppWorld* openBattle(int poi) {
    auto& director = engine::Director::instance();
    director.runWithScene(AppWorld::sceneForBattle(poi, 0));
    return AppWorld::fromScene(director.runningScene());
}

// Plays an opened battle up to the fight: the item choice fills itself after the first half
// second, then one tap at the screen centre per line of the intro (at most 20).
inline void playToFight(AppWorld* world) {
    auto& director = engine::Director::instance();
    for (int i = 0; i < 31; ++i)
        director.mainLoop();
    const int finger = 1;
    const engine::Vec2 centre = director.frameToDesign({640, 360});
    const int state = world->gameState();
    for (int i = 0; i < 20 && world->gameState() == state && world->dialogQueueSize() > 0; ++i) {
        director.handleTouches(engine::TouchPhase::Began, {&finger, 1}, {&centre, 1});
        director.handleTouches(engine::TouchPhase::Ended, {&finger, 1}, {&centre, 1});
        director.mainLoop();
    }
}

// A hundred puffs in a 10 × 10 grid over the camera's view, started again (each runs for a while
// and the pool reuses them, so a bench restarts them every so often to keep the pool full).
inline void restartPuffs(const AppWorld* world) {
    for (int i = 0; i < 100; ++i) {
        TGPoint at = TGPointMath::makeX(world->cameraPosition().x + static_cast<float>(i % 10) * 40,
                                        world->cameraPosition().y + static_cast<float>(i / 10) * 30, 0);
        engine::NotificationCenter::instance().post(
            ConstantsEvent::EVENT_SPAWN_POOF,
            ConstantsEvent::dictForEventSpawnPoof(11, at, {255, 255, 255}).get());
    }
}

// One director frame of the fight with its heap allocations counted (and traced when asked for);
// the building's health is put back after it so the fight goes on. Returns the allocations made.
inline uint64_t countedFightFrame() {
    const uint64_t before = allocationCount();
    openAllocationTrace();
    engine::Director::instance().mainLoop();
    const uint64_t made = allocationCount() - before;
    closeAllocationTrace("fight frame");
    TGCloud::instance()->setNumber(CloudKey::NUMBER_GAME_HEALTH, 100);
    return made;
}

} // namespace bench

// A launch of the game: the front end under the real application object, director, scheduler and notification
// centre, on the generated asset pack and an in-memory settings store: launch runs the loading scene as the
// game does; the world map and the battle are stand-ins a test can recognise; taps go in through the
// director's entry point at a button's picture.
#pragma once

#include "framework/FrameworkFixture.h"

#include "engine/Services.h"
#include "engine/TextureCache.h"
#include "framework/TGCloudKeys.h"
#include "framework/TGFormulas.h"
#include "framework/TGScene.h"
#include "progress/ManagerUnlocks.h"
#include "scenes/AlertView.h"
#include "scenes/AppDelegate.h"
#include "scenes/GameScenes.h"
#include "scenes/SceneConfirm.h"
#include "scenes/SceneFactories.h"
#include "world/AppWorld.h"

#include <cmath>
#include <string>

// Stand-ins for the world map and the battle.
class StandInWorldMap : public TGScene {};
class StandInBattle : public TGScene {};

class LaunchFixture : public FrameworkFixture {
protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        engine::Services::setAssetRoot(std::string(FENCELINE_BINARY_DIR) + "/assets");
        TGFormulas::fixSeed(7);
        ManagerUnlocks::instance()->resetToInitialLevels();
        AppDelegate::resetForTesting();
        registerGameScenes();
        SceneFactories::worldMap.set([] { return TGScene::scene<StandInWorldMap>(); });
        SceneFactories::battle.set([] { return TGScene::scene<StandInBattle>(); });
        SceneExitConfirm::setQuitRoutine([this] { ++quits; });
    }

    void TearDown() override {
        engine::Director::instance().purge();
        SceneExitConfirm::setQuitRoutine(nullptr);
        AppWorld::setExitHandler(nullptr);
        for (SceneFactory* factory :
             {&SceneFactories::loading, &SceneFactories::mainMenu, &SceneFactories::intro,
              &SceneFactories::newGameConfirm, &SceneFactories::exitConfirm, &SceneFactories::about,
              &SceneFactories::worldMap, &SceneFactories::itemStore, &SceneFactories::perkStore,
              &SceneFactories::battle})
            factory->set(nullptr);
        AppDelegate::resetForTesting();
        FrameworkFixture::TearDown();
        engine::TextureCache::shared().removeAllTextures();
        engine::TextureCache::shared().setAssetRoot("");
    }

    // A fresh process: the application object starts and runs the loading scene.
    void launch() { ASSERT_TRUE(app.applicationDidFinishLaunching()); }

    // Replaces the running scene at once; it has entered (and the one before is gone) after a frame.
    template <typename T>
    static T* present(engine::Ref<engine::Scene> scene) {
        engine::Director::instance().replaceScene(scene, 0);
        frames(1);
        return shown<T>();
    }

    static int framesFor(float seconds) { return static_cast<int>(std::lround(seconds * 60)); }

    // The screen of type T shown now (the incoming one during a fade), or null.
    template <typename T>
    static T* shown() {
        engine::Scene* scene = engine::Director::instance().runningScene();
        if (!scene)
            return nullptr;
        for (const auto& child : scene->children())
            if (auto* found = dynamic_cast<T*>(child.get()))
                return found;
        return nullptr;
    }

    // Steps until a scene of type T is shown and its fade has finished (at most `seconds`).
    template <typename T>
    T* waitFor(float seconds = 5) {
        for (int i = 0; i < framesFor(seconds); ++i) {
            T* scene = shown<T>();
            if (scene && scene->entered())
                return scene;
            frames(1);
        }
        return nullptr;
    }

    // The centre of a button's picture in view coordinates (y downwards).
    static engine::Vec2 centreOf(const TGButtonObject* button) {
        engine::Rect bounds = button->element()->currentBounds();
        return {bounds.origin.x + bounds.size.width / 2, bounds.origin.y + bounds.size.height / 2};
    }
    static void tapButton(const TGButtonObject* button) {
        engine::Vec2 p = centreOf(button);
        tap(1, p.x, p.y);
    }
    // One of an alert's two buttons, tapped; its callback comes on the next step.
    static void tapAlertButton(const AlertView* alert, int index) {
        if (!alert) {
            ADD_FAILURE() << "no alert open";
            return;
        }
        engine::Vec2 p = alert->buttonCentre(index);
        tap(1, p.x, ConstantsApp::_screenSize.height - p.y);
        frames(1);
    }
    static void back() { engine::Director::instance().keyBack(); }
    static void type(const char* text) { engine::Director::instance().textInput(text); }

    // The ShowAD messages sent, by their "type", in order.
    std::vector<std::string> adTypes() const {
        std::vector<std::string> types;
        for (const auto& message : host->messagesNamed("ShowAD")) {
            size_t at = message.jsonParameters.find("\"type\":\"");
            types.push_back(at == std::string::npos
                                ? ""
                                : message.jsonParameters.substr(
                                      at + 8, message.jsonParameters.find('"', at + 8) - at - 8));
        }
        return types;
    }

    AppDelegate app;
    int quits = 0;
};

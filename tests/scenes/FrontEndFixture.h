// The front-end fixture: the battle fixture's engine, pack and value store, plus the game's scene
// factories (the world map, the stores and the battle; a bare scene stands in for the menu and the
// intro, counting how often each was built), fresh unlocks and stars, and a player's presses:
// a finger down on a frame and up on the next, through the director.
#pragma once

#include "world/BattleFixture.h"

#include "engine/Director.h"
#include "progress/ManagerStars.h"
#include "progress/ManagerUnlocks.h"
#include "scenes/GameScenes.h"
#include "scenes/SceneFactories.h"

#include <map>
#include <string>

class FrontEndFixture : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        ManagerUnlocks::instance()->resetToInitialLevels();
        ManagerStars::instance()->resetStars();
        registerGameScenes();
        for (SceneFactory* standIn : {&SceneFactories::mainMenu, &SceneFactories::intro})
            standIn->set([this, standIn] {
                ++built[standIn->name()];
                return TGScene::scene<TGScene>();
            });
    }

    void TearDown() override {
        for (SceneFactory* factory :
             {&SceneFactories::mainMenu, &SceneFactories::intro, &SceneFactories::worldMap,
              &SceneFactories::itemStore, &SceneFactories::perkStore, &SceneFactories::battle})
            factory->set(nullptr);
        BattleFixture::TearDown();
    }

    // Runs the scene and lets its panels slide in.
    void open(engine::Ref<engine::Scene> scene, int settleFrames = 40) {
        engine::Director::instance().runWithScene(scene);
        frames(settleFrames);
    }

    template <typename T>
    static T* running() {
        engine::Scene* scene = engine::Director::instance().runningScene();
        if (!scene)
            return nullptr;
        for (const auto& child : scene->children())
            if (auto* layer = dynamic_cast<T*>(child.get()))
                return layer;
        return nullptr;
    }

    // The centre of an element's picture on the screen (view coordinates, y downwards).
    static engine::Vec2 centreOf(const TGElement* element) {
        engine::Rect box = element->currentBounds();
        return {box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2};
    }

    // A finger down on one frame and up on the next, as a real tap is.
    static void press(float x, float y, int finger = 1) {
        touchDown(finger, x, y);
        frames(1);
        touchUp(finger, x, y);
        frames(1);
    }
    static void press(engine::Vec2 p) { press(p.x, p.y); }
    static void pressButton(const TGButtonObject* button) { press(centreOf(button->element())); }

    static void backKey() { engine::Director::instance().keyBack(); }

    // Frames until the running scene is a T (at most 10 s); null when it never is.
    template <typename T>
    T* waitFor(int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            if (T* layer = running<T>(); layer && engine::Director::instance().outgoingScene() == nullptr)
                return layer;
            frames(1);
        }
        return running<T>();
    }

    std::map<std::string, int> built;
};

// The battle fixture: AppWorld under the headless director on the generated asset pack, a seeded
// generator, a fresh value store, a recording host and audio player. Tests act as a player does:
// touches go in through the director's entry point at the screen point a world point shows at,
// frames are stepped at 1/60 s, and the scene's lists and the value store are read back.
#pragma once

#include "framework/FrameworkFixture.h"

#include "definitions/Database.h"
#include "engine/Files.h"
#include "engine/Services.h"
#include "engine/TextureCache.h"
#include "framework/TGCloudKeys.h"
#include "framework/TGFormulas.h"
#include "world/AppWorld.h"

#include <cmath>
#include <string>

// A creature that stands where it enters: enough for the scene's lists, counts and timers.
class TestCreature : public EntityEnemyBase {
public:
    explicit TestCreature(int type) : _type(type) {}
    int enemyType() const override { return _type; }

private:
    int _type;
};

// The same with more health than a screen clear takes (and no scaling by wave).
class HardyCreature : public TestCreature {
public:
    using TestCreature::TestCreature;
    float statBaseHP() const override { return 500; }
    bool doesScaleHP() const override { return false; }
};

class BattleFixture : public FrameworkFixture {
protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        const std::string assets = std::string(FENCELINE_BINARY_DIR) + "/assets";
        engine::TextureCache::shared().setAssetRoot(assets);
        engine::Services::files().setAssetRoot(assets);
        TGFormulas::fixSeed(7);
        AppWorld::setEnemyFactory([](int type, TGSpriteBatch* batch, GAME_MODE mode, TileDef* tile) {
            return engine::Ref<EntityEnemyBase>(
                EntityEnemyBase::createOnTile<TestCreature>(batch, mode, tile, type));
        });
        TGCloud::instance()->setBoolean(CloudKey::BOOL_TUTORIAL_COMPLETED, true);
        // The registry stores the scale modifier once per process; the store is fresh per test.
        Database::instance();
        setNumber(CloudKey::NUMBER_GAME_SCALE_MOD, Database::scaleModForScreenWidth(480));
    }

    void TearDown() override {
        world = nullptr;
        AppWorld::setEnemyFactory(nullptr);
        AppWorld::setExitHandler(nullptr);
        FrameworkFixture::TearDown();
        engine::TextureCache::shared().removeAllTextures();
        engine::TextureCache::shared().setAssetRoot("");
    }

    // Opens the battle of the point in the mode (0: the point's own) as the running scene.
    AppWorld* start(int poi, int mode = 0) {
        engine::Director::instance().runWithScene(AppWorld::sceneForBattle(poi, mode));
        world = AppWorld::fromScene(engine::Director::instance().runningScene());
        return world;
    }

    // Opens the battle and plays up to the fight: the item choice fills itself after the first
    // half second, a tap per line reads the intro conversation.
    AppWorld* startFight(int poi, int mode = 0) {
        start(poi, mode);
        frames(31);
        readConversation();
        return world;
    }

    // Taps once per line while a conversation state shows one (at most 20 taps).
    void readConversation() {
        int state = world->gameState();
        for (int i = 0; i < 20 && world->gameState() == state && world->dialogQueueSize() > 0; ++i)
            tapScreen(ConstantsApp::_screenCenter.x, ConstantsApp::_screenCenter.y);
    }

    // Steps until the camera has arrived (at most 5 s).
    void settleCamera() {
        for (int i = 0; i < 300 && world->isCameraMoving(); ++i)
            frames(1);
        frames(1);
    }

    static int framesFor(float seconds) { return static_cast<int>(std::lround(seconds * 60)); }

    // The screen point (view coordinates, y downwards) at which the world point is shown now.
    engine::Vec2 screenOf(TGPoint point) const {
        TGPoint cameraAt = world->cameraPosition();
        engine::Vec2 centre = ConstantsApp::_screenCenter;
        return {point.x - cameraAt.x + centre.x, point.y - cameraAt.y + centre.y};
    }

    static void tapScreen(float x, float y) { tap(1, x, y); }
    void tapWorld(TGPoint point) {
        engine::Vec2 p = screenOf(point);
        tap(1, p.x, p.y);
    }
    // A button's picture centre on the screen (buttons move with the camera).
    static void tapButton(const TGButtonObject* button) {
        TGPoint p = button->element()->position();
        tap(1, p.x, p.y);
    }
    // A one-finger drag in view coordinates, one move per step.
    static void drag(float x, float y, float dx, float dy, int steps) {
        touchDown(1, x, y);
        for (int i = 1; i <= steps; ++i)
            touchMove(1, x + dx * static_cast<float>(i) / static_cast<float>(steps),
                      y + dy * static_cast<float>(i) / static_cast<float>(steps));
        touchUp(1, x + dx, y + dy);
    }

    static float number(const char* key) { return TGCloud::instance()->getNumber(key); }
    static bool flag(const char* key) { return TGCloud::instance()->getBoolean(key); }
    static void setNumber(const char* key, float value) { TGCloud::instance()->setNumber(key, value); }
    static void setFlag(const char* key, bool value) { TGCloud::instance()->setBoolean(key, value); }

    static bool shown(const TGElement* element) {
        return element->sprite() && element->sprite()->isVisible();
    }

    AppWorld* world = nullptr;
};

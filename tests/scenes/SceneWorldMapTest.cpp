// The world map through a player's touches: the point selected on entry, the Go rules of chapters
// and challenges with the mode popup, the bottom bar's taps, the drag limits, the Back key's guard,
// the intro button, and one way out only.
#include "FrontEndFixture.h"

#include "definitions/Database.h"
#include "engine/SettingsStore.h"
#include "entities/EntityPOI.h"
#include "scenes/SceneWorldMap.h"

#include <gtest/gtest.h>

namespace {

class SceneWorldMapTest : public FrontEndFixture {
protected:
    SceneWorldMap* openMap(float poi = 0) {
        setNumber(CloudKey::NUMBER_GAME_POI_ID, poi);
        open(SceneWorldMap::scene());
        map = running<SceneWorldMap>();
        return map;
    }

    // Where a marker is shown on the screen now.
    engine::Vec2 markerOnScreen(int poi) const {
        const POIDef* definition = Database::instance()->getPOI(poi);
        float s = ConstantsApp::scaleConstant();
        return {definition->poiX() * s - map->camera.x + ConstantsApp::_screenCenter.x,
                definition->poiY() * s - map->camera.y + ConstantsApp::_screenCenter.y};
    }

    // Opens the location's chapter, its challenges and the following location.
    static void openLocation(const char* key) { ManagerUnlocks::instance()->setLevelForUnlock(key, 1); }

    SceneWorldMap* map = nullptr;
};

TEST_F(SceneWorldMapTest, EntrySelectsTheStoredPlayablePointAndCentresOnIt) {
    struct Case {
        float stored;
        const char* opened; // a location key raised first, or null
        int selected;
    };
    const Case cases[] = {
        {0, nullptr, 0},
        {4, "unlock_arcade", 4},
        {5, "unlock_lateshift", 5},
        {5, nullptr, 0},  // a locked challenge cannot be the selection
        {99, nullptr, 0}, // nor a point the registry does not know
        {2.5f, "unlock_oddity_barn", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        ManagerUnlocks::instance()->resetToInitialLevels();
        if (c.opened)
            openLocation(c.opened);
        openMap(c.stored);
        ASSERT_NE(map, nullptr);
        ASSERT_NE(map->selected(), nullptr);
        EXPECT_EQ(map->selected()->poiID(), c.selected);
        const POIDef* chosen = map->selected();
        EXPECT_EQ(map->locationLabel()->mainLabel()->string(), std::string(chosen->poiLocation()));
        EXPECT_EQ(map->missionLabel()->mainLabel()->string(), std::string(chosen->poiMission()));
        // Centred: the point a little above the middle, the camera inside the map.
        float s = ConstantsApp::scaleConstant();
        float expectedY = chosen->poiY() * s - 0.025f * ConstantsApp::_screenSize.height;
        EXPECT_FLOAT_EQ(map->camera.y, expectedY);
        EXPECT_GE(map->camera.x, ConstantsApp::_screenCenter.x);
        EXPECT_LE(map->camera.x, map->mapSize().width - ConstantsApp::_screenCenter.x);
    }
}

TEST_F(SceneWorldMapTest, GoStartsStoryAtOnceUntilTheNextLocationIsOpenThenAsksForTheMode) {
    struct Case {
        int poi;
        const char* opened;
        bool popup;       // Go opens the mode popup
        bool pickEndless; // then the popup's endless button
        float mode;
    };
    const Case cases[] = {
        {0, nullptr, false, false, GAME_MODE_STORY},
        {0, "unlock_arcade", true, false, GAME_MODE_STORY},
        {0, "unlock_arcade", true, true, GAME_MODE_ENDLESS},
        {1, "unlock_oddity_barn", false, false, GAME_MODE_CHALLENGE},
        // A challenge is a challenge even after its location was won.
        {2, "unlock_arcade", false, false, GAME_MODE_CHALLENGE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.poi);
        ManagerUnlocks::instance()->resetToInitialLevels();
        openLocation("unlock_oddity_barn");
        if (c.opened)
            openLocation(c.opened);
        setNumber(CloudKey::NUMBER_SAVE_ITEMS_LEVEL, 3);
        setNumber(CloudKey::NUMBER_SAVE_DAMAGED, 1);
        setFlag(CloudKey::BOOL_NEW_GAME, false);
        openMap(static_cast<float>(c.poi));
        ASSERT_EQ(map->selected()->poiID(), c.poi);
        pressButton(map->goButton());
        EXPECT_EQ(map->isModeSelectOpen(), c.popup);
        if (c.popup) {
            EXPECT_FALSE(map->isSwitching());
            pressButton(c.pickEndless ? map->modeEndlessButton() : map->modeStoryButton());
        }
        EXPECT_TRUE(map->isInputBlocked());
        EXPECT_FLOAT_EQ(number(CloudKey::NUMBER_GAME_MODE_TYPE), c.mode);
        EXPECT_FLOAT_EQ(number(CloudKey::NUMBER_GAME_POI_ID), static_cast<float>(c.poi));
        EXPECT_FLOAT_EQ(number(CloudKey::NUMBER_GAME_WORLD_TYPE),
                        static_cast<float>(Database::instance()->getPOI(c.poi)->levelType()));
        EXPECT_FLOAT_EQ(number(CloudKey::NUMBER_SAVE_ITEMS_LEVEL), 0);
        EXPECT_FLOAT_EQ(number(CloudKey::NUMBER_SAVE_DAMAGED), 0);
        EXPECT_TRUE(flag(CloudKey::BOOL_NEW_GAME));
        // The curtain covers the screen, then the battle of that point and mode fades in.
        AppWorld* battle = waitFor<AppWorld>();
        ASSERT_NE(battle, nullptr);
        EXPECT_EQ(battle->poi(), c.poi);
        EXPECT_EQ(static_cast<float>(battle->mode()), c.mode);
    }
}

TEST_F(SceneWorldMapTest, ThePopupCancelsAndHoldsTheMapStill) {
    openLocation("unlock_oddity_barn");
    openLocation("unlock_arcade");
    openMap(0);
    pressButton(map->goButton());
    ASSERT_TRUE(map->isModeSelectOpen());
    // While the popup is open no marker is selected and the map does not move.
    TGPoint before = map->camera;
    press(markerOnScreen(1));
    EXPECT_EQ(map->selected()->poiID(), 0);
    drag(200, 150, 100, 40, 5);
    frames(1);
    EXPECT_FLOAT_EQ(map->camera.x, before.x);
    EXPECT_FLOAT_EQ(map->camera.y, before.y);
    pressButton(map->modeCancelButton());
    EXPECT_FALSE(map->isModeSelectOpen());
    EXPECT_FALSE(map->isSwitching());
    press(markerOnScreen(1));
    EXPECT_EQ(map->selected()->poiID(), 1);
}

TEST_F(SceneWorldMapTest, ATapOverTheBottomBarNeverChangesTheSelection) {
    openLocation("unlock_oddity_barn");
    for (auto [w, h, type] : {std::tuple{480.0f, 320.0f, 2}, std::tuple{1280.0f, 720.0f, 3}}) {
        SCOPED_TRACE(w);
        configureScreen(type, w, h);
        setNumber(CloudKey::NUMBER_GAME_SCALE_MOD, Database::scaleModForScreenWidth(w));
        openMap(0);
        float s = ConstantsApp::scaleConstant();
        float bar = h - 68 * s;
        // Scroll until a challenge marker sits just inside the bar, then tap it.
        engine::Vec2 marker = markerOnScreen(1);
        drag(w / 2, h / 2, 0, (bar + 10 * s - marker.y) / 1.5f, 4);
        frames(30);
        marker = markerOnScreen(1);
        ASSERT_GT(marker.y, bar);
        ASSERT_LT(marker.y, h);
        logLines.clear();
        press(marker);
        EXPECT_EQ(map->selected()->poiID(), 0);
        EXPECT_EQ(logCount("Too Low!"), 1u);
        // The same marker a little higher is selected.
        drag(w / 2, h / 2, 0, -40 * s / 1.5f, 4);
        frames(30);
        marker = markerOnScreen(1);
        ASSERT_LT(marker.y, bar);
        press(marker);
        EXPECT_EQ(map->selected()->poiID(), 1);
    }
}

TEST_F(SceneWorldMapTest, DraggingStopsHalfAScreenInsideTheMap) {
    openMap(0);
    engine::Size screen = ConstantsApp::_screenSize;
    // The map follows the finger: moving right shows what lies left.
    drag(100, 100, 300, 150, 10);
    drag(100, 100, 300, 150, 10);
    frames(1);
    EXPECT_FLOAT_EQ(map->camera.x, screen.width / 2);
    EXPECT_FLOAT_EQ(map->camera.y, screen.height / 2);
    for (int i = 0; i < 6; ++i)
        drag(400, 300, -350, -250, 10);
    frames(1);
    EXPECT_FLOAT_EQ(map->camera.x, map->mapSize().width - screen.width / 2);
    EXPECT_FLOAT_EQ(map->camera.y, map->mapSize().height - screen.height / 2);
    // A small drag moves the camera by one and a half times the finger's way.
    TGPoint before = map->camera;
    drag(200, 200, 20, 10, 2);
    EXPECT_FLOAT_EQ(map->camera.x, before.x - 30);
    EXPECT_FLOAT_EQ(map->camera.y, before.y - 15);
}

TEST_F(SceneWorldMapTest, PanelsSlideAwayDuringADragAndBackAfterIt) {
    openMap(0);
    TGPoint home = map->goButton()->element()->position();
    touchDown(1, 200, 150);
    frames(20);
    touchMove(1, 220, 160);
    frames(40);
    EXPECT_GT(map->goButton()->element()->position().y, home.y);
    touchUp(1, 220, 160);
    frames(60);
    EXPECT_FLOAT_EQ(map->goButton()->element()->position().y, home.y);
}

TEST_F(SceneWorldMapTest, BackIsIgnoredForHalfASecondThenGoesToTheMenuOnce) {
    setNumber(CloudKey::NUMBER_GAME_POI_ID, 0);
    engine::Director::instance().runWithScene(SceneWorldMap::scene());
    map = running<SceneWorldMap>();
    frames(25);
    backKey();
    frames(1);
    EXPECT_FALSE(map->isSwitching());
    EXPECT_EQ(built["main menu"], 0);
    frames(10);
    backKey();
    backKey();
    EXPECT_TRUE(map->isInputBlocked());
    EXPECT_EQ(built["main menu"], 1);
    // The menu button does not build a second one either.
    pressButton(map->menuButton());
    EXPECT_EQ(built["main menu"], 1);
}

TEST_F(SceneWorldMapTest, WatchingTheIntroAgainTouchesNothingButItsFlag) {
    openLocation("unlock_arcade");
    openMap(4);
    std::map<std::string, engine::Value> before;
    for (const auto& [key, value] : *TGCloud::instance()->getFullDict())
        before.emplace(key, value);
    int unlocked = ManagerUnlocks::instance()->getLevelForUnlock("unlock_arcade");
    logLines.clear();
    pressButton(map->movieButton());
    EXPECT_EQ(built["intro"], 1);
    EXPECT_TRUE(flag(CloudKey::BOOL_REWATCHING_INTRO));
    EXPECT_EQ(logCount("START SAVE"), 0u);
    EXPECT_EQ(ManagerUnlocks::instance()->getLevelForUnlock("unlock_arcade"), unlocked);
    const engine::Dictionary& after = *TGCloud::instance()->getFullDict();
    for (const auto& [key, value] : before) {
        if (key == CloudKey::BOOL_REWATCHING_INTRO)
            continue;
        SCOPED_TRACE(key);
        const engine::Value* now = after.find(key);
        ASSERT_NE(now, nullptr);
        EXPECT_TRUE(*now == value);
    }
    // Leaving once: Go and the store answer nothing now.
    pressButton(map->goButton());
    pressButton(map->storeButton());
    EXPECT_FALSE(map->isInputBlocked());
    frames(60);
    EXPECT_EQ(running<AppWorld>(), nullptr);
}

TEST_F(SceneWorldMapTest, TheStoreButtonOpensTheStoreBehindTheCurtainOnce) {
    int stores = 0;
    SceneFactories::itemStore.set([&stores] {
        ++stores;
        return TGScene::scene<TGScene>();
    });
    openMap(0);
    pressButton(map->storeButton());
    EXPECT_TRUE(map->isInputBlocked());
    pressButton(map->goButton());
    frames(200);
    EXPECT_EQ(stores, 1);
    EXPECT_EQ(running<SceneWorldMap>(), nullptr);
    EXPECT_EQ(running<AppWorld>(), nullptr);
}

TEST_F(SceneWorldMapTest, AFinishedBattleReturnsToTheMapWithItsPointSelected) {
    openLocation("unlock_oddity_barn");
    openMap(2);
    pressButton(map->goButton());
    AppWorld* battle = waitFor<AppWorld>();
    ASSERT_NE(battle, nullptr);
    battle->setGameState(AppWorld::STATE_LEAVING);
    SceneWorldMap* back = waitFor<SceneWorldMap>();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->selected()->poiID(), 2);
}

} // namespace

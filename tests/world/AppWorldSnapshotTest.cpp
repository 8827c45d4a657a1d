// The battle snapshot within one process and the real SQLite store: the battle stores on
// "event_save_data", the save data writer saves, the holder is emptied and the reader loads it
// back (as a restart's start-up does), and a scene opened for the stored battle rebuilds itself
// from the text records. Across real processes: tests/host/BattleSnapshotTest.cpp.
#include "BattleFixture.h"

#include "engine/NotificationCenter.h"
#include "engine/SettingsStore.h"
#include "framework/TGEvents.h"
#include "progress/ManagerGameStorage.h"
#include "progress/ManagerUnlocks.h"
#include "progress/SaveData.h"

#include <filesystem>
#include <map>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

class BattleSnapshot : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        ManagerUnlocks::instance()->resetToInitialLevels();
        ManagerGameStorage::instance()->clear();
        folder = fs::temp_directory_path() /
                 ("fenceline-snapshot-" + std::to_string(getpid()) + "-" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        openStore();
    }
    void TearDown() override {
        BattleFixture::TearDown();
        ManagerGameStorage::instance()->clear();
        ManagerUnlocks::instance()->resetToInitialLevels();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    void openStore() {
        store = engine::SettingsStore::open((folder / engine::SettingsStore::kFileName).string());
        engine::Services::setSettings(store);
    }

    // What the application does on its way to the background: the event, then the save.
    void goToBackground() {
        engine::NotificationCenter::instance().post(ConstantsEvent::EVENT_SAVE_DATA);
        ASSERT_TRUE(SaveData::doSaveData());
    }

    // The battle goes, the store is opened again and read into an empty holder, and the stored
    // battle is opened.
    AppWorld* restartAndResume() {
        engine::Director::instance().purge();
        world = nullptr;
        ManagerGameStorage::instance()->clear();
        store = nullptr;
        openStore();
        EXPECT_TRUE(SaveData::doLoadData());
        engine::Ref<engine::Scene> scene = AppWorld::sceneForStoredBattle();
        EXPECT_NE(scene, nullptr);
        if (!scene)
            return nullptr;
        engine::Director::instance().runWithScene(scene);
        world = AppWorld::fromScene(engine::Director::instance().runningScene());
        return world;
    }

    std::map<std::string, std::string> storedRecords() const {
        std::map<std::string, std::string> found;
        for (const char* key : {"meters", "slots", "drops", "weapons", "enemies"}) {
            int count = store->getInt(key, -1);
            found[key] = std::to_string(count);
            for (int i = 0; i < count; ++i) {
                std::string element = key + std::to_string(i);
                found[element] = std::string(key) == "slots" ? std::to_string(store->getInt(element))
                                                             : store->getString(element);
            }
        }
        return found;
    }

    fs::path folder;
    engine::Ref<engine::SettingsStore> store;
};

} // namespace

TEST_F(BattleSnapshot, EveryStoredFieldOfCreaturesItemsDropsMetersAndSlotsComesBackAsItWas) {
    startFight(4);
    settleCamera();
    // A fence built on the lane, a coin lying by the building, creatures on their way.
    TileDef* target =
        Database::instance()->getQuadrant(world->currentQuadrant())->getTileWithLaneAndIndex(2, 4);
    TGPoint slot = world->slotButtons()[0]->element()->position();
    touchDown(1, slot.x, slot.y);
    frames(1);
    engine::Vec2 to = screenOf(target->position());
    touchMove(1, to.x, to.y);
    frames(1);
    touchUp(1, to.x, to.y);
    for (int i = 0; i < framesFor(8) && world->weapons().empty(); ++i)
        frames(1);
    ASSERT_EQ(world->weapons().size(), 1u);
    world->_addDrop(1, world->building()->position(), 1);
    frames(framesFor(3));
    ASSERT_FALSE(world->enemies().empty());
    ASSERT_FALSE(world->drops().empty());
    ASSERT_GT(world->buildTimers()[0]->cooldown(), 0);
    setNumber(CloudKey::NUMBER_GAME_HEALTH, 73);
    setNumber(CloudKey::NUMBER_GAME_SCORE, 12);
    setNumber(CloudKey::NUMBER_GAME_TIME_HASTE, 6.5f);
    setNumber(CloudKey::NUMBER_GAME_TIME_SUMMON, 0); // full
    const int wave = static_cast<int>(number(CloudKey::NUMBER_GAME_WAVE));
    const int quadrant = world->currentQuadrant();
    goToBackground();
    const std::map<std::string, std::string> before = storedRecords();
    const float timeLeft = store->getFloat(CloudKey::FLOAT_SNAP_WAVE_TIMER);
    EXPECT_EQ(before.at("weapons"), "1");
    EXPECT_EQ(before.at("meters0").substr(0, 1) != "0", true);

    ASSERT_NE(restartAndResume(), nullptr);
    EXPECT_EQ(world->gameState(), AppWorld::STATE_FIGHT);
    EXPECT_EQ(world->weapons().size(), 1u);
    EXPECT_EQ(world->weapons()[0]->tile(), target);
    EXPECT_TRUE(target->occupied());
    EXPECT_EQ(number(CloudKey::NUMBER_GAME_HEALTH), 73);
    EXPECT_EQ(number(CloudKey::NUMBER_GAME_HEALTH_MAX), 100);
    EXPECT_EQ(number(CloudKey::NUMBER_GAME_SCORE), 12);
    EXPECT_EQ(number(CloudKey::NUMBER_GAME_WAVE), wave);
    EXPECT_EQ(world->waveTimeLeft(), timeLeft);
    EXPECT_EQ(world->spawnTimer(), 5);
    EXPECT_EQ(world->currentQuadrant(), quadrant);
    EXPECT_EQ(world->itemSlots(), (std::vector<int>{0, 1, 2, -1, -1}));

    goToBackground();
    for (const auto& [key, record] : before)
        EXPECT_EQ(storedRecords()[key], record) << key;

    // The first frames of the fight: the haste runs down again with its icon shown, the summon
    // meter is full.
    frames(framesFor(1));
    EXPECT_LT(number(CloudKey::NUMBER_GAME_TIME_HASTE), 6.5f);
    EXPECT_GT(number(CloudKey::NUMBER_GAME_TIME_HASTE), 4.5f);
    EXPECT_EQ(number(CloudKey::NUMBER_GAME_TIME_SUMMON), 0);
    EXPECT_GE(audio->count("playEffect", "sounds/hm_summon_ready.mp3"), 1u);
}

TEST_F(BattleSnapshot, ABuildTimerStoredWithFourPointTwoOfEightSecondsLeftIsReadyFourPointTwoSecondsLater) {
    startFight(4);
    settleCamera();
    goToBackground();
    store->setString("meters1", "4.200000;8.000000");
    ASSERT_TRUE(store->flush());

    ASSERT_NE(restartAndResume(), nullptr);
    EntityBuildTimer* timer = world->buildTimers()[1].get();
    EXPECT_FLOAT_EQ(timer->cooldown(), 4.2f);
    EXPECT_FLOAT_EQ(timer->cooldownMax(), 8.0f);
    EXPECT_FALSE(timer->ready());
    EXPECT_TRUE(world->buildTimers()[0]->ready());
    // Timers stand while the scene waits for its first input (half a second), then count.
    frames(framesFor(0.5f + 4.2f) - 3);
    EXPECT_FALSE(timer->ready());
    frames(6);
    EXPECT_TRUE(timer->ready());
}

struct StoredStateCase {
    const char* name;
    int unlocked;   // items unlocked: more than five open the item choice
    int frames;     // played before the background
    int state;      // stored and resumed
    size_t toggles; // the item choice's cells
    size_t dialogs; // conversations waiting
};

class BattleSnapshotStates : public BattleSnapshot, public ::testing::WithParamInterface<StoredStateCase> {};

TEST_P(BattleSnapshotStates, ABattleStoredBeforeTheFightResumesAtTheStartOfItsState) {
    const StoredStateCase& c = GetParam();
    const char* more[] = {"unlock_item_tiger_trap", "unlock_item_sneezing_powder",
                          "unlock_item_crystal_flashlight"};
    for (int i = 3; i < c.unlocked; ++i)
        ManagerUnlocks::instance()->modifyLevelForUnlock(more[i - 3], 1);
    start(4);
    frames(c.frames);
    ASSERT_EQ(world->gameState(), c.state);
    goToBackground();

    ASSERT_NE(restartAndResume(), nullptr);
    EXPECT_EQ(world->gameState(), c.state);
    EXPECT_EQ(world->selectToggles().size(), c.toggles);
    EXPECT_EQ(world->dialogQueueSize(), c.dialogs);
    EXPECT_TRUE(world->enemies().empty());
}

INSTANTIATE_TEST_SUITE_P(States, BattleSnapshotStates,
                         ::testing::Values(StoredStateCase{"ItemChoice", 6, 31, AppWorld::STATE_ITEM_CHOICE,
                                                           12, 0},
                                           // The four lines of point 4's intro, shown again from the first.
                                           StoredStateCase{"Intro", 3, 31, AppWorld::STATE_INTRO, 0, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BattleSnapshot, ABattleLeftThroughTheMainMenuResumesInTheSameRunFromWhatItLeftBehind) {
    startFight(4);
    settleCamera();
    frames(framesFor(7));
    const size_t creatures = world->enemies().size();
    ASSERT_GT(creatures, 0u);
    world->_buttonPauseGame();
    world->_buttonMainMenu();
    // The scene goes; the holder keeps records of its entities, not the entities.
    engine::Director::instance().purge();
    world = nullptr;
    for (const engine::Value& element : ManagerGameStorage::instance()->getEnemies()->items())
        EXPECT_NE(element.as<engine::Array>(), nullptr);

    engine::Ref<engine::Scene> scene = AppWorld::sceneForStoredBattle();
    ASSERT_NE(scene, nullptr);
    engine::Director::instance().runWithScene(scene);
    world = AppWorld::fromScene(engine::Director::instance().runningScene());
    EXPECT_EQ(world->gameState(), AppWorld::STATE_FIGHT);
    EXPECT_EQ(world->enemies().size(), creatures);
}

TEST_F(BattleSnapshot, ABattleStoredOnceItsFightWasOverIsNotOfferedAgain) {
    startFight(4);
    goToBackground();
    for (int state : {AppWorld::STATE_FIGHT_OVER, AppWorld::STATE_RESULT, AppWorld::STATE_LEAVING}) {
        store->setInt(CloudKey::NUMBER_SNAP_STATE, state);
        ASSERT_TRUE(store->flush());
        ManagerGameStorage::instance()->clear();
        ASSERT_TRUE(SaveData::doLoadData());
        EXPECT_FALSE(AppWorld::hasStoredBattle()) << state;
        EXPECT_EQ(AppWorld::sceneForStoredBattle(), nullptr) << state;
    }
    store->setInt(CloudKey::NUMBER_SNAP_STATE, AppWorld::STATE_FIGHT);
    ASSERT_TRUE(store->flush());
    ManagerGameStorage::instance()->clear();
    ASSERT_TRUE(SaveData::doLoadData());
    EXPECT_TRUE(AppWorld::hasStoredBattle());
}

// The power-up icons are not stored: a resumed battle shows an icon again on its first fight
// frame when that power-up's stored time is above 0, and hides it when the time runs out.
TEST_F(BattleSnapshot, APowerUpCollectedBeforeTheStoreShowsItsIconAgainOnTheFirstFightFrame) {
    struct Case {
        const char* name;
        DROP_TYPE drop;
        const char* time;
        TGElement* (AppWorld::*running)() const;
        TGElement* (AppWorld::*other)() const;
    };
    const Case cases[] = {
        {"haste", DROP_HASTE, CloudKey::NUMBER_GAME_TIME_HASTE, &AppWorld::hasteIcon, &AppWorld::powerIcon},
        {"power", DROP_POWER, CloudKey::NUMBER_GAME_TIME_POWER, &AppWorld::powerIcon, &AppWorld::hasteIcon},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startFight(4);
        settleCamera();
        world->_addDrop(c.drop, world->building()->position(), 1);
        frames(15); // past the drop's touch delay
        ASSERT_EQ(world->drops().size(), 1u);
        engine::Vec2 at = screenOf(world->drops()[0]->position());
        touchDown(1, at.x, at.y);
        frames(1);
        touchUp(1, at.x, at.y);
        frames(framesFor(5));
        ASSERT_EQ((world->*c.running)()->getOpacity(), 255);
        const float left = number(c.time);
        ASSERT_NEAR(left, 15, 0.1f);
        goToBackground();

        ASSERT_NE(restartAndResume(), nullptr);
        EXPECT_EQ(number(c.time), left);
        EXPECT_EQ((world->*c.running)()->getOpacity(), 0) << "hidden until the fight's first frame";
        // The fight's first frame comes once the scene has waited half a second for input.
        frames(framesFor(0.5f) + 1);
        EXPECT_EQ((world->*c.running)()->getOpacity(), 255);
        EXPECT_EQ((world->*c.other)()->getOpacity(), 0) << "a power-up that does not run stays hidden";
        EXPECT_NEAR(number(c.time), left - 1.0f / 60, 1.5f / 60);
        frames(framesFor(left));
        EXPECT_EQ(number(c.time), 0);
        EXPECT_EQ((world->*c.running)()->getOpacity(), 0) << "hidden again once the time has run out";
        TearDown();
        SetUp();
    }
}

// A summon's show is not stored. A battle stored while one plays keeps its charge: it comes back
// with the meter full and the creatures untouched by the clear that was still to come, while a
// show that goes on in this run deals its one clear. Each battle takes exactly one clear per summon.
class BattleSnapshotSummon : public BattleSnapshot {
protected:
    void SetUp() override {
        BattleSnapshot::SetUp();
        AppWorld::setEnemyFactory([](int type, TGSpriteBatch* batch, GAME_MODE mode, TileDef* tile) {
            return engine::Ref<EntityEnemyBase>(
                EntityEnemyBase::createOnTile<HardyCreature>(batch, mode, tile, type));
        });
        engine::NotificationCenter::instance().observe(ConstantsEvent::EVENT_SPAWN_SCREEN_CLEAR, this,
                                                       [this](engine::Dictionary*) { ++clears; });
    }

    // The health of the creatures in the quadrant in view.
    std::vector<float> inView() const {
        std::vector<float> health;
        for (const auto& creature : world->enemies())
            if (creature->tile() && creature->tile()->quadrant() == world->currentQuadrant())
                health.push_back(creature->currentHP());
        return health;
    }

    // The fight with a creature in view and the meter full, half a second into a summon's show;
    // the creatures in view as they were when the icon was tapped.
    std::vector<float> midSummon() {
        startFight(4);
        settleCamera();
        TileDef* tile =
            Database::instance()->getQuadrant(world->currentQuadrant())->getTileWithLaneAndIndex(2, 4);
        EXPECT_NE(world->_addEnemyOfType(0, tile), nullptr);
        setNumber(CloudKey::NUMBER_GAME_TIME_SUMMON, 0.01f); // a summon power-up: full on the next frame
        frames(30);                                          // (and its ready sound's cool-down over)
        EXPECT_TRUE(world->summonMeter()->ready());
        std::vector<float> before = inView();
        EXPECT_FALSE(before.empty());
        tapButton(world->summonIcon());
        frames(30);
        EXPECT_TRUE(flag(CloudKey::BOOL_SUMMONING));
        return before;
    }

    void playOutSummon() {
        for (int i = 0; i < framesFor(30) && flag(CloudKey::BOOL_SUMMONING); ++i)
            frames(1);
        EXPECT_FALSE(flag(CloudKey::BOOL_SUMMONING));
    }

    // A resumed battle stored mid-summon: the creatures as they were before the clear, the meter
    // full on the fight's first frame with its ready sound, and one summon to be had, with one
    // clear of its own.
    void expectOneSummonToBeHad(const std::vector<float>& before) {
        const int clearsBefore = clears;
        const size_t readySounds = audio->count("playEffect", "sounds/hm_summon_ready.mp3");
        EXPECT_FALSE(flag(CloudKey::BOOL_SUMMONING));
        EXPECT_EQ(inView(), before);
        frames(framesFor(0.5f) + 1);
        EXPECT_TRUE(world->summonMeter()->ready());
        EXPECT_EQ(audio->count("playEffect", "sounds/hm_summon_ready.mp3"), readySounds + 1);
        tapButton(world->summonIcon());
        EXPECT_TRUE(flag(CloudKey::BOOL_SUMMONING));
        playOutSummon();
        EXPECT_EQ(clears, clearsBefore + 1);
        for (float health : inView())
            EXPECT_EQ(health, 400) << "one clear of 100, not two";
        EXPECT_FALSE(world->summonMeter()->ready());
    }

    int clears = 0;
};

TEST_F(BattleSnapshotSummon, SentToTheBackgroundTheShowGoesOnAndARestartHasTheSummonToBeHadAgain) {
    const std::vector<float> before = midSummon();
    goToBackground();
    EXPECT_EQ(store->getFloat(CloudKey::FLOAT_SNAP_SUMMON_TIMER, -1), 0) << "stored full";

    // This run: the show goes on and ends with its one clear, then the meter charges anew.
    playOutSummon();
    EXPECT_EQ(clears, 1);
    for (float health : inView())
        EXPECT_EQ(health, 400);
    EXPECT_GT(number(CloudKey::NUMBER_GAME_TIME_SUMMON), 85);

    ASSERT_NE(restartAndResume(), nullptr);
    expectOneSummonToBeHad(before);
}

TEST_F(BattleSnapshotSummon, LeftThroughThePauseMenuMidShowTheBattleResumesInTheSameRunWithTheSummon) {
    const std::vector<float> before = midSummon();
    // The pause button stays on during a show; its menu's main-menu button leaves the battle.
    tapButton(world->pauseButton());
    frames(1);
    ASSERT_TRUE(flag(CloudKey::BOOL_PAUSED));
    ASSERT_EQ(world->pauseButtons().size(), 4u);
    tapButton(world->pauseButtons()[3].get());
    frames(1);
    // The scene goes, its show unfinished; the holder keeps what the battle was.
    engine::Director::instance().purge();
    world = nullptr;
    EXPECT_EQ(clears, 0);

    engine::Ref<engine::Scene> scene = AppWorld::sceneForStoredBattle();
    ASSERT_NE(scene, nullptr);
    engine::Director::instance().runWithScene(scene);
    world = AppWorld::fromScene(engine::Director::instance().runningScene());
    expectOneSummonToBeHad(before);
}

// A coin's money comes with its popup a moment after the tap. A battle stored in that moment has
// the coin in the stored money already (a game stopped in the background keeps it), and the popup
// shown once the game is back credits nothing more; the coin is no longer on the stored map.
TEST_F(BattleSnapshot, ACoinTappedJustBeforeTheStoreIsStoredOnceAndPaidOnce) {
    startFight(4);
    settleCamera();
    const float money = number(CloudKey::NUMBER_SAVE_CURRENT_MONEY);
    world->_addDrop(DROP_COIN, world->building()->position(), 1);
    frames(15); // past the drop's touch delay
    ASSERT_EQ(world->drops().size(), 1u);
    const float amount = world->drops()[0]->amount();
    ASSERT_GT(amount, 0);
    engine::Vec2 at = screenOf(world->drops()[0]->position());
    touchDown(1, at.x, at.y);
    frames(1);
    touchUp(1, at.x, at.y);
    ASSERT_EQ(world->popupQueueSize(), 1u) << "picked up, its popup still to come";
    ASSERT_EQ(number(CloudKey::NUMBER_SAVE_CURRENT_MONEY), money);

    goToBackground();
    EXPECT_EQ(store->getFloat(CloudKey::NUMBER_SAVE_CURRENT_MONEY), money + amount);
    EXPECT_EQ(store->getInt("drops", -1), 0);
    frames(30); // the popup shows
    EXPECT_EQ(world->popupQueueSize(), 0u);
    EXPECT_EQ(number(CloudKey::NUMBER_SAVE_CURRENT_MONEY), money + amount);
    EXPECT_EQ(number(CloudKey::NUMBER_GAME_COINS_COLLECTED), amount);

    ASSERT_NE(restartAndResume(), nullptr);
    EXPECT_TRUE(world->drops().empty());
    EXPECT_EQ(number(CloudKey::NUMBER_SAVE_CURRENT_MONEY), money + amount);
    EXPECT_EQ(number(CloudKey::NUMBER_GAME_SCORE), amount);
}

// The messages to the app's Java side at their moments, through the recording host: every way out of
// the menu, the interstitial once after each load (a real store on disk), two live scenes during a
// fade, the callbacks each scene answers, the result banner's zone, and the battle's analytics (not
// sent again by a battle resumed from the store).
// The menu's second visit, the About screen's referral and the store's purchases have theirs in the
// tests of those scenes.
#include "FrontEndFixture.h"
#include "LaunchFixture.h"

#include "bridge/NativeBridge.h"
#include "definitions/ConstantsLevel.h"
#include "engine/NotificationCenter.h"
#include "engine/SettingsStore.h"
#include "framework/TGEvents.h"
#include "progress/ManagerGameStorage.h"
#include "progress/SaveData.h"
#include "scenes/SceneAbout.h"
#include "scenes/SceneIntro.h"
#include "scenes/SceneMenu.h"
#include "scenes/SceneStore.h"
#include "scenes/SceneWorldMap.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

using ::testing::ElementsAre;

namespace {

const std::string kDestroy = R"({"id":"","pubID":"","type":"destroy"})";

std::string adJson(ConstantsApp::AdZone zone, const char* type) {
    return std::string(R"({"id":")") + ConstantsApp::adZone(zone) + R"(","pubID":")" +
           ConstantsApp::publisherID() + R"(","type":")" + type + R"("})";
}

// The names of the messages sent, in order.
std::vector<std::string> names(const engine::RecordingHost& host) {
    std::vector<std::string> sent;
    for (const auto& message : host.messages())
        sent.push_back(message.name);
    return sent;
}

class MenuMessages : public LaunchFixture {
protected:
    // Launches, waits for the menu and past its first half second (Back is taken from then on).
    SceneMenu* toMenu() {
        launch();
        SceneMenu* menu = waitFor<SceneMenu>(3);
        frames(framesFor(0.6f));
        return menu;
    }

    void backgroundTrip() {
        app.applicationDidEnterBackground();
        app.applicationWillEnterForeground();
    }

    // One incoming message from the Java side, handed over as the main loop does.
    void incoming(const char* name) {
        host->queueIncoming(name, "{}");
        NativeBridge::instance().deliverPending();
    }
};

TEST_F(MenuMessages, EveryWayOutOfTheMenuTakesItsAdsDownOnceWithEmptyIds) {
    struct Case {
        const char* way;
        std::function<void()> before; // the progress that picks the way
        std::function<void(SceneMenu*)> leave;
        std::function<bool()> arrived;
    };
    auto play = [](SceneMenu* menu) { tapButton(menu->playButton()); };
    const Case cases[] = {
        {"play on a fresh game", [] {}, play, [] { return shown<SceneIntro>() != nullptr; }},
        {"play with the first chapter open",
         [] { ManagerUnlocks::instance()->setLevelForUnlock("unlock_oddity_barn", 1); }, play,
         [] { return shown<StandInWorldMap>() != nullptr; }},
        {"play with a stored battle",
         [] { TGCloud::instance()->setBoolean(CloudKey::BOOL_HAS_ACTIVE_GAME, true); }, play,
         [] { return shown<SceneNewGameConfirm>() != nullptr; }},
        {"the grown-ups' question answered", [] {},
         [](SceneMenu* menu) {
             tapButton(menu->infoButton());
             type(std::to_string(menu->expectedAnswer()).c_str());
             tapAlertButton(menu->alert(), 0);
         },
         [] { return shown<SceneAbout>() != nullptr; }},
        {"Back", [] {}, [](SceneMenu*) { back(); }, [] { return shown<SceneExitConfirm>() != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        TearDown();
        SetUp();
        SceneMenu* menu = toMenu();
        ASSERT_NE(menu, nullptr);
        c.before();
        c.leave(menu);
        frames(framesFor(0.5f));
        EXPECT_TRUE(c.arrived());
        std::vector<engine::RecordingHost::Message> ads = host->messagesNamed("ShowAD");
        ASSERT_EQ(ads.size(), 3u);
        EXPECT_EQ(ads[0].jsonParameters, adJson(ConstantsApp::AdZone::MenuBanner, "banner"));
        EXPECT_EQ(ads[1].jsonParameters, adJson(ConstantsApp::AdZone::MenuInterstitial, "interstitial"));
        EXPECT_EQ(ads[2].jsonParameters, kDestroy);
    }
}

TEST_F(MenuMessages, TheInterstitialIsAskedForAgainAfterTheNextLoad) {
    std::string folder = (std::filesystem::temp_directory_path() / "fenceline-bridge-XXXXXX").string();
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    const std::string path = folder + "/" + engine::SettingsStore::kFileName;
    for (int process = 1; process <= 2; ++process) {
        SCOPED_TRACE(process);
        if (process > 1) {
            TearDown();
            SetUp();
        }
        engine::Services::setSettings(engine::SettingsStore::open(path));
        ASSERT_NE(toMenu(), nullptr);
        EXPECT_THAT(adTypes(), ElementsAre("banner", "interstitial"));
        // The background saves the flag as the menu left it; the next load must not take it back.
        app.applicationDidEnterBackground();
        EXPECT_TRUE(engine::Services::settings().getBool(CloudKey::BOOL_LOAD_AD_SHOWN));
    }
    engine::Services::setSettings(nullptr);
    std::filesystem::remove_all(folder);
}

TEST_F(MenuMessages, BothScenesOfAFadeAnswerTheLifecycleAndTheJavaSide) {
    struct Case {
        const char* way;
        std::function<void(SceneMenu*)> leave;
        std::vector<std::string> tripDuringTheFade;
        size_t showAdAnswersDuringTheFade;
        std::vector<std::string> tripAfter;
    };
    const Case cases[] = {
        {"to the world map",
         [](SceneMenu* menu) {
             SceneFactories::worldMap.set(SceneWorldMap::scene);
             ManagerUnlocks::instance()->setLevelForUnlock("unlock_oddity_barn", 1);
             tapButton(menu->playButton());
         },
         {"QVXLogAppBackground", "QVXLogAppBackground", "QVXLogAppForeground", "QVXLogAppForeground"},
         2,
         {"QVXLogAppBackground", "QVXLogAppForeground"}},
        // The About screen answers the foreground only after its referral: the menu's answer alone.
        {"to the About screen",
         [](SceneMenu* menu) {
             tapButton(menu->infoButton());
             type(std::to_string(menu->expectedAnswer()).c_str());
             tapAlertButton(menu->alert(), 0);
         },
         {"QVXLogAppBackground", "QVXLogAppBackground", "QVXLogAppForeground"},
         1,
         {"QVXLogAppBackground"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        TearDown();
        SetUp();
        logLines.clear();
        SceneMenu* menu = toMenu();
        ASSERT_NE(menu, nullptr);
        c.leave(menu);
        frames(2);
        ASSERT_NE(engine::Director::instance().outgoingScene(), nullptr) << "the fade runs";
        host->clear();
        backgroundTrip();
        EXPECT_EQ(names(*host), c.tripDuringTheFade);
        // The menu's callback and the world map's, both still registered.
        incoming("ShowAD");
        EXPECT_EQ(logCount("Called ShowADNot"), c.showAdAnswersDuringTheFade);

        frames(framesFor(0.5f));
        ASSERT_EQ(engine::Director::instance().outgoingScene(), nullptr);
        host->clear();
        backgroundTrip();
        EXPECT_EQ(names(*host), c.tripAfter);
        // The menu took its group along, and a group is one name for every scene: the world map's
        // callback is gone with it, which costs the map only its log line.
        incoming("ShowAD");
        EXPECT_EQ(logCount("Called ShowADNot"), c.showAdAnswersDuringTheFade);
        EXPECT_EQ(logCount("Bridge: unknown message ShowAD"), 1u);
    }
}

TEST_F(MenuMessages, EveryScenesCallbacksOnlyLogTheirLine) {
    struct Case {
        const char* scene;
        std::function<engine::Ref<engine::Scene>()> make;
        std::vector<std::pair<const char*, const char*>> answers; // incoming name, log line
    };
    const Case cases[] = {
        {"menu", SceneMenu::scene, {{"ShowAD", "Called ShowADNot"}}},
        {"world map", SceneWorldMap::scene, {{"ShowAD", "Called ShowADNot"}}},
        {"item store",
         SceneStore::scene,
         {{"ShowAD", "Called ShowADNot"}, {"SampleSelector", "Called SceneStoreSelectors"}}},
        {"battle",
         [] { return AppWorld::sceneForBattle(4, 0); },
         {{"ShowAD", "Called ShowADNot"},
          {"LogAnalyticsEventWithContext", "Called LogAnalyticsEventWithContext"}}},
        {"About screen",
         SceneAbout::scene,
         {{"LogAnalyticsEventWithContextAD", "Called LogAnalyticsEventWithContextAD"}}},
    };
    launch();
    frames(framesFor(2.5f));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        // Alone: a scene before it would take the shared groups along when it goes.
        engine::Director::instance().purge();
        engine::Director::instance().runWithScene(c.make());
        frames(1);
        auto answers = c.answers;
        answers.emplace_back("QVXLogAppBackground", "Called QVXLogAppBackground");
        answers.emplace_back("QVXLogAppForeground", "Called QVXLogAppForeground");
        for (const auto& [name, line] : answers) {
            SCOPED_TRACE(name);
            size_t before = logCount(line);
            host->clear();
            incoming(name);
            EXPECT_EQ(logCount(line), before + 1);
            EXPECT_TRUE(host->messages().empty()) << "a reply changes nothing and sends nothing";
        }
    }
}

// ---- The battle --------------------------------------------------------------------------------

// The battle fixture with fresh unlocks and the game's scenes for the way out.
class BattleMessages : public FrontEndFixture {
protected:
    // Ends the fight: a win lets the last wave run out; a loss takes the health to 0.
    void finish(bool win) {
        if (win) {
            setNumber(CloudKey::NUMBER_GAME_WAVE, static_cast<float>(world->waves().size()) - 1);
            for (int i = 0; i < framesFor(400) && world->gameState() == AppWorld::STATE_FIGHT; ++i)
                frames(1);
        } else {
            setNumber(CloudKey::NUMBER_GAME_HEALTH, 0);
            frames(1);
        }
        ASSERT_EQ(world->gameState(), AppWorld::STATE_FIGHT_OVER);
        readConversation();
        for (int i = 0; i < framesFor(6) && world->gameState() == AppWorld::STATE_FIGHT_OVER; ++i)
            frames(1);
        ASSERT_EQ(world->gameState(), AppWorld::STATE_RESULT);
    }

    // Up to the fight; with more than five items owned the player picks the first five.
    void startChoosing(int poi, int mode = 0) {
        start(poi, mode);
        frames(31);
        if (world->gameState() == AppWorld::STATE_ITEM_CHOICE) {
            for (size_t cell = 0; cell < 5; ++cell)
                tapButton(world->selectToggles()[cell].get());
            tapButton(world->selectDoneButton());
        }
        readConversation();
    }
};

TEST_F(BattleMessages, TheResultBannerTakesTheFirstZoneOnceTheWaveCounterReachedTheWavesWonOrLost) {
    struct Case {
        const char* run;
        int mode;
        std::optional<int> fromLast; // the counter set to the waves' number less this before a loss
        bool win;
        ConstantsApp::AdZone zone;
    };
    const Case cases[] = {
        {"chapter won", 0, {}, true, ConstantsApp::AdZone::ResultBannerAllWaves},
        {"chapter lost in its first wave", 0, {}, false, ConstantsApp::AdZone::ResultBanner},
        {"chapter lost in its last wave", 0, 1, false, ConstantsApp::AdZone::ResultBanner},
        // An endless battle holds one wave at a time, so a loss past the first reached them all.
        {"endless lost in its second wave", GAME_MODE_ENDLESS, 0, false,
         ConstantsApp::AdZone::ResultBannerAllWaves},
        {"endless lost in its first wave", GAME_MODE_ENDLESS, {}, false, ConstantsApp::AdZone::ResultBanner},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.run);
        TearDown();
        SetUp();
        startFight(4, c.mode);
        ASSERT_EQ(world->gameState(), AppWorld::STATE_FIGHT);
        if (c.fromLast)
            setNumber(CloudKey::NUMBER_GAME_WAVE, static_cast<float>(world->waves().size()) - *c.fromLast);
        host->clear();
        finish(c.win);
        frames(1);
        std::vector<engine::RecordingHost::Message> ads = host->messagesNamed("ShowAD");
        ASSERT_EQ(ads.size(), 1u);
        EXPECT_EQ(ads[0].jsonParameters, adJson(c.zone, "banner"));
        // The end button, once the parchment has slid into place, takes it down.
        frames(framesFor(2));
        ASSERT_NE(world->resultDoneButton(), nullptr);
        tapButton(world->resultDoneButton());
        ASSERT_EQ(world->gameState(), AppWorld::STATE_LEAVING);
        ads = host->messagesNamed("ShowAD");
        ASSERT_EQ(ads.size(), 2u);
        EXPECT_EQ(ads[1].jsonParameters, kDestroy);
    }
}

TEST_F(BattleMessages, TheBattlesAnalyticsCarryAnEmptyPlayerIdAndOnlyTheirOwnMembers) {
    struct Case {
        const char* run;
        int poi;
        bool everyItem;
        std::vector<std::string> expected;
    };
    auto withType = [](const char* action, int location) {
        return std::string(R"({"player_id":"","context":"area","action":")") + action + R"(","type":")" +
               ConstantsLevel::levelName(location) + R"("})";
    };
    const std::string areaDone = R"({"player_id":"","context":"area","action":"complete"})";
    const std::string gameDone = R"({"player_id":"","context":"game","action":"complete"})";
    const Case cases[] = {
        {"the last location with every store item",
         16,
         true,
         {withType("start", 4), withType("complete", 4), areaDone, gameDone}},
        {"the last location with one item missing",
         16,
         false,
         {withType("start", 4), withType("complete", 4), areaDone}},
        {"another location with every store item", 4, true, {withType("start", 1), withType("complete", 1)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.run);
        TearDown();
        SetUp();
        ManagerUnlocks::instance()->resetToInitialLevels();
        for (int item = 0; item < ConstantsApp::WEAPON_ENUM_COUNT(); ++item)
            ManagerUnlocks::instance()->setLevelForUnlock(Database::instance()->getWeapon(item)->unlockID(),
                                                          c.everyItem || item != 9 ? 1 : 0);
        startChoosing(c.poi);
        ASSERT_EQ(world->gameState(), AppWorld::STATE_FIGHT);
        finish(true);
        std::vector<std::string> sent;
        for (const auto& message : host->messagesNamed("LogAnalyticsEventWithContext"))
            sent.push_back(message.jsonParameters);
        EXPECT_EQ(sent, c.expected);
    }
}

TEST_F(BattleMessages, ABattleResumedFromTheStoreDoesNotReportItsStartAgain) {
    std::string folder = (std::filesystem::temp_directory_path() / "fenceline-bridge-XXXXXX").string();
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    const std::string path = folder + "/" + engine::SettingsStore::kFileName;
    engine::Services::setSettings(engine::SettingsStore::open(path));
    ManagerGameStorage::instance()->clear();
    for (int item = 0; item < ConstantsApp::WEAPON_ENUM_COUNT(); ++item)
        ManagerUnlocks::instance()->setLevelForUnlock(Database::instance()->getWeapon(item)->unlockID(), 1);
    startChoosing(4);
    ASSERT_EQ(world->gameState(), AppWorld::STATE_FIGHT);
    // Sent to the background and saved before its first 5 s were up.
    ASSERT_GT(world->firstUpdateTimer(), 0);
    engine::NotificationCenter::instance().post(ConstantsEvent::EVENT_SAVE_DATA);
    ASSERT_TRUE(SaveData::doSaveData());

    // The next start: the store read again, the stored battle opened.
    engine::Director::instance().purge();
    world = nullptr;
    ManagerGameStorage::instance()->clear();
    engine::Services::setSettings(engine::SettingsStore::open(path));
    ASSERT_TRUE(SaveData::doLoadData());
    engine::Director::instance().runWithScene(AppWorld::sceneForStoredBattle());
    world = AppWorld::fromScene(engine::Director::instance().runningScene());
    ASSERT_NE(world, nullptr);
    host->clear();
    frames(framesFor(10));
    EXPECT_EQ(world->gameState(), AppWorld::STATE_FIGHT) << "the fight goes on where it stopped";
    EXPECT_TRUE(host->messagesNamed("LogAnalyticsEventWithContext").empty());
    EXPECT_EQ(logCount("DO LogAnalyticsEventWithContext in FIRST UPDATE"), 0u);

    engine::Director::instance().purge();
    world = nullptr;
    ManagerGameStorage::instance()->clear();
    engine::Services::setSettings(nullptr);
    std::filesystem::remove_all(folder);
}

} // namespace

// A stored battle resumed by a new fenceline process: the items standing and the coins lying come
// back with every stored field, the front end's continue question is answered with real taps (yes
// resumes, no abandons at once), a battle stored while a summon played keeps its charge, and one
// stored after its win counts the win once.
// Each battle is stored by the real program on its way to the background (touch scripts in
// tests/scripts) and read back with the settings store itself.
#include "StoredBattle.h"
#include "TestFiles.h"

#include "progress/SaveData.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using storedbattle::dataArg;
using storedbattle::readStore;
using storedbattle::Stored;

const std::string kScripts = std::string(FENCELINE_SOURCE_DIR) + "/tests/scripts/";

// Runs fenceline with the arguments on the data folder; its log lines.
std::string run(const std::string& arguments, const fs::path& folder, std::string* report = nullptr) {
    std::string errors;
    EXPECT_EQ(testfiles::runFenceline(arguments + dataArg(folder), report, &errors), 0) << errors;
    return errors;
}

// The challenge at point 9 stored in its second wave with items standing, coins lying and build
// timers running.
Stored storeItemsAndCoins(const fs::path& folder) {
    run("--touches " + kScripts + "poi9-items-drops-background.txt", folder);
    return readStore(folder);
}

// The battle that a resumed process stored again before anything of it moved: every record and
// every restored number as it was; the spawn timer, which a resume starts afresh, shows that the
// resumed battle did the storing.
void expectStoredAgainAsItWas(const Stored& before, const Stored& after) {
    EXPECT_TRUE(after.active);
    EXPECT_EQ(after.state, before.state);
    EXPECT_EQ(after.wave, before.wave);
    EXPECT_EQ(after.waveTimer, before.waveTimer);
    EXPECT_EQ(after.quadrant, before.quadrant);
    EXPECT_EQ(after.health, before.health);
    EXPECT_EQ(after.score, before.score);
    EXPECT_EQ(after.summonTimer, before.summonTimer);
    EXPECT_EQ(after.haste, before.haste);
    EXPECT_EQ(after.power, before.power);
    EXPECT_EQ(after.spawnTimer, 5.0f);
    EXPECT_EQ(after.arrays.size(), before.arrays.size());
    for (const auto& [key, record] : before.arrays) {
        auto found = after.arrays.find(key);
        ASSERT_NE(found, after.arrays.end()) << key;
        EXPECT_EQ(found->second, record) << key;
    }
}

int count(const Stored& stored, const char* array) {
    return std::stoi(stored.arrays.at(array));
}

} // namespace

TEST(BattleResume, ItemsAndCoinsOnTheMapComeBackInANewProcessWithEveryStoredField) {
    testfiles::TemporaryFolder folder("resume-items");
    const Stored before = storeItemsAndCoins(folder.path());
    ASSERT_TRUE(before.active);
    ASSERT_EQ(before.state, 4);
    ASSERT_GE(count(before, "weapons"), 2);
    ASSERT_GE(count(before, "drops"), 2);
    ASSERT_GE(count(before, "enemies"), 2);
    // Slots cooling down, and a ready one that remembers its last cooldown's length.
    bool cooling = false, readyWithLength = false;
    for (int i = 0; i < count(before, "meters"); ++i) {
        std::vector<std::string_view> fields =
            SaveData::splitFields(before.arrays.at("meters" + std::to_string(i)));
        ASSERT_EQ(fields.size(), 2u);
        cooling |= std::stof(std::string(fields[0])) > 0;
        readyWithLength |= std::stof(std::string(fields[0])) == 0 && std::stof(std::string(fields[1])) > 0;
    }
    EXPECT_TRUE(cooling && readyWithLength);

    // On the screen it was stored on (another screen's map moves the places: below).
    const std::string log =
        run("--touches " + kScripts + "resume-background.txt --battle 9 --size 480x320", folder.path());
    EXPECT_NE(log.find("Loaded State: 4"), std::string::npos);
    EXPECT_EQ(log.find("skipped"), std::string::npos) << log;
    expectStoredAgainAsItWas(before, readStore(folder.path()));
}

// A battle stored on a small screen and resumed on a large one (a phone's battle continued on a
// tablet, a window started again at another size) has its creatures, items and coins at the same
// places of the large screen's map, which is bigger: none stays at its small-screen point. Stored
// there and resumed on the small screen again, every record reads as it was first stored.
TEST(BattleResume, ABattleResumedOnAScreenOfAnotherSizeKeepsItsPlacesOnThatScreensMap) {
    testfiles::TemporaryFolder folder("resume-sizes");
    const Stored before = storeItemsAndCoins(folder.path());
    ASSERT_GE(count(before, "weapons"), 2);
    ASSERT_GE(count(before, "drops"), 2);
    ASSERT_GE(count(before, "enemies"), 2);

    const std::string resume = "--touches " + kScripts + "resume-background.txt --battle 9 --size ";
    std::string log = run(resume + "1280x720", folder.path());
    EXPECT_NE(log.find("moved onto this screen's map"), std::string::npos) << log;
    EXPECT_EQ(log.find("skipped"), std::string::npos) << log;
    const Stored large = readStore(folder.path());
    EXPECT_EQ(large.wave, before.wave);
    EXPECT_EQ(large.health, before.health);
    EXPECT_EQ(large.arrays.size(), before.arrays.size());
    // The place of a record: creatures and items at fields 7-9, drops at 2-4.
    auto place = [](const std::string& key, const std::string& record) {
        std::vector<std::string_view> fields = SaveData::splitFields(record);
        size_t at = key.starts_with("drops") ? 2 : 7;
        return std::pair{std::stof(std::string(fields.at(at))), std::stof(std::string(fields.at(at + 1)))};
    };
    for (const auto& [key, record] : before.arrays) {
        if (!(key.starts_with("enemies") || key.starts_with("weapons") || key.starts_with("drops")) ||
            key == "enemies" || key == "weapons" || key == "drops")
            continue;
        SCOPED_TRACE(key);
        const auto [smallX, smallY] = place(key, record);
        const auto [largeX, largeY] = place(key, large.arrays.at(key));
        // The small screen's stage is 960 x 640 points around (480, 320), the large one's
        // 2560 x 1440 around (1280, 720): a place keeps its side of the centre, farther out.
        EXPECT_TRUE(largeX >= 0 && largeX <= 2560 && largeY >= 0 && largeY <= 1440)
            << largeX << ", " << largeY;
        EXPECT_GT(std::abs(largeX - 1280), std::abs(smallX - 480) * 2) << smallX << " became " << largeX;
        EXPECT_EQ(largeX > 1280, smallX > 480);
        EXPECT_EQ(largeY > 720, smallY > 320);
    }

    log = run(resume + "480x320", folder.path());
    EXPECT_NE(log.find("moved onto this screen's map"), std::string::npos) << log;
    const Stored back = readStore(folder.path());
    ASSERT_EQ(back.arrays.size(), before.arrays.size());
    for (const auto& [key, record] : before.arrays) {
        SCOPED_TRACE(key);
        std::vector<std::string_view> was = SaveData::splitFields(record);
        std::vector<std::string_view> is = SaveData::splitFields(back.arrays.at(key));
        ASSERT_EQ(is.size(), was.size()) << back.arrays.at(key);
        for (size_t i = 0; i < was.size(); ++i)
            EXPECT_NEAR(std::stof(std::string(is[i])), std::stof(std::string(was[i])), 0.01f)
                << "field " << i << " of " << back.arrays.at(key) << " first stored as " << record;
    }
}

TEST(BattleResume, YesToTheContinueQuestionResumesTheBattleWhereItStopped) {
    testfiles::TemporaryFolder folder("resume-yes");
    const Stored before = storeItemsAndCoins(folder.path());
    ASSERT_TRUE(before.active);

    // The whole front end: loading scene, menu, play, the question, yes, the curtain, the battle.
    const std::string log = run("--touches " + kScripts + "continue-yes.txt", folder.path());
    const size_t loaded = log.find("Loaded State: 4");
    ASSERT_NE(loaded, std::string::npos) << log;
    EXPECT_GT(log.rfind("_storeGameState done?"), loaded);
    expectStoredAgainAsItWas(before, readStore(folder.path()));
}

TEST(BattleResume, NoToTheContinueQuestionAbandonsTheBattleInTheStoreAtOnce) {
    testfiles::TemporaryFolder folder("resume-no");
    ASSERT_TRUE(storeItemsAndCoins(folder.path()).active);

    // The program answers no and stays on the world map; it is killed as soon as it has said
    // that it saved after the answer, before any closing step could save again.
    const fs::path errors = folder.path() / "stderr.txt";
    const pid_t child = testfiles::spawnFenceline(
        {"--verbose", "--touches", kScripts + "continue-no.txt", "--data", folder.path().string()}, errors);
    ASSERT_GT(child, 0);

    auto savedAfterNo = [&errors] {
        std::ifstream in(errors);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        size_t no = text.find("SceneNewGameConfirm _onBackButton");
        return no != std::string::npos && text.find("Save Data Complete", no) != std::string::npos;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!savedAfterNo() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(savedAfterNo()) << "no save after the answer within 60 s";
    EXPECT_TRUE(WIFSIGNALED(status)) << "the program had closed (and saved) by itself";
    std::ifstream in(errors);
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(log.find("applicationDidEnterBackground"), std::string::npos) << log;

    const Stored after = readStore(folder.path());
    EXPECT_FALSE(after.active);
    EXPECT_TRUE(after.newGame);

    // The next start's play button no longer asks: it does not resume either.
    std::string report;
    const std::string next =
        run("--touches " + kScripts + "continue-no.txt --frames 240 --report", folder.path(), &report);
    EXPECT_EQ(report.find("SceneNewGameConfirm"), std::string::npos) << report;
    EXPECT_EQ(next.find("Loaded State"), std::string::npos) << next;
}

// A summon's show is not stored: the battle stored half a second into the show is the battle of
// the moment the summon icon was tapped, with the meter full and the clear still to come. The
// process that stored it comes back to the show, which ends with its clear and a new charge; a new
// process resuming the stored battle has the meter full on the fight's first frame and one summon
// to be had.
TEST(BattleResume, ABattleStoredWhileASummonPlaysComesBackWithTheSummonStillToBeHad) {
    testfiles::TemporaryFolder tapped("resume-summon-tap");
    testfiles::TemporaryFolder during("resume-summon-show");
    testfiles::TemporaryFolder back("resume-summon-back");
    const std::string script = "--touches " + kScripts + "poi12-summon-background.txt";
    run(script + " --frames 5540", tapped.path()); // stored just before the tap
    const std::string log = run(script + " --frames 5571", during.path());
    ASSERT_NE(log.find("playEffect sounds/hm_explosion.mp3"), std::string::npos) << "the summon began";
    const Stored atTap = readStore(tapped.path());
    const Stored inShow = readStore(during.path());
    ASSERT_TRUE(inShow.active);
    ASSERT_TRUE(inShow.summoning) << "stored while the show played";
    EXPECT_EQ(inShow.summonTimer, 0) << "the meter stored full";
    EXPECT_GT(count(inShow, "enemies"), 5);
    EXPECT_EQ(inShow.waveTimer, atTap.waveTimer);
    EXPECT_EQ(inShow.health, atTap.health);
    for (const auto& [key, record] : atTap.arrays)
        EXPECT_EQ(inShow.arrays.at(key), record) << key << ": no clear dealt, nothing moved";

    // The same process back from the background: the show goes on to its clear.
    run(script, back.path());
    const Stored afterShow = readStore(back.path());
    EXPECT_FALSE(afterShow.summoning);
    EXPECT_GT(afterShow.summonTimer, 85) << "a new charge since the clear";
    EXPECT_LT(afterShow.summonTimer, 90);
    EXPECT_LT(count(afterShow, "enemies"), count(inShow, "enemies"));

    // Resumed in a new process: the meter is full on the first fight frame; the icon tapped
    // again plays a whole show, whose clear thins the creatures out and starts the charge anew.
    const std::string resumed = run("--touches " + kScripts + "poi12-summon-resume.txt", during.path());
    const size_t loaded = resumed.find("Loaded State: 4");
    ASSERT_NE(loaded, std::string::npos) << resumed;
    EXPECT_NE(resumed.find("playEffect sounds/hm_summon_ready.mp3", loaded), std::string::npos);
    EXPECT_NE(resumed.find("playEffect sounds/hm_explosion.mp3", loaded), std::string::npos);
    const Stored after = readStore(during.path());
    EXPECT_FALSE(after.summoning);
    EXPECT_GT(after.summonTimer, 85);
    EXPECT_LT(after.summonTimer, 90);
    EXPECT_LT(count(after, "enemies"), count(inShow, "enemies"));
}

namespace {

// What a finished first battle leaves in the store: the next location's unlock, the point's
// stars, the money, and whether a battle is still offered.
struct Progress {
    int arcade, stars;
    float money;
    bool active;
};

Progress readProgress(const fs::path& folder) {
    auto store = engine::SettingsStore::openReadOnly((folder / engine::SettingsStore::kFileName).string());
    return {store->getInt("unlock_arcade", -1), store->getInt("Stars0", -1),
            store->getFloat(CloudKey::NUMBER_SAVE_CURRENT_MONEY, -1),
            store->getBool(CloudKey::BOOL_HAS_ACTIVE_GAME)};
}

} // namespace

// The first battle won, and stored after the win but before its result screen: the app went to
// the background while the outro was read, or in the very moment the fight was won (the last
// coins picked up, their popups not shown yet). The continue question's yes plays the outro and
// the result screen again, and the win counts once: the world map's next location at level 1,
// the stars and the money as a run that was never stopped leaves them.
TEST(BattleResume, ABattleStoredAfterItsWinCountsItOnceWhenContinuedToItsResult) {
    testfiles::TemporaryFolder whole("resume-won-whole");
    run("--touches " + kScripts + "poi0-win.txt", whole.path());
    const Progress unbroken = readProgress(whole.path());
    ASSERT_EQ(unbroken.arcade, 1);
    ASSERT_EQ(unbroken.stars, 3);
    ASSERT_GT(unbroken.money, 200);
    ASSERT_FALSE(unbroken.active);

    struct Case {
        const char* name;
        int frames; // the fight is won in the step after frame 45242
    };
    const Case cases[] = {{"in the outro", 45340}, {"as the fight is won", 45243}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testfiles::TemporaryFolder folder("resume-won");
        run("--touches " + kScripts + "poi0-win.txt --frames " + std::to_string(c.frames), folder.path());
        const Stored stored = readStore(folder.path());
        ASSERT_TRUE(stored.active);
        ASSERT_EQ(stored.state, 5);
        ASSERT_EQ(readProgress(folder.path()).arcade, 1) << "the win opened the next location as it ended";

        const std::string log = run("--touches " + kScripts + "continue-yes-result.txt", folder.path());
        const size_t loaded = log.find("Loaded State: 5");
        ASSERT_NE(loaded, std::string::npos) << log;
        EXPECT_NE(log.find("New State: 6", loaded), std::string::npos) << "the result screen";
        EXPECT_NE(log.find("New State: 7", loaded), std::string::npos) << "left for the world map";
        EXPECT_EQ(log.find("LogAnalyticsEventWithContext in Outro"), std::string::npos) << "reported once";
        const Progress after = readProgress(folder.path());
        EXPECT_EQ(after.arcade, unbroken.arcade);
        EXPECT_EQ(after.stars, unbroken.stars);
        EXPECT_EQ(after.money, unbroken.money);
        EXPECT_FALSE(after.active);
    }
}

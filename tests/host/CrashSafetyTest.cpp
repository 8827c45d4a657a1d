// Crash safety of the stored progress: a child fenceline process plays a headless battle and goes
// to the background every few frames (each time the battle stores its snapshot and the game
// saves), while this process kills it with SIGKILL at random moments. Each new child resumes the
// battle the last one stored. After every kill the store must open as the game opens it, nothing
// may have been set aside as damaged, and the stored progress must be one whole save: every
// listed entry present, the snapshot's scalars equal to the value store's of the same moment,
// and the battle never behind a save that had completed. FENCELINE_CRASH_KILLS sets the number of
// kills (scripts/crash-safety runs 2,000).
#include "TestFiles.h"

#include "engine/SettingsStore.h"
#include "framework/TGCloudKeys.h"
#include "progress/SaveData.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The child's script: the intro dismissed, then a trip to the background and back every 4 frames.
void writeScript(const fs::path& file) {
    std::ofstream out(file);
    out << "# args: --headless --battle 16 --size 1280x720 --frames 20000\n60 began 0 640 360\n61 ended 0 "
           "640 360\n";
    for (int frame = 62; frame < 20000; frame += 4)
        out << frame << " background\n" << frame + 2 << " foreground\n";
}

pid_t spawnChild(const fs::path& script, const fs::path& data, const fs::path& errors) {
    // --verbose: the saves are counted in the log lines on standard error.
    return testfiles::spawnFenceline({"--verbose", "--touches", script.string(), "--data", data.string()},
                                     errors);
}

int completedSaves(const fs::path& errors) {
    std::ifstream in(errors);
    int count = 0;
    for (std::string line; std::getline(in, line);)
        count += line == "Save Data Complete";
    return count;
}

// Every key a list names has its own entry; an empty list is a fault once a save is there.
void expectListed(const engine::SettingsStore& store, const char* list, bool allTags) {
    std::string text = store.getString(list);
    ASSERT_FALSE(text.empty()) << list;
    for (std::string_view key : SaveData::splitFields(text)) {
        std::string_view tag = SaveData::tagOf(key);
        if (allTags || tag == "bool" || tag == "numb")
            EXPECT_TRUE(store.has(key)) << list << " names " << key << " without an entry";
    }
}

// One whole save: its lists and entries, and the snapshot of the same moment as the value store.
void expectWholeSave(const engine::SettingsStore& store) {
    EXPECT_EQ(store.getString(SaveData::kVersionKey), SaveData::kVersion);
    expectListed(store, SaveData::kUnlocksList, true);
    expectListed(store, SaveData::kStarsList, true);
    expectListed(store, SaveData::kStateValuesList, false);
    if (!store.getBool(CloudKey::BOOL_HAS_ACTIVE_GAME))
        return;
    std::string list = store.getString(SaveData::kSnapshotList);
    ASSERT_FALSE(list.empty());
    for (std::string_view key : SaveData::splitFields(list)) {
        std::string_view tag = SaveData::tagOf(key);
        if (tag == "slot" || !SaveData::layoutForTag(tag).empty()) {
            int count = store.getInt(key, -1);
            ASSERT_GE(count, 0) << key;
            for (int i = 0; i < count; ++i)
                EXPECT_TRUE(store.has(std::string(key) + std::to_string(i))) << key << i;
        }
    }
    EXPECT_EQ(store.getFloat(CloudKey::FLOAT_SNAP_HEALTH), store.getFloat(CloudKey::NUMBER_GAME_HEALTH));
    EXPECT_EQ(store.getFloat(CloudKey::FLOAT_SNAP_SCORE), store.getFloat(CloudKey::NUMBER_GAME_SCORE));
    EXPECT_EQ(store.getInt(CloudKey::NUMBER_SNAP_WAVE),
              static_cast<int>(store.getFloat(CloudKey::NUMBER_GAME_WAVE)));
}

} // namespace

TEST(CrashSafety, ABattleKilledAtRandomMomentsAlwaysLeavesOneWholeSave) {
    int kills = 200;
    if (const char* wanted = std::getenv("FENCELINE_CRASH_KILLS"))
        kills = std::max(1, std::atoi(wanted));
    testfiles::TemporaryFolder folder("crash-safety");
    const fs::path data = folder.path() / "data";
    const fs::path script = folder.path() / "script.txt";
    const fs::path errors = folder.path() / "stderr.txt";
    const fs::path file = data / engine::SettingsStore::kFileName;
    writeScript(script);

    // The kills spread from the start-up to well into the fight: twice the time a child takes to
    // its first save on this machine, under this load.
    auto started = std::chrono::steady_clock::now();
    pid_t warmUp = spawnChild(script, data, errors);
    ASSERT_GT(warmUp, 0);
    while (completedSaves(errors) == 0 &&
           std::chrono::steady_clock::now() - started < std::chrono::seconds(20))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    auto firstSave =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started)
            .count();
    ::kill(warmUp, SIGKILL);
    ::waitpid(warmUp, nullptr, 0);
    ASSERT_GT(completedSaves(errors), 0) << "no save within 20 s";
    fs::remove_all(data);

    std::mt19937 random(15);
    std::uniform_int_distribution<long> wait(0, 2 * static_cast<long>(firstSave));
    int completed = 0;
    int saved = 0; // kills after which a save was there
    double lastProgress = -1e9;
    float lastHealth = 1e9f;
    for (int kill = 0; kill < kills; ++kill) {
        pid_t child = spawnChild(script, data, errors);
        ASSERT_GT(child, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(wait(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        completed += completedSaves(errors);

        std::error_code error;
        for (const auto& entry : fs::directory_iterator(data, error))
            ASSERT_EQ(entry.path().filename().string().find("damaged"), std::string::npos)
                << "kill " << kill << " left " << entry.path();
        if (!fs::exists(file)) {
            ASSERT_EQ(completed, 0) << "a completed save is gone after kill " << kill;
            continue;
        }
        auto store = engine::SettingsStore::open(file.string());
        ASSERT_TRUE(store->isPersistent() && store->isWritable()) << "kill " << kill;
        if (!store->has(SaveData::kVersionKey)) {
            ASSERT_EQ(completed, 0) << "a completed save is gone after kill " << kill;
            continue;
        }
        ++saved;
        expectWholeSave(*store);
        if (::testing::Test::HasFailure())
            FAIL() << "after kill " << kill;
        // A resumed fight goes on from where it was stored: never behind a save that completed.
        if (store->getBool(CloudKey::BOOL_HAS_ACTIVE_GAME) &&
            store->getInt(CloudKey::NUMBER_SNAP_STATE) == 4) {
            double progress = store->getInt(CloudKey::NUMBER_SNAP_WAVE) * 1000.0 -
                              store->getFloat(CloudKey::FLOAT_SNAP_WAVE_TIMER);
            float health = store->getFloat(CloudKey::FLOAT_SNAP_HEALTH);
            // Health never rises within a fight: more than before is a new battle, not a step back.
            if (health <= lastHealth)
                EXPECT_GE(progress, lastProgress - 1e-3) << "kill " << kill;
            lastProgress = progress;
            lastHealth = health;
        } else {
            lastProgress = -1e9; // a battle over: the next one starts from its beginning
            lastHealth = 1e9f;
        }
    }
    EXPECT_GT(completed, kills); // the children saved, many times between kills
    EXPECT_GT(saved, kills / 4);
}

// The battle snapshot across processes: the real fenceline program plays a headless fight, goes to
// the background (the battle stores its snapshot on "event_save_data", the game saves), and a new
// process resumes it from the data folder. The store is read back with the settings store itself.
#include "StoredBattle.h"
#include "TestFiles.h"

#include "engine/SettingsStore.h"
#include "framework/TGCloudKeys.h"
#include "progress/SaveData.h"

#include <gtest/gtest.h>
#include <jansson.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The trailing slash lets the tests append a script's file name directly. The path is absolute if
// the build's source folder is, so the working directory does not matter.
const std::string kScripts = std::string(FENCELINE_SOURCE_DIR) + "/tests/scripts/";

using storedbattle::dataArg;
using storedbattle::readStore;
using storedbattle::Stored;

// The fight of chapter 16 in wave 3 of 9 with 12.5 s left, stored and saved on the way to the
// background by a first process.
void playToWaveThree(const fs::path& folder) {
    // A failed ASSERT in here ends only this helper, not the test that called it, so the caller
    // goes on and reads whatever the folder holds.
    std::string errors;
    ASSERT_EQ(testfiles::runFenceline(
                  "--touches " + kScripts + "poi16-wave3-background.txt" + dataArg(folder), nullptr, &errors),
              0)
        << errors;
    // Both log lines are needed: the first says the battle put its snapshot into the store, the
    // second that the game saved. The tests read the folder from another process, so a snapshot
    // that was never saved would be of no use to them.
    ASSERT_NE(errors.find("_storeGameState done?"), std::string::npos);
    ASSERT_NE(errors.find("Save Data Complete"), std::string::npos);
}

// The record with field i replaced.
std::string withField(const std::string& record, size_t i, const std::string& value) {
    // The fields are views into record, which has to outlive them. With record "1;2;3", i = 1 and
    // value "7" the loop below builds "1;7;3"; an i past the last field gives the record back
    // unchanged.
    std::vector<std::string_view> fields = SaveData::splitFields(record);
    std::string text;
    for (size_t n = 0; n < fields.size(); ++n)
        text += (n ? ";" : "") + (n == i ? value : std::string(fields[n]));
    return text;
}

// Returns a new reference that the caller releases with json_decref, or null when the text is not
// JSON.
json_t* parse(const std::string& text) {
    json_error_t error;
    json_t* document = json_loads(text.c_str(), 0, &error);
    // EXPECT rather than ASSERT, because a function that returns a value cannot use the fatal
    // form. Callers therefore check for null themselves before reading the document.
    EXPECT_NE(document, nullptr) << error.text << " at line " << error.line;
    return document;
}

} // namespace

// Three processes share one folder: the first stores the fight, the second resumes it and stores
// it again, and the third resumes what the second stored. A field lost or rounded on either the
// loading or the storing side shows up as a difference between before and after.
TEST(BattleSnapshot, AFightInterruptedInWaveThreeResumesInANewProcessExactlyAsItWasStored) {
    testfiles::TemporaryFolder folder("snapshot-wave3");
    playToWaveThree(folder.path());
    Stored before = readStore(folder.path());
    ASSERT_TRUE(before.active);
    EXPECT_EQ(before.state, 4);
    EXPECT_EQ(before.wave, 2); // the third of nine
    // The tolerance is one frame at 60 frames a second, about 0.017 s.
    EXPECT_NEAR(before.waveTimer, 12.5f, 1.0f / 60);
    EXPECT_EQ(before.health, before.healthValue);
    EXPECT_LT(before.health, 100.0f); // the creatures have reached the building: health is not reset
    // An array's name holds its record count as text, and the records follow under the name plus
    // an index: a count of 7 means enemies0 to enemies6.
    EXPECT_GT(std::stoi(before.arrays["enemies"]), 5);
    EXPECT_EQ(before.arrays["meters"], "5");
    EXPECT_EQ(before.arrays["slots"], "5");

    // A new process resumes it and stores it again before anything has moved.
    std::string errors;
    // The point has to be the stored one, 16; naming another point starts a new battle instead, as
    // the next test shows.
    ASSERT_EQ(testfiles::runFenceline("--touches " + kScripts + "resume-background.txt --battle 16" +
                                          dataArg(folder.path()),
                                      nullptr, &errors),
              0)
        << errors;
    // State 4 is the fight. Without this line in the log, the comparisons below could pass on a
    // store the second process never resumed from.
    EXPECT_NE(errors.find("Loaded State: 4"), std::string::npos);
    // The loader logs "skipped" when it leaves out a record it cannot read, so an intact snapshot
    // must not produce the word.
    EXPECT_EQ(errors.find("skipped"), std::string::npos) << errors;
    Stored after = readStore(folder.path());
    EXPECT_EQ(after.state, 4);
    EXPECT_EQ(after.wave, 2);
    // Compared exactly, not within a tolerance: the battle is stored again before a step of the
    // fight has run, so even one frame's change is an error.
    EXPECT_EQ(after.waveTimer, before.waveTimer);
    EXPECT_EQ(after.spawnTimer, 5.0f); // the wave's spawn timer starts afresh
    EXPECT_EQ(after.quadrant, before.quadrant);
    EXPECT_EQ(after.health, before.health);
    EXPECT_EQ(after.score, before.score);
    // Every field of every creature, item, drop, meter and slot, as text.
    for (const auto& [key, record] : before.arrays)
        EXPECT_EQ(after.arrays[key], record) << key;

    // And a third, watched for two seconds: the camera settles on the stored quadrant, the wave
    // and the health are the stored ones.
    std::string report;
    // The camera samples appear in the report only when the camera trace is asked for.
    ASSERT_EQ(testfiles::runFenceline("--headless --battle 16 --frames 31 --report --trace camera" +
                                          dataArg(folder.path()),
                                      &report, &errors),
              0)
        << errors;
    json_t* document = parse(report);
    ASSERT_NE(document, nullptr);
    json_t* states = json_object_get(document, "states");
    ASSERT_GE(json_array_size(states), 1u);
    // The first state reported is already the fight; a new battle would list its set-up, state 0,
    // first.
    EXPECT_EQ(json_integer_value(json_object_get(json_array_get(states, 0), "state")), 4);
    EXPECT_EQ(json_integer_value(json_object_get(document, "wave")), 2);
    // JSON numbers are read as doubles, so the value is narrowed to float before it is compared
    // with the stored float.
    EXPECT_FLOAT_EQ(static_cast<float>(json_number_value(json_object_get(document, "health"))),
                    before.health);
    json_t* camera = json_object_get(document, "camera");
    ASSERT_GE(json_array_size(camera), 1u);
    // Samples are taken when the view changes, so the last one is where the camera came to rest.
    EXPECT_EQ(
        json_integer_value(json_object_get(json_array_get(camera, json_array_size(camera) - 1), "quadrant")),
        before.quadrant);
    // The objects and arrays fetched above are borrowed from the document, so releasing the root
    // is enough, and none of them may be used afterwards.
    json_decref(document);
}

// The folder holds an active battle of point 16 while the command line asks for point 4. The
// command line wins: nothing is resumed and the battle begins at its set-up.
TEST(BattleSnapshot, ABattleOfAnotherPointStartsAnewWithoutAsking) {
    testfiles::TemporaryFolder folder("snapshot-choice");
    playToWaveThree(folder.path());

    std::string errors;
    std::string report;
    ASSERT_EQ(testfiles::runFenceline("--headless --battle 4 --frames 2 --report" + dataArg(folder.path()),
                                      &report, &errors),
              0);
    EXPECT_EQ(errors.find("Resuming"), std::string::npos);
    json_t* document = parse(report);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(json_integer_value(json_object_get(document, "poi")), 4);
    EXPECT_EQ(
        json_integer_value(json_object_get(json_array_get(json_object_get(document, "states"), 0), "state")),
        0); // a new battle, from its set-up
    json_decref(document);
}

// Damages single records, counts and list entries of a real snapshot, then resumes it. Each bad
// entry may cost only itself: the program still exits with 0, the intact creatures return, and
// unlocks and stars stay as they were.
TEST(BattleSnapshot, ATamperedSnapshotLoadsWhatReadsAndKeepsUnlocksAndStars) {
    testfiles::TemporaryFolder folder("snapshot-tampered");
    playToWaveThree(folder.path());
    const fs::path file = folder.path() / engine::SettingsStore::kFileName;
    int creatures = 0;
    std::map<std::string, int> unlocks;
    {
        // The block ends this handle's scope before the program opens the same file.
        auto store = engine::SettingsStore::open(file.string());
        creatures = store->getInt("enemies");
        // Records 0 to 3 are broken below, so more than six leaves at least three intact: of 7
        // stored, 7 - 4 = 3 must come back.
        ASSERT_GT(creatures, 6);
        // The split keys are views, so the list needs a named string that lives as long as the
        // loop; a temporary inside the loop header could be gone before the first pass.
        const std::string list = store->getString(SaveData::kUnlocksList);
        for (std::string_view key : SaveData::splitFields(list))
            unlocks[std::string(key)] = store->getInt(key);
        store->setInt("Stars16", 3);
        // Three fields where a creature's record has 21.
        store->setString("enemies0", "1;2;3");                                           // short
        store->setString("enemies1", withField(store->getString("enemies1"), 3, "99"));  // unknown kind
        store->setString("enemies2", withField(store->getString("enemies2"), 1, "7"));   // off the grid
        // Field 11 is the creature's currentHP, as the inspector test below reads it.
        store->setString("enemies3", withField(store->getString("enemies3"), 11, "x1")); // not a number
        // Unlike "x1", "nan" is text that std::stof accepts as a number, so it is a case of its
        // own.
        store->setString("meters0", "nan;8.000000");
        // Over a billion records are claimed; the run must still finish normally instead of trying
        // to read or reserve that many.
        store->setInt("drops", 1 << 30); // far more than there are
        store->setInt("slots0", 4242);
        store->setInt(CloudKey::NUMBER_SNAP_STATE, 12345);
        // Adds an empty entry and names that only resemble array names, such as a shortened
        // "weapons" and a lengthened "enemies".
        store->setString(SaveData::kSnapshotList,
                         store->getString(SaveData::kSnapshotList) + ";;weap;enemiesX;quadrants");
        store->setString(SaveData::kUnlocksList, store->getString(SaveData::kUnlocksList) + ";junk key");
        // If the changes did not reach the file, the program would resume the undamaged snapshot.
        ASSERT_TRUE(store->flush());
    }

    std::string errors;
    ASSERT_EQ(testfiles::runFenceline("--touches " + kScripts + "resume-background.txt --battle 16" +
                                          dataArg(folder.path()),
                                      nullptr, &errors),
              0)
        << errors;
    EXPECT_NE(errors.find("skipped"), std::string::npos);
    EXPECT_NE(errors.find("unknown state 12345"), std::string::npos) << errors;

    auto store = engine::SettingsStore::openReadOnly(file.string());
    // The bad state starts the battle afresh; the records that read were rebuilt and stored again.
    EXPECT_EQ(store->getInt("enemies"), creatures - 4);
    EXPECT_EQ(store->getInt("Stars16"), 3);
    for (const auto& [key, level] : unlocks)
        EXPECT_EQ(store->getInt(key), level) << key;
    // The invented key is dropped from the list, while the loop above shows that the real unlocks
    // kept their levels.
    EXPECT_EQ(store->getString(SaveData::kUnlocksList).find("junk key"), std::string::npos);

    // The impossible slot value 4242 is replaced by -1 when the battle is stored again.
    EXPECT_EQ(store->getInt("slots0"), -1);
    std::error_code error;
    // Bad entries are dealt with one by one, so the store as a whole must not end up in a file
    // marked as damaged.
    for (const auto& entry : fs::directory_iterator(folder.path(), error))
        EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos);
}

// Runs the inspector on a stored fight and compares its JSON with the same store read directly, so
// both the raw text and the names given to the fields are checked.
TEST(BattleSnapshot, TheSaveInspectorDecodesEveryStoredRecordAsItIsStored) {
    testfiles::TemporaryFolder folder("snapshot-inspect");
    playToWaveThree(folder.path());
    // Standard error is discarded so that the pipe carries nothing but the JSON.
    std::string command = std::string(FENCELINE_BINARY_DIR) + "/bin/fenceline-inspect save " +
                          folder.path().string() + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string text;
    char buffer[4096];
    // Reads until fread returns 0, before pclose, so the inspector can write all its output
    // without its pipe being closed early. The buffer is not null-terminated, hence the append by
    // length.
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        text.append(buffer, n);
    ASSERT_EQ(pclose(pipe), 0);
    json_t* document = parse(text);
    ASSERT_NE(document, nullptr);

    auto store =
        engine::SettingsStore::openReadOnly((folder.path() / engine::SettingsStore::kFileName).string());
    EXPECT_STREQ(json_string_value(json_object_get(document, "version")), "1.112");
    json_t* unlocks = json_object_get(document, "unlocks");
    // Guards the loop below, which would pass without checking anything if the object were empty.
    EXPECT_GT(json_object_size(unlocks), 10u);
    const char* key;
    json_t* value;
    json_object_foreach(unlocks, key, value) EXPECT_EQ(json_integer_value(value), store->getInt(key)) << key;
    EXPECT_EQ(json_object_size(json_object_get(document, "stars")), 20u);
    EXPECT_TRUE(
        json_is_true(json_object_get(json_object_get(document, "values"), CloudKey::BOOL_HAS_ACTIVE_GAME)));

    json_t* snapshot = json_object_get(document, "snapshot");
    ASSERT_TRUE(json_is_object(snapshot));
    EXPECT_EQ(json_integer_value(json_object_get(snapshot, CloudKey::NUMBER_SNAP_WAVE)), 2);
    // The fields number counts decoded fields only, not the raw text that accompanies them.
    struct Array {
        const char* key;
        size_t fields;
    };
    for (Array array : {Array{"enemies", 21}, Array{"meters", 2}, Array{"drops", 10}, Array{"weapons", 21}}) {
        json_t* records = json_object_get(snapshot, array.key);
        ASSERT_TRUE(json_is_array(records)) << array.key;
        // An array without records must still be present, as an empty one that matches a stored
        // count of 0.
        ASSERT_EQ(json_array_size(records), static_cast<size_t>(store->getInt(array.key))) << array.key;
        for (size_t i = 0; i < json_array_size(records); ++i) {
            json_t* record = json_array_get(records, i);
            std::string stored = store->getString(array.key + std::to_string(i));
            EXPECT_EQ(json_string_value(json_object_get(record, "record")), stored);
            // A creature's object, for example, has 21 fields and the raw record: 22 members.
            EXPECT_EQ(json_object_size(record), array.fields + 1) << stored; // the text and every field
        }
    }
    json_t* first = json_array_get(json_object_get(snapshot, "enemies"), 0);
    const std::string firstStored = store->getString("enemies0");
    std::vector<std::string_view> fields = SaveData::splitFields(firstStored);
    // Position 0 must come out as quadrant and position 11 as currentHP, which shows that names
    // are attached to the right positions and not just in the right number.
    EXPECT_EQ(json_integer_value(json_object_get(first, "quadrant")), std::stoi(std::string(fields[0])));
    EXPECT_FLOAT_EQ(static_cast<float>(json_number_value(json_object_get(first, "currentHP"))),
                    std::stof(std::string(fields[11])));
    // Slots are stored as plain integers, so they have no record text or named fields to compare.
    json_t* slots = json_object_get(snapshot, "slots");
    for (size_t i = 0; i < json_array_size(slots); ++i)
        EXPECT_EQ(json_integer_value(json_array_get(slots, i)), store->getInt("slots" + std::to_string(i)));
    json_decref(document);
}

// The save data in a real settings store on disk: what a first launch reads, which versions are
// read, the lists and their tags, the snapshot's arrays in object and string form, tampered
// entries, and a save asked for before the load.
#include "progress/SaveData.h"

#include "CapturedLog.h"
#include "engine/Services.h"
#include "engine/SettingsStore.h"
#include "framework/TGCloud.h"
#include "framework/TGCloudKeys.h"
#include "progress/ManagerGameStorage.h"
#include "progress/ManagerStars.h"
#include "progress/ManagerUnlocks.h"
#include "progress/SnapshotRecordSource.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;
using engine::Ref;
using engine::SettingsStore;

namespace {

// Gives each test its own folder with a real settings file and puts the shared state back to its
// defaults. A test usually calls launch, changes the managers, saves, then calls launch again to
// wipe memory before it loads; reopen shows what reached the disk.
class SaveDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the unique name over the six X characters in place, so the pattern has to
        // be a mutable string and the folder is taken from it only after the call.
        std::string pattern = (fs::temp_directory_path() / "fenceline-save-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        reopen();
        TGCloud::resetForTesting();
        ManagerUnlocks::instance()->resetToInitialLevels();
        ManagerStars::instance()->resetStars();
        ManagerGameStorage::instance()->clear();
    }
    void TearDown() override {
        // The services are reset before the folder is deleted, so the settings store is no longer
        // installed when its file goes.
        engine::Services::reset();
        TGCloud::resetForTesting();
        ManagerUnlocks::instance()->resetToInitialLevels();
        ManagerStars::instance()->resetStars();
        ManagerGameStorage::instance()->clear();
        fs::remove_all(folder);
    }

    // A new process's view of the file: what was flushed, nothing else.
    SettingsStore& reopen() {
        // The old store is taken out first because the argument of the next call opens the file
        // before the new store replaces the old one. References from earlier calls of store or
        // reopen should be treated as stale after this.
        engine::Services::setSettings(nullptr);
        engine::Services::setSettings(SettingsStore::open((folder / "settings.sqlite").string()));
        return store();
    }
    SettingsStore& store() { return engine::Services::settings(); }

    // The start of a process: defaults, then the loading scene's flags.
    void launch() {
        // Clears only what is held in memory and does not load, so a value found after launch and
        // doLoadData must have come from the store.
        TGCloud::resetForTesting();
        ManagerUnlocks::instance()->resetToInitialLevels();
        ManagerStars::instance()->resetStars();
        ManagerGameStorage::instance()->clear();
        SaveData::firstRunInitState();
        SaveData::newGameInitState();
    }

    fs::path folder;
};

// A live object of the battle, as build timers, drops and entities are to the writer.
class FakeRecord : public engine::Object, public SnapshotRecordSource {
public:
    explicit FakeRecord(std::vector<engine::Value> fields) : _fields(std::move(fields)) {}
    // Builds a new array at each call, so what the writer does to the record cannot change the
    // fields held here.
    Ref<engine::Array> snapshotRecord() const override {
        auto record = engine::Array::create();
        for (const auto& field : _fields)
            record->add(field);
        return record;
    }

private:
    std::vector<engine::Value> _fields;
};

// The list takes engine values, so one call can mix numbers, strings and records.
Ref<engine::Array> arrayOf(std::initializer_list<engine::Value> values) {
    auto array = engine::Array::create();
    for (const auto& value : values)
        array->add(value);
    return array;
}

} // namespace

TEST_F(SaveDataTest, AFirstLaunchReadsNothingAndKeepsExactlyTheDefaults) {
    launch();
    // Counted after the defaults are in place, so the comparison below shows just what the failed
    // load added.
    size_t defaults = TGCloud::instance()->getFullDict()->size();
    EXPECT_FALSE(SaveData::doLoadData()); // no version stored
    // The reader adds only the interstitial flag it clears.
    EXPECT_EQ(TGCloud::instance()->getFullDict()->size(), defaults + 1);
    EXPECT_FALSE(TGCloud::instance()->getBoolean(CloudKey::BOOL_LOAD_AD_SHOWN));
    EXPECT_EQ(TGCloud::instance()->getNumber(CloudKey::NUMBER_GAME_SCALE_MOD), 1);
    EXPECT_EQ(TGCloud::instance()->getNumber(CloudKey::NUMBER_GAME_LIVES), 60);
}

TEST_F(SaveDataTest, ProgressSurvivesASaveAndANewProcess) {
    launch();
    TGCloud* cloud = TGCloud::instance();
    cloud->setNumber(CloudKey::NUMBER_SAVE_CURRENT_MONEY, 1234.5f);
    cloud->setBoolean(CloudKey::BOOL_TUTORIAL_COMPLETED, true);
    // This key has no known tag, so its name reaches the list of state values while no entry of
    // its own is written.
    cloud->setNumber(CloudKey::WIDTH_ORI, 1280);
    cloud->setString("string_transient", "x");
    ManagerUnlocks::instance()->setLevelForUnlock("unlock_arcade", 2);
    ManagerStars::instance()->setStarsEarnedForPOI(4, 3);
    ASSERT_TRUE(SaveData::doSaveData());

    SettingsStore& stored = reopen();
    EXPECT_EQ(stored.getString("version"), "1.112");
    EXPECT_NE(stored.getString("statevaluesList").find("WIDTH_ORI"), std::string::npos);
    EXPECT_FALSE(stored.has("WIDTH_ORI")) << "listed, but a key of no known tag gets no entry";
    EXPECT_FALSE(stored.has("string_transient"));

    // Wipes the managers back to their defaults; without it the checks below would pass on values
    // still in memory. The cloud pointer taken earlier is used again after the reset.
    launch();
    ASSERT_TRUE(SaveData::doLoadData());
    EXPECT_EQ(cloud->getNumber(CloudKey::NUMBER_SAVE_CURRENT_MONEY), 1234.5f);
    EXPECT_TRUE(cloud->getBoolean(CloudKey::BOOL_TUTORIAL_COMPLETED));
    EXPECT_EQ(ManagerUnlocks::instance()->getLevelForUnlock("unlock_arcade"), 2);
    EXPECT_EQ(ManagerStars::instance()->getStarsEarnedForPOI(4), 3);
    // After one save and one load the store names the string mode, in which array elements are the
    // joined strings read back and not live records.
    EXPECT_EQ(stored.getString("saveType"), "saveStringType");
}

TEST_F(SaveDataTest, OlderVersionsAreIgnoredAndNewerOnesRead) {
    const struct {
        const char* version;
        // Versions compare like decimal numbers: "1.2" is read because 1.2 is more than 1.112,
        // although 2 is less than 112 part by part. Text that is no number, or empty, counts as
        // too old.
        bool read;
    } cases[] = {{"1.111", false}, {"1.112", true}, {"1.2", true}, {"garbage", false}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        launch();
        ManagerUnlocks::instance()->setLevelForUnlock("unlock_arcade", 3);
        ASSERT_TRUE(SaveData::doSaveData());
        // The version is overwritten after a complete save, so the rest of the store is the same
        // in each case and the version alone decides. An ignored store leaves the unlock at its
        // initial 0 instead of 3.
        store().setString("version", c.version);
        ASSERT_TRUE(store().flush());
        launch();
        CapturedLog quiet;
        EXPECT_EQ(SaveData::doLoadData(), c.read);
        EXPECT_EQ(ManagerUnlocks::instance()->getLevelForUnlock("unlock_arcade"), c.read ? 3 : 0);
    }
}

TEST_F(SaveDataTest, ASaveBeforeTheLoadWritesNothing) {
    launch();
    // This flag means that a load is still due. A save at this point would put the defaults over
    // the stored progress, so it has to return false and leave even the version unwritten.
    TGCloud::instance()->setBoolean(CloudKey::BOOL_ATTEMPT_LOAD, true);
    CapturedLog log;
    EXPECT_FALSE(SaveData::doSaveData());
    EXPECT_TRUE(log.contains("Cannot save - load has not completed!"));
    EXPECT_FALSE(reopen().has("version"));
}

TEST_F(SaveDataTest, TheSnapshotIsWrittenOnlyWhileABattleIsActiveAndStaysOtherwise) {
    launch();
    TGCloud* cloud = TGCloud::instance();
    ManagerGameStorage* storage = ManagerGameStorage::instance();
    // This flag decides whether the in-game dictionary and arrays are written at all; the second
    // half of the test clears it.
    cloud->setBoolean(CloudKey::BOOL_HAS_ACTIVE_GAME, true);
    storage->setDictionaryObject(12.5f, "float_g_wave_timer");
    storage->setDictionaryObject(3, "number_g_wave");
    storage->setDictionaryObject(false, "bool_sdexist");
    storage->setDictionaryObject(std::string(), "string_specialdrop");
    storage->setDictionaryObject(7, "quadrants"); // an unknown tag: listed only
    // An array is stored as its count under its own name and its elements under the name with the
    // index added: "slots" is 3 and "slots2" is -1.
    storage->setSlots(arrayOf({0, 1, -1}));
    // A live record becomes one string, its fields joined by semicolons and its floats written
    // with six decimals: 4.2 and 8 give "4.200000;8.000000".
    storage->setMeters(arrayOf({engine::make<FakeRecord>(std::vector<engine::Value>{4.2f, 8.0f})}));
    ASSERT_TRUE(SaveData::doSaveData());
    SettingsStore& stored = reopen();
    EXPECT_EQ(stored.getString("in_game_dictionaryList"),
              "float_g_wave_timer;number_g_wave;bool_sdexist;string_specialdrop;quadrants;slots;meters");
    EXPECT_FLOAT_EQ(stored.getFloat("float_g_wave_timer"), 12.5f);
    EXPECT_EQ(stored.getInt("number_g_wave"), 3);
    EXPECT_FALSE(stored.has("quadrants"));
    EXPECT_EQ(stored.getInt("slots"), 3);
    EXPECT_EQ(stored.getInt("slots2"), -1);
    EXPECT_EQ(stored.getInt("meters"), 1);
    EXPECT_EQ(stored.getString("meters0"), "4.200000;8.000000");

    // No battle: the old snapshot stays in the store as it was.
    cloud->setBoolean(CloudKey::BOOL_HAS_ACTIVE_GAME, false);
    // A different value from the 12.5 already stored, so that an unwanted write would show.
    storage->setDictionaryObject(1.0f, "float_g_wave_timer");
    ASSERT_TRUE(SaveData::doSaveData());
    EXPECT_FLOAT_EQ(reopen().getFloat("float_g_wave_timer"), 12.5f);
    EXPECT_EQ(store().getString("meters0"), "4.200000;8.000000");
}

TEST_F(SaveDataTest, ThreeDropsRoundTripByteForByteInStringMode) {
    launch();
    TGCloud::instance()->setBoolean(CloudKey::BOOL_HAS_ACTIVE_GAME, true);
    auto drops = engine::Array::create();
    // Whole numbers and floats are mixed on purpose, since they are written differently. For i = 1
    // the record starts with the integer 2, then 0.2 as "0.200000" and 10 as "10.000000".
    for (int i = 0; i < 3; ++i)
        drops->add(engine::make<FakeRecord>(
            std::vector<engine::Value>{i + 1, 0.2f, 10.0f * i, 20.25f, 0.0f, 5.0f, i % 2, 1.0f, 2.0f, 3.0f}));
    ManagerGameStorage::instance()->setDrops(drops);
    ASSERT_TRUE(SaveData::doSaveData());
    SettingsStore& stored = reopen();
    ASSERT_EQ(stored.getInt("drops"), 3);
    EXPECT_EQ(stored.getString("drops1"),
              "2;0.200000;10.000000;20.250000;0.000000;5.000000;1;1.000000;2.000000;3.000000");
    // Copies of the strings, because the second save writes the same entries again and the store
    // is then reopened.
    std::string before[3];
    for (int i = 0; i < 3; ++i)
        before[i] = stored.getString("drops" + std::to_string(i));

    // The next process reads the strings and saves them again without a battle in between.
    launch();
    ASSERT_TRUE(SaveData::doLoadData());
    ASSERT_EQ(ManagerGameStorage::instance()->getDrops()->size(), 3u);
    // The drops are now the strings that were loaded, not live records, and this save must write
    // them back unchanged; formatting them a second time could alter their digits.
    ASSERT_TRUE(SaveData::doSaveData());
    reopen();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(store().getString("drops" + std::to_string(i)), before[i]);
}

TEST_F(SaveDataTest, StringModeKeepsExactlyTheLayoutsFieldsAndDropsShortRecords) {
    // Surplus fields are cut off at the end, an empty field still counts as a field, and a record
    // with too few gives an empty string.
    EXPECT_EQ(SaveData::keepFields("1;2;3", 2), "1;2");
    EXPECT_EQ(SaveData::keepFields("1;;3", 3), "1;;3");
    EXPECT_EQ(SaveData::keepFields("1;2", 3), "");
    EXPECT_EQ(SaveData::fixedSix(12.5f), "12.500000");
    EXPECT_EQ(SaveData::fixedSix(-0.1f), "-0.100000");
    // Four characters are enough for a tag; a shorter key has none.
    EXPECT_EQ(SaveData::tagOf("mete"), "mete");
    EXPECT_EQ(SaveData::tagOf("abc"), "");

    launch();
    TGCloud::instance()->setBoolean(CloudKey::BOOL_HAS_ACTIVE_GAME, true);
    // Chosen by hand because no load has run in this test; the enemies below are strings and not
    // live records.
    store().setString("saveType", "saveStringType");
    // An enemy record has 21 fields. The first string has 22 and loses "extra", the second has 4
    // and is dropped, and the third has exactly 21 and is kept as it is.
    ManagerGameStorage::instance()->setEnemies(
        arrayOf({std::string("0;1;0;2;0;1;1;1.0;2.0;0.0;0.1;5;40;0;1;0;0;1;0.5;1;-1;extra"),
                 std::string("0;1;0;2"), std::string("0;1;0;2;0;1;1;1;2;0;0;5;40;0;1;0;0;1;0;1;1")}));
    CapturedLog log;
    ASSERT_TRUE(SaveData::doSaveData());
    EXPECT_TRUE(log.contains("an element of enemies is not a whole record"));
    SettingsStore& stored = reopen();
    // The count covers only the records kept and the numbering closes up, so the third string is
    // stored as "enemies1" with no gap.
    EXPECT_EQ(stored.getInt("enemies"), 2);
    EXPECT_EQ(stored.getString("enemies0"), "0;1;0;2;0;1;1;1.0;2.0;0.0;0.1;5;40;0;1;0;0;1;0.5;1;-1");
    EXPECT_EQ(stored.getString("enemies1"), "0;1;0;2;0;1;1;1;2;0;0;5;40;0;1;0;0;1;0;1;1");
}

TEST_F(SaveDataTest, ATamperedStoreLoadsWhatItCanAndNeverLosesUnlocksOrStars) {
    launch();
    ManagerUnlocks::instance()->setLevelForUnlock("unlock_arcade", 1);
    ManagerStars::instance()->setStarsEarnedForPOI(0, 2);
    TGCloud::instance()->setBoolean(CloudKey::BOOL_HAS_ACTIVE_GAME, true);
    ManagerGameStorage::instance()->setDictionaryObject(1, "number_g_state");
    ASSERT_TRUE(SaveData::doSaveData());
    SettingsStore& stored = store();
    // The double semicolon yields an empty name, which must not stop the reading.
    // "unlock_added_later" is not registered either but has the form of an unlock key, so its
    // level 4 is taken, while "bogus_key" is refused with a log line.
    stored.setString("unlocksList", stored.getString("unlocksList") + ";;bogus_key;unlock_added_later");
    stored.setInt("unlock_added_later", 4);
    stored.setString("starsList", stored.getString("starsList") + ";Stars99");
    stored.setString("in_game_dictionaryList", "number_g_state;enemies;meters");
    // The count comes from the store and cannot be believed: 2000000000 has to be held to
    // kMaxArrayElements, and the negative count of the meters below gives an empty array.
    stored.setInt("enemies", 2000000000);
    stored.setString("enemies0", "not;a;record");
    stored.setInt("meters", -5);
    ASSERT_TRUE(stored.flush());

    launch();
    CapturedLog log;
    ASSERT_TRUE(SaveData::doLoadData());
    EXPECT_EQ(ManagerUnlocks::instance()->getLevelForUnlock("unlock_arcade"), 1);
    EXPECT_EQ(ManagerUnlocks::instance()->getLevelForUnlock("unlock_added_later"), 4);
    EXPECT_FALSE(ManagerUnlocks::instance()->saveDict()->contains("bogus_key"));
    EXPECT_TRUE(log.contains("\"bogus_key\" in unlocksList is not an unlock key"));
    EXPECT_EQ(ManagerStars::instance()->getStarsEarnedForPOI(0), 2);
    EXPECT_TRUE(log.contains("claims 2000000000 elements"));
    EXPECT_EQ(ManagerGameStorage::instance()->getEnemies()->size(), size_t(SaveData::kMaxArrayElements));
    EXPECT_EQ(ManagerGameStorage::instance()->getMeters()->size(), 0u);
    // The plain value listed before the damaged arrays still loads.
    EXPECT_EQ(ManagerGameStorage::instance()->getDictionaryObject("number_g_state")->asInt(), 1);
}

TEST_F(SaveDataTest, StartUpLoadsOnceAndAllowsSavesAfterwards) {
    launch();
    ManagerStars::instance()->setStarsEarnedForPOI(8, 1);
    ASSERT_TRUE(SaveData::doSaveData());
    launch();
    // Raised only after launch, since the save above would be refused with it set. startUp has to
    // load and then clear it, which is why the last save succeeds.
    TGCloud::instance()->setBoolean(CloudKey::BOOL_ATTEMPT_LOAD, true);
    SaveData::startUp();
    EXPECT_FALSE(TGCloud::instance()->getBoolean(CloudKey::BOOL_ATTEMPT_LOAD));
    EXPECT_EQ(ManagerStars::instance()->getStarsEarnedForPOI(8), 1);
    EXPECT_TRUE(SaveData::doSaveData());
}

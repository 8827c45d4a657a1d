// The settings store against real SQLite files in a temporary folder: typed round trips, the
// all-or-nothing flush (checked across a killed child process), tampered and damaged files.
#include "engine/SettingsStore.h"

#include "CapturedLog.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using engine::Ref;
using engine::SettingsStore;
namespace fs = std::filesystem;

namespace {

class SettingsStoreFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "fenceline-settings-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        path = (folder / "settings.db").string();
    }
    void TearDown() override { fs::remove_all(folder); }

    Ref<SettingsStore> open() { return SettingsStore::open(path); }

    // Runs `body` in a child process and waits for it; returns the wait status.
    template <typename Body>
    int inChild(Body body) {
        pid_t child = ::fork();
        if (child == 0) {
            body();
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return status;
    }

    // Runs SQL on the file directly, as someone tampering with it would.
    void tamper(const char* sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }

    static std::string contents(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream buffer;
        buffer << in.rdbuf();
        return buffer.str();
    }

    fs::path folder;
    std::string path;
};

} // namespace

TEST_F(SettingsStoreFile, EveryKindRoundTripsThroughAFlushAndReopen) {
    const int ints[] = {0, 1, -1, INT_MAX, INT_MIN};
    const float floats[] = {0.0f, -0.0f, 0.1f, 1.0f / 3.0f, -123456.789f, FLT_MAX, FLT_MIN, INFINITY};
    const std::string strings[] = {"", "plain", "semi;colon;list", "ünïcødé ✓",
                                   std::string("nul\0inside", 10)};
    {
        auto store = open();
        store->setBool("bool_true", true);
        store->setBool("bool_false", false);
        for (size_t i = 0; i < std::size(ints); ++i)
            store->setInt("int" + std::to_string(i), ints[i]);
        for (size_t i = 0; i < std::size(floats); ++i)
            store->setFloat("float" + std::to_string(i), floats[i]);
        for (size_t i = 0; i < std::size(strings); ++i)
            store->setString("string" + std::to_string(i), strings[i]);
        EXPECT_TRUE(store->flush());
        EXPECT_FALSE(store->hasPendingChanges());
    }
    auto store = open();
    EXPECT_TRUE(store->isPersistent());
    EXPECT_TRUE(store->getBool("bool_true", false));
    EXPECT_FALSE(store->getBool("bool_false", true));
    for (size_t i = 0; i < std::size(ints); ++i)
        EXPECT_EQ(store->getInt("int" + std::to_string(i), 42), ints[i]);
    for (size_t i = 0; i < std::size(floats); ++i) {
        float read = store->getFloat("float" + std::to_string(i), 42.0f);
        EXPECT_EQ(read, floats[i]);
        EXPECT_EQ(std::signbit(read), std::signbit(floats[i])) << i;
    }
    for (size_t i = 0; i < std::size(strings); ++i)
        EXPECT_EQ(store->getString("string" + std::to_string(i), "default"), strings[i]);
    EXPECT_EQ(store->kindOf("int0"), SettingsStore::Kind::Int);
    EXPECT_EQ(store->kindOf("missing"), std::nullopt);
}

TEST_F(SettingsStoreFile, MissingEntriesReadAsTheDefaultWithoutALogLine) {
    CapturedLog log;
    auto store = open();
    EXPECT_TRUE(store->getBool("absent", true));
    EXPECT_EQ(store->getInt("absent", 7), 7);
    EXPECT_EQ(store->getFloat("absent", 2.5f), 2.5f);
    EXPECT_EQ(store->getString("absent", "fallback"), "fallback");
    EXPECT_FALSE(store->has("absent"));
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(SettingsStoreFile, ReadsSeeUnflushedWritesAndClosingDropsThem) {
    {
        auto store = open();
        store->setInt("kept", 1);
        ASSERT_TRUE(store->flush());
        store->setInt("kept", 2);
        store->setString("dropped", "x");
        store->remove("kept");
        EXPECT_FALSE(store->has("kept"));
        EXPECT_EQ(store->getString("dropped"), "x");
        EXPECT_TRUE(store->hasPendingChanges());
    }
    auto store = open();
    EXPECT_EQ(store->getInt("kept", 0), 1);
    EXPECT_FALSE(store->has("dropped"));
}

TEST_F(SettingsStoreFile, AChildKilledBeforeItsFlushLeavesThePreviousSaveIntact) {
    {
        auto store = open();
        store->setInt("number_save_coins", 100);
        store->setString("unlocksList", "a;b");
        ASSERT_TRUE(store->flush());
    }
    int status = inChild([&] {
        auto store = open();
        store->setInt("number_save_coins", 999);
        store->setString("unlocksList", "a;b;c");
        store->setBool("bool_new", true);
        // Enough rows that SQLite spills pages into the file before the commit.
        for (int i = 0; i < 2000; ++i)
            store->setString("filler" + std::to_string(i), std::string(200, 'x'));
        ::_exit(0); // no flush, no destructor
    });
    ASSERT_TRUE(WIFEXITED(status));
    auto store = open();
    EXPECT_EQ(store->getInt("number_save_coins", 0), 100);
    EXPECT_EQ(store->getString("unlocksList"), "a;b");
    EXPECT_FALSE(store->has("bool_new"));
    EXPECT_FALSE(store->has("filler0"));
}

TEST_F(SettingsStoreFile, AFlushedSaveSurvivesAKillRightAfterIt) {
    {
        auto store = open();
        store->setInt("number_save_coins", 100);
        ASSERT_TRUE(store->flush());
    }
    int status = inChild([&] {
        auto store = open();
        store->setInt("number_save_coins", 250);
        store->remove("number_save_coins_old");
        store->setString("starsList", "Stars0;Stars1");
        if (!store->flush())
            ::_exit(3);
        store->setInt("number_save_coins", 1); // unflushed: must not survive
        ::kill(::getpid(), SIGKILL);
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(WTERMSIG(status), SIGKILL);
    auto store = open();
    EXPECT_EQ(store->getInt("number_save_coins", 0), 250);
    EXPECT_EQ(store->getString("starsList"), "Stars0;Stars1");
}

// A write that fails with an I/O error (here the file may not grow: a full disk) can make
// SQLite roll the whole open transaction back. The writes after it must not then be stored
// one by one as they come: they wait for a flush like every other write.
TEST_F(SettingsStoreFile, WritesAfterAFailedWriteStillWaitForTheFlush) {
    {
        auto store = open();
        store->setInt("number_save_coins", 100);
        ASSERT_TRUE(store->flush());
    }
    const auto limit = static_cast<rlim_t>(fs::file_size(path) + 64 * 1024);
    int status = inChild([&] {
        std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead of killing us
        const rlimit small{limit, limit};
        if (::setrlimit(RLIMIT_FSIZE, &small) != 0)
            ::_exit(3);
        CapturedLog log;
        auto store = open();
        store->setInt("number_save_coins", 200);
        store->setString("big", std::string(16 * 1024 * 1024, 'x')); // cannot fit: fails
        if (log.lines.empty())
            ::_exit(4);
        store->setInt("number_save_coins", 300);
        store->setBool("bool_after", true);
        if (store->has("bool_after") || store->getInt("number_save_coins") != 100)
            ::_exit(5); // the failed batch is gone, reads show what is stored
        if (store->flush())
            ::_exit(6);                          // the batch was not stored: flush must say so
        store->setInt("number_save_coins", 400); // the next batch is whole again
        ::_exit(store->flush() ? 0 : 7);
    });
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    auto store = open();
    EXPECT_EQ(store->getInt("number_save_coins", 0), 400);
    EXPECT_FALSE(store->has("big"));
    EXPECT_FALSE(store->has("bool_after"));
}

TEST_F(SettingsStoreFile, AnEntryOfAnotherKindReadsAsTheDefaultAndIsLogged) {
    auto store = open();
    store->setInt("an_int", 5);
    store->setFloat("a_float", 1.5f);
    store->setString("a_string", "1");
    store->setBool("a_bool", true);
    ASSERT_TRUE(store->flush());

    CapturedLog log;
    EXPECT_EQ(store->getBool("an_int", false), false);
    EXPECT_EQ(store->getFloat("an_int", -1.0f), -1.0f);
    EXPECT_EQ(store->getString("an_int", "d"), "d");
    EXPECT_EQ(store->getInt("a_float", -1), -1);
    EXPECT_EQ(store->getInt("a_string", -1), -1);
    EXPECT_EQ(store->getInt("a_bool", -1), -1);
    EXPECT_EQ(log.lines.size(), 6u);
    EXPECT_TRUE(log.contains("an_int is not a bool"));
}

TEST_F(SettingsStoreFile, TamperedRowsReadAsTheDefault) {
    {
        auto store = open();
        ASSERT_TRUE(store->flush());
    }
    // Kind says int but the value is text, an unknown kind, an int beyond 32 bits, a NULL float.
    tamper("INSERT INTO entries VALUES('text_int', 2, 'twelve');"
           "INSERT INTO entries VALUES('odd_kind', 99, 1);"
           "INSERT INTO entries VALUES('huge_int', 2, 9000000000);"
           "INSERT INTO entries VALUES('null_float', 3, NULL);"
           "INSERT INTO entries VALUES('blob_string', 4, x'00ff');");
    CapturedLog log;
    auto store = open();
    EXPECT_EQ(store->getInt("text_int", 7), 7);
    EXPECT_EQ(store->getInt("odd_kind", 7), 7);
    EXPECT_EQ(store->getBool("odd_kind", false), false);
    EXPECT_EQ(store->getInt("huge_int", 7), 7);
    EXPECT_EQ(store->getFloat("null_float", 7.0f), 7.0f);
    EXPECT_EQ(store->getString("blob_string", "d"), "d");
    EXPECT_EQ(store->kindOf("odd_kind"), std::nullopt);
    EXPECT_TRUE(store->has("odd_kind"));
    EXPECT_EQ(log.lines.size(), 6u);
}

TEST_F(SettingsStoreFile, KeysAndValuesHoldingQuotesAndSqlAreStoredVerbatim) {
    const std::string hostile[] = {
        "it's",   "\"double\"", "x'); DROP TABLE entries; --",      "' OR '1'='1",
        "%s%n%x", "",           "key with ; and \\ and \n newline",
    };
    {
        auto store = open();
        for (const std::string& text : hostile)
            store->setString(text, text + "|value");
        ASSERT_TRUE(store->flush());
    }
    auto store = open();
    for (const std::string& text : hostile)
        EXPECT_EQ(store->getString(text), text + "|value") << text;
    std::vector<std::string> expected(std::begin(hostile), std::end(hostile));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(store->keys(), expected);
    store->remove("x'); DROP TABLE entries; --");
    EXPECT_EQ(store->keys().size(), expected.size() - 1);
}

TEST_F(SettingsStoreFile, SettingAnotherKindReplacesTheEntry) {
    auto store = open();
    store->setInt("number_x", 3);
    store->setFloat("number_x", 3.5f);
    EXPECT_EQ(store->kindOf("number_x"), SettingsStore::Kind::Float);
    EXPECT_EQ(store->getFloat("number_x"), 3.5f);
    EXPECT_EQ(store->keys(), std::vector<std::string>{"number_x"});
}

TEST_F(SettingsStoreFile, AGarbageFileIsMovedAsideUntouchedAndAFreshStoreStarts) {
    const std::string garbage = "this is not a database, it is a player's lost progress\x01\x02\xff";
    std::ofstream(path, std::ios::binary) << garbage;

    CapturedLog log;
    {
        auto store = open();
        EXPECT_TRUE(log.contains("Settings store at " + path + " is unreadable: "));
        EXPECT_TRUE(store->isPersistent());
        store->setInt("fresh", 1);
        ASSERT_TRUE(store->flush());
    }
    EXPECT_EQ(contents(path + ".damaged-1"), garbage);
    EXPECT_EQ(open()->getInt("fresh", 0), 1);

    // A second damaged file does not replace the first one kept aside.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "more garbage, longer than a header would be";
    open();
    EXPECT_EQ(contents(path + ".damaged-1"), garbage);
    EXPECT_TRUE(fs::exists(path + ".damaged-2"));
}

TEST_F(SettingsStoreFile, ADatabaseOfAnotherShapeIsKeptAside) {
    tamper("CREATE TABLE entries(name TEXT, data BLOB); INSERT INTO entries VALUES('a', 'b');");
    CapturedLog log;
    auto store = open();
    EXPECT_TRUE(log.contains("is unreadable"));
    EXPECT_TRUE(fs::exists(path + ".damaged-1"));
    store->setBool("works", true);
    EXPECT_TRUE(store->getBool("works"));
}

TEST_F(SettingsStoreFile, AnUnopenablePlaceRunsInMemoryAndLeavesTheFileAlone) {
    // A regular file where the store's folder should be: nothing can be created below it.
    std::string blocker = (folder / "blocker").string();
    std::ofstream(blocker) << "keep me";
    path = blocker + "/settings.db";

    CapturedLog log;
    auto store = open();
    EXPECT_TRUE(log.contains("Settings store at " + path + " is unreadable: "));
    EXPECT_FALSE(store->isPersistent());
    store->setString("string_x", "y");
    EXPECT_TRUE(store->flush());
    EXPECT_EQ(store->getString("string_x"), "y");
    EXPECT_EQ(contents(blocker), "keep me");
    EXPECT_FALSE(fs::exists(blocker + ".damaged-1"));
}

TEST(SettingsStoreMemory, AnInMemoryStoreWorksWithoutAFile) {
    auto store = SettingsStore::open(SettingsStore::kInMemory);
    EXPECT_FALSE(store->isPersistent());
    EXPECT_TRUE(store->flush()); // nothing pending
    store->setFloat("number_volume", 0.5f);
    EXPECT_TRUE(store->flush());
    EXPECT_EQ(store->getFloat("number_volume"), 0.5f);
}

TEST_F(SettingsStoreFile, AReadOnlyOpenShowsTheStoreAndChangesNothing) {
    {
        auto store = open();
        store->setInt("Stars0", 3);
        ASSERT_TRUE(store->flush());
    }
    std::string before = contents(path);
    {
        CapturedLog log;
        auto store = SettingsStore::openReadOnly(path);
        EXPECT_EQ(store->getInt("Stars0"), 3);
        EXPECT_EQ(store->keys(), std::vector<std::string>{"Stars0"});
        store->setInt("Stars0", 0);
        store->flush();
        EXPECT_TRUE(log.contains("Settings store: cannot write Stars0"));
    }
    EXPECT_EQ(contents(path), before);

    // A damaged file stays exactly where and what it is.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "garbage";
    CapturedLog log;
    auto store = SettingsStore::openReadOnly(path);
    EXPECT_TRUE(log.contains("is unreadable"));
    EXPECT_TRUE(store->keys().empty());
    EXPECT_EQ(contents(path), "garbage");
    EXPECT_FALSE(fs::exists(path + ".damaged-1"));
}

namespace {

// The two marks in a store file's header, read with SQLite directly.
std::pair<int64_t, int64_t> marks(const std::string& file) {
    sqlite3* db = nullptr;
    int64_t applicationId = -1;
    int64_t version = -1;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_exec(
            db, "PRAGMA application_id",
            [](void* out, int, char** values, char**) {
                *static_cast<int64_t*>(out) = std::atoll(values[0]);
                return 0;
            },
            &applicationId, nullptr);
        sqlite3_exec(
            db, "PRAGMA user_version",
            [](void* out, int, char** values, char**) {
                *static_cast<int64_t*>(out) = std::atoll(values[0]);
                return 0;
            },
            &version, nullptr);
    }
    sqlite3_close(db);
    return {applicationId, version};
}

} // namespace

// A new file is marked as the game's, and so is a store made before the marks existed: its
// entries stay where they are.
TEST_F(SettingsStoreFile, NewAndUnmarkedStoresOfTheGameAreMarkedAndKeepTheirEntries) {
    const std::pair<int64_t, int64_t> ours{SettingsStore::kApplicationId, SettingsStore::kSchemaVersion};
    {
        auto store = open();
        store->setInt("Stars0", 2);
        ASSERT_TRUE(store->flush());
    }
    EXPECT_EQ(marks(path), ours);

    path = (folder / "older.db").string();
    tamper("CREATE TABLE entries(key TEXT PRIMARY KEY, kind INTEGER, value);"
           "INSERT INTO entries VALUES('number_save_coins', 2, 1250);");
    ASSERT_EQ(marks(path), (std::pair<int64_t, int64_t>{0, 0}));
    CapturedLog log;
    auto store = open();
    EXPECT_TRUE(store->isPersistent());
    EXPECT_EQ(store->getInt("number_save_coins"), 1250);
    EXPECT_EQ(marks(path), ours);
    EXPECT_FALSE(fs::exists(path + ".damaged-1"));
    EXPECT_TRUE(log.lines.empty());
}

// Another program's database in the store's place is never written into: it is kept aside,
// byte for byte, and a fresh store starts.
TEST_F(SettingsStoreFile, AnotherProgramsDatabaseIsMovedAsideUntouchedAndAFreshStoreStarts) {
    struct Case {
        const char* label;
        const char* sql;
    };
    const Case cases[] = {
        {"other tables",
         "CREATE TABLE photos(id INTEGER, data BLOB); INSERT INTO photos VALUES(1, x'00ff');"},
        {"our table besides others",
         "CREATE TABLE entries(key TEXT PRIMARY KEY, kind INTEGER, value); CREATE TABLE extra(x);"},
        {"another application id",
         "PRAGMA application_id=1234; CREATE TABLE entries(key TEXT PRIMARY KEY, kind INTEGER, value);"},
        {"an empty database of another application", "PRAGMA application_id=77;"},
    };
    for (const Case& c : cases) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        tamper(c.sql);
        const std::string before = contents(path);
        CapturedLog log;
        {
            auto store = open();
            EXPECT_TRUE(
                log.contains("Settings store at " + path + " is unreadable: another program's database"))
                << c.label;
            EXPECT_TRUE(log.contains("moved to " + path + ".damaged-1")) << c.label;
            EXPECT_TRUE(store->isPersistent()) << c.label;
            store->setInt("fresh", 1);
            EXPECT_TRUE(store->flush()) << c.label;
        }
        EXPECT_EQ(contents(path + ".damaged-1"), before) << c.label;
        EXPECT_EQ(open()->getInt("fresh", 0), 1) << c.label;
        EXPECT_EQ(marks(path).first, SettingsStore::kApplicationId) << c.label;
    }
}

// A store of a later version of the game is not understood, but it is no damage: it stays where
// it is for that version, and this run keeps its settings in memory.
TEST_F(SettingsStoreFile, AStoreOfANewerVersionIsLeftAloneForIt) {
    {
        auto store = open();
        ASSERT_TRUE(store->flush());
    }
    tamper("PRAGMA user_version=7;");
    const std::string before = contents(path);
    CapturedLog log;
    auto store = open();
    EXPECT_TRUE(log.contains("written by a newer version of the game (schema version 7)"));
    EXPECT_FALSE(store->isPersistent());
    store->setInt("x", 1);
    store->flush();
    EXPECT_EQ(contents(path), before);
    EXPECT_FALSE(fs::exists(path + ".damaged-1"));
}

// Something that is not a file in the store's place (a FIFO would block SQLite's open for ever)
// is left alone and the run keeps its settings in memory.
TEST_F(SettingsStoreFile, AFifoOrFolderInTheStoresPlaceIsLeftAlone) {
    for (bool fifo : {true, false}) {
        fs::remove_all(path);
        if (fifo)
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        else
            fs::create_directories(path);
        CapturedLog log;
        auto store = open();
        EXPECT_TRUE(log.contains("Settings store at " + path + " is unreadable: not a regular file"));
        EXPECT_FALSE(store->isPersistent());
        EXPECT_EQ(fifo ? fs::is_fifo(path) : fs::is_directory(path), true);
        EXPECT_FALSE(fs::exists(path + ".damaged-1"));
    }
}

// A store the game may read but not write: said once when it opens, and every flush says the
// changes were not kept. Root may write anything, so the check runs as an ordinary user then.
TEST_F(SettingsStoreFile, AReadOnlyStoreIsReportedOnceAndEveryFlushFails) {
    {
        auto store = open();
        store->setInt("Stars0", 3);
        ASSERT_TRUE(store->flush());
    }
    const std::string before = contents(path);
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    int status = inChild([&] {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(2);
        CapturedLog log;
        auto store = open();
        if (log.lines.size() != 1 || !log.contains("Settings store at " + path + " is read-only"))
            ::_exit(3);
        if (!store->isPersistent() || store->isWritable() || store->getInt("Stars0") != 3)
            ::_exit(4);
        for (int save = 0; save < 3; ++save) {
            for (int i = 0; i < 100; ++i)
                store->setInt("number_save_" + std::to_string(i), i);
            if (store->flush())
                ::_exit(5);
        }
        if (store->flush()) // nothing set since: still nothing is kept
            ::_exit(6);
        ::_exit(log.lines.size() == 1 ? 0 : 7);
    });
    fs::permissions(folder, fs::perms::owner_all);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(contents(path), before);
}

// A store locked by another process when the game opens it: said once, the game runs on with
// its settings in memory, every flush fails while the lock lasts (tried again each time, without
// waiting), and the first flush after it stores everything set and removed since the open.
TEST_F(SettingsStoreFile, AStoreLockedAtTheOpenIsTriedAgainAtEachFlush) {
    {
        auto store = open();
        store->setInt("kept", 1);
        store->setInt("gone", 2);
        store->setInt("changed", 3);
        ASSERT_TRUE(store->flush());
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    CapturedLog log;
    auto store = open();
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(log.contains("Settings store at " + path + " is locked by another process"));
    EXPECT_FALSE(store->isPersistent());
    EXPECT_EQ(store->waitingFor(), path);
    store->setInt("changed", 30);
    store->remove("gone");
    store->setString("new", "n");
    EXPECT_FALSE(store->flush());
    EXPECT_FALSE(store->flush()); // nothing new set: still not stored
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(store->getInt("changed"), 30); // the run itself sees what it set

    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    store->setBool("bool_after", true);
    EXPECT_TRUE(store->flush());
    EXPECT_TRUE(log.contains("Settings store at " + path + " is free again"));
    EXPECT_TRUE(store->isPersistent());
    EXPECT_EQ(store->getInt("kept"), 1); // the file's own entries are there again
    store->setInt("later", 4);
    EXPECT_TRUE(store->flush());
    store = nullptr;

    auto reopened = open();
    EXPECT_EQ(reopened->getInt("kept"), 1);
    EXPECT_EQ(reopened->getInt("changed"), 30);
    EXPECT_FALSE(reopened->has("gone"));
    EXPECT_EQ(reopened->getString("new"), "n");
    EXPECT_TRUE(reopened->getBool("bool_after"));
    EXPECT_EQ(reopened->getInt("later"), 4);
}

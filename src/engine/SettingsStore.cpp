// The settings store on SQLite. Each statement is prepared once when the store opens and reset
// after every use. Writes run inside one IMMEDIATE transaction from the first set after a flush
// to the next flush; the journal is a rollback journal with synchronous=FULL, so a COMMIT that
// returned has reached the disk and an unfinished transaction is undone by the next open.
// A write that fails (full disk, I/O error, a lock held too long) undoes the whole batch.
#include "engine/SettingsStore.h"

#include "engine/Log.h"

#include <sqlite3.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace engine {
namespace {

constexpr const char* kStatementSql[] = {
    "SELECT kind, value FROM entries WHERE key = ?1",
    ("INSERT INTO entries(key, kind, value) VALUES(?1, ?2, ?3) "
     "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value"),
    "DELETE FROM entries WHERE key = ?1",
    "SELECT key FROM entries ORDER BY key",
    "BEGIN IMMEDIATE",
    "COMMIT",
    "ROLLBACK",
};

constexpr const char* kSetupSql =
    "PRAGMA journal_mode=DELETE;"
    "PRAGMA synchronous=FULL;"
    "CREATE TABLE IF NOT EXISTS entries(key TEXT PRIMARY KEY, kind INTEGER, value)";

// Another process (the inspection tool) may read the file meanwhile; wait this long for its lock.
constexpr int kBusyTimeoutMilliseconds = 2000;

// Resets a statement and drops its bindings when the scope ends, ready for the next use.
class StatementScope {
public:
    explicit StatementScope(sqlite3_stmt* statement) : _statement(statement) {}
    StatementScope(const StatementScope&) = delete;
    StatementScope& operator=(const StatementScope&) = delete;
    ~StatementScope() {
        sqlite3_reset(_statement);
        sqlite3_clear_bindings(_statement);
    }

private:
    sqlite3_stmt* _statement;
};

// Binds without copying: the text outlives the step. An empty view may have no data pointer,
// which SQLite would store as NULL instead of an empty text.
void bindText(sqlite3_stmt* statement, int index, std::string_view text) {
    sqlite3_bind_text64(statement, index, text.data() ? text.data() : "", text.size(), SQLITE_STATIC,
                        SQLITE_UTF8);
}

std::string columnText(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    if (!text)
        return {};
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<size_t>(sqlite3_column_bytes(statement, column)));
}

// Results that mean the file itself is not a store we can use (as opposed to a lock, a full disk
// or missing permissions, which say nothing about the file's contents).
bool isDamage(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_ERROR;
}

bool fileExists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

// Renames a damaged store (and any journal beside it, which belongs to it and must not be played
// into the fresh file) to the first free "<path>.damaged-<n>". Returns the new name.
std::string moveAside(const std::string& path) {
    if (!fileExists(path))
        return {};
    for (int n = 1; n < 1000; ++n) {
        std::string target = path + ".damaged-" + std::to_string(n);
        if (fileExists(target))
            continue;
        // Journals first: one left beside the fresh file would be played into it on the next open.
        for (const char* suffix : {"-journal", "-wal", "-shm"})
            if (fileExists(path + suffix) &&
                std::rename((path + suffix).c_str(), (target + suffix).c_str()) != 0)
                return {};
        if (std::rename(path.c_str(), target.c_str()) != 0)
            return {};
        return target;
    }
    return {};
}

} // namespace

Ref<SettingsStore> SettingsStore::open(std::string_view requestedPath) {
    Ref<SettingsStore> store(new SettingsStore());
    // SQLite reads "" as a temporary file; the game means "nowhere" by it.
    std::string path = requestedPath.empty() ? std::string(kInMemory) : std::string(requestedPath);
    if (path != kInMemory) {
        std::error_code ignored; // a folder that cannot be made shows up as the open's error
        std::filesystem::path parent = std::filesystem::path(path).parent_path();
        if (!parent.empty())
            std::filesystem::create_directories(parent, ignored);
    }
    std::string error;
    int code = store->_connect(path, false, error);
    if (code == SQLITE_OK)
        return store;
    log("Settings store at %s is unreadable: %s", path.c_str(), error.c_str());
    if (path != kInMemory && isDamage(code)) {
        std::string moved = moveAside(path);
        if (!moved.empty()) {
            log("Settings store at %s moved to %s", path.c_str(), moved.c_str());
            code = store->_connect(path, false, error);
            if (code == SQLITE_OK)
                return store;
            log("Settings store at %s is unreadable: %s", path.c_str(), error.c_str());
        }
    }
    if (path != kInMemory) {
        log("Settings store at %s not used; settings live in memory only", path.c_str());
        if (store->_connect(kInMemory, false, error) != SQLITE_OK)
            log("Settings store in memory is unavailable: %s", error.c_str());
        store->_path = kInMemory;
    }
    return store;
}

SettingsStore::~SettingsStore() {
    _close();
}

Ref<SettingsStore> SettingsStore::openReadOnly(std::string_view requestedPath) {
    Ref<SettingsStore> store(new SettingsStore());
    std::string path(requestedPath);
    std::string error;
    if (store->_connect(path, true, error) == SQLITE_OK)
        return store;
    log("Settings store at %s is unreadable: %s", path.c_str(), error.c_str());
    if (store->_connect(kInMemory, false, error) != SQLITE_OK)
        log("Settings store in memory is unavailable: %s", error.c_str());
    store->_path = kInMemory;
    return store;
}

int SettingsStore::_connect(const std::string& path, bool readOnly, std::string& error) {
    _close();
    auto fail = [&](int code) {
        error = _db ? sqlite3_errmsg(_db) : sqlite3_errstr(code);
        _close();
        return code;
    };
    int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    int code = sqlite3_open_v2(path.c_str(), &_db, flags, nullptr);
    if (code != SQLITE_OK)
        return fail(code);
    sqlite3_busy_timeout(_db, kBusyTimeoutMilliseconds);
    if (!readOnly && (code = sqlite3_exec(_db, kSetupSql, nullptr, nullptr, nullptr)) != SQLITE_OK)
        return fail(code);

    // A file can have a sound header and broken pages; the quick check reads them all once.
    sqlite3_stmt* check = nullptr;
    if ((code = sqlite3_prepare_v2(_db, "PRAGMA quick_check", -1, &check, nullptr)) != SQLITE_OK)
        return fail(code);
    code = sqlite3_step(check);
    std::string verdict = code == SQLITE_ROW ? columnText(check, 0) : std::string(sqlite3_errmsg(_db));
    sqlite3_finalize(check);
    if (code != SQLITE_ROW || verdict != "ok") {
        error = verdict;
        _close();
        return code == SQLITE_ROW ? SQLITE_CORRUPT : code;
    }

    // A table of the same name but another shape (not our file) fails here with SQLITE_ERROR.
    for (int i = 0; i < StatementCount; ++i)
        if ((code = sqlite3_prepare_v3(_db, kStatementSql[i], -1, SQLITE_PREPARE_PERSISTENT, &_statements[i],
                                       nullptr)) != SQLITE_OK)
            return fail(code);
    _path = path;
    return SQLITE_OK;
}

void SettingsStore::_close() {
    if (_db && _inTransaction) {
        // Unflushed writes are dropped, exactly as a crash would drop them.
        sqlite3_step(_statements[Rollback]);
        sqlite3_reset(_statements[Rollback]);
    }
    _inTransaction = false;
    for (sqlite3_stmt*& statement : _statements) {
        sqlite3_finalize(statement);
        statement = nullptr;
    }
    if (_db)
        sqlite3_close(_db);
    _db = nullptr;
}

template <typename Read>
bool SettingsStore::_withEntry(std::string_view key, Read&& read) const {
    if (!_db)
        return false;
    sqlite3_stmt* statement = _statements[Select];
    StatementScope scope(statement);
    bindText(statement, 1, key);
    int code = sqlite3_step(statement);
    if (code == SQLITE_ROW) {
        read(sqlite3_column_int64(statement, 0), statement);
        return true;
    }
    if (code != SQLITE_DONE)
        log("Settings store: cannot read %.*s: %s", static_cast<int>(key.size()), key.data(),
            sqlite3_errmsg(_db));
    return false;
}

void SettingsStore::_logWrongKind(std::string_view key, const char* wanted) const {
    log("Settings store: entry %.*s is not a %s; using the default", static_cast<int>(key.size()), key.data(),
        wanted);
}

bool SettingsStore::getBool(std::string_view key, bool defaultValue) const {
    bool result = defaultValue;
    _withEntry(key, [&](int64_t kind, sqlite3_stmt* row) {
        if (kind == static_cast<int>(Kind::Bool) && sqlite3_column_type(row, 1) == SQLITE_INTEGER)
            result = sqlite3_column_int64(row, 1) != 0;
        else
            _logWrongKind(key, "bool");
    });
    return result;
}

int SettingsStore::getInt(std::string_view key, int defaultValue) const {
    int result = defaultValue;
    _withEntry(key, [&](int64_t kind, sqlite3_stmt* row) {
        int64_t stored = sqlite3_column_int64(row, 1);
        if (kind == static_cast<int>(Kind::Int) && sqlite3_column_type(row, 1) == SQLITE_INTEGER &&
            stored >= INT_MIN && stored <= INT_MAX)
            result = static_cast<int>(stored);
        else
            _logWrongKind(key, "int");
    });
    return result;
}

float SettingsStore::getFloat(std::string_view key, float defaultValue) const {
    float result = defaultValue;
    _withEntry(key, [&](int64_t kind, sqlite3_stmt* row) {
        // SQLite stores NaN as NULL, so a float entry that is not REAL reads as the default too.
        double stored = sqlite3_column_double(row, 1);
        if (kind == static_cast<int>(Kind::Float) && sqlite3_column_type(row, 1) == SQLITE_FLOAT &&
            (std::isinf(stored) || std::fabs(stored) <= FLT_MAX))
            result = static_cast<float>(stored);
        else
            _logWrongKind(key, "float");
    });
    return result;
}

std::string SettingsStore::getString(std::string_view key, std::string_view defaultValue) const {
    std::string result(defaultValue);
    _withEntry(key, [&](int64_t kind, sqlite3_stmt* row) {
        if (kind == static_cast<int>(Kind::String) && sqlite3_column_type(row, 1) == SQLITE_TEXT)
            result = columnText(row, 1);
        else
            _logWrongKind(key, "string");
    });
    return result;
}

bool SettingsStore::has(std::string_view key) const {
    return _withEntry(key, [](int64_t, sqlite3_stmt*) {});
}

std::optional<SettingsStore::Kind> SettingsStore::kindOf(std::string_view key) const {
    std::optional<Kind> result;
    _withEntry(key, [&](int64_t kind, sqlite3_stmt*) {
        if (kind >= static_cast<int>(Kind::Bool) && kind <= static_cast<int>(Kind::String))
            result = static_cast<Kind>(kind);
    });
    return result;
}

std::vector<std::string> SettingsStore::keys() const {
    std::vector<std::string> result;
    if (!_db)
        return result;
    sqlite3_stmt* statement = _statements[Keys];
    StatementScope scope(statement);
    int code;
    while ((code = sqlite3_step(statement)) == SQLITE_ROW)
        if (sqlite3_column_type(statement, 0) != SQLITE_NULL)
            result.push_back(columnText(statement, 0));
    if (code != SQLITE_DONE)
        log("Settings store: cannot list keys: %s", sqlite3_errmsg(_db));
    return result;
}

template <typename Bind>
void SettingsStore::_write(StatementIndex index, std::string_view key, Bind&& bind) {
    if (!_db)
        return;
    if (_batchFailed) {
        // The batch can no longer be stored whole; storing the rest of it would be half a save.
        ++_dropped;
        return;
    }
    if (!_inTransaction) {
        sqlite3_stmt* begin = _statements[Begin];
        StatementScope scope(begin);
        if (sqlite3_step(begin) != SQLITE_DONE) {
            _failBatch(key);
            return;
        }
        _inTransaction = true;
    }
    sqlite3_stmt* statement = _statements[index];
    StatementScope scope(statement);
    bindText(statement, 1, key);
    bind(statement);
    if (sqlite3_step(statement) != SQLITE_DONE)
        _failBatch(key);
}

void SettingsStore::_failBatch(std::string_view key) {
    log("Settings store: cannot write %.*s: %s; the changes since the last flush are dropped",
        static_cast<int>(key.size()), key.data(), sqlite3_errmsg(_db));
    // SQLite may have rolled back just the statement or the whole transaction; either way the
    // batch is undone entirely, and writes until the next flush are dropped with it.
    if (sqlite3_get_autocommit(_db) == 0) {
        sqlite3_stmt* rollback = _statements[Rollback];
        StatementScope scope(rollback);
        sqlite3_step(rollback);
    }
    _inTransaction = false;
    _batchFailed = true;
    _dropped = 1;
}

void SettingsStore::setBool(std::string_view key, bool value) {
    _write(Upsert, key, [&](sqlite3_stmt* statement) {
        sqlite3_bind_int(statement, 2, static_cast<int>(Kind::Bool));
        sqlite3_bind_int(statement, 3, value ? 1 : 0);
    });
}

void SettingsStore::setInt(std::string_view key, int value) {
    _write(Upsert, key, [&](sqlite3_stmt* statement) {
        sqlite3_bind_int(statement, 2, static_cast<int>(Kind::Int));
        sqlite3_bind_int(statement, 3, value);
    });
}

void SettingsStore::setFloat(std::string_view key, float value) {
    _write(Upsert, key, [&](sqlite3_stmt* statement) {
        sqlite3_bind_int(statement, 2, static_cast<int>(Kind::Float));
        sqlite3_bind_double(statement, 3, static_cast<double>(value));
    });
}

void SettingsStore::setString(std::string_view key, std::string_view value) {
    _write(Upsert, key, [&](sqlite3_stmt* statement) {
        sqlite3_bind_int(statement, 2, static_cast<int>(Kind::String));
        bindText(statement, 3, value);
    });
}

void SettingsStore::remove(std::string_view key) {
    _write(Delete, key, [](sqlite3_stmt*) {});
}

bool SettingsStore::flush() {
    if (_batchFailed) {
        log("Settings store: flush of %s failed: %d changes were dropped after a failed write", _path.c_str(),
            _dropped);
        _batchFailed = false;
        _dropped = 0;
        return false;
    }
    if (!_inTransaction)
        return true;
    sqlite3_stmt* statement = _statements[Commit];
    StatementScope scope(statement);
    int code = sqlite3_step(statement);
    _inTransaction = sqlite3_get_autocommit(_db) == 0;
    if (code != SQLITE_DONE) {
        log("Settings store: flush of %s failed: %s", _path.c_str(), sqlite3_errmsg(_db));
        return false;
    }
    return true;
}

} // namespace engine

// The settings store on SQLite. Each statement is prepared once when the store opens and reset
// after every use. Writes run inside one IMMEDIATE transaction from the first set after a flush
// to the next flush; the journal is a rollback journal with synchronous=FULL, so a COMMIT that
// returned has reached the disk and an unfinished transaction is undone by the next open.
// A write that fails (full disk, I/O error, a lock held too long) undoes the whole batch.
// Before SQLite reads a file, its header is looked at directly: something that is not a regular
// file (a FIFO would block the open) or another program's database is never handed to SQLite.
#include "engine/SettingsStore.h"

#include "engine/Log.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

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

constexpr const char* kCreateSql =
    "CREATE TABLE IF NOT EXISTS entries(key TEXT PRIMARY KEY, kind INTEGER, value)";

// Another process (the inspection tool) may read the file meanwhile; wait this long for its lock.
constexpr int kBusyTimeoutMilliseconds = 2000;
// A flush that tries a file locked at the open again does not wait: the game is saving.
constexpr int kRetryBusyMilliseconds = 0;

bool isLock(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// What the first 100 bytes of an existing file say, read without SQLite (and without blocking).
struct Header {
    bool exists = false;
    bool regular = false;
    bool database = false; // a whole SQLite header
    uint32_t applicationId = 0;
    uint32_t userVersion = 0;
};

uint32_t bigEndian(const unsigned char* bytes) {
    return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | bytes[3];
}

Header readHeader(const std::string& path) {
    Header header;
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        header.exists = errno != ENOENT;
        header.regular = header.exists; // unreadable: SQLite's open says why
        return header;
    }
    header.exists = true;
    struct stat info {};
    header.regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    unsigned char bytes[100];
    size_t filled = 0;
    while (header.regular && filled < sizeof bytes) {
        ssize_t count = ::read(fd, bytes + filled, sizeof bytes - filled);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        filled += static_cast<size_t>(count);
    }
    ::close(fd);
    header.database = filled == sizeof bytes && std::memcmp(bytes, "SQLite format 3", 16) == 0;
    if (header.database) {
        header.userVersion = bigEndian(bytes + 60);
        header.applicationId = bigEndian(bytes + 68);
    }
    return header;
}

// One integer from a query (a pragma); the SQLite result code.
int queryInt(sqlite3* db, const char* sql, int64_t& out) {
    sqlite3_stmt* statement = nullptr;
    int code = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (code == SQLITE_OK) {
        code = sqlite3_step(statement);
        if (code == SQLITE_ROW) {
            out = sqlite3_column_int64(statement, 0);
            code = SQLITE_OK;
        }
    }
    sqlite3_finalize(statement);
    return code;
}

// Who a database without the game's marks belongs to, by what it holds.
enum class Unmarked { Empty, OurTable, Foreign };

// The game's table as stores made before the marks have it: "entries" (key, kind, value) and
// its key index, nothing else.
int classifyUnmarked(sqlite3* db, Unmarked& out) {
    sqlite3_stmt* statement = nullptr;
    int code =
        sqlite3_prepare_v2(db, "SELECT type, name, tbl_name FROM sqlite_schema", -1, &statement, nullptr);
    bool any = false;
    bool foreign = false;
    while (code == SQLITE_OK && (code = sqlite3_step(statement)) == SQLITE_ROW) {
        any = true;
        auto text = [&](int column) {
            const unsigned char* value = sqlite3_column_text(statement, column);
            return std::string(value ? reinterpret_cast<const char*>(value) : "");
        };
        std::string type = text(0), name = text(1), table = text(2);
        bool ours =
            table == "entries" && ((type == "table" && name == "entries") ||
                                   (type == "index" && name.rfind("sqlite_autoindex_entries_", 0) == 0));
        foreign = foreign || !ours;
        code = SQLITE_OK;
    }
    sqlite3_finalize(statement);
    if (code != SQLITE_DONE && code != SQLITE_OK)
        return code;
    if (any && !foreign) {
        std::vector<std::string> columns;
        code = sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info('entries') ORDER BY cid", -1,
                                  &statement, nullptr);
        while (code == SQLITE_OK && (code = sqlite3_step(statement)) == SQLITE_ROW) {
            const unsigned char* value = sqlite3_column_text(statement, 0);
            columns.emplace_back(value ? reinterpret_cast<const char*>(value) : "");
            code = SQLITE_OK;
        }
        sqlite3_finalize(statement);
        if (code != SQLITE_DONE && code != SQLITE_OK)
            return code;
        foreign = columns != std::vector<std::string>{"key", "kind", "value"};
    }
    out = !any ? Unmarked::Empty : foreign ? Unmarked::Foreign : Unmarked::OurTable;
    return SQLITE_OK;
}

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
    std::string error;
    if (path == kInMemory) {
        if (store->_connect(kInMemory, false, error, kBusyTimeoutMilliseconds) != SQLITE_OK)
            log("Settings store in memory is unavailable: %s", error.c_str());
        return store;
    }
    std::error_code ignored; // a folder that cannot be made shows up as the open's error
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty())
        std::filesystem::create_directories(parent, ignored);
    int code = store->_connectFile(path, kBusyTimeoutMilliseconds);
    if (code == SQLITE_OK) {
        if (store->_readOnlyFile)
            log("Settings store at %s is read-only: it is read, but nothing set is kept", path.c_str());
        return store;
    }
    if (isLock(code)) {
        log("Settings store at %s is locked by another process: settings start empty in memory, and "
            "each flush tries the file again",
            path.c_str());
        store->_waitingFor = path;
    } else {
        log("Settings store at %s not used; settings live in memory only", path.c_str());
    }
    if (store->_connect(kInMemory, false, error, kBusyTimeoutMilliseconds) != SQLITE_OK)
        log("Settings store in memory is unavailable: %s", error.c_str());
    store->_path = kInMemory;
    return store;
}

int SettingsStore::_connectFile(const std::string& path, int busyMilliseconds) {
    std::string error;
    int code = _connect(path, false, error, busyMilliseconds);
    if (code == SQLITE_OK || isLock(code))
        return code;
    log("Settings store at %s is unreadable: %s", path.c_str(), error.c_str());
    if (!isDamage(code))
        return code;
    std::string moved = moveAside(path);
    if (moved.empty())
        return code;
    log("Settings store at %s moved to %s", path.c_str(), moved.c_str());
    code = _connect(path, false, error, busyMilliseconds);
    if (code != SQLITE_OK && !isLock(code))
        log("Settings store at %s is unreadable: %s", path.c_str(), error.c_str());
    return code;
}

SettingsStore::~SettingsStore() {
    _close();
}

Ref<SettingsStore> SettingsStore::openReadOnly(std::string_view requestedPath) {
    Ref<SettingsStore> store(new SettingsStore());
    std::string path(requestedPath);
    std::string error;
    if (store->_connect(path, true, error, kBusyTimeoutMilliseconds) == SQLITE_OK)
        return store;
    log("Settings store at %s is unreadable: %s", path.c_str(), error.c_str());
    if (store->_connect(kInMemory, false, error, kBusyTimeoutMilliseconds) != SQLITE_OK)
        log("Settings store in memory is unavailable: %s", error.c_str());
    store->_path = kInMemory;
    return store;
}

int SettingsStore::_connect(const std::string& path, bool readOnly, std::string& error,
                            int busyMilliseconds) {
    _close();
    _readOnlyFile = false;
    auto fail = [&](int code) {
        error = _db ? sqlite3_errmsg(_db) : sqlite3_errstr(code);
        _close();
        return code;
    };
    auto refuse = [&](int code, std::string reason) {
        error = std::move(reason);
        _close();
        return code;
    };
    const bool inMemory = path == kInMemory;
    char number[64];
    if (!inMemory) {
        Header header = readHeader(path);
        if (header.exists && !header.regular)
            return refuse(SQLITE_CANTOPEN, "not a regular file");
        if (header.database && header.applicationId != 0 &&
            header.applicationId != static_cast<uint32_t>(kApplicationId)) {
            std::snprintf(number, sizeof number, "%08x", header.applicationId);
            return refuse(SQLITE_NOTADB,
                          std::string("another program's database (application id 0x") + number + ")");
        }
        if (!readOnly && header.database && header.applicationId == static_cast<uint32_t>(kApplicationId) &&
            header.userVersion > static_cast<uint32_t>(kSchemaVersion)) {
            std::snprintf(number, sizeof number, "%u", header.userVersion);
            return refuse(SQLITE_CANTOPEN,
                          std::string("written by a newer version of the game (schema version ") + number +
                              ")");
        }
    }
    int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    int code = sqlite3_open_v2(path.c_str(), &_db, flags, nullptr);
    if (code != SQLITE_OK)
        return fail(code);
    sqlite3_busy_timeout(_db, busyMilliseconds);

    // The marks, read through SQLite too: the header may be a hot journal's to roll back.
    int64_t applicationId = 0;
    int64_t schemaVersion = 0;
    if ((code = queryInt(_db, "PRAGMA application_id", applicationId)) != SQLITE_OK ||
        (code = queryInt(_db, "PRAGMA user_version", schemaVersion)) != SQLITE_OK)
        return fail(code);
    bool mark = false;
    if (applicationId == 0 && schemaVersion == 0) {
        Unmarked contents = Unmarked::Empty;
        if ((code = classifyUnmarked(_db, contents)) != SQLITE_OK)
            return fail(code);
        if (contents == Unmarked::Foreign)
            return refuse(SQLITE_NOTADB, "another program's database (its tables are not the game's)");
        mark = true; // a new file, or the game's own from before the marks
    } else if (applicationId != kApplicationId) {
        return refuse(SQLITE_NOTADB, "another program's database");
    } else if (schemaVersion != kSchemaVersion && !(readOnly && schemaVersion > kSchemaVersion)) {
        std::snprintf(number, sizeof number, "%lld", static_cast<long long>(schemaVersion));
        return refuse(schemaVersion > kSchemaVersion ? SQLITE_CANTOPEN : SQLITE_NOTADB,
                      std::string("unknown schema version ") + number);
    }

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

    _readOnlyFile = !readOnly && !inMemory && sqlite3_db_readonly(_db, "main") == 1;
    if (!readOnly &&
        (code = sqlite3_exec(_db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr)) != SQLITE_OK)
        return fail(code);
    if (!readOnly && !_readOnlyFile) {
        if ((code = sqlite3_exec(_db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr)) != SQLITE_OK)
            return fail(code);
        if (mark) {
            // The table and both marks in one transaction: a file is marked whole or not at all.
            std::snprintf(number, sizeof number, "%d", kApplicationId);
            std::string sql =
                std::string("BEGIN IMMEDIATE;") + kCreateSql + ";PRAGMA application_id=" + number;
            std::snprintf(number, sizeof number, "%d", kSchemaVersion);
            sql += std::string(";PRAGMA user_version=") + number + ";COMMIT";
            if ((code = sqlite3_exec(_db, sql.c_str(), nullptr, nullptr, nullptr)) != SQLITE_OK)
                return fail(code);
        }
    } else if (mark && !readOnly && _readOnlyFile) {
        Unmarked contents = Unmarked::Empty;
        if (classifyUnmarked(_db, contents) == SQLITE_OK && contents == Unmarked::Empty)
            return refuse(SQLITE_READONLY, "read-only, and it holds no store yet");
    }

    // A table of the same name but another shape (not our file) fails here with SQLITE_ERROR.
    for (int i = 0; i < StatementCount; ++i)
        if ((code = sqlite3_prepare_v3(_db, kStatementSql[i], -1, SQLITE_PREPARE_PERSISTENT, &_statements[i],
                                       nullptr)) != SQLITE_OK)
            return fail(code);
    if (busyMilliseconds != kBusyTimeoutMilliseconds)
        sqlite3_busy_timeout(_db, kBusyTimeoutMilliseconds);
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
    if (_readOnlyFile) {
        ++_dropped; // said once at the open; flush() says it again every time
        return;
    }
    if (!_waitingFor.empty()) {
        auto removed = std::find(_removedWhileWaiting.begin(), _removedWhileWaiting.end(), key);
        if (index == Delete && removed == _removedWhileWaiting.end())
            _removedWhileWaiting.emplace_back(key);
        else if (index != Delete && removed != _removedWhileWaiting.end())
            _removedWhileWaiting.erase(removed);
    }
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
    if (_readOnlyFile) {
        _dropped = 0;
        return false;
    }
    if (_batchFailed) {
        log("Settings store: flush of %s failed: %d changes were dropped after a failed write", _path.c_str(),
            _dropped);
        _batchFailed = false;
        _dropped = 0;
        return false;
    }
    if (!_inTransaction)
        return _waitingFor.empty() || _reachWaitedFile();
    int code;
    {
        // Reset before reaching a waited-for file, which closes this connection's statements.
        StatementScope scope(_statements[Commit]);
        code = sqlite3_step(_statements[Commit]);
        _inTransaction = sqlite3_get_autocommit(_db) == 0;
    }
    if (code != SQLITE_DONE) {
        log("Settings store: flush of %s failed: %s", _path.c_str(), sqlite3_errmsg(_db));
        return false;
    }
    return _waitingFor.empty() || _reachWaitedFile();
}

bool SettingsStore::_reachWaitedFile() {
    Ref<SettingsStore> file(new SettingsStore());
    int code = file->_connectFile(_waitingFor, kRetryBusyMilliseconds);
    if (isLock(code))
        return false; // still locked: said at the open, tried again at the next flush
    if (code != SQLITE_OK) {
        log("Settings store at %s not used; settings live in memory only", _waitingFor.c_str());
        _waitingFor.clear();
        _removedWhileWaiting.clear();
        return false;
    }
    // Everything in memory was set since the open; what the file holds besides stays.
    size_t stored = 0;
    for (const std::string& key : keys()) {
        std::optional<Kind> kind = kindOf(key);
        if (!kind)
            continue;
        switch (*kind) {
        case Kind::Bool:
            file->setBool(key, getBool(key));
            break;
        case Kind::Int:
            file->setInt(key, getInt(key));
            break;
        case Kind::Float:
            file->setFloat(key, getFloat(key));
            break;
        case Kind::String:
            file->setString(key, getString(key));
            break;
        }
        ++stored;
    }
    for (const std::string& key : _removedWhileWaiting)
        file->remove(key);
    if (!file->flush())
        return false; // the file's own flush said why; the memory keeps everything for the next try
    log("Settings store at %s is free again: %zu settings stored in it", _waitingFor.c_str(), stored);
    // Live in the file from now on.
    _close();
    _db = file->_db;
    std::copy(std::begin(file->_statements), std::end(file->_statements), std::begin(_statements));
    _path = file->_path;
    file->_db = nullptr;
    std::fill(std::begin(file->_statements), std::end(file->_statements), nullptr);
    _waitingFor.clear();
    _removedWhileWaiting.clear();
    return true;
}

} // namespace engine

// The persistent key-value settings store: typed entries (bool, int, float, string) in one SQLite
// table. Every set since the last flush sits in one open transaction that flush() commits, so a
// save is all or nothing: a process killed before the flush leaves the previous save intact, and
// a flushed save survives a kill. Keys and values only ever reach SQL as bound parameters.
//
// The file marks itself as the game's (SQLite's application id and a schema version in the
// user version). A file that is not the game's is never written into: it is moved aside like a
// damaged one. A store that cannot keep what is set is said once in the log when it opens, and
// every flush() then returns false, so the save code can tell the player.
#pragma once

#include "engine/Object.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SettingsStore : public Object {
public:
    // The numbers stored in the kind column; stored files depend on them.
    enum class Kind { Bool = 1, Int = 2, Float = 3, String = 4 };

    // Opens (creating it and its folder if needed) the store at `path`; ":memory:" is a store that
    // lives only in this process. Never returns null: a file SQLite cannot use is logged and the
    // store runs in memory. A damaged file, or one that is not the game's (another program's
    // database), is never overwritten: it is renamed to "<path>.damaged-<n>" and a fresh store
    // starts at `path`. A store file of the game made before it was marked is marked and kept.
    // A read-only file is read, and its changes are dropped. A file locked by another process for
    // longer than the wait is not read: the store starts empty in memory and each flush tries the
    // file again, storing there everything set since the open once it is free.
    static Ref<SettingsStore> open(std::string_view path);
    // Opens an existing store to look at (the inspection tool): nothing in the file changes, a
    // damaged file is not moved, and writes fail with a log line. Unreadable: an empty store.
    static Ref<SettingsStore> openReadOnly(std::string_view path);
    ~SettingsStore() override;

    // A missing entry reads as the default; an entry of another kind (a tampered store) too, with a log line.
    bool getBool(std::string_view key, bool defaultValue = false) const;
    int getInt(std::string_view key, int defaultValue = 0) const;
    float getFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string getString(std::string_view key, std::string_view defaultValue = {}) const;

    // Replaces the entry, whatever kind it had. Visible to reads at once, stored by the next flush.
    void setBool(std::string_view key, bool value);
    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);

    bool has(std::string_view key) const;
    // The stored kind of an entry, or nothing when it is absent or not one of ours.
    std::optional<Kind> kindOf(std::string_view key) const;
    void remove(std::string_view key);
    // Every key, in byte order.
    std::vector<std::string> keys() const;

    // Commits everything set or removed since the last flush as one transaction; true when it is
    // stored (also when there was nothing to store). When another process holds the file locked the
    // changes stay pending for the next flush; after an I/O error SQLite has rolled them back.
    // When a set or remove since the last flush failed, nothing of the batch is stored (it was
    // rolled back then, and later writes were dropped) and flush returns false. A read-only file
    // returns false every time; a file locked at the open returns false until a flush reaches it.
    bool flush();
    bool hasPendingChanges() const { return _inTransaction; }

    // The file the store lives in, or ":memory:" (also while it waits for a locked file).
    const std::string& path() const { return _path; }
    bool isPersistent() const { return _path != kInMemory; }
    // False when the store's file is read-only: nothing set is kept.
    bool isWritable() const { return !_readOnlyFile; }
    // The locked file the store waits for (tried at each flush), or "".
    const std::string& waitingFor() const { return _waitingFor; }

    static constexpr const char* kInMemory = ":memory:";
    // The store's file name inside the program's data folder.
    static constexpr const char* kFileName = "settings.sqlite";
    // The marks in the file's header ("FENC"), and the layout of its table.
    static constexpr int kApplicationId = 0x46454E43;
    static constexpr int kSchemaVersion = 1;

private:
    enum StatementIndex { Select, Upsert, Delete, Keys, Begin, Commit, Rollback, StatementCount };

    SettingsStore() = default;

    // Opens and checks the database; returns the SQLite result code, with its message in `error`.
    int _connect(const std::string& path, bool readOnly, std::string& error, int busyMilliseconds);
    // _connect for the game's own file: a damaged or foreign file is logged and moved aside. A
    // lock is returned unlogged, for the caller to tell.
    int _connectFile(const std::string& path, int busyMilliseconds);
    // At a flush while waiting: stores everything set since the open in the file, then lives there.
    bool _reachWaitedFile();
    void _close();
    // Runs `read` on the row of `key` when there is one; false when there is none.
    template <typename Read>
    bool _withEntry(std::string_view key, Read&& read) const;
    // Writes one entry (or removes it) inside the open transaction, starting one when needed.
    template <typename Bind>
    void _write(StatementIndex statement, std::string_view key, Bind&& bind);
    void _logWrongKind(std::string_view key, const char* wanted) const;
    // Undoes the open batch after a failed write and drops the writes until the next flush.
    void _failBatch(std::string_view key);

    sqlite3* _db = nullptr;
    sqlite3_stmt* _statements[StatementCount] = {};
    std::string _path;
    std::string _waitingFor;
    std::vector<std::string> _removedWhileWaiting; // removals the file has not seen yet
    bool _inTransaction = false;
    bool _readOnlyFile = false;
    bool _batchFailed = false;
    int _dropped = 0; // writes of the failed batch, the failed one included
};

} // namespace engine

#pragma once
#include <mutex>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// The persistent key-value store: settings.db in the data folder, one table
// prefs(key TEXT PRIMARY KEY, value) with INTEGER, TEXT or REAL values, so the sqlite3 tool
// reads and edits them directly.
//
// Every write is its own committed transaction in WAL mode with synchronous=NORMAL: once a
// write returns it survives the process being killed, and it costs no fsync. Automatic
// checkpoints are off so no write ever stalls a frame on the disk; Save() (and closing) runs
// a full checkpoint, which syncs the log and the database file, so what was written before
// Save() also survives a power loss.
//
// Reads are strict about type: a value stored with another type reads as the default. The
// one exception: an integer read as a float gives the integer converted, because a whole
// number typed in with the sqlite3 tool is still a fine float. Integers outside int's range
// read as the int default. A NaN float is stored by SQLite as NULL and reads as the default.
//
// A file that is corrupt or not our database (no usable prefs table) is renamed to
// settings.db.corrupt-<unix seconds> together with its -wal/-shm files, and the store starts
// empty; the same happens when a later statement runs into corruption. If no file can be
// used at all (the folder cannot be created, settings.db cannot be opened) the store lives
// in memory so the game still runs.
//
// Statements are prepared once; a call binds the caller's key in place and allocates
// nothing beyond what SQLite needs. One lock makes the store safe to use from any thread.
class SettingsStore {
public:
    // Opens or creates dataDir/settings.db, creating the folder. An empty dataDir gives an
    // in-memory store.
    explicit SettingsStore(const std::string& dataDir);
    ~SettingsStore();  // checkpoints and closes
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Makes every write so far durable against power loss. Takes an fsync or two: call it
    // at moments the player does not watch frames (level end, pause, going to background).
    void Save();

    // The database file in use, or ":memory:".
    const std::string& Path() const;
    bool InMemory() const;

    // The store the game uses; set by the application at start-up. Until one is set (and
    // after it is destroyed) this is a lazily created in-memory store.
    static SettingsStore& Main();
    static void SetMain(SettingsStore* store);

private:
    enum Statement { kGet, kSet, kDelete, kDeleteAll, kStatementCount };
    enum class Attempt { kOpened, kBadFile, kUnavailable };
    struct Value;

    // Members are mutable because a read that finds the file damaged replaces it.
    void Open() const;
    Attempt TryOpen(const char* path) const;
    Attempt Configure() const;
    void CloseDb(bool checkpoint) const;
    bool MoveAside() const;
    bool Checkpoint() const;
    // Handles a failed step; true when the file was replaced and the call may be retried.
    bool Failed(int rc, const char* what) const;
    // Steps the lookup for key; on a row returns the statement, which the caller resets.
    sqlite3_stmt* Find(std::string_view key) const;
    void Write(Statement which, std::string_view key, const Value* value);

    std::string dataDir_;
    mutable std::string filePath_;
    mutable std::string path_;
    mutable std::mutex mutex_;
    mutable sqlite3* db_ = nullptr;
    mutable sqlite3_stmt* statements_[kStatementCount] = {};
    mutable bool inMemory_ = true;
    mutable bool failing_ = false;  // reports an error once, not on every call
};

}  // namespace platform

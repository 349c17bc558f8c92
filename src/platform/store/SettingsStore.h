#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/store/StoredValue.h"

namespace platform {

class SqliteSettingsFile;

// The persistent key-value store: settings.db in the data folder, one table
// prefs(key TEXT PRIMARY KEY, value) with INTEGER, TEXT or REAL values, so the sqlite3 tool
// reads and edits them directly.
//
// The values in memory are what counts while the game runs: the file is read once at start and
// every change is written through to it. A write that fails (the file locked by another client
// beyond the busy time-out, a full disk) keeps its value in memory, is reported once, and is
// tried again with the next write and at Save(), so no progress is lost while the disk says no.
//
// A scope (Begin ... Commit, or a Scope object) gathers the writes of one player action into one
// transaction: a kill leaves all of them in the file or none. Scopes nest; an inner one joins the
// outermost, which writes when it ends. Save() within a scope runs when the scope ends.
//
// Outside a scope every write is its own committed transaction in WAL mode with synchronous=NORMAL: once a
// write returns it survives the process being killed, and it costs no fsync. Automatic
// checkpoints are off so no write ever stalls a frame on the disk; Save() (and closing) runs
// a full checkpoint, which syncs the log and the database file, so what was written before
// Save() also survives a power loss.
//
// Reads are strict about type: a value stored with another type reads as the default, with two
// exceptions: an integer read as a float gives the integer converted, and text that is exactly a
// number (as another tool may write it) reads as that number. Integers outside int's range
// read as the int default. A NaN float is stored as NULL and reads as the default.
//
// A file that is damaged or not ours (no prefs table beside other objects, or a prefs table of
// another shape: other columns, another key, a trigger or a unique index of its own) is renamed, exactly as
// found, to settings.db.corrupt-<unix seconds> together with its -wal/-shm files, and the store
// starts empty; damage met by a later write is handled the same way, and what is in memory goes
// into the fresh file.
//
// One game at a time owns a data folder (an advisory lock on settings.lock beside the file). A
// second one, or a store whose file can only be read (read-only file or folder, disk full at
// start), plays from the values it read and says once that progress will not be saved; so does
// one whose settings.lock is there but cannot be locked (a folder, a pipe, a file it may not open).
// A file that another program holds locked at start is read and opened again at each later write
// until it can be written; then the values changed meanwhile go into it and the others are taken
// from it as it is by then. If no file can be used at all the store lives in memory so the game
// still runs.
//
// Changing a key that exists allocates nothing: the value is updated in place and written with
// a prepared statement. One lock makes the store safe to use from any thread.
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

    // Opens a scope of writes that are committed together; nested scopes join the outermost.
    void Begin();
    // Ends a scope; the outermost writes what changed in it in one transaction. False when that
    // write failed (the values stay in memory and are tried again, as any failed write).
    bool Commit();

    // A scope for the span of a block: begins when made, commits when it ends.
    class Scope {
    public:
        explicit Scope(SettingsStore& store = SettingsStore::Main()) : store_(store) { store_.Begin(); }
        ~Scope() { store_.Commit(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        SettingsStore& store_;
    };

    // The database file in use, or ":memory:".
    const std::string& Path() const;
    bool InMemory() const;
    // True when the values came from a file that this store will not write (another game owns
    // the folder, or the file can only be read).
    bool ReadOnly() const;

    // The store the running engine uses; set by the application at start-up. Until one is set
    // (and after it is destroyed) this is an in-memory store the engine makes when first asked.
    static SettingsStore& Main();
    static void SetMain(SettingsStore* store);

private:
    struct Entry {
        StoredValue value;
        bool dirty = false;  // not yet in the file
    };
    using Entries = std::map<std::string, Entry, std::less<>>;

    void Open();
    const StoredValue* Find(std::string_view key) const;
    Entries::iterator Slot(std::string_view key);
    // Marks the entry changed and writes what is pending.
    void Changed(Entries::iterator entry);
    // Writes every pending change, waiting for a locked file when asked; reports a failure once.
    bool Flush(Entries::iterator only, bool wait);
    enum class WriteResult { kDone, kFailed, kDamaged };
    WriteResult WritePending(Entries::iterator only);
    // Opens a file that was busy at start, merging it with memory; false while it still is.
    bool OpenLate(bool wait);
    void SaveLocked();

    std::string dataDir_;
    std::string path_;
    mutable std::mutex mutex_;
    Entries entries_;
    std::unique_ptr<SqliteSettingsFile> file_;  // null when nothing is written
    int lockFd_ = -1;
    int pending_ = 0;        // dirty entries
    bool eraseAll_ = false;  // DeleteAll not yet in the file
    bool inMemory_ = true;
    bool readOnly_ = false;
    bool failing_ = false;      // reports a failed write once, until writing works again
    bool busyAtStart_ = false;  // the file was locked by another program: opened at a later write
    int depth_ = 0;             // open scopes
    bool saveInScope_ = false;  // Save() called within a scope
};

}  // namespace platform

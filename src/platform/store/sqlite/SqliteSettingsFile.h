#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/store/StoredValue.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// settings.db through SQLite: one table prefs(key TEXT PRIMARY KEY, value) in WAL mode with
// synchronous=NORMAL and automatic checkpoints off, so no write stalls a frame on the disk and a
// committed write survives the process being killed; Checkpoint() makes it survive a power loss.
//
// Nothing is written before the file has been checked: a damaged file, or one without our prefs
// table (or with a prefs of another shape), is moved aside exactly as found (with its -wal/-shm files) as
// settings.db.corrupt-<unix seconds>.
//
// Statements are prepared once and bind the caller's bytes in place, so a write allocates
// nothing of ours.
class SqliteSettingsFile {
public:
    enum class Status { kOk, kFailed, kDamaged };  // kFailed: may work later (locked, full, read-only)
    using Values = std::vector<std::pair<std::string, StoredValue>>;
    // The status of a process ended by TOLVANE_STORE_EXIT_AT.
    static constexpr int kSeamExitStatus = 86;

    explicit SqliteSettingsFile(std::string path);
    ~SqliteSettingsFile();  // checkpoints and closes
    SqliteSettingsFile(const SqliteSettingsFile&) = delete;
    SqliteSettingsFile& operator=(const SqliteSettingsFile&) = delete;

    enum class Opened { kOpened, kBusy, kUnusable };
    // Opens for writing (creating the file) and reads every value. A bad or foreign file is
    // moved aside first and a fresh one started. kBusy while another program holds the file
    // locked (waiting for it up to a short time-out when asked); kUnusable when it can only be
    // read, or not at all. Nothing was changed unless it opened.
    Opened OpenForWriting(Values& values, bool wait);
    // Reads every value without writing anything, for a file another game owns or that cannot
    // be written, then closes it. False when nothing could be read.
    bool ReadOnly(Values& values);
    // Moves a file found damaged while in use aside and opens a fresh, empty one.
    bool Replace();

    Status Begin();
    Status Put(std::string_view key, const StoredValue& value);
    Status Erase(std::string_view key);
    Status EraseAll();
    Status Commit();
    void Rollback();
    Status Checkpoint();
    // Whether a locked file is waited for (up to the busy time-out) or given up on at once.
    void WaitWhenBusy(bool wait);
    const char* LastError() const;

private:
    enum Statement { kLoad, kPut, kErase, kEraseAll, kBegin, kCommit, kRollback, kStatementCount };
    enum class Check { kOurs, kBad, kBusy, kUnusable };

    Check TryOpenForWriting(Values& values, bool wait);
    Check Inspect();
    Check Configure();
    bool Load(Values& values);
    void Close(bool checkpoint);
    bool MoveAside();
    Status Step(sqlite3_stmt* s);
    Check Classify(int rc);

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* statements_[kStatementCount] = {};
    bool waiting_ = true;
    int lastRc_ = 0;
};

}  // namespace platform

#include "platform/store/SettingsStore.h"

#include <sqlite3.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr const char* kMemoryPath = ":memory:";
// Only another process holding the file (the sqlite3 tool, say) makes SQLite wait.
constexpr int kBusyTimeoutMs = 100;

constexpr const char* kSetup =
    "PRAGMA journal_mode=WAL;"
    "PRAGMA synchronous=NORMAL;"
    "PRAGMA wal_autocheckpoint=0;"
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value);";

// Indexed by SettingsStore::Statement. The upsert fails to prepare when key is not unique,
// which tells a foreign prefs table from ours.
constexpr const char* kSql[] = {
    "SELECT value FROM prefs WHERE key=?1",
    "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value=excluded.value",
    "DELETE FROM prefs WHERE key=?1",
    "DELETE FROM prefs",
};

std::atomic<SettingsStore*> gMain{nullptr};

bool IsBadFile(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Binds the caller's bytes in place. A null data() would bind SQL NULL, not "".
bool BindText(sqlite3_stmt* s, int index, std::string_view text) {
    if (text.size() > static_cast<size_t>(INT_MAX)) return false;
    const char* data = text.data() ? text.data() : "";
    return sqlite3_bind_text(s, index, data, static_cast<int>(text.size()), SQLITE_STATIC) == SQLITE_OK;
}

// Resets a statement at scope end so it holds no read lock between calls.
struct ResetOnExit {
    sqlite3_stmt* statement;
    ~ResetOnExit() {
        if (statement) sqlite3_reset(statement);
    }
};

}  // namespace

struct SettingsStore::Value {
    int type;  // SQLITE_INTEGER, SQLITE_FLOAT or SQLITE_TEXT
    sqlite3_int64 integer = 0;
    double real = 0.0;
    std::string_view text;
};

SettingsStore::SettingsStore(const std::string& dataDir) : dataDir_(dataDir) { Open(); }

SettingsStore::~SettingsStore() {
    SettingsStore* self = this;
    gMain.compare_exchange_strong(self, nullptr);
    std::lock_guard lock(mutex_);
    CloseDb(true);
}

void SettingsStore::Open() const {
    if (!dataDir_.empty()) {
        std::error_code ec;
        fs::create_directories(dataDir_, ec);
        if (!ec) {
            filePath_ = (fs::path(dataDir_) / "settings.db").string();
            // A bad file gets one replacement; if that fails too, memory it is.
            for (int attempt = 0; attempt < 2; ++attempt) {
                const Attempt result = TryOpen(filePath_.c_str());
                if (result == Attempt::kOpened) {
                    path_ = filePath_;
                    inMemory_ = false;
                    return;
                }
                if (result == Attempt::kUnavailable) break;
                std::fprintf(stderr, "settings: %s is damaged or not a settings database, moving it aside\n",
                             filePath_.c_str());
                if (!MoveAside()) break;
            }
        }
        std::fprintf(stderr, "settings: cannot use %s, settings are kept in memory only\n",
                     (fs::path(dataDir_) / "settings.db").string().c_str());
    }
    path_ = kMemoryPath;
    inMemory_ = true;
    // Only out of memory fails here; every call then gives its default.
    TryOpen(kMemoryPath);
}

SettingsStore::Attempt SettingsStore::TryOpen(const char* path) const {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(path, &db_, flags, nullptr);
    Attempt result = Attempt::kUnavailable;
    if (rc == SQLITE_OK) {
        result = Configure();
    } else if (IsBadFile(rc)) {
        result = Attempt::kBadFile;
    }
    if (result != Attempt::kOpened) CloseDb(false);
    return result;
}

SettingsStore::Attempt SettingsStore::Configure() const {
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    int rc = sqlite3_exec(db_, kSetup, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return IsBadFile(rc) ? Attempt::kBadFile : Attempt::kUnavailable;

    // The schema page can be fine while the table pages are not: walk them all once.
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr);
    bool ok = false;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(check);
        if (rc == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(check, 0);
            ok = text && std::string_view(reinterpret_cast<const char*>(text)) == "ok";
        }
    }
    sqlite3_finalize(check);
    if (!ok) return (rc == SQLITE_ROW || IsBadFile(rc)) ? Attempt::kBadFile : Attempt::kUnavailable;

    for (int i = 0; i < kStatementCount; ++i) {
        rc = sqlite3_prepare_v3(db_, kSql[i], -1, SQLITE_PREPARE_PERSISTENT, &statements_[i], nullptr);
        if (rc != SQLITE_OK) {
            // A sound database whose prefs table is not ours (SQLITE_ERROR) is set aside too.
            const int primary = rc & 0xff;
            return (primary == SQLITE_ERROR || IsBadFile(rc)) ? Attempt::kBadFile : Attempt::kUnavailable;
        }
    }
    return Attempt::kOpened;
}

void SettingsStore::CloseDb(bool checkpoint) const {
    if (!db_) return;
    if (checkpoint) {
        Checkpoint();
    } else {
        // Leaves a damaged file and its log exactly as found.
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
    for (sqlite3_stmt*& s : statements_) {
        sqlite3_finalize(s);
        s = nullptr;
    }
    sqlite3_close(db_);
    db_ = nullptr;
}

bool SettingsStore::MoveAside() const {
    std::error_code ec;
    const std::string base = filePath_ + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::string target = base;
    for (int n = 1; fs::exists(target, ec) || fs::exists(target + "-wal", ec); ++n) {
        target = base + "." + std::to_string(n);
    }
    if (fs::exists(filePath_, ec)) {
        fs::rename(filePath_, target, ec);
        if (ec) {
            std::fprintf(stderr, "settings: cannot move %s aside: %s\n", filePath_.c_str(), ec.message().c_str());
            return false;
        }
    }
    // A log left beside a fresh file would be replayed into it: move it or delete it.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const std::string from = filePath_ + suffix;
        if (!fs::exists(from, ec)) continue;
        fs::rename(from, target + suffix, ec);
        if (ec) fs::remove(from, ec);
        if (fs::exists(from, ec)) return false;
    }
    std::fprintf(stderr, "settings: kept the old file as %s\n", target.c_str());
    return true;
}

bool SettingsStore::Checkpoint() const {
    if (!db_ || inMemory_) return true;
    // TRUNCATE: copies the whole log into the database file with syncs, then empties the log.
    const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (rc == SQLITE_OK) return true;
    Failed(rc, "save");
    return false;
}

bool SettingsStore::Failed(int rc, const char* what) const {
    if (IsBadFile(rc) && !inMemory_) {
        std::fprintf(stderr, "settings: %s found %s damaged\n", what, filePath_.c_str());
        CloseDb(false);
        if (MoveAside()) {
            Open();
        } else {
            path_ = kMemoryPath;
            inMemory_ = true;
            TryOpen(kMemoryPath);
        }
        return true;
    }
    if (!failing_) std::fprintf(stderr, "settings: %s failed: %s\n", what, sqlite3_errstr(rc));
    failing_ = true;
    return false;
}

sqlite3_stmt* SettingsStore::Find(std::string_view key) const {
    sqlite3_stmt* s = statements_[kGet];
    if (!s || !BindText(s, 1, key)) return nullptr;
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
        failing_ = false;
        return s;
    }
    sqlite3_reset(s);
    if (rc == SQLITE_DONE) {
        failing_ = false;
    } else {
        Failed(rc, "read");
    }
    return nullptr;
}

void SettingsStore::Write(Statement which, std::string_view key, const Value* value) {
    // Second round only after a damaged file was replaced, so the write lands in the new one.
    for (int round = 0; round < 2; ++round) {
        sqlite3_stmt* s = statements_[which];
        if (!s) return;
        bool bound = which == kDeleteAll || BindText(s, 1, key);
        if (bound && value) {
            switch (value->type) {
                case SQLITE_INTEGER: bound = sqlite3_bind_int64(s, 2, value->integer) == SQLITE_OK; break;
                case SQLITE_FLOAT: bound = sqlite3_bind_double(s, 2, value->real) == SQLITE_OK; break;
                default: bound = BindText(s, 2, value->text); break;
            }
        }
        const int rc = bound ? sqlite3_step(s) : SQLITE_TOOBIG;
        sqlite3_reset(s);
        if (rc == SQLITE_DONE) {
            failing_ = false;
            return;
        }
        if (!Failed(rc, "write")) return;
    }
}

int SettingsStore::GetInt(std::string_view key, int defaultValue) const {
    std::lock_guard lock(mutex_);
    ResetOnExit row{Find(key)};
    if (!row.statement || sqlite3_column_type(row.statement, 0) != SQLITE_INTEGER) return defaultValue;
    const sqlite3_int64 v = sqlite3_column_int64(row.statement, 0);
    return (v < INT_MIN || v > INT_MAX) ? defaultValue : static_cast<int>(v);
}

float SettingsStore::GetFloat(std::string_view key, float defaultValue) const {
    std::lock_guard lock(mutex_);
    ResetOnExit row{Find(key)};
    if (!row.statement) return defaultValue;
    switch (sqlite3_column_type(row.statement, 0)) {
        case SQLITE_FLOAT: return static_cast<float>(sqlite3_column_double(row.statement, 0));
        case SQLITE_INTEGER: return static_cast<float>(sqlite3_column_int64(row.statement, 0));
        default: return defaultValue;
    }
}

std::string SettingsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    std::lock_guard lock(mutex_);
    ResetOnExit row{Find(key)};
    if (!row.statement || sqlite3_column_type(row.statement, 0) != SQLITE_TEXT) return std::string(defaultValue);
    const unsigned char* text = sqlite3_column_text(row.statement, 0);
    const int size = sqlite3_column_bytes(row.statement, 0);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size)) : std::string();
}

bool SettingsStore::HasKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    ResetOnExit row{Find(key)};
    return row.statement != nullptr;
}

void SettingsStore::SetInt(std::string_view key, int value) {
    std::lock_guard lock(mutex_);
    const Value v{SQLITE_INTEGER, value, 0.0, {}};
    Write(kSet, key, &v);
}

void SettingsStore::SetFloat(std::string_view key, float value) {
    std::lock_guard lock(mutex_);
    const Value v{SQLITE_FLOAT, 0, static_cast<double>(value), {}};
    Write(kSet, key, &v);
}

void SettingsStore::SetString(std::string_view key, std::string_view value) {
    std::lock_guard lock(mutex_);
    const Value v{SQLITE_TEXT, 0, 0.0, value};
    Write(kSet, key, &v);
}

void SettingsStore::DeleteKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    Write(kDelete, key, nullptr);
}

void SettingsStore::DeleteAll() {
    std::lock_guard lock(mutex_);
    Write(kDeleteAll, {}, nullptr);
}

void SettingsStore::Save() {
    std::lock_guard lock(mutex_);
    Checkpoint();
}

const std::string& SettingsStore::Path() const { return path_; }

bool SettingsStore::InMemory() const { return inMemory_; }

SettingsStore& SettingsStore::Main() {
    if (SettingsStore* store = gMain.load(std::memory_order_acquire)) return *store;
    static SettingsStore fallback{std::string()};
    return fallback;
}

void SettingsStore::SetMain(SettingsStore* store) { gMain.store(store, std::memory_order_release); }

}  // namespace platform

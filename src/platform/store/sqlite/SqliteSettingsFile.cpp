#include "platform/store/sqlite/SqliteSettingsFile.h"

#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

#if TOLVANE_WEB
#include "platform/store/web/WebStorage.h"
#endif

namespace platform {

namespace fs = std::filesystem;

namespace {

// Only another client holding the file (the sqlite3 tool, say) makes SQLite wait.
constexpr int kBusyTimeoutMs = 100;

// Indexed by SqliteSettingsFile::Statement.
constexpr const char* kSql[] = {
    "SELECT key, value FROM prefs",
    "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value=excluded.value",
    "DELETE FROM prefs WHERE key=?1",
    "DELETE FROM prefs",
    "BEGIN IMMEDIATE",
    "COMMIT",
    "ROLLBACK",
};

// Whether prefs is there, what else the schema holds, what of prefs' own would change what a write
// does (a trigger, a unique index beside the key), and prefs' columns. Other tables, indexes and
// views (the statistics ANALYZE keeps, say) are left as they are.
constexpr const char* kShape =
    "SELECT (SELECT count(*) FROM sqlite_master WHERE type='table' AND name='prefs'),"
    "       (SELECT count(*) FROM sqlite_master WHERE name <> 'prefs'),"
    "       (SELECT count(*) FROM sqlite_master WHERE type='trigger' AND tbl_name='prefs')"
    "         + (SELECT count(*) FROM pragma_index_list('prefs') WHERE \"unique\" AND origin <> 'pk'),"
    "       (SELECT group_concat(name || ':' || upper(type) || ':' || \"notnull\" || ':' || pk || ':'"
    "                            || ifnull(dflt_value, '-'), ',')"
    "          FROM (SELECT * FROM pragma_table_info('prefs') ORDER BY cid))";
constexpr const char* kOurColumns = "key:TEXT:0:1:-,value::0:0:-";

constexpr const char* kSetup =
    "PRAGMA synchronous=NORMAL;"
    "PRAGMA wal_autocheckpoint=0;"
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value);";

// The fault seam of the suite's kill tests: TOLVANE_STORE_EXIT_AT=N ends the process at once, as a
// kill would (no destructor, no checkpoint), just before its Nth statement that changes the file.
void BeforeWrite() {
    static const long exitAt = [] {
        const char* text = std::getenv("TOLVANE_STORE_EXIT_AT");
        return text ? std::strtol(text, nullptr, 10) : 0L;
    }();
    static std::atomic<long> writes{0};
    if (exitAt > 0 && ++writes == exitAt) _exit(SqliteSettingsFile::kSeamExitStatus);
}

bool IsBadFile(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool IsBusy(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// SQLite here takes any name starting with "file:" for a URI whatever the open flags say; a
// path never starts so once it is absolute or starts with "./".
std::string PlainPath(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    return "./" + path;
}

// The file as an immutable read-only URI: the only way to read a WAL database whose folder
// cannot hold the -shm file. Every byte that could mean something in a URI is escaped.
std::string ImmutableUri(const std::string& path) {
    std::error_code ec;
    const std::string absolute = fs::absolute(path, ec).string();
    static const char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const unsigned char c : ec ? path : absolute) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                           c == '.' || c == '_' || c == '-' || c == '~';
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri + "?immutable=1";
}

// Binds the caller's bytes in place. A null data() would bind SQL NULL, not "".
int BindText(sqlite3_stmt* s, int index, std::string_view text) {
    if (text.size() > static_cast<size_t>(INT_MAX)) return SQLITE_TOOBIG;
    const char* data = text.data() ? text.data() : "";
    return sqlite3_bind_text(s, index, data, static_cast<int>(text.size()), SQLITE_STATIC);
}

int BindValue(sqlite3_stmt* s, int index, const StoredValue& v) {
    using Type = StoredValue::Type;
    switch (v.type) {
        case Type::kInteger: return sqlite3_bind_int64(s, index, v.integer);
        case Type::kReal: return sqlite3_bind_double(s, index, v.real);
        case Type::kText: return BindText(s, index, v.bytes);
        case Type::kBlob:
            if (v.bytes.size() > static_cast<size_t>(INT_MAX)) return SQLITE_TOOBIG;
            return sqlite3_bind_blob(s, index, v.bytes.data(), static_cast<int>(v.bytes.size()), SQLITE_STATIC);
        default: return sqlite3_bind_null(s, index);
    }
}

}  // namespace

SqliteSettingsFile::SqliteSettingsFile(std::string path) : path_(std::move(path)) {}

SqliteSettingsFile::~SqliteSettingsFile() { Close(true); }

SqliteSettingsFile::Opened SqliteSettingsFile::OpenForWriting(Values& values, bool wait) {
    // A bad file gets one replacement; a second bad one means something else is wrong.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const Check result = TryOpenForWriting(values, wait);
        if (result == Check::kOurs) return Opened::kOpened;
        Close(false);
        values.clear();
        if (result == Check::kBusy) return Opened::kBusy;
        if (result == Check::kUnusable) return Opened::kUnusable;
        std::fprintf(stderr, "settings: %s is damaged or not a settings database, moving it aside\n", path_.c_str());
        if (!MoveAside()) return Opened::kUnusable;
    }
    return Opened::kUnusable;
}

SqliteSettingsFile::Check SqliteSettingsFile::TryOpenForWriting(Values& values, bool wait) {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(PlainPath(path_).c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) return Classify(rc);
    sqlite3_busy_timeout(db_, wait ? kBusyTimeoutMs : 0);
    waiting_ = wait;
    // A file we may not write is opened read-only without a word.
    if (sqlite3_db_readonly(db_, "main") == 1) return Check::kUnusable;
    Check result = Inspect();
    if (result == Check::kOurs) result = Configure();
    if (result != Check::kOurs) return result;
    for (int i = 0; i < kStatementCount; ++i) {
        rc = sqlite3_prepare_v3(db_, kSql[i], -1, SQLITE_PREPARE_PERSISTENT, &statements_[i], nullptr);
        if (rc != SQLITE_OK) return Classify(rc);
    }
    return Load(values) ? Check::kOurs : Classify(lastRc_);
}

// Reads only: a file that is not ours must be kept exactly as it was found.
SqliteSettingsFile::Check SqliteSettingsFile::Inspect() {
    // The schema page can be fine while the table pages are not: walk them all once.
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &s, nullptr);
    bool ok = false;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(s, 0);
            ok = text && std::string_view(reinterpret_cast<const char*>(text)) == "ok";
        }
    }
    sqlite3_finalize(s);
    if (!ok) return rc == SQLITE_ROW ? Check::kBad : Classify(rc);

    s = nullptr;
    rc = sqlite3_prepare_v2(db_, kShape, -1, &s, nullptr);
    Check result = Check::kBad;
    if (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
        const bool hasPrefs = sqlite3_column_int64(s, 0) != 0;
        const bool othersOnly = !hasPrefs && sqlite3_column_int64(s, 1) != 0;
        const bool prefsAltered = sqlite3_column_int64(s, 2) != 0;
        const unsigned char* columns = sqlite3_column_text(s, 3);
        const bool ourColumns = columns && std::string_view(reinterpret_cast<const char*>(columns)) == kOurColumns;
        // A file of other things only is someone else's; an empty one is a fresh start.
        if (hasPrefs ? ourColumns && !prefsAltered : !othersOnly) result = Check::kOurs;
    } else {
        result = Classify(rc);
    }
    sqlite3_finalize(s);
    return result;
}

SqliteSettingsFile::Check SqliteSettingsFile::Configure() {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &s, nullptr);
    bool wal = false;
    if (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
        const unsigned char* mode = sqlite3_column_text(s, 0);
        wal = mode && std::string_view(reinterpret_cast<const char*>(mode)) == "wal";
    }
    sqlite3_finalize(s);
    // A file that cannot take the log (read-only folder, full disk) keeps its old mode; one that
    // another program holds cannot change it yet.
    if (!wal) return rc == SQLITE_ROW ? Check::kUnusable : Classify(rc);
    rc = sqlite3_exec(db_, kSetup, nullptr, nullptr, nullptr);
    return rc == SQLITE_OK ? Check::kOurs : Classify(rc);
}

bool SqliteSettingsFile::Load(Values& values) {
    values.clear();
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db_, kSql[kLoad], -1, &s, nullptr);
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        if ((rc = sqlite3_step(s)) != SQLITE_ROW) break;
        // Lookups bind text: a key of another type could never be read or written.
        if (sqlite3_column_type(s, 0) != SQLITE_TEXT) continue;
        const char* key = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        StoredValue v;
        switch (sqlite3_column_type(s, 1)) {
            case SQLITE_INTEGER:
                v.type = StoredValue::Type::kInteger;
                v.integer = sqlite3_column_int64(s, 1);
                break;
            case SQLITE_FLOAT:
                v.type = StoredValue::Type::kReal;
                v.real = sqlite3_column_double(s, 1);
                break;
            case SQLITE_TEXT:
            case SQLITE_BLOB: {
                const bool text = sqlite3_column_type(s, 1) == SQLITE_TEXT;
                v.type = text ? StoredValue::Type::kText : StoredValue::Type::kBlob;
                const void* data =
                    text ? static_cast<const void*>(sqlite3_column_text(s, 1)) : sqlite3_column_blob(s, 1);
                const int size = sqlite3_column_bytes(s, 1);
                if (data) v.bytes.assign(static_cast<const char*>(data), static_cast<size_t>(size));
                break;
            }
            default: v.type = StoredValue::Type::kNull; break;
        }
        values.emplace_back(std::string(key, static_cast<size_t>(sqlite3_column_bytes(s, 0))), std::move(v));
    }
    sqlite3_finalize(s);
    lastRc_ = rc;
    if (rc == SQLITE_DONE) return true;
    values.clear();
    return false;
}

bool SqliteSettingsFile::ReadOnly(Values& values) {
    Close(false);
    // A folder that cannot hold the -shm file leaves only the immutable way in.
    for (const bool immutable : {false, true}) {
        const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | (immutable ? SQLITE_OPEN_URI : 0);
        const std::string name = immutable ? ImmutableUri(path_) : PlainPath(path_);
        bool loaded = false;
        if (sqlite3_open_v2(name.c_str(), &db_, flags, nullptr) == SQLITE_OK) {
            sqlite3_busy_timeout(db_, kBusyTimeoutMs);
            loaded = Load(values);
        }
        Close(false);
        if (loaded) return true;
    }
    return false;
}

bool SqliteSettingsFile::Replace() {
    Close(false);
    if (!MoveAside()) return false;
    Values none;
    if (TryOpenForWriting(none, true) == Check::kOurs) return true;
    Close(false);
    return false;
}

SqliteSettingsFile::Status SqliteSettingsFile::Step(sqlite3_stmt* s) {
    if (!s) return Status::kFailed;
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    lastRc_ = rc;
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) return Status::kOk;
    return IsBadFile(rc) ? Status::kDamaged : Status::kFailed;
}

SqliteSettingsFile::Status SqliteSettingsFile::Begin() { return Step(statements_[kBegin]); }

SqliteSettingsFile::Status SqliteSettingsFile::Commit() {
    BeforeWrite();
    const Status s = Step(statements_[kCommit]);
#if TOLVANE_WEB
    if (s == Status::kOk) WebStorage::Sync();  // a commit is in the browser's storage only once synced
#endif
    return s;
}

void SqliteSettingsFile::Rollback() {
    if (db_ && !sqlite3_get_autocommit(db_)) Step(statements_[kRollback]);
}

SqliteSettingsFile::Status SqliteSettingsFile::Put(std::string_view key, const StoredValue& value) {
    sqlite3_stmt* s = statements_[kPut];
    if (!s) return Status::kFailed;
    int rc = BindText(s, 1, key);
    if (rc == SQLITE_OK) rc = BindValue(s, 2, value);
    if (rc != SQLITE_OK) {
        lastRc_ = rc;
        sqlite3_clear_bindings(s);
        return Status::kFailed;
    }
    BeforeWrite();
    return Step(s);
}

SqliteSettingsFile::Status SqliteSettingsFile::Erase(std::string_view key) {
    sqlite3_stmt* s = statements_[kErase];
    if (!s) return Status::kFailed;
    if ((lastRc_ = BindText(s, 1, key)) != SQLITE_OK) return Status::kFailed;
    BeforeWrite();
    return Step(s);
}

SqliteSettingsFile::Status SqliteSettingsFile::EraseAll() {
    BeforeWrite();
    return Step(statements_[kEraseAll]);
}

SqliteSettingsFile::Status SqliteSettingsFile::Checkpoint() {
    if (!db_) return Status::kOk;
    // TRUNCATE: copies the whole log into the database file with syncs, then empties the log.
    const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    lastRc_ = rc;
#if TOLVANE_WEB
    if (rc == SQLITE_OK) WebStorage::Sync();
#endif
    if (rc == SQLITE_OK) return Status::kOk;
    return IsBadFile(rc) ? Status::kDamaged : Status::kFailed;
}

void SqliteSettingsFile::WaitWhenBusy(bool wait) {
    if (!db_ || wait == waiting_) return;
    sqlite3_busy_timeout(db_, wait ? kBusyTimeoutMs : 0);
    waiting_ = wait;
}

const char* SqliteSettingsFile::LastError() const { return sqlite3_errstr(lastRc_); }

SqliteSettingsFile::Check SqliteSettingsFile::Classify(int rc) {
    lastRc_ = rc;
    if (IsBusy(rc)) return Check::kBusy;
    return IsBadFile(rc) ? Check::kBad : Check::kUnusable;
}

void SqliteSettingsFile::Close(bool checkpoint) {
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

bool SqliteSettingsFile::MoveAside() {
    std::error_code ec;
    const std::string base = path_ + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::string target = base;
    for (int n = 1; fs::exists(target, ec) || fs::exists(target + "-wal", ec); ++n) {
        target = base + "." + std::to_string(n);
    }
    if (fs::exists(path_, ec)) {
        fs::rename(path_, target, ec);
        if (ec) {
            std::fprintf(stderr, "settings: cannot move %s aside: %s\n", path_.c_str(), ec.message().c_str());
            return false;
        }
    }
    // A log left beside a fresh file would be replayed into it: move it or delete it.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const std::string from = path_ + suffix;
        if (!fs::exists(from, ec)) continue;
        fs::rename(from, target + suffix, ec);
        if (ec) fs::remove(from, ec);
        if (fs::exists(from, ec)) return false;
    }
    std::fprintf(stderr, "settings: kept the old file as %s\n", target.c_str());
    return true;
}

}  // namespace platform

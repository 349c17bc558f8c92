/*
 * Drives SettingsStore against real SQLite files and judges it from outside, through separate
 * SQLite connections, raw file bytes and captured stderr. The fixture gives each test its own
 * folder; a test fills a store, disturbs the file or its surroundings with a lock, a full disk,
 * missing permissions, damage or a kill, and then compares what the store holds in memory with
 * what reached the file. Stores are closed by ending a block or by using a temporary, and that
 * timing matters, because closing checkpoints the log and frees the folder for the next store.
 * Mounting a small disk moves the whole process into its own mount namespace, so that step is done
 * once and shared by later tests.
 */
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sched.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/store/SettingsStore.h"

using platform::SettingsStore;
namespace fs = std::filesystem;

namespace {

// First column of the first row, "<none>" without a row, "<error ...>" on failure.
std::string Query(const std::string& dbPath, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string result = "<none>";
    // Without SQLITE_OPEN_CREATE a missing database is reported as an error; otherwise the check
    // itself would leave an empty file behind.
    if (sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        result = std::string("<error open ") + sqlite3_errmsg(db) + ">";
    } else {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
            result = std::string("<error prepare ") + sqlite3_errmsg(db) + ">";
        } else {
            const int rc = sqlite3_step(s);
            if (rc == SQLITE_ROW) {
                const unsigned char* text = sqlite3_column_text(s, 0);
                result = text ? reinterpret_cast<const char*>(text) : "<null>";
            } else if (rc != SQLITE_DONE) {
                result = std::string("<error step ") + sqlite3_errmsg(db) + ">";
            }
        }
        // Must come before the close, which refuses while a statement is still open. After a
        // failed prepare the pointer is null and this does nothing.
        sqlite3_finalize(s);
    }
    // SQLite usually hands out a connection even when opening fails, so the error path has to
    // close it too. The messages were copied into result before this point.
    sqlite3_close(db);
    return result;
}

// Runs a script as another client would; "" on success, else the error.
std::string Exec(const std::string& dbPath, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string result;
    char* error = nullptr;
    if (sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        result = std::string("<error open ") + sqlite3_errmsg(db) + ">";
    } else if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        result = std::string("<error ") + (error ? error : "?") + ">";
    }
    // The message is allocated by SQLite and has to go back to its own allocator; null, as after a
    // success, is accepted.
    sqlite3_free(error);
    sqlite3_close(db);
    return result;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A negative offset replaces the whole file, while zero or more overwrites bytes in place and
// keeps the rest, which is how a single database page gets damaged.
void WriteFile(const std::string& path, const std::string& bytes, std::streamoff offset = -1) {
    if (offset < 0) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        return;
    }
    // Opening with both in and out keeps the existing contents; out alone would truncate the file
    // and wipe the pages around the damage.
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(offset);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The standard fixes the sequence of mt19937, so a seed gives the same bytes on each run and a
// failing case can be repeated.
std::string RandomBytes(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string bytes(n, '\0');
    for (char& c : bytes) c = static_cast<char>(rng());
    return bytes;
}

// A missing file counts as 0 bytes, so a check on the "-wal" file holds whether the log was
// truncated or removed.
uintmax_t SizeOrZero(const std::string& path) {
    std::error_code ec;
    const uintmax_t size = fs::file_size(path, ec);
    return ec ? 0 : size;
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    // The search resumes one character after each hit, so overlapping hits count as well: "aa" is
    // found twice in "aaa".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Root (or a user namespace of ours) passes every permission check. For the span of a scope this
// thread runs without effective capabilities, so read-only files and folders mean the same for
// root as for a user.
class AsUnprivileged {
public:
    AsUnprivileged() {
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        // If the capabilities cannot be read, dropped_ stays false and the destructor leaves the
        // thread as it is.
        if (syscall(SYS_capget, &header_, saved_) != 0) return;
        // Version 3 of the interface splits 64 capability bits over two structs, so both must be
        // cleared. Just the effective set goes; the permitted set is kept, and that is what allows
        // the destructor to raise the old values again.
        __user_cap_data_struct none[2] = {saved_[0], saved_[1]};
        none[0].effective = none[1].effective = 0;
        // The pid in header_ is zero from its initializer, which means the calling thread.
        dropped_ = syscall(SYS_capset, &header_, none) == 0;
    }
    ~AsUnprivileged() {
        if (dropped_) syscall(SYS_capset, &header_, saved_);
    }

private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool dropped_ = false;
};

// Another client holding the write lock until released.
class WriteLockHolder {
public:
    explicit WriteLockHolder(const std::string& dbPath) {
        sqlite3_open_v2(dbPath.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
        // In WAL mode this blocks other writers but lets readers through, so Query still works
        // while the lock is held. Tests check locked() first, since without the lock the writes
        // under test would simply succeed.
        locked_ = sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~WriteLockHolder() { Release(); }
    bool locked() const { return locked_; }
    // May be called early or left to the destructor. The pointer is cleared, so the second call
    // skips the COMMIT and closes null, which SQLite ignores.
    void Release() {
        if (db_) sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
        db_ = nullptr;
    }

private:
    sqlite3* db_ = nullptr;
    bool locked_ = false;
};

// A small tmpfs at path in a mount namespace of this test's own, so nothing outlives the process.
// Empty on success, else why it cannot be had.
std::string MountSmallDisk(const std::string& path) {
    // The namespace belongs to the process and not to one test, so it is set up once; later calls
    // go straight to the tmpfs mount.
    static bool privateNamespace = false;
    if (!privateNamespace) {
        // Works directly for root. Any failure here leads to the second attempt with a user
        // namespace.
        if (unshare(CLONE_NEWNS) != 0) {
            // Not root: a user namespace of our own may mount, with our uid mapped to itself.
            const uid_t uid = geteuid();
            // Both ids are read before the new user namespace exists, because until the maps are
            // written the process would see the overflow ids there.
            const gid_t gid = getegid();
            if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return std::string("unshare: ") + std::strerror(errno);
            // An unprivileged process may write gid_map only after setgroups is denied, so this
            // line has to stay ahead of the gid line.
            std::ofstream("/proc/self/setgroups") << "deny";
            std::ofstream("/proc/self/uid_map") << uid << ' ' << uid << " 1";
            std::ofstream("/proc/self/gid_map") << gid << ' ' << gid << " 1";
        }
        // A new mount namespace keeps the propagation type of its parent. Without making the whole
        // tree private, the tmpfs below could also appear outside the test.
        if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return std::string("private mounts: ") + std::strerror(errno);
        privateNamespace = true;
    }
    fs::create_directories(path);
    // The small size lets FillDisk finish quickly, and mode 0777 lets the folder be used without
    // capabilities.
    if (mount("tmpfs", path.c_str(), "tmpfs", 0, "size=512k,mode=0777") != 0)
        return std::string("mount tmpfs: ") + std::strerror(errno);
    return "";
}

// Fills the disk that holds folder to the last byte.
void FillDisk(const std::string& folder) {
    // The filler sits in the data folder under a fixed name, so a test can free the space by
    // deleting that file.
    const int fd = open((folder + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    const std::string block(4096, 'x');
    // Each size is written until a write fails or comes up short, then half of it is tried: 4096,
    // 2048, and so on down to 1. Stopping at 4096 could leave up to 4095 bytes in which a small
    // write would still fit.
    for (size_t size = block.size(); size > 0; size /= 2) {
        while (write(fd, block.data(), size) == static_cast<ssize_t>(size)) {}
    }
    close(fd);
}

// Gives each test a private root_ with the data folder dir_ and the database path db_ below it.
// SetUp creates just root_, so tests that put files into dir_ before opening a store have to
// create it themselves. TearDown undoes mounts and permissions before it deletes the tree.
class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "settings-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        dir_ = root_ + "/data";  // the store creates it
        db_ = dir_ + "/settings.db";
    }
    void TearDown() override {
        std::error_code ec;
        // The mount has to go before the tree is removed, since a mount point cannot be deleted.
        // MNT_DETACH takes it off the tree even if something still has a file open on it.
        if (!mounted_.empty()) umount2(mounted_.c_str(), MNT_DETACH);
        for (const std::string& path : {root_, dir_, db_}) {
            // A test that ended early may have left a folder without write permission, and
            // remove_all would then fail for an ordinary user. Paths that do not exist just set
            // ec.
            fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
        }
        fs::remove_all(root_, ec);
    }

    // The data folder on a small disk of its own; false when no disk can be mounted here.
    bool DataOnSmallDisk(std::string& why) {
        // The mount covers whatever dir_ held before, so files of earlier rows are out of sight
        // afterwards. mounted_ is set only on success; TearDown unmounts by it, and tests read it
        // to avoid mounting twice.
        why = MountSmallDisk(dir_);
        if (why.empty()) mounted_ = dir_;
        return why.empty();
    }

    // Names in the data folder that start with "settings.db.corrupt-".
    std::vector<std::string> MovedAside() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            const std::string name = entry.path().filename().string();
            // rfind with position 0 can match only at the start, which makes it a prefix test.
            if (name.rfind("settings.db.corrupt-", 0) == 0) names.push_back(name);
        }
        // A name sorts ahead of longer names that begin with it, so the database comes first and
        // its "-wal" and "-shm" companions follow. Callers rely on this when they take element 0
        // as the database.
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string root_, dir_, db_;
    std::string mounted_;
};

TEST_F(SettingsStoreTest, ValuesSurviveReopenWithSqlTypes) {
    {
        SettingsStore store(dir_);
        ASSERT_FALSE(store.InMemory());
        EXPECT_EQ(store.Path(), db_);
        store.SetInt("TOTALCOINS", 1250);
        store.SetInt("MIN", INT_MIN);
        store.SetInt("MAX", INT_MAX);
        store.SetString("NAME", "Ada");
        // A default string_view has a null data pointer. Bound carelessly it would become SQL NULL
        // and read back as the default, so the column type is checked as text further down.
        store.SetString("EMPTY", std::string_view{});
        // The quote would break SQL built by pasting strings, and the zero byte would cut the
        // value at "with" if its length of 8 were not passed along.
        store.SetString("it's a key", std::string("with\0nul", 8));
        // 0.1f has no exact binary form, but a float widened to the double of a REAL column
        // narrows back to the same float, so the later comparison can be exact.
        store.SetFloat("VOLUME", 0.1f);
        store.SetInt("LEVEL", 3);
        store.SetInt("LEVEL", 7);
        store.SetString("GONE", "x");
        store.DeleteKey("GONE");
        EXPECT_FALSE(store.HasKey("GONE"));
    }
    // Closing checkpointed: everything is in the database file.
    EXPECT_EQ(SizeOrZero(db_ + "-wal"), 0u);
    EXPECT_EQ(Query(db_, "SELECT value FROM prefs WHERE key='TOTALCOINS'"), "1250");
    EXPECT_EQ(Query(db_, "SELECT typeof(value) FROM prefs WHERE key='TOTALCOINS'"), "integer");
    EXPECT_EQ(Query(db_, "SELECT typeof(value) FROM prefs WHERE key='NAME'"), "text");
    EXPECT_EQ(Query(db_, "SELECT typeof(value) FROM prefs WHERE key='EMPTY'"), "text");
    EXPECT_EQ(Query(db_, "SELECT typeof(value) FROM prefs WHERE key='VOLUME'"), "real");
    // Eight keys remain: LEVEL was written twice but has one row, and GONE was deleted.
    EXPECT_EQ(Query(db_, "SELECT count(*) FROM prefs"), "8");
    {
        SettingsStore store(dir_);
        EXPECT_EQ(store.GetInt("TOTALCOINS", -1), 1250);
        EXPECT_EQ(store.GetInt("MIN", 0), INT_MIN);
        EXPECT_EQ(store.GetInt("MAX", 0), INT_MAX);
        EXPECT_EQ(store.GetString("NAME", "?"), "Ada");
        // The default "?" tells a stored empty string from a missing key; with "" as the default
        // both would look alike.
        EXPECT_EQ(store.GetString("EMPTY", "?"), "");
        EXPECT_EQ(store.GetString("it's a key", "?"), std::string("with\0nul", 8));
        EXPECT_EQ(store.GetFloat("VOLUME", -1.f), 0.1f);
        EXPECT_EQ(store.GetInt("LEVEL", -1), 7);
        EXPECT_FALSE(store.HasKey("GONE"));
        EXPECT_EQ(store.GetString("GONE", "default"), "default");
        EXPECT_TRUE(store.HasKey("EMPTY"));
        store.DeleteAll();
        EXPECT_FALSE(store.HasKey("TOTALCOINS"));
    }
    EXPECT_EQ(Query(db_, "SELECT count(*) FROM prefs"), "0");
}

TEST_F(SettingsStoreTest, ReadWithAnotherTypeGivesDefault) {
    {
        SettingsStore store(dir_);
        store.SetInt("API_INT", 5);
        store.SetFloat("API_FLOAT", 1.5f);
        store.SetString("API_STRING", "7");
    }
    ASSERT_EQ(Query(db_,
                    "INSERT INTO prefs VALUES ('INT', 42), ('REAL', 2.5), ('TEXT', 'hello'),"
                    " ('NUMTEXT', '42'), ('BIG', 5000000000), ('NULL', NULL), ('BLOB', x'6869'),"
                    " ('NEGTEXT', '-7'), ('BIGTEXT', '5000000000'), ('REALTEXT', '2.5'), ('PARTTEXT', '12abc'),"
                    " ('SPACETEXT', ' 12'), ('EMPTYTEXT', ''), ('NANTEXT', 'nan'), ('HEXTEXT', '0x10')"),
              "<none>");

    // Holds what each getter has to return for one stored value. An int needs a whole number that
    // fits: 5000000000 is above INT_MAX, so GetInt gives -1 while GetFloat gives 5e9. A number is
    // not turned into text, so GetString on 42 gives "dflt".
    struct Case {
        const char* key;
        int asInt;
        float asFloat;
        const char* asString;
    };
    // Defaults: -1, -1.f, "dflt".
    const Case cases[] = {
        {"API_INT", 5, 5.f, "dflt"},
        {"API_FLOAT", -1, 1.5f, "dflt"},
        {"API_STRING", 7, 7.f, "7"},
        {"INT", 42, 42.f, "dflt"},
        {"REAL", -1, 2.5f, "dflt"},
        {"TEXT", -1, -1.f, "hello"},
        {"NUMTEXT", 42, 42.f, "42"},
        {"BIG", -1, 5e9f, "dflt"},
        {"NULL", -1, -1.f, "dflt"},
        {"BLOB", -1, -1.f, "dflt"},
        {"MISSING", -1, -1.f, "dflt"},
        // Text that is exactly a number (another tool may write numbers so) reads as that number.
        {"NEGTEXT", -7, -7.f, "-7"},
        {"BIGTEXT", -1, 5e9f, "5000000000"},
        {"REALTEXT", -1, 2.5f, "2.5"},
        {"PARTTEXT", -1, -1.f, "12abc"},
        {"SPACETEXT", -1, -1.f, " 12"},
        {"EMPTYTEXT", -1, -1.f, ""},
        {"NANTEXT", -1, -1.f, "nan"},
        {"HEXTEXT", -1, -1.f, "0x10"},
    };
    // Opened after the foreign INSERT, so the values come from the file and not from what an
    // earlier store had in memory.
    SettingsStore store(dir_);
    for (const Case& c : cases) {
        EXPECT_EQ(store.GetInt(c.key, -1), c.asInt) << c.key;
        EXPECT_EQ(store.GetFloat(c.key, -1.f), c.asFloat) << c.key;
        EXPECT_EQ(store.GetString(c.key, "dflt"), c.asString) << c.key;
        // A key whose value is NULL or a blob still exists even though the getters give defaults
        // for it. The string_view makes this a comparison of text; two plain pointers would
        // compare addresses.
        EXPECT_EQ(store.HasKey(c.key), std::string_view(c.key) != "MISSING") << c.key;
    }
}

TEST_F(SettingsStoreTest, BalanceWrittenAsTextByAnotherToolIsKept) {
    // The temporary store is destroyed at the end of this statement, so the file is closed before
    // the other client changes it.
    SettingsStore(dir_).SetInt("TOTALCOINS", 1);
    ASSERT_EQ(Exec(db_, "UPDATE prefs SET value='500' WHERE key='TOTALCOINS'"), "");
    {
        SettingsStore store(dir_);
        // The text '500' has to read as 500, giving 503. If it read as the default 0, the sum
        // would be 3 and the player's balance would be lost at the next coin.
        store.SetInt("TOTALCOINS", store.GetInt("TOTALCOINS", 0) + 3);  // what a collected coin does
    }
    EXPECT_EQ(Query(db_, "SELECT value FROM prefs WHERE key='TOTALCOINS'"), "503");
    EXPECT_EQ(Query(db_, "SELECT typeof(value) FROM prefs WHERE key='TOTALCOINS'"), "integer");
}

// Reads one int the child reported; false at end of file.
bool ReadReported(int fd, int* value) {
    char* out = reinterpret_cast<char*>(value);
    size_t got = 0;
    while (got < sizeof *value) {
        const ssize_t n = read(fd, out + got, sizeof *value - got);
        if (n <= 0) return false;
        got += static_cast<size_t>(n);
    }
    return true;
}

TEST_F(SettingsStoreTest, WriteThatReturnedSurvivesSigkill) {
    int start = 1;
    // Each round kills a child mid-loop, then the next one recovers the file it left.
    for (const int killAfter : {20, 300, 1500}) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        // The child leaves this block only by the kill or by _exit, so its store is never closed
        // properly and no closing checkpoint tidies the file.
        if (pid == 0) {
            close(fds[0]);
            SettingsStore store(dir_);
            for (int i = start;; ++i) {
                store.SetInt("COUNTER", i);
                store.SetString("LAST", std::to_string(i));
                // Sent after both writes have returned, so a number the parent receives stands for
                // a COUNTER and a LAST that must survive.
                if (write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(2);
            }
        }
        // While the parent held the writing end open, its reads would never see end of file and
        // the draining loop after the kill would hang.
        close(fds[1]);
        int last = start - 1;
        int received = 0;
        int value = 0;
        while (received < killAfter && ReadReported(fds[0], &value)) {
            last = value;
            ++received;
        }
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        while (ReadReported(fds[0], &value)) last = value;  // reported before it died
        close(fds[0]);
        // If the child had stopped by itself, the pipe would have ended early and the round would
        // say nothing about a kill.
        ASSERT_EQ(received, killAfter) << "child stopped on its own";
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        EXPECT_EQ(Query(db_, "PRAGMA integrity_check"), "ok") << "after " << killAfter;
        SettingsStore store(dir_);
        const int stored = store.GetInt("COUNTER", -1);
        // The kill can fall between a write and its report. With 23 as the last number reported,
        // COUNTER may be 23 or already 24; 22 would mean that a finished write was lost.
        EXPECT_TRUE(stored == last || stored == last + 1) << "stored " << stored << ", last reported " << last;
        // LAST is written after COUNTER, so it is COUNTER or one behind.
        const std::string lastString = store.GetString("LAST");
        EXPECT_TRUE(lastString == std::to_string(stored) || lastString == std::to_string(stored - 1)) << lastString;
        EXPECT_TRUE(MovedAside().empty());
        // Counting on from the stored value keeps numbers unique across rounds, so a value left by
        // an earlier round cannot pass for a new one. The store closes here, before the next child
        // opens the folder.
        start = stored + 1;
    }
}

TEST_F(SettingsStoreTest, BadOrForeignFileIsKeptAsFoundAndStoreStartsEmpty) {
    // The field sql selects how the file is made: null writes contents as the whole file, an empty
    // string lets SettingsStore write 200 keys itself, and other text is run by a plain SQLite
    // client. With damagePage set, contents is the garbage put over the page instead.
    struct Case {
        const char* name;
        const char* sql;       // run in a new database by another client (rollback journal), if not null
        bool damagePage;       // damage the prefs table's root page afterwards
        std::string contents;  // else: the file's bytes
        std::string wal;       // a -wal file beside it, if not empty
    };
    const char* kOurs = "CREATE TABLE prefs(key TEXT PRIMARY KEY, value);";
    // Inserts KEY0 to KEY199, the same keys that the store writes in the row with the empty
    // script.
    const std::string rows = std::string(kOurs) +
                             "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 199)"
                             " INSERT INTO prefs SELECT 'KEY' || i, i FROM n;";
    // The later rows are intact databases whose prefs table cannot serve as a key-value store: the
    // trigger aborts each insert, the unique index forbids two keys with equal values, the NOT
    // NULL column rejects a row of just key and value, an INTEGER key cannot hold a name, and
    // without a unique key one name could have several rows.
    const Case cases[] = {
        {"random bytes with a log", nullptr, false, RandomBytes(8192, 1), RandomBytes(5000, 2)},
        {"text", nullptr, false, "coins=12\nname=Ada\n", ""},
        {"damaged table page of our own file", "", true, RandomBytes(4096, 3), ""},
        {"damaged table page, rollback journal", rows.c_str(), true, RandomBytes(4096, 5), ""},
        {"other tables only", "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('Ada', 5);",
         false, "", ""},
        {"another table, no prefs", "CREATE TABLE other(x); INSERT INTO other VALUES(1);", false, "", ""},
        {"prefs with a trigger",
         "CREATE TABLE prefs(key TEXT PRIMARY KEY, value); INSERT INTO prefs VALUES('KEY1', 1);"
         " CREATE TRIGGER t BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'no'); END;",
         false, "", ""},
        {"prefs with its values unique",
         "CREATE TABLE prefs(key TEXT PRIMARY KEY, value); INSERT INTO prefs VALUES('KEY1', 1);"
         " CREATE UNIQUE INDEX u ON prefs(value);",
         false, "", ""},
        {"prefs with an extra NOT NULL column",
         "CREATE TABLE prefs(key TEXT PRIMARY KEY, value, owner TEXT NOT NULL);"
         " INSERT INTO prefs VALUES('KEY1', 1, 'me');",
         false, "", ""},
        {"prefs with an INTEGER key",
         "CREATE TABLE prefs(key INTEGER PRIMARY KEY, value); INSERT INTO prefs VALUES(1, 2);", false, "", ""},
        {"prefs without a unique key", "CREATE TABLE prefs(key TEXT, value); INSERT INTO prefs VALUES('KEY1', 1);",
         false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        if (c.sql && *c.sql == '\0') {
            SettingsStore store(dir_);
            for (int i = 0; i < 200; ++i) store.SetInt("KEY" + std::to_string(i), i);
        } else if (c.sql) {
            ASSERT_EQ(Exec(db_, c.sql), "");
        } else {
            WriteFile(db_, c.contents);
        }
        if (c.damagePage) {
            // Asked of the file itself, since the place of the table depends on how the file was
            // made.
            const int page = std::stoi(Query(db_, "SELECT rootpage FROM sqlite_schema WHERE name='prefs'"));
            const int pageSize = std::stoi(Query(db_, "PRAGMA page_size"));
            // Pages are numbered from 1, so page 2 with a page size of 4096 starts at byte 4096.
            WriteFile(db_, c.contents, static_cast<std::streamoff>(page - 1) * pageSize);
        }
        if (!c.wal.empty()) WriteFile(db_ + "-wal", c.wal);
        // Taken after the damage and before the store opens, because these are the bytes the moved
        // file must still have.
        const std::string original = ReadFile(db_);
        {
            SettingsStore store(dir_);
            EXPECT_FALSE(store.InMemory());
            // Several of the files do hold a KEY1, so this shows that the store did not take over
            // values from a file it rejected.
            EXPECT_FALSE(store.HasKey("KEY1"));
            store.SetInt("TOTALCOINS", 99);
            EXPECT_EQ(store.GetInt("TOTALCOINS"), 99);
        }
        const std::vector<std::string> moved = MovedAside();
        // A fatal assertion would end the whole test; recording the failure and going on still
        // reports the remaining rows.
        if (moved.empty()) {
            ADD_FAILURE() << "not moved aside";
            continue;
        }
        const std::string kept = dir_ + "/" + moved[0];
        EXPECT_TRUE(ReadFile(kept) == original) << "the kept file differs from what was found";
        for (const std::string& name : moved) {
            // Everything moved has to share one base name, so a log stays beside the database it
            // belongs to and one opening sets aside one database.
            EXPECT_TRUE(name == moved[0] || name == moved[0] + "-wal" || name == moved[0] + "-shm") << name;
        }
        if (!c.wal.empty()) {
            EXPECT_EQ(ReadFile(kept + "-wal"), c.wal);
        }
        EXPECT_EQ(Query(db_, "PRAGMA integrity_check"), "ok");
        // Filtered to tables because the text primary key also brings an automatic index into the
        // schema.
        EXPECT_EQ(Query(db_, "SELECT group_concat(name) FROM sqlite_schema WHERE type='table'"), "prefs");
        EXPECT_EQ(SettingsStore(dir_).GetInt("TOTALCOINS", -1), 99);
    }
}

TEST_F(SettingsStoreTest, OtherObjectsBesideOurPrefsAreLeftAlone) {
    const std::string prefs = "CREATE TABLE prefs(key TEXT PRIMARY KEY, value); INSERT INTO prefs VALUES('KEY1', 1);";
    // In contrast to the rejected files, each of these has a usable prefs table, and the extra
    // object does not get in the way of writing a key and a value to it.
    const struct {
        const char* name;
        std::string sql;
        const char* object;  // what must still be there afterwards
    } cases[] = {
        {"another table", prefs + "CREATE TABLE other(x); INSERT INTO other VALUES(5);", "other"},
        {"an index on prefs' values", prefs + "CREATE INDEX byValue ON prefs(value);", "byValue"},
        {"a view", prefs + "CREATE VIEW v AS SELECT key FROM prefs;", "v"},
        {"the statistics of ANALYZE", prefs + "CREATE INDEX byValue ON prefs(value); ANALYZE;", "sqlite_stat1"},
        {"a trigger on another table",
         prefs + "CREATE TABLE log(x); CREATE TRIGGER t AFTER INSERT ON log BEGIN SELECT 1; END;", "t"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        ASSERT_EQ(Exec(db_, c.sql), "");
        ::testing::internal::CaptureStderr();
        {
            SettingsStore store(dir_);
            EXPECT_EQ(store.GetInt("KEY1", -1), 1);
            store.SetInt("TOTALCOINS", 99);
        }
        // Nothing at all may be printed, since a file with such additions counts as normal.
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        EXPECT_TRUE(MovedAside().empty());
        EXPECT_EQ(Query(db_, std::string("SELECT count(*) FROM sqlite_schema WHERE name='") + c.object + "'"), "1");
        EXPECT_EQ(Query(db_, "SELECT value FROM prefs WHERE key='TOTALCOINS'"), "99");
        EXPECT_EQ(Query(db_, "PRAGMA integrity_check"), "ok");
    }
}

TEST_F(SettingsStoreTest, ScopeWritesItsChangesInOneTransaction) {
    {
        SettingsStore store(dir_);
        store.SetInt("TOTALCOINS", 100);
        store.SetInt("GONE", 1);
        // Checkpoints the starting values, so that 100 is in the database file before the scope
        // begins.
        store.Save();
        {
            // Scopes nest: ending the inner one must not commit, as that would split changes which
            // belong together, here paying 60 coins and unlocking STONEWORKS.
            SettingsStore::Scope outer(store);
            store.SetInt("TOTALCOINS", 40);
            {
                SettingsStore::Scope inner(store);
                store.SetInt("STONEWORKS", 1);
                store.Save();  // waits for the scope
            }
            // The inner scope joined the outer one: nothing is in the file yet, memory has it all.
            EXPECT_EQ(Query(db_, "SELECT value FROM prefs WHERE key='TOTALCOINS'"), "100");
            EXPECT_EQ(Query(db_, "SELECT value FROM prefs WHERE key='STONEWORKS'"), "<none>");
            EXPECT_EQ(store.GetInt("TOTALCOINS"), 40);
            EXPECT_EQ(store.GetInt("STONEWORKS"), 1);
            store.DeleteKey("GONE");
        }
        EXPECT_EQ(Query(db_, "SELECT value FROM prefs WHERE key='TOTALCOINS'"), "40");
        EXPECT_EQ(Query(db_, "SELECT value FROM prefs WHERE key='STONEWORKS'"), "1");
        EXPECT_EQ(Query(db_, "SELECT value FROM prefs WHERE key='GONE'"), "<none>");
        // The Save() made inside ran at its end: the log is in the database file.
        EXPECT_EQ(SizeOrZero(db_ + "-wal"), 0u);
    }

    // A process that dies inside a scope leaves none of it; one that commits leaves all of it.
    for (const bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "committed" : "died inside");
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            SettingsStore s(dir_);
            s.Begin();
            s.SetInt("TOTALCOINS", 10);
            s.SetInt("STONEWORKS", 0);
            if (commit) s.Commit();
            // _exit runs no destructors, so the store is not closed and what the parent finds
            // comes from Commit alone.
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        const std::string coins = Query(db_, "SELECT value FROM prefs WHERE key='TOTALCOINS'");
        const std::string unlocked = Query(db_, "SELECT value FROM prefs WHERE key='STONEWORKS'");
        EXPECT_EQ(coins, commit ? "10" : "40");
        EXPECT_EQ(unlocked, commit ? "0" : "1");
    }
}

TEST_F(SettingsStoreTest, FailedCommitOfAScopeIsKeptAndWrittenWhole) {
    SettingsStore store(dir_);
    store.SetInt("TOTALCOINS", 500);
    // Declared after the store and therefore destroyed first, so the lock is gone when the store
    // closes.
    WriteLockHolder lock(db_);
    ASSERT_TRUE(lock.locked());
    ::testing::internal::CaptureStderr();
    store.Begin();
    store.SetInt("TOTALCOINS", 200);
    store.SetInt("STONEWORKS", 1);
    // Commit reports the failure, but the changes stay in memory and remain due. One message
    // covers both keys of the scope.
    EXPECT_FALSE(store.Commit());
    EXPECT_EQ(Count(::testing::internal::GetCapturedStderr(), "settings:"), 1);
    EXPECT_EQ(store.GetInt("TOTALCOINS"), 200);
    lock.Release();
    // Freeing the lock does not start a retry by itself; the file keeps 500 until the store is
    // next asked to write.
    EXPECT_EQ(Query(db_, "SELECT value FROM prefs WHERE key='TOTALCOINS'"), "500");
    // An unrelated key triggers the retry, which has to bring both changes of the failed scope
    // along. Coins without the unlock, or the reverse, would be half a purchase.
    store.SetInt("SOUND_KEY", 1);
    EXPECT_EQ(Query(db_, "SELECT value FROM prefs WHERE key='TOTALCOINS'"), "200");
    EXPECT_EQ(Query(db_, "SELECT value FROM prefs WHERE key='STONEWORKS'"), "1");
}

TEST_F(SettingsStoreTest, FileBusyAtStartIsOpenedAtALaterWrite) {
    struct Case {
        const char* name;
        const char* lock;  // what the other program holds on a file in rollback-journal mode
    };
    // In rollback-journal mode an immediate lock still allows readers, while an exclusive one
    // keeps them out as well. The store has to come up with the saved values under both.
    const Case cases[] = {{"a write lock", "BEGIN IMMEDIATE"}, {"an exclusive lock", "BEGIN EXCLUSIVE"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        ASSERT_EQ(Exec(db_,
                       "CREATE TABLE prefs(key TEXT PRIMARY KEY, value);"
                       "INSERT INTO prefs VALUES('TOTALCOINS', 300), ('TOLVANE_SAVED_LEVEL', 7), ('OLD', 1);"),
                  "");
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(db_.c_str(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, c.lock, nullptr, nullptr, nullptr), SQLITE_OK);
        // Something there the other program wrote in its transaction for a read.
        ASSERT_EQ(sqlite3_exec(other, "SELECT count(*) FROM prefs", nullptr, nullptr, nullptr), SQLITE_OK);
        ::testing::internal::CaptureStderr();
        SettingsStore store(dir_);
        // A lock may go away, so the store must not settle for read-only; that would rule out the
        // later write this test waits for.
        EXPECT_FALSE(store.ReadOnly());
        EXPECT_EQ(store.GetInt("TOTALCOINS", -1), 300);
        // Two changed keys and one deleted key pile up in memory while the file is locked. The
        // Save() among them cannot write either and must not add a second message.
        store.SetInt("TOTALCOINS", 350);
        store.DeleteKey("OLD");
        store.SetInt("SOUND_KEY", 0);
        store.Save();
        sqlite3_exec(other, "UPDATE prefs SET value=8 WHERE key='TOLVANE_SAVED_LEVEL'; COMMIT", nullptr, nullptr,
                     nullptr);
        sqlite3_close(other);
        store.SetInt("MUSIC_KEY", 1);  // the first write once it is free
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(Count(err, "settings:"), 1) << err;
        // The file was created in rollback-journal mode, so "wal" shows that the store has now
        // really opened it for writing.
        EXPECT_EQ(Query(db_, "PRAGMA journal_mode"), "wal");
        EXPECT_EQ(Query(db_, "SELECT value FROM prefs WHERE key='MUSIC_KEY'"), "1");
        // What the other program wrote meanwhile is kept where this game did not change it.
        EXPECT_EQ(Query(db_, "SELECT value FROM prefs WHERE key='TOLVANE_SAVED_LEVEL'"), "8");
        // Memory has to follow as well: it loaded 7 at the start and must take over the 8, or a
        // later read would give a stale level.
        EXPECT_EQ(store.GetInt("TOLVANE_SAVED_LEVEL", -1), 8);
        EXPECT_EQ(Query(db_, "SELECT value FROM prefs WHERE key='TOTALCOINS'"), "350");
        EXPECT_EQ(Query(db_, "SELECT value FROM prefs WHERE key='OLD'"), "<none>");
        EXPECT_EQ(Query(db_, "SELECT value FROM prefs WHERE key='SOUND_KEY'"), "0");
    }
}

TEST_F(SettingsStoreTest, LockFileThatCannotBeLockedIsPlayedFromWithoutWriting) {
    // Each entry puts something at the path of settings.lock that cannot serve as a lock. A plain
    // open of a pipe for reading or writing waits for the other end, so that row would also hang
    // if the store waited there.
    const struct {
        const char* name;
        std::function<void(const std::string&)> make;
    } cases[] = {
        {"a folder", [](const std::string& path) { fs::create_directories(path); }},
        {"a pipe", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); }},
        {"a file it may not open",
         [](const std::string& path) {
             WriteFile(path, "");
             fs::permissions(path, fs::perms::none);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        { SettingsStore(dir_).SetInt("TOTALCOINS", 70); }
        // The store just closed may have left a lock file, which would be in the way of the folder
        // or the pipe.
        fs::remove(dir_ + "/settings.lock");
        c.make(dir_ + "/settings.lock");
        const std::string original = ReadFile(db_);
        ::testing::internal::CaptureStderr();
        {
            // Root could open a file without permissions, so the last row needs this. It is
            // declared before the store and so lasts until the store has closed.
            AsUnprivileged as;
            SettingsStore store(dir_);
            // Being read-only differs from the memory fallback: the saved 70 is loaded, and only
            // writing is given up.
            EXPECT_TRUE(store.ReadOnly());
            EXPECT_EQ(store.GetInt("TOTALCOINS", -1), 70);
            store.SetInt("TOTALCOINS", 71);
            store.Save();
        }
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(Count(err, "settings:"), 1) << err;
        EXPECT_EQ(Count(err, "settings.lock cannot be locked"), 1) << err;
        EXPECT_EQ(Query(db_, "SELECT value FROM prefs WHERE key='TOTALCOINS'"), "70");
        fs::permissions(dir_ + "/settings.lock", fs::perms::owner_all, fs::perm_options::add);
    }
}

TEST_F(SettingsStoreTest, DamageFoundLaterIsMovedAsideAndStoreStaysWritable) {
    SettingsStore store(dir_);
    for (int i = 0; i < 200; ++i) store.SetInt("KEY" + std::to_string(i), i);
    store.Save();
    const int page = std::stoi(Query(db_, "SELECT rootpage FROM sqlite_schema WHERE name='prefs'"));
    const int pageSize = std::stoi(Query(db_, "PRAGMA page_size"));
    // Another connection's checkpoint makes the store drop its page cache and read the file again.
    ASSERT_EQ(Query(db_, "INSERT INTO prefs VALUES ('OTHER', 1)"), "<none>");
    ASSERT_EQ(Query(db_, "PRAGMA wal_checkpoint(TRUNCATE)"), "0");
    WriteFile(db_, RandomBytes(static_cast<size_t>(pageSize), 4), static_cast<std::streamoff>(page - 1) * pageSize);

    store.SetInt("TOTALCOINS", 5);  // runs into the damage
    const std::vector<std::string> moved = MovedAside();
    ASSERT_FALSE(moved.empty());
    // sizeof counts the closing zero, so the search starts at 21, one character into the suffix
    // after the prefix of 20. Finding no further hyphen there means that the first name is the
    // database itself and not its log.
    EXPECT_EQ(moved[0].find('-', sizeof "settings.db.corrupt-"), std::string::npos) << moved[0];
    EXPECT_FALSE(store.InMemory());
    // What the game had in memory goes into the fresh file.
    EXPECT_EQ(store.GetInt("KEY7", -1), 7);
    EXPECT_EQ(store.GetInt("TOTALCOINS", -1), 5);
    EXPECT_EQ(Query(db_, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(Query(db_, "SELECT value FROM prefs WHERE key='TOTALCOINS'"), "5");
    // The key is from the first batch and not the one being written, so its presence shows that
    // the whole of memory was copied and not just the latest change.
    EXPECT_EQ(Query(db_, "SELECT value FROM prefs WHERE key='KEY199'"), "199");
}

TEST_F(SettingsStoreTest, UnusableFolderFallsBackToMemory) {
    struct Case {
        const char* name;
        std::string dataDir;
        std::string blocker;  // what is in the way
        bool blockerIsDir;
    };
    // One row keeps the data folder from being created, since a path cannot lead through a regular
    // file. The other has a usable folder, but the database name in it is taken by a folder.
    const Case cases[] = {
        {"folder below a regular file", root_ + "/file/data", root_ + "/file", false},
        {"settings.db is a folder", dir_, db_, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.blockerIsDir) {
            fs::create_directories(c.blocker);
        } else {
            WriteFile(c.blocker, "not a folder");
        }
        SettingsStore store(c.dataDir);
        EXPECT_TRUE(store.InMemory());
        // The path must not name a file, as nothing is stored there.
        EXPECT_EQ(store.Path(), ":memory:");
        store.SetInt("TOTALCOINS", 3);
        store.SetString("NAME", "Ada");
        store.Save();
        EXPECT_EQ(store.GetInt("TOTALCOINS"), 3);
        EXPECT_EQ(store.GetString("NAME"), "Ada");
        // What was in the way is left alone.
        EXPECT_EQ(fs::is_directory(c.blocker), c.blockerIsDir);
        // is_directory is also false for a path that is gone, so for the regular file existence
        // has to be checked separately.
        EXPECT_TRUE(fs::exists(c.blocker));
    }
}

TEST_F(SettingsStoreTest, OnlySaveAndCloseCheckpoint) {
    SettingsStore store(dir_);
    // Brings the new database file to its settled size first, so that later growth can come only
    // from the writes below.
    store.Save();
    EXPECT_EQ(Query(db_, "PRAGMA journal_mode"), "wal");
    const uintmax_t dbSize = SizeOrZero(db_);
    // Well past SQLite's default automatic checkpoint at 1000 log pages.
    for (int i = 0; i < 1500; ++i) store.SetInt("KEY" + std::to_string(i), i);
    EXPECT_EQ(SizeOrZero(db_), dbSize) << "a write checkpointed";
    // Each write commits on its own and adds at least one page to the log. With 4096-byte pages,
    // 1500 of them make over 6 million bytes, well above the bound of 4096000; a checkpoint along
    // the way would have let the log be reused.
    EXPECT_GT(SizeOrZero(db_ + "-wal"), 1000u * 4096u);
    store.Save();
    EXPECT_EQ(SizeOrZero(db_ + "-wal"), 0u);
    EXPECT_GT(SizeOrZero(db_), dbSize);
    EXPECT_EQ(Query(db_, "SELECT value FROM prefs WHERE key='KEY1499'"), "1499");
}

TEST_F(SettingsStoreTest, FailedWritesStayInMemoryAndAreRetried) {
    struct Case {
        const char* name;
        bool fullDisk;     // else another client holds the write lock
        bool retryBySave;  // else by the next write
    };
    const Case cases[] = {
        // The full-disk rows come last: they skip where no small disk can be mounted.
        {"write lock held, next write", false, false},
        {"write lock held, save", false, true},
        {"disk full, next write", true, false},
        {"disk full, save", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The disk is mounted by the first row that needs it and reused by the next. Skipping ends
        // the whole test.
        if (c.fullDisk && mounted_.empty()) {
            std::string why;
            // The rows before have run; this one needs a disk that can be filled.
            if (!DataOnSmallDisk(why)) GTEST_SKIP() << "cannot mount a small disk to fill here: " << why;
        }
        std::error_code ec;
        // The entries are removed and not the folder, which may be a mount point. In the first row
        // it does not exist yet, and the error code turns that into an empty loop.
        for (const auto& entry : fs::directory_iterator(dir_, ec)) fs::remove_all(entry.path());
        SettingsStore store(dir_);
        store.SetInt("TOLVANE_SAVED_LEVEL", 1);
        store.SetInt("TOTALCOINS", 10);
        store.SetString("GONE", "x");
        // Held by pointer because only some rows need it. It is destroyed before the store, whose
        // close then meets no lock.
        std::unique_ptr<WriteLockHolder> lock;
        if (c.fullDisk) {
            FillDisk(dir_);
        } else {
            lock = std::make_unique<WriteLockHolder>(db_);
            ASSERT_TRUE(lock->locked());
        }
        ::testing::internal::CaptureStderr();
        store.SetInt("TOLVANE_SAVED_LEVEL", 2);
        EXPECT_EQ(store.GetInt("TOLVANE_SAVED_LEVEL", -1), 2);
        store.SetInt("TOTALCOINS", 11);
        EXPECT_EQ(store.GetInt("TOTALCOINS", -1), 11);
        store.DeleteKey("GONE");
        EXPECT_FALSE(store.HasKey("GONE"));
        // A third value for the key: the retry has to write the latest, 12, and not the 11 that
        // failed first.
        store.SetInt("TOTALCOINS", 12);
        const std::string err = ::testing::internal::GetCapturedStderr();
        // Four operations failed but one message is expected, so a player with a full disk is not
        // flooded.
        EXPECT_EQ(Count(err, "settings:"), 1) << err;
        // The file still has the value from before the trouble, which proves that the writes
        // really failed and that the retry below has something to do.
        EXPECT_EQ(Query(db_, "SELECT value FROM prefs WHERE key='TOLVANE_SAVED_LEVEL'"), "1");

        if (c.fullDisk) {
            fs::remove(dir_ + "/filler");
        } else {
            lock->Release();
        }
        if (c.retryBySave) {
            store.Save();
        } else {
            store.SetInt("SOUND_KEY", 1);
        }
        EXPECT_EQ(Query(db_, "SELECT value FROM prefs WHERE key='TOLVANE_SAVED_LEVEL'"), "2");
        EXPECT_EQ(Query(db_, "SELECT value FROM prefs WHERE key='TOTALCOINS'"), "12");
        // The failed deletion has to be remembered too. If only values were written again, the key
        // would come back at the next start.
        EXPECT_EQ(Query(db_, "SELECT value FROM prefs WHERE key='GONE'"), "<none>");
    }
}

TEST_F(SettingsStoreTest, StoreThatCanOnlyBeReadLoadsItsValues) {
    struct Case {
        const char* name;
        fs::perms folder, file;
        bool unprivileged;  // open without capabilities, so the permissions hold for root too
        bool fullDisk;      // the data folder on a disk with no byte left
    };
    using P = fs::perms;
    const P rwx = P::owner_all | P::group_all | P::others_all;
    // Read and execute without write: entries can be listed and opened, but no lock, log or
    // database file can be created in the folder.
    const P rx = P::owner_read | P::owner_exec | P::group_read | P::group_exec | P::others_read | P::others_exec;
    const P r = P::owner_read | P::group_read | P::others_read;
    const P rw = r | P::owner_write;
    const Case cases[] = {
        {"read-only file", rwx, r, true, false},
        {"read-only folder", rx, rw, true, false},
        {"disk full at start", rwx, rw, false, true},  // last: the folder stays a mount point
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.fullDisk) {
            std::string why;
            // The rows before have run; this one needs a disk that can be filled.
            if (!DataOnSmallDisk(why)) GTEST_SKIP() << "cannot mount a small disk to fill here: " << why;
        }
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(dir_, ec)) fs::remove_all(entry.path());
        {
            SettingsStore store(dir_);
            store.SetInt("TOLVANE_SAVED_LEVEL", 5);
            store.SetInt("TOTALCOINS", 300);
        }
        // Filled only after the store has closed, so its values are complete in the database file
        // and the next store is the one that finds no room.
        if (c.fullDisk) FillDisk(dir_);
        fs::permissions(db_, c.file);
        fs::permissions(dir_, c.folder);
        const std::string original = ReadFile(db_);
        ::testing::internal::CaptureStderr();
        {
            // Destroyed after the store, because it is declared first. The order matters: closing
            // must also happen without capabilities, or root could still write to the file at that
            // point.
            std::unique_ptr<AsUnprivileged> as;
            if (c.unprivileged) as = std::make_unique<AsUnprivileged>();
            SettingsStore store(dir_);
            EXPECT_EQ(store.GetInt("TOLVANE_SAVED_LEVEL", -1), 5);
            EXPECT_EQ(store.GetInt("TOTALCOINS", -1), 300);
            // Changes still work for the running game. They live in memory, and neither Save() nor
            // a later write may reach the file or repeat the message.
            store.SetInt("TOLVANE_SAVED_LEVEL", 6);
            EXPECT_EQ(store.GetInt("TOLVANE_SAVED_LEVEL", -1), 6);
            store.Save();
            store.SetInt("TOTALCOINS", 301);
            EXPECT_EQ(store.GetInt("TOTALCOINS", -1), 301);
        }
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(Count(err, "settings:"), 1) << err;
        EXPECT_EQ(Count(err, "progress will not be saved"), 1) << err;
        EXPECT_TRUE(ReadFile(db_) == original) << "the file was changed";
        // Gives the folder its write permission back, which an ordinary user needs to clear it for
        // the next row.
        fs::permissions(dir_, rwx);
    }
}

TEST_F(SettingsStoreTest, SecondGameOnTheFolderPlaysFromASnapshot) {
    // Stays open to the end of the test, so the folder is in use for both the store in this
    // process and the separate program.
    SettingsStore first(dir_);
    first.SetInt("TOLVANE_SAVED_LEVEL", 3);
    first.SetInt("TOTALCOINS", 40);

    ::testing::internal::CaptureStderr();
    {
        SettingsStore second(dir_);
        EXPECT_EQ(second.GetInt("TOLVANE_SAVED_LEVEL", -1), 3);
        EXPECT_EQ(second.GetInt("TOTALCOINS", -1), 40);
        second.SetInt("TOLVANE_SAVED_LEVEL", 1);
        second.SetInt("TOTALCOINS", 0);
        EXPECT_EQ(second.GetInt("TOLVANE_SAVED_LEVEL", -1), 1);
        // Asking for a save must not push the snapshot's 1 and 0 over the values of the first
        // store.
        second.Save();
    }
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(Count(err, "settings:"), 1) << err;
    EXPECT_EQ(Count(err, "progress will not be saved"), 1) << err;

    // A real second game: it plays the saved level and finishes it, and the folder keeps 3.
    const std::string cmd = std::string(TOLVANE_BINARY) +
                            " --headless --autoplay=center --levels 1 --seconds 600 --seed 1 --trace --data-dir '" +
                            dir_ + "' 2>&1";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        // Reads to the end of the output before closing, so the program can finish writing; a pipe
        // closed early could kill it and spoil its exit status.
        for (size_t got; (got = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, got);
        EXPECT_EQ(pclose(p), 0) << out;
    }
    // Level 3 shows that the program started from the saved value. If it could not be started, out
    // is empty and this fails.
    EXPECT_NE(out.find(R"("state":"Ingame_CompletedLevel","level":3)"), std::string::npos) << out;
    EXPECT_EQ(Count(out, "progress will not be saved"), 1) << out;

    // The first store must still be able to write. 41 follows its own 40, so neither the 0 of the
    // second store nor coins earned by the program have got in.
    first.SetInt("TOTALCOINS", 41);
    EXPECT_EQ(Query(db_, "SELECT value FROM prefs WHERE key='TOLVANE_SAVED_LEVEL'"), "3");
    EXPECT_EQ(Query(db_, "SELECT value FROM prefs WHERE key='TOTALCOINS'"), "41");
}

TEST_F(SettingsStoreTest, FolderIsFreeAgainOnceTheGameHoldingItCloses) {
    { SettingsStore(dir_).SetInt("TOLVANE_SAVED_LEVEL", 3); }
    ::testing::internal::CaptureStderr();
    SettingsStore(dir_).SetInt("TOLVANE_SAVED_LEVEL", 4);
    // Silence shows that the lock was given up on closing; a second store on a folder in use would
    // print that progress will not be saved.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(Query(db_, "SELECT value FROM prefs WHERE key='TOLVANE_SAVED_LEVEL'"), "4");
}

TEST_F(SettingsStoreTest, DataDirIsAPathNeverAUri) {
    // Restores the working directory even when an assertion leaves the test early, since it
    // belongs to the whole process and root_ is deleted afterwards.
    struct Cwd {
        fs::path old = fs::current_path();
        ~Cwd() { fs::current_path(old); }
    } cwd;
    fs::current_path(root_);
    fs::create_directories(root_ + "/elsewhere");
    // SQLite can read a name beginning with "file:" as a URI. These would then mean the folder
    // data, the folder elsewhere and a database in memory; taken as paths they are folders below
    // root_ whose names start with "file:".
    const std::string cases[] = {"file:data", "file:" + root_ + "/elsewhere", "file:mem?mode=memory"};
    for (const std::string& dataDir : cases) {
        SCOPED_TRACE(dataDir);
        {
            SettingsStore store(dataDir);
            EXPECT_FALSE(store.InMemory());
            store.SetInt("TOTALCOINS", 7);
        }
        // An absolute path starts with a slash, so Query cannot take it for a URI and looks in the
        // folder that was literally named.
        const std::string file = (fs::absolute(dataDir) / "settings.db").string();
        EXPECT_EQ(Query(file, "SELECT value FROM prefs WHERE key='TOTALCOINS'"), "7");
        EXPECT_EQ(SettingsStore(dataDir).GetInt("TOTALCOINS", -1), 7);
    }
    // These are the places that the URI reading would have used, so nothing may have appeared
    // there.
    EXPECT_FALSE(fs::exists(root_ + "/elsewhere/settings.db"));
    EXPECT_FALSE(fs::exists(root_ + "/data"));
}

}  // namespace

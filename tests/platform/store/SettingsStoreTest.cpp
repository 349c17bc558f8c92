#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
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
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return result;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const std::string& bytes, std::streamoff offset = -1) {
    if (offset < 0) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        return;
    }
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(offset);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string RandomBytes(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string bytes(n, '\0');
    for (char& c : bytes) c = static_cast<char>(rng());
    return bytes;
}

uintmax_t SizeOrZero(const std::string& path) {
    std::error_code ec;
    const uintmax_t size = fs::file_size(path, ec);
    return ec ? 0 : size;
}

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
        fs::remove_all(root_, ec);
    }

    // Names in the data folder that start with "settings.db.corrupt-".
    std::vector<std::string> MovedAside() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("settings.db.corrupt-", 0) == 0) names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string root_, dir_, db_;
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
        store.SetString("EMPTY", std::string_view{});
        store.SetString("it's a key", std::string("with\0nul", 8));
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
    EXPECT_EQ(Query(db_, "SELECT count(*) FROM prefs"), "8");
    {
        SettingsStore store(dir_);
        EXPECT_EQ(store.GetInt("TOTALCOINS", -1), 1250);
        EXPECT_EQ(store.GetInt("MIN", 0), INT_MIN);
        EXPECT_EQ(store.GetInt("MAX", 0), INT_MAX);
        EXPECT_EQ(store.GetString("NAME", "?"), "Ada");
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
                    " ('NUMTEXT', '42'), ('BIG', 5000000000), ('NULL', NULL), ('BLOB', x'6869')"),
              "<none>");

    struct Case {
        const char* key;
        int asInt;
        float asFloat;
        const char* asString;
    };
    // Defaults: -1, -1.f, "dflt".
    const Case cases[] = {
        {"API_INT", 5, 5.f, "dflt"}, {"API_FLOAT", -1, 1.5f, "dflt"}, {"API_STRING", -1, -1.f, "7"},
        {"INT", 42, 42.f, "dflt"},   {"REAL", -1, 2.5f, "dflt"},      {"TEXT", -1, -1.f, "hello"},
        {"NUMTEXT", -1, -1.f, "42"}, {"BIG", -1, 5e9f, "dflt"},       {"NULL", -1, -1.f, "dflt"},
        {"BLOB", -1, -1.f, "dflt"},  {"MISSING", -1, -1.f, "dflt"},
    };
    SettingsStore store(dir_);
    for (const Case& c : cases) {
        EXPECT_EQ(store.GetInt(c.key, -1), c.asInt) << c.key;
        EXPECT_EQ(store.GetFloat(c.key, -1.f), c.asFloat) << c.key;
        EXPECT_EQ(store.GetString(c.key, "dflt"), c.asString) << c.key;
        EXPECT_EQ(store.HasKey(c.key), std::string_view(c.key) != "MISSING") << c.key;
    }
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
        if (pid == 0) {
            close(fds[0]);
            SettingsStore store(dir_);
            for (int i = start;; ++i) {
                store.SetInt("COUNTER", i);
                store.SetString("LAST", std::to_string(i));
                if (write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(2);
            }
        }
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
        ASSERT_EQ(received, killAfter) << "child stopped on its own";
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        EXPECT_EQ(Query(db_, "PRAGMA integrity_check"), "ok") << "after " << killAfter;
        SettingsStore store(dir_);
        const int stored = store.GetInt("COUNTER", -1);
        EXPECT_TRUE(stored == last || stored == last + 1) << "stored " << stored << ", last reported " << last;
        // LAST is written after COUNTER, so it is COUNTER or one behind.
        const std::string lastString = store.GetString("LAST");
        EXPECT_TRUE(lastString == std::to_string(stored) || lastString == std::to_string(stored - 1)) << lastString;
        EXPECT_TRUE(MovedAside().empty());
        start = stored + 1;
    }
}

TEST_F(SettingsStoreTest, BadFileAtOpenIsMovedAsideAndStoreStartsEmpty) {
    struct Case {
        const char* name;
        bool damagePage;  // else: replace the file with contents
        std::string contents;
        std::string wal;  // a -wal file beside it, if not empty
    };
    const Case cases[] = {
        {"random bytes with a log", false, RandomBytes(8192, 1), RandomBytes(5000, 2)},
        {"text", false, "coins=12\nname=Ada\n", ""},
        {"damaged table page", true, RandomBytes(4096, 3), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        if (c.damagePage) {
            {
                SettingsStore store(dir_);
                for (int i = 0; i < 200; ++i) store.SetInt("KEY" + std::to_string(i), i);
            }
            const int page = std::stoi(Query(db_, "SELECT rootpage FROM sqlite_schema WHERE name='prefs'"));
            const int pageSize = std::stoi(Query(db_, "PRAGMA page_size"));
            WriteFile(db_, c.contents, static_cast<std::streamoff>(page - 1) * pageSize);
        } else {
            WriteFile(db_, c.contents);
            if (!c.wal.empty()) WriteFile(db_ + "-wal", c.wal);
        }
        const std::string original = ReadFile(db_);
        {
            SettingsStore store(dir_);
            EXPECT_FALSE(store.InMemory());
            EXPECT_FALSE(store.HasKey("KEY1"));
            store.SetInt("TOTALCOINS", 99);
            EXPECT_EQ(store.GetInt("TOTALCOINS"), 99);
        }
        const std::vector<std::string> moved = MovedAside();
        ASSERT_FALSE(moved.empty());
        const std::string kept = dir_ + "/" + moved[0];
        EXPECT_EQ(ReadFile(kept), original);
        for (const std::string& name : moved) {
            EXPECT_TRUE(name == moved[0] || name == moved[0] + "-wal" || name == moved[0] + "-shm") << name;
        }
        if (!c.wal.empty()) {
            EXPECT_EQ(ReadFile(kept + "-wal"), c.wal);
        }
        EXPECT_EQ(Query(db_, "PRAGMA integrity_check"), "ok");
        EXPECT_EQ(SettingsStore(dir_).GetInt("TOTALCOINS", -1), 99);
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

    EXPECT_EQ(store.GetInt("KEY7", -1), -1);
    const std::vector<std::string> moved = MovedAside();
    ASSERT_FALSE(moved.empty());
    EXPECT_EQ(moved[0].find('-', sizeof "settings.db.corrupt-"), std::string::npos) << moved[0];
    EXPECT_FALSE(store.InMemory());
    EXPECT_FALSE(store.HasKey("KEY8"));
    store.SetInt("TOTALCOINS", 5);
    EXPECT_EQ(store.GetInt("TOTALCOINS", -1), 5);
    EXPECT_EQ(Query(db_, "SELECT value FROM prefs WHERE key='TOTALCOINS'"), "5");
}

TEST_F(SettingsStoreTest, UnusableFolderFallsBackToMemory) {
    struct Case {
        const char* name;
        std::string dataDir;
        std::string blocker;  // what is in the way
        bool blockerIsDir;
    };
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
        EXPECT_EQ(store.Path(), ":memory:");
        store.SetInt("TOTALCOINS", 3);
        store.SetString("NAME", "Ada");
        store.Save();
        EXPECT_EQ(store.GetInt("TOTALCOINS"), 3);
        EXPECT_EQ(store.GetString("NAME"), "Ada");
        // What was in the way is left alone.
        EXPECT_EQ(fs::is_directory(c.blocker), c.blockerIsDir);
        EXPECT_TRUE(fs::exists(c.blocker));
    }
}

TEST_F(SettingsStoreTest, OnlySaveAndCloseCheckpoint) {
    SettingsStore store(dir_);
    store.Save();
    EXPECT_EQ(Query(db_, "PRAGMA journal_mode"), "wal");
    const uintmax_t dbSize = SizeOrZero(db_);
    // Well past SQLite's default automatic checkpoint at 1000 log pages.
    for (int i = 0; i < 1500; ++i) store.SetInt("KEY" + std::to_string(i), i);
    EXPECT_EQ(SizeOrZero(db_), dbSize) << "a write checkpointed";
    EXPECT_GT(SizeOrZero(db_ + "-wal"), 1000u * 4096u);
    store.Save();
    EXPECT_EQ(SizeOrZero(db_ + "-wal"), 0u);
    EXPECT_GT(SizeOrZero(db_), dbSize);
    EXPECT_EQ(Query(db_, "SELECT value FROM prefs WHERE key='KEY1499'"), "1499");
}

}  // namespace

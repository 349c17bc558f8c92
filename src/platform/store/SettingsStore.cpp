/*
 * Answers every read from one map in memory and writes changes through to the database file. A
 * setter finds its entry with Slot and passes it to Changed, which outside a scope calls Flush;
 * Flush opens a late file if need be and lets WritePending do the writing. With file_ set, changes
 * are written; with only busyAtStart_ set, they are gathered until the file opens; with neither,
 * they stay in memory. A deleted key remains as a kNone entry until the file has lost it too.
 * Flush and the helpers it calls expect mutex_ to be held.
 */
#include "platform/store/SettingsStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <system_error>

#include "platform/compat/CharConv.h"
#include "platform/store/MainStore.h"
#include "platform/store/sqlite/SqliteSettingsFile.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr const char* kMemoryPath = ":memory:";

using Type = StoredValue::Type;

// Text that is exactly a number, as another tool may have written it: "500", "-7", "2.5".
template <typename T>
bool ParseNumber(const std::string& text, T& out) {
    // The whole text must be used up: "12px" yields 12 but stops at the p, so it is no number.
    const char* end = text.data() + text.size();
    const auto [at, ec] = FromChars(text.data(), end, out);
    return ec == std::errc() && at == end;
}

enum class FolderLock {
    kHeld,      // ours
    kNone,      // no lock file and none can be made (a read-only folder): nothing can write it then
    kOthers,    // another game holds it
    kUnusable,  // settings.lock is there but cannot be locked
};

// An exclusive advisory lock on the folder's settings.lock, a regular file; the descriptor when held.
int LockFolder(const std::string& dataDir, FolderLock& state) {
    const std::string path = (fs::path(dataDir) / "settings.lock").string();
    // Asked before open, which may create the file: afterwards a lock file that was there but
    // cannot be opened would look the same as a missing one.
    struct stat st {};
    const bool exists = stat(path.c_str(), &st) == 0;
    // Non-blocking: a pipe in its place must not hang the start.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
    // flock needs no write access, so a lock file that may only be read still serves.
    if (fd < 0) fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        state = exists ? FolderLock::kUnusable : FolderLock::kNone;
        return -1;
    }
    // Checks what was really opened: a folder of that name passes the read-only open above and is
    // turned away here.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        state = FolderLock::kUnusable;
        return -1;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
        state = FolderLock::kHeld;
        return fd;
    }
    // errno is read before close, which may overwrite it.
    state = errno == EWOULDBLOCK ? FolderLock::kOthers : FolderLock::kUnusable;
    close(fd);
    return -1;
}

}  // namespace

SettingsStore::SettingsStore(const std::string& dataDir) : dataDir_(dataDir) { Open(); }

SettingsStore::~SettingsStore() {
    // Main() must stop handing out this store before it is torn down. Forget compares pointers, so
    // another store set as main stays.
    if (MainStore* main = MainStore::currentOrNull()) main->Forget(this);
    std::lock_guard lock(mutex_);
    if (file_ || busyAtStart_) {
        // The last chance to write, so it waits for a locked file. Flush also returns false when a
        // file busy since the start still is; with nothing pending there is no loss to report.
        if (!Flush(entries_.end(), true) && (pending_ > 0 || eraseAll_))
            std::fprintf(stderr, "settings: %d changes could not be written to %s\n", pending_ + (eraseAll_ ? 1 : 0),
                         path_.c_str());
        file_.reset();  // checkpoints and closes
    }
    // Released after the file is closed, so the next game to get the folder does not meet this one
    // still writing.
    if (lockFd_ >= 0) close(lockFd_);
}

void SettingsStore::Open() {
    path_ = kMemoryPath;
    if (dataDir_.empty()) return;
    std::error_code ec;
    fs::create_directories(dataDir_, ec);
    const std::string filePath = (fs::path(dataDir_) / "settings.db").string();
    FolderLock folder = FolderLock::kNone;
    // The lock comes before the database is opened: without it the file is only read, never
    // created, converted or moved aside.
    if (!ec) lockFd_ = LockFolder(dataDir_, folder);
    const bool othersFolder = folder == FolderLock::kOthers || folder == FolderLock::kUnusable;

    using Opened = SqliteSettingsFile::Opened;
    auto file = std::make_unique<SqliteSettingsFile>(filePath);
    SqliteSettingsFile::Values values;
    const Opened opened = !ec && !othersFolder ? file->OpenForWriting(values, true) : Opened::kUnusable;
    if (opened == Opened::kOpened) {
        file_ = std::move(file);
        path_ = filePath;
        inMemory_ = false;
    } else if (opened == Opened::kBusy && file->ReadOnly(values)) {
        // Played from what it holds; what changes meanwhile goes in once it is free.
        path_ = filePath;
        inMemory_ = false;
        // file_ stays null here; this flag is what makes Changed keep count of changes and Flush
        // try to open the file again.
        busyAtStart_ = true;
        std::fprintf(stderr, "settings: another program holds %s; playing from its values, saving once it is free\n",
                     filePath.c_str());
    } else if (!ec && file->ReadOnly(values)) {
        path_ = filePath;
        inMemory_ = false;
        readOnly_ = true;
        if (folder == FolderLock::kOthers) {
            std::fprintf(stderr,
                         "settings: another game is using %s; playing from its values, progress will not be saved\n",
                         dataDir_.c_str());
        } else if (folder == FolderLock::kUnusable) {
            std::fprintf(stderr,
                         "settings: %s/settings.lock cannot be locked; playing from the values, progress will not be "
                         "saved\n",
                         dataDir_.c_str());
        } else {
            std::fprintf(stderr, "settings: %s cannot be written; progress will not be saved\n", filePath.c_str());
        }
    } else {
        std::fprintf(stderr, "settings: cannot use %s, settings are kept in memory only; progress will not be saved\n",
                     filePath.c_str());
    }
    // Loaded entries start clean, since the file already has them.
    for (auto& [key, value] : values) entries_[std::move(key)].value = std::move(value);
}

bool SettingsStore::OpenLate(bool wait) {
    // Each try uses a fresh object, and a busy result returns before anything in memory is
    // touched.
    auto file = std::make_unique<SqliteSettingsFile>(path_);
    SqliteSettingsFile::Values values;
    const SqliteSettingsFile::Opened opened = file->OpenForWriting(values, wait);
    if (opened == SqliteSettingsFile::Opened::kBusy) return false;
    busyAtStart_ = false;
    // Neither opened nor busy means waiting will not help. The store becomes read-only: values set
    // so far stay readable, while the marks kept for writing, deleted keys included, are dropped.
    if (opened != SqliteSettingsFile::Opened::kOpened) {
        std::fprintf(stderr, "settings: cannot write %s; progress will not be saved\n", path_.c_str());
        readOnly_ = true;
        pending_ = 0;
        eraseAll_ = false;
        for (auto it = entries_.begin(); it != entries_.end();) {
            it->second.dirty = false;
            it = it->second.value.type == Type::kNone ? entries_.erase(it) : std::next(it);
        }
        return false;
    }
    file_ = std::move(file);
    // After a DeleteAll the rows just read are ignored, as the coming write erases them; what was
    // set since is already dirty.
    if (!eraseAll_) {
        // What changed here wins; the rest is as the file has it, and what only memory holds goes
        // into the file.
        std::set<std::string, std::less<>> inFile;
        for (auto& [key, value] : values) {
            inFile.insert(key);
            // Say a=1 and b=2 were read at start, a was set to 5, and the file now has a=3 and
            // b=4: a stays 5 and is written, b becomes 4. A key deleted here is dirty too, so its
            // row does not bring it back.
            Entry& entry = entries_[key];
            if (!entry.dirty) entry.value = std::move(value);
        }
        for (auto& [key, entry] : entries_)
            if (!inFile.contains(key) && entry.value.type != Type::kNone) entry.dirty = true;
    }
    // The merge marks entries without counting them, so pending_ is counted anew to equal the
    // number of dirty entries.
    pending_ = 0;
    for (const auto& [key, entry] : entries_) pending_ += entry.dirty ? 1 : 0;
    return true;
}

// Hides deleted entries that still wait for their write. The pointer is good only while mutex_ is
// held.
const StoredValue* SettingsStore::Find(std::string_view key) const {
    const auto it = entries_.find(key);
    if (it == entries_.end() || it->second.value.type == Type::kNone) return nullptr;
    return &it->second.value;
}

// Looks up by string_view first, so that only a new key costs a string. A new entry is kNone until
// the caller fills it, which must happen before Changed sees it.
SettingsStore::Entries::iterator SettingsStore::Slot(std::string_view key) {
    const auto it = entries_.find(key);
    if (it != entries_.end()) return it;
    return entries_.emplace(std::string(key), Entry{}).first;
}

// The iterator may be dead afterwards, as a deleted entry is erased here or in Flush; callers must
// not use it again.
void SettingsStore::Changed(Entries::iterator entry) {
    if (!file_ && !busyAtStart_) {
        // Nothing is written: a deleted key needs no trace.
        if (entry->second.value.type == Type::kNone) entries_.erase(entry);
        return;
    }
    // Counts keys, not writes: setting one key three times in a scope leaves pending_ at 1.
    if (!entry->second.dirty) {
        entry->second.dirty = true;
        ++pending_;
    }
    // The result can be ignored, because a failed write leaves the entry dirty for the next try.
    // Within a scope, Commit does the writing.
    if (depth_ == 0) Flush(entry, false);
}

// Needs file_. It leaves the dirty marks alone, so after a failure the whole batch can be tried
// again; Flush clears them on success.
SettingsStore::WriteResult SettingsStore::WritePending(Entries::iterator only) {
    using Status = SqliteSettingsFile::Status;
    auto write = [this](const Entries::value_type& e) {
        return e.second.value.type == Type::kNone ? file_->Erase(e.first) : file_->Put(e.first, e.second.value);
    };
    Status s = Status::kOk;
    // An earlier failed change makes pending_ 2 or more, and then all go in one transaction. So
    // does a single set after a DeleteAll, where pending_ is 1 but eraseAll_ is set.
    if (only != entries_.end() && pending_ == 1 && only->second.dirty && !eraseAll_) {
        // The common case, one change and nothing behind it: one statement, its own transaction.
        s = write(*only);
    } else {
        s = file_->Begin();
        // Must precede the puts, or it would wipe the values set after the DeleteAll.
        if (s == Status::kOk && eraseAll_) s = file_->EraseAll();
        for (auto it = entries_.begin(); s == Status::kOk && it != entries_.end(); ++it) {
            if (it->second.dirty) s = write(*it);
        }
        if (s == Status::kOk) s = file_->Commit();
        // Also reached when Begin or Commit failed; Rollback does nothing if no transaction is
        // open.
        if (s != Status::kOk) file_->Rollback();
    }
    if (s == Status::kOk) return WriteResult::kDone;
    return s == Status::kDamaged ? WriteResult::kDamaged : WriteResult::kFailed;
}

bool SettingsStore::Flush(Entries::iterator only, bool wait) {
    if (!file_ && busyAtStart_) {
        if (!OpenLate(wait)) return false;
        only = entries_.end();  // the merge may have replaced every entry
    }
    // With no file to write there is nothing that could fail, so memory-only and read-only stores
    // report success.
    if (!file_) return true;
    if (pending_ == 0 && !eraseAll_) return true;
    // While writes fail, a locked file is not waited for on every change, only at Save.
    file_->WaitWhenBusy(wait || !failing_);
    WriteResult result = WritePending(only);
    if (result == WriteResult::kDamaged) {
        std::fprintf(stderr, "settings: a write found %s damaged\n", path_.c_str());
        if (file_->Replace()) {
            // The fresh file is empty: everything in memory goes into it.
            eraseAll_ = false;
            pending_ = 0;
            // Clean entries are marked as well, since their rows went with the old file. Deleted
            // ones need no statement in an empty file and are dropped below.
            for (auto& [key, entry] : entries_) {
                entry.dirty = entry.value.type != Type::kNone;
                if (entry.dirty) ++pending_;
            }
            result = WritePending(entries_.end());
        } else {
            std::fprintf(stderr, "settings: cannot replace %s; progress will not be saved\n", path_.c_str());
            file_.reset();
            readOnly_ = true;
            // Passes on to the success path below, which clears the marks and drops deleted
            // entries.
            result = WriteResult::kDone;  // nothing more to write
        }
    }
    if (result != WriteResult::kDone) {
        if (!failing_)
            std::fprintf(stderr, "settings: cannot write %s (%s); keeping changes in memory and trying again\n",
                         path_.c_str(), file_->LastError());
        failing_ = true;
        return false;
    }
    failing_ = false;
    pending_ = 0;
    eraseAll_ = false;
    // Only now may deleted entries go: until the write succeeded they were the sole record that a
    // row had to be erased. This invalidates iterators to them.
    for (auto it = entries_.begin(); it != entries_.end();) {
        it->second.dirty = false;
        it = it->second.value.type == Type::kNone ? entries_.erase(it) : std::next(it);
    }
    return true;
}

int SettingsStore::GetInt(std::string_view key, int defaultValue) const {
    std::lock_guard lock(mutex_);
    const StoredValue* v = Find(key);
    long long number = 0;
    if (!v) return defaultValue;
    if (v->type == Type::kInteger) {
        number = v->integer;
    } else if (v->type != Type::kText || !ParseNumber(v->bytes, number)) {
        return defaultValue;
    }
    // Parsed as long long first, so 3000000000, stored as integer or text, is seen to be out of
    // range and gives the default instead of wrapping.
    return (number < INT_MIN || number > INT_MAX) ? defaultValue : static_cast<int>(number);
}

float SettingsStore::GetFloat(std::string_view key, float defaultValue) const {
    std::lock_guard lock(mutex_);
    const StoredValue* v = Find(key);
    if (!v) return defaultValue;
    switch (v->type) {
        case Type::kReal: return static_cast<float>(v->real);
        // Large integers round: 16777217 reads as 16777216.
        case Type::kInteger: return static_cast<float>(v->integer);
        case Type::kText: {
            double number = 0.0;
            return ParseNumber(v->bytes, number) && std::isfinite(number) ? static_cast<float>(number) : defaultValue;
        }
        default: return defaultValue;
    }
}

// Numbers are not turned into text: a key written by SetInt reads as the default here. The result
// is a copy, so it outlives the lock.
std::string SettingsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    std::lock_guard lock(mutex_);
    const StoredValue* v = Find(key);
    if (!v || v->type != Type::kText) return std::string(defaultValue);
    return v->bytes;
}

bool SettingsStore::HasKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    // True for a value of any type, so a key holding NULL exists although every getter returns its
    // default.
    return Find(key) != nullptr;
}

void SettingsStore::SetInt(std::string_view key, int value) {
    std::lock_guard lock(mutex_);
    const auto it = Slot(key);
    // The type decides which field is read; what an earlier type left in the others is ignored.
    it->second.value.type = Type::kInteger;
    it->second.value.integer = value;
    Changed(it);
}

void SettingsStore::SetFloat(std::string_view key, float value) {
    std::lock_guard lock(mutex_);
    const auto it = Slot(key);
    // SQLite keeps a NaN as NULL; memory says the same.
    it->second.value.type = std::isnan(value) ? Type::kNull : Type::kReal;
    it->second.value.real = static_cast<double>(value);
    Changed(it);
}

void SettingsStore::SetString(std::string_view key, std::string_view value) {
    std::lock_guard lock(mutex_);
    const auto it = Slot(key);
    it->second.value.type = Type::kText;
    // A default-made string_view has null data(); it is stored as empty text.
    it->second.value.bytes.assign(value.data() ? value.data() : "", value.size());
    Changed(it);
}

void SettingsStore::DeleteKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    const auto it = entries_.find(key);
    if (it == entries_.end() || it->second.value.type == Type::kNone) return;
    // Kept in the map as kNone, because erasing it now would leave nothing to tell WritePending to
    // delete the row.
    it->second.value.type = Type::kNone;
    Changed(it);
}

void SettingsStore::DeleteAll() {
    std::lock_guard lock(mutex_);
    if (!file_ && !busyAtStart_) {
        entries_.clear();
        return;
    }
    // The file may hold rows added by another client since it was read: clear it whole.
    for (auto& [key, entry] : entries_) {
        entry.value.type = Type::kNone;
        entry.dirty = false;
    }
    // The one whole erase replaces every change still waiting. Keys set later become dirty again
    // and are written after it, in the same transaction.
    pending_ = 0;
    eraseAll_ = true;
    if (depth_ == 0) Flush(entries_.end(), false);
}

void SettingsStore::Save() {
    std::lock_guard lock(mutex_);
    if (depth_ > 0) {
        saveInScope_ = true;
        return;
    }
    SaveLocked();
}

void SettingsStore::SaveLocked() {
    // No checkpoint after a failed flush, as the pending values would not be in it.
    if (!Flush(entries_.end(), true) || !file_) return;
    if (file_->Checkpoint() == SqliteSettingsFile::Status::kOk) return;
    // failing_ is shared with Flush, so a failure already reported there is not reported again
    // here.
    if (!failing_) std::fprintf(stderr, "settings: cannot save %s (%s)\n", path_.c_str(), file_->LastError());
    failing_ = true;
}

void SettingsStore::Begin() {
    std::lock_guard lock(mutex_);
    ++depth_;
}

bool SettingsStore::Commit() {
    std::lock_guard lock(mutex_);
    // A Commit without a Begin leaves depth_ at 0. With two scopes open, the inner one takes it
    // from 2 to 1 and writes nothing; the outer one reaches 0 and goes on.
    if (depth_ == 0 || --depth_ > 0) return true;
    if (saveInScope_) {
        saveInScope_ = false;
        SaveLocked();
        // SaveLocked returns nothing, so success is read from what is left to write. A checkpoint
        // that failed after a good write still counts as committed.
        return pending_ == 0 && !eraseAll_;
    }
    return Flush(entries_.end(), false);
}

const std::string& SettingsStore::Path() const { return path_; }

bool SettingsStore::InMemory() const { return inMemory_; }

bool SettingsStore::ReadOnly() const { return readOnly_; }

SettingsStore& SettingsStore::Main() { return MainStore::current().Main(); }

// Ownership stays with the caller; the store's destructor withdraws it.
void SettingsStore::SetMain(SettingsStore* store) { MainStore::current().Set(store); }

}  // namespace platform

// RegistryStore.cpp: the registry's database: a pool of connections, bounded
// waits, and a check of each database file before it is trusted.
#include "registry/RegistryStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <thread>

#include "kernel/Notice.h"
#include "kernel/TimeZoneLock.h"
#include "kernel/VellHome.h"

namespace vell::registry {
namespace {

bool IsBusy(int rc) {
    int base = rc & 0xFF;
    return base == SQLITE_BUSY || base == SQLITE_LOCKED;
}

bool IsDamage(int rc) {
    int base = rc & 0xFF;
    return base == SQLITE_CORRUPT || base == SQLITE_NOTADB;
}

bool SameFile(const struct stat& st, dev_t dev, ino_t ino) { return st.st_dev == dev && st.st_ino == ino; }

// Takes an exclusive flock, waiting no longer than deadline.
bool FlockUntil(int fd, Clock::time_point deadline) {
    for (;;) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// The shared read of this thread: how many scopes are open, and the
// connection whose read transaction they share while one is open.
struct SharedRead {
    int depth = 0;
    StoreConnection* connection = nullptr;
    Clock::time_point begun{};
    pid_t pid = 0;  // a forked child leaves its parent's connection alone
};
// A scope left open longer than a step takes (around a dialog, by mistake)
// still sees others' writes this late at most.
constexpr auto kSharedReadMaxAge = std::chrono::milliseconds(100);
thread_local SharedRead t_sharedRead;

}  // namespace

// ---- connections --------------------------------------------------------------------

sqlite3_stmt* StoreConnection::Prepare(const char* sql) {
    auto it = stmts_.find(sql);
    if (it != stmts_.end()) return it->second;
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    if (rc != SQLITE_OK) {
        Fail(rc);
        return nullptr;
    }
    stmts_.emplace(sql, s);
    return s;
}

int StoreConnection::RunCached(const char* sql) {
    sqlite3_stmt* s = nullptr;
    if (auto it = stmts_.find(sql); it != stmts_.end()) {
        s = it->second;
    } else {
        const int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
        if (rc != SQLITE_OK) return rc;
        stmts_.emplace(sql, s);
    }
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    return rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : rc;
}

void StoreConnection::Close() {
    for (auto& [sql, s] : stmts_) sqlite3_finalize(s);
    stmts_.clear();
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    dev_ = 0;
    ino_ = 0;
}

int StoreConnection::OnBusy(void* self, int count) {
    auto* c = static_cast<StoreConnection*>(self);
    Clock::time_point now = Clock::now();
    if (now >= c->deadline_) return 0;
    auto pause = std::chrono::milliseconds(count < 4 ? 1 << count : 10);
    std::this_thread::sleep_for(std::min<Clock::duration>(pause, c->deadline_ - now));
    return 1;
}

// ---- the store ------------------------------------------------------------------------

RegistryStore& RegistryStore::Get() {
    static RegistryStore* s = new RegistryStore;
    return *s;
}

LONG RegistryStore::Run(bool write, const std::function<LONG(StoreConnection&)>& body) {
    if (t_sharedRead.depth > 0) {
        LONG result = ERROR_SUCCESS;
        // A write ends the shared snapshot, so that the thread reads back what it wrote.
        if (write) EndSharedTransaction();
        else if (RunShared(body, &result)) return result;
    }
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
    // The writers of this process take turns here rather than in SQLite's
    // busy handler; readers never wait for the turn.
    bool turn = false;
    if (write) {
        std::unique_lock<std::mutex> lk(turnMu_);
        if (!turnCv_.wait_until(lk, deadline, [&] { return !turnTaken_; })) return MapError(SQLITE_BUSY, write);
        turnTaken_ = turn = true;
    }
    struct TurnGiver {
        RegistryStore& store;
        const bool& held;
        ~TurnGiver() {
            if (!held) return;
            {
                std::lock_guard<std::mutex> lk(store.turnMu_);
                store.turnTaken_ = false;
            }
            store.turnCv_.notify_one();
        }
    } giver{*this, turn};
    bool retriedDamage = false;
    // Some busy answers bypass the busy handler (a snapshot gone stale, a
    // recovery running, a journal mode switched while another process writes
    // or switches it too, as two programs starting on a fresh store do): try
    // again while there is time.
    auto againWhenBusy = [&](int rc) {
        if (!IsBusy(rc) || Clock::now() + std::chrono::milliseconds(2) >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return true;
    };
    for (;;) {
        int rc = SQLITE_OK;
        StoreConnection* c = Acquire(deadline, &rc);
        if (!c) {
            if (againWhenBusy(rc)) continue;
            return MapError(rc, write);
        }
        c->err_ = SQLITE_OK;
        rc = c->RunCached(write ? "BEGIN IMMEDIATE" : "BEGIN");
        bool done = false;
        LONG result = ERROR_SUCCESS;
        if (rc == SQLITE_OK) {
            result = body(*c);
            if (result == kDbFailed) {
                rc = c->err_ != SQLITE_OK ? c->err_ : SQLITE_ERROR;
                c->RunCached("ROLLBACK");
            } else if (write && result != ERROR_SUCCESS) {
                c->RunCached("ROLLBACK");
                done = true;
            } else {
                rc = c->RunCached("COMMIT");
                done = rc == SQLITE_OK;
                if (!done) c->RunCached("ROLLBACK");
            }
        }
        if (!done && !IsBusy(rc) && !IsDamage(rc)) ExplainFailure(c->path_, rc);
        if (!done && IsDamage(rc)) {
            // Damaged under a running program: check the file again, which
            // sets it aside, and run the call once more on the fresh store.
            c->Close();
            std::lock_guard<std::mutex> lk(checkMu_);
            checkedDev_ = 0;
            checkedIno_ = 0;
        }
        Release(c);
        if (done) return result;
        if (IsDamage(rc) && !retriedDamage) {
            retriedDamage = true;
            continue;
        }
        if (againWhenBusy(rc)) continue;
        return MapError(rc, write);
    }
}

void RegistryStore::BeginSharedRead() { ++t_sharedRead.depth; }

void RegistryStore::EndSharedRead() {
    if (t_sharedRead.depth > 0 && --t_sharedRead.depth == 0) EndSharedTransaction();
}

bool RegistryStore::RunShared(const std::function<LONG(StoreConnection&)>& body, LONG* result) {
    const Clock::time_point now = Clock::now();
    const Clock::time_point deadline = now + std::chrono::milliseconds(kBusyTimeoutMs);
    StoreConnection*& c = t_sharedRead.connection;
    if (c && (now - t_sharedRead.begun > kSharedReadMaxAge || t_sharedRead.pid != getpid())) EndSharedTransaction();
    if (!c) {
        t_sharedRead.begun = now;
        t_sharedRead.pid = getpid();
        int rc = SQLITE_OK;
        c = Acquire(deadline, &rc);
        if (!c) return false;
        if (c->RunCached("BEGIN") != SQLITE_OK) {
            Release(c);
            c = nullptr;
            return false;
        }
    }
    c->deadline_ = deadline;
    c->err_ = SQLITE_OK;
    *result = body(*c);
    if (*result != kDbFailed) return true;
    // Busy, damaged or failed: the call runs again on its own, where those are handled.
    EndSharedTransaction();
    return false;
}

void RegistryStore::EndSharedTransaction() {
    StoreConnection*& c = t_sharedRead.connection;
    if (!c) return;
    if (t_sharedRead.pid == getpid()) {
        if (c->RunCached("COMMIT") != SQLITE_OK) c->RunCached("ROLLBACK");
        Release(c);
    }
    c = nullptr;
}

void RegistryStore::WarmUp() {
    int rc = SQLITE_OK;
    if (StoreConnection* c = Acquire(Clock::now() + std::chrono::milliseconds(kBusyTimeoutMs), &rc)) Release(c);
}

LONG RegistryStore::Checkpoint() {
    int rc = SQLITE_OK;
    StoreConnection* c = Acquire(Clock::now() + std::chrono::milliseconds(kBusyTimeoutMs), &rc);
    if (!c) return MapError(rc, true);
    rc = sqlite3_wal_checkpoint_v2(c->db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    Release(c);
    return rc == SQLITE_OK || IsBusy(rc) ? ERROR_SUCCESS : MapError(rc, true);
}

StoreConnection* RegistryStore::Acquire(Clock::time_point deadline, int* rc) {
    StoreConnection* c = nullptr;
    {
        std::unique_lock<std::mutex> lk(poolMu_);
        if (pid_ != getpid()) {
            // A forked child must not use its parent's connections: leave them alone.
            free_.clear();
            made_ = 0;
            pid_ = getpid();
        }
        while (!c) {
            if (!free_.empty()) {
                c = free_.back();
                free_.pop_back();
            } else if (made_ < kMaxConnections) {
                c = new StoreConnection;
                ++made_;
            } else if (poolCv_.wait_until(lk, deadline) == std::cv_status::timeout && free_.empty()) {
                *rc = SQLITE_BUSY;
                return nullptr;
            }
        }
    }
    c->deadline_ = deadline;
    // The path is taken at each call, so VELL_HOME set by a test counts. A
    // connection open in the folder still named was checked when it opened:
    // the folder is looked at again only to open one.
    std::string path;
    if (c->db_) {
        std::string named = NamedHomeDir();
        if (!named.empty() && c->path_ == named + "/registry.db") path = c->path_;
    }
    if (path.empty()) {
        std::string home = HomeDir();
        if (home.empty()) {
            // Refused (and reported) by HomeDir.
            c->Close();
            Release(c);
            *rc = SQLITE_PERM;
            return nullptr;
        }
        path = home + "/registry.db";
    }
    bool current = false;
    struct stat st;
    if (c->db_ && stat(path.c_str(), &st) == 0 && SameFile(st, c->dev_, c->ino_)) {
        std::lock_guard<std::mutex> lk(checkMu_);
        current = SameFile(st, checkedDev_, checkedIno_);
    }
    if (!current) {
        c->Close();
        *rc = Open(*c, path);
        if (*rc != SQLITE_OK) {
            c->Close();
            Release(c);
            return nullptr;
        }
    }
    return c;
}

void RegistryStore::Release(StoreConnection* c) {
    {
        std::lock_guard<std::mutex> lk(poolMu_);
        if (pid_ != getpid()) return;
        free_.push_back(c);
    }
    poolCv_.notify_one();
}

int RegistryStore::Open(StoreConnection& c, const std::string& path) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        struct stat before {};
        bool existed = stat(path.c_str(), &before) == 0;
        int rc = sqlite3_open_v2(path.c_str(), &c.db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_extended_result_codes(c.db_, 1);
            sqlite3_busy_handler(c.db_, &StoreConnection::OnBusy, &c);
            rc = c.Exec("PRAGMA journal_mode=WAL");
        }
        if (rc == SQLITE_OK) rc = c.Exec("PRAGMA synchronous=NORMAL");
        if (rc == SQLITE_OK) rc = c.Exec("PRAGMA foreign_keys=ON");
        struct stat st {};
        bool present = stat(path.c_str(), &st) == 0;
        if ((rc == SQLITE_OK && !present) || (present && existed && !SameFile(st, before.st_dev, before.st_ino))) {
            c.Close();  // replaced while we opened it: open what is there now
            continue;
        }
        if (!present) {
            c.Close();
            ExplainFailure(path, rc);
            return rc;
        }
        std::string why;
        if (rc == SQLITE_OK) {
            std::lock_guard<std::mutex> lk(checkMu_);
            if (!SameFile(st, checkedDev_, checkedIno_)) {
                rc = Check(c, &why);
                if (rc == SQLITE_OK) {
                    checkedDev_ = st.st_dev;
                    checkedIno_ = st.st_ino;
                }
            }
        }
        if (rc == SQLITE_OK) rc = EnsureSchema(c);
        if (rc == SQLITE_OK) {
            c.path_ = path;
            c.dev_ = st.st_dev;
            c.ino_ = st.st_ino;
            return SQLITE_OK;
        }
        if (IsDamage(rc) && why.empty()) why = sqlite3_errstr(rc);
        c.Close();
        if (!IsDamage(rc)) {
            if (!IsBusy(rc)) ExplainFailure(path, rc);
            return rc;
        }
        if (!SetAside(path, st.st_dev, st.st_ino, why, c.deadline_)) return rc;
    }
    return SQLITE_CANTOPEN;
}

int RegistryStore::Check(StoreConnection& c, std::string* why) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(c.db_, "PRAGMA quick_check(1)", -1, &s, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) {
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            if (text && std::strcmp(text, "ok") == 0) {
                rc = SQLITE_OK;
            } else {
                *why = text ? text : "the check failed";
                rc = SQLITE_CORRUPT;
            }
        }
    }
    sqlite3_finalize(s);
    return rc;
}

int RegistryStore::EnsureSchema(StoreConnection& c) {
    // A read first: a store that has its tables is opened without the write lock.
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(c.db_, "SELECT 1 FROM meta WHERE k='seeded'", -1, &s, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(s);
        sqlite3_finalize(s);
        if (rc == SQLITE_ROW) return SQLITE_OK;
        if (rc != SQLITE_DONE) return rc;
    } else if ((rc & 0xFF) != SQLITE_ERROR) {  // SQLITE_ERROR: no such table yet
        return rc;
    }
    rc = c.Exec("BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) return rc;
    rc = c.Exec(
        "CREATE TABLE IF NOT EXISTS keys("
        " id INTEGER PRIMARY KEY AUTOINCREMENT,"
        " parent INTEGER REFERENCES keys(id) ON DELETE CASCADE,"
        " name TEXT NOT NULL, fold BLOB NOT NULL, UNIQUE(parent, fold));"
        "CREATE TABLE IF NOT EXISTS vals("
        " key INTEGER NOT NULL REFERENCES keys(id) ON DELETE CASCADE,"
        " name TEXT NOT NULL, fold BLOB NOT NULL, type INTEGER NOT NULL, data BLOB NOT NULL,"
        " PRIMARY KEY(key, fold)) WITHOUT ROWID;"
        "CREATE TABLE IF NOT EXISTS meta(k TEXT PRIMARY KEY, v TEXT);"
        "INSERT OR IGNORE INTO keys(id, parent, name, fold) VALUES"
        " (1, NULL, 'HKEY_CLASSES_ROOT', x''), (2, NULL, 'HKEY_CURRENT_USER', x''),"
        " (3, NULL, 'HKEY_LOCAL_MACHINE', x''), (4, NULL, 'HKEY_USERS', x'');");
    bool seeded = false;
    if (rc == SQLITE_OK) {
        // Another process may have created and seeded it while we waited for the lock.
        rc = sqlite3_prepare_v2(c.db_, "SELECT 1 FROM meta WHERE k='seeded'", -1, &s, nullptr);
        if (rc == SQLITE_OK) {
            int step = sqlite3_step(s);
            seeded = step == SQLITE_ROW;
            if (step != SQLITE_ROW && step != SQLITE_DONE) rc = step;
        }
        sqlite3_finalize(s);
    }
    if (rc == SQLITE_OK && !seeded) {
        c.err_ = SQLITE_OK;
        rc = SeedStore(c);
    }
    if (rc == SQLITE_OK) rc = c.Exec("INSERT OR IGNORE INTO meta(k, v) VALUES('seeded', '1'), ('version', '1')");
    if (rc == SQLITE_OK) rc = c.Exec("COMMIT");
    if (rc != SQLITE_OK) c.Exec("ROLLBACK");
    // Statements prepared for seeding belong to this connection and stay cached.
    return rc;
}

bool RegistryStore::SetAside(const std::string& path, dev_t dev, ino_t ino, const std::string& why,
                             Clock::time_point deadline) {
    // The folder's lock keeps two processes that found the same damage from
    // both moving a file aside (the second one would take the fresh store).
    std::string folder = path.substr(0, path.find_last_of('/'));
    int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return false;
    if (!FlockUntil(dirFd, deadline)) {
        close(dirFd);
        return false;
    }
    bool ok = true;
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && SameFile(st, dev, ino)) {
        char stamp[32];
        time_t now = time(nullptr);
        struct tm tmNow;
        {
            std::lock_guard<std::mutex> g(vell::TimeZoneLock());
            localtime_r(&now, &tmNow);
        }
        strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tmNow);
        std::string aside = path + ".damaged-" + stamp;
        for (int n = 2; access(aside.c_str(), F_OK) == 0; ++n)
            aside = path + ".damaged-" + stamp + "-" + std::to_string(n);
        ok = rename(path.c_str(), aside.c_str()) == 0;
        if (ok) {
            // Its log and journal belong to it; the shared-memory index is rebuilt.
            rename((path + "-wal").c_str(), (aside + "-wal").c_str());
            rename((path + "-journal").c_str(), (aside + "-journal").c_str());
            unlink((path + "-shm").c_str());
            NoticeOnce("the registry store " + path + " was damaged (" + why + "); it was moved to " + aside +
                       " and a fresh store was started");
        } else {
            NoticeOnce("the registry store " + path + " is damaged (" + why + ") and cannot be moved aside: " +
                       std::strerror(errno));
        }
    }
    flock(dirFd, LOCK_UN);
    close(dirFd);
    return ok;
}

void RegistryStore::ExplainFailure(const std::string& path, int rc) {
    if ((rc & 0xFF) == SQLITE_FULL) {
        NoticeOnce("the registry store " + path + " cannot be written: the disk is full (settings are not saved)");
        return;
    }
    std::string blocked;
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::string file = path + suffix;
        if (access(file.c_str(), F_OK) == 0 && faccessat(AT_FDCWD, file.c_str(), R_OK | W_OK, AT_EACCESS) != 0)
            blocked += " " + file;
    }
    if (blocked.empty()) return;
    NoticeOnce("the registry store " + path + " cannot be opened (" + sqlite3_errstr(rc) +
               "): this user cannot write" + blocked + " (left by another user?); remove them to use the store");
}

LONG RegistryStore::MapError(int rc, bool write) {
    switch (rc & 0xFF) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return ERROR_BADDB;
    case SQLITE_CANTOPEN: return ERROR_CANTOPEN;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH: return ERROR_ACCESS_DENIED;
    case SQLITE_FULL: return ERROR_DISK_FULL;
    case SQLITE_NOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    default: return write ? ERROR_CANTWRITE : ERROR_CANTREAD;
    }
}

}  // namespace vell::registry

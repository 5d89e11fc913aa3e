// RegistryStore.h: the SQLite database behind the registry (internal to the
// registry module).
//
// One database per user, VELL_HOME/registry.db, in WAL mode, shared by the
// player, the editor and its plug-in from several processes and threads:
// - Every call runs on a connection of its own, taken from a small pool, so
//   the readers of a process never queue behind its writer; the writers of a
//   process take turns. WAL lets readers of every process go on while another
//   process writes.
// - Opening writes nothing when the tables are there already (only a new,
//   empty database takes the write lock to create them).
// - kBusyTimeoutMs (Registry.h) bounds every call as a whole: the wait for
//   the write turn, for a connection and for other processes' locks together.
// - The first connection of a process to a database file checks it (SQLite's
//   quick check). A damaged database is moved aside (registry.db.damaged-<time>,
//   with its -wal and -journal files), reported once on stderr, and a fresh one
//   is started: the programs run on their defaults instead of on wrong values.
//   A database that another process set aside under a running one is noticed
//   at the next call, which opens the new file.
// - A store that cannot be opened or written because its -wal or -shm file
//   (or the database itself) cannot be written by this user, as when another
//   user ran a program on it, says so once on stderr, naming the files to
//   remove; until then reads may work and writes fail (ERROR_ACCESS_DENIED).
//   A full disk is said once on stderr too (writes fail with ERROR_DISK_FULL).
#pragma once

#include <sqlite3.h>
#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "kernel/WinTypes.h"
#include "registry/Registry.h"

namespace vell::registry {

using Clock = std::chrono::steady_clock;

// A registry result meaning "an SQLite call failed"; the connection keeps the code.
constexpr LONG kDbFailed = -1;

// One SQLite connection with its prepared statements.
class StoreConnection {
public:
    sqlite3* Handle() const { return db_; }
    // A statement prepared once per connection; null after a failure (recorded).
    sqlite3_stmt* Prepare(const char* sql);
    // Records the first SQLite error of the running transaction.
    void Fail(int rc) {
        if (err_ == SQLITE_OK) err_ = rc;
    }
    int Error() const { return err_; }
    int Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }
    // A statement without rows run from the cache (the BEGIN, COMMIT and
    // ROLLBACK around every call, which Exec would parse each time); its
    // code, SQLITE_OK when done, not recorded.
    int RunCached(const char* sql);

private:
    friend class RegistryStore;
    void Close();
    static int OnBusy(void* self, int count);

    sqlite3* db_ = nullptr;
    std::string path_;
    dev_t dev_ = 0;  // the database file this connection opened
    ino_t ino_ = 0;
    int err_ = SQLITE_OK;
    Clock::time_point deadline_{};  // of the call running on it, for the busy handler
    std::unordered_map<std::string, sqlite3_stmt*> stmts_;
};

// A cached prepared statement of a connection, reset when the scope ends.
class Stmt {
public:
    Stmt(StoreConnection& c, const char* sql) : c_(c), s_(c.Prepare(sql)) {}
    ~Stmt() {
        if (s_) {
            sqlite3_reset(s_);
            sqlite3_clear_bindings(s_);
        }
    }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    void Bind(int i, int64_t v) {
        if (s_) sqlite3_bind_int64(s_, i, v);
    }
    void BindText(int i, const std::string& v) {
        if (s_) sqlite3_bind_text(s_, i, v.data(), int(v.size()), SQLITE_TRANSIENT);
    }
    // Zero-length blobs must not become NULL.
    void BindBlob(int i, const void* p, size_t n) {
        static const char empty = 0;
        if (s_) sqlite3_bind_blob(s_, i, n ? p : &empty, int(n), SQLITE_TRANSIENT);
    }
    void BindBlob(int i, const std::string& v) { BindBlob(i, v.data(), v.size()); }
    // SQLITE_ROW, SQLITE_DONE, or an error (recorded in the connection).
    int Step() {
        if (!s_) return SQLITE_ERROR;  // the prepare failure is already recorded
        int rc = sqlite3_step(s_);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) c_.Fail(rc);
        return rc;
    }

    int64_t Int(int col) const { return sqlite3_column_int64(s_, col); }
    std::string Text(int col) const {
        const unsigned char* t = sqlite3_column_text(s_, col);
        return t ? std::string(reinterpret_cast<const char*>(t), size_t(sqlite3_column_bytes(s_, col))) : std::string();
    }
    std::vector<BYTE> Blob(int col) const {
        const BYTE* p = static_cast<const BYTE*>(sqlite3_column_blob(s_, col));
        int n = sqlite3_column_bytes(s_, col);
        return p && n > 0 ? std::vector<BYTE>(p, p + n) : std::vector<BYTE>();
    }

private:
    StoreConnection& c_;
    sqlite3_stmt* s_;
};

// Fills a new database with the keys every device has (the registry's part).
// Returns an SQLite code.
int SeedStore(StoreConnection& c);

class RegistryStore {
public:
    static constexpr int kBusyTimeoutMs = vell::kRegistryBusyTimeoutMs;
    // Connections per process: about one per thread that uses the registry at once.
    static constexpr int kMaxConnections = 8;

    // Never destroyed: application objects write settings from their destructors.
    static RegistryStore& Get();

    // Runs body as one transaction. body returns a registry result, or
    // kDbFailed after an SQLite error; a busy database is waited for (within
    // the busy time-out) and the whole transaction run again. Inside a
    // shared read (BeginSharedRead) a read joins the thread's open read
    // transaction, and a write first ends it.
    LONG Run(bool write, const std::function<LONG(StoreConnection&)>& body);
    // The reads of this thread until the matching EndSharedRead run in one
    // read transaction, begun at the first of them; calls nest.
    void BeginSharedRead();
    void EndSharedRead();
    // Opens a connection (checking the file when it is new to this process)
    // and leaves it in the pool; a failure is left for the next call to meet.
    void WarmUp();
    // Writes the log into the database file and syncs it.
    LONG Checkpoint();

private:
    RegistryStore() = default;

    // A connection to the current database file, opened (and the file checked)
    // when needed; null with *rc when none can be had by the deadline.
    StoreConnection* Acquire(Clock::time_point deadline, int* rc);
    void Release(StoreConnection* c);
    // A read joining the thread's shared read transaction (begun when
    // needed); false when it cannot, the transaction then ended.
    bool RunShared(const std::function<LONG(StoreConnection&)>& body, LONG* result);
    // Ends the thread's shared read transaction, if one is open.
    void EndSharedTransaction();
    int Open(StoreConnection& c, const std::string& path);
    // Quick check of a newly seen database file: SQLITE_OK, SQLITE_CORRUPT
    // (with *why) or another error.
    int Check(StoreConnection& c, std::string* why);
    int EnsureSchema(StoreConnection& c);
    // Moves a damaged database (still the file dev/ino at path) aside.
    bool SetAside(const std::string& path, dev_t dev, ino_t ino, const std::string& why, Clock::time_point deadline);
    // Says why the database at path cannot be opened or written when a file
    // of it cannot be written by this user, or the disk is full.
    static void ExplainFailure(const std::string& path, int rc);
    static LONG MapError(int rc, bool write);

    // The writers' turn: a flag under a plain mutex rather than a timed
    // mutex, whose timed lock the thread sanitizer does not see.
    std::mutex turnMu_;
    std::condition_variable turnCv_;
    bool turnTaken_ = false;
    std::mutex poolMu_;
    std::condition_variable poolCv_;
    std::vector<StoreConnection*> free_;
    int made_ = 0;
    pid_t pid_ = 0;
    std::mutex checkMu_;
    dev_t checkedDev_ = 0;  // the database file that passed the check in this process
    ino_t checkedIno_ = 0;
};

}  // namespace vell::registry

// Registry.cpp: the registry API over one SQLite database per user.
//
// Layout: table keys (id, parent, name, fold) is the tree, table vals holds
// the values of each key. "fold" is the case-folded name as UTF-16BE bytes, so
// a plain byte comparison gives the case-insensitive identity of a name and
// its enumeration order; "name" keeps the spelling it was created with.
// Key ids are never reused (AUTOINCREMENT), so an open handle whose key was
// deleted and created again notices, instead of silently naming the new key.
//
// One connection per process behind a mutex; each call is one short
// transaction (BEGIN IMMEDIATE for writes, so a writer waits in the busy
// handler instead of failing on a stale snapshot), retried when another
// process holds the lock longer than the busy time-out.
#include "registry/Registry.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "kernel/CString.h"
#include "kernel/Utf.h"
#include "kernel/VellHome.h"

namespace {

constexpr int64_t kRootFirst = 1;  // ids 1..4 are HKCR, HKCU, HKLM, HKUS
constexpr int64_t kRootLast = 4;
constexpr uintptr_t kRootBase = 0x80000000u;
constexpr LONG kDbFailed = -1;  // internal: an SQLite call failed; see Db::err_

// ---- names ------------------------------------------------------------------

// Upper-case folding, as the platform's registry compares names. The folded
// form is stored in the database: changing this table needs a migration that
// recomputes every fold column.
char16_t FoldChar(char16_t c) {
    if (c < 0x80) return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return char16_t(c - 32);
    if (c == 0xFF) return 0x178;
    if (c >= 0x100 && c <= 0x17F) {
        if ((c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
            return char16_t(c & ~1u);
        if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
            return (c & 1u) ? c : char16_t(c - 1);
        return c;
    }
    if (c >= 0x3B1 && c <= 0x3C9) return c == 0x3C2 ? char16_t(0x3A3) : char16_t(c - 32);
    if (c >= 0x430 && c <= 0x44F) return char16_t(c - 32);
    if (c >= 0x450 && c <= 0x45F) return char16_t(c - 80);
    if (c >= 0xFF41 && c <= 0xFF5A) return char16_t(c - 32);
    return c;
}

// A key or value name as stored: the UTF-8 spelling, the folded identity and
// the length the platform reports (UTF-16 units).
struct Name {
    std::string utf8;
    std::string fold;  // UTF-16BE bytes of the folded name
    size_t len16 = 0;
};

Name MakeName(std::u16string_view raw) {
    Name n;
    n.utf8 = vell::ToUtf8(raw);
    // Through UTF-8 and back, so a name with a stray surrogate folds as it is stored.
    std::u16string clean = vell::FromUtf8(n.utf8);
    n.len16 = clean.size();
    n.fold.reserve(clean.size() * 2);
    for (char16_t c : clean) {
        char16_t f = FoldChar(c);
        n.fold.push_back(char(f >> 8));
        n.fold.push_back(char(f & 0xFF));
    }
    return n;
}

Name MakeName(LPCTSTR raw) { return MakeName(raw ? std::u16string_view(raw) : std::u16string_view()); }

// "A\B\\C\" -> A, B, C.
std::vector<Name> SplitPath(LPCTSTR path) {
    std::vector<Name> parts;
    if (!path) return parts;
    std::u16string_view p(path);
    size_t start = 0;
    while (start <= p.size()) {
        size_t end = p.find(u'\\', start);
        if (end == std::u16string_view::npos) end = p.size();
        if (end > start) parts.push_back(MakeName(p.substr(start, end - start)));
        start = end + 1;
    }
    return parts;
}

bool IsStringType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

// String values always read back terminated (a list with its closing empty string).
void TerminateString(DWORD type, std::vector<BYTE>& data) {
    if (!IsStringType(type)) return;
    if (data.size() % 2) data.push_back(0);
    auto lastChar = [&](size_t fromEnd) {
        size_t i = data.size() - 2 * fromEnd;
        return char16_t(data[i] | (data[i + 1] << 8));
    };
    if (data.empty() || lastChar(1) != 0) data.insert(data.end(), {0, 0});
    if (type == REG_MULTI_SZ && data.size() >= 4 && lastChar(2) != 0) data.insert(data.end(), {0, 0});
}

// ---- open handles --------------------------------------------------------------

bool IsRootHandle(HKEY h) {
    uintptr_t v = reinterpret_cast<uintptr_t>(h);
    return v >= kRootBase && v <= kRootBase + (kRootLast - kRootFirst);
}

class HandleTable {
public:
    static HandleTable& Get() {
        static HandleTable* t = new HandleTable;  // lives past every static destructor
        return *t;
    }
    HKEY Add(int64_t id) {
        std::lock_guard<std::mutex> lk(mu_);
        uintptr_t h = next_++;
        map_[h] = id;
        return reinterpret_cast<HKEY>(h);
    }
    bool Remove(HKEY h) {
        std::lock_guard<std::mutex> lk(mu_);
        return map_.erase(reinterpret_cast<uintptr_t>(h)) > 0;
    }
    // The key id behind a root or an open handle.
    bool Resolve(HKEY h, int64_t* id) {
        uintptr_t v = reinterpret_cast<uintptr_t>(h);
        if (IsRootHandle(h)) {
            *id = kRootFirst + int64_t(v - kRootBase);
            return true;
        }
        std::lock_guard<std::mutex> lk(mu_);
        auto it = map_.find(v);
        if (it == map_.end()) return false;
        *id = it->second;
        return true;
    }

private:
    std::mutex mu_;
    std::unordered_map<uintptr_t, int64_t> map_;
    uintptr_t next_ = 0x1000;
};

// ---- the database ----------------------------------------------------------------

class Db;

// A cached prepared statement, reset when the scope ends.
class Stmt {
public:
    Stmt(Db& db, const char* sql);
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
    // SQLITE_ROW, SQLITE_DONE, or an error (recorded in the Db).
    int Step();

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
    Db& db_;
    sqlite3_stmt* s_;
};

class Db {
public:
    static Db& Get() {
        // Never destroyed: application objects write settings from their destructors.
        static Db* d = new Db;
        return *d;
    }

    // Runs body() as one transaction. body returns a registry result or
    // kDbFailed after an SQLite error; a busy database is waited for and the
    // whole transaction run again.
    template <class F>
    LONG Run(bool write, F&& body) {
        std::lock_guard<std::mutex> lk(mu_);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (int attempt = 0;; ++attempt) {
            err_ = SQLITE_OK;
            int rc = EnsureOpen();
            if (rc == SQLITE_OK) rc = Exec(write ? "BEGIN IMMEDIATE" : "BEGIN");
            if (rc == SQLITE_OK) {
                LONG result = body();
                if (result == kDbFailed) {
                    rc = err_ != SQLITE_OK ? err_ : SQLITE_ERROR;
                    Exec("ROLLBACK");
                } else if (write && result != ERROR_SUCCESS) {
                    Exec("ROLLBACK");
                    return result;
                } else {
                    rc = Exec("COMMIT");
                    if (rc == SQLITE_OK) return result;
                    Exec("ROLLBACK");
                }
            }
            if (IsBusy(rc) && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(attempt < 10 ? 2 + attempt * 3 : 50));
                continue;
            }
            return MapError(rc, write);
        }
    }

    // Writes the log into the database file and syncs it.
    LONG Checkpoint() {
        std::lock_guard<std::mutex> lk(mu_);
        int rc = EnsureOpen();
        if (rc == SQLITE_OK) rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        return rc == SQLITE_OK || IsBusy(rc) ? ERROR_SUCCESS : MapError(rc, true);
    }

    sqlite3_stmt* Prepare(const char* sql) {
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
    void Fail(int rc) {
        if (err_ == SQLITE_OK) err_ = rc;
    }
    sqlite3* Handle() const { return db_; }

private:
    static bool IsBusy(int rc) {
        int base = rc & 0xFF;
        return base == SQLITE_BUSY || base == SQLITE_LOCKED;
    }
    static LONG MapError(int rc, bool write) {
        switch (rc & 0xFF) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB: return ERROR_BADDB;
        case SQLITE_CANTOPEN: return ERROR_CANTOPEN;
        case SQLITE_FULL: return ERROR_DISK_FULL;
        case SQLITE_NOMEM: return ERROR_NOT_ENOUGH_MEMORY;
        default: return write ? ERROR_CANTWRITE : ERROR_CANTREAD;
        }
    }

    int Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

    void Drop() {
        for (auto& [sql, s] : stmts_) sqlite3_finalize(s);
        stmts_.clear();
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }

    int EnsureOpen() {
        if (db_ && pid_ == getpid()) return SQLITE_OK;
        if (db_) {
            // A forked child must not use its parent's connection; leave it alone.
            db_ = nullptr;
            stmts_.clear();
        }
        pid_ = getpid();
        // The path is taken at first use, so VELL_HOME set by a test's main counts.
        std::string path = vell::HomeDir() + "/registry.db";
        int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
        if (rc != SQLITE_OK) {
            if (db_) sqlite3_close_v2(db_);
            db_ = nullptr;
            return rc;
        }
        sqlite3_busy_timeout(db_, 5000);
        rc = Exec("PRAGMA journal_mode=WAL");
        if (rc == SQLITE_OK) rc = Exec("PRAGMA synchronous=NORMAL");
        if (rc == SQLITE_OK) rc = Exec("PRAGMA foreign_keys=ON");
        if (rc == SQLITE_OK) rc = CreateSchema();
        if (rc != SQLITE_OK) Drop();
        return rc;
    }

    int CreateSchema() {
        int rc = Exec("BEGIN IMMEDIATE");
        if (rc != SQLITE_OK) return rc;
        rc = Exec(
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
            sqlite3_stmt* s = nullptr;
            rc = sqlite3_prepare_v2(db_, "SELECT 1 FROM meta WHERE k='seeded'", -1, &s, nullptr);
            if (rc == SQLITE_OK) {
                int step = sqlite3_step(s);
                seeded = step == SQLITE_ROW;
                if (step != SQLITE_ROW && step != SQLITE_DONE) rc = step;
            }
            sqlite3_finalize(s);
        }
        if (rc == SQLITE_OK && !seeded) rc = Seed();
        if (rc == SQLITE_OK) rc = Exec("INSERT OR IGNORE INTO meta(k, v) VALUES('seeded', '1'), ('version', '1')");
        if (rc == SQLITE_OK) rc = Exec("COMMIT");
        if (rc != SQLITE_OK) Exec("ROLLBACK");
        // Statements prepared for seeding belong to this attempt only.
        return rc;
    }

    int Seed();

    std::mutex mu_;
    sqlite3* db_ = nullptr;
    pid_t pid_ = 0;
    int err_ = SQLITE_OK;
    std::unordered_map<std::string, sqlite3_stmt*> stmts_;
};

Stmt::Stmt(Db& db, const char* sql) : db_(db), s_(db.Prepare(sql)) {}

int Stmt::Step() {
    if (!s_) return SQLITE_ERROR;  // the prepare failure is already recorded
    int rc = sqlite3_step(s_);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) db_.Fail(rc);
    return rc;
}

// ---- operations inside a transaction -------------------------------------------------

LONG KeyAlive(Db& db, int64_t id) {
    Stmt s(db, "SELECT 1 FROM keys WHERE id=?1");
    s.Bind(1, id);
    int rc = s.Step();
    if (rc == SQLITE_ROW) return ERROR_SUCCESS;
    return rc == SQLITE_DONE ? ERROR_KEY_DELETED : kDbFailed;
}

LONG FindChild(Db& db, int64_t parent, const Name& n, int64_t* id) {
    Stmt s(db, "SELECT id FROM keys WHERE parent=?1 AND fold=?2");
    s.Bind(1, parent);
    s.BindBlob(2, n.fold);
    int rc = s.Step();
    if (rc == SQLITE_ROW) {
        *id = s.Int(0);
        return ERROR_SUCCESS;
    }
    return rc == SQLITE_DONE ? ERROR_FILE_NOT_FOUND : kDbFailed;
}

// The key at path below start (start itself for an empty path).
LONG Walk(Db& db, int64_t start, const std::vector<Name>& path, int64_t* id) {
    LONG r = KeyAlive(db, start);
    if (r != ERROR_SUCCESS) return r;
    int64_t cur = start;
    for (const Name& part : path) {
        r = FindChild(db, cur, part, &cur);
        if (r != ERROR_SUCCESS) return r;
    }
    *id = cur;
    return ERROR_SUCCESS;
}

LONG CreatePath(Db& db, int64_t start, const std::vector<Name>& path, int64_t* id, bool* created) {
    LONG r = KeyAlive(db, start);
    if (r != ERROR_SUCCESS) return r;
    int64_t cur = start;
    *created = false;
    for (const Name& part : path) {
        r = FindChild(db, cur, part, &cur);
        if (r == ERROR_FILE_NOT_FOUND) {
            Stmt s(db, "INSERT INTO keys(parent, name, fold) VALUES(?1, ?2, ?3)");
            s.Bind(1, cur);
            s.BindText(2, part.utf8);
            s.BindBlob(3, part.fold);
            if (s.Step() != SQLITE_DONE) return kDbFailed;
            cur = sqlite3_last_insert_rowid(db.Handle());
            *created = true;
        } else if (r != ERROR_SUCCESS) {
            return r;
        }
    }
    *id = cur;
    return ERROR_SUCCESS;
}

LONG GetValue(Db& db, int64_t key, const Name& n, DWORD* type, std::vector<BYTE>* data) {
    Stmt s(db, "SELECT type, data FROM vals WHERE key=?1 AND fold=?2");
    s.Bind(1, key);
    s.BindBlob(2, n.fold);
    int rc = s.Step();
    if (rc == SQLITE_DONE) return ERROR_FILE_NOT_FOUND;
    if (rc != SQLITE_ROW) return kDbFailed;
    *type = DWORD(s.Int(0));
    *data = s.Blob(1);
    TerminateString(*type, *data);
    return ERROR_SUCCESS;
}

// An existing value keeps the spelling of its name.
LONG PutValue(Db& db, int64_t key, const Name& n, DWORD type, const BYTE* data, DWORD size) {
    Stmt s(db,
           "INSERT INTO vals(key, name, fold, type, data) VALUES(?1, ?2, ?3, ?4, ?5)"
           " ON CONFLICT(key, fold) DO UPDATE SET type=excluded.type, data=excluded.data");
    s.Bind(1, key);
    s.BindText(2, n.utf8);
    s.BindBlob(3, n.fold);
    s.Bind(4, int64_t(type));
    s.BindBlob(5, data, size);
    return s.Step() == SQLITE_DONE ? ERROR_SUCCESS : kDbFailed;
}

int Db::Seed() {
    // The application buttons that the display maps to F1..F8, under the
    // names the shell keeps for them.
    int64_t id = 0;
    bool created = false;
    for (int k = 1; k <= 8; ++k) {
        std::u16string keyPath = u"SOFTWARE\\Microsoft\\Shell\\Keys\\40C";
        keyPath.push_back(char16_t(u'0' + k));
        std::u16string label = u"Button ";
        label.push_back(char16_t(u'0' + k));
        std::vector<BYTE> bytes(reinterpret_cast<const BYTE*>(label.c_str()),
                                reinterpret_cast<const BYTE*>(label.c_str() + label.size() + 1));
        err_ = SQLITE_OK;
        if (CreatePath(*this, 3, SplitPath(keyPath.c_str()), &id, &created) != ERROR_SUCCESS ||
            PutValue(*this, id, MakeName(u""), REG_SZ, bytes.data(), DWORD(bytes.size())) != ERROR_SUCCESS ||
            PutValue(*this, id, MakeName(u"Name"), REG_SZ, bytes.data(), DWORD(bytes.size())) != ERROR_SUCCESS)
            return err_ != SQLITE_OK ? err_ : SQLITE_ERROR;
    }
    return SQLITE_OK;
}

// Copies a name into a caller's buffer with the platform's in/out size rules.
LONG CopyName(const std::string& utf8, LPTSTR buf, LPDWORD pcch) {
    std::u16string n = vell::FromUtf8(utf8);
    if (*pcch < n.size() + 1) {
        *pcch = DWORD(n.size() + 1);
        return ERROR_MORE_DATA;
    }
    std::memcpy(buf, n.c_str(), (n.size() + 1) * sizeof(char16_t));
    *pcch = DWORD(n.size());
    return ERROR_SUCCESS;
}

// Hands value data to a caller with the platform's size rules.
LONG CopyData(const std::vector<BYTE>& data, LPBYTE lpData, LPDWORD lpcbData) {
    if (!lpcbData) return ERROR_SUCCESS;
    DWORD size = DWORD(data.size());
    if (!lpData) {
        *lpcbData = size;
        return ERROR_SUCCESS;
    }
    if (*lpcbData < size) {
        *lpcbData = size;
        return ERROR_MORE_DATA;
    }
    if (size) std::memcpy(lpData, data.data(), size);
    *lpcbData = size;
    return ERROR_SUCCESS;
}

}  // namespace

// ---- the platform API ---------------------------------------------------------------------

LONG RegCreateKeyEx(HKEY hKey, LPCTSTR lpSubKey, DWORD, LPTSTR, DWORD, REGSAM, LPSECURITY_ATTRIBUTES, HKEY* phkResult,
                    LPDWORD lpdwDisposition) {
    if (!phkResult) return ERROR_INVALID_PARAMETER;
    int64_t start = 0, id = 0;
    if (!HandleTable::Get().Resolve(hKey, &start)) return ERROR_INVALID_HANDLE;
    std::vector<Name> path = SplitPath(lpSubKey);
    bool created = false;
    Db& db = Db::Get();
    LONG r = db.Run(true, [&]() -> LONG { return CreatePath(db, start, path, &id, &created); });
    if (r != ERROR_SUCCESS) return r;
    *phkResult = HandleTable::Get().Add(id);
    if (lpdwDisposition) *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return ERROR_SUCCESS;
}

LONG RegOpenKeyEx(HKEY hKey, LPCTSTR lpSubKey, DWORD, REGSAM, HKEY* phkResult) {
    if (!phkResult) return ERROR_INVALID_PARAMETER;
    *phkResult = nullptr;
    int64_t start = 0, id = 0;
    if (!HandleTable::Get().Resolve(hKey, &start)) return ERROR_INVALID_HANDLE;
    std::vector<Name> path = SplitPath(lpSubKey);
    Db& db = Db::Get();
    LONG r = db.Run(false, [&]() -> LONG { return Walk(db, start, path, &id); });
    if (r != ERROR_SUCCESS) return r;
    *phkResult = HandleTable::Get().Add(id);
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY hKey) {
    if (IsRootHandle(hKey)) return ERROR_SUCCESS;
    return HandleTable::Get().Remove(hKey) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegFlushKey(HKEY hKey) {
    int64_t id = 0;
    if (!HandleTable::Get().Resolve(hKey, &id)) return ERROR_INVALID_HANDLE;
    Db& db = Db::Get();
    LONG r = db.Run(false, [&]() -> LONG { return KeyAlive(db, id); });
    if (r != ERROR_SUCCESS) return r;
    return db.Checkpoint();
}

LONG RegQueryValueEx(HKEY hKey, LPCTSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
    if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
    int64_t id = 0;
    if (!HandleTable::Get().Resolve(hKey, &id)) return ERROR_INVALID_HANDLE;
    Name n = MakeName(lpValueName);
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
    Db& db = Db::Get();
    LONG r = db.Run(false, [&]() -> LONG {
        LONG a = KeyAlive(db, id);
        return a == ERROR_SUCCESS ? GetValue(db, id, n, &type, &data) : a;
    });
    if (r != ERROR_SUCCESS) return r;
    if (lpType) *lpType = type;
    return CopyData(data, lpData, lpcbData);
}

LONG RegSetValueEx(HKEY hKey, LPCTSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData, DWORD cbData) {
    if (!lpData && cbData) return ERROR_INVALID_PARAMETER;
    int64_t id = 0;
    if (!HandleTable::Get().Resolve(hKey, &id)) return ERROR_INVALID_HANDLE;
    Name n = MakeName(lpValueName);
    Db& db = Db::Get();
    return db.Run(true, [&]() -> LONG {
        LONG a = KeyAlive(db, id);
        return a == ERROR_SUCCESS ? PutValue(db, id, n, dwType, lpData, cbData) : a;
    });
}

LONG RegDeleteValue(HKEY hKey, LPCTSTR lpValueName) {
    int64_t id = 0;
    if (!HandleTable::Get().Resolve(hKey, &id)) return ERROR_INVALID_HANDLE;
    Name n = MakeName(lpValueName);
    Db& db = Db::Get();
    return db.Run(true, [&]() -> LONG {
        LONG a = KeyAlive(db, id);
        if (a != ERROR_SUCCESS) return a;
        Stmt s(db, "DELETE FROM vals WHERE key=?1 AND fold=?2");
        s.Bind(1, id);
        s.BindBlob(2, n.fold);
        if (s.Step() != SQLITE_DONE) return kDbFailed;
        return sqlite3_changes(db.Handle()) > 0 ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
}

LONG RegDeleteKey(HKEY hKey, LPCTSTR lpSubKey) {
    int64_t start = 0;
    if (!HandleTable::Get().Resolve(hKey, &start)) return ERROR_INVALID_HANDLE;
    std::vector<Name> path = SplitPath(lpSubKey);
    Db& db = Db::Get();
    return db.Run(true, [&]() -> LONG {
        int64_t id = 0;
        LONG a = Walk(db, start, path, &id);
        if (a != ERROR_SUCCESS) return a;
        if (id >= kRootFirst && id <= kRootLast) return LONG(ERROR_ACCESS_DENIED);
        // Subkeys and values go with it (ON DELETE CASCADE).
        Stmt s(db, "DELETE FROM keys WHERE id=?1");
        s.Bind(1, id);
        return s.Step() == SQLITE_DONE ? LONG(ERROR_SUCCESS) : kDbFailed;
    });
}

LONG RegEnumKeyEx(HKEY hKey, DWORD dwIndex, LPTSTR lpName, LPDWORD lpcName, LPDWORD, LPTSTR lpClass, LPDWORD lpcClass,
                  LPFILETIME lpftLastWriteTime) {
    if (!lpName || !lpcName) return ERROR_INVALID_PARAMETER;
    int64_t id = 0;
    if (!HandleTable::Get().Resolve(hKey, &id)) return ERROR_INVALID_HANDLE;
    std::string name;
    Db& db = Db::Get();
    LONG r = db.Run(false, [&]() -> LONG {
        LONG a = KeyAlive(db, id);
        if (a != ERROR_SUCCESS) return a;
        Stmt s(db, "SELECT name FROM keys WHERE parent=?1 ORDER BY fold LIMIT 1 OFFSET ?2");
        s.Bind(1, id);
        s.Bind(2, int64_t(dwIndex));
        int rc = s.Step();
        if (rc == SQLITE_DONE) return LONG(ERROR_NO_MORE_ITEMS);
        if (rc != SQLITE_ROW) return kDbFailed;
        name = s.Text(0);
        return LONG(ERROR_SUCCESS);
    });
    if (r != ERROR_SUCCESS) return r;
    if (lpClass && lpcClass && *lpcClass) lpClass[0] = 0;
    if (lpcClass) *lpcClass = 0;
    if (lpftLastWriteTime) *lpftLastWriteTime = FILETIME{0, 0};
    return CopyName(name, lpName, lpcName);
}

LONG RegEnumValue(HKEY hKey, DWORD dwIndex, LPTSTR lpValueName, LPDWORD lpcValueName, LPDWORD, LPDWORD lpType,
                  LPBYTE lpData, LPDWORD lpcbData) {
    if (!lpValueName || !lpcValueName || (lpData && !lpcbData)) return ERROR_INVALID_PARAMETER;
    int64_t id = 0;
    if (!HandleTable::Get().Resolve(hKey, &id)) return ERROR_INVALID_HANDLE;
    std::string name;
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
    Db& db = Db::Get();
    LONG r = db.Run(false, [&]() -> LONG {
        LONG a = KeyAlive(db, id);
        if (a != ERROR_SUCCESS) return a;
        Stmt s(db, "SELECT name, type, data FROM vals WHERE key=?1 ORDER BY fold LIMIT 1 OFFSET ?2");
        s.Bind(1, id);
        s.Bind(2, int64_t(dwIndex));
        int rc = s.Step();
        if (rc == SQLITE_DONE) return LONG(ERROR_NO_MORE_ITEMS);
        if (rc != SQLITE_ROW) return kDbFailed;
        name = s.Text(0);
        type = DWORD(s.Int(1));
        data = s.Blob(2);
        return LONG(ERROR_SUCCESS);
    });
    if (r != ERROR_SUCCESS) return r;
    TerminateString(type, data);
    LONG nameResult = CopyName(name, lpValueName, lpcValueName);
    if (lpType) *lpType = type;
    LONG dataResult = CopyData(data, lpData, lpcbData);
    return nameResult != ERROR_SUCCESS ? nameResult : dataResult;
}

LONG RegQueryInfoKey(HKEY hKey, LPTSTR lpClass, LPDWORD lpcClass, LPDWORD, LPDWORD lpcSubKeys, LPDWORD lpcMaxSubKeyLen,
                     LPDWORD lpcMaxClassLen, LPDWORD lpcValues, LPDWORD lpcMaxValueNameLen, LPDWORD lpcMaxValueLen,
                     LPDWORD lpcbSecurityDescriptor, LPFILETIME lpftLastWriteTime) {
    int64_t id = 0;
    if (!HandleTable::Get().Resolve(hKey, &id)) return ERROR_INVALID_HANDLE;
    DWORD subKeys = 0, maxSubKey = 0, values = 0, maxValueName = 0, maxValue = 0;
    Db& db = Db::Get();
    LONG r = db.Run(false, [&]() -> LONG {
        subKeys = maxSubKey = values = maxValueName = maxValue = 0;
        LONG a = KeyAlive(db, id);
        if (a != ERROR_SUCCESS) return a;
        Stmt k(db, "SELECT name FROM keys WHERE parent=?1");
        k.Bind(1, id);
        int rc;
        while ((rc = k.Step()) == SQLITE_ROW) {
            ++subKeys;
            maxSubKey = std::max(maxSubKey, DWORD(vell::FromUtf8(k.Text(0)).size()));
        }
        if (rc != SQLITE_DONE) return kDbFailed;
        Stmt v(db, "SELECT name, type, data FROM vals WHERE key=?1");
        v.Bind(1, id);
        while ((rc = v.Step()) == SQLITE_ROW) {
            ++values;
            maxValueName = std::max(maxValueName, DWORD(vell::FromUtf8(v.Text(0)).size()));
            std::vector<BYTE> data = v.Blob(2);
            TerminateString(DWORD(v.Int(1)), data);
            maxValue = std::max(maxValue, DWORD(data.size()));
        }
        return rc == SQLITE_DONE ? LONG(ERROR_SUCCESS) : kDbFailed;
    });
    if (r != ERROR_SUCCESS) return r;
    if (lpClass && lpcClass && *lpcClass) lpClass[0] = 0;
    if (lpcClass) *lpcClass = 0;
    if (lpcSubKeys) *lpcSubKeys = subKeys;
    if (lpcMaxSubKeyLen) *lpcMaxSubKeyLen = maxSubKey;
    if (lpcMaxClassLen) *lpcMaxClassLen = 0;
    if (lpcValues) *lpcValues = values;
    if (lpcMaxValueNameLen) *lpcMaxValueNameLen = maxValueName;
    if (lpcMaxValueLen) *lpcMaxValueLen = maxValue;
    if (lpcbSecurityDescriptor) *lpcbSecurityDescriptor = 0;
    if (lpftLastWriteTime) *lpftLastWriteTime = FILETIME{0, 0};
    return ERROR_SUCCESS;
}

// ---- checked helpers ---------------------------------------------------------------------------

namespace vell {

LONG RegReadValueAt(HKEY root, LPCTSTR key, LPCTSTR value, DWORD* type, std::vector<BYTE>* data) {
    int64_t start = 0;
    if (!HandleTable::Get().Resolve(root, &start)) return ERROR_INVALID_HANDLE;
    std::vector<Name> path = SplitPath(key);
    Name n = MakeName(value);
    DWORD t = REG_NONE;
    std::vector<BYTE> d;
    Db& db = Db::Get();
    LONG r = db.Run(false, [&]() -> LONG {
        int64_t id = 0;
        LONG a = Walk(db, start, path, &id);
        return a == ERROR_SUCCESS ? GetValue(db, id, n, &t, &d) : a;
    });
    if (r != ERROR_SUCCESS) return r;
    if (type) *type = t;
    if (data) *data = std::move(d);
    return ERROR_SUCCESS;
}

LONG RegWriteValueAt(HKEY root, LPCTSTR key, LPCTSTR value, DWORD type, const BYTE* data, DWORD size) {
    if (!data && size) return ERROR_INVALID_PARAMETER;
    int64_t start = 0;
    if (!HandleTable::Get().Resolve(root, &start)) return ERROR_INVALID_HANDLE;
    std::vector<Name> path = SplitPath(key);
    Name n = MakeName(value);
    Db& db = Db::Get();
    return db.Run(true, [&]() -> LONG {
        int64_t id = 0;
        bool created = false;
        LONG a = CreatePath(db, start, path, &id, &created);
        return a == ERROR_SUCCESS ? PutValue(db, id, n, type, data, size) : a;
    });
}

BOOL RegReadString(HKEY root, LPCTSTR key, LPCTSTR value, std::u16string& out, UINT cchMax) {
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
    if (RegReadValueAt(root, key, value, &type, &data) != ERROR_SUCCESS || type != REG_SZ) return FALSE;
    // data is terminated; a fixed buffer must hold all of it, as the platform's query demands.
    if (cchMax && data.size() > size_t(cchMax) * sizeof(char16_t)) return FALSE;
    std::u16string s(data.size() / 2, u'\0');
    std::memcpy(s.data(), data.data(), s.size() * sizeof(char16_t));
    s.resize(s.find(u'\0'));
    out = std::move(s);
    return TRUE;
}

BOOL RegReadString(HKEY root, LPCTSTR key, LPCTSTR value, CString& out, UINT cchMax) {
    std::u16string s;
    if (!RegReadString(root, key, value, s, cchMax)) return FALSE;
    out = CString(std::move(s));
    return TRUE;
}

BOOL RegReadDWord(HKEY root, LPCTSTR key, LPCTSTR value, DWORD& out) {
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
    if (RegReadValueAt(root, key, value, &type, &data) != ERROR_SUCCESS) return FALSE;
    if (type != REG_DWORD || data.size() != sizeof(DWORD)) return FALSE;
    std::memcpy(&out, data.data(), sizeof(DWORD));
    return TRUE;
}

BOOL RegReadBinary(HKEY root, LPCTSTR key, LPCTSTR value, std::vector<BYTE>& out) {
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
    if (RegReadValueAt(root, key, value, &type, &data) != ERROR_SUCCESS || type != REG_BINARY) return FALSE;
    out = std::move(data);
    return TRUE;
}

BOOL RegWriteString(HKEY root, LPCTSTR key, LPCTSTR value, LPCTSTR text) {
    static const char16_t empty[1] = {0};
    if (!text) text = empty;
    DWORD size = DWORD((std::u16string_view(text).size() + 1) * sizeof(char16_t));
    return RegWriteValueAt(root, key, value, REG_SZ, reinterpret_cast<const BYTE*>(text), size) == ERROR_SUCCESS;
}

BOOL RegWriteDWord(HKEY root, LPCTSTR key, LPCTSTR value, DWORD data) {
    return RegWriteValueAt(root, key, value, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof(data)) ==
           ERROR_SUCCESS;
}

BOOL RegWriteBinary(HKEY root, LPCTSTR key, LPCTSTR value, const BYTE* data, UINT size) {
    return RegWriteValueAt(root, key, value, REG_BINARY, data, size) == ERROR_SUCCESS;
}

BOOL RegKeyExists(HKEY root, LPCTSTR key) {
    int64_t start = 0;
    if (!HandleTable::Get().Resolve(root, &start)) return FALSE;
    std::vector<Name> path = SplitPath(key);
    Db& db = Db::Get();
    int64_t id = 0;
    return db.Run(false, [&]() -> LONG { return Walk(db, start, path, &id); }) == ERROR_SUCCESS;
}

std::u16string RegFoldName(std::u16string_view name) {
    std::u16string f(name);
    for (char16_t& c : f) c = FoldChar(c);
    return f;
}

}  // namespace vell

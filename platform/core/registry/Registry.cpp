// Registry.cpp: the registry API over one SQLite database per user.
//
// Layout: table keys (id, parent, name, fold) is the tree, table vals holds
// the values of each key. "fold" is the case-folded name as UTF-16BE bytes, so
// a plain byte comparison gives the case-insensitive identity of a name and
// its enumeration order; "name" keeps the spelling it was created with.
// Key ids are never reused (AUTOINCREMENT), so an open handle whose key was
// deleted and created again notices, instead of silently naming the new key.
//
// Each call is one short transaction of the store (BEGIN IMMEDIATE for
// writes, so a writer waits for the lock instead of failing on a stale
// snapshot); RegistryStore.h says how long a call may wait.
#include "registry/Registry.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "kernel/CString.h"
#include "kernel/Utf.h"
#include "registry/RegistryStore.h"

using vell::registry::kDbFailed;
using vell::registry::RegistryStore;
using vell::registry::Stmt;
using vell::registry::StoreConnection;

namespace {

// Carries out registry calls as SQL on the store. A call first turns its handle into a key id
// through HandleTable and folds its names, then passes a lambda to Store().Run, with true for a
// write and false for a read. Inside it, KeyAlive, Walk or CreatePath confirms the key before
// values are touched, and results go to locals that reach the caller only after Run succeeds. The
// path-based helpers in vell do the walk and the value access in one Run, so they leave no handle
// to close and see one state of the tree.
RegistryStore& Store() { return RegistryStore::Get(); }

constexpr int64_t kRootFirst = 1;  // ids 1..4 are HKCR, HKCU, HKLM, HKUS
constexpr int64_t kRootLast = 4;
// Root handles are the fixed numbers from 0x80000000 to 0x80000003, in the same order as the root
// ids.
constexpr uintptr_t kRootBase = 0x80000000u;

// ---- names ------------------------------------------------------------------

// Upper-case folding, as the platform's registry compares names. The folded
// form is stored in the database: changing this table needs a migration that
// recomputes every fold column.
char16_t FoldChar(char16_t c) {
    // Each rule maps one UTF-16 unit to one unit, so folding never changes a name's length.
    if (c < 0x80) return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
    // Latin-1 small letters lie 32 above their capitals (0xE9 to 0xC9). 0xF7 is the division sign,
    // which has no case.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return char16_t(c - 32);
    // Subtracting 32 here would give 0xDF, a different letter; the capital of this one lies
    // outside Latin-1.
    if (c == 0xFF) return 0x178;
    if (c >= 0x100 && c <= 0x17F) {
        // In these ranges the capital is the even code, so clearing the low bit folds the pair:
        // 0x101 becomes 0x100.
        if ((c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
            return char16_t(c & ~1u);
        // Here the capital is the odd code: 0x13A becomes 0x139, while 0x139 stays as it is.
        if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
            return (c & 1u) ? c : char16_t(c - 1);
        // What the two tests leave out, such as the dotted and dotless i at 0x130 and 0x131, is
        // kept as it is and so matches only itself.
        return c;
    }
    // The final sigma 0x3C2 has no capital 32 below it. It folds to 0x3A3 as the ordinary sigma
    // 0x3C3 does, so both spellings name the same key.
    if (c >= 0x3B1 && c <= 0x3C9) return c == 0x3C2 ? char16_t(0x3A3) : char16_t(c - 32);
    if (c >= 0x430 && c <= 0x44F) return char16_t(c - 32);
    // These Cyrillic letters lie 80 above their capitals, not 32: 0x451 becomes 0x401.
    if (c >= 0x450 && c <= 0x45F) return char16_t(c - 80);
    if (c >= 0xFF41 && c <= 0xFF5A) return char16_t(c - 32);
    return c;
}

// A key or value name as stored: the UTF-8 spelling, the folded identity and
// the length the platform reports (UTF-16 units).
struct Name {
    // The spelling handed back by the enumerations; lookups go by fold alone.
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
        // The high byte goes first so that a byte comparison orders names by code unit. 0x00FF and
        // 0x0100 become 00 FF and 01 00, in the right order; low byte first would reverse them.
        n.fold.push_back(char(f >> 8));
        n.fold.push_back(char(f & 0xFF));
    }
    return n;
}

// A null name counts as the empty name, which is how callers reach a key's unnamed value.
Name MakeName(LPCTSTR raw) { return MakeName(raw ? std::u16string_view(raw) : std::u16string_view()); }

// "A\B\\C\" -> A, B, C.
std::vector<Name> SplitPath(LPCTSTR path) {
    std::vector<Name> parts;
    if (!path) return parts;
    std::u16string_view p(path);
    size_t start = 0;
    // The last part has no backslash after it, so its end is set to the size and start then passes
    // it. For A\B, start goes 0, 2, 4 and the loop stops at 4, beyond the size 3.
    while (start <= p.size()) {
        size_t end = p.find(u'\\', start);
        if (end == std::u16string_view::npos) end = p.size();
        // Empty parts are dropped, so leading, doubled and trailing backslashes make no
        // difference, and a path of backslashes alone means the start key itself.
        if (end > start) parts.push_back(MakeName(p.substr(start, end - start)));
        start = end + 1;
    }
    return parts;
}

bool IsStringType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

// String values always read back terminated (a list with its closing empty string).
void TerminateString(DWORD type, std::vector<BYTE>& data) {
    if (!IsStringType(type)) return;
    // Half a character is completed with a zero byte first, since the checks below read whole
    // two-byte units.
    if (data.size() % 2) data.push_back(0);
    // Reads the unit that lies fromEnd units before the end, low byte first. The caller must make
    // sure that the data holds that many units.
    auto lastChar = [&](size_t fromEnd) {
        size_t i = data.size() - 2 * fromEnd;
        return char16_t(data[i] | (data[i + 1] << 8));
    };
    // Empty data becomes a single zero unit, so a string reader can count on finding an end.
    if (data.empty() || lastChar(1) != 0) data.insert(data.end(), {0, 0});
    // A list of one string, A and 0, has A as its second last unit and gets another 0 to close the
    // list. A list that was empty has only two bytes by now and is left so.
    if (type == REG_MULTI_SZ && data.size() >= 4 && lastChar(2) != 0) data.insert(data.end(), {0, 0});
}

// ---- open handles --------------------------------------------------------------

bool IsRootHandle(HKEY h) {
    uintptr_t v = reinterpret_cast<uintptr_t>(h);
    return v >= kRootBase && v <= kRootBase + (kRootLast - kRootFirst);
}

// Maps handle numbers to key ids. It knows nothing of the database: a handle whose key has been
// deleted still resolves here, and the transaction's KeyAlive check then finds the key gone.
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
        // Roots are worked out by arithmetic and need neither the lock nor an entry in the map:
        // 0x80000001 gives id 2.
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
    // Guards both map_ and next_, as handles may be opened and closed on several threads.
    std::mutex mu_;
    std::unordered_map<uintptr_t, int64_t> map_;
    // Counts upward only, so a closed handle's number is not handed out again and cannot come to
    // name another key. Starting above zero keeps a null handle invalid.
    uintptr_t next_ = 0x1000;
};

// ---- operations inside a transaction -------------------------------------------------

LONG KeyAlive(StoreConnection& db, int64_t id) {
    Stmt s(db, "SELECT 1 FROM keys WHERE id=?1");
    s.Bind(1, id);
    int rc = s.Step();
    if (rc == SQLITE_ROW) return ERROR_SUCCESS;
    return rc == SQLITE_DONE ? ERROR_KEY_DELETED : kDbFailed;
}

// Writes *id only when the child is found. CreatePath relies on this to still hold the parent's id
// after a miss.
LONG FindChild(StoreConnection& db, int64_t parent, const Name& n, int64_t* id) {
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
LONG Walk(StoreConnection& db, int64_t start, const std::vector<Name>& path, int64_t* id) {
    // The start is checked even for an empty path, so a handle to a deleted key fails here and is
    // not taken as found.
    LONG r = KeyAlive(db, start);
    if (r != ERROR_SUCCESS) return r;
    int64_t cur = start;
    for (const Name& part : path) {
        // The parent is passed by value, so cur can serve as both the parent and the result.
        r = FindChild(db, cur, part, &cur);
        if (r != ERROR_SUCCESS) return r;
    }
    *id = cur;
    return ERROR_SUCCESS;
}

// Walks like Walk but adds the levels that are missing. *created becomes true when at least one
// level was added; an empty path gives the start key with *created false. It must run in a write
// transaction, so that a failure halfway does not leave the upper levels behind.
LONG CreatePath(StoreConnection& db, int64_t start, const std::vector<Name>& path, int64_t* id, bool* created) {
    LONG r = KeyAlive(db, start);
    if (r != ERROR_SUCCESS) return r;
    int64_t cur = start;
    *created = false;
    for (const Name& part : path) {
        r = FindChild(db, cur, part, &cur);
        if (r == ERROR_FILE_NOT_FOUND) {
            Stmt s(db, "INSERT INTO keys(parent, name, fold) VALUES(?1, ?2, ?3)");
            // After the miss, cur is still the id of the parent.
            s.Bind(1, cur);
            s.BindText(2, part.utf8);
            s.BindBlob(3, part.fold);
            if (s.Step() != SQLITE_DONE) return kDbFailed;
            // Has to be read before another insert on this connection; the new id is the parent
            // for the next part.
            cur = sqlite3_last_insert_rowid(db.Handle());
            *created = true;
        } else if (r != ERROR_SUCCESS) {
            return r;
        }
    }
    *id = cur;
    return ERROR_SUCCESS;
}

LONG GetValue(StoreConnection& db, int64_t key, const Name& n, DWORD* type, std::vector<BYTE>* data) {
    Stmt s(db, "SELECT type, data FROM vals WHERE key=?1 AND fold=?2");
    s.Bind(1, key);
    s.BindBlob(2, n.fold);
    int rc = s.Step();
    if (rc == SQLITE_DONE) return ERROR_FILE_NOT_FOUND;
    if (rc != SQLITE_ROW) return kDbFailed;
    *type = DWORD(s.Int(0));
    *data = s.Blob(1);
    // Termination is added on reading, not on writing, so the stored bytes stay as the caller gave
    // them.
    TerminateString(*type, *data);
    return ERROR_SUCCESS;
}

// An existing value keeps the spelling of its name.
LONG PutValue(StoreConnection& db, int64_t key, const Name& n, DWORD type, const BYTE* data, DWORD size) {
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

}  // namespace

namespace vell::registry {

// Fills a store with its first keys and gives an SQLite code, not a registry error. The root rows
// must already exist, because CreatePath starts below id 3, HKEY_LOCAL_MACHINE, and fails if that
// row is missing.
int SeedStore(StoreConnection& db) {
    // The application buttons that the display maps to F1..F8, under the
    // names the shell keeps for them.
    int64_t id = 0;
    bool created = false;
    for (int k = 1; k <= 8; ++k) {
        std::u16string keyPath = u"SOFTWARE\\Microsoft\\Shell\\Keys\\40C";
        keyPath.push_back(char16_t(u'0' + k));
        std::u16string label = u"Button ";
        label.push_back(char16_t(u'0' + k));
        // The extra unit takes in the terminating zero: Button 1 is 8 units, so 18 bytes are
        // stored.
        std::vector<BYTE> bytes(reinterpret_cast<const BYTE*>(label.c_str()),
                                reinterpret_cast<const BYTE*>(label.c_str() + label.size() + 1));
        if (CreatePath(db, 3, SplitPath(keyPath.c_str()), &id, &created) != ERROR_SUCCESS ||
            PutValue(db, id, MakeName(u""), REG_SZ, bytes.data(), DWORD(bytes.size())) != ERROR_SUCCESS ||
            PutValue(db, id, MakeName(u"Name"), REG_SZ, bytes.data(), DWORD(bytes.size())) != ERROR_SUCCESS)
            return db.Error() != SQLITE_OK ? db.Error() : SQLITE_ERROR;
    }
    return SQLITE_OK;
}

}  // namespace vell::registry

namespace {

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
    // Callers refuse a buffer without a size beforehand, so a null size here means that no data
    // was asked for.
    if (!lpcbData) return ERROR_SUCCESS;
    DWORD size = DWORD(data.size());
    // A null buffer only asks for the size, so a caller can query, allocate and call again.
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

// The enumerations' common read: the entry at `index` (in folded-name order) that `sql` selects under
// a live key, its row handed to `read`; ERROR_NO_MORE_ITEMS past the last.
template <class Read>
LONG ReadEntryAt(HKEY hKey, DWORD index, const char* sql, Read read) {
    int64_t id = 0;
    if (!HandleTable::Get().Resolve(hKey, &id)) return ERROR_INVALID_HANDLE;
    return Store().Run(false, [&](StoreConnection& db) -> LONG {
        LONG a = KeyAlive(db, id);
        if (a != ERROR_SUCCESS) return a;
        Stmt s(db, sql);
        s.Bind(1, id);
        s.Bind(2, int64_t(index));
        int rc = s.Step();
        if (rc == SQLITE_DONE) return LONG(ERROR_NO_MORE_ITEMS);
        if (rc != SQLITE_ROW) return kDbFailed;
        // The row belongs to the statement, which ends with this lambda, so read has to copy what
        // it needs.
        read(s);
        return LONG(ERROR_SUCCESS);
    });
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
    LONG r = Store().Run(true, [&](StoreConnection& db) -> LONG { return CreatePath(db, start, path, &id, &created); });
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
    // Walk adds nothing, so a missing level gives ERROR_FILE_NOT_FOUND, where RegCreateKeyEx would
    // create it.
    LONG r = Store().Run(false, [&](StoreConnection& db) -> LONG { return Walk(db, start, path, &id); });
    if (r != ERROR_SUCCESS) return r;
    *phkResult = HandleTable::Get().Add(id);
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY hKey) {
    // Roots are not in the table. Closing one succeeds and does nothing, whereas closing an
    // ordinary handle twice gives ERROR_INVALID_HANDLE.
    if (IsRootHandle(hKey)) return ERROR_SUCCESS;
    return HandleTable::Get().Remove(hKey) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegFlushKey(HKEY hKey) {
    int64_t id = 0;
    if (!HandleTable::Get().Resolve(hKey, &id)) return ERROR_INVALID_HANDLE;
    LONG r = Store().Run(false, [&](StoreConnection& db) -> LONG { return KeyAlive(db, id); });
    if (r != ERROR_SUCCESS) return r;
    // The handle only has to be valid and its key alive; the checkpoint then covers the whole
    // store, not just that key.
    return Store().Checkpoint();
}

LONG RegQueryValueEx(HKEY hKey, LPCTSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
    if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
    int64_t id = 0;
    if (!HandleTable::Get().Resolve(hKey, &id)) return ERROR_INVALID_HANDLE;
    Name n = MakeName(lpValueName);
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
    LONG r = Store().Run(false, [&](StoreConnection& db) -> LONG {
        LONG a = KeyAlive(db, id);
        return a == ERROR_SUCCESS ? GetValue(db, id, n, &type, &data) : a;
    });
    if (r != ERROR_SUCCESS) return r;
    // The type is set even when the data does not fit, so a caller that gets ERROR_MORE_DATA knows
    // both the type and the size.
    if (lpType) *lpType = type;
    return CopyData(data, lpData, lpcbData);
}

LONG RegSetValueEx(HKEY hKey, LPCTSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData, DWORD cbData) {
    if (!lpData && cbData) return ERROR_INVALID_PARAMETER;
    int64_t id = 0;
    if (!HandleTable::Get().Resolve(hKey, &id)) return ERROR_INVALID_HANDLE;
    Name n = MakeName(lpValueName);
    return Store().Run(true, [&](StoreConnection& db) -> LONG {
        // The check and the write share one transaction, so no other writer can delete the key
        // between them.
        LONG a = KeyAlive(db, id);
        return a == ERROR_SUCCESS ? PutValue(db, id, n, dwType, lpData, cbData) : a;
    });
}

LONG RegDeleteValue(HKEY hKey, LPCTSTR lpValueName) {
    int64_t id = 0;
    if (!HandleTable::Get().Resolve(hKey, &id)) return ERROR_INVALID_HANDLE;
    Name n = MakeName(lpValueName);
    return Store().Run(true, [&](StoreConnection& db) -> LONG {
        LONG a = KeyAlive(db, id);
        if (a != ERROR_SUCCESS) return a;
        Stmt s(db, "DELETE FROM vals WHERE key=?1 AND fold=?2");
        s.Bind(1, id);
        s.BindBlob(2, n.fold);
        if (s.Step() != SQLITE_DONE) return kDbFailed;
        // The delete succeeds in SQL even when no row matches; only the change count shows whether
        // the value was there.
        return sqlite3_changes(db.Handle()) > 0 ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
}

LONG RegDeleteKey(HKEY hKey, LPCTSTR lpSubKey) {
    int64_t start = 0;
    if (!HandleTable::Get().Resolve(hKey, &start)) return ERROR_INVALID_HANDLE;
    std::vector<Name> path = SplitPath(lpSubKey);
    return Store().Run(true, [&](StoreConnection& db) -> LONG {
        int64_t id = 0;
        // An empty subkey gives the handle's own key, which is then deleted with all below it.
        LONG a = Walk(db, start, path, &id);
        if (a != ERROR_SUCCESS) return a;
        // Refused so that the ids behind the fixed root handles stay in place. Other handles to a
        // deleted key remain in the table and report ERROR_KEY_DELETED when used.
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
    std::string name;
    LONG r = ReadEntryAt(hKey, dwIndex, "SELECT name FROM keys WHERE parent=?1 ORDER BY fold LIMIT 1 OFFSET ?2",
                         [&](Stmt& s) { name = s.Text(0); });
    if (r != ERROR_SUCCESS) return r;
    // Keys have no stored class or write time, so these outputs get an empty text, a zero length
    // and a zero time.
    if (lpClass && lpcClass && *lpcClass) lpClass[0] = 0;
    if (lpcClass) *lpcClass = 0;
    if (lpftLastWriteTime) *lpftLastWriteTime = FILETIME{0, 0};
    return CopyName(name, lpName, lpcName);
}

LONG RegEnumValue(HKEY hKey, DWORD dwIndex, LPTSTR lpValueName, LPDWORD lpcValueName, LPDWORD, LPDWORD lpType,
                  LPBYTE lpData, LPDWORD lpcbData) {
    if (!lpValueName || !lpcValueName || (lpData && !lpcbData)) return ERROR_INVALID_PARAMETER;
    std::string name;
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
    LONG r = ReadEntryAt(hKey, dwIndex, "SELECT name, type, data FROM vals WHERE key=?1 ORDER BY fold LIMIT 1 OFFSET ?2",
                         [&](Stmt& s) {
                             name = s.Text(0);
                             type = DWORD(s.Int(1));
                             data = s.Blob(2);
                         });
    if (r != ERROR_SUCCESS) return r;
    // ReadEntryAt hands over the raw row, so strings are terminated here as GetValue does it; both
    // ways of reading then report the same size.
    TerminateString(type, data);
    LONG nameResult = CopyName(name, lpValueName, lpcValueName);
    if (lpType) *lpType = type;
    LONG dataResult = CopyData(data, lpData, lpcbData);
    // Both copies are tried before this, so a caller with two short buffers learns both sizes from
    // one call. The name's error is reported first.
    return nameResult != ERROR_SUCCESS ? nameResult : dataResult;
}

LONG RegQueryInfoKey(HKEY hKey, LPTSTR lpClass, LPDWORD lpcClass, LPDWORD, LPDWORD lpcSubKeys, LPDWORD lpcMaxSubKeyLen,
                     LPDWORD lpcMaxClassLen, LPDWORD lpcValues, LPDWORD lpcMaxValueNameLen, LPDWORD lpcMaxValueLen,
                     LPDWORD lpcbSecurityDescriptor, LPFILETIME lpftLastWriteTime) {
    int64_t id = 0;
    if (!HandleTable::Get().Resolve(hKey, &id)) return ERROR_INVALID_HANDLE;
    DWORD subKeys = 0, maxSubKey = 0, values = 0, maxValueName = 0, maxValue = 0;
    LONG r = Store().Run(false, [&](StoreConnection& db) -> LONG {
        // Cleared inside the lambda, so the totals start from zero whenever it runs.
        subKeys = maxSubKey = values = maxValueName = maxValue = 0;
        LONG a = KeyAlive(db, id);
        if (a != ERROR_SUCCESS) return a;
        Stmt k(db, "SELECT name FROM keys WHERE parent=?1");
        k.Bind(1, id);
        int rc;
        while ((rc = k.Step()) == SQLITE_ROW) {
            ++subKeys;
            // Counted in UTF-16 units, not UTF-8 bytes, and without the terminator, so a name
            // buffer needs one unit more.
            maxSubKey = std::max(maxSubKey, DWORD(vell::FromUtf8(k.Text(0)).size()));
        }
        if (rc != SQLITE_DONE) return kDbFailed;
        Stmt v(db, "SELECT name, type, data FROM vals WHERE key=?1");
        v.Bind(1, id);
        while ((rc = v.Step()) == SQLITE_ROW) {
            ++values;
            maxValueName = std::max(maxValueName, DWORD(vell::FromUtf8(v.Text(0)).size()));
            std::vector<BYTE> data = v.Blob(2);
            // Measured after termination, so a buffer of the reported size holds any of the values
            // as RegEnumValue returns them.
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

// Finds the key and reads the value in one transaction without opening a handle. The outputs are
// optional and stay untouched on failure. A missing key and a missing value both give
// ERROR_FILE_NOT_FOUND.
LONG RegReadValueAt(HKEY root, LPCTSTR key, LPCTSTR value, DWORD* type, std::vector<BYTE>* data) {
    int64_t start = 0;
    if (!HandleTable::Get().Resolve(root, &start)) return ERROR_INVALID_HANDLE;
    std::vector<Name> path = SplitPath(key);
    Name n = MakeName(value);
    DWORD t = REG_NONE;
    std::vector<BYTE> d;
    LONG r = Store().Run(false, [&](StoreConnection& db) -> LONG {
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
    return Store().Run(true, [&](StoreConnection& db) -> LONG {
        int64_t id = 0;
        bool created = false;
        // Missing keys are created in the transaction that writes the value, so a failed write
        // does not leave empty keys behind.
        LONG a = CreatePath(db, start, path, &id, &created);
        return a == ERROR_SUCCESS ? PutValue(db, id, n, type, data, size) : a;
    });
}

void RegOpenStoreAhead() { registry::RegistryStore::Get().WarmUp(); }

// Writes a group of values so that either all of them are stored or none. When the same value
// appears twice, the later one wins, as they are written in list order.
LONG RegWriteValuesAt(const std::vector<RegValueWrite>& values) {
    struct Resolved {
        int64_t start;
        std::vector<Name> path;
        Name name;
    };
    std::vector<Resolved> resolved;
    resolved.reserve(values.size());
    for (const RegValueWrite& v : values) {
        int64_t start = 0;
        // Handles and sizes are checked for the whole list before the transaction begins, so a bad
        // item stops the call with nothing written.
        if (!HandleTable::Get().Resolve(v.root, &start)) return ERROR_INVALID_HANDLE;
        // The size is passed on as a DWORD below; a larger one would be cut off by the cast.
        if (v.data.size() > 0xFFFFFFFFu) return ERROR_INVALID_PARAMETER;
        resolved.push_back({start, SplitPath(v.key.c_str()), MakeName(v.value.c_str())});
    }
    return Store().Run(true, [&](StoreConnection& db) -> LONG {
        for (size_t i = 0; i < values.size(); ++i) {
            int64_t id = 0;
            bool created = false;
            LONG a = CreatePath(db, resolved[i].start, resolved[i].path, &id, &created);
            const RegValueWrite& v = values[i];
            if (a == ERROR_SUCCESS) a = PutValue(db, id, resolved[i].name, v.type, v.data.data(), DWORD(v.data.size()));
            if (a != ERROR_SUCCESS) return a;  // the whole transaction is rolled back
        }
        return ERROR_SUCCESS;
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
    // Cuts at the first zero, so text behind an embedded zero is dropped. The search must find
    // one, which TerminateString ensures; resize would throw on npos.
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
    // The length is checked as well as the type, since RegSetValueEx stores any size under
    // REG_DWORD and the copy below reads exactly four bytes.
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
    // Null is stored as an empty string of two bytes; it does not delete the value.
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
    int64_t id = 0;
    // FALSE also covers an invalid handle and a failed store, so it does not prove that the key is
    // missing.
    return Store().Run(false, [&](StoreConnection& db) -> LONG { return Walk(db, start, path, &id); }) == ERROR_SUCCESS;
}

// Gives the folded form for comparing names in memory. Unlike MakeName it does not pass through
// UTF-8, so a stray surrogate stays as it is.
std::u16string RegFoldName(std::u16string_view name) {
    std::u16string f(name);
    for (char16_t& c : f) c = FoldChar(c);
    return f;
}

}  // namespace vell

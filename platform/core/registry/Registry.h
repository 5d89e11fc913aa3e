// Registry.h: the platform's registry, kept in one SQLite database per user.
//
// The database is VELL_HOME/registry.db, created on first use. The player, the
// settings editor and its plug-in share it from several processes and threads
// at once; every write is its own short transaction, so a value written by one
// process is seen by the next read of another.
//
// Behaviour the system relies on:
// - Key and value names compare without regard to case (ASCII and the common
//   European, Greek and Cyrillic letters), but keep the case they were
//   created with. Key paths are separated by "\"; empty parts are skipped.
//   A null or empty value name is the key's default value.
// - Values keep their bytes and type exactly as written. A string value
//   (REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ) always reads back terminated: when
//   it was written without its terminating NUL one is added, and the size
//   reported counts it. So a string that fills a buffer up to its last
//   character is ERROR_MORE_DATA, never an unterminated success.
// - Enumeration runs in a defined order: by name, without regard to case.
// - RegDeleteKey deletes the key together with all its subkeys.
// - An open HKEY names one key; once that key is deleted (by anyone) the
//   handle answers ERROR_KEY_DELETED. Closing it still succeeds.
// - Security, classes, volatility and access rights are accepted and ignored.
//
// Under faults (RegistryStore.h has the details):
// - No call waits longer than kRegistryBusyTimeoutMs (one second) in all for
//   other threads and processes; past it, it fails with ERROR_CANTREAD or
//   ERROR_CANTWRITE and the program goes on with its defaults. A registry
//   transaction takes a few milliseconds, so only a stopped or hung process
//   holds a lock for a second; and a second is about as long as a user
//   interface may freeze before it looks dead. Reads never wait for a writer.
// - A damaged database is moved aside (registry.db.damaged-<time>), said once
//   on stderr, and a fresh one started: the programs run on their defaults
//   rather than on wrong values.
// - When files of the store cannot be written by this user (left by another
//   user), writes fail with ERROR_ACCESS_DENIED and stderr names the files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kernel/WinTypes.h"

class CString;

typedef DWORD REGSAM;
typedef struct _SECURITY_ATTRIBUTES SECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;

// The root keys: fixed values, never closed.
#define HKEY_CLASSES_ROOT ((HKEY)(ULONG_PTR)0x80000000)
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)0x80000001)
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)0x80000002)
#define HKEY_USERS ((HKEY)(ULONG_PTR)0x80000003)

// Value types.
#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_DWORD_LITTLE_ENDIAN 4
#define REG_DWORD_BIG_ENDIAN 5
#define REG_LINK 6
#define REG_MULTI_SZ 7

// RegCreateKeyEx's disposition.
#define REG_CREATED_NEW_KEY 1L
#define REG_OPENED_EXISTING_KEY 2L

#define REG_OPTION_RESERVED 0L
#define REG_OPTION_NON_VOLATILE 0L
#define REG_OPTION_VOLATILE 1L

// Access rights (accepted, not enforced).
#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_NOTIFY 0x0010
#define KEY_CREATE_LINK 0x0020
#define KEY_READ 0x20019
#define KEY_WRITE 0x20006
#define KEY_EXECUTE 0x20019
#define KEY_ALL_ACCESS 0xF003F

// Creates the key lpSubKey below hKey, with every missing key on the way, or
// opens it when it exists; *lpdwDisposition (optional) tells which.
VELL_API LONG RegCreateKeyEx(HKEY hKey, LPCTSTR lpSubKey, DWORD Reserved, LPTSTR lpClass, DWORD dwOptions,
                             REGSAM samDesired, LPSECURITY_ATTRIBUTES lpSecurityAttributes, HKEY* phkResult,
                             LPDWORD lpdwDisposition);
// Opens an existing key; ERROR_FILE_NOT_FOUND when it is missing. A null or
// empty lpSubKey opens a new handle to hKey's own key.
VELL_API LONG RegOpenKeyEx(HKEY hKey, LPCTSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, HKEY* phkResult);
VELL_API LONG RegCloseKey(HKEY hKey);
// Makes the database durable on disk (ordinary writes are not synced each time).
VELL_API LONG RegFlushKey(HKEY hKey);

// Reads a value. lpType, lpData and lpcbData are each optional (lpData needs
// lpcbData). With lpData null, *lpcbData receives the size. A buffer that is
// too small gives ERROR_MORE_DATA with the size needed in *lpcbData (and the
// type in *lpType); the buffer is left alone. Missing value: ERROR_FILE_NOT_FOUND.
VELL_API LONG RegQueryValueEx(HKEY hKey, LPCTSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                              LPDWORD lpcbData);
// Writes a value with exactly the given type and bytes (a REG_SZ's cbData
// should count its terminating NUL, as the platform's callers do).
VELL_API LONG RegSetValueEx(HKEY hKey, LPCTSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData,
                            DWORD cbData);
VELL_API LONG RegDeleteValue(HKEY hKey, LPCTSTR lpValueName);
// Deletes lpSubKey and everything below it. A null or empty lpSubKey deletes
// hKey's own key. Root keys cannot be deleted (ERROR_ACCESS_DENIED).
VELL_API LONG RegDeleteKey(HKEY hKey, LPCTSTR lpSubKey);

// Subkey number dwIndex in name order. *lpcName: in, the buffer size in
// characters with the NUL; out, the characters stored without it. A short
// buffer gives ERROR_MORE_DATA and *lpcName = the size needed with the NUL.
// Past the end: ERROR_NO_MORE_ITEMS. Classes are empty, times zero.
VELL_API LONG RegEnumKeyEx(HKEY hKey, DWORD dwIndex, LPTSTR lpName, LPDWORD lpcName, LPDWORD lpReserved,
                           LPTSTR lpClass, LPDWORD lpcClass, LPFILETIME lpftLastWriteTime);
// Value number dwIndex in name order; name as RegEnumKeyEx, data as
// RegQueryValueEx (type, data and size optional).
VELL_API LONG RegEnumValue(HKEY hKey, DWORD dwIndex, LPTSTR lpValueName, LPDWORD lpcValueName, LPDWORD lpReserved,
                           LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData);
// Counts and longest lengths (names in characters without the NUL, data in
// bytes as RegQueryValueEx reports them). Every out parameter is optional.
VELL_API LONG RegQueryInfoKey(HKEY hKey, LPTSTR lpClass, LPDWORD lpcClass, LPDWORD lpReserved, LPDWORD lpcSubKeys,
                              LPDWORD lpcMaxSubKeyLen, LPDWORD lpcMaxClassLen, LPDWORD lpcValues,
                              LPDWORD lpcMaxValueNameLen, LPDWORD lpcMaxValueLen, LPDWORD lpcbSecurityDescriptor,
                              LPFILETIME lpftLastWriteTime);

#define RegCreateKeyExW RegCreateKeyEx
#define RegOpenKeyExW RegOpenKeyEx
#define RegQueryValueExW RegQueryValueEx
#define RegSetValueExW RegSetValueEx
#define RegDeleteValueW RegDeleteValue
#define RegDeleteKeyW RegDeleteKey
#define RegEnumKeyExW RegEnumKeyEx
#define RegEnumValueW RegEnumValue
#define RegQueryInfoKeyW RegQueryInfoKey

namespace vell {

constexpr int kRegistryBusyTimeoutMs = 1000;

// Checked access for the system's own code: each call opens the key below
// root (a root key or an open HKEY), works on one value and closes again.
// Reads succeed only when the value exists with the expected type and a
// sensible size; anything else leaves `out` untouched and returns FALSE, so a
// REG_SZ "5" is never taken for a DWORD and a DWORD never for text.

// A REG_SZ value, up to its first NUL. With cchMax non-zero the value must fit
// a buffer of cchMax characters with its NUL (as a fixed buffer would).
VELL_API BOOL RegReadString(HKEY root, LPCTSTR key, LPCTSTR value, CString& out, UINT cchMax = 0);
VELL_API BOOL RegReadString(HKEY root, LPCTSTR key, LPCTSTR value, std::u16string& out, UINT cchMax = 0);
// A REG_DWORD value of exactly four bytes.
VELL_API BOOL RegReadDWord(HKEY root, LPCTSTR key, LPCTSTR value, DWORD& out);
// A REG_BINARY value.
VELL_API BOOL RegReadBinary(HKEY root, LPCTSTR key, LPCTSTR value, std::vector<BYTE>& out);
// Writers create the key (and its parents) when needed and write one value.
VELL_API BOOL RegWriteString(HKEY root, LPCTSTR key, LPCTSTR value, LPCTSTR text);
VELL_API BOOL RegWriteDWord(HKEY root, LPCTSTR key, LPCTSTR value, DWORD data);
VELL_API BOOL RegWriteBinary(HKEY root, LPCTSTR key, LPCTSTR value, const BYTE* data, UINT size);
// Does the key exist?
VELL_API BOOL RegKeyExists(HKEY root, LPCTSTR key);

// The raw forms beneath the helpers, each one transaction. ReadValueAt gives
// the type and the bytes as RegQueryValueEx would (strings terminated).
VELL_API LONG RegReadValueAt(HKEY root, LPCTSTR key, LPCTSTR value, DWORD* type, std::vector<BYTE>* data);
VELL_API LONG RegWriteValueAt(HKEY root, LPCTSTR key, LPCTSTR value, DWORD type, const BYTE* data, DWORD size);

// One value of a batch (RegWriteValuesAt).
struct RegValueWrite {
    HKEY root = nullptr;
    std::u16string key, value;
    DWORD type = REG_NONE;
    std::vector<BYTE> data;

    // A REG_SZ value (with its terminating NUL) and a REG_DWORD value, as
    // RegWriteString and RegWriteDWord write them.
    static RegValueWrite String(HKEY root, std::u16string_view key, std::u16string_view value,
                                std::u16string_view text) {
        const BYTE* p = reinterpret_cast<const BYTE*>(text.data());
        RegValueWrite w{root, std::u16string(key), std::u16string(value), REG_SZ,
                        std::vector<BYTE>(p, p + text.size() * sizeof(char16_t))};
        w.data.insert(w.data.end(), {0, 0});
        return w;
    }
    static RegValueWrite DWord(HKEY root, std::u16string_view key, std::u16string_view value, DWORD number) {
        const BYTE* p = reinterpret_cast<const BYTE*>(&number);
        return RegValueWrite{root, std::u16string(key), std::u16string(value), REG_DWORD,
                             std::vector<BYTE>(p, p + sizeof number)};
    }
};
// Writes the values in order as one transaction of the store: all of them or,
// after a failure, a crash or a kill part-way, none. Keys are created as
// needed. ERROR_SUCCESS, or the first failure (nothing is written then).
VELL_API LONG RegWriteValuesAt(const std::vector<RegValueWrite>& values);

// Opens the store (loading the database library, checking the file when it
// is new to this process) and leaves the connection for the next call; what
// fails is met again by that call. Writes nothing. For a program's start,
// run ahead on a thread of its own (kernel/StartAhead.h).
VELL_API void RegOpenStoreAhead();

// Case folding of key and value names (exposed for tests and callers that
// keep their own maps of registry names).
VELL_API std::u16string RegFoldName(std::u16string_view name);

}  // namespace vell

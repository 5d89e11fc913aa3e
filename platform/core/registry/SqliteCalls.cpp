// SqliteCalls.cpp: the SQLite functions the registry store calls, loading
// SQLite when the store is first opened.
//
// The SQLite library is bound eagerly by the loader (every one of its
// imports resolved at start), which made it the largest single cost of
// starting any process of ours, also of those that never touch the registry
// (an engine that reads a file). These definitions stand in for SQLite's own
// (hidden: nothing outside this library sees them) and forward to the library
// loaded on first use. Without the library, opening fails with
// SQLITE_CANTOPEN and the store reports it as any open failure; nothing else
// can be reached without an open database. A SQLite function the store starts
// to call is added here: the library links without SQLite, so a missing one
// fails the link of every program.
#include <sqlite3.h>

#include "kernel/LazyLibrary.h"

namespace {

struct SqliteApi {
    decltype(&::sqlite3_open_v2) sqlite3_open_v2;
    decltype(&::sqlite3_close_v2) sqlite3_close_v2;
    decltype(&::sqlite3_busy_timeout) sqlite3_busy_timeout;
    decltype(&::sqlite3_busy_handler) sqlite3_busy_handler;
    decltype(&::sqlite3_extended_result_codes) sqlite3_extended_result_codes;
    decltype(&::sqlite3_errstr) sqlite3_errstr;
    decltype(&::sqlite3_exec) sqlite3_exec;
    decltype(&::sqlite3_wal_checkpoint_v2) sqlite3_wal_checkpoint_v2;
    decltype(&::sqlite3_prepare_v2) sqlite3_prepare_v2;
    decltype(&::sqlite3_prepare_v3) sqlite3_prepare_v3;
    decltype(&::sqlite3_finalize) sqlite3_finalize;
    decltype(&::sqlite3_reset) sqlite3_reset;
    decltype(&::sqlite3_clear_bindings) sqlite3_clear_bindings;
    decltype(&::sqlite3_step) sqlite3_step;
    decltype(&::sqlite3_bind_blob) sqlite3_bind_blob;
    decltype(&::sqlite3_bind_int64) sqlite3_bind_int64;
    decltype(&::sqlite3_bind_text) sqlite3_bind_text;
    decltype(&::sqlite3_column_blob) sqlite3_column_blob;
    decltype(&::sqlite3_column_bytes) sqlite3_column_bytes;
    decltype(&::sqlite3_column_int64) sqlite3_column_int64;
    decltype(&::sqlite3_column_text) sqlite3_column_text;
    decltype(&::sqlite3_changes) sqlite3_changes;
    decltype(&::sqlite3_last_insert_rowid) sqlite3_last_insert_rowid;
};

const SqliteApi* Sqlite() {
    static vell::LazyLibrary lib({"libsqlite3.so.0", "libsqlite3.so"}, "the SQLite library");
    return vell::ResolveOnce<SqliteApi>(lib, [](vell::LazyLibrary& l, SqliteApi& c) {
        return VELL_RESOLVE(l, c, sqlite3_open_v2) &&
               VELL_RESOLVE(l, c, sqlite3_close_v2) &&
               VELL_RESOLVE(l, c, sqlite3_busy_timeout) &&
               VELL_RESOLVE(l, c, sqlite3_busy_handler) &&
               VELL_RESOLVE(l, c, sqlite3_extended_result_codes) &&
               VELL_RESOLVE(l, c, sqlite3_errstr) &&
               VELL_RESOLVE(l, c, sqlite3_exec) &&
               VELL_RESOLVE(l, c, sqlite3_wal_checkpoint_v2) &&
               VELL_RESOLVE(l, c, sqlite3_prepare_v2) &&
               VELL_RESOLVE(l, c, sqlite3_prepare_v3) &&
               VELL_RESOLVE(l, c, sqlite3_finalize) &&
               VELL_RESOLVE(l, c, sqlite3_reset) &&
               VELL_RESOLVE(l, c, sqlite3_clear_bindings) &&
               VELL_RESOLVE(l, c, sqlite3_step) &&
               VELL_RESOLVE(l, c, sqlite3_bind_blob) &&
               VELL_RESOLVE(l, c, sqlite3_bind_int64) &&
               VELL_RESOLVE(l, c, sqlite3_bind_text) &&
               VELL_RESOLVE(l, c, sqlite3_column_blob) &&
               VELL_RESOLVE(l, c, sqlite3_column_bytes) &&
               VELL_RESOLVE(l, c, sqlite3_column_int64) &&
               VELL_RESOLVE(l, c, sqlite3_column_text) &&
               VELL_RESOLVE(l, c, sqlite3_changes) &&
               VELL_RESOLVE(l, c, sqlite3_last_insert_rowid);
    });
}

// Calls the library's function, or gives `failed` when it is not loaded
// (only reachable with a null handle, which SQLite refuses the same way).
template <auto Fn, auto Failed, class... Args>
auto Forward(Args... args) {
    const SqliteApi* api = Sqlite();
    return api ? (api->*Fn)(args...) : Failed;
}

}  // namespace

extern "C" {

int sqlite3_open_v2(const char* filename, sqlite3** db, int flags, const char* vfs) {
    const SqliteApi* api = Sqlite();
    if (api) return api->sqlite3_open_v2(filename, db, flags, vfs);
    if (db) *db = nullptr;
    return SQLITE_CANTOPEN;
}
int sqlite3_close_v2(sqlite3* db) { return Forward<&SqliteApi::sqlite3_close_v2, SQLITE_OK>(db); }
int sqlite3_busy_timeout(sqlite3* db, int ms) { return Forward<&SqliteApi::sqlite3_busy_timeout, SQLITE_MISUSE>(db, ms); }
int sqlite3_busy_handler(sqlite3* db, int (*handler)(void*, int), void* arg) {
    return Forward<&SqliteApi::sqlite3_busy_handler, SQLITE_MISUSE>(db, handler, arg);
}
int sqlite3_extended_result_codes(sqlite3* db, int on) {
    return Forward<&SqliteApi::sqlite3_extended_result_codes, SQLITE_MISUSE>(db, on);
}
const char* sqlite3_errstr(int rc) {
    const SqliteApi* api = Sqlite();
    return api ? api->sqlite3_errstr(rc) : "the SQLite library cannot be loaded";
}
int sqlite3_exec(sqlite3* db, const char* sql, int (*callback)(void*, int, char**, char**), void* arg, char** error) {
    return Forward<&SqliteApi::sqlite3_exec, SQLITE_MISUSE>(db, sql, callback, arg, error);
}
int sqlite3_wal_checkpoint_v2(sqlite3* db, const char* name, int mode, int* log, int* done) {
    return Forward<&SqliteApi::sqlite3_wal_checkpoint_v2, SQLITE_MISUSE>(db, name, mode, log, done);
}
int sqlite3_prepare_v2(sqlite3* db, const char* sql, int bytes, sqlite3_stmt** stmt, const char** tail) {
    return Forward<&SqliteApi::sqlite3_prepare_v2, SQLITE_MISUSE>(db, sql, bytes, stmt, tail);
}
int sqlite3_prepare_v3(sqlite3* db, const char* sql, int bytes, unsigned int flags, sqlite3_stmt** stmt,
                       const char** tail) {
    return Forward<&SqliteApi::sqlite3_prepare_v3, SQLITE_MISUSE>(db, sql, bytes, flags, stmt, tail);
}
int sqlite3_finalize(sqlite3_stmt* s) { return Forward<&SqliteApi::sqlite3_finalize, SQLITE_OK>(s); }
int sqlite3_reset(sqlite3_stmt* s) { return Forward<&SqliteApi::sqlite3_reset, SQLITE_MISUSE>(s); }
int sqlite3_clear_bindings(sqlite3_stmt* s) { return Forward<&SqliteApi::sqlite3_clear_bindings, SQLITE_MISUSE>(s); }
int sqlite3_step(sqlite3_stmt* s) { return Forward<&SqliteApi::sqlite3_step, SQLITE_MISUSE>(s); }
int sqlite3_bind_blob(sqlite3_stmt* s, int i, const void* p, int n, void (*destroy)(void*)) {
    return Forward<&SqliteApi::sqlite3_bind_blob, SQLITE_MISUSE>(s, i, p, n, destroy);
}
int sqlite3_bind_int64(sqlite3_stmt* s, int i, sqlite3_int64 v) {
    return Forward<&SqliteApi::sqlite3_bind_int64, SQLITE_MISUSE>(s, i, v);
}
int sqlite3_bind_text(sqlite3_stmt* s, int i, const char* p, int n, void (*destroy)(void*)) {
    return Forward<&SqliteApi::sqlite3_bind_text, SQLITE_MISUSE>(s, i, p, n, destroy);
}
const void* sqlite3_column_blob(sqlite3_stmt* s, int c) {
    return Forward<&SqliteApi::sqlite3_column_blob, nullptr>(s, c);
}
int sqlite3_column_bytes(sqlite3_stmt* s, int c) { return Forward<&SqliteApi::sqlite3_column_bytes, 0>(s, c); }
sqlite3_int64 sqlite3_column_int64(sqlite3_stmt* s, int c) {
    return Forward<&SqliteApi::sqlite3_column_int64, sqlite3_int64{0}>(s, c);
}
const unsigned char* sqlite3_column_text(sqlite3_stmt* s, int c) {
    return Forward<&SqliteApi::sqlite3_column_text, nullptr>(s, c);
}
int sqlite3_changes(sqlite3* db) { return Forward<&SqliteApi::sqlite3_changes, 0>(db); }
sqlite3_int64 sqlite3_last_insert_rowid(sqlite3* db) {
    return Forward<&SqliteApi::sqlite3_last_insert_rowid, sqlite3_int64{0}>(db);
}

}  // extern "C"

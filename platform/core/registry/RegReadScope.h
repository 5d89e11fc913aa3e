// RegReadScope.h: the registry reads of one step of a thread in one read
// transaction of the store.
//
// A step that reads many values (a program's settings at start) would
// otherwise pay a transaction per value. While a scope is open on a thread,
// that thread's reads share one read transaction, begun at the first of
// them: they see the store as it was at that moment, as if they were made at
// once. A write of the thread ends the shared transaction, so the thread
// reads back what it wrote; the next read begins a new one. Writes of other
// threads and processes show at the thread's next read after the scope (or
// after its own next write). Other threads are not affected. Scopes nest;
// the outermost one ends the transaction.
//
// Keep a scope to a step that runs straight through: never around a modal
// loop or a wait, where reads should see what others wrote meanwhile (a
// shared transaction older than a tenth of a second is renewed at the next
// read, so a scope left open by mistake is stale no longer than that).
#pragma once

#include "kernel/WinTypes.h"

namespace vell {

class VELL_API RegReadScope {
public:
    RegReadScope();
    ~RegReadScope();
    RegReadScope(const RegReadScope&) = delete;
    RegReadScope& operator=(const RegReadScope&) = delete;
};

}  // namespace vell

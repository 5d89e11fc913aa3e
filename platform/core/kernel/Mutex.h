// Mutex.h: CMutex, the class library's mutex: a recursive, thread-owned
// mutex, named or not (see CreateMutex for names across processes).
#pragma once

#include "kernel/SyncObject.h"

class VELL_API CMutex : public CSyncObject {
public:
    explicit CMutex(BOOL bInitiallyOwn = FALSE, LPCTSTR lpszName = nullptr,
                    LPSECURITY_ATTRIBUTES lpsaAttribute = nullptr);
    ~CMutex() override;

    using CSyncObject::Unlock;
    // Releases one level of ownership; FALSE when the calling thread does not own it.
    BOOL Unlock() override;
};

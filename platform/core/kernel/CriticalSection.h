// CriticalSection.h: CCriticalSection, the class library's wrapper of a
// CRITICAL_SECTION (recursive, within the process; it has no handle).
#pragma once

#include "kernel/SyncObject.h"

class VELL_API CCriticalSection : public CSyncObject {
public:
    CCriticalSection();
    ~CCriticalSection() override;

    operator CRITICAL_SECTION*() { return &m_sect; }

    BOOL Lock();
    // The time-out is not supported by a critical section: it waits without limit.
    BOOL Lock(DWORD dwTimeout) override;
    using CSyncObject::Unlock;
    BOOL Unlock() override;

    CRITICAL_SECTION m_sect;
};

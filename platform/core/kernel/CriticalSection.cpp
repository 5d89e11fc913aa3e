// CriticalSection.cpp: the class library's critical section.
#include "kernel/CriticalSection.h"

// Each call is a thin pass to the CRITICAL_SECTION that the constructor sets up and the destructor
// deletes, so Lock waits and reports TRUE.
CCriticalSection::CCriticalSection() : CSyncObject(nullptr) { InitializeCriticalSection(&m_sect); }

CCriticalSection::~CCriticalSection() { DeleteCriticalSection(&m_sect); }

BOOL CCriticalSection::Lock() {
    EnterCriticalSection(&m_sect);
    return TRUE;
}

BOOL CCriticalSection::Lock(DWORD) { return Lock(); }

BOOL CCriticalSection::Unlock() {
    LeaveCriticalSection(&m_sect);
    return TRUE;
}

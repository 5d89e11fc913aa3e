// SyncObject.cpp: the class library's lock base.
#include "kernel/SyncObject.h"

#include "kernel/KernelObject.h"

// Locks by waiting on the one handle in m_hObject, which starts null, makes Lock fail until it is
// set, and is closed on destruction.
CSyncObject::CSyncObject(LPCTSTR) : m_hObject(nullptr) {}

CSyncObject::~CSyncObject() {
    if (m_hObject) CloseHandle(m_hObject);
}

BOOL CSyncObject::Lock(DWORD dwTimeout) {
    if (!m_hObject) return FALSE;
    DWORD r = WaitForSingleObject(m_hObject, dwTimeout);
    return r == WAIT_OBJECT_0 || r == WAIT_ABANDONED_0;
}

BOOL CSyncObject::Unlock(LONG, LPLONG) { return TRUE; }

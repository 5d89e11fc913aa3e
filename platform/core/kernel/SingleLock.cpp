// SingleLock.cpp: the scoped lock of the class library.
#include "kernel/SingleLock.h"

CSingleLock::CSingleLock(CSyncObject* pObject, BOOL bInitialLock) : m_pObject(pObject) {
    if (bInitialLock) Lock();
}

CSingleLock::~CSingleLock() { Unlock(); }

BOOL CSingleLock::Lock(DWORD dwTimeOut) {
    if (!m_pObject) return FALSE;
    if (m_bAcquired) return TRUE;  // one lock per CSingleLock, as the class library has it
    m_bAcquired = m_pObject->Lock(dwTimeOut);
    return m_bAcquired;
}

BOOL CSingleLock::Unlock() {
    if (!m_bAcquired) return TRUE;
    m_bAcquired = !m_pObject->Unlock();
    return !m_bAcquired;
}

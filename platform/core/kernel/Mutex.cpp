// Mutex.cpp: the class library's mutex over CreateMutex.
#include "kernel/Mutex.h"

CMutex::CMutex(BOOL bInitiallyOwn, LPCTSTR lpszName, LPSECURITY_ATTRIBUTES lpsaAttribute) : CSyncObject(lpszName) {
    m_hObject = CreateMutex(lpsaAttribute, bInitiallyOwn, lpszName);
}

CMutex::~CMutex() = default;

BOOL CMutex::Unlock() { return m_hObject && ReleaseMutex(m_hObject); }

// SyncObject.h: CSyncObject, the class library's base of its lock classes.
//
// It owns one sync handle (closed by the destructor) and locks by waiting on
// it. No exceptions: a handle that could not be made stays NULL and every
// Lock on it fails.
#pragma once

#include "kernel/Sync.h"

class VELL_API CSyncObject {
public:
    explicit CSyncObject(LPCTSTR pstrName);
    virtual ~CSyncObject();
    CSyncObject(const CSyncObject&) = delete;
    CSyncObject& operator=(const CSyncObject&) = delete;

    operator HANDLE() const { return m_hObject; }

    // Waits for the object; TRUE when it was taken (also when a mutex was
    // abandoned by its previous owner), FALSE on time-out or failure.
    virtual BOOL Lock(DWORD dwTimeout = INFINITE);
    virtual BOOL Unlock() = 0;
    virtual BOOL Unlock(LONG lCount, LPLONG lpPrevCount = nullptr);

    HANDLE m_hObject;
};

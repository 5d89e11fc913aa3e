// SharedText.h: CSharedText, a text that one object owns and writes under
// its own lock, and that other threads read without that lock: each read
// is a whole copy (the text's own small lock is held only to copy it), so
// a reader never sees a buffer another thread is emptying.
#pragma once

#include <mutex>

#include "kernel/CString.h"

class CSharedText {
public:
    CSharedText() = default;
    CSharedText(const CSharedText&) = delete;
    CSharedText& operator=(const CSharedText&) = delete;

    CSharedText& operator=(const CString& text) {
        CString old;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            old = m_text;  // the old buffer is let go outside the lock
            m_text = text;
        }
        return *this;
    }
    CString Get() const {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_text;
    }
    void Empty() { *this = CString(); }
    BOOL IsEmpty() const { return Get().IsEmpty(); }
    int GetLength() const { return Get().GetLength(); }

private:
    mutable std::mutex m_lock;
    CString m_text;
};

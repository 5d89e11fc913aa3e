// PacedUpdate.cpp: an update at most once in a span of time.
#include "trackinfo/PacedUpdate.h"

BOOL CPacedUpdate::Ask(DWORD now) {
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_ran && now - m_last < m_span) {
        m_held = true;
        return FALSE;
    }
    m_ran = true;
    m_last = now;
    m_held = false;
    return TRUE;
}

BOOL CPacedUpdate::Due(DWORD now) {
    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_held || now - m_last < m_span) return FALSE;
    m_last = now;
    m_held = false;
    return TRUE;
}

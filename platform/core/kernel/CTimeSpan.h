// CTimeSpan.h: the class library's time difference, in whole seconds.
#pragma once

#include <cstdint>

#include "kernel/WinTypes.h"

// Holds a signed count of seconds and splits it on request. GetDays and the GetTotal methods give
// the whole span in one unit, while GetHours, GetMinutes and GetSeconds give what is left after
// the next larger unit. For 90061 seconds that is 1 day, 1 hour, 1 minute and 1 second, or 25
// total hours.
class CTimeSpan {
public:
    CTimeSpan() = default;
    CTimeSpan(int64_t seconds) : m_span(seconds) {}
    // Widening lDays first keeps the whole sum in 64 bits. 1 day, 2:03:04 becomes ((24 + 2) * 60 +
    // 3) * 60 + 4 = 93784.
    CTimeSpan(LONG lDays, int nHours, int nMins, int nSecs)
        : m_span(((int64_t(lDays) * 24 + nHours) * 60 + nMins) * 60 + nSecs) {}

    int64_t GetTimeSpan() const { return m_span; }
    LONGLONG GetDays() const { return m_span / 86400; }
    LONGLONG GetTotalHours() const { return m_span / 3600; }
    LONG GetHours() const { return LONG(GetTotalHours() % 24); }
    LONGLONG GetTotalMinutes() const { return m_span / 60; }
    LONG GetMinutes() const { return LONG(GetTotalMinutes() % 60); }
    LONGLONG GetTotalSeconds() const { return m_span; }
    // Division truncates toward zero, so a span of -90 gives -1 minute and -30 seconds.
    LONG GetSeconds() const { return LONG(m_span % 60); }

    CTimeSpan operator+(CTimeSpan s) const { return CTimeSpan(m_span + s.m_span); }
    CTimeSpan operator-(CTimeSpan s) const { return CTimeSpan(m_span - s.m_span); }
    CTimeSpan& operator+=(CTimeSpan s) { m_span += s.m_span; return *this; }
    CTimeSpan& operator-=(CTimeSpan s) { m_span -= s.m_span; return *this; }
    bool operator==(CTimeSpan s) const { return m_span == s.m_span; }
    bool operator!=(CTimeSpan s) const { return m_span != s.m_span; }
    bool operator<(CTimeSpan s) const { return m_span < s.m_span; }
    bool operator>(CTimeSpan s) const { return m_span > s.m_span; }
    bool operator<=(CTimeSpan s) const { return m_span <= s.m_span; }
    bool operator>=(CTimeSpan s) const { return m_span >= s.m_span; }

private:
    int64_t m_span = 0;
};

// CTime.h: the class library's point in time, in whole seconds since 1970 UTC.
//
// The broken-down parts (GetYear ... GetSecond, GetDayOfWeek) are local time
// in the host's time zone, with the daylight-saving rule of that moment.
// Only what file status and sorting by date need is here.
#pragma once

#include <cstdint>
#include <ctime>

#include "kernel/CTimeSpan.h"
#include "kernel/WinTypes.h"

class VELL_API CTime {
public:
    CTime() = default;
    CTime(time_t t) : m_time(int64_t(t)) {}
    // Local time; nDST is accepted for the class library's signature (the zone decides).
    CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST = -1);
    // A UTC file time; 0 gives CTime 0.
    CTime(const FILETIME& ft, int nDST = -1);
    // A local SYSTEMTIME.
    CTime(const SYSTEMTIME& st, int nDST = -1);

    static CTime GetCurrentTime();

    time_t GetTime() const { return time_t(m_time); }
    int GetYear() const;
    int GetMonth() const;   // 1-12
    int GetDay() const;     // 1-31
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const;  // 1 = Sunday
    // The local time as SYSTEMTIME; FALSE when it cannot be expressed.
    BOOL GetAsSystemTime(SYSTEMTIME& st) const;

    CTimeSpan operator-(CTime t) const { return CTimeSpan(m_time - t.m_time); }
    CTime operator+(CTimeSpan s) const { return CTime(time_t(m_time + s.GetTimeSpan())); }
    CTime operator-(CTimeSpan s) const { return CTime(time_t(m_time - s.GetTimeSpan())); }
    CTime& operator+=(CTimeSpan s) { m_time += s.GetTimeSpan(); return *this; }
    CTime& operator-=(CTimeSpan s) { m_time -= s.GetTimeSpan(); return *this; }
    bool operator==(CTime t) const { return m_time == t.m_time; }
    bool operator!=(CTime t) const { return m_time != t.m_time; }
    bool operator<(CTime t) const { return m_time < t.m_time; }
    bool operator>(CTime t) const { return m_time > t.m_time; }
    bool operator<=(CTime t) const { return m_time <= t.m_time; }
    bool operator>=(CTime t) const { return m_time >= t.m_time; }

private:
    // Local broken-down time; a zeroed tm when the time cannot be converted.
    struct tm Local() const;
    int64_t m_time = 0;
};

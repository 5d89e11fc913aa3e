// CTime.cpp: local-time parts of CTime through the C library's time zone code.
#include "kernel/CTime.h"

#include <cstring>

#include "kernel/Time.h"
#include "kernel/TimeZoneLock.h"

namespace {

// Converts between seconds since 1970 and local calendar parts with mktime and localtime_r. The
// constructors from parts and from SYSTEMTIME go through FromLocal, and the getters each run Local
// afresh. All conversions that need the zone hold TimeZoneLock, a non-recursive mutex, so a caller
// must not already hold it.
time_t FromLocal(int year, int month, int day, int hour, int min, int sec) {
    struct tm t;
    memset(&t, 0, sizeof t);
    // tm counts years from 1900 and months from 0, so March 2024 is stored as 124 and 2.
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = min;
    t.tm_sec = sec;
    t.tm_isdst = -1;  // let the zone say whether daylight saving applies then
    std::lock_guard<std::mutex> g(vell::TimeZoneLock());
    // mktime carries parts that are out of range, so 30 February 2023 becomes 2 March.
    return mktime(&t);
}

}  // namespace

CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int)
    : m_time(int64_t(FromLocal(nYear, nMonth, nDay, nHour, nMin, nSec))) {}

CTime::CTime(const FILETIME& ft, int) {
    m_time = (ft.dwLowDateTime || ft.dwHighDateTime) ? vell::FileTimeToUnix(ft) : 0;
}

CTime::CTime(const SYSTEMTIME& st, int)
    : m_time(int64_t(FromLocal(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond))) {}

CTime CTime::GetCurrentTime() { return CTime(time(nullptr)); }

struct tm CTime::Local() const {
    struct tm t;
    time_t tt = time_t(m_time);
    std::lock_guard<std::mutex> g(vell::TimeZoneLock());
    // After a failed conversion the getters thus report year 1900, month 1 and day 0.
    if (!localtime_r(&tt, &t)) memset(&t, 0, sizeof t);
    return t;
}

int CTime::GetYear() const { return Local().tm_year + 1900; }
int CTime::GetMonth() const { return Local().tm_mon + 1; }
int CTime::GetDay() const { return Local().tm_mday; }
int CTime::GetHour() const { return Local().tm_hour; }
int CTime::GetMinute() const { return Local().tm_min; }
int CTime::GetSecond() const { return Local().tm_sec; }
int CTime::GetDayOfWeek() const { return Local().tm_wday + 1; }

BOOL CTime::GetAsSystemTime(SYSTEMTIME& st) const {
    struct tm t;
    time_t tt = time_t(m_time);
    {
        std::lock_guard<std::mutex> g(vell::TimeZoneLock());
        if (!localtime_r(&tt, &t)) return FALSE;
    }
    // SYSTEMTIME covers the years 1601 to 30827. The test comes before the first write, so st is
    // untouched on FALSE.
    if (t.tm_year + 1900 < 1601 || t.tm_year + 1900 > 30827) return FALSE;
    st.wYear = WORD(t.tm_year + 1900);
    st.wMonth = WORD(t.tm_mon + 1);
    st.wDayOfWeek = WORD(t.tm_wday);
    st.wDay = WORD(t.tm_mday);
    st.wHour = WORD(t.tm_hour);
    st.wMinute = WORD(t.tm_min);
    st.wSecond = WORD(t.tm_sec);
    st.wMilliseconds = 0;
    return TRUE;
}

// Time.h: tick counts, calendar times and their conversions.
//
// FILETIME counts 100 ns intervals since 1601-01-01 00:00 UTC; SYSTEMTIME is
// the broken-down form (wDayOfWeek 0 = Sunday). "Local" means the host's time
// zone (TZ), with the daylight-saving rule that holds at the moment converted
// (not the one in force today), so a file written in winter shows its winter
// hour all year round.
#pragma once

#include <cstdint>

#include "kernel/WinTypes.h"

// Milliseconds on a monotonic clock (since boot); wraps after 49.7 days.
// While the UI library's message clock is fake (tests), it is that clock.
VELL_API DWORD GetTickCount();

// Now, as UTC / local time.
VELL_API void GetSystemTime(LPSYSTEMTIME lpSystemTime);
VELL_API void GetLocalTime(LPSYSTEMTIME lpSystemTime);
VELL_API void GetSystemTimeAsFileTime(LPFILETIME lpSystemTimeAsFileTime);
// The programs may not set the host's clock: both fail with ERROR_ACCESS_DENIED.
VELL_API BOOL SetLocalTime(const SYSTEMTIME* lpSystemTime);
VELL_API BOOL SetSystemTime(const SYSTEMTIME* lpSystemTime);

// Fails with ERROR_INVALID_PARAMETER for a field out of range (year 1601 ...
// 30827, month 1 ... 12, a day that the month has, hour < 24, minute and
// second < 60, milliseconds < 1000); wDayOfWeek is ignored.
VELL_API BOOL SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, LPFILETIME lpFileTime);
// Fails with ERROR_INVALID_PARAMETER for a value of 2^63 or more; fills
// wDayOfWeek; sub-millisecond parts are dropped.
VELL_API BOOL FileTimeToSystemTime(const FILETIME* lpFileTime, LPSYSTEMTIME lpSystemTime);
// UTC <-> local, by the offset of the time zone at that moment. In the hour
// that repeats when daylight saving ends, local -> UTC takes one of the two.
VELL_API BOOL FileTimeToLocalFileTime(const FILETIME* lpFileTime, LPFILETIME lpLocalFileTime);
VELL_API BOOL LocalFileTimeToFileTime(const FILETIME* lpLocalFileTime, LPFILETIME lpFileTime);
// -1, 0 or 1.
VELL_API LONG CompareFileTime(const FILETIME* lpFileTime1, const FILETIME* lpFileTime2);

// A high-resolution monotonic counter; the frequency is 10 MHz.
VELL_API BOOL QueryPerformanceCounter(LARGE_INTEGER* lpPerformanceCount);
VELL_API BOOL QueryPerformanceFrequency(LARGE_INTEGER* lpFrequency);

namespace vell {

// Where GetTickCount reads its milliseconds; null is the monotonic clock. The
// UI library points it at its fake message clock while a test runs one, so
// that code which times the pen by GetTickCount follows that clock too.
typedef DWORD (*TickCountSource)();
VELL_API void SetTickCountSource(TickCountSource source);

// The wall clock that GetSystemTime, GetLocalTime, GetSystemTimeAsFileTime
// and Time read. Tests may replace the host's by a fake one: it starts at
// the given moment (seconds since 1970 UTC) and then moves on with
// GetTickCount, that is with the fake message clock while a test runs one,
// else in real time. Local time follows TZ as it is at each call.
VELL_API void SetFakeWallClock(int64_t unixSeconds);
VELL_API void UseRealWallClock();
// time(): seconds since 1970 UTC on that wall clock. The programs call this
// in place of time(); mktime and the other conversions read no clock.
VELL_API int64_t Time();

// FILETIME <-> Unix time (seconds and nanoseconds since 1970-01-01 UTC), for
// the layer's file functions. Times before 1601 clamp to 0.
VELL_API FILETIME FileTimeFromUnix(int64_t seconds, uint32_t nanoseconds);
// Seconds since 1970 (rounded down) and the nanoseconds within that second.
VELL_API int64_t FileTimeToUnix(const FILETIME& ft, uint32_t* nanoseconds = nullptr);

}  // namespace vell

// Time.cpp: clocks and calendar conversions.
#include "kernel/Time.h"

#include <time.h>

#include <atomic>

#include "kernel/TimeZoneLock.h"

namespace {

// Reads the clocks and converts between FILETIME ticks, Unix seconds and calendar fields.
// Conversions work on signed 64-bit counts of 100 ns ticks, with dates passing through day numbers
// relative to 1970 and local times through the zone offset at the moment concerned. Every
// wall-clock reader takes its moment from NowAsFileTime, which uses the host's clock or a fake one
// that advances with GetTickCount. GetTickCount in turn may follow a replaceable source, whereas
// QueryPerformanceCounter reads the monotonic clock directly and follows neither replacement.
constexpr int64_t kTicksPerSecond = 10'000'000;
constexpr int64_t kTicksPerDay = 86'400 * kTicksPerSecond;
// 1601-01-01 to 1970-01-01.
constexpr int64_t kDaysTo1970 = 134'774;
constexpr int64_t kUnixEpochTicks = kDaysTo1970 * kTicksPerDay;  // 116444736000000000
// The largest value that also fits a signed 64-bit integer, so tick arithmetic can go below zero
// and be checked.
constexpr uint64_t kMaxFileTime = 0x7FFFFFFFFFFFFFFFull;

uint64_t ToU64(const FILETIME& ft) { return (uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime; }

FILETIME FromU64(uint64_t v) {
    FILETIME ft;
    ft.dwLowDateTime = DWORD(v);
    ft.dwHighDateTime = DWORD(v >> 32);
    return ft;
}

bool IsLeap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int64_t y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Needs m within 1 to 12, as it indexes the table with m - 1.
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back
// (the era-based algorithm: exact for any year, no tables).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // January and February count as the end of the previous year, which puts the leap day last.
    // 1970-01-01 becomes year 1969, era 4, year 369 of the era and day 306 from 1 March; that
    // gives 584388 + 135080 - 719468 = 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    // Day of the year counted from 1 March: 1 March gives 0 and 1 April gives (153 + 2) / 5 = 31.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + int64_t(doe) - 719468;
}

void CivilFromDays(int64_t z, int64_t* y, unsigned* m, unsigned* d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    // Takes the leap days out before dividing by 365. On the last day of an era, 146096 - 100 + 4
    // - 1 = 145999, which gives year 399; without the corrections it would give 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // The month counted from March as 0, hence the shift back and the added year for January and
    // February.
    const unsigned mp = (5 * doy + 2) / 153;
    *d = doy - (153 * mp + 2) / 5 + 1;
    *m = mp < 10 ? mp + 3 : mp - 9;
    *y = int64_t(yoe) + era * 400 + (*m <= 2);
}

int64_t FloorDiv(int64_t a, int64_t b) {
    // Integer division rounds toward zero, so a quotient with mixed signs and a remainder must go
    // one lower: -1 by 10,000,000 gives -1, not 0.
    int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The local zone's offset from UTC, in seconds, at a moment (Unix seconds).
int64_t UtcOffsetAt(int64_t unixSeconds) {
    // tzset changes process-wide state, so the lock covers both it and the conversion that depends
    // on it.
    std::lock_guard<std::mutex> g(vell::TimeZoneLock());
    // TZ may have changed since the last conversion (tests set it): read it again.
    tzset();
    time_t t = time_t(unixSeconds);
    struct tm tm {};
    // A moment that cannot be broken down is treated as UTC.
    if (!localtime_r(&t, &tm)) return 0;
    return tm.tm_gmtoff;
}

bool AddTicks(uint64_t v, int64_t delta, uint64_t* out) {
    int64_t r;
    // Fails when the sum overflows or falls before 1601, for example tick 0 moved to a zone west
    // of UTC; out is then left untouched.
    if (__builtin_add_overflow(int64_t(v), delta, &r) || r < 0) return false;
    *out = uint64_t(r);
    return true;
}

// The fake wall clock: a moment and the tick count when it was set; it moves
// on with GetTickCount (the fake message clock while a test runs one).
std::atomic<bool> g_fakeWall{false};
std::atomic<int64_t> g_fakeWallMs{0};
std::atomic<DWORD> g_fakeWallTick{0};

FILETIME NowAsFileTime() {
    if (g_fakeWall.load()) {
        // The DWORD subtraction survives a wrap of the tick count: from 0xFFFFFFF0 to 0x10 is 32
        // ms. It holds while less than 2^32 ms have passed since the clock was set.
        int64_t ms = g_fakeWallMs.load() + int64_t(DWORD(GetTickCount() - g_fakeWallTick.load()));
        // Rounds down before 1970 too: -1 ms gives second -1 and leaves 999 ms, so the nanoseconds
        // are never negative.
        int64_t seconds = ms >= 0 ? ms / 1000 : -((999 - ms) / 1000);
        return vell::FileTimeFromUnix(seconds, uint32_t(ms - seconds * 1000) * 1'000'000u);
    }
    struct timespec ts {};
    clock_gettime(CLOCK_REALTIME, &ts);
    return vell::FileTimeFromUnix(ts.tv_sec, uint32_t(ts.tv_nsec));
}

}  // namespace

namespace vell {

FILETIME FileTimeFromUnix(int64_t seconds, uint32_t nanoseconds) {
    // The spare second leaves room for the nanoseconds, and clamping first keeps large values from
    // overflowing the multiplication.
    const int64_t maxSeconds = (int64_t(kMaxFileTime) - kUnixEpochTicks) / kTicksPerSecond - 1;
    if (seconds > maxSeconds) return FromU64(kMaxFileTime);
    int64_t ticks = seconds * kTicksPerSecond + kUnixEpochTicks + int64_t(nanoseconds % 1'000'000'000u) / 100;
    return FromU64(ticks < 0 ? 0 : uint64_t(ticks));
}

int64_t FileTimeToUnix(const FILETIME& ft, uint32_t* nanoseconds) {
    // The mask drops the top bit so that the value stays non-negative as a signed number.
    const int64_t ticks = int64_t(ToU64(ft) & kMaxFileTime) - kUnixEpochTicks;
    const int64_t seconds = FloorDiv(ticks, kTicksPerSecond);
    // Rounding down keeps this part positive: one tick before 1970 gives second -1 and 999,999,900
    // ns.
    if (nanoseconds) *nanoseconds = uint32_t((ticks - seconds * kTicksPerSecond) * 100);
    return seconds;
}

}  // namespace vell

namespace {
std::atomic<vell::TickCountSource> g_tickSource{nullptr};
}  // namespace

void vell::SetTickCountSource(TickCountSource source) { g_tickSource = source; }

void vell::SetFakeWallClock(int64_t unixSeconds) {
    g_fakeWallMs = unixSeconds * 1000;
    // The base comes from the tick source in force now, so switching the source afterwards would
    // subtract readings of two different clocks.
    g_fakeWallTick = GetTickCount();
    // Set last, so that a reader that finds the fake clock switched on also finds its moment and
    // base tick.
    g_fakeWall = true;
}

void vell::UseRealWallClock() { g_fakeWall = false; }

int64_t vell::Time() {
    FILETIME now = NowAsFileTime();
    return FileTimeToUnix(now);
}

DWORD GetTickCount() {
    // Loaded once, so a concurrent change to null cannot fall between the test and the call.
    if (vell::TickCountSource source = g_tickSource.load()) return source();
    struct timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return DWORD(uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1'000'000u);
}

void GetSystemTimeAsFileTime(LPFILETIME lpSystemTimeAsFileTime) {
    if (lpSystemTimeAsFileTime) *lpSystemTimeAsFileTime = NowAsFileTime();
}

void GetSystemTime(LPSYSTEMTIME lpSystemTime) {
    if (!lpSystemTime) return;
    FILETIME now = NowAsFileTime();
    FileTimeToSystemTime(&now, lpSystemTime);
}

void GetLocalTime(LPSYSTEMTIME lpSystemTime) {
    if (!lpSystemTime) return;
    FILETIME now = NowAsFileTime(), local;
    // Near the ends of the range the shifted time may not be representable; UTC is shown then.
    if (!FileTimeToLocalFileTime(&now, &local)) local = now;
    FileTimeToSystemTime(&local, lpSystemTime);
}

BOOL SetLocalTime(const SYSTEMTIME*) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
}

BOOL SetSystemTime(const SYSTEMTIME*) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* st, LPFILETIME lpFileTime) {
    // The month is checked before DaysInMonth uses it as an index.
    if (!st || !lpFileTime || st->wYear < 1601 || st->wYear > 30827 || st->wMonth < 1 || st->wMonth > 12 ||
        st->wDay < 1 || st->wDay > DaysInMonth(st->wYear, st->wMonth) || st->wHour > 23 || st->wMinute > 59 ||
        st->wSecond > 59 || st->wMilliseconds > 999) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const int64_t days = DaysFromCivil(st->wYear, st->wMonth, st->wDay) + kDaysTo1970;
    const int64_t seconds = (int64_t(st->wHour) * 60 + st->wMinute) * 60 + st->wSecond;
    *lpFileTime = FromU64(uint64_t(days * kTicksPerDay + seconds * kTicksPerSecond + int64_t(st->wMilliseconds) * 10'000));
    return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* lpFileTime, LPSYSTEMTIME st) {
    // The upper limit keeps the signed value non-negative, so plain division and remainder below
    // already round down.
    if (!lpFileTime || !st || ToU64(*lpFileTime) > kMaxFileTime) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const int64_t v = int64_t(ToU64(*lpFileTime));
    const int64_t days = v / kTicksPerDay;
    const int64_t rest = v % kTicksPerDay;
    int64_t y;
    unsigned m, d;
    CivilFromDays(days - kDaysTo1970, &y, &m, &d);
    st->wYear = WORD(y);
    st->wMonth = WORD(m);
    st->wDay = WORD(d);
    // Day 0 gives 1, Monday; 1970-01-01 is day 134774 and gives 134775 % 7 = 4, Thursday.
    st->wDayOfWeek = WORD((days + 1) % 7);  // 1601-01-01 was a Monday
    const int64_t seconds = rest / kTicksPerSecond;
    st->wHour = WORD(seconds / 3600);
    st->wMinute = WORD(seconds / 60 % 60);
    st->wSecond = WORD(seconds % 60);
    st->wMilliseconds = WORD(rest % kTicksPerSecond / 10'000);
    return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* lpFileTime, LPFILETIME lpLocalFileTime) {
    uint64_t out;
    if (!lpFileTime || !lpLocalFileTime ||
        !AddTicks(ToU64(*lpFileTime), UtcOffsetAt(vell::FileTimeToUnix(*lpFileTime)) * kTicksPerSecond, &out)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *lpLocalFileTime = FromU64(out);
    return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* lpLocalFileTime, LPFILETIME lpFileTime) {
    if (!lpLocalFileTime || !lpFileTime) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The offset to subtract is the one in force at the result: guess with the
    // offset at the local reading taken as UTC, then correct once.
    const int64_t local = vell::FileTimeToUnix(*lpLocalFileTime);
    const int64_t off1 = UtcOffsetAt(local);
    int64_t offset = off1;
    const int64_t off2 = UtcOffsetAt(local - off1);
    // Take a zone that goes from +1 h to +2 h at 01:00 UTC. Local 01:30 that day first guesses +2
    // h, but 23:30 UTC has +1 h, and 00:30 UTC confirms it. Local 02:30, which is skipped,
    // confirms neither offset and keeps the first guess.
    if (off2 != off1 && UtcOffsetAt(local - off2) == off2) offset = off2;
    uint64_t out;
    if (!AddTicks(ToU64(*lpLocalFileTime), -offset * kTicksPerSecond, &out)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *lpFileTime = FromU64(out);
    return TRUE;
}

LONG CompareFileTime(const FILETIME* lpFileTime1, const FILETIME* lpFileTime2) {
    // Both pointers must be valid, as there is no null check here.
    const uint64_t a = ToU64(*lpFileTime1), b = ToU64(*lpFileTime2);
    return a < b ? -1 : a > b ? 1 : 0;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* lpPerformanceCount) {
    if (!lpPerformanceCount) return FALSE;
    struct timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Counts in 100 ns units, which must agree with the rate that QueryPerformanceFrequency
    // reports.
    lpPerformanceCount->QuadPart = LONGLONG(ts.tv_sec) * kTicksPerSecond + ts.tv_nsec / 100;
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* lpFrequency) {
    if (!lpFrequency) return FALSE;
    lpFrequency->QuadPart = kTicksPerSecond;
    return TRUE;
}

// Calendar conversions, local time by the zone's rules, and the clocks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "kernel/Sync.h"
#include "kernel/Time.h"

namespace {

// Checks calendar conversion, zone handling and the clocks, mostly by comparing 64-bit tick
// counts. A FILETIME counts units of 100 ns since 1601 in two 32-bit halves; Ft and U64 split and
// join them, and St builds the calendar form. Conversions are run forwards and back, so an error
// in one direction can't hide in the other. The zone and the fake wall clock are process-wide:
// ScopedTimeZone restores the first when it goes out of scope, and the test that sets the second
// resets it itself.
FILETIME Ft(uint64_t v) { return FILETIME{DWORD(v), DWORD(v >> 32)}; }
// The high word is widened before the shift, as shifting a 32-bit value by 32 is undefined.
uint64_t U64(const FILETIME& ft) { return (uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime; }

// Does no range checks, so the tests can build invalid dates with it. wDayOfWeek stays 0, which is
// why expected weekdays are listed separately.
SYSTEMTIME St(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    SYSTEMTIME st{};
    st.wYear = WORD(y);
    st.wMonth = WORD(mo);
    st.wDay = WORD(d);
    st.wHour = WORD(h);
    st.wMinute = WORD(mi);
    st.wSecond = WORD(s);
    st.wMilliseconds = WORD(ms);
    return st;
}

// Sets the process's time zone for one test and restores it afterwards.
class ScopedTimeZone {
public:
    // Keeps a copy of the old value, because setenv may invalidate the pointer from getenv. tzset
    // makes the C library take up the new zone.
    explicit ScopedTimeZone(const char* tz) {
        if (const char* old = getenv("TZ")) old_ = old, hadOld_ = true;
        setenv("TZ", tz, 1);
        tzset();
    }
    // An unset TZ is not the same as an empty one, so hadOld_ decides between restoring and
    // removing it.
    ~ScopedTimeZone() {
        if (hadOld_)
            setenv("TZ", old_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::string old_;
    bool hadOld_ = false;
};

}  // namespace

TEST(Time, KnownDatesConvertBothWays) {
    // One millisecond is 10,000 units: 1900-02-28 23:59:59.999 and 1900-03-01 differ by exactly
    // that, which leaves no room for a February 29.
    struct Case {
        SYSTEMTIME st;
        WORD dayOfWeek;  // 0 = Sunday
        uint64_t ft;
    } cases[] = {
        {St(1601, 1, 1), 1, 0ull},
        {St(1900, 2, 28, 23, 59, 59, 999), 3, 94405823999990000ull},  // 1900 is no leap year
        {St(1900, 3, 1), 4, 94405824000000000ull},
        {St(1970, 1, 1), 4, 116444736000000000ull},
        {St(2000, 2, 29, 12, 34, 56, 789), 2, 125963012967890000ull},  // 2000 is one
        {St(2024, 2, 29, 0, 0, 0, 1), 4, 133536384000010000ull},
        {St(2038, 1, 19, 3, 14, 8), 2, 137919572480000000ull},  // past 32-bit Unix time
        {St(2100, 3, 1, 6, 7, 8, 9), 1, 157520380280090000ull},
        {St(9999, 12, 31, 23, 59, 59, 999), 5, 2650467743999990000ull},
        {St(30827, 12, 31, 23, 59, 59, 999), 5, 0x7FFF35F4F06C58F0ull},  // the last valid one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.st.wYear) + "-" + std::to_string(c.st.wMonth) + "-" + std::to_string(c.st.wDay));
        FILETIME ft{};
        ASSERT_TRUE(SystemTimeToFileTime(&c.st, &ft));
        EXPECT_EQ(U64(ft), c.ft);
        SYSTEMTIME back{};
        ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
        EXPECT_EQ(back.wYear, c.st.wYear);
        EXPECT_EQ(back.wMonth, c.st.wMonth);
        EXPECT_EQ(back.wDay, c.st.wDay);
        EXPECT_EQ(back.wHour, c.st.wHour);
        EXPECT_EQ(back.wMinute, c.st.wMinute);
        EXPECT_EQ(back.wSecond, c.st.wSecond);
        EXPECT_EQ(back.wMilliseconds, c.st.wMilliseconds);
        // The weekday comes from the tick count alone, since the input left it at 0.
        EXPECT_EQ(back.wDayOfWeek, c.dayOfWeek);
    }
}

TEST(Time, InvalidFieldsAreRefused) {
    // Most cases sit one step outside a valid range: 1600-12-31 is the day before the count
    // begins, and 30828 is the year after the last one accepted.
    struct Case {
        const char* what;
        SYSTEMTIME st;
    } cases[] = {
        {"year 1600", St(1600, 12, 31)},
        {"year 30828", St(30828, 1, 1)},
        {"month 0", St(2020, 0, 1)},
        {"month 13", St(2020, 13, 1)},
        {"day 0", St(2020, 1, 0)},
        {"April 31", St(2021, 4, 31)},
        {"February 29 of 1900", St(1900, 2, 29)},
        {"February 29 of 2023", St(2023, 2, 29)},
        {"February 30 of 2000", St(2000, 2, 30)},
        {"hour 24", St(2020, 1, 1, 24)},
        {"minute 60", St(2020, 1, 1, 0, 60)},
        {"second 60", St(2020, 1, 1, 0, 0, 60)},
        {"1000 ms", St(2020, 1, 1, 0, 0, 0, 1000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FILETIME ft = Ft(123);
        // Clears the error left by the previous case, which would otherwise satisfy the check
        // below.
        SetLastError(0);
        EXPECT_FALSE(SystemTimeToFileTime(&c.st, &ft));
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    }
    SYSTEMTIME st{};
    // With the top bit set the value is refused; one unit less is the largest that converts. It
    // falls in 30828, a year that SystemTimeToFileTime rejects, so the two directions have
    // different limits.
    FILETIME top = Ft(0x8000000000000000ull);
    EXPECT_FALSE(FileTimeToSystemTime(&top, &st));
    FILETIME last = Ft(0x7FFFFFFFFFFFFFFFull);
    ASSERT_TRUE(FileTimeToSystemTime(&last, &st));
    EXPECT_EQ(st.wYear, 30828);
}

TEST(Time, RoundTripAcrossTheCalendar) {
    // Every 1237th day from 1601 to beyond 9999, at an odd time of day: the
    // conversion is exact both ways and the weekday advances day by day.
    const uint64_t day = 864000000000ull;
    const uint64_t timeOfDay = 45296789ull * 10000;  // 12:34:56.789
    uint64_t prevDays = 0;
    // 1601-01-01 was a Monday. The first pass adds 0 days and expects 1; the next adds 1237, which
    // is 5 modulo 7, and expects 6, a Saturday.
    WORD prevDow = 1;
    for (uint64_t days = 0; days < 3'000'000; days += 1237) {
        FILETIME ft = Ft(days * day + timeOfDay);
        SYSTEMTIME st{};
        ASSERT_TRUE(FileTimeToSystemTime(&ft, &st)) << days;
        FILETIME back{};
        ASSERT_TRUE(SystemTimeToFileTime(&st, &back)) << days;
        ASSERT_EQ(U64(back), U64(ft)) << st.wYear << "-" << st.wMonth << "-" << st.wDay;
        ASSERT_EQ(st.wDayOfWeek, (prevDow + (days - prevDays)) % 7) << days;
        prevDays = days;
        prevDow = st.wDayOfWeek;
    }
}

TEST(Time, LocalTimeFollowsTheZoneRulesOfThatMoment) {
    // A POSIX rule string, in which -1 means one hour ahead of UTC. Summer time runs from the last
    // Sunday in March at 02:00 to the last Sunday in October at 03:00, and no zone database is
    // needed.
    ScopedTimeZone tz("CET-1CEST,M3.5.0,M10.5.0/3");
    // The last two cases are one second apart in UTC, yet local time jumps from 01:59:59 to
    // 03:00:00. No case falls in the hour repeated in autumn, so the way back has a single answer.
    struct Case {
        const char* what;
        SYSTEMTIME utc;
        SYSTEMTIME local;
    } cases[] = {
        {"winter", St(2024, 1, 15, 12, 0, 0, 250), St(2024, 1, 15, 13, 0, 0, 250)},
        {"summer", St(2024, 7, 15, 12, 0), St(2024, 7, 15, 14, 0)},
        {"past midnight", St(2024, 12, 31, 23, 30), St(2025, 1, 1, 0, 30)},
        {"before 1970", St(1965, 1, 31, 23, 0), St(1965, 2, 1, 0, 0)},
        {"just before summer time", St(2024, 3, 31, 0, 59, 59), St(2024, 3, 31, 1, 59, 59)},
        {"summer time begins", St(2024, 3, 31, 1, 0), St(2024, 3, 31, 3, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FILETIME utc{}, local{}, expected{}, back{};
        ASSERT_TRUE(SystemTimeToFileTime(&c.utc, &utc));
        ASSERT_TRUE(SystemTimeToFileTime(&c.local, &expected));
        ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local));
        EXPECT_EQ(U64(local), U64(expected));
        ASSERT_TRUE(LocalFileTimeToFileTime(&local, &back));
        EXPECT_EQ(U64(back), U64(utc));
    }
    // A local time inside the hour skipped in spring still converts.
    SYSTEMTIME gap = St(2024, 3, 31, 2, 30);
    FILETIME gapLocal{}, gapUtc{};
    ASSERT_TRUE(SystemTimeToFileTime(&gap, &gapLocal));
    // Only success is required; which moment the skipped time maps to is left open.
    EXPECT_TRUE(LocalFileTimeToFileTime(&gapLocal, &gapUtc));

    // GetLocalTime is GetSystemTime moved by today's offset (1 or 2 hours).
    SYSTEMTIME nowUtc{}, nowLocal{};
    GetSystemTime(&nowUtc);
    GetLocalTime(&nowLocal);
    FILETIME a{}, b{};
    ASSERT_TRUE(SystemTimeToFileTime(&nowUtc, &a));
    ASSERT_TRUE(SystemTimeToFileTime(&nowLocal, &b));
    // 600,000,000 units make a minute. The division truncates, so a difference slightly under the
    // full offset gives 59 or 119. The signed casts keep a negative difference negative.
    const int64_t minutes = (int64_t(U64(b)) - int64_t(U64(a))) / 600'000'000;
    EXPECT_TRUE(minutes == 60 || minutes == 120 || minutes == 59 || minutes == 119) << minutes;
}

TEST(Time, CompareAndUnixConversion) {
    // hi has the smaller low word, 4 against 5, so comparing the low words first would give the
    // wrong order.
    FILETIME lo = Ft(5), hi = Ft(0x100000004ull);  // the high word decides
    EXPECT_EQ(CompareFileTime(&lo, &hi), -1);
    EXPECT_EQ(CompareFileTime(&hi, &lo), 1);
    EXPECT_EQ(CompareFileTime(&hi, &hi), 0);

    EXPECT_EQ(U64(vell::FileTimeFromUnix(0, 0)), 116444736000000000ull);
    // One second is 10,000,000 units and 123456789 ns gives 1,234,567 more; the remaining 89 ns
    // are dropped.
    EXPECT_EQ(U64(vell::FileTimeFromUnix(1, 123456789)), 116444736000000000ull + 11234567);
    // 1601 lies about 11.6 billion seconds before 1970, so this moment can't be represented and
    // becomes 0.
    EXPECT_EQ(U64(vell::FileTimeFromUnix(-20'000'000'000LL, 0)), 0u);  // before 1601
    uint32_t ns = 0;
    // One unit before 1970 rounds down to second -1 plus 999,999,900 ns, so the nanoseconds never
    // turn negative.
    EXPECT_EQ(vell::FileTimeToUnix(Ft(116444736000000000ull - 1), &ns), -1);
    EXPECT_EQ(ns, 999999900u);
    EXPECT_EQ(vell::FileTimeToUnix(vell::FileTimeFromUnix(1700000000, 500), &ns), 1700000000);
    EXPECT_EQ(ns, 500u);

    SYSTEMTIME st = St(2024, 1, 1);
    // Refused even though the date is valid, so a program can't change the machine's clock.
    EXPECT_FALSE(SetLocalTime(&st));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
}

TEST(Time, ClocksRunForward) {
    const DWORD t0 = GetTickCount();
    LARGE_INTEGER f{}, c0{}, c1{};
    ASSERT_TRUE(QueryPerformanceFrequency(&f));
    EXPECT_EQ(f.QuadPart, 10'000'000);
    ASSERT_TRUE(QueryPerformanceCounter(&c0));
    Sleep(60);
    const DWORD t1 = GetTickCount();
    ASSERT_TRUE(QueryPerformanceCounter(&c1));
    // The unsigned subtraction stays right even if the tick count wraps to 0 between the readings.
    EXPECT_GE(DWORD(t1 - t0), 60u);
    // At 10,000,000 counts a second, one millisecond is 10,000 counts, so 60 ms must show at least
    // 600,000.
    EXPECT_GE(c1.QuadPart - c0.QuadPart, 60 * 10'000);

    SYSTEMTIME now{};
    GetSystemTime(&now);
    EXPECT_GE(now.wYear, 2024);
    FILETIME ft{};
    EXPECT_TRUE(SystemTimeToFileTime(&now, &ft));
}

TEST(Time, FakeWallClockStartsWhereToldAndFollowsTheZone) {
    ScopedTimeZone berlin("Europe/Berlin");
    const int64_t moment = 1806210000;  // 2027-03-28 05:00 UTC, the first morning of summer time
    vell::SetFakeWallClock(moment);
    EXPECT_GE(vell::Time(), moment);
    // The minute of slack allows the fake clock to move on between the calls.
    EXPECT_LT(vell::Time(), moment + 60);
    SYSTEMTIME utc{}, local{};
    GetSystemTime(&utc);
    GetLocalTime(&local);
    EXPECT_EQ(utc.wHour, 5);
    // Summer time began at 01:00 UTC, four hours earlier, so Berlin is already two hours ahead.
    EXPECT_EQ(local.wHour, 7);
    {
        // TZ is read again at each call.
        ScopedTimeZone tokyo("Asia/Tokyo");
        GetLocalTime(&local);
        // Tokyo is nine hours ahead of UTC: 5 + 9 = 14. Leaving the block brings Berlin back.
        EXPECT_EQ(local.wHour, 14);
    }
    // Only EXPECTs come before this, so the real clock returns even after a failed check.
    vell::UseRealWallClock();
    // The two clocks are read one after the other, and a second may tick over in between.
    EXPECT_LE(std::llabs(vell::Time() - int64_t(std::time(nullptr))), 1);
}

// System information: the fixed version, memory counters, the heap's
// compaction, the power status (and its test override) and the device
// folders under VELL_HOME.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "kernel/FakeResources.h"
#include "kernel/SystemInfo.h"
#include "TestSupport.h"
#include "kernel/Utf.h"

namespace fs = std::filesystem;

// Checks the system queries a program makes against a Linux process: version, memory, heap, power
// and folders. Output records are often filled with a byte pattern first, so that a field the call
// leaves alone shows up. Two tests steer the answers through the environment variables VELL_POWER
// and VELL_HOME, and one through a fake memory figure. That state belongs to the whole process, so
// each of them puts it back before it ends.
TEST(SystemInfo, VersionIsTheOneEveryFeatureNeeds) {
    OSVERSIONINFO vi;
    memset(&vi, 0xAB, sizeof vi);
    vi.dwOSVersionInfoSize = sizeof vi;
    ASSERT_TRUE(GetVersionEx(&vi));
    EXPECT_EQ(vi.dwOSVersionInfoSize, sizeof vi);
    EXPECT_EQ(vi.dwMajorVersion, 4u);
    EXPECT_EQ(vi.dwMinorVersion, 21u);
    EXPECT_EQ(vi.dwBuildNumber, 0u);
    EXPECT_EQ(vi.dwPlatformId, (DWORD)VER_PLATFORM_WIN32_CE);
    EXPECT_EQ(vi.szCSDVersion[0], u'\0');
    EXPECT_FALSE(GetVersionEx(nullptr));
}

TEST(SystemInfo, MemoryStatusIsConsistent) {
    MEMORYSTATUS ms;
    GlobalMemoryStatus(&ms);
    EXPECT_EQ(ms.dwLength, sizeof ms);
    EXPECT_GT(ms.dwTotalPhys, SIZE_T(16) << 20);
    EXPECT_GT(ms.dwAvailPhys, 0u);
    EXPECT_LE(ms.dwAvailPhys, ms.dwTotalPhys);
    EXPECT_LE(ms.dwMemoryLoad, 100u);
    EXPECT_GE(ms.dwTotalPageFile, ms.dwTotalPhys);
    EXPECT_LE(ms.dwAvailPageFile, ms.dwTotalPageFile);
    EXPECT_GT(ms.dwAvailVirtual, 0u);
    EXPECT_LE(ms.dwAvailVirtual, ms.dwTotalVirtual);

    // The test hook: a device short of memory.
    vell::test::FakeAvailablePhysicalMemory(300 * 1024);
    // Only the available figure is faked; the total must still match the first reading.
    MEMORYSTATUS low;
    GlobalMemoryStatus(&low);
    EXPECT_EQ(low.dwAvailPhys, SIZE_T(300 * 1024));
    EXPECT_EQ(low.dwTotalPhys, ms.dwTotalPhys);
    // The checks before this are EXPECTs, so a failure still gets here and the fake does not leak
    // into later tests.
    vell::test::ClearFakeAvailablePhysicalMemory();
    GlobalMemoryStatus(&low);
    EXPECT_GT(low.dwAvailPhys, SIZE_T(300 * 1024));
}

namespace {

// The second number in statm is the resident size in pages, not bytes. If the file can't be
// opened, the result stays 0.
long ResidentPages() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident;
}

}  // namespace

// What a worker thread allocated in small blocks and freed stays with the
// process (a block still held after it keeps the heap from shrinking by
// itself) until the heap is compacted.
TEST(SystemInfo, HeapCompactHandsAWorkersFreedBlocksBack) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator keeps its pages whatever the C library's heap does";
#endif
    EXPECT_EQ(HeapCompact(nullptr, 0), 0u);
    SYSTEM_INFO si{};
    GetSystemInfo(&si);
    const long page = long(si.dwPageSize);
    // 400 * 100000 is 40,000,000 bytes. Blocks this small come from the allocator's heap; large
    // ones could be mapped singly and returned as soon as they are freed.
    constexpr size_t kBlock = 400, kBlocks = 100000;  // 40 MB in blocks the heap keeps
    std::vector<char*> held;
    std::thread worker([&] {
        std::vector<char*> blocks;
        for (size_t i = 0; i < kBlocks; ++i) {
            blocks.push_back(static_cast<char*>(std::malloc(kBlock)));
            // Writing to the block makes its pages resident; untouched memory would not count in
            // ResidentPages.
            std::memset(blocks.back(), 1, kBlock);
        }
        // Allocated after all the others, so it tends to sit above them and pin the heap's end.
        // The vector needs no lock, as the main thread reads it only after the join.
        held.push_back(static_cast<char*>(std::malloc(kBlock)));
        for (char* b : blocks) std::free(b);
    });
    worker.join();
    const long before = ResidentPages();
    EXPECT_NE(HeapCompact(GetProcessHeap(), 0), 0u);
    const long after = ResidentPages();
    // At least half must come back: over 20,000,000 bytes, or 4883 pages of 4096 bytes.
    EXPECT_GT((before - after) * page, long(kBlock * kBlocks / 2)) << before << " -> " << after << " pages";
    for (char* b : held) std::free(b);
}

TEST(SystemInfo, PowerStatus) {
    struct Case { const char* env; BYTE ac; BYTE flag; BYTE percent; };
    // A null env means the variable is unset, which must read like "ac". A charge of 250 is capped
    // at 100, while 20 counts as low and 3 as critical.
    const Case cases[] = {
        {nullptr, AC_LINE_ONLINE, BATTERY_FLAG_HIGH, 100},
        {"ac", AC_LINE_ONLINE, BATTERY_FLAG_HIGH, 100},
        {"battery:80", AC_LINE_OFFLINE, BATTERY_FLAG_HIGH, 80},
        {"battery:20", AC_LINE_OFFLINE, BATTERY_FLAG_LOW, 20},
        {"battery:3", AC_LINE_OFFLINE, BATTERY_FLAG_CRITICAL, 3},
        {"battery:250", AC_LINE_OFFLINE, BATTERY_FLAG_HIGH, 100},
        {"charging:50", AC_LINE_ONLINE, BATTERY_FLAG_HIGH | BATTERY_FLAG_CHARGING, 50},
        {"none", AC_LINE_ONLINE, BATTERY_FLAG_NO_BATTERY, BATTERY_PERCENTAGE_UNKNOWN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.env ? c.env : "(unset)");
        if (c.env) setenv("VELL_POWER", c.env, 1);
        else unsetenv("VELL_POWER");
        SYSTEM_POWER_STATUS_EX s;
        memset(&s, 0xCD, sizeof s);
        ASSERT_TRUE(GetSystemPowerStatusEx(&s, TRUE));
        EXPECT_EQ(s.ACLineStatus, c.ac);
        EXPECT_EQ(s.BatteryFlag, c.flag);
        EXPECT_EQ(s.BatteryLifePercent, c.percent);
        EXPECT_EQ(s.BatteryLifeTime, BATTERY_LIFE_UNKNOWN);

        SYSTEM_POWER_STATUS_EX2 s2;
        // The same fill as for s, because the memcmp below also covers bytes that neither call may
        // write.
        memset(&s2, 0xCD, sizeof s2);
        EXPECT_EQ(GetSystemPowerStatusEx2(&s2, sizeof s2, FALSE), sizeof s2);
        EXPECT_EQ(memcmp(&s2, &s, sizeof s), 0);  // the same head
        EXPECT_EQ(s2.BatteryChemistry, BATTERY_CHEMISTRY_UNKNOWN);
    }
    unsetenv("VELL_POWER");

    // A short record is filled only as far as it goes.
    SYSTEM_POWER_STATUS_EX2 s2;
    memset(&s2, 0xCD, sizeof s2);
    // Four bytes reach ACLineStatus but stop short of BatteryLifeTime, which must keep the fill
    // pattern.
    EXPECT_EQ(GetSystemPowerStatusEx2(&s2, 4, FALSE), 4u);
    EXPECT_EQ(s2.ACLineStatus, AC_LINE_ONLINE);
    EXPECT_EQ(s2.BatteryLifeTime, 0xCDCDCDCDu);
}

TEST(SystemInfo, DeviceFoldersLiveInVellHomeAndAreCreated) {
    // Copied into a string because the setenv below may invalidate the pointer getenv returned.
    std::string home = getenv("VELL_HOME");
    // Removed first, so the folder found afterwards must have been made by WindowsDir.
    fs::remove_all(home + "/Windows");
    EXPECT_EQ(vell::WindowsDir(), vell::FromUtf8(home + "/Windows"));
    EXPECT_TRUE(fs::is_directory(home + "/Windows"));
    EXPECT_EQ(vell::MyDocumentsDir(), vell::FromUtf8(home + "/My Documents"));
    EXPECT_TRUE(fs::is_directory(home + "/My Documents"));

    // VELL_HOME is read at every call.
    std::string other = vtest::MakeTempSubdir("home");
    setenv("VELL_HOME", other.c_str(), 1);
    EXPECT_EQ(vell::WindowsDir(), vell::FromUtf8(other + "/Windows"));
    EXPECT_TRUE(fs::is_directory(other + "/Windows"));
    setenv("VELL_HOME", home.c_str(), 1);
}

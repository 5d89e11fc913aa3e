// SystemInfo.cpp: version, memory, processor and power answers, and the device folders.
#include "kernel/SystemInfo.h"

#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "kernel/FakeResources.h"
#include "kernel/Utf.h"
#include "kernel/VellHome.h"

// Answers questions about the system from fixed values, from the kernel's counters (through /proc
// and sysconf) and, for power, from an environment variable. The memory query reads its counters
// afresh on every call, falls back to sysconf where they are absent, and lets an atomic override
// replace the available amount. Both power queries copy from one record built per call, and both
// folder queries go through one helper that creates the folder. No order of calls is needed.
BOOL GetVersionExW(LPOSVERSIONINFOW info) {
    if (!info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Saved across the memset, which would otherwise clear the size the caller filled in.
    DWORD size = info->dwOSVersionInfoSize;
    memset(info, 0, sizeof *info);
    info->dwOSVersionInfoSize = size;
    info->dwMajorVersion = 4;
    info->dwMinorVersion = 21;
    info->dwBuildNumber = 0;
    info->dwPlatformId = VER_PLATFORM_WIN32_CE;
    return TRUE;
}

BOOL GetVersionEx(LPOSVERSIONINFOW info) { return GetVersionExW(info); }

namespace {

// Reads "Name:   value kB" lines of /proc/meminfo; returns bytes, or -1 when absent.
long long MemInfoValue(const char* text, const char* name) {
    size_t n = strlen(name);
    for (const char* p = text; p && *p;) {
        // The colon check keeps a name from matching a longer one that begins with it. atoll skips
        // the blanks and stops at " kB", so "MemFree:  2048 kB" gives 2048 * 1024 = 2097152.
        if (strncmp(p, name, n) == 0 && p[n] == ':') return atoll(p + n + 1) * 1024;
        p = strchr(p, '\n');
        if (p) ++p;
    }
    return -1;
}

// Our own process's virtual size in bytes, from /proc/self/statm (its
// first field, in pages): far cheaper for the kernel to make than
// /proc/self/status, and the pre-copy asks for the memory status per block.
long long OwnVirtualSize() {
    FILE* f = fopen("/proc/self/statm", "re");
    if (!f) return 0;
    long long pages = 0;
    // A failed read counts as 0 pages, so the caller then reports the whole address space as
    // available.
    if (fscanf(f, "%lld", &pages) != 1) pages = 0;
    fclose(f);
    return pages * (long long)sysconf(_SC_PAGESIZE);
}

// The available memory FakeAvailablePhysicalMemory set; -1 while the real one is reported.
std::atomic<long long> g_fakeAvailable{-1};

}  // namespace

void vell::test::FakeAvailablePhysicalMemory(uint64_t bytes) {
    // Capped because a larger value could turn negative in the cast, and a negative value means
    // that no override is set.
    g_fakeAvailable = bytes > uint64_t(LLONG_MAX) ? LLONG_MAX : (long long)bytes;
}
void vell::test::ClearFakeAvailablePhysicalMemory() { g_fakeAvailable = -1; }

HANDLE GetProcessHeap() {
    // Only its address matters: it stays the same for the life of the process, so HeapCompact can
    // compare against it.
    static char heap;  // a handle of its own, never a kernel object
    return &heap;
}

UINT HeapCompact(HANDLE heap, DWORD) {
    if (heap != GetProcessHeap()) return 0;
    return UINT(malloc_trim(0));
}

void GlobalMemoryStatus(LPMEMORYSTATUS status) {
    if (!status) return;
    memset(status, 0, sizeof *status);
    status->dwLength = sizeof *status;

    std::string text;
    // Read in pieces until fread returns 0, since /proc files do not report their length
    // beforehand. If the open fails, the text stays empty and every lookup gives -1.
    if (FILE* f = fopen("/proc/meminfo", "re")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
        fclose(f);
    }
    long long total = MemInfoValue(text.c_str(), "MemTotal");
    long long avail = MemInfoValue(text.c_str(), "MemAvailable");
    // Kernels without MemAvailable get an estimate from free plus cached memory. A missing Cached
    // counts as 0, so its -1 is not added.
    if (avail < 0) {
        long long free = MemInfoValue(text.c_str(), "MemFree"), cached = MemInfoValue(text.c_str(), "Cached");
        if (free >= 0) avail = free + (cached > 0 ? cached : 0);
    }
    long long page = sysconf(_SC_PAGESIZE);
    if (total < 0) total = (long long)sysconf(_SC_PHYS_PAGES) * page;
    if (avail < 0) avail = (long long)sysconf(_SC_AVPHYS_PAGES) * page;
    // Applied after the fallbacks but before the limits below, so an override larger than the
    // total is reported as the total.
    if (g_fakeAvailable >= 0) avail = g_fakeAvailable;
    if (total < 0) total = 0;
    if (avail < 0) avail = 0;
    if (avail > total) avail = total;
    long long swapTotal = MemInfoValue(text.c_str(), "SwapTotal"), swapFree = MemInfoValue(text.c_str(), "SwapFree");
    if (swapTotal < 0) swapTotal = 0;
    if (swapFree < 0) swapFree = 0;

    status->dwTotalPhys = SIZE_T(total);
    status->dwAvailPhys = SIZE_T(avail);
    // With 8 GiB in total and 2 GiB available this is 6 * 100 / 8 = 75. The limits above keep it
    // within 0 to 100, and a total of 0 skips the division.
    status->dwMemoryLoad = total > 0 ? DWORD((total - avail) * 100 / total) : 0;
    status->dwTotalPageFile = SIZE_T(total + swapTotal);
    status->dwAvailPageFile = SIZE_T(avail + swapFree);
    // A 64-bit process has 128 TiB of user address space.
    const unsigned long long addressSpace = sizeof(void*) == 8 ? (1ull << 47) : (1ull << 31);
    unsigned long long used = (unsigned long long)OwnVirtualSize();
    status->dwTotalVirtual = SIZE_T(addressSpace);
    // The subtraction is unsigned and would wrap to a huge number if used exceeded addressSpace.
    status->dwAvailVirtual = SIZE_T(used < addressSpace ? addressSpace - used : 0);
}

void GetSystemInfo(LPSYSTEM_INFO info) {
    if (!info) return;
    memset(info, 0, sizeof *info);
#if defined(__x86_64__)
    info->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_AMD64;
#elif defined(__i386__)
    info->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_INTEL;
#elif defined(__aarch64__)
    info->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_ARM64;
#elif defined(__arm__)
    info->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_ARM;
#else
    info->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_UNKNOWN;
#endif
    long page = sysconf(_SC_PAGESIZE);
    info->dwPageSize = page > 0 ? DWORD(page) : 4096;
    info->dwAllocationGranularity = info->dwPageSize;
    long cpus = sysconf(_SC_NPROCESSORS_ONLN);
    info->dwNumberOfProcessors = cpus > 0 ? DWORD(cpus) : 1;
    // One bit per processor: 4 give (1 << 4) - 1 = 15. A count that reaches the mask's width takes
    // all bits directly, because shifting by the full width is undefined.
    info->dwActiveProcessorMask =
        info->dwNumberOfProcessors >= sizeof(DWORD_PTR) * 8 ? ~DWORD_PTR(0) : (DWORD_PTR(1) << info->dwNumberOfProcessors) - 1;
    info->lpMinimumApplicationAddress = reinterpret_cast<LPVOID>(uintptr_t(0x10000));
    // Both values are the last address below the top 64 KiB of the user address space.
    info->lpMaximumApplicationAddress =
        reinterpret_cast<LPVOID>(uintptr_t(sizeof(void*) == 8 ? (1ull << 47) - 0x10001 : 0x7FFEFFFFull));
}

namespace {

// The power status as VELL_POWER describes it (see the header).
SYSTEM_POWER_STATUS_EX2 PowerStatus() {
    SYSTEM_POWER_STATUS_EX2 s;
    // Clears the reserved and unmeasured fields too, as GetSystemPowerStatusEx2 copies the record
    // out as raw bytes.
    memset(&s, 0, sizeof s);
    s.ACLineStatus = AC_LINE_ONLINE;
    s.BatteryFlag = BATTERY_FLAG_HIGH;
    s.BatteryLifePercent = 100;
    s.BatteryLifeTime = BATTERY_LIFE_UNKNOWN;
    s.BatteryFullLifeTime = BATTERY_LIFE_UNKNOWN;
    s.BackupBatteryFlag = BATTERY_FLAG_NO_BATTERY;
    s.BackupBatteryLifePercent = BATTERY_PERCENTAGE_UNKNOWN;
    s.BackupBatteryLifeTime = BATTERY_LIFE_UNKNOWN;
    s.BackupBatteryFullLifeTime = BATTERY_LIFE_UNKNOWN;
    s.BatteryChemistry = BATTERY_CHEMISTRY_UNKNOWN;

    const char* v = getenv("VELL_POWER");
    if (!v || !*v) return s;
    std::string mode(v);
    // No colon means 100; otherwise the number is limited before it is narrowed to a BYTE, so
    // "battery:150" gives 100 and "battery:-5" gives 0. Text without digits gives 0.
    auto percent = [&](size_t colon) {
        long p = colon == std::string::npos ? 100 : strtol(mode.c_str() + colon + 1, nullptr, 10);
        return BYTE(p < 0 ? 0 : p > 100 ? 100 : p);
    };
    size_t colon = mode.find(':');
    // Without a colon, find returns npos and substr takes the whole string. A kind not tested
    // below, "ac" included, leaves the defaults unchanged.
    std::string kind = mode.substr(0, colon);
    if (kind == "none") {
        s.BatteryFlag = BATTERY_FLAG_NO_BATTERY;
        s.BatteryLifePercent = BATTERY_PERCENTAGE_UNKNOWN;
    } else if (kind == "battery" || kind == "charging") {
        BYTE p = percent(colon);
        s.BatteryLifePercent = p;
        s.BatteryFlag = p > 33 ? BATTERY_FLAG_HIGH : p > 5 ? BATTERY_FLAG_LOW : BATTERY_FLAG_CRITICAL;
        // Added to the level flag rather than replacing it: "charging:20" gives LOW | CHARGING,
        // 0x02 | 0x08 = 0x0A.
        if (kind == "charging") s.BatteryFlag |= BATTERY_FLAG_CHARGING;
        s.ACLineStatus = kind == "charging" ? AC_LINE_ONLINE : AC_LINE_OFFLINE;
    }
    return s;
}

}  // namespace

BOOL GetSystemPowerStatusEx(PSYSTEM_POWER_STATUS_EX pstatus, BOOL) {
    if (!pstatus) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *pstatus = PowerStatus();  // the EX2 record's head
    return TRUE;
}

DWORD GetSystemPowerStatusEx2(PSYSTEM_POWER_STATUS_EX2 p, DWORD dwLen, BOOL) {
    if (!p) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    SYSTEM_POWER_STATUS_EX2 s = PowerStatus();
    // A shorter buffer gets only the head of the record; in a longer one the bytes past the record
    // are left untouched.
    DWORD n = dwLen < sizeof s ? dwLen : DWORD(sizeof s);
    memcpy(p, &s, n);
    return n;
}

namespace vell {

static std::u16string DeviceFolder(const char* name) {
    std::string home = HomeDir();
    // Without this check an empty home would yield a path at the file system's root, such as
    // "/Windows".
    if (home.empty()) return {};
    std::string path = home + "/" + name;
    std::error_code ec;
    // The error_code form reports a file system failure without throwing, and a folder that
    // already exists is no error.
    std::filesystem::create_directories(path, ec);
    return FromHostName(path);
}

std::u16string WindowsDir() { return DeviceFolder("Windows"); }
std::u16string MyDocumentsDir() { return DeviceFolder("My Documents"); }

}  // namespace vell

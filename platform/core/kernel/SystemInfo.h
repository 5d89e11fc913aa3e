// SystemInfo.h: the platform's version, memory and power status, and the
// per-user folders the system expects on a device ("Windows", "My Documents").
#pragma once

#include <string>

#include "kernel/WinTypes.h"

// ---- version ------------------------------------------------------------------

#define VER_PLATFORM_WIN32_CE 3

typedef struct _OSVERSIONINFOW {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    WCHAR szCSDVersion[128];
} OSVERSIONINFOW, OSVERSIONINFO, *LPOSVERSIONINFOW, *LPOSVERSIONINFO;

// Always version 4.21, build 0, platform VER_PLATFORM_WIN32_CE, no service
// pack text. Version 4 is the one on which every feature the programs gate
// on the version (tool bar images, command-bar separators, help buttons) is
// present. dwOSVersionInfoSize is not checked. FALSE only for NULL.
VELL_API BOOL GetVersionEx(LPOSVERSIONINFOW lpVersionInformation);
VELL_API BOOL GetVersionExW(LPOSVERSIONINFOW lpVersionInformation);

// ---- memory --------------------------------------------------------------------

typedef struct _MEMORYSTATUS {
    DWORD dwLength;
    DWORD dwMemoryLoad;     // per cent of physical memory in use
    SIZE_T dwTotalPhys;
    SIZE_T dwAvailPhys;     // memory available to programs without swapping
    SIZE_T dwTotalPageFile; // physical memory plus swap
    SIZE_T dwAvailPageFile;
    SIZE_T dwTotalVirtual;  // the process's address space
    SIZE_T dwAvailVirtual;
} MEMORYSTATUS, *LPMEMORYSTATUS;

// Fills the record from the kernel's memory counters (byte counts).
VELL_API void GlobalMemoryStatus(LPMEMORYSTATUS lpBuffer);

// The process's heap: there is one, the C library's, whatever thread allocates.
VELL_API HANDLE GetProcessHeap();
// Hands the free pages of the process's heap (of every thread's part of it)
// back to the system, so that memory a large temporary job freed no longer
// counts as the program's. The flags are not used. Returns nonzero when
// pages were handed back, 0 when there were none (or for another handle
// than GetProcessHeap's); the platform's count of the largest free block is
// not kept.
VELL_API UINT HeapCompact(HANDLE hHeap, DWORD dwFlags);

// ---- processor -------------------------------------------------------------------

#define PROCESSOR_ARCHITECTURE_INTEL 0
#define PROCESSOR_ARCHITECTURE_ARM 5
#define PROCESSOR_ARCHITECTURE_AMD64 9
#define PROCESSOR_ARCHITECTURE_ARM64 12
#define PROCESSOR_ARCHITECTURE_UNKNOWN 0xFFFF

typedef struct _SYSTEM_INFO {
    union {
        DWORD dwOemId;
        struct {
            WORD wProcessorArchitecture;
            WORD wReserved;
        };
    };
    DWORD dwPageSize;
    LPVOID lpMinimumApplicationAddress;
    LPVOID lpMaximumApplicationAddress;
    DWORD_PTR dwActiveProcessorMask;
    DWORD dwNumberOfProcessors;
    DWORD dwProcessorType;
    DWORD dwAllocationGranularity;
    WORD wProcessorLevel;
    WORD wProcessorRevision;
} SYSTEM_INFO, *LPSYSTEM_INFO;

// Architecture, page size and the number of processors online.
VELL_API void GetSystemInfo(LPSYSTEM_INFO lpSystemInfo);

// ---- power ---------------------------------------------------------------------

#define AC_LINE_OFFLINE 0x00
#define AC_LINE_ONLINE 0x01
#define AC_LINE_BACKUP_POWER 0x02
#define AC_LINE_UNKNOWN 0xFF
#define BATTERY_FLAG_HIGH 0x01
#define BATTERY_FLAG_LOW 0x02
#define BATTERY_FLAG_CRITICAL 0x04
#define BATTERY_FLAG_CHARGING 0x08
#define BATTERY_FLAG_NO_BATTERY 0x80
#define BATTERY_FLAG_UNKNOWN 0xFF
#define BATTERY_PERCENTAGE_UNKNOWN 0xFF
#define BATTERY_LIFE_UNKNOWN 0xFFFFFFFF
#define BATTERY_CHEMISTRY_UNKNOWN 0xFF

typedef struct _SYSTEM_POWER_STATUS_EX {
    BYTE ACLineStatus;
    BYTE BatteryFlag;
    BYTE BatteryLifePercent;
    BYTE Reserved1;
    DWORD BatteryLifeTime;
    DWORD BatteryFullLifeTime;
    BYTE Reserved2;
    BYTE BackupBatteryFlag;
    BYTE BackupBatteryLifePercent;
    BYTE Reserved3;
    DWORD BackupBatteryLifeTime;
    DWORD BackupBatteryFullLifeTime;
} SYSTEM_POWER_STATUS_EX, *PSYSTEM_POWER_STATUS_EX, *LPSYSTEM_POWER_STATUS_EX;

// The EX record is the EX2 record's head.
typedef struct _SYSTEM_POWER_STATUS_EX2 : SYSTEM_POWER_STATUS_EX {
    DWORD BatteryVoltage;         // mV
    DWORD BatteryCurrent;         // mA
    DWORD BatteryAverageCurrent;  // mA
    DWORD BatteryAverageInterval; // ms
    DWORD BatterymAHourConsumed;
    DWORD BatteryTemperature;     // 0.1 degrees C
    DWORD BackupBatteryVoltage;
    BYTE BatteryChemistry;
} SYSTEM_POWER_STATUS_EX2, *PSYSTEM_POWER_STATUS_EX2, *LPSYSTEM_POWER_STATUS_EX2;

// The simulated device runs on mains power with a full battery: AC line
// online, battery flag high, 100 per cent, life times unknown, no backup
// battery. fUpdate is accepted (the answer is always fresh).
// The environment variable VELL_POWER replaces the answer, for tests:
//   "ac" (the default), "battery:N" (on battery at N per cent; flag high
//   above 33, low above 5, else critical), "charging:N" (mains power,
//   charging at N per cent) or "none" (mains power, no battery).
VELL_API BOOL GetSystemPowerStatusEx(PSYSTEM_POWER_STATUS_EX pstatus, BOOL fUpdate);
// Fills at most dwLen bytes of the record; returns the number of bytes
// filled, 0 for a NULL record.
VELL_API DWORD GetSystemPowerStatusEx2(PSYSTEM_POWER_STATUS_EX2 pSystemPowerStatusEx2, DWORD dwLen, BOOL fUpdate);

namespace vell {

// The device's "Windows" folder: HomeDir() + "/Windows", created on demand.
// No trailing "/". Both folders are empty when the per-user folder is refused.
VELL_API std::u16string WindowsDir();
// The device's "My Documents" folder: HomeDir() + "/My Documents", created on
// demand. No trailing "/".
VELL_API std::u16string MyDocumentsDir();

}  // namespace vell

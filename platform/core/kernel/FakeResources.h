// FakeResources.h: test hooks that replace what the machine reports about
// its free disk space and its free memory, for tests only.
//
// A program that copies to a small storage card or runs short of memory
// must behave as it would on such a device; these hooks let tests show it
// without filling a disk or the memory. Process-wide; each hook holds until
// it is cleared.
#pragma once

#include <cstdint>

#include "kernel/WinTypes.h"

namespace vell::test {

// GetDiskFreeSpaceEx reports `bytes` as the bytes free (for the caller and
// in all) of every existing folder; the total stays the real one.
VELL_API void FakeDiskFreeSpace(uint64_t bytes);
VELL_API void ClearFakeDiskFreeSpace();
// GlobalMemoryStatus reports `bytes` as the available physical memory
// (dwAvailPhys, at most the total; the memory load follows).
VELL_API void FakeAvailablePhysicalMemory(uint64_t bytes);
VELL_API void ClearFakeAvailablePhysicalMemory();

}  // namespace vell::test

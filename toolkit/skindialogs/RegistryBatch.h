// RegistryBatch.h: the registry writes a thread makes through the value
// helpers (RegistryHelpers.h) gathered and written as one transaction of the
// store, so that a pass that publishes several values (the player's position
// text and elapsed time, its track information at a track change) costs one
// transaction instead of one per value. A value written again as it is
// leaves the store untouched.
//
// The batch belongs to the thread that opened it; batches opened inside it
// join it, and the outermost one writes when it ends. Until then the values
// are not in the store: a thread reads back what it wrote only after the
// batch. Writes of other threads go to the store at once, as without a batch.
#pragma once

#include <vector>

#include "registry/Registry.h"

class CRegistryBatch {
public:
    CRegistryBatch();
    ~CRegistryBatch();  // the outermost batch of the thread writes
    CRegistryBatch(const CRegistryBatch&) = delete;
    CRegistryBatch& operator=(const CRegistryBatch&) = delete;

    // Takes the write when a batch is open on this thread: TRUE then.
    static BOOL Join(vell::RegValueWrite&& write);
    // A value about to be deleted: its write waiting in this thread's batch
    // must not bring it back afterwards.
    static void Forget(HKEY root, LPCTSTR key, LPCTSTR value);

private:
    static vell::RegValueWrite* Find(HKEY root, std::u16string_view key, std::u16string_view value);

    std::vector<vell::RegValueWrite> m_writes;
    CRegistryBatch* m_outer;
};

// RegistryBatch.cpp: one transaction for the writes of a thread's batch.
#include "skindialogs/RegistryBatch.h"

namespace {
// Gathers a thread's registry writes and hands them over in one call. t_batch points at the
// outermost live object, and the static methods work on its list, so a nested object's own list
// stays empty. Objects must therefore end in reverse order of creation, as scoped locals do.
thread_local CRegistryBatch* t_batch = nullptr;
}

CRegistryBatch::CRegistryBatch() : m_outer(t_batch) {
    if (!m_outer) t_batch = this;
}

CRegistryBatch::~CRegistryBatch() {
    if (m_outer) return;
    t_batch = nullptr;
    if (!m_writes.empty()) vell::RegWriteValuesAt(m_writes);
}

// Uses t_batch unchecked, so Join and Forget test it first.
vell::RegValueWrite* CRegistryBatch::Find(HKEY root, std::u16string_view key, std::u16string_view value) {
    const std::u16string foldKey = vell::RegFoldName(key), foldValue = vell::RegFoldName(value);
    for (vell::RegValueWrite& w : t_batch->m_writes)
        if (w.root == root && vell::RegFoldName(w.value) == foldValue && vell::RegFoldName(w.key) == foldKey) return &w;
    return nullptr;
}

BOOL CRegistryBatch::Join(vell::RegValueWrite&& write) {
    if (!t_batch) return FALSE;
    // A value written twice in one batch keeps only its last data.
    if (vell::RegValueWrite* same = Find(write.root, write.key, write.value))
        *same = std::move(write);
    else
        t_batch->m_writes.push_back(std::move(write));
    return TRUE;
}

void CRegistryBatch::Forget(HKEY root, LPCTSTR key, LPCTSTR value) {
    if (!t_batch) return;
    vell::RegValueWrite* same = Find(root, key ? key : u"", value ? value : u"");
    // The distance from the first element turns the found pointer into an index for erase.
    if (same) t_batch->m_writes.erase(t_batch->m_writes.begin() + (same - t_batch->m_writes.data()));
}

// PointerVector.cpp: the growable pointer array.
#include "PointerVector.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

// Keeps a bare array of pointers whose size follows the item count; adding, inserting, removing
// and freeing go through this one resize. When realloc fails the old array and count stay valid,
// so callers can report failure with nothing lost. A count of 0 or less frees the array and leaves
// a null pointer.
BOOL CPointerVector::Resize(int count) {
    if (count <= 0) {
        std::free(m_items);
        m_items = nullptr;
        m_count = 0;
        return TRUE;
    }
    void** grown = (void**)std::realloc(m_items, (size_t)count * sizeof(void*));
    if (!grown) return FALSE;
    m_items = grown;
    m_count = count;
    return TRUE;
}

int CPointerVector::Add(void* item) {
    if (m_count == INT_MAX || !Resize(m_count + 1)) return -1;
    // Resize has already raised m_count, so the new slot is the last one.
    m_items[m_count - 1] = item;
    return m_count - 1;
}

BOOL CPointerVector::InsertAt(int index, void* item) {
    if (index < 0 || index > m_count || m_count == INT_MAX) return FALSE;
    if (!Resize(m_count + 1)) return FALSE;
    // Example: inserting at 1 into three items makes m_count 4, and items 1 and 2 move to 2 and 3.
    // Moving from the back keeps the overlapping ranges intact.
    std::move_backward(m_items + index, m_items + m_count - 1, m_items + m_count);
    m_items[index] = item;
    return TRUE;
}

void* CPointerVector::GetAt(int index) const {
    return index >= 0 && index < m_count ? m_items[index] : nullptr;
}

void CPointerVector::SetAt(int index, void* item) {
    if (index >= 0 && index < m_count) m_items[index] = item;
}

void* CPointerVector::RemoveAt(int index) {
    if (index < 0 || index >= m_count) return nullptr;
    void* item = m_items[index];
    std::move(m_items + index + 1, m_items + m_count, m_items + index);
    // Removing the last item frees the array, which is what IsEmpty looks at.
    if (m_count == 1) {
        Resize(0);
    } else if (!Resize(m_count - 1)) {
        --m_count;  // shrinking failed: keep the larger array
    }
    return item;
}

void CPointerVector::Free() { Resize(0); }

void CPointerVector::Sort(const std::function<bool(void* a, void* b)>& less) {
    // The sort is stable: items that compare equal keep their order.
    if (m_count > 1) std::stable_sort(m_items, m_items + m_count, less);
}

int CPointerVector::Find(const std::function<BOOL(void* item)>& test) const {
    for (int i = 0; i < m_count; ++i)
        if (!test(m_items[i])) return i;
    return -1;
}

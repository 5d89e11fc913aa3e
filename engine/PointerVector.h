// PointerVector.h: a small growable array of pointers, used by the stream
// reader for its block lists and by the plug-in list. It grows and shrinks by
// one item per change and owns only its array, never the items.
#pragma once

#include <functional>

#include "kernel/WinTypes.h"

class CPointerVector {
public:
    CPointerVector() = default;
    ~CPointerVector() { Free(); }
    CPointerVector(const CPointerVector&) = delete;
    CPointerVector& operator=(const CPointerVector&) = delete;

    // Appends; returns the new index, or -1 when the array cannot grow.
    int Add(void* item);
    // Inserts before index (0..count); FALSE outside that range or when the array cannot grow.
    BOOL InsertAt(int index, void* item);
    // Null outside the range.
    void* GetAt(int index) const;
    // Ignored outside the range.
    void SetAt(int index, void* item);
    // Removes and returns the item; null outside the range.
    void* RemoveAt(int index);
    int GetCount() const { return m_count; }
    BOOL IsEmpty() const { return m_items == nullptr; }
    // Frees the array (not the items).
    void Free();
    // Orders the items by less(a, b); the comparison may carry its own state,
    // so sorts of different vectors may run at the same time.
    void Sort(const std::function<bool(void* a, void* b)>& less);
    // Index of the first item for which test returns FALSE; -1 when none.
    int Find(const std::function<BOOL(void* item)>& test) const;

private:
    BOOL Resize(int count);

    void** m_items = nullptr;
    int m_count = 0;
};

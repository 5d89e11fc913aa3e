// Array.h: CArray, the class library's growable array, and its named forms
// (CStringArray, CDWordArray, CWordArray, CByteArray, CUIntArray, CPtrArray).
//
// What the system relies on:
// - Elements are contiguous (GetData) and new elements are value-initialised:
//   numbers and pointers start as 0, strings empty.
// - Add returns the new element's index; InsertAt past the end grows the array
//   with default elements up to the insertion point; SetAtGrow grows likewise.
// - RemoveAt with a range running past the end removes up to the end; a
//   negative index or count changes nothing.
// - Adding or inserting an element of the array itself is safe even when the
//   array has to grow.
// - GetAt/SetAt/ElementAt/operator[] with an index out of range are a
//   programming error (asserted in debug builds), as in the class library.
// - Unlike the class library, arrays can be copied and moved as values.
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "kernel/CString.h"
#include "kernel/Object.h"
#include "kernel/WinTypes.h"

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject {
    static_assert(!std::is_same_v<TYPE, bool>, "use BOOL: CArray needs contiguous elements");

public:
    CArray() = default;
    CArray(const CArray& other) : CObject(), m_data(other.m_data) {}
    CArray(CArray&& other) noexcept : CObject(), m_data(std::move(other.m_data)) {}
    CArray& operator=(const CArray& other) {
        m_data = other.m_data;
        return *this;
    }
    CArray& operator=(CArray&& other) noexcept {
        m_data = std::move(other.m_data);
        return *this;
    }
    ~CArray() override = default;

    // ---- size ---------------------------------------------------------------------
    int GetSize() const { return static_cast<int>(m_data.size()); }
    int GetCount() const { return GetSize(); }
    BOOL IsEmpty() const { return m_data.empty(); }
    int GetUpperBound() const { return GetSize() - 1; }
    // Grows with default elements or drops elements from the end; nGrowBy is
    // accepted and ignored (growth is geometric). A negative size empties.
    void SetSize(int nNewSize, int nGrowBy = -1) {
        (void)nGrowBy;
        if (nNewSize <= 0)
            m_data.clear();
        else
            m_data.resize(static_cast<size_t>(nNewSize));
    }
    void FreeExtra() { m_data.shrink_to_fit(); }
    void RemoveAll() { m_data.clear(); }

    // ---- element access -------------------------------------------------------------
    const TYPE& GetAt(int nIndex) const { ASSERT(InRange(nIndex)); return m_data[static_cast<size_t>(nIndex)]; }
    TYPE& GetAt(int nIndex) { ASSERT(InRange(nIndex)); return m_data[static_cast<size_t>(nIndex)]; }
    void SetAt(int nIndex, ARG_TYPE newElement) {
        ASSERT(InRange(nIndex));
        if (InRange(nIndex)) m_data[static_cast<size_t>(nIndex)] = newElement;
    }
    TYPE& ElementAt(int nIndex) { return GetAt(nIndex); }
    const TYPE& ElementAt(int nIndex) const { return GetAt(nIndex); }
    TYPE& operator[](int nIndex) { return GetAt(nIndex); }
    const TYPE& operator[](int nIndex) const { return GetAt(nIndex); }
    // Null when empty.
    TYPE* GetData() { return m_data.empty() ? nullptr : m_data.data(); }
    const TYPE* GetData() const { return m_data.empty() ? nullptr : m_data.data(); }

    // ---- adding and removing -----------------------------------------------------------
    void SetAtGrow(int nIndex, ARG_TYPE newElement) {
        if (nIndex < 0) return;
        TYPE value(newElement);  // newElement may live in this array
        if (nIndex >= GetSize()) m_data.resize(static_cast<size_t>(nIndex) + 1);
        m_data[static_cast<size_t>(nIndex)] = std::move(value);
    }
    int Add(ARG_TYPE newElement) {
        TYPE value(newElement);
        m_data.push_back(std::move(value));
        return GetSize() - 1;
    }
    // Appends a copy of src (which may be this array); returns the index of the first added element.
    int Append(const CArray& src) {
        int first = GetSize();
        if (&src == this) {
            std::vector<TYPE> copy(m_data);
            m_data.insert(m_data.end(), copy.begin(), copy.end());
        } else {
            m_data.insert(m_data.end(), src.m_data.begin(), src.m_data.end());
        }
        return first;
    }
    void Copy(const CArray& src) {
        if (&src != this) m_data = src.m_data;
    }
    void InsertAt(int nIndex, ARG_TYPE newElement, int nCount = 1) {
        if (nIndex < 0 || nCount <= 0) return;
        TYPE value(newElement);
        if (nIndex > GetSize()) m_data.resize(static_cast<size_t>(nIndex));
        m_data.insert(m_data.begin() + nIndex, static_cast<size_t>(nCount), value);
    }
    void InsertAt(int nStartIndex, const CArray* pNewArray) {
        if (nStartIndex < 0 || !pNewArray || pNewArray->IsEmpty()) return;
        std::vector<TYPE> copy(pNewArray->m_data);  // pNewArray may be this array
        if (nStartIndex > GetSize()) m_data.resize(static_cast<size_t>(nStartIndex));
        m_data.insert(m_data.begin() + nStartIndex, copy.begin(), copy.end());
    }
    void RemoveAt(int nIndex, int nCount = 1) {
        if (nIndex < 0 || nCount <= 0 || nIndex >= GetSize()) return;
        int end = std::min(GetSize(), nIndex + std::min(nCount, GetSize()));
        m_data.erase(m_data.begin() + nIndex, m_data.begin() + end);
    }

    // Range-for support for new code.
    TYPE* begin() { return m_data.data(); }
    TYPE* end() { return m_data.data() + m_data.size(); }
    const TYPE* begin() const { return m_data.data(); }
    const TYPE* end() const { return m_data.data() + m_data.size(); }

private:
    bool InRange(int nIndex) const { return nIndex >= 0 && nIndex < GetSize(); }
    std::vector<TYPE> m_data;
};

// The named arrays are classes (not typedefs) so that headers can declare them ahead.
class CStringArray : public CArray<CString, const CString&> {
public:
    using CArray::CArray;
};
class CDWordArray : public CArray<DWORD, DWORD> {
public:
    using CArray::CArray;
};
class CWordArray : public CArray<WORD, WORD> {
public:
    using CArray::CArray;
};
class CByteArray : public CArray<BYTE, BYTE> {
public:
    using CArray::CArray;
};
class CUIntArray : public CArray<UINT, UINT> {
public:
    using CArray::CArray;
};
class CPtrArray : public CArray<void*, void*> {
public:
    using CArray::CArray;
};

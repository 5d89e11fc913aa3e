// Map.h: CMap, the class library's hash map, and its named forms
// (CMapStringToString, CMapStringToPtr, CMapStringToOb, CMapPtrToPtr,
// CMapWordToPtr, CMapPtrToWord, CMapWordToOb).
//
// What the system relies on:
// - String keys compare exactly (case-sensitive), as in the class library.
// - Iteration (GetStartPosition / GetNextAssoc) visits every entry exactly
//   once, in insertion order. Removing the entry GetNextAssoc has just returned
//   is safe and the iteration goes on; entries added meanwhile are visited at
//   the end. Removing any other entry than the one just returned invalidates
//   the POSITION, as in the class library.
// - operator[] inserts a value-initialised entry (0, null, "") when the key is new.
// - The block size and InitHashTable are accepted; the table grows by itself.
// - Keys are hashed by HashKey<ARG_KEY> and compared by CompareElements, which
//   a key type of the system's own may specialise, as in the class library.
//   Integers, enums and pointers hash by value; anything that converts to
//   LPCTSTR (CString, LPCTSTR) hashes by its text.
// - Unlike the class library, maps can be copied and moved as values.
#pragma once

#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "kernel/CString.h"
#include "kernel/Object.h"
#include "kernel/Position.h"
#include "kernel/WinTypes.h"

namespace vell {
// Hash of a NUL-terminated UTF-16 text (null reads as "").
VELL_API UINT HashString16(const char16_t* s);
}  // namespace vell

template <class ARG_KEY>
inline UINT HashKey(ARG_KEY key) {
    using K = std::remove_cvref_t<ARG_KEY>;
    if constexpr (std::is_convertible_v<ARG_KEY, LPCTSTR> && !std::is_null_pointer_v<K>) {
        return vell::HashString16(static_cast<LPCTSTR>(key));
    } else if constexpr (std::is_enum_v<K> || std::is_integral_v<K>) {
        uint64_t v = static_cast<uint64_t>(key);
        v *= 0x9E3779B97F4A7C15ull;
        return static_cast<UINT>(v >> 32);
    } else if constexpr (std::is_pointer_v<K>) {
        uint64_t v = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(key));
        v *= 0x9E3779B97F4A7C15ull;
        return static_cast<UINT>(v >> 32);
    } else {
        return static_cast<UINT>(std::hash<K>()(key));
    }
}

template <class TYPE, class ARG_TYPE>
inline BOOL CompareElements(const TYPE* pElement1, const ARG_TYPE* pElement2) {
    return *pElement1 == *pElement2;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject {
    struct CAssoc {
        CAssoc* pNextInBucket = nullptr;
        CAssoc* pPrev = nullptr;  // insertion order
        CAssoc* pNext = nullptr;
        UINT nHashValue = 0;
        KEY key;
        VALUE value{};
        explicit CAssoc(ARG_KEY k) : key(k) {}
    };

public:
    explicit CMap(int nBlockSize = 10) { (void)nBlockSize; }
    CMap(const CMap& other) : CObject() { CopyFrom(other); }
    CMap(CMap&& other) noexcept : CObject() { Swap(other); }
    CMap& operator=(const CMap& other) {
        if (&other != this) {
            RemoveAll();
            CopyFrom(other);
        }
        return *this;
    }
    CMap& operator=(CMap&& other) noexcept {
        if (&other != this) {
            RemoveAll();
            Swap(other);
        }
        return *this;
    }
    ~CMap() override { RemoveAll(); }

    int GetCount() const { return m_nCount; }
    int GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    BOOL Lookup(ARG_KEY key, VALUE& rValue) const {
        const CAssoc* p = Find(key, HashKey<ARG_KEY>(key));
        if (!p) return FALSE;
        rValue = p->value;
        return TRUE;
    }
    // The value of key, inserted value-initialised when the key is new.
    VALUE& operator[](ARG_KEY key) {
        UINT h = HashKey<ARG_KEY>(key);
        if (CAssoc* p = Find(key, h)) return p->value;
        return Insert(key, h)->value;
    }
    void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }
    BOOL RemoveKey(ARG_KEY key) {
        if (m_buckets.empty()) return FALSE;
        UINT h = HashKey<ARG_KEY>(key);
        CAssoc** link = &m_buckets[h % m_buckets.size()];
        for (CAssoc* p = *link; p; link = &p->pNextInBucket, p = p->pNextInBucket) {
            if (p->nHashValue == h && CompareElements(&p->key, &key)) {
                *link = p->pNextInBucket;
                Unlink(p);
                delete p;
                --m_nCount;
                return TRUE;
            }
        }
        return FALSE;
    }
    void RemoveAll() {
        for (CAssoc* p = m_pHead; p;) {
            CAssoc* next = p->pNext;
            delete p;
            p = next;
        }
        m_pHead = m_pTail = nullptr;
        m_nCount = 0;
        std::fill(m_buckets.begin(), m_buckets.end(), nullptr);
    }

    // ---- iteration -------------------------------------------------------------------
    // Null when the map is empty.
    POSITION GetStartPosition() const { return reinterpret_cast<POSITION>(m_pHead); }
    // Returns the entry at rNextPosition and moves it on (null after the last).
    void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const {
        CAssoc* p = rNextPosition == BEFORE_START_POSITION ? m_pHead : reinterpret_cast<CAssoc*>(rNextPosition);
        ASSERT(p != nullptr);
        if (!p) {
            rNextPosition = nullptr;
            return;
        }
        rNextPosition = reinterpret_cast<POSITION>(p->pNext);
        rKey = p->key;
        rValue = p->value;
    }

    // ---- hash table ---------------------------------------------------------------------
    UINT GetHashTableSize() const { return static_cast<UINT>(m_buckets.size()); }
    // Sets the initial number of buckets; accepted at any time (entries are rehashed).
    void InitHashTable(UINT nHashSize, BOOL bAllocNow = TRUE) {
        (void)bAllocNow;
        if (nHashSize == 0) nHashSize = 17;
        Rehash(nHashSize);
    }

private:
    CAssoc* Find(const ARG_KEY& key, UINT h) const {
        if (m_buckets.empty()) return nullptr;
        for (CAssoc* p = m_buckets[h % m_buckets.size()]; p; p = p->pNextInBucket)
            if (p->nHashValue == h && CompareElements(&p->key, &key)) return p;
        return nullptr;
    }
    CAssoc* Insert(ARG_KEY key, UINT h) {
        if (m_buckets.empty())
            Rehash(17);
        else if (static_cast<size_t>(m_nCount) >= m_buckets.size() * 2)
            Rehash(static_cast<UINT>(m_buckets.size() * 4 + 1));
        CAssoc* p = new CAssoc(key);
        p->nHashValue = h;
        CAssoc*& bucket = m_buckets[h % m_buckets.size()];
        p->pNextInBucket = bucket;
        bucket = p;
        p->pPrev = m_pTail;
        if (m_pTail)
            m_pTail->pNext = p;
        else
            m_pHead = p;
        m_pTail = p;
        ++m_nCount;
        return p;
    }
    void Unlink(CAssoc* p) {
        if (p->pPrev)
            p->pPrev->pNext = p->pNext;
        else
            m_pHead = p->pNext;
        if (p->pNext)
            p->pNext->pPrev = p->pPrev;
        else
            m_pTail = p->pPrev;
    }
    void Rehash(UINT nSize) {
        m_buckets.assign(nSize, nullptr);
        for (CAssoc* p = m_pHead; p; p = p->pNext) {
            CAssoc*& bucket = m_buckets[p->nHashValue % nSize];
            p->pNextInBucket = bucket;
            bucket = p;
        }
    }
    void CopyFrom(const CMap& other) {
        for (CAssoc* p = other.m_pHead; p; p = p->pNext) {
            CAssoc* q = Insert(p->key, p->nHashValue);
            q->value = p->value;
        }
    }
    void Swap(CMap& other) noexcept {
        std::swap(m_buckets, other.m_buckets);
        std::swap(m_pHead, other.m_pHead);
        std::swap(m_pTail, other.m_pTail);
        std::swap(m_nCount, other.m_nCount);
    }

    std::vector<CAssoc*> m_buckets;
    CAssoc* m_pHead = nullptr;
    CAssoc* m_pTail = nullptr;
    int m_nCount = 0;
};

// The named maps are classes (not typedefs) so that headers can declare them ahead.
class CMapStringToString : public CMap<CString, LPCTSTR, CString, LPCTSTR> {
public:
    using CMap::CMap;
};
class CMapStringToPtr : public CMap<CString, LPCTSTR, void*, void*> {
public:
    using CMap::CMap;
};
class CMapStringToOb : public CMap<CString, LPCTSTR, CObject*, CObject*> {
public:
    using CMap::CMap;
};
class CMapPtrToPtr : public CMap<void*, void*, void*, void*> {
public:
    using CMap::CMap;
};
class CMapWordToPtr : public CMap<WORD, WORD, void*, void*> {
public:
    using CMap::CMap;
};
class CMapPtrToWord : public CMap<void*, void*, WORD, WORD> {
public:
    using CMap::CMap;
};
class CMapWordToOb : public CMap<WORD, WORD, CObject*, CObject*> {
public:
    using CMap::CMap;
};

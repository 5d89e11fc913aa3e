// Arrays and maps of the class library: ranges of InsertAt/RemoveAt, SetSize,
// self-referencing adds, map iteration order and removal while iterating.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "kernel/Collections.h"
#include "StringPrinting.h"

namespace {

// Flattens an array into a plain vector, so that one comparison checks both the length and the
// order of the elements. Values go through int, so the tests keep them small.
template <class A>
std::vector<int> Items(const A& a) {
    std::vector<int> v;
    for (int i = 0; i < a.GetSize(); ++i) v.push_back(int(a[i]));
    return v;
}

// Built with Add alone, so the cases that start from it rest on AddAndBasics.
CDWordArray Numbers(std::initializer_list<DWORD> values) {
    CDWordArray a;
    for (DWORD v : values) a.Add(v);
    return a;
}

}  // namespace

TEST(CArray, AddAndBasics) {
    CDWordArray a;
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_EQ(a.GetUpperBound(), -1);
    EXPECT_EQ(a.GetData(), nullptr);
    EXPECT_EQ(a.Add(10), 0);
    EXPECT_EQ(a.Add(20), 1);
    EXPECT_EQ(a.GetCount(), 2);
    EXPECT_EQ(a.GetUpperBound(), 1);
    // Three ways to write an element in place: 20 becomes 21 here and 22 through SetAt, and 10
    // becomes 11 through ElementAt.
    a[1] = 21;
    a.ElementAt(0) += 1;
    a.SetAt(1, a.GetAt(1) + 1);
    EXPECT_EQ(Items(a), (std::vector<int>{11, 22}));
    EXPECT_EQ(a.GetData()[1], 22u);
    a.RemoveAll();
    EXPECT_EQ(a.GetSize(), 0);
}

TEST(CArray, SetSizeGrowsWithZeroesAndShrinks) {
    CPtrArray ptrs;
    ptrs.SetSize(3, 16);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ptrs[i], nullptr);
    CDWordArray a = Numbers({1, 2, 3, 4});
    a.SetSize(2);
    EXPECT_EQ(Items(a), (std::vector<int>{1, 2}));
    a.SetSize(4);
    EXPECT_EQ(Items(a), (std::vector<int>{1, 2, 0, 0}));  // no stale values come back
    // A negative size is taken as zero and empties the array.
    a.SetSize(-1);
    EXPECT_TRUE(a.IsEmpty());
    CStringArray s;
    s.SetSize(2);
    EXPECT_TRUE(s[0].IsEmpty() && s[1].IsEmpty());
    s.FreeExtra();
    EXPECT_EQ(s.GetSize(), 2);
}

// Each case starts again from {1, 2, 3}. Index 5 lies two past the end, so positions 3 and 4 are
// filled with 0 before the 9 lands at 5, which gives six elements.
TEST(CArray, InsertAtRanges) {
    struct Case {
        int index, value, count;
        std::vector<int> expected;
    } cases[] = {
        {0, 9, 1, {9, 1, 2, 3}},
        {1, 9, 2, {1, 9, 9, 2, 3}},
        {3, 9, 1, {1, 2, 3, 9}},           // at the end
        {5, 9, 1, {1, 2, 3, 0, 0, 9}},     // past the end: grows with defaults
        {-1, 9, 1, {1, 2, 3}},             // invalid: unchanged
        {1, 9, 0, {1, 2, 3}},
    };
    for (const auto& c : cases) {
        CDWordArray a = Numbers({1, 2, 3});
        a.InsertAt(c.index, DWORD(c.value), c.count);
        EXPECT_EQ(Items(a), c.expected) << c.index << "," << c.count;
    }
    CDWordArray a = Numbers({1, 2}), b = Numbers({7, 8});
    a.InsertAt(1, &b);
    EXPECT_EQ(Items(a), (std::vector<int>{1, 7, 8, 2}));
    // Source and destination are the same storage, so the elements must be taken before the shift
    // overwrites them. The four old elements end up in front of themselves.
    a.InsertAt(0, &a);  // inserting an array into itself
    EXPECT_EQ(Items(a), (std::vector<int>{1, 7, 8, 2, 1, 7, 8, 2}));
}

// The count is cut to what is left: index 3 with count 100 removes just 4 and 5. An index equal to
// the size or below zero changes nothing, so -1 with count 2 does not take the first element
// either.
TEST(CArray, RemoveAtRanges) {
    struct Case {
        int index, count;
        std::vector<int> expected;
    } cases[] = {
        {0, 1, {2, 3, 4, 5}}, {1, 3, {1, 5}},    {3, 2, {1, 2, 3}},       {3, 100, {1, 2, 3}},
        {5, 1, {1, 2, 3, 4, 5}}, {-1, 2, {1, 2, 3, 4, 5}}, {2, 0, {1, 2, 3, 4, 5}}, {0, INT32_MAX, {}},
    };
    for (const auto& c : cases) {
        CDWordArray a = Numbers({1, 2, 3, 4, 5});
        a.RemoveAt(c.index, c.count);
        EXPECT_EQ(Items(a), c.expected) << c.index << "," << c.count;
    }
}

// Arguments here are references into the array's own storage. Growth moves that storage, so the
// value has to be secured before the old block goes.
TEST(CArray, OwnElementsSurviveGrowth) {
    CStringArray a;
    a.Add(CString(u"first"));
    for (int i = 0; i < 100; ++i) a.Add(a[0]);  // reallocation while the argument lives in the array
    EXPECT_EQ(a.GetSize(), 101);
    EXPECT_EQ(a[100], u"first");
    // Grows from 101 to 301 elements; indexes 101 to 299 become empty strings, while the source
    // a[1] still sits in the storage being replaced.
    a.SetAtGrow(300, a[1]);
    EXPECT_EQ(a.GetSize(), 301);
    EXPECT_EQ(a[300], u"first");
    EXPECT_TRUE(a[299].IsEmpty());
    a.InsertAt(0, a[300], 2);
    EXPECT_EQ(a[0], u"first");
    a.Add(u"narrow literal works too");
    // Append returns the index of the first element it added, which is the old size: 301 + 2
    // inserted + 1 added = 304. Appending the array to itself then doubles it to 608.
    EXPECT_EQ(a.Append(a), 304);
    EXPECT_EQ(a.GetSize(), 608);
    CStringArray copy;
    copy.Copy(a);
    EXPECT_EQ(copy.GetSize(), 608);
    // Copying onto itself must not clear the array first, because that would destroy the source.
    copy.Copy(copy);
    EXPECT_EQ(copy.GetSize(), 608);
}

TEST(CMap, IterationVisitsEachOnceInInsertionOrder) {
    CMapStringToString m;
    std::vector<std::u16string> keys;
    for (int i = 0; i < 500; ++i) {  // enough to make the table grow
        CString k;
        // 7919 shares no factor with 1000, so the 500 keys are distinct but scattered: key0,
        // key919, key838 and so on. Sorted order therefore cannot pass for insertion order.
        k.Format(u"key%d", (i * 7919) % 1000);
        keys.push_back(k.Str());
        m.SetAt(k, CString(u"v") + k);
    }
    EXPECT_EQ(m.GetCount(), 500);
    std::vector<std::u16string> seen;
    POSITION pos = m.GetStartPosition();
    while (pos) {
        CString k, v;
        m.GetNextAssoc(pos, k, v);
        EXPECT_EQ(v, CString(u"v") + k);
        seen.push_back(k.Str());
    }
    EXPECT_EQ(seen, keys);
    CString k, v;
    // This marker is accepted in place of a real position and yields the first entry.
    pos = BEFORE_START_POSITION;
    m.GetNextAssoc(pos, k, v);
    EXPECT_EQ(k.Str(), keys[0]);
    EXPECT_EQ(CMapStringToString().GetStartPosition(), nullptr);
}

TEST(CMap, RemovingReturnedEntryWhileIterating) {
    CMapStringToPtr m;
    for (int i = 0; i < 50; ++i) {
        CString k;
        k.Format(u"%d", i);
        // Key "0" holds 1, key "1" holds 2, and so on; starting at 1 keeps every stored pointer
        // non-null.
        m[k] = reinterpret_cast<void*>(intptr_t(i + 1));
    }
    std::set<int> visited;
    POSITION pos = m.GetStartPosition();
    while (pos) {
        CString k;
        void* p = nullptr;
        m.GetNextAssoc(pos, k, p);
        visited.insert(int(intptr_t(p)));
        // GetNextAssoc has already moved pos on to the following entry, so the entry removed here
        // is not the one the loop needs next.
        if (intptr_t(p) % 2 == 0) {
            EXPECT_TRUE(m.RemoveKey(k));
        }
    }
    EXPECT_EQ(visited.size(), 50u);
    EXPECT_EQ(m.GetCount(), 25);
    void* p = nullptr;
    EXPECT_FALSE(m.Lookup(u"1", p));  // value 2 was removed
    EXPECT_TRUE(m.Lookup(u"0", p));
    EXPECT_EQ(p, reinterpret_cast<void*>(1));
    // Removing every entry during iteration empties the map.
    pos = m.GetStartPosition();
    while (pos) {
        CString k;
        m.GetNextAssoc(pos, k, p);
        m.RemoveKey(k);
    }
    EXPECT_TRUE(m.IsEmpty());
    m[u"again"] = nullptr;
    EXPECT_EQ(m.GetCount(), 1);
}

TEST(CMap, KeysAreCaseSensitiveAndOperatorInserts) {
    CMapStringToString m(20);
    m.InitHashTable(101);
    m[u"Name"] = u"a";
    m.SetAt(u"name", u"b");
    m.SetAt(u"Name", u"c");  // replaces
    EXPECT_EQ(m.GetSize(), 2);
    CString v;
    EXPECT_TRUE(m.Lookup(u"Name", v));
    EXPECT_EQ(v, u"c");
    EXPECT_TRUE(m.Lookup(CString(u"name"), v));
    EXPECT_EQ(v, u"b");
    EXPECT_FALSE(m.Lookup(u"NAME", v));
    EXPECT_FALSE(m.RemoveKey(u"NAME"));
    // Reading a missing key through operator[] inserts it with an empty value, whereas Lookup
    // leaves the map as it is.
    EXPECT_TRUE(m[u"new"].IsEmpty());
    EXPECT_EQ(m.GetCount(), 3);
    EXPECT_TRUE(m.Lookup(u"", v) == FALSE);
    m[static_cast<LPCTSTR>(nullptr)] = u"empty key";  // null reads as ""
    EXPECT_TRUE(m.Lookup(u"", v));
    // The copy owns its four entries (Name, name, new and the empty key), so clearing the source
    // does not reach them.
    CMapStringToString copy(m);
    m.RemoveAll();
    EXPECT_EQ(copy.GetCount(), 4);
    EXPECT_TRUE(copy.Lookup(u"Name", v));
    EXPECT_TRUE(m.IsEmpty());
}

TEST(CMap, TemplateWithIntegerAndPointerKeys) {
    CMap<int, int, CString, const CString&> byId;
    byId[5] = u"five";
    byId.SetAt(-5, CString(u"minus"));
    CString s;
    EXPECT_TRUE(byId.Lookup(-5, s));
    EXPECT_EQ(s, u"minus");
    EXPECT_FALSE(byId.Lookup(6, s));
    CMapPtrToPtr ptrs;
    int a = 0, b = 0;
    ptrs[&a] = &b;
    void* out = nullptr;
    EXPECT_TRUE(ptrs.Lookup(&a, out));
    EXPECT_EQ(out, &b);
    EXPECT_EQ(ptrs[&b], nullptr);  // inserted as null
    CMap<CString, const CString&, DWORD, DWORD> counts;
    // A new entry starts at zero, so the sums run 0 + 2 + 3 = 5. The key is a fresh CString each
    // time and is found by its text.
    counts[CString(u"x")] += 2;
    counts[CString(u"x")] += 3;
    EXPECT_EQ(counts[CString(u"x")], 5u);
}

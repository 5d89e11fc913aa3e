// Registry: values round-trip exactly, strings come back terminated, names
// ignore case but keep it, enumeration has a fixed order, deletes take the
// subtree, and several threads and processes share the database safely.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "kernel/VellHome.h"
#include "registry/RegReadScope.h"
#include "registry/Registry.h"
#include "TestSupport.h"
#include "kernel/Utf.h"

namespace {

// Copies the raw UTF-16 code units. The length comes from size(), so embedded NULs survive, and
// c_str() guarantees a terminator just past the text, which makes the extra unit readable. "abc"
// gives 8 bytes with the NUL and 6 without.
std::vector<BYTE> Bytes(const std::u16string& s, bool withNul) {
    const BYTE* p = reinterpret_cast<const BYTE*>(s.c_str());
    return std::vector<BYTE>(p, p + (s.size() + (withNul ? 1 : 0)) * sizeof(char16_t));
}

// Pads the number to three digits, so 7 with prefix child_ becomes child_007. The fixed width
// makes name order equal number order up to 999, which the checks by index in
// TwoProcessesShareTheDatabase depend on.
std::u16string Num(const char16_t* prefix, int n) {
    std::u16string s(prefix);
    std::string digits = std::to_string(n);
    while (digits.size() < 3) digits.insert(digits.begin(), '0');
    for (char c : digits) s.push_back(char16_t(c));
    return s;
}

// A fresh key below HKCU\Software\VellTest, removed at the end of the test.
class RegKey {
public:
    // Deletes what an aborted run may have left under the same name; otherwise the create call
    // would report an existing key and stale values would upset the counts. The checks are EXPECT
    // because gtest's fatal ASSERT cannot be used in a constructor.
    explicit RegKey(const std::u16string& name) : path_(u"Software\\VellTest\\" + name) {
        RegDeleteKey(HKEY_CURRENT_USER, path_.c_str());
        DWORD disp = 0;
        EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_,
                                 &disp),
                  ERROR_SUCCESS);
        EXPECT_EQ(disp, DWORD(REG_CREATED_NEW_KEY));
    }
    // The delete goes by path and takes the subtree, so keys a test made below this one need no
    // cleanup of their own. Its result is ignored.
    ~RegKey() {
        RegCloseKey(key_);
        RegDeleteKey(HKEY_CURRENT_USER, path_.c_str());
    }
    HKEY get() const { return key_; }
    // Relative to HKEY_CURRENT_USER, for the helpers that take a root and a path. The pointer is
    // valid only while this object lives.
    const char16_t* path() const { return path_.c_str(); }

private:
    std::u16string path_;
    HKEY key_ = nullptr;
};

// The names of k's subkeys, or of its values, in enumeration order.
std::vector<std::u16string> EnumNames(HKEY k, bool values) {
    std::vector<std::u16string> names;
    // Asks for index 0, 1, 2 and so on until the registry reports the end; the order of the result
    // is the registry's own and nothing is sorted here.
    for (DWORD i = 0;; ++i) {
        char16_t buf[256];
        // In and out: the capacity in characters going in, the name's length coming back. It must
        // be set again for every index, or the next call would be told the buffer is only as long
        // as the last name.
        DWORD cch = 256;
        LONG r = values ? RegEnumValue(k, i, buf, &cch, nullptr, nullptr, nullptr, nullptr)
                        : RegEnumKeyEx(k, i, buf, &cch, nullptr, nullptr, nullptr, nullptr);
        if (r == ERROR_NO_MORE_ITEMS) break;
        EXPECT_EQ(r, ERROR_SUCCESS);
        // Any other error would likely repeat at each following index, so the loop stops after
        // recording the failure instead of running on.
        if (r != ERROR_SUCCESS) break;
        // Built from the returned length, which leaves out the terminator.
        names.emplace_back(buf, cch);
    }
    return names;
}

std::vector<std::u16string> EnumKeys(HKEY k) { return EnumNames(k, false); }
std::vector<std::u16string> EnumValues(HKEY k) { return EnumNames(k, true); }

}  // namespace

TEST(Registry, EveryTypeRoundTripsExactly) {
    RegKey key(u"RoundTrip");
    DWORD dw = 0xDEADBEEF;
    const BYTE bin[] = {0, 1, 0, 255, 0x80, 0};
    // The multi string is built with an explicit length because a plain literal would stop at its
    // first NUL: 3 + 1 + 3 + 1 + 1 = 9 units. It already holds its closing NULs, so none is added.
    // The empty string is 2 bytes of data, while the empty binary has none.
    struct Case {
        const char16_t* name;
        DWORD type;
        std::vector<BYTE> data;
    } cases[] = {
        {u"sz", REG_SZ, Bytes(u"Grüße \\ €", true)},
        {u"emptySz", REG_SZ, Bytes(u"", true)},
        {u"expand", REG_EXPAND_SZ, Bytes(u"%TEMP%\\x", true)},
        {u"multi", REG_MULTI_SZ, Bytes(std::u16string(u"one\0two\0\0", 9), false)},
        {u"dword", REG_DWORD, std::vector<BYTE>(reinterpret_cast<BYTE*>(&dw), reinterpret_cast<BYTE*>(&dw) + 4)},
        {u"binary", REG_BINARY, std::vector<BYTE>(bin, bin + sizeof(bin))},
        {u"emptyBinary", REG_BINARY, {}},
        {u"", REG_SZ, Bytes(u"default value", true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vell::ToUtf8(c.name));
        ASSERT_EQ(RegSetValueEx(key.get(), c.name, 0, c.type, c.data.data(), DWORD(c.data.size())), ERROR_SUCCESS);
    }
    // Reading starts only after every value is written, so a write that damaged a neighbouring
    // value would show up here.
    for (const Case& c : cases) {
        // 99 is none of the types in the table, so a call that left the type unset would fail the
        // comparison below.
        DWORD type = 99, size = 0;
        // A null data pointer with a size pointer asks for the type and size alone.
        ASSERT_EQ(RegQueryValueEx(key.get(), c.name, nullptr, &type, nullptr, &size), ERROR_SUCCESS);
        EXPECT_EQ(type, c.type);
        ASSERT_EQ(size, c.data.size());
        // Eight bytes more than needed: the call must report the bytes it stored, not the capacity
        // it was given. The resize then cuts the filler off before the comparison.
        std::vector<BYTE> got(size + 8, 0xCC);
        DWORD cb = DWORD(got.size());
        ASSERT_EQ(RegQueryValueEx(key.get(), c.name, nullptr, &type, got.data(), &cb), ERROR_SUCCESS);
        EXPECT_EQ(cb, size);
        got.resize(cb);
        EXPECT_EQ(got, c.data);
    }
    // A null value name is the default value too.
    DWORD type = 0;
    EXPECT_EQ(RegQueryValueEx(key.get(), nullptr, nullptr, &type, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(type, DWORD(REG_SZ));

    // Overwriting changes type and bytes.
    ASSERT_EQ(RegSetValueEx(key.get(), u"dword", 0, REG_BINARY, bin, 3), ERROR_SUCCESS);
    // The value held four bytes before, so a size of 3 shows that the old data was replaced and
    // not patched.
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueEx(key.get(), u"dword", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, DWORD(REG_BINARY));
    EXPECT_EQ(size, 3u);
}

TEST(Registry, StringsComeBackTerminatedOrNotAtAll) {
    RegKey key(u"Terminated");
    // Written with the NUL counted: size 8 for "abc".
    auto abc = Bytes(u"abc", true);
    ASSERT_EQ(RegSetValueEx(key.get(), u"abc", 0, REG_SZ, abc.data(), DWORD(abc.size())), ERROR_SUCCESS);
    // 8 is the exact fit and 7 is one byte short. 6 would hold the letters without their NUL and
    // must fail rather than return an unterminated string. 0 with a real buffer counts as a short
    // buffer, not as a size query.
    struct Case {
        DWORD bufSize;
        LONG result;
    } cases[] = {{8, ERROR_SUCCESS}, {100, ERROR_SUCCESS}, {7, ERROR_MORE_DATA}, {6, ERROR_MORE_DATA}, {0, ERROR_MORE_DATA}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bufSize);
        BYTE buf[100];
        std::memset(buf, 0xCC, sizeof(buf));
        DWORD cb = c.bufSize, type = 0;
        EXPECT_EQ(RegQueryValueEx(key.get(), u"abc", nullptr, &type, buf, &cb), c.result);
        // The full size is reported on success and on failure alike, so a caller can allocate that
        // much and try again.
        EXPECT_EQ(cb, 8u);
        EXPECT_EQ(type, DWORD(REG_SZ));
        if (c.result == ERROR_SUCCESS)
            EXPECT_EQ(std::u16string(reinterpret_cast<char16_t*>(buf)), u"abc");
        else
            EXPECT_EQ(buf[0], 0xCC);  // a short buffer is left alone
    }

    // Written without its NUL: it still reads back terminated and the size counts the NUL.
    auto bare = Bytes(u"xyz", false);
    ASSERT_EQ(RegSetValueEx(key.get(), u"bare", 0, REG_SZ, bare.data(), DWORD(bare.size())), ERROR_SUCCESS);
    // Six bytes is exactly what was stored for "xyz", yet the read must refuse it because the
    // terminator it adds needs two more.
    char16_t six[3];
    DWORD cb = sizeof(six);
    EXPECT_EQ(RegQueryValueEx(key.get(), u"bare", nullptr, nullptr, reinterpret_cast<BYTE*>(six), &cb),
              ERROR_MORE_DATA);
    EXPECT_EQ(cb, 8u);
    // Filled with ones so that a zero in the last element can only come from the read.
    char16_t eight[4] = {1, 1, 1, 1};
    cb = sizeof(eight);
    EXPECT_EQ(RegQueryValueEx(key.get(), u"bare", nullptr, nullptr, reinterpret_cast<BYTE*>(eight), &cb),
              ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(eight), u"xyz");

    // The system's fixed 260-character buffers: 259 characters fit, 260 do not.
    std::u16string fits(259, u'a'), tooLong(260, u'b');
    ASSERT_TRUE(vell::RegWriteString(HKEY_CURRENT_USER, key.path(), u"fits", fits.c_str()));
    ASSERT_TRUE(vell::RegWriteString(HKEY_CURRENT_USER, key.path(), u"tooLong", tooLong.c_str()));
    auto unterminated = Bytes(tooLong, false);  // exactly 520 bytes without a NUL
    ASSERT_EQ(RegSetValueEx(key.get(), u"tooLongBare", 0, REG_SZ, unterminated.data(), DWORD(unterminated.size())),
              ERROR_SUCCESS);
    char16_t buf[MAX_PATH];
    cb = sizeof(buf);
    EXPECT_EQ(RegQueryValueEx(key.get(), u"fits", nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &cb), ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(buf), fits);
    for (const char16_t* name : {u"tooLong", u"tooLongBare"}) {
        // Set again on each pass because the failing call leaves 522 in it, which would overstate
        // the 520-byte buffer on the next one.
        cb = sizeof(buf);
        EXPECT_EQ(RegQueryValueEx(key.get(), name, nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &cb),
                  ERROR_MORE_DATA);
        EXPECT_EQ(cb, 522u);
    }
    std::u16string s = u"unchanged";
    // The limit counts characters with the terminator: 259 + 1 just passes, while 260 + 1 is
    // refused and leaves the output string as it was. Without the argument the same long value is
    // read whole.
    EXPECT_TRUE(vell::RegReadString(HKEY_CURRENT_USER, key.path(), u"fits", s, MAX_PATH));
    EXPECT_EQ(s, fits);
    s = u"unchanged";
    EXPECT_FALSE(vell::RegReadString(HKEY_CURRENT_USER, key.path(), u"tooLongBare", s, MAX_PATH));
    EXPECT_EQ(s, u"unchanged");
    EXPECT_TRUE(vell::RegReadString(HKEY_CURRENT_USER, key.path(), u"tooLongBare", s));
    EXPECT_EQ(s, tooLong);
}

TEST(Registry, HelpersRejectTheWrongType) {
    RegKey key(u"Typed");
    HKEY root = HKEY_CURRENT_USER;
    ASSERT_TRUE(vell::RegWriteString(root, key.path(), u"str5", u"5"));
    // Stored little-endian as 42 00 41 00, which is "BA" in UTF-16. A string read that skipped the
    // type check would return believable text.
    ASSERT_TRUE(vell::RegWriteDWord(root, key.path(), u"dw", 0x00410042));
    const BYTE four[4] = {1, 2, 3, 4};
    ASSERT_TRUE(vell::RegWriteBinary(root, key.path(), u"bin4", four, 4));
    // The raw call accepts a REG_DWORD of two bytes, so RegReadDWord has to check the size as well
    // as the type.
    ASSERT_EQ(RegSetValueEx(key.get(), u"shortDw", 0, REG_DWORD, four, 2), ERROR_SUCCESS);

    DWORD d = 77;
    // "5" with its NUL is also four bytes, 35 00 00 00, so a check of the size alone would let it
    // through as 53.
    EXPECT_FALSE(vell::RegReadDWord(root, key.path(), u"str5", d));  // not 53, not 5
    EXPECT_FALSE(vell::RegReadDWord(root, key.path(), u"bin4", d));
    EXPECT_FALSE(vell::RegReadDWord(root, key.path(), u"shortDw", d));
    EXPECT_FALSE(vell::RegReadDWord(root, key.path(), u"missing", d));
    EXPECT_FALSE(vell::RegReadDWord(root, u"Software\\VellTest\\NoSuchKey", u"dw", d));
    // All five failed reads must have left the caller's variable alone; callers can therefore
    // preset a default.
    EXPECT_EQ(d, 77u);
    EXPECT_TRUE(vell::RegReadDWord(root, key.path(), u"DW", d));
    EXPECT_EQ(d, 0x00410042u);

    std::u16string s = u"x";
    EXPECT_FALSE(vell::RegReadString(root, key.path(), u"dw", s));  // not "BA"
    EXPECT_FALSE(vell::RegReadString(root, key.path(), u"bin4", s));
    EXPECT_EQ(s, u"x");
    EXPECT_TRUE(vell::RegReadString(root, key.path(), u"str5", s));
    EXPECT_EQ(s, u"5");

    std::vector<BYTE> b;
    // The value has four bytes just like bin4, so only its type can be the reason for the refusal.
    EXPECT_FALSE(vell::RegReadBinary(root, key.path(), u"dw", b));
    EXPECT_TRUE(vell::RegReadBinary(root, key.path(), u"bin4", b));
    EXPECT_EQ(b, std::vector<BYTE>(four, four + 4));

    // The writers create the missing keys on the way.
    EXPECT_TRUE(vell::RegWriteDWord(root, (std::u16string(key.path()) + u"\\a\\b").c_str(), u"deep", 1));
    EXPECT_TRUE(vell::RegKeyExists(root, (std::u16string(key.path()) + u"\\A").c_str()));
}

TEST(Registry, NamesIgnoreCaseButKeepIt) {
    RegKey key(u"Case");
    HKEY sub = nullptr;
    DWORD disp = 0;
    // One call creates all three levels, and the disposition speaks of the last one. The Latin and
    // Cyrillic names make the next call prove that case folding goes beyond ASCII.
    ASSERT_EQ(RegCreateKeyEx(key.get(), u"MixedCase\\Ärger\\Привет", 0, nullptr, 0, 0, nullptr, &sub, &disp),
              ERROR_SUCCESS);
    EXPECT_EQ(disp, DWORD(REG_CREATED_NEW_KEY));
    RegCloseKey(sub);
    ASSERT_EQ(RegCreateKeyEx(key.get(), u"MIXEDCASE\\äRGER\\пРИВЕТ", 0, nullptr, 0, 0, nullptr, &sub, &disp),
              ERROR_SUCCESS);
    EXPECT_EQ(disp, DWORD(REG_OPENED_EXISTING_KEY));

    const DWORD one = 1, two = 2;
    ASSERT_EQ(RegSetValueEx(sub, u"StartMode", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueEx(sub, u"STARTMODE", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&two), 4), ERROR_SUCCESS);
    // The second write found the existing value and replaced its data, but the spelling from the
    // first write stays. The read below gets 2 from the same single value.
    EXPECT_EQ(EnumValues(sub), std::vector<std::u16string>{u"StartMode"});
    DWORD got = 0, cb = 4;
    EXPECT_EQ(RegQueryValueEx(sub, u"startmode", nullptr, nullptr, reinterpret_cast<BYTE*>(&got), &cb), ERROR_SUCCESS);
    EXPECT_EQ(got, 2u);
    RegCloseKey(sub);

    HKEY opened = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"SOFTWARE\\velltest\\CASE\\mixedcase\\ÄRGER", 0, KEY_READ, &opened),
              ERROR_SUCCESS);
    // The key was opened through a path in different case, yet its child is listed with the
    // spelling it was created with.
    EXPECT_EQ(EnumKeys(opened), std::vector<std::u16string>{u"Привет"});
    RegCloseKey(opened);
    EXPECT_EQ(EnumKeys(key.get()), std::vector<std::u16string>{u"MixedCase"});
    EXPECT_EQ(RegDeleteValue(key.get(), u"nothing"), ERROR_FILE_NOT_FOUND);
    // A path component must match as a whole; the beginning of MixedCase is not enough.
    EXPECT_EQ(RegOpenKeyEx(key.get(), u"Mixed", 0, KEY_READ, &opened), ERROR_FILE_NOT_FOUND);
}

TEST(Registry, EnumerationIsOrderedAndCounted) {
    RegKey key(u"Order");
    // Created out of order; enumerated by name without regard to case.
    for (const char16_t* name : {u"b", u"_x", u"C", u"a1", u"A"}) {
        HKEY k = nullptr;
        ASSERT_EQ(RegCreateKeyEx(key.get(), name, 0, nullptr, 0, 0, nullptr, &k, nullptr), ERROR_SUCCESS);
        RegCloseKey(k);
        // Values get the same names as the subkeys. The two are kept apart, so each enumeration
        // below must list five names and not ten.
        ASSERT_EQ(RegSetValueEx(key.get(), name, 0, REG_BINARY, reinterpret_cast<const BYTE*>("12345"), 5),
                  ERROR_SUCCESS);
    }
    // The underscore comes last, which fits comparing upper-cased names: '_' is 0x5F, after 'Z' at
    // 0x5A but before 'a' at 0x61. Folding to lower case would put _x first.
    const std::vector<std::u16string> expected = {u"A", u"a1", u"b", u"C", u"_x"};
    EXPECT_EQ(EnumKeys(key.get()), expected);
    EXPECT_EQ(EnumValues(key.get()), expected);
    ASSERT_TRUE(vell::RegWriteString(HKEY_CURRENT_USER, key.path(), u"longest-name", u"0123456789"));

    // Short name buffer: ERROR_MORE_DATA with the size needed.
    char16_t small[2];
    DWORD cch = 2;
    // Index 1 is "a1", which needs 2 characters and a NUL. On this failure the returned count
    // includes the NUL, whereas on success it does not.
    EXPECT_EQ(RegEnumKeyEx(key.get(), 1, small, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
    EXPECT_EQ(cch, 3u);
    // Value data along with the name.
    char16_t name[64];
    BYTE data[64];
    DWORD type = 0, cb = sizeof(data);
    cch = 64;
    // The new value sorts between C and _x, so it takes index 4. Its ten digits and the NUL make
    // 11 * 2 = 22 bytes.
    EXPECT_EQ(RegEnumValue(key.get(), 4, name, &cch, nullptr, &type, data, &cb), ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(name, cch), u"longest-name");
    EXPECT_EQ(type, DWORD(REG_SZ));
    EXPECT_EQ(cb, 22u);

    DWORD subKeys = 0, maxSub = 0, values = 0, maxName = 0, maxData = 0;
    ASSERT_EQ(RegQueryInfoKey(key.get(), nullptr, nullptr, nullptr, &subKeys, &maxSub, nullptr, &values, &maxName,
                              &maxData, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(subKeys, 5u);
    // Name lengths are in characters without the terminator: 2 for "a1" and "_x", and 12 for
    // "longest-name" below. The largest data size is in bytes and does count the string's NUL.
    EXPECT_EQ(maxSub, 2u);
    EXPECT_EQ(values, 6u);
    EXPECT_EQ(maxName, 12u);
    EXPECT_EQ(maxData, 22u);
}

TEST(Registry, DeleteKeyTakesSubtreeAndStaleHandlesNotice) {
    RegKey key(u"Delete");
    HKEY deep = nullptr, mid = nullptr;
    ASSERT_EQ(RegCreateKeyEx(key.get(), u"a\\b\\c", 0, nullptr, 0, 0, nullptr, &deep, nullptr), ERROR_SUCCESS);
    // Both handles are opened before the delete: mid at a\b, through other case, and deep at
    // a\b\c. They are the stale handles tested further down.
    ASSERT_EQ(RegOpenKeyEx(key.get(), u"A\\B", 0, 0, &mid), ERROR_SUCCESS);
    // The helpers take an opened key as their root just as well as a predefined one.
    ASSERT_TRUE(vell::RegWriteDWord(key.get(), u"a\\b", u"v", 1));
    ASSERT_TRUE(vell::RegWriteDWord(key.get(), u"a\\b\\c", u"v", 2));
    ASSERT_TRUE(vell::RegWriteDWord(key.get(), u"keep", u"v", 3));

    EXPECT_EQ(RegDeleteKey(key.get(), u"A"), ERROR_SUCCESS);
    EXPECT_FALSE(vell::RegKeyExists(key.get(), u"a"));
    EXPECT_FALSE(vell::RegKeyExists(key.get(), u"a\\b\\c"));
    EXPECT_TRUE(vell::RegKeyExists(key.get(), u"keep"));
    EXPECT_EQ(RegDeleteKey(key.get(), u"a"), ERROR_FILE_NOT_FOUND);

    // Recreating the path does not revive the old handles.
    ASSERT_TRUE(vell::RegWriteDWord(key.get(), u"a\\b", u"v", 4));
    DWORD d = 0, cb = 4;
    // A handle is bound to the key it opened, not to the path. Had it looked the path up again,
    // this read would have found the new value 4.
    EXPECT_EQ(RegQueryValueEx(mid, u"v", nullptr, nullptr, reinterpret_cast<BYTE*>(&d), &cb), ERROR_KEY_DELETED);
    EXPECT_EQ(RegSetValueEx(deep, u"v", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&d), 4), ERROR_KEY_DELETED);
    HKEY child = nullptr;
    EXPECT_EQ(RegCreateKeyEx(deep, u"d", 0, nullptr, 0, 0, nullptr, &child, nullptr), ERROR_KEY_DELETED);
    // A handle to a deleted key still has to be closed, and that succeeds exactly once; the second
    // close of deep finds no such handle.
    EXPECT_EQ(RegCloseKey(mid), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(deep), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(deep), ERROR_INVALID_HANDLE);

    // The key itself through an empty sub-key; root keys stay.
    HKEY a = nullptr;
    ASSERT_EQ(RegOpenKeyEx(key.get(), u"a", 0, 0, &a), ERROR_SUCCESS);
    // A null sub-key deletes the key the handle itself refers to. The handle outlives the key, so
    // it is closed afterwards.
    EXPECT_EQ(RegDeleteKey(a, nullptr), ERROR_SUCCESS);
    RegCloseKey(a);
    EXPECT_FALSE(vell::RegKeyExists(key.get(), u"a"));
    EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, u""), ERROR_ACCESS_DENIED);
    // Closing a predefined root reports success but has no effect: the root is still usable on the
    // next line, where a null path means the root itself.
    EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
    EXPECT_TRUE(vell::RegKeyExists(HKEY_CURRENT_USER, nullptr));
}

TEST(Registry, ApplicationButtonsAreSeeded) {
    // The test writes nothing, so these keys must come with the database. The digit arithmetic
    // holds because the numbers stay below ten.
    for (int k = 1; k <= 8; ++k) {
        std::u16string path = u"SOFTWARE\\Microsoft\\Shell\\Keys\\40C" + std::u16string(1, char16_t(u'0' + k));
        std::u16string name;
        EXPECT_TRUE(vell::RegReadString(HKEY_LOCAL_MACHINE, path.c_str(), u"Name", name, MAX_PATH));
        EXPECT_EQ(name, u"Button " + std::u16string(1, char16_t(u'0' + k)));
        // Only the presence of the default value is checked, not its text.
        EXPECT_TRUE(vell::RegReadString(HKEY_LOCAL_MACHINE, path.c_str(), u"", name));
    }
    EXPECT_FALSE(vell::RegKeyExists(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Shell\\Keys\\40C9"));
}

TEST(Registry, ThreadsWriteAndReadAtOnce) {
    RegKey key(u"Threads");
    constexpr int kThreads = 4, kEach = 100;
    std::vector<std::thread> threads;
    // One slot per thread: each thread touches only its own element, so the counters need no lock.
    // They are read after all threads have been joined.
    std::vector<int> failures(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop variable moves on while the thread runs. The
        // rest is captured by reference, which holds because the join comes before these locals go
        // away.
        threads.emplace_back([&, t] {
            std::u16string prefix = u"T" + std::u16string(1, char16_t(u'0' + t)) + u"_";
            for (int i = 0; i < kEach; ++i) {
                std::u16string name = Num(prefix.c_str(), i);
                // i stays below 1000, so no two threads write the same number: thread 2 at 37
                // writes 2037. A read that returned another thread's data would be noticed.
                if (!vell::RegWriteDWord(HKEY_CURRENT_USER, key.path(), name.c_str(), DWORD(t * 1000 + i)))
                    ++failures[t];
                DWORD d = 0;
                if (!vell::RegReadDWord(HKEY_CURRENT_USER, key.path(), name.c_str(), d) || d != DWORD(t * 1000 + i))
                    ++failures[t];
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(failures, std::vector<int>(kThreads, 0));
    DWORD values = 0;
    ASSERT_EQ(RegQueryInfoKey(key.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr,
                              nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    // 4 * 100 = 400 separate names; fewer would mean that a write reported as successful was lost.
    EXPECT_EQ(values, DWORD(kThreads * kEach));
}

// Writes 500 values of its own and reads each back, while its peer does the same.
static int WriteMany(const std::u16string& prefix) {
    const char16_t* path = u"Software\\VellTest\\Processes";
    int failures = 0;
    for (int i = 0; i < 500; ++i) {
        std::u16string name = Num(prefix.c_str(), i);
        if (!vell::RegWriteDWord(HKEY_CURRENT_USER, path, name.c_str(), DWORD(i))) ++failures;
        DWORD d = 0;
        if (!vell::RegReadDWord(HKEY_CURRENT_USER, path, name.c_str(), d) || d != DWORD(i)) ++failures;
    }
    // The result is 0 or 1 and not the count, since it is also the child's return value, which the
    // parent compares with 0.
    return failures == 0 ? 0 : 1;
}

// Runs in a process of its own when a test passes this name to StartChild.
VELL_TEST_CHILD(registry_writer) { return WriteMany(u"child_"); }

TEST(Registry, TwoProcessesShareTheDatabase) {
    RegDeleteKey(HKEY_CURRENT_USER, u"Software\\VellTest\\Processes");
    // Creates the key before either process writes, and its default value is the one entry beyond
    // the two sets of 500.
    ASSERT_TRUE(vell::RegWriteString(HKEY_CURRENT_USER, u"Software\\VellTest\\Processes", u"", u"start"));
    int pid = vtest::StartChild("registry_writer");
    ASSERT_GT(pid, 0);
    // The parent writes while the child is running, then waits for it, so the count below sees
    // both sets complete.
    EXPECT_EQ(WriteMany(u"parent_"), 0);
    EXPECT_EQ(vtest::WaitChild(pid), 0);

    HKEY k = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\VellTest\\Processes", 0, KEY_READ, &k), ERROR_SUCCESS);
    std::vector<std::u16string> names = EnumValues(k);
    RegCloseKey(k);
    // 1 + 500 + 500. This is an ASSERT because the fixed indexes below would run past the end of a
    // shorter list.
    ASSERT_EQ(names.size(), 1001u);
    // The empty default name sorts first, then child_ at 1 to 500 and parent_ at 501 to 1000.
    EXPECT_EQ(names[0], u"");
    EXPECT_EQ(names[1], u"child_000");
    EXPECT_EQ(names[500], u"child_499");
    EXPECT_EQ(names[501], u"parent_000");
    EXPECT_EQ(names[1000], u"parent_499");
    RegDeleteKey(HKEY_CURRENT_USER, u"Software\\VellTest\\Processes");
}

// Two programs starting together on a fresh database: both create it at once.
VELL_TEST_CHILD(registry_first_use) {
    // Each of the two programs passes its own prefix, so their names never collide: a000 to a099
    // and b000 to b099.
    std::u16string prefix = vell::FromUtf8(args.at(0));
    for (int i = 0; i < 100; ++i)
        if (!vell::RegWriteDWord(HKEY_CURRENT_USER, u"Software\\VellTest\\FirstUse", Num(prefix.c_str(), i).c_str(), 1))
            return 1;
    return 0;
}

VELL_TEST_CHILD(registry_check_first_use) {
    HKEY k = nullptr;
    // The counts start at zero, so a query that fails ends in return code 3. Codes 1 and 2 tell
    // which key could not be opened.
    DWORD values = 0, buttons = 0;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\VellTest\\FirstUse", 0, KEY_READ, &k) != ERROR_SUCCESS) return 1;
    RegQueryInfoKey(k, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr, nullptr, nullptr);
    RegCloseKey(k);
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Shell\\Keys", 0, KEY_READ, &k) != ERROR_SUCCESS) return 2;
    RegQueryInfoKey(k, nullptr, nullptr, nullptr, &buttons, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    RegCloseKey(k);
    // Two programs with 100 values each make 200, and the eight button keys must be there although
    // both programs created the database together.
    return values == 200 && buttons == 8 ? 0 : 3;
}

TEST(Registry, FreshDatabaseCreatedByTwoProcessesAtOnce) {
    // Copied into a string because setenv may invalidate the pointer that getenv returned.
    const std::string oldHome = getenv("VELL_HOME");
    // Set before the children start, since they inherit the environment. This process makes no
    // registry call while the variable points to the new directory; even the final check runs in a
    // child.
    setenv("VELL_HOME", vtest::MakeTempSubdir("fresh").c_str(), 1);
    int a = vtest::StartChild("registry_first_use", {"a"});
    int b = vtest::StartChild("registry_first_use", {"b"});
    EXPECT_EQ(vtest::WaitChild(a), 0);
    EXPECT_EQ(vtest::WaitChild(b), 0);
    EXPECT_EQ(vtest::RunChild("registry_check_first_use"), 0);
    setenv("VELL_HOME", oldHome.c_str(), 1);
}

// Another program setting Software\VellTest\Shared\Level.
VELL_TEST_CHILD(registry_set_level) {
    return vell::RegWriteDWord(HKEY_CURRENT_USER, u"Software\\VellTest\\Shared", u"Level", DWORD(std::stoul(args.at(0))))
               ? 0
               : 1;
}

// The reads of a scope share one transaction, yet never hide from the thread
// what it wrote itself, nor, once the scope ends, what others wrote; other
// threads are not held to the scope's view.
TEST(Registry, SharedReadsSeeOwnWritesAndOthersAfterwards) {
    RegKey key(u"Shared");
    // A missing or unreadable value gives 0, so the levels written by the children start at 1 to
    // stay distinct from it.
    auto level = [&] {
        DWORD d = 0;
        return vell::RegReadDWord(HKEY_CURRENT_USER, key.path(), u"Level", d) ? d : DWORD(0);
    };
    ASSERT_EQ(vtest::RunChild("registry_set_level", {"1"}), 0);
    {
        vell::RegReadScope reads;
        EXPECT_EQ(level(), 1u);  // written before the scope's first read
        // RunChild has the child's result, so the write of 2 is done when it returns. What the
        // scope would read at this point is deliberately not checked; only after the thread's own
        // write must 2 be visible.
        ASSERT_EQ(vtest::RunChild("registry_set_level", {"2"}), 0);
        {
            vell::RegReadScope inner;  // joins the outer scope
            // The thread's own write is read back at once, and reads after it
            // see what others committed before it.
            ASSERT_TRUE(vell::RegWriteDWord(HKEY_CURRENT_USER, key.path(), u"Own", 5));
            DWORD own = 0;
            EXPECT_TRUE(vell::RegReadDWord(HKEY_CURRENT_USER, key.path(), u"Own", own));
            EXPECT_EQ(own, 5u);
            EXPECT_EQ(level(), 2u);
        }
        ASSERT_EQ(vtest::RunChild("registry_set_level", {"3"}), 0);
        DWORD elsewhere = 0;
        // A new thread has no scope of its own, so it must see 3 at once although this thread's
        // scope is still open. Joining first makes reading the result free of a race.
        std::thread([&] { elsewhere = level(); }).join();
        EXPECT_EQ(elsewhere, 3u);
    }
    EXPECT_EQ(level(), 3u);  // the scope over: the other program's write shows
}

// A value written again with its own type and bytes leaves the store's log
// alone (the store compares a row before it writes the page): a publisher
// that writes the same state each pass costs no write.
TEST(Registry, AValueWrittenAsItIsWritesNothing) {
    RegKey k(u"Same");
    const DWORD number = 7;
    const std::u16string text = u"0:07";
    // Writes each value twice, singly and then in a batch with the name in different case. The
    // batch must recognise the existing value despite the case, or the repeat would reach the log.
    auto writeBoth = [&](DWORD n, const std::u16string& t) {
        EXPECT_EQ(RegSetValueEx(k.get(), u"Elapsed", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&n), sizeof n),
                  ERROR_SUCCESS);
        EXPECT_TRUE(vell::RegWriteString(HKEY_CURRENT_USER, k.path(), u"Position", t.c_str()));
        EXPECT_EQ(vell::RegWriteValuesAt({vell::RegValueWrite::DWord(HKEY_CURRENT_USER, k.path(), u"ELAPSED", n),
                                          vell::RegValueWrite::String(HKEY_CURRENT_USER, k.path(), u"position", t)}),
                  ERROR_SUCCESS);
    };
    // This first round creates the values and does write to the log. It comes before the watch,
    // which needs an existing file and must not count these writes.
    writeBoth(number, text);
    const std::string wal = vell::HomeDir() + "/registry.db-wal";
    // Non-blocking, so that reading an empty event queue fails at once; a blocking descriptor
    // would hang the test in the very case it hopes for.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, wal.c_str(), IN_MODIFY), 0);
    // Empties the queue, so each call answers only for the time since the previous one. The events
    // themselves are not parsed: any event means the log was modified.
    auto logWritten = [&] {
        alignas(inotify_event) char buf[4096];
        bool any = false;
        while (read(watch, buf, sizeof buf) > 0) any = true;
        return any;
    };
    writeBoth(number, text);
    EXPECT_FALSE(logWritten());
    // The counter-check: with 7 changed to 8 the watch must report something, which shows that the
    // silence before was not just a watch that never fires.
    writeBoth(number + 1, text);  // one changed value is written
    EXPECT_TRUE(logWritten());
    close(watch);
    DWORD back = 0;
    EXPECT_TRUE(vell::RegReadDWord(HKEY_CURRENT_USER, k.path(), u"Elapsed", back));
    EXPECT_EQ(back, number + 1);
}

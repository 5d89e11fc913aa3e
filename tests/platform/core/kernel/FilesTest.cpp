// File API: wildcards, listings, error codes, 64-bit positions, attributes,
// copy and move, the crash-safe replace of data files, and copies and appends
// that keep the old file when the disk fills.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <random>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "kernel/AtomicFile.h"
#include "kernel/CFile.h"
#include "kernel/CTime.h"
#include "kernel/FakeResources.h"
#include "kernel/Files.h"
#include "kernel/KernelObject.h"
#include "TestSupport.h"
#include "kernel/Time.h"
#include "kernel/Utf.h"

namespace fs = std::filesystem;

namespace {

// Turns the UTF-8 paths of the test helpers into the UTF-16 the file API takes. Where c_str() is
// called on the result, the pointer is good only until the end of that full expression, so it must
// not be stored.
std::u16string W(const std::string& s) { return vell::FromUtf8(s); }

// Compares both halves, since a FILETIME is one 64-bit count split into two 32-bit words.
bool SameTime(const FILETIME& a, const FILETIME& b) {
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

// Names a FindFirstFile pattern lists, in any order.
std::set<std::u16string> List(const std::string& pattern) {
    std::set<std::u16string> names;
    WIN32_FIND_DATA fd;
    HANDLE h = FindFirstFile(W(pattern).c_str(), &fd);
    // A missing folder and a pattern without matches both give an empty set here; tests that care
    // about the difference call FindFirstFile themselves.
    if (h == INVALID_HANDLE_VALUE) return names;
    // FindFirstFile has already filled in the first entry, so the name is taken before
    // FindNextFile is asked for another.
    do names.insert(fd.cFileName);
    while (FindNextFile(h, &fd));
    // The last error is read before FindClose, which may change it. It tells the normal end of a
    // listing from a failure halfway.
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NO_MORE_FILES);
    EXPECT_TRUE(FindClose(h));
    return names;
}

}  // namespace

TEST(Files, WildcardMatching) {
    struct Case {
        const char16_t* pattern;
        const char16_t* name;
        bool match;
    };
    // "*.*" also takes names without a dot, and "abc.*" takes plain "abc". Each "?" needs exactly
    // one character, so "?.ogg" refuses both ".ogg" and "ab.ogg". A "*" may have to try again
    // further on: in "xaYYb" the second one stretches over "YY", while "ab_ab_" fails because
    // nothing ends it with a b. Case is ignored beyond ASCII too.
    const Case cases[] = {
        {u"*.mp3", u"a.mp3", true},
        {u"*.MP3", u"a.mp3", true},
        {u"*.mp3", u"Song.Mp3", true},
        {u"*.mp3", u"a.mp3x", false},
        {u"*.mp3", u"mp3", false},
        {u"*.txt", u"notes.txt.bak", false},
        {u"*.*", u"noext", true},
        {u"*.*", u".hidden", true},
        {u"*.*", u"a.b.c", true},
        {u"*", u"anything.at.all", true},
        {u"abc.*", u"abc", true},
        {u"abc.*", u"abcd", false},
        {u"?.ogg", u"a.ogg", true},
        {u"?.ogg", u"ab.ogg", false},
        {u"?.ogg", u".ogg", false},
        {u"track??.wav", u"Track01.WAV", true},
        {u"a?c", u"ac", false},
        {u"*a*b", u"xaYYb", true},
        {u"*a*b", u"ab_ab_", false},
        {u"*.dll", u"vellzip.dll", true},
        {u"*.dll", u"vellzip.so", false},
        {u"setup_*.lng", u"SETUP_de.lng", true},
        {u"*.\u00C4\u00D6", u"x.\u00E4\u00F6", true},
        {u"\u041F\u0415\u0421\u041D\u042F.*", u"\u043F\u0435\u0441\u043D\u044F.mp3", true},
        {u"?x", u"\U0001F3B5x", true},  // ? takes a whole character
        {u"exact.name", u"EXACT.NAME", true},
        {u"", u"a", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vell::MatchWildcard(c.pattern, c.name), c.match)
            << vell::ToUtf8(c.pattern) << " vs " << vell::ToUtf8(c.name);
    }
}

// A relative path is taken from the current folder; "." and ".." by name.
TEST(Files, GetFullPathName) {
    // The current folder belongs to the whole process, so it is remembered here and put back at
    // the end for the tests that follow.
    const std::filesystem::path back = std::filesystem::current_path();
    const std::string base = vtest::MakeTempSubdir("fullpath");
    std::filesystem::current_path(base);
    const struct {
        std::u16string name;
        std::u16string full;  // "{}" stands for the current folder
    } cases[] = {
        {u"media/w1.wav", u"{}/media/w1.wav"},
        {u"./a/../b//c.mp3", u"{}/b/c.mp3"},
        {u"\u00C4rger.mp3", u"{}/\u00C4rger.mp3"},
        {u"/abs/./x/../y", u"/abs/y"},
        {u"/../..", u"/"},
        {u"sub/", u"{}/sub"},
    };
    for (const auto& c : cases) {
        std::u16string expected = c.full;
        // rfind with position 0 only tests the start of the string, so the placeholder is replaced
        // just where it is a prefix. Absolute results such as "/abs/y" stay as written.
        if (expected.rfind(u"{}", 0) == 0) expected.replace(0, 2, vell::FromUtf8(base));
        WCHAR out[600] = {};
        LPTSTR part = nullptr;
        // On success the return value is the length without the NUL. The too-small case further
        // down counts the NUL as well.
        EXPECT_EQ(GetFullPathName(c.name.c_str(), 600, out, &part), DWORD(expected.size())) << vell::ToUtf8(c.name);
        EXPECT_EQ(std::u16string(out), expected);
        // The part pointer must point at the last component inside the output buffer. For the root
        // there is no such component, so null and an empty string are treated alike.
        EXPECT_EQ(part ? std::u16string(part) : u"", expected.substr(expected.rfind(u'/') + 1));
    }
    // Too small a buffer: the size needed, NUL included; nothing for an empty name.
    WCHAR small[4] = {};
    // "/abc/def" has 8 characters, and the NUL makes 9.
    EXPECT_EQ(GetFullPathName(u"/abc/def", 4, small, nullptr), 9u);
    EXPECT_EQ(GetFullPathName(u"", 4, small, nullptr), 0u);
    std::filesystem::current_path(back);
}

TEST(Files, FindFirstFileListsMatchesWithAttributes) {
    std::string dir = vtest::MakeTempSubdir("find");
    vtest::WriteWholeFile(dir + "/a.mp3", "12345");
    vtest::WriteWholeFile(dir + "/B.MP3", "");
    vtest::WriteWholeFile(dir + "/c.mp3x", "");
    vtest::WriteWholeFile(dir + "/noext", "");
    vtest::WriteWholeFile(dir + "/.hidden", "");
    vtest::WriteWholeFile(dir + "/\xC3\x9Cn\xC3\xAF.Mp3", "");
    fs::create_directory(dir + "/sub");

    // The three matching files spell the extension .mp3, .MP3 and .Mp3, and each comes back with
    // its own spelling. The file c.mp3x stays out although it begins with the wanted extension.
    EXPECT_EQ(List(dir + "/*.mp3"), (std::set<std::u16string>{u"a.mp3", u"B.MP3", u"\u00DCn\u00EF.Mp3"}));
    // Sets are compared whole, so this also shows that hidden files and folders are listed and
    // that "." and ".." are not.
    EXPECT_EQ(List(dir + "/*.*"),
              (std::set<std::u16string>{u"a.mp3", u"B.MP3", u"c.mp3x", u"noext", u".hidden", u"\u00DCn\u00EF.Mp3", u"sub"}));
    EXPECT_EQ(List(dir + "/*"), List(dir + "/*.*"));
    // A name without wildcards finds the entry whatever its case, as it is spelled on disk.
    EXPECT_EQ(List(dir + "/A.MP3"), (std::set<std::u16string>{u"a.mp3"}));

    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    // The two halves are joined into one count of 100-nanosecond ticks, so that times can be
    // subtracted.
    const uint64_t nowTicks = (uint64_t(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    WIN32_FIND_DATA fd;
    for (const char* name : {"a.mp3", "sub", ".hidden"}) {
        HANDLE h = FindFirstFile(W(dir + "/" + name).c_str(), &fd);
        ASSERT_NE(h, INVALID_HANDLE_VALUE) << name;
        // The handle can go at once, because the data of the found entry was already copied into
        // fd.
        FindClose(h);
        if (!strcmp(name, "a.mp3")) {
            EXPECT_EQ(fd.dwFileAttributes, (DWORD)FILE_ATTRIBUTE_ARCHIVE);
            EXPECT_EQ(fd.nFileSizeLow, 5u);
            EXPECT_EQ(fd.nFileSizeHigh, 0u);
            uint64_t t = (uint64_t(fd.ftLastWriteTime.dwHighDateTime) << 32) | fd.ftLastWriteTime.dwLowDateTime;
            // An hour is 3600 times 10,000,000 ticks. The smaller value is subtracted from the
            // larger, since an unsigned difference would wrap if the file's time were slightly
            // ahead of the clock reading.
            EXPECT_LT(nowTicks > t ? nowTicks - t : t - nowTicks, 3600ull * 10000000ull);  // made a moment ago
        } else if (!strcmp(name, "sub")) {
            EXPECT_TRUE(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
        } else {
            EXPECT_TRUE(fd.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN);
        }
    }

    // Failures: a missing folder, no match, a handle used up or closed.
    EXPECT_EQ(FindFirstFile(W(dir + "/missing/*.*").c_str(), &fd), INVALID_HANDLE_VALUE);
    // A folder that does not exist and a folder without matches give different errors, so a caller
    // can tell them apart.
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(FindFirstFile(W(dir + "/*.ogg").c_str(), &fd), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
    HANDLE h = FindFirstFile(W(dir + "/noext").c_str(), &fd);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // A pattern without wildcards names one entry, so the handle is used up after the first call.
    EXPECT_FALSE(FindNextFile(h, &fd));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NO_MORE_FILES);
    EXPECT_TRUE(FindClose(h));
    // Closing a find handle a second time must fail, and so must going on with it.
    EXPECT_FALSE(FindClose(h));
    EXPECT_FALSE(FindNextFile(h, &fd));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
}

// A folder lists every name the file system holds, and each listed name
// opens its own file again: bytes that are no UTF-8 (a Latin-1 name) and a
// real U+FFFD come back as the escapes U+DC80..U+DCFF. Text that could not be
// decoded (U+FFFD, a lone surrogate) or escapes that spell another name open,
// and delete, nothing.
TEST(Files, EveryListedNameOpensItsOwnFileAndUndecodableTextNone) {
    const std::string dir = vtest::MakeTempSubdir("names");
    // An escape is 0xDC00 plus the byte: 0xE9 becomes U+DCE9, and the three bytes EF BF BD become
    // U+DCEF, U+DCBF, U+DCBD. The valid pair C3 A9 decodes to U+00E9 as usual.
    const std::pair<std::string, std::u16string> files[] = {
        {"a.mp3", u"a.mp3"},
        {"caf\xE9.mp3", u"caf\xDCE9.mp3"},                        // Latin-1
        {"\xEF\xBF\xBD.mp3", u"\xDCEF\xDCBF\xDCBD.mp3"},        // a real U+FFFD
        {"\xC3\xA9.mp3", u"\u00E9.mp3"},
    };
    std::set<std::u16string> expected;
    for (const auto& [bytes, name] : files) {
        // Each file holds its own name's bytes as content, so reading it back later proves which
        // file was opened.
        ASSERT_TRUE(vtest::WriteWholeFile(dir + "/" + bytes, bytes));
        expected.insert(name);
    }
    EXPECT_EQ(List(dir + "/*.mp3"), expected);
    for (const auto& [bytes, name] : files) {
        SCOPED_TRACE(bytes);
        const std::u16string path = W(dir) + u"/" + name;
        HANDLE h = CreateFile(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        char content[32] = {};
        DWORD got = 0;
        EXPECT_TRUE(ReadFile(h, content, sizeof content, &got, nullptr));
        EXPECT_EQ(std::string(content, got), bytes);
        WCHAR real[512];
        // The way back from an open handle has to produce the same escapes, or a path obtained
        // this way would not open the file again.
        EXPECT_EQ(GetFinalPathNameByHandle(h, real, 512, 0), DWORD(path.size()));
        EXPECT_EQ(std::u16string(real), path);
        CloseHandle(h);
    }
    for (const std::u16string name : {u"\uFFFD.mp3", u"caf\uFFFD.mp3", u"\xD800.mp3", u"\xDC41.mp3",
                                      u"\xDCC3\xDCA9.mp3"}) {
        const std::u16string path = W(dir) + u"/" + name;
        EXPECT_EQ(GetFileAttributes(path.c_str()), INVALID_FILE_ATTRIBUTES);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_NAME));
        EXPECT_EQ(CreateFile(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
        EXPECT_FALSE(DeleteFile(path.c_str()));
        // CREATE_ALWAYS would make a file if the name were let through, so the refusal has to come
        // before anything is created.
        EXPECT_EQ(CreateFile(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr), INVALID_HANDLE_VALUE);
    }
    EXPECT_EQ(List(dir + "/*"), expected);  // nothing deleted, nothing made
}

TEST(Files, CreateFileDispositionsAndErrors) {
    // One row per call. The last error carries information on success too: OPEN_ALWAYS and
    // CREATE_ALWAYS report ERROR_ALREADY_EXISTS for a file that was there, and still open it. Only
    // the handle tells whether the call worked.
    struct Case {
        const char* name;
        DWORD access;
        DWORD disposition;
        bool opens;
        DWORD error;          // last error after the call
        const char* content;  // the file's content afterwards (null: not checked)
    };
    const Case cases[] = {
        {"missing", GENERIC_READ, OPEN_EXISTING, false, ERROR_FILE_NOT_FOUND, nullptr},
        {"nofolder/x", GENERIC_READ, OPEN_EXISTING, false, ERROR_PATH_NOT_FOUND, nullptr},
        {"nofolder/x", GENERIC_WRITE, CREATE_ALWAYS, false, ERROR_PATH_NOT_FOUND, nullptr},
        {"existing", GENERIC_WRITE, CREATE_NEW, false, ERROR_FILE_EXISTS, "old"},
        {"new", GENERIC_WRITE, CREATE_NEW, true, NO_ERROR, ""},
        {"existing", GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS, true, ERROR_ALREADY_EXISTS, "old"},
        {"new", GENERIC_WRITE, OPEN_ALWAYS, true, NO_ERROR, ""},
        {"existing", GENERIC_WRITE, CREATE_ALWAYS, true, ERROR_ALREADY_EXISTS, ""},
        {"new", GENERIC_WRITE, CREATE_ALWAYS, true, NO_ERROR, ""},
        {"existing", GENERIC_WRITE, TRUNCATE_EXISTING, true, NO_ERROR, ""},
        {"missing", GENERIC_WRITE, TRUNCATE_EXISTING, false, ERROR_FILE_NOT_FOUND, nullptr},
        {"readonly", GENERIC_READ, OPEN_EXISTING, true, NO_ERROR, "keep"},
        {"readonly", GENERIC_WRITE, OPEN_EXISTING, false, ERROR_ACCESS_DENIED, "keep"},
        {"readonly", GENERIC_READ, CREATE_ALWAYS, false, ERROR_ACCESS_DENIED, "keep"},
        {"readonly", GENERIC_WRITE, TRUNCATE_EXISTING, false, ERROR_ACCESS_DENIED, "keep"},
        {"folder", GENERIC_READ, OPEN_EXISTING, false, ERROR_ACCESS_DENIED, nullptr},
        {"folder", GENERIC_WRITE, OPEN_ALWAYS, false, ERROR_ACCESS_DENIED, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " disposition " + std::to_string(c.disposition));
        // The rows change the files, so every row needs the starting state again: "new" is created
        // by the CREATE_NEW row and has to be absent once more for OPEN_ALWAYS.
        std::string dir = vtest::MakeTempSubdir("create");
        vtest::WriteWholeFile(dir + "/existing", "old");
        vtest::WriteWholeFile(dir + "/readonly", "keep");
        // Set after the content is written, because a read-only file could not be filled any more.
        ASSERT_TRUE(SetFileAttributes(W(dir + "/readonly").c_str(), FILE_ATTRIBUTE_READONLY));
        fs::create_directory(dir + "/folder");
        std::string path = dir + "/" + c.name;
        // A value no row expects. Rows with NO_ERROR thus check that a successful call really
        // clears the last error and does not just leave it alone.
        SetLastError(12345);
        HANDLE h = CreateFile(W(path).c_str(), c.access, FILE_SHARE_READ, nullptr, c.disposition,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_RANDOM_ACCESS, nullptr);
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens);
        if (h != INVALID_HANDLE_VALUE) {
            // Closed before the content is checked, so that the check sees the file as the call
            // left it.
            EXPECT_TRUE(CloseHandle(h));
        }
        if (c.content) {
            EXPECT_EQ(vtest::ReadWholeFile(path), c.content);
        }
    }
}

TEST(Files, ReadWriteAndPositions) {
    std::string path = vtest::MakeTempSubdir("rw") + "/data.bin";
    HANDLE h = CreateFile(W(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    ASSERT_TRUE(WriteFile(h, "hello world", 11, &n, nullptr));
    EXPECT_EQ(n, 11u);

    char buf[64] = {};
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_BEGIN), 0u);
    ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));
    EXPECT_EQ(std::string(buf, n), "hello world");
    ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));  // the end: TRUE with nothing read
    EXPECT_EQ(n, 0u);
    // The file has 11 bytes, so five before the end is position 6, the start of "world".
    EXPECT_EQ(SetFilePointer(h, -5, nullptr, FILE_END), 6u);
    ASSERT_TRUE(ReadFile(h, buf, 5, &n, nullptr));
    EXPECT_EQ(std::string(buf, n), "world");

    // Before the start: fails, and the position stays.
    EXPECT_EQ(SetFilePointer(h, -100, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NEGATIVE_SEEK);
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), 11u);

    // Past 4 GB with the high word; the size follows SetEndOfFile (a sparse file).
    LONG high = 1;
    // The high word 1 and the low word 16 together mean 0x100000010. The call returns the low half
    // and writes the high half back through the pointer.
    EXPECT_EQ(SetFilePointer(h, 16, &high, FILE_BEGIN), 16u);
    EXPECT_EQ(high, 1);
    ASSERT_TRUE(SetEndOfFile(h));
    DWORD sizeHigh = 0;
    EXPECT_EQ(GetFileSize(h, &sizeHigh), 16u);
    EXPECT_EQ(sizeHigh, 1u);
    LARGE_INTEGER size;
    ASSERT_TRUE(GetFileSizeEx(h, &size));
    EXPECT_EQ(size.QuadPart, 0x100000010LL);
    // Without the high word a position past 4 GB cannot be reported.
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_END), INVALID_SET_FILE_POINTER);
    EXPECT_NE(GetLastError(), (DWORD)NO_ERROR);
    // 0xFFFFFFFF is a real position when the last error says NO_ERROR.
    high = 0;
    // With a high word of 0, the low word -1 is not a negative distance but the unsigned value
    // 4294967295. The result equals INVALID_SET_FILE_POINTER, so a caller has to ask for the last
    // error before taking it as a failure.
    EXPECT_EQ(SetFilePointer(h, -1, &high, FILE_BEGIN), 0xFFFFFFFFu);
    EXPECT_EQ(GetLastError(), (DWORD)NO_ERROR);
    EXPECT_EQ(high, 0);
    LARGE_INTEGER dist, pos;
    dist.QuadPart = -0x100000000LL;
    // The end 0x100000010 minus 0x100000000 leaves 16, and the following SetEndOfFile cuts the
    // file there.
    ASSERT_TRUE(SetFilePointerEx(h, dist, &pos, FILE_END));
    EXPECT_EQ(pos.QuadPart, 16);
    ASSERT_TRUE(SetEndOfFile(h));
    EXPECT_EQ(GetFileSize(h, nullptr), 16u);
    EXPECT_TRUE(FlushFileBuffers(h));
    EXPECT_TRUE(CloseHandle(h));

    // Access rights of the handle; closed and foreign handles.
    h = CreateFile(W(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // Opened for reading only, so writing and changing the length are refused on the handle,
    // whatever the file itself allows.
    EXPECT_FALSE(WriteFile(h, "x", 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    EXPECT_FALSE(SetEndOfFile(h));
    CloseHandle(h);
    EXPECT_FALSE(ReadFile(h, buf, 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
    EXPECT_EQ(GetFileSize(h, nullptr), INVALID_FILE_SIZE);
    // A handle that is valid but belongs to another kind of object. The file functions must check
    // the kind and not only that the handle exists.
    auto other = std::make_shared<vell::KernelObject>(vell::ObjectKind::Other);
    HANDLE o = vell::AddHandle(other);
    EXPECT_FALSE(ReadFile(o, buf, 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
    CloseHandle(o);
}

TEST(Files, TimesAndAttributes) {
    std::string dir = vtest::MakeTempSubdir("attr");
    std::string file = dir + "/f.txt";
    vtest::WriteWholeFile(file, "abc");
    vtest::WriteWholeFile(dir + "/.dot", "");
    const FILETIME when = vell::FileTimeFromUnix(1000000000, 0);  // 2001-09-09
    HANDLE h = CreateFile(W(file).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // Null for the first two times leaves them alone; only the last write time is set.
    ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &when));
    FILETIME written;
    ASSERT_TRUE(GetFileTime(h, nullptr, nullptr, &written));
    EXPECT_TRUE(SameTime(written, when));
    CloseHandle(h);
    WIN32_FILE_ATTRIBUTE_DATA data;
    // Read again by path after the handle is closed, to show that the time is on the file and not
    // just kept with the handle.
    ASSERT_TRUE(GetFileAttributesEx(W(file).c_str(), GetFileExInfoStandard, &data));
    EXPECT_TRUE(SameTime(data.ftLastWriteTime, when));
    EXPECT_EQ(data.nFileSizeLow, 3u);

    struct Case {
        std::string path;
        DWORD attributes;
        DWORD error;
    };
    // The attributes are compared as a whole, so an extra bit fails too. The last row goes through
    // a regular file as if it were a folder, and that counts as a bad path, not as a missing file.
    const Case cases[] = {
        {dir, FILE_ATTRIBUTE_DIRECTORY, NO_ERROR},
        {file, FILE_ATTRIBUTE_ARCHIVE, NO_ERROR},
        {dir + "/.dot", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN, NO_ERROR},
        {dir + "/missing", INVALID_FILE_ATTRIBUTES, ERROR_FILE_NOT_FOUND},
        {dir + "/missing/x", INVALID_FILE_ATTRIBUTES, ERROR_PATH_NOT_FOUND},
        {file + "/x", INVALID_FILE_ATTRIBUTES, ERROR_PATH_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SetLastError(NO_ERROR);
        EXPECT_EQ(GetFileAttributes(W(c.path).c_str()), c.attributes) << c.path;
        EXPECT_EQ(GetLastError(), c.error) << c.path;
    }

    // Read-only: readable, not deletable, until the attribute is cleared.
    ASSERT_TRUE(SetFileAttributes(W(file).c_str(), FILE_ATTRIBUTE_READONLY));
    // The archive bit is reported along with read-only, although only read-only was set.
    EXPECT_EQ(GetFileAttributes(W(file).c_str()), DWORD(FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(DeleteFile(W(file).c_str()));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    EXPECT_EQ(vtest::ReadWholeFile(file), "abc");
    // FILE_ATTRIBUTE_NORMAL clears the read-only state; the file then reports ARCHIVE again, not
    // NORMAL.
    ASSERT_TRUE(SetFileAttributes(W(file).c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetFileAttributes(W(file).c_str()), (DWORD)FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_TRUE(DeleteFile(W(file).c_str()));
    EXPECT_FALSE(DeleteFile(W(file).c_str()));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
    // The folder exists but is not a file, so the error is access denied and not "not found".
    EXPECT_FALSE(DeleteFile(W(dir).c_str()));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
}

TEST(Files, Directories) {
    std::string dir = vtest::MakeTempSubdir("dirs");
    std::u16string sub = W(dir + "/sub");
    EXPECT_TRUE(CreateDirectory(sub.c_str(), nullptr));
    EXPECT_FALSE(CreateDirectory(sub.c_str(), nullptr));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
    EXPECT_FALSE(CreateDirectory(W(dir + "/no/sub").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);
    // A file inside makes the folder impossible to remove. It is also the target for
    // RemoveDirectory on something that is no folder, and it has to go before the final removal
    // can succeed.
    vtest::WriteWholeFile(dir + "/sub/f", "");
    EXPECT_FALSE(RemoveDirectory(sub.c_str()));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_DIR_NOT_EMPTY);
    EXPECT_FALSE(RemoveDirectory(W(dir + "/sub/f").c_str()));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_DIRECTORY);
    EXPECT_TRUE(DeleteFile(W(dir + "/sub/f").c_str()));
    EXPECT_TRUE(RemoveDirectory(sub.c_str()));
    EXPECT_FALSE(RemoveDirectory(sub.c_str()));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);

    ULARGE_INTEGER avail, total, freeBytes;
    ASSERT_TRUE(GetDiskFreeSpaceEx(W(dir).c_str(), &avail, &total, &freeBytes));
    EXPECT_GT(total.QuadPart, 0u);
    // The space available to the caller and the free space are two separate figures; what holds
    // for both is that they do not exceed the total.
    EXPECT_LE(avail.QuadPart, total.QuadPart);
    EXPECT_LE(freeBytes.QuadPart, total.QuadPart);
    EXPECT_FALSE(GetDiskFreeSpaceEx(W(dir + "/missing").c_str(), &avail, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);

    // The test hook: a small card's free space, for existing folders only.
    vell::test::FakeDiskFreeSpace(12345);
    ULARGE_INTEGER fakeAvail, fakeTotal, fakeFree;
    // Only the free figures are replaced. The total still comes from the real disk, and a missing
    // folder still fails, so the faked value does not hide path errors.
    ASSERT_TRUE(GetDiskFreeSpaceEx(W(dir).c_str(), &fakeAvail, &fakeTotal, &fakeFree));
    EXPECT_EQ(fakeAvail.QuadPart, 12345u);
    EXPECT_EQ(fakeFree.QuadPart, 12345u);
    EXPECT_EQ(fakeTotal.QuadPart, total.QuadPart);
    EXPECT_FALSE(GetDiskFreeSpaceEx(W(dir + "/missing").c_str(), &fakeAvail, nullptr, nullptr));
    // The faked figure outlives the calls above, so it has to be cleared or later tests would see
    // a nearly full disk.
    vell::test::ClearFakeDiskFreeSpace();
    ASSERT_TRUE(GetDiskFreeSpaceEx(W(dir).c_str(), &fakeAvail, nullptr, nullptr));
    EXPECT_GT(fakeAvail.QuadPart, 12345u);
}

// A folder reached through a symbolic link has the identity of the folder
// itself; a hard link shares its file's identity; other files differ.
TEST(Files, FileInformationIdentifiesFilesAndFolders) {
    std::string dir = vtest::MakeTempSubdir("identity");
    fs::create_directory(dir + "/real");
    fs::create_directory_symlink(dir + "/real", dir + "/link");
    vtest::WriteWholeFile(dir + "/a", "12345");
    vtest::WriteWholeFile(dir + "/b", "");
    fs::create_hard_link(dir + "/a", dir + "/a2");
    // FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFile open a folder. Without it the call fails
    // with ERROR_ACCESS_DENIED, as the disposition table above expects.
    auto info = [](const std::string& path, BY_HANDLE_FILE_INFORMATION& out) {
        HANDLE h = CreateFile(W(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (h == INVALID_HANDLE_VALUE) return false;
        bool ok = GetFileInformationByHandle(h, &out);
        CloseHandle(h);
        return ok;
    };
    // The file index comes in two halves and identifies a file only within its volume, so the
    // volume's serial number is compared as well.
    auto same = [](const BY_HANDLE_FILE_INFORMATION& x, const BY_HANDLE_FILE_INFORMATION& y) {
        return x.dwVolumeSerialNumber == y.dwVolumeSerialNumber && x.nFileIndexHigh == y.nFileIndexHigh &&
               x.nFileIndexLow == y.nFileIndexLow;
    };
    BY_HANDLE_FILE_INFORMATION real, link, a, a2, b;
    ASSERT_TRUE(info(dir + "/real", real));
    ASSERT_TRUE(info(dir + "/link", link));
    ASSERT_TRUE(info(dir + "/a", a));
    ASSERT_TRUE(info(dir + "/a2", a2));
    ASSERT_TRUE(info(dir + "/b", b));
    EXPECT_TRUE(same(real, link));
    EXPECT_TRUE(same(a, a2));
    EXPECT_FALSE(same(a, b));
    EXPECT_FALSE(same(real, a));
    EXPECT_TRUE(real.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(a.nFileSizeLow, 5u);
    // The names a and a2 are two links to the same file.
    EXPECT_EQ(a.nNumberOfLinks, 2u);
    EXPECT_FALSE(GetFileInformationByHandle(INVALID_HANDLE_VALUE, &a));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
}

TEST(Files, CopyAndMove) {
    std::string dir = vtest::MakeTempSubdir("copy");
    std::string a = dir + "/a", b = dir + "/b", c = dir + "/c";
    vtest::WriteWholeFile(a, "alpha");
    vtest::WriteWholeFile(b, "beta");
    // A time well in the past, so that a copy carrying it cannot be mistaken for one stamped with
    // the moment of copying.
    const FILETIME when = vell::FileTimeFromUnix(1200000000, 0);
    HANDLE h = CreateFile(W(a).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &when));
    CloseHandle(h);

    // TRUE as the last argument means fail if the destination exists.
    EXPECT_FALSE(CopyFile(W(a).c_str(), W(b).c_str(), TRUE));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_EXISTS);
    EXPECT_EQ(vtest::ReadWholeFile(b), "beta");
    ASSERT_TRUE(CopyFile(W(a).c_str(), W(b).c_str(), FALSE));
    EXPECT_EQ(vtest::ReadWholeFile(b), "alpha");
    WIN32_FILE_ATTRIBUTE_DATA data;
    ASSERT_TRUE(GetFileAttributesEx(W(b).c_str(), GetFileExInfoStandard, &data));
    EXPECT_TRUE(SameTime(data.ftLastWriteTime, when));
    // Onto itself, also through a second name: refused, and the file survives.
    EXPECT_FALSE(CopyFile(W(a).c_str(), W(a).c_str(), FALSE));
    // The two paths differ as text but name one file. A copy that emptied its destination first
    // would lose the source, so the check has to go by the file's identity.
    fs::create_hard_link(a, dir + "/a-link");
    EXPECT_FALSE(CopyFile(W(a).c_str(), W(dir + "/a-link").c_str(), FALSE));
    EXPECT_EQ(vtest::ReadWholeFile(a), "alpha");
    EXPECT_FALSE(CopyFile(W(dir + "/missing").c_str(), W(c).c_str(), FALSE));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
    // A failed copy must not leave an empty destination behind.
    EXPECT_FALSE(fs::exists(c));

    // MoveFile never replaces.
    vtest::WriteWholeFile(b, "beta");
    EXPECT_FALSE(MoveFile(W(a).c_str(), W(b).c_str()));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
    EXPECT_EQ(vtest::ReadWholeFile(a), "alpha");
    EXPECT_EQ(vtest::ReadWholeFile(b), "beta");
    ASSERT_TRUE(MoveFile(W(a).c_str(), W(c).c_str()));
    EXPECT_FALSE(fs::exists(a));
    EXPECT_EQ(vtest::ReadWholeFile(c), "alpha");
    EXPECT_FALSE(MoveFile(W(a).c_str(), W(dir + "/d").c_str()));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(MoveFile(W(c).c_str(), W(dir + "/no/d").c_str()));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);
    fs::create_directory(dir + "/folder");
    // Folders can be moved by the same call.
    EXPECT_TRUE(MoveFile(W(dir + "/folder").c_str(), W(dir + "/moved").c_str()));
    EXPECT_TRUE(fs::is_directory(dir + "/moved"));
}

TEST(CFile, OpenReadWriteSeekAndStatus) {
    std::string dir = vtest::MakeTempSubdir("cfile");
    CString path(W(dir + "/Track 01.data").c_str());
    CFile f;
    EXPECT_FALSE(f.Open(path, CFile::modeRead));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
    // A failed Open leaves the object closed, so it can be opened again as is done next.
    EXPECT_EQ(f.m_hFile, CFile::hFileNull);

    ASSERT_TRUE(f.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::shareDenyNone | CFile::typeBinary));
    EXPECT_TRUE(f.Write("0123456789", 10));
    EXPECT_EQ(f.GetLength(), 10u);
    EXPECT_EQ(f.GetFilePath(), path);
    EXPECT_EQ(f.GetFileName(), CString(u"Track 01.data"));
    // The title is the file name without its extension.
    EXPECT_EQ(f.GetFileTitle(), CString(u"Track 01"));
    f.Close();
    EXPECT_EQ(f.m_hFile, CFile::hFileNull);

    // modeNoTruncate keeps the content; positions and lengths are 64-bit.
    ASSERT_TRUE(f.Open(path, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite));
    // Ten bytes plus "ab" make twelve. Four back from there is position 8, so the read gives
    // "89ab" and stops at the end with 4 of the 16 bytes asked for.
    EXPECT_EQ(f.SeekToEnd(), 10u);
    EXPECT_TRUE(f.Write("ab", 2));
    EXPECT_EQ(f.Seek(-4, CFile::current), 8u);
    char buf[16] = {};
    EXPECT_EQ(f.Read(buf, sizeof buf), 4u);
    EXPECT_EQ(std::string(buf, 4), "89ab");
    EXPECT_EQ(f.Read(buf, sizeof buf), 0u);
    // A position before the start is reported as all ones, and the current position stays at 12.
    EXPECT_EQ(f.Seek(-1, CFile::begin), ULONGLONG(-1));
    EXPECT_EQ(f.GetPosition(), 12u);
    // SetLength also moves the position to the new end, here from 12 back to 5.
    EXPECT_TRUE(f.SetLength(5));
    EXPECT_EQ(f.GetLength(), 5u);
    EXPECT_EQ(f.GetPosition(), 5u);
    // The first length that does not fit in 32 bits; a truncated value would come back as 0.
    EXPECT_TRUE(f.SetLength(0x100000000ULL));
    EXPECT_EQ(f.GetLength(), 0x100000000ULL);
    EXPECT_TRUE(f.SetLength(3));
    // Needed because SetLength left the position at the end, where a read would return nothing.
    f.SeekToBegin();
    EXPECT_EQ(f.Read(buf, sizeof buf), 3u);
    EXPECT_TRUE(f.Flush());
    f.Close();

    HANDLE h = CreateFile(path, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    // A fixed time gives the modification time in the status an exact value to compare with.
    const FILETIME when = vell::FileTimeFromUnix(1000000000, 0);
    ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &when));
    CloseHandle(h);
    CFileStatus st;
    ASSERT_TRUE(CFile::GetStatus(path, st));
    EXPECT_EQ(st.m_size, 3u);
    EXPECT_EQ(st.m_mtime.GetTime(), 1000000000);
    EXPECT_EQ(st.m_attribute, CFile::archive);
    EXPECT_EQ(CString(st.m_szFullName), path);
    EXPECT_GT(st.m_ctime.GetYear(), 2000);
    EXPECT_FALSE(CFile::GetStatus(W(dir + "/missing").c_str(), st));

    CString moved(W(dir + "/moved.data").c_str());
    EXPECT_TRUE(CFile::Rename(path, moved));
    // The old name is gone after the rename, so removing it fails, while the new name can be
    // removed.
    EXPECT_FALSE(CFile::Remove(path));
    EXPECT_TRUE(CFile::Remove(moved));
    EXPECT_FALSE(fs::exists(dir + "/moved.data"));
}

TEST(CTime, LocalPartsAndDifferences) {
    CTime t(2020, 2, 29, 13, 45, 30);
    EXPECT_EQ(t.GetYear(), 2020);
    EXPECT_EQ(t.GetMonth(), 2);
    EXPECT_EQ(t.GetDay(), 29);
    EXPECT_EQ(t.GetHour(), 13);
    EXPECT_EQ(t.GetMinute(), 45);
    EXPECT_EQ(t.GetSecond(), 30);
    // Days of the week count from Sunday as 1.
    EXPECT_EQ(t.GetDayOfWeek(), 7);  // a Saturday
    CTime next(2020, 3, 1, 13, 45, 30);
    // 2020 is a leap year, so the day after 29 February is 1 March and the difference is a single
    // day of 86400 seconds.
    EXPECT_EQ((next - t).GetTotalSeconds(), 86400);
    EXPECT_EQ((next - t).GetDays(), 1);
    EXPECT_TRUE(t < next);
    EXPECT_TRUE(next >= t);
    EXPECT_FALSE(t == next);
    EXPECT_EQ(t + CTimeSpan(1, 0, 0, 0), next);
    EXPECT_EQ(CTime(vell::FileTimeFromUnix(1234567890, 0)).GetTime(), 1234567890);
    FILETIME zero = {0, 0};
    // A zero FILETIME means the year 1601, long before 1970. It reads as time 0 and not as a large
    // negative number.
    EXPECT_EQ(CTime(zero).GetTime(), 0);
}

TEST(AtomicFile, ReplacesAndAppends) {
    std::string dir = vtest::MakeTempSubdir("atomic");
    std::string path = dir + "/list.data";
    ASSERT_TRUE(vell::AtomicWriteFile(W(path).c_str(), "one", 3));
    EXPECT_EQ(vtest::ReadWholeFile(path), "one");
    // The replacement is a new file, so the permissions of the old one have to be carried over to
    // it. Group read without access for others is a mode that is easy to recognise afterwards.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(vell::AtomicWriteFile(W(path).c_str(), "second", 6));
    EXPECT_EQ(vtest::ReadWholeFile(path), "second");
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Null data is allowed with a length of zero and makes the file empty.
    ASSERT_TRUE(vell::AtomicWriteFile(W(path).c_str(), nullptr, 0));
    EXPECT_EQ(vtest::ReadWholeFile(path), "");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);  // no temporary left

    // A link stays a link; the file it points at gets the content.
    std::string target = dir + "/target.data", link = dir + "/link.data";
    vtest::WriteWholeFile(target, "old");
    fs::create_symlink(target, link);
    ASSERT_TRUE(vell::AtomicWriteFile(W(link).c_str(), "new", 3));
    // Renaming the new content over the link itself would have replaced it with a regular file, so
    // the link has to be followed first.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(vtest::ReadWholeFile(target), "new");

    // Failures leave the old file and no temporary.
    ASSERT_TRUE(SetFileAttributes(W(target).c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(vell::AtomicWriteFile(W(target).c_str(), "x", 1));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    EXPECT_EQ(vtest::ReadWholeFile(target), "new");
    EXPECT_FALSE(vell::AtomicWriteFile(W(dir + "/missing/x").c_str(), "x", 1));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);
    EXPECT_FALSE(vell::AtomicWriteFile(W(dir).c_str(), "x", 1));
    // The three entries are list.data, target.data and the link; a forgotten temporary would make
    // a fourth.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3);

    // Appending: the prefix only goes into an empty file.
    std::string log = dir + "/log.txt";
    ASSERT_TRUE(vell::AppendToFile(W(log).c_str(), "a\n", 2, "\xEF\xBB\xBF", 3));
    // The file already holds five bytes, the three of the UTF-8 byte order mark and "a\n", so the
    // mark passed here is left out. A second one would end up in the middle of the text.
    ASSERT_TRUE(vell::AppendToFile(W(log).c_str(), "b\n", 2, "\xEF\xBB\xBF", 3));
    ASSERT_TRUE(vell::AppendToFile(W(log).c_str(), "c\n", 2));
    EXPECT_EQ(vtest::ReadWholeFile(log), "\xEF\xBB\xBF" "a\nb\nc\n");
}

namespace {

// Version n of the file: its number, a body whose length and bytes depend on
// n, and an end mark, so that any mix or cut-off tail is detected.
std::string Version(unsigned n) {
    // For n = 1 the body has 1000 + 7919 = 8919 bytes and starts with "b". Lengths range from 1000
    // to 300999, so successive versions differ in size as well as in content.
    std::string body(1000 + (n * 7919u) % 300000u, '\0');
    for (size_t i = 0; i < body.size(); ++i) body[i] = char('a' + (n + i) % 26);
    std::string v = "v";
    return v.append(std::to_string(n)).append("|").append(body).append("|end");
}

// The version the content is, or -1 when it is none of them.
long VersionOf(const std::string& content) {
    size_t bar = content.find('|');
    // The text must be a "v", one to nine digits and then the first bar. The limit of nine digits
    // keeps the conversion below from overflowing.
    if (content.size() < 2 || content[0] != 'v' || bar == std::string::npos || bar < 2 || bar > 10 ||
        content.find_first_not_of("0123456789", 1) != bar)
        return -1;
    unsigned long n = std::stoul(content.substr(1, bar - 1));
    // The number at the front proves nothing about the rest, so the whole version is built again
    // and compared. A new start with an old tail, or a missing end, gives -1.
    return content == Version(unsigned(n)) ? long(n) : -1;
}

}  // namespace

VELL_TEST_CHILD(atomic_writer) {
    std::u16string path = W(args.at(0));
    unsigned n = unsigned(std::stoul(args.at(1)));
    // Runs until the parent kills the process and returns only when a write fails. Each pass
    // writes a higher number, so the parent can see progress by reading the file.
    for (;; ++n) {
        std::string v = Version(n);
        if (!vell::AtomicWriteFile(path.c_str(), v.data(), v.size())) return 1;
    }
}

// A writer killed at any moment leaves the old or the new content, whole.
TEST(AtomicFile, SurvivesKillAtAnyMoment) {
    std::string dir = vtest::MakeTempSubdir("crash");
    std::string path = dir + "/favorites.data";
    vtest::WriteWholeFile(path, Version(0));
    // The fixed seed repeats the same series of delays on every run; where in a write the kill
    // lands still depends on scheduling.
    std::mt19937 rng(12345);
    unsigned next = 1;
    int replaced = 0;
    for (int round = 0; round < 12; ++round) {
        long before = VersionOf(vtest::ReadWholeFile(path));
        int pid = vtest::StartChild("atomic_writer", {path, std::to_string(next)});
        ASSERT_GT(pid, 0);
        // Wait until the child is replacing the file, then kill it somewhere in its loop.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Reads while the child is writing. The deadline keeps the test from hanging if the child
        // fails at once and the content never changes.
        while (VersionOf(vtest::ReadWholeFile(path)) == before && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Up to just under 20 milliseconds, so that the kills are spread over different stages of
        // a write.
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 20000));
        ::kill(pid, SIGKILL);
        // Waiting for the end of the child makes sure that nobody changes the file any more when
        // it is read next.
        vtest::WaitChild(pid);
        long after = VersionOf(vtest::ReadWholeFile(path));
        // Version numbers start at 0, so a negative value means that the content is no whole
        // version. The old and the new one are both accepted.
        ASSERT_GE(after, 0) << "round " << round << ": the file holds a broken version";
        if (after != before) ++replaced;
        // If the file holds version 57, the next child starts at 1057. The loop above can then
        // take a changed version as proof that the new child has written.
        next = unsigned(after) + 1000;  // the next child writes versions nobody wrote before
    }
    EXPECT_GT(replaced, 0);
}

namespace {

// The hidden temporaries in a folder.
std::vector<std::string> Temporaries(const std::string& dir) {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        // Goes only by the leading dot and the ".tmp" ending and not by the target's name, so it
        // counts the temporaries of all files in the folder.
        if (name[0] == '.' && name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0) found.push_back(name);
    }
    return found;
}

// A process id that no process has: a child that has ended.
std::string EndedPid() {
    int pid = vtest::StartChild("atomic_writer", {"", "0"});  // fails at once: no path
    // The id is only free once the child has ended and has been waited for.
    vtest::WaitChild(pid);
    return std::to_string(pid);
}

}  // namespace

// Replaces a large file in a loop, so that it is nearly always half-way.
VELL_TEST_CHILD(large_atomic_writer) {
    std::u16string path = W(args.at(0));
    // Writing 8 MB takes long enough for the parent to see the temporary before it is renamed.
    const std::string data(8 << 20, 'x');
    for (;;)
        if (!vell::AtomicWriteFile(path.c_str(), data.data(), data.size())) return 1;
}

// A writer that is killed leaves its temporary; the next write of the same
// file removes it, and never the temporary of a writer still at work.
TEST(AtomicFile, NextWriteRemovesWhatKilledWritersLeft) {
    std::string dir = vtest::MakeTempSubdir("leftover");
    std::string path = dir + "/playlist.vpl", other = dir + "/other.data";
    // A writer caught (sig) while its temporary exists.
    auto catchWriter = [&](int sig) {
        // The writer can finish its rename between the sighting of the temporary and the signal.
        // Such an attempt catches nothing, so it is repeated up to 50 times.
        for (int attempt = 0; attempt < 50; ++attempt) {
            int pid = vtest::StartChild("large_atomic_writer", {path});
            EXPECT_TRUE(vtest::WaitInFolder(dir, [&] { return !Temporaries(dir).empty(); }));
            ::kill(pid, sig);
            // A killed child is waited for here. A stopped one is still alive, and the caller has
            // to kill it and wait for it.
            if (sig == SIGKILL) vtest::WaitChild(pid);
            // Looked at again only after the signal, when the writer can no longer rename or
            // remove the temporary.
            if (!Temporaries(dir).empty()) return pid;
            if (sig != SIGKILL) ::kill(pid, SIGKILL), vtest::WaitChild(pid);  // it had just renamed: again
        }
        ADD_FAILURE() << "no writer caught half-way";
        // Makes the ASSERT_GT in the caller end the test.
        return -1;
    };
    ASSERT_GT(catchWriter(SIGKILL), 0);
    ASSERT_EQ(Temporaries(dir).size(), 1u);
    ASSERT_TRUE(vell::AtomicWriteFile(W(other).c_str(), "o", 1));
    EXPECT_EQ(Temporaries(dir).size(), 1u);  // another file's write leaves it
    ASSERT_TRUE(vell::AtomicWriteFile(W(path).c_str(), "p", 1));
    EXPECT_TRUE(Temporaries(dir).empty());

    int stopped = catchWriter(SIGSTOP);
    ASSERT_GT(stopped, 0);
    // CopyFile replaces the same target, so it meets the stopped writer's temporary too. Exactly
    // one remains: the copy has removed its own and left the other.
    ASSERT_TRUE(CopyFile(W(other).c_str(), W(path).c_str(), FALSE));
    EXPECT_EQ(Temporaries(dir).size(), 1u);  // its writer lives
    ::kill(stopped, SIGKILL);
    vtest::WaitChild(stopped);
}

// A write removes only its own target's temporaries whose writer ended: a
// user's hidden file that has the form of another name's temporary stays,
// and so does one whose writer lives or holds the lock (a writer on another
// machine sharing the folder has a process id that means nothing here).
TEST(AtomicFile, AWriteRemovesOnlyItsOwnDeadTemporaries) {
    const std::string dir = vtest::MakeTempSubdir("own-temporaries"), target = dir + "/playlist.vpl";
    // The parent of the test process stands for a writer that is still running.
    const std::string dead = EndedPid(), live = std::to_string(getppid());
    // The process id in this name is dead, so only the lock taken below protects the file.
    const std::string locked = ".playlist.vpl." + dead + ".2a.tmp";
    // The form that may go is a dot, the target's full name, the id of an ended process, a
    // hexadecimal number and ".tmp". The other rows each break one part of it: another target, no
    // number, "xyz" that is not hexadecimal, an id with a leading zero, a further ending or no
    // leading dot.
    const struct {
        std::string name;
        bool goes;
    } cases[] = {
        {".playlist.vpl." + dead + ".1f.tmp", true},
        {".playlist.vpl." + dead + ".beef.tmp", true},
        {locked, false},
        {".playlist.vpl." + live + ".1f.tmp", false},
        {".diary." + dead + ".beef.tmp", false},
        {".playlist." + dead + ".beef.tmp", false},
        {".playlist.vpl.x." + dead + ".1f.tmp", false},
        {".other.playlist.vpl." + dead + ".1f.tmp", false},
        {".notes.tmp", false},
        {".playlist.vpl." + dead + ".tmp", false},
        {".playlist.vpl." + dead + ".xyz.tmp", false},
        {".playlist.vpl.0" + dead + ".1f.tmp", false},
        {".playlist.vpl." + dead + ".1f.tmp.bak", false},
        {"playlist.vpl." + dead + ".1f.tmp", false},
        {"." + dead + ".1f.tmp", false},
    };
    for (const auto& c : cases) ASSERT_TRUE(vtest::WriteWholeFile(dir + "/" + c.name, "k"));
    int lockFd = open((dir + "/" + locked).c_str(), O_RDONLY | O_CLOEXEC);
    // The lock belongs to this open descriptor, so it has to stay open across the write and is
    // closed only afterwards.
    ASSERT_EQ(flock(lockFd, LOCK_EX), 0);
    ASSERT_TRUE(vell::AtomicWriteFile(W(target).c_str(), "p", 1));
    close(lockFd);
    for (const auto& c : cases) EXPECT_EQ(fs::exists(dir + "/" + c.name), !c.goes) << c.name;
    EXPECT_EQ(vtest::ReadWholeFile(target), "p");
}

// ---- a full disk --------------------------------------------------------------------

// Fills the disk under an existing file: a 64 KB file system of its own on
// args[1] where the machine allows mounting one (root, in a private mount
// namespace that ends with this child), else a limit on file sizes, which
// fails writes the same way. Then copies the large file args[2] over the
// file, or appends it (args[0]). 0 when the call failed as a full disk and
// left the old file exactly as it was, with nothing beside it.
VELL_TEST_CHILD(full_disk) {
    const std::string& folder = args.at(1);
    // The steps run in order and stop at the first that is refused. Making the mounts private
    // comes before the tmpfs, since a shared mount would spread to the rest of the machine.
    bool mounted = unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                   mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") == 0;
    const std::string old(8192, 'o'), target = folder + "/target";
    // Written after the mount, which hides whatever the folder held before. The numbers returned
    // from 10 to 15 tell which step went wrong.
    if (!vtest::WriteWholeFile(target, old)) return 10;
    if (!mounted) {
        // Going over the size limit sends SIGXFSZ, which ends a process by default. With the
        // signal ignored, the write returns an error that the code under test can handle.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{65536, 65536};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 11;
    }
    // The source lies outside the mounted folder, so it can still be read and takes none of the 64
    // KB.
    const std::string big = vtest::ReadWholeFile(args.at(2));
    SetLastError(0);
    BOOL ok = args.at(0) == "copy" ? CopyFile(W(args.at(2)).c_str(), W(target).c_str(), FALSE)
                                   : vell::AppendToFile(W(target).c_str(), big.data(), big.size());
    if (ok) return 12;
    // Checked before the file is read back, because later calls may change the last error.
    if (GetLastError() != ERROR_DISK_FULL) return 13;
    if (vtest::ReadWholeFile(target) != old) return 14;
    // One entry means that the target is alone and the half-written temporary was removed.
    if (std::distance(fs::directory_iterator(folder), fs::directory_iterator()) != 1) return 15;
    return 0;
}

TEST(Files, CopyAndAppendOnAFullDiskKeepTheOldFile) {
    std::string source = vtest::MakeTempSubdir("source") + "/big";
    // 256 KB is four times what the small disk or the size limit allows, so neither the copy nor
    // the append can fit. The letter differs from the old content, which makes any leak of new
    // bytes visible.
    ASSERT_TRUE(vtest::WriteWholeFile(source, std::string(256 * 1024, 'n')));
    for (const char* how : {"copy", "append"}) {
        SCOPED_TRACE(how);
        // Run in a child process because the mount namespace and the size limit would otherwise
        // stay in force for the tests that follow.
        EXPECT_EQ(vtest::RunChild("full_disk", {how, vtest::MakeTempSubdir("full"), source}), 0);
    }
}

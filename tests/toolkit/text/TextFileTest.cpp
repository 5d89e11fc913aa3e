// Whole-file reading and writing: failures, large files, byte-order marks on
// append and rewrite, crash-safe replacement, and ReadText's dispatch.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "kernel/CodePages.h"
#include "kernel/Files.h"
#include "text/TextFile.h"
#include "TextTestSupport.h"

using ttest::W;

namespace {

TEST(ReadTextFile, FailuresLeaveTheTextAlone) {
    std::string dir = vtest::MakeTempSubdir("read");
    CString text(u"unchanged");
    EXPECT_FALSE(ReadTextFile(W(dir + "/missing.txt"), text, 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(ReadTextFile(W(dir), text, 0));  // a folder is no text file
    EXPECT_FALSE(ReadTextFile(nullptr, text, 0));
    EXPECT_EQ(text, CString(u"unchanged"));

    vtest::WriteWholeFile(dir + "/empty.txt", "");
    EXPECT_TRUE(ReadTextFile(W(dir + "/empty.txt"), text, CP_DETECT_ANSI));
    EXPECT_EQ(text, CString(u""));
}

// A playlist-sized file is read whole (the read loop, not one read of the
// announced size); no timing is asserted, the test only has to finish.
TEST(ReadTextFile, LargePlaylistIsReadWhole) {
    std::string dir = vtest::MakeTempSubdir("large");
    std::string bytes = "\xEF\xBB\xBF";
    for (int i = 0; i < 10000; ++i)
        bytes += "/music/Caf\xC3\xA9 " + std::to_string(i) + "/track " + std::to_string(i) + ".mp3\r\n";
    vtest::WriteWholeFile(dir + "/list.m3u", bytes);
    CString text;
    ASSERT_TRUE(ReadTextFile(W(dir + "/list.m3u"), text, CP_DETECT_ANSI));
    EXPECT_EQ(text.Str(), vell::FromUtf8(bytes.substr(3)));
}

TEST(ReadTextFile, SizeCapOf16MB) {
    std::string dir = vtest::MakeTempSubdir("cap");
    std::string bytes(MAX_TEXT_FILE_BYTES, 'a');
    vtest::WriteWholeFile(dir + "/at.txt", bytes);
    bytes += 'b';
    vtest::WriteWholeFile(dir + "/over.txt", bytes);
    CString text(u"x");
    EXPECT_FALSE(ReadTextFile(W(dir + "/over.txt"), text, 1252));
    EXPECT_EQ(text, CString(u"x"));
    ASSERT_TRUE(ReadTextFile(W(dir + "/at.txt"), text, 1252));
    EXPECT_EQ(text.GetLength(), int(MAX_TEXT_FILE_BYTES));
}

// Text whose UTF-8 needs three or four bytes per UTF-16 unit used to overflow
// a buffer sized for two.
TEST(WriteTextFile, Utf8OfWideCharactersIsWrittenWhole) {
    std::string dir = vtest::MakeTempSubdir("wide");
    std::u16string wide;
    for (int i = 0; i < 3000; ++i) wide += (i % 3) ? u"\u65E5" : u"\U0001F3B5";
    ASSERT_TRUE(WriteTextFile(W(dir + "/wide.txt"), CString(wide), FALSE, CP_UTF8));
    CString back;
    ASSERT_TRUE(ReadTextFile(W(dir + "/wide.txt"), back, 0));
    EXPECT_EQ(back.Str(), wide);
}

TEST(WriteTextFile, AppendWritesTheMarkOnlyIntoAnEmptyFile) {
    std::string dir = vtest::MakeTempSubdir("append");
    struct Row {
        UINT cp;
        std::string mark;
        std::string a;  // "a\u00E9" in that code page
    };
    const Row rows[] = {
        {CP_UTF8, "\xEF\xBB\xBF", "a\xC3\xA9"},
        {CP_UTF16LE_RAW, "\xFF\xFE", std::string("a\0\xE9\0", 4)},
        {1252, "", "a\xE9"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.cp);
        std::string fresh = dir + "/new" + std::to_string(r.cp);
        ASSERT_TRUE(WriteTextFile(W(fresh), CString(u"a\u00E9"), TRUE, r.cp));
        ASSERT_TRUE(WriteTextFile(W(fresh), CString(u"a\u00E9"), TRUE, r.cp));
        EXPECT_EQ(vtest::ReadWholeFile(fresh), r.mark + r.a + r.a);

        std::string empty = dir + "/empty" + std::to_string(r.cp);
        vtest::WriteWholeFile(empty, "");
        ASSERT_TRUE(WriteTextFile(W(empty), CString(u"a\u00E9"), TRUE, r.cp));
        EXPECT_EQ(vtest::ReadWholeFile(empty), r.mark + r.a);

        std::string ten = dir + "/ten" + std::to_string(r.cp);
        vtest::WriteWholeFile(ten, "0123456789");
        ASSERT_TRUE(WriteTextFile(W(ten), CString(u"a\u00E9"), TRUE, r.cp));
        EXPECT_EQ(vtest::ReadWholeFile(ten), "0123456789" + r.a);
    }
}

TEST(WriteTextFile, RewriteReplacesTheWholeFile) {
    std::string dir = vtest::MakeTempSubdir("rewrite");
    std::string path = dir + "/list.txt";
    vtest::WriteWholeFile(path, "a much longer old content that must not survive as a tail");
    ASSERT_TRUE(WriteTextFile(W(path), CString(u"new"), FALSE, 1252));
    EXPECT_EQ(vtest::ReadWholeFile(path), "new");
    ASSERT_TRUE(WriteTextFile(W(path), CString(u""), FALSE, CP_UTF16LE_RAW));
    EXPECT_EQ(vtest::ReadWholeFile(path), "\xFF\xFE");
    // Writing UTF-16 and reading with any code page gives the text back.
    ASSERT_TRUE(WriteTextFile(W(path), CString(u"x\u00E9\u4E2D"), FALSE, CP_UTF16LE_RAW));
    for (UINT cp : {0u, 932u, 65001u, CP_DETECT_ANSI}) {
        CString back;
        ASSERT_TRUE(ReadTextFile(W(path), back, cp));
        EXPECT_EQ(back, CString(u"x\u00E9\u4E2D")) << cp;
    }
    // No temporary file is left beside it.
    int entries = 0;
    for (auto& e : std::filesystem::directory_iterator(dir)) entries += e.is_regular_file();
    EXPECT_EQ(entries, 1);
}

// A write that fails reports it and leaves the old file as it was.
TEST(WriteTextFile, FailuresKeepTheOldFile) {
    std::string dir = vtest::MakeTempSubdir("fail");
    std::string path = dir + "/keep.txt";
    vtest::WriteWholeFile(path, "old");
    EXPECT_FALSE(WriteTextFile(W(path), CString(u"new"), FALSE, CP_DETECT_ANSI));  // no encoding
    EXPECT_FALSE(WriteTextFile(W(path), CString(u"new"), TRUE, 4242));
    EXPECT_EQ(vtest::ReadWholeFile(path), "old");
    EXPECT_FALSE(WriteTextFile(W(dir + "/no/such/folder.txt"), CString(u"x"), FALSE, 0));
    EXPECT_FALSE(WriteTextFile(W(dir + "/no/such/folder.txt"), CString(u"x"), TRUE, 0));
    // A read-only file is neither replaced nor appended to.
    ASSERT_TRUE(SetFileAttributes(W(path), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(WriteTextFile(W(path), CString(u"new"), FALSE, 0));
    EXPECT_FALSE(WriteTextFile(W(path), CString(u"new"), TRUE, 0));
    SetFileAttributes(W(path), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(vtest::ReadWholeFile(path), "old");
}

TEST(ReadText, PathsAreFilesAndOnlyThreeSchemesAreFetched) {
    std::string dir = vtest::MakeTempSubdir("dispatch");
    vtest::WriteWholeFile(dir + "/http:x", "a file");
    CString text;
    // A local path is read as a file, even with a colon in its name.
    ASSERT_TRUE(ReadText(W(dir + "/http:x"), text, 0));
    EXPECT_EQ(text, CString(u"a file"));
    // "http:" etc. are matched with case: "HTTP:" is no URL and no file either.
    CString keep(u"keep");
    EXPECT_FALSE(ReadText(u"HTTP://127.0.0.1:1/x", keep, 0));
    EXPECT_FALSE(ReadText(u"http://127.0.0.1:1/x", keep, 0));  // nothing listens on port 1
    EXPECT_FALSE(ReadText(u"ftp://127.0.0.1:1/x", keep, 0));
    EXPECT_EQ(keep, CString(u"keep"));
}

}  // namespace

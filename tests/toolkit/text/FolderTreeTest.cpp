// SplitString, CreateDirectories and DeleteTree: the small helpers of the text files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "text/FolderTree.h"
#include "text/SplitString.h"
#include "TextTestSupport.h"

namespace fs = std::filesystem;
using ttest::W;

namespace {

TEST(SplitString, EveryPartCounts) {
    struct Row {
        const char16_t* text;
        char16_t sep;
        BOOL trim;
        std::vector<std::u16string> parts;
    };
    const Row rows[] = {
        {u"", u'\t', FALSE, {u""}},
        {u"a", u'\t', FALSE, {u"a"}},
        {u"name\turl", u'\t', FALSE, {u"name", u"url"}},
        {u"a||b|", u'|', FALSE, {u"a", u"", u"b", u""}},
        {u"|", u'|', FALSE, {u"", u""}},
        {u" a \t b\r", u'\t', FALSE, {u" a ", u" b\r"}},
        {u" a \t b\r", u'\t', TRUE, {u"a", u"b"}},
        {u"x,y", u'\t', TRUE, {u"x,y"}},
    };
    for (const Row& r : rows) {
        CStringArray out;
        out.Add(CString(u"stale"));
        int n = SplitString(CString(r.text), r.sep, out, r.trim);
        ASSERT_EQ(n, int(r.parts.size())) << vell::ToUtf8(r.text);
        ASSERT_EQ(out.GetSize(), n);
        for (int i = 0; i < n; ++i) EXPECT_EQ(out[i].Str(), r.parts[size_t(i)]) << vell::ToUtf8(r.text) << " #" << i;
    }
}

TEST(CreateDirectories, CreatesEachFolderAndAcceptsExistingOnes) {
    std::string base = vtest::MakeTempSubdir("mkdirs");
    EXPECT_TRUE(CreateDirectories(W(base), u"a\\b\\c", FALSE));
    EXPECT_TRUE(fs::is_directory(base + "/a/b/c"));
    // Everything exists already: still success (the old code reported failure).
    EXPECT_TRUE(CreateDirectories(W(base), u"a\\b\\c", FALSE));
    // With lastIsFile the last part is a file name; "/" separates as well.
    EXPECT_TRUE(CreateDirectories(W(base + "/"), u"skin/images/back.png", TRUE));
    EXPECT_TRUE(fs::is_directory(base + "/skin/images"));
    EXPECT_FALSE(fs::exists(base + "/skin/images/back.png"));
    // Nothing to create.
    EXPECT_TRUE(CreateDirectories(W(base), u"", FALSE));
    EXPECT_TRUE(CreateDirectories(W(base), u"file.txt", TRUE));
    // Empty and "." parts are skipped; a leading separator stays below the base.
    EXPECT_TRUE(CreateDirectories(W(base), u"\\x\\\\.\\y\\", FALSE));
    EXPECT_TRUE(fs::is_directory(base + "/x/y"));
}

TEST(CreateDirectories, RefusesToLeaveTheBaseAndStopsAtAFile) {
    std::string base = vtest::MakeTempSubdir("mkdirs2");
    std::string inner = base + "/inner";
    fs::create_directory(inner);
    EXPECT_FALSE(CreateDirectories(W(inner), u"a\\..\\..\\escaped\\f.png", TRUE));
    EXPECT_FALSE(fs::exists(inner + "/a"));  // nothing created before the refusal
    EXPECT_FALSE(fs::exists(base + "/escaped"));
    vtest::WriteWholeFile(base + "/file", "x");
    EXPECT_FALSE(CreateDirectories(W(base), u"file\\sub", FALSE));
}

// Builds base/t with files, nested folders and links pointing out of the tree.
std::string MakeTree(const std::string& base, const std::string& outside) {
    std::string t = base + "/t";
    fs::create_directories(t + "/d1/d2/d3");
    fs::create_directories(t + "/empty");
    vtest::WriteWholeFile(t + "/f1", "1");
    vtest::WriteWholeFile(t + "/d1/f2", "2");
    vtest::WriteWholeFile(t + "/d1/d2/d3/f3", "3");
    fs::create_directories(outside);
    vtest::WriteWholeFile(outside + "/precious", "keep me");
    fs::create_directory_symlink(outside, t + "/d1/link_to_folder");
    fs::create_symlink(outside + "/precious", t + "/link_to_file");
    fs::create_symlink(base + "/nowhere", t + "/dangling");
    return t;
}

TEST(DeleteTree, DeletesEverythingButNeverFollowsLinks) {
    std::string base = vtest::MakeTempSubdir("deltree");
    std::string outside = base + "/outside";
    std::string t = MakeTree(base, outside);
    EXPECT_TRUE(DeleteTree(W(t)));
    EXPECT_FALSE(fs::exists(fs::symlink_status(t)));
    EXPECT_EQ(vtest::ReadWholeFile(outside + "/precious"), "keep me");
    // A trailing separator and ".." inside the path are fine as long as the
    // folder is a real one.
    t = MakeTree(base + "/again", base + "/outside2");
    EXPECT_TRUE(DeleteTree(W(t + "/d1/../")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(t)));
    EXPECT_TRUE(fs::exists(base + "/outside2/precious"));
}

TEST(DeleteTree, RefusesDangerousPaths) {
    std::string base = vtest::MakeTempSubdir("deltree2");
    std::string target = base + "/target";
    fs::create_directory(target);
    vtest::WriteWholeFile(target + "/f", "x");
    fs::create_directory_symlink(target, base + "/link");
    std::string rel = fs::relative(target, fs::current_path()).string();
    const std::u16string refused[] = {
        u"", u"/", u"//", u"/tmp/..", u"/./", vell::FromUtf8(rel), u"relative/path", vell::FromUtf8(base + "/link"),
        vell::FromUtf8(base + "/link/"),
    };
    for (const std::u16string& p : refused) {
        SetLastError(0);
        EXPECT_FALSE(DeleteTree(p.c_str())) << vell::ToUtf8(p);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED)) << vell::ToUtf8(p);
    }
    EXPECT_FALSE(DeleteTree(nullptr));
    EXPECT_EQ(vtest::ReadWholeFile(target + "/f"), "x");
    // A folder that does not exist: nothing to remove, the result says so.
    EXPECT_FALSE(DeleteTree(W(base + "/missing")));
}

}  // namespace

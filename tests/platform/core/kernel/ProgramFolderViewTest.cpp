// The user's view of the program folder: what the programs write there lands
// in the user's store under VELL_HOME, reads find the user's copy first and
// then the shipped file, listings show both, and the program folder itself is
// never written, even where its permissions would not stop the writer (root).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "TestSupport.h"
#include "kernel/AtomicFile.h"
#include "kernel/KernelObject.h"
#include "kernel/Files.h"
#include "kernel/Process.h"
#include "kernel/ProgramFolderView.h"
#include "kernel/Sync.h"
#include "kernel/Utf.h"

namespace fs = std::filesystem;

namespace {

std::u16string W(const std::string& s) { return vell::FromUtf8(s); }

// Every entry below folder with its content ("/" for a folder).
std::map<std::string, std::string> Snapshot(const std::string& folder) {
    std::map<std::string, std::string> out;
    for (auto& e : fs::recursive_directory_iterator(folder))
        out[fs::relative(e.path(), folder).string()] = e.is_directory() ? "/" : vtest::ReadWholeFile(e.path().string());
    return out;
}

// The file's content read through the file API, or "<missing>".
std::string ReadThrough(const std::string& path) {
    HANDLE h = CreateFile(W(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return "<missing>";
    std::string out(4096, '\0');
    DWORD n = 0;
    ReadFile(h, out.data(), DWORD(out.size()), &n, nullptr);
    CloseHandle(h);
    out.resize(n);
    return out;
}

bool WriteThrough(const std::string& path, const std::string& text, DWORD disposition = CREATE_ALWAYS) {
    HANDLE h = CreateFile(W(path).c_str(), GENERIC_WRITE, 0, nullptr, disposition, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    SetFilePointer(h, 0, nullptr, FILE_END);
    DWORD n = 0;
    BOOL ok = WriteFile(h, text.data(), DWORD(text.size()), &n, nullptr);
    CloseHandle(h);
    return ok;
}

std::set<std::string> List(const std::string& pattern) {
    std::set<std::string> names;
    WIN32_FIND_DATA fd;
    HANDLE h = FindFirstFile(W(pattern).c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return names;
    do EXPECT_TRUE(names.insert(vell::ToUtf8(fd.cFileName)).second) << "listed twice: " << vell::ToUtf8(fd.cFileName);
    while (FindNextFile(h, &fd));
    FindClose(h);
    return names;
}

// A read-only program folder with shipped files, and a home of its own.
class ProgramFolderView : public ::testing::Test {
protected:
    void SetUp() override {
        prog_ = vtest::MakeTempSubdir("shipped");
        home_ = vtest::MakeTempSubdir("home");
        programDir_ = std::make_unique<vtest::ScopedEnv>("VELL_PROGRAM_DIR", prog_);
        homeEnv_ = std::make_unique<vtest::ScopedEnv>("VELL_HOME", home_);
        fs::create_directories(prog_ + "/skins");
        fs::create_directories(prog_ + "/Temp");
        vtest::WriteWholeFile(prog_ + "/setup.ini", "shipped");
        vtest::WriteWholeFile(prog_ + "/skins/a.skn", "skin a");
        before_ = Snapshot(prog_);
        // An installed program: its folders may not be written (root still
        // could, which is why TearDown compares the folder with what it was).
        for (auto& e : fs::recursive_directory_iterator(prog_))
            if (e.is_directory()) chmod(e.path().c_str(), 0555);
        chmod(prog_.c_str(), 0555);
    }
    void TearDown() override {
        chmod(prog_.c_str(), 0755);
        for (auto& e : fs::recursive_directory_iterator(prog_))
            if (e.is_directory()) chmod(e.path().c_str(), 0755);
        EXPECT_EQ(Snapshot(prog_), before_) << "the program folder was written";
    }
    std::string P(const std::string& name) const { return prog_ + "/" + name; }
    std::string Store() const { return home_ + "/programs" + prog_; }

    std::string prog_, home_;
    std::map<std::string, std::string> before_;
    std::unique_ptr<vtest::ScopedEnv> programDir_, homeEnv_;
};

}  // namespace

// Writes of every kind go to the user's copy and are read back from there;
// the shipped files stay as they are, and are read where the user has none.
TEST_F(ProgramFolderView, WritesLandInTheUserCopyAndReadsFindItFirst) {
    EXPECT_EQ(vell::UserProgramStore(), Store());
    EXPECT_EQ(vell::UserCopyPath(P("playlist.vpl")), Store() + "/playlist.vpl");
    EXPECT_EQ(vell::UserCopyPath(home_ + "/x"), home_ + "/x");

    ASSERT_TRUE(WriteThrough(P("playlist.vpl"), "#list\n"));
    EXPECT_EQ(ReadThrough(P("playlist.vpl")), "#list\n");
    EXPECT_EQ(vtest::ReadWholeFile(Store() + "/playlist.vpl"), "#list\n");

    ASSERT_TRUE(vell::AtomicWriteFile(W(P("Favorites.vdl")).c_str(), "fav", 3));
    ASSERT_TRUE(vell::AppendToFile(W(P("errors.txt")).c_str(), "one\n", 4));
    ASSERT_TRUE(vell::AppendToFile(W(P("errors.txt")).c_str(), "two\n", 4));
    EXPECT_EQ(ReadThrough(P("Favorites.vdl")), "fav");
    EXPECT_EQ(ReadThrough(P("errors.txt")), "one\ntwo\n");

    // A shipped file is read as shipped; a write that keeps its content starts from it.
    EXPECT_EQ(ReadThrough(P("setup.ini")), "shipped");
    EXPECT_TRUE(WriteThrough(P("setup.ini"), "+mine", OPEN_EXISTING));
    EXPECT_EQ(ReadThrough(P("setup.ini")), "shipped+mine");
    ASSERT_TRUE(vell::AppendToFile(W(P("skins/a.skn")).c_str(), "+", 1));
    EXPECT_EQ(ReadThrough(P("skins/a.skn")), "skin a+");

    // Creating a name the view holds already is told as on the platform.
    EXPECT_EQ(CreateFile(W(P("skins/a.skn")).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_EXISTS);
    EXPECT_TRUE(CreateDirectory(W(P("Temp/skincache")).c_str(), nullptr));
    EXPECT_FALSE(CreateDirectory(W(P("skins")).c_str(), nullptr));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
    EXPECT_FALSE(CreateDirectory(W(P("nowhere/deeper")).c_str(), nullptr));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);
    EXPECT_TRUE(WriteThrough(P("Temp/skincache/x.bmp"), "bmp"));
    EXPECT_EQ(ReadThrough(P("Temp/skincache/x.bmp")), "bmp");
    EXPECT_EQ(ReadThrough(P("Temp/missing.bmp")), "<missing>");
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
    EXPECT_NE(GetFileAttributes(W(P("Temp/skincache")).c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);

    // A skin the user installs is listed beside the shipped one; a name in both once.
    const std::string outside = vtest::MakeTempSubdir("download") + "/b.skn";
    vtest::WriteWholeFile(outside, "skin b");
    EXPECT_TRUE(CopyFile(W(outside).c_str(), W(P("skins/b.skn")).c_str(), TRUE));
    EXPECT_FALSE(CopyFile(W(outside).c_str(), W(P("skins/a.skn")).c_str(), TRUE));
    EXPECT_EQ(List(P("skins/*.skn")), (std::set<std::string>{"a.skn", "b.skn"}));
    EXPECT_EQ(List(P("*.*")), (std::set<std::string>{"Favorites.vdl", "Temp", "errors.txt", "playlist.vpl",
                                                      "setup.ini", "skins"}));
}

// A delete or a move takes away the user's copy only; a shipped file stays.
TEST_F(ProgramFolderView, DeletesAndMovesTouchOnlyTheUserCopy) {
    ASSERT_TRUE(WriteThrough(P("setup.ini"), "mine"));
    EXPECT_EQ(ReadThrough(P("setup.ini")), "mine");
    EXPECT_TRUE(DeleteFile(W(P("setup.ini")).c_str()));
    EXPECT_EQ(ReadThrough(P("setup.ini")), "shipped");
    EXPECT_FALSE(DeleteFile(W(P("setup.ini")).c_str()));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);

    ASSERT_TRUE(WriteThrough(P("a.vpl"), "a"));
    EXPECT_TRUE(MoveFile(W(P("a.vpl")).c_str(), W(P("skins/b.vpl")).c_str()));
    EXPECT_EQ(ReadThrough(P("skins/b.vpl")), "a");
    EXPECT_EQ(ReadThrough(P("a.vpl")), "<missing>");
    EXPECT_FALSE(MoveFile(W(P("skins/b.vpl")).c_str(), W(P("setup.ini")).c_str()));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
    EXPECT_FALSE(MoveFile(W(P("setup.ini")).c_str(), W(P("other.ini")).c_str()));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);

    EXPECT_TRUE(CreateDirectory(W(P("mine")).c_str(), nullptr));
    EXPECT_TRUE(RemoveDirectory(W(P("mine")).c_str()));
    EXPECT_FALSE(RemoveDirectory(W(P("Temp")).c_str()));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
}

// Two homes that run from one program folder, one after the other, each
// keep their own list; the shipped files are the same for both.
TEST_F(ProgramFolderView, EachHomeKeepsItsOwnFiles) {
    ASSERT_TRUE(WriteThrough(P("playlist.vpl"), "first home"));
    const std::string second = vtest::MakeTempSubdir("home");
    {
        vtest::ScopedEnv other("VELL_HOME", second);
        EXPECT_EQ(ReadThrough(P("playlist.vpl")), "<missing>");
        ASSERT_TRUE(WriteThrough(P("playlist.vpl"), "second home"));
        EXPECT_EQ(ReadThrough(P("setup.ini")), "shipped");
    }
    EXPECT_EQ(ReadThrough(P("playlist.vpl")), "first home");
    vtest::ScopedEnv other("VELL_HOME", second);
    EXPECT_EQ(ReadThrough(P("playlist.vpl")), "second home");
}

// Programs started from the program folder, and documents handed to the
// desktop's opener, are the files the view holds.
TEST_F(ProgramFolderView, OtherProgramsGetTheUserCopy) {
    if (!vtest::HaveTool("sh")) GTEST_SKIP();
    const std::string dir = vtest::MakeTempSubdir("opened"), record = dir + "/url", script = dir + "/open.sh";
    vtest::WriteWholeFile(script, "#!/bin/sh\necho \"$1\" > " + record + ".part && mv " + record + ".part " + record + "\n");
    chmod(script.c_str(), 0755);
    ASSERT_TRUE(WriteThrough(P("page.html"), "<html></html>"));
    vtest::ScopedEnv opener("VELL_OPEN_COMMAND", script);
    std::u16string page = W(P("page.html#anchor"));
    PROCESS_INFORMATION info{};
    ASSERT_TRUE(CreateProcess(u"iexplore.exe", page.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr,
                              &info));
    EXPECT_EQ(WaitForSingleObject(info.hProcess, 60000), WAIT_OBJECT_0);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    EXPECT_EQ(vtest::ReadWholeFile(record), "file://" + Store() + "/page.html#anchor\n");
}

// A home inside the program folder is the user's own: it is not mapped again.
TEST(ProgramFolderViewHome, AHomeInsideTheProgramFolderIsItself) {
    const std::string prog = vtest::MakeTempSubdir("shipped");
    const std::string home = prog + "/home";
    fs::create_directories(home);
    chmod(home.c_str(), 0700);
    vtest::ScopedEnv programDir("VELL_PROGRAM_DIR", prog), homeEnv("VELL_HOME", home);
    EXPECT_EQ(vell::UserCopyPath(home + "/registry.db"), home + "/registry.db");
    EXPECT_EQ(vell::UserCopyPath(prog + "/./x/../playlist.vpl"), home + "/programs" + prog + "/playlist.vpl");
}

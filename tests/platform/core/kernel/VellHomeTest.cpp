// The per-user folders: made private when the layer creates them, used as
// they are when they are the user's own, refused (said once, and left alone)
// when another user owns them or may write to them; no shared fallback when
// no folder is named.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "TestSupport.h"
#include "kernel/VellHome.h"

namespace {

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A folder with exactly this mode.
std::string Folder(const std::string& path, mode_t mode) {
    mkdir(path.c_str(), 0700);
    chmod(path.c_str(), mode);
    return path;
}

std::string GiveAway(const std::string& path) {
    EXPECT_EQ(chown(path.c_str(), vtest::kOtherUser, vtest::kOtherUser), 0);
    return path;
}

int Count(const std::string& text, const std::string& word) {
    int n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
    return n;
}

}  // namespace

TEST(VellHome, FoldersAreMadePrivateOrCheckedButNeverChanged) {
    struct Case {
        const char* name;
        // Prepares the folder below `dir` and returns what VELL_HOME names.
        std::function<std::string(const std::string& dir)> make;
        bool runFolder;   // the case is about home/run, not the home folder
        bool usable;
        mode_t modeAfter;  // of the folder under test
        bool needsRoot;
    };
    const Case cases[] = {
        {"missing: made, with its parents, for this user only",
         [](const std::string& dir) { return dir + "/a/b"; }, false, true, 0700, false},
        {"the user's own, readable by others: used as it is",
         [](const std::string& dir) { return Folder(dir + "/h", 0755); }, false, true, 0755, false},
        {"writable by everyone (a shared folder such as /tmp): refused, left alone",
         [](const std::string& dir) { return Folder(dir + "/h", 01777); }, false, false, 01777, false},
        {"writable by the group: refused",
         [](const std::string& dir) { return Folder(dir + "/h", 0770); }, false, false, 0770, false},
        {"another user's: refused",
         [](const std::string& dir) { return GiveAway(Folder(dir + "/h", 0700)); }, false, false, 0700, true},
        {"a file: refused",
         [](const std::string& dir) {
             vtest::WriteWholeFile(dir + "/h", "x");
             return dir + "/h";
         },
         false, false, 0, false},
        {"run folder missing: made for this user only",
         [](const std::string& dir) { return dir; }, true, true, 0700, false},
        {"run folder writable by others: refused",
         [](const std::string& dir) { Folder(dir + "/run", 0777); return dir; }, true, false, 0777, false},
        {"run folder left by another user: refused",
         [](const std::string& dir) { GiveAway(Folder(dir + "/run", 0700)); return dir; }, true, false, 0700, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && !vtest::IsRoot()) continue;  // only root can give a folder to another user
        std::string dir = vtest::MakeTempSubdir("home");
        std::string home = c.make(dir);
        vtest::ScopedEnv useHome("VELL_HOME", home);
        std::string tested = c.runFolder ? home + "/run" : home;
        testing::internal::CaptureStderr();
        std::string got = c.runFolder ? vell::RuntimeDir() : vell::HomeDir();
        std::string again = c.runFolder ? vell::RuntimeDir() : vell::HomeDir();
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(got, c.usable ? tested : std::string());
        EXPECT_EQ(again, got);
        if (c.modeAfter) {
            EXPECT_EQ(ModeOf(tested), c.modeAfter);
        }
        if (c.usable) {
            EXPECT_EQ(said, "");
        } else {
            EXPECT_EQ(Count(said, "vell: refusing"), 1) << said;
            EXPECT_EQ(Count(said, tested), 1) << said;
            EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
        }
        if (c.runFolder) {
            EXPECT_EQ(vell::HomeDir(), home);
        }
    }
}

TEST(VellHome, NoNamedFolderMeansNoFolder) {
    vtest::ScopedEnv noHome("VELL_HOME", nullptr);
    vtest::ScopedEnv noData("XDG_DATA_HOME", nullptr);
    vtest::ScopedEnv noUserHome("HOME", nullptr);
    EXPECT_EQ(vell::HomeDir(), "");
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(vell::RuntimeDir(), "");
}

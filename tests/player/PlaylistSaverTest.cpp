// The list files written by the saver's thread: a burst of saves is one
// write of the last text, a text waits no longer than its bounds, Flush and
// Stop leave everything on disk, and a file that cannot be written is told.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "playback/PlaylistSaver.h"
#include "TestSupport.h"
#include "kernel/Utf.h"

namespace {

constexpr DWORD kHour = 3600 * 1000;

CString Wide(const std::string& s) { return CString(vell::FromUtf8(s).c_str()); }

std::string Written(const std::string& text) { return "\xEF\xBB\xBF" + text; }

// With bounds of an hour nothing is written by the thread during the test:
// what is on disk came from Flush or Stop.
TEST(PlaylistSaverTest, ABurstIsWrittenOnceWithItsLastText) {
    const std::string dir = vtest::MakeTempSubdir("saver-burst");
    const std::string a = dir + "/a.vpl", b = dir + "/b.vpl";
    CPlaylistSaver saver(kHour, kHour);
    for (int i = 0; i < 50; ++i) saver.Save(Wide(a), Wide("#utf-8\n/music/" + std::to_string(i) + ".mp3\n"));
    saver.Save(Wide(b), u"#utf-8\n");
    EXPECT_FALSE(std::filesystem::exists(a));
    saver.Flush();
    EXPECT_EQ(vtest::ReadWholeFile(a), Written("#utf-8\n/music/49.mp3\n"));
    EXPECT_EQ(vtest::ReadWholeFile(b), Written("#utf-8\n"));

    // Stop writes what waits, and a save after it starts the thread again.
    saver.Save(Wide(a), u"#utf-8\n/music/x.mp3\n");
    saver.Stop();
    EXPECT_EQ(vtest::ReadWholeFile(a), Written("#utf-8\n/music/x.mp3\n"));
    saver.Save(Wide(a), u"#utf-8\n/music/y.mp3\n");
    saver.Stop();
    EXPECT_EQ(vtest::ReadWholeFile(a), Written("#utf-8\n/music/y.mp3\n"));
}

// A text is written once the saves pause (the quiet time), and never later
// than the latest time however the saves go on: each bound alone brings it.
TEST(PlaylistSaverTest, TheThreadWritesWithinEitherBound) {
    const struct {
        DWORD quietMs, latestMs;
    } cases[] = {{20, kHour}, {kHour, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.quietMs) + " " + std::to_string(c.latestMs));
        const std::string dir = vtest::MakeTempSubdir("saver-bound");
        const std::string list = dir + "/list.vpl";
        CPlaylistSaver saver(c.quietMs, c.latestMs);
        saver.Save(Wide(list), u"#utf-8\n/music/a.mp3\n");
        EXPECT_TRUE(vtest::WaitInFolder(dir, [&] {
            return vtest::ReadWholeFile(list) == Written("#utf-8\n/music/a.mp3\n");
        }));
    }
}

TEST(PlaylistSaverTest, AFileThatCannotBeWrittenIsTold) {
    const std::string dir = vtest::MakeTempSubdir("saver-fail");
    const std::string missing = dir + "/gone/list.vpl", list = dir + "/list.vpl";
    CPlaylistSaver saver(kHour, kHour);
    saver.Save(Wide(missing), u"#utf-8\n");
    saver.Save(Wide(list), u"#utf-8\n");
    saver.Flush();
    const std::vector<CString> failures = saver.TakeFailures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0], Wide(missing));
    EXPECT_TRUE(std::filesystem::exists(list));  // the other file is written all the same
    EXPECT_TRUE(saver.TakeFailures().empty());
}

}  // namespace

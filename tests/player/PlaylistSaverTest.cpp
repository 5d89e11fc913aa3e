// The list files written by the saver's thread: a burst of saves is one
// write of the last text, a text waits no longer than its bounds, Flush and
// Stop leave everything on disk, and a file that cannot be written is told
// once a spell and written again once it can be.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "playback/PlaylistSaver.h"
#include "TestSupport.h"
#include "kernel/Utf.h"
#include "user/WinUser.h"

namespace {

constexpr DWORD kHour = 3600 * 1000;

CString Wide(const std::string& s) { return CString(vell::FromUtf8(s).c_str()); }

std::string Written(const std::string& text) { return "\xEF\xBB\xBF" + text; }

// With bounds of an hour nothing is written by the thread during the test:
// what is on disk came from Flush or Stop.
TEST(PlaylistSaverTest, ABurstIsWrittenOnceWithItsLastText) {
    const std::string dir = vtest::MakeTempSubdir("saver-burst");
    const std::string a = dir + "/a.vpl", b = dir + "/b.vpl";
    CPlaylistSaver saver(kHour, kHour, kHour);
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
        CPlaylistSaver saver(c.quietMs, c.latestMs, kHour);
        saver.Save(Wide(list), u"#utf-8\n/music/a.mp3\n");
        EXPECT_TRUE(vtest::WaitInFolder(dir, [&] {
            return vtest::ReadWholeFile(list) == Written("#utf-8\n/music/a.mp3\n");
        }));
    }
}

// A text that cannot be written (its folder is missing, as a full disk
// fails) is kept: told once for the spell however often it fails, written
// once the folder is back, and the next failure starts a new spell.
TEST(PlaylistSaverTest, AFailedTextIsKeptToldOnceAndWrittenWhenItCanBe) {
    const std::string dir = vtest::MakeTempSubdir("saver-fail");
    const std::string gone = dir + "/gone", missing = gone + "/list.vpl", list = dir + "/list.vpl";
    CPlaylistSaver saver(kHour, kHour, kHour);
    saver.Save(Wide(missing), u"#utf-8\n/music/1.mp3\n");
    saver.Save(Wide(list), u"#utf-8\n");
    saver.Flush();
    std::vector<CPlaylistSaver::Failure> failures = saver.TakeFailures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].path, Wide(missing));
    EXPECT_EQ(failures[0].error, DWORD(ERROR_PATH_NOT_FOUND));
    EXPECT_TRUE(std::filesystem::exists(list));  // the other file is written all the same
    for (int i = 2; i <= 3; ++i) {
        saver.Save(Wide(missing), Wide("#utf-8\n/music/" + std::to_string(i) + ".mp3\n"));
        saver.Flush();
        saver.Flush();  // the kept text is tried again
    }
    EXPECT_TRUE(saver.TakeFailures().empty());
    std::filesystem::create_directory(gone);
    saver.Flush();
    EXPECT_EQ(vtest::ReadWholeFile(missing), Written("#utf-8\n/music/3.mp3\n"));
    std::filesystem::remove_all(gone);
    saver.Save(Wide(missing), u"#utf-8\n");
    saver.Flush();
    EXPECT_EQ(saver.TakeFailures().size(), 1u);

    // With nothing else to do the thread tries again after the retry time;
    // Drop forgets a kept text.
    HWND notice = CreateWindowEx(0, u"STATIC", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(notice, nullptr);
    CPlaylistSaver retrying(20, 20, 20);
    retrying.SetFailureNotice(notice, WM_USER + 7);
    retrying.Save(Wide(missing), u"#utf-8\n/music/r.mp3\n");
    MSG message;
    for (int i = 0; i < 6000 && !PeekMessage(&message, notice, WM_USER + 7, WM_USER + 7, PM_REMOVE); ++i)
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);  // 60 s at most: a hang, not a wait
    EXPECT_EQ(message.message, UINT(WM_USER + 7));
    DestroyWindow(notice);
    std::filesystem::create_directory(gone);
    EXPECT_TRUE(vtest::WaitInFolder(gone, [&] {
        return vtest::ReadWholeFile(missing) == Written("#utf-8\n/music/r.mp3\n");
    }));
    std::filesystem::remove_all(gone);
    CPlaylistSaver dropping(kHour, kHour, kHour);
    dropping.Save(Wide(missing), u"#utf-8\n");
    dropping.Flush();
    dropping.Drop(Wide(missing));
    std::filesystem::create_directory(gone);
    dropping.Stop();
    EXPECT_FALSE(std::filesystem::exists(missing));
}

}  // namespace

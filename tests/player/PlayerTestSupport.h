// PlayerTestSupport.h: the player in the test process: its application and
// frame on the headless display, a temporary program folder, the player's
// registry key emptied for every test, sound files made by sox and lame,
// and functions that send commands, pump the loop and read the registry.
//
// Use:
//   class PlayerPlaybackTest : public playertest::PlayerTest {};
//   TEST_F(PlayerPlaybackTest, ...) {
//       SetDword(u"Settings", u"ExitQuestion", 0);   // before the start
//       CMainFrame* frame = Start(Mp3("a.mp3", 2.0));
//       Command(ID_PLAY_PAUSE);
//       ASSERT_TRUE(PumpUntil([&] { return frame->Playback().IsPlaying() == 0; }));
//   }
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <new>
#include <string>
#include <unistd.h>

#include "EngineApi.h"
#include "TestSupport.h"
#include "PumpMessages.h"
#include "VellAfx.h"
#include "VellCore.h"
#include "DialogAnswers.h"
#include "frame/MainFrame.h"
#include "FrameProbe.h"
#include "kernel/Module.h"
#include "kernel/Process.h"
#include "kernel/ProgramFolderView.h"
#include "kernel/Utf.h"
#include "PlayerGlobals.h"
#include "PlayerMessages.h"
#include "registry/Registry.h"
#include "user/TestDisplay.h"
#include "VellPlayerApp.h"

inline void PrintTo(const CString& s, std::ostream* os) { *os << '"' << vell::ToUtf8((LPCTSTR)s) << '"'; }

namespace playertest {

// The player's settings key.
inline const char16_t kPlayerKey[] = u"Software\\Vell\\VellPlayer";

inline CString Wide(const std::string& s) { return CString(vell::FromUtf8(s).c_str()); }
inline std::string Narrow(const CString& s) { return vell::ToUtf8((LPCTSTR)s); }

// ---- the registry ----------------------------------------------------------------------
inline CString Section(LPCTSTR section) { return CString(kPlayerKey) + u"\\" + section; }
inline void SetDword(LPCTSTR section, LPCTSTR name, DWORD value) {
    vell::RegWriteDWord(HKEY_CURRENT_USER, Section(section), name, value);
}
inline void SetString(LPCTSTR section, LPCTSTR name, LPCTSTR value) {
    vell::RegWriteString(HKEY_CURRENT_USER, Section(section), name, value);
}
// The value, or fallback when it is missing.
inline DWORD Dword(LPCTSTR section, LPCTSTR name, DWORD fallback = 0xDEADBEEF) {
    DWORD v = fallback;
    vell::RegReadDWord(HKEY_CURRENT_USER, Section(section), name, v);
    return v;
}
inline CString String(LPCTSTR section, LPCTSTR name) {
    CString v;
    vell::RegReadString(HKEY_CURRENT_USER, Section(section), name, v);
    return v;
}
inline bool HasValue(LPCTSTR section, LPCTSTR name) {
    DWORD type = 0;
    return vell::RegReadValueAt(HKEY_CURRENT_USER, Section(section), name, &type, nullptr) == ERROR_SUCCESS;
}
// A fresh start: no settings, and a player that has run before (no start-up
// questions and no wizard), with the screen staying on.
inline void ResetRegistry() {
    RegDeleteKey(HKEY_CURRENT_USER, kPlayerKey);
    RegDeleteKey(HKEY_LOCAL_MACHINE, u"System\\Notifications");
    SetDword(u"Settings", u"FirstStart", 333);
    SetDword(u"Settings", u"RunChgWiz", 0);
    SetDword(u"Settings", u"ExitQuestion", 0);
    SetDword(u"Settings", u"ShowTray", 0);
}

// ---- sound files ---------------------------------------------------------------------------
// A tone of the given length in the test process's fixture folder: WAV by
// sox, MP3 by lame from it. Made once per name.
inline std::string FixtureFolder() {
    static const std::string dir = vtest::MakeTempSubdir("sounds");
    return dir;
}
inline std::string Wav(const std::string& name, double seconds, int rate = 44100) {
    std::string path = FixtureFolder() + "/" + name;
    if (access(path.c_str(), F_OK) != 0) {
        EXPECT_EQ(vtest::RunTool({"sox", "-D", "-n", "-r", std::to_string(rate), "-c", "2", "-b", "16", path, "synth",
                                  std::to_string(seconds), "sine", "440", "vol", "0.5"}),
                  0);
    }
    return path;
}
inline std::string Mp3(const std::string& name, double seconds) {
    std::string path = FixtureFolder() + "/" + name;
    if (access(path.c_str(), F_OK) != 0) {
        EXPECT_EQ(vtest::RunTool({"lame", "--quiet", "-b", "128", Wav(name + ".wav", seconds), path}), 0);
    }
    return path;
}
// The tag fields a tagged fixture gets; an empty field is left out.
struct Tag {
    std::string title, artist, album;
    int track = 0;
};
// A short tagged MP3 (lame) or Ogg (oggenc, by the ".ogg" name) at path.
inline std::string Tagged(const std::string& path, const Tag& tag) {
    bool ogg = path.size() > 4 && path.compare(path.size() - 4, 4, ".ogg") == 0;
    std::vector<std::string> argv = ogg ? std::vector<std::string>{"oggenc", "-Q"}
                                        : std::vector<std::string>{"lame", "--quiet", "-b", "64"};
    auto field = [&](const char* mp3, const char* vorbis, const std::string& value) {
        if (value.empty()) return;
        argv.push_back(ogg ? vorbis : mp3);
        argv.push_back(value);
    };
    field("--tt", "-t", tag.title);
    field("--ta", "-a", tag.artist);
    field("--tl", "-l", tag.album);
    if (tag.track) field("--tn", "-N", std::to_string(tag.track));
    argv.push_back(Wav("tag-source.wav", 0.1, 22050));
    if (ogg) argv.push_back("-o");
    argv.push_back(path);
    EXPECT_EQ(vtest::RunTool(argv), 0) << path;
    return path;
}

// ---- the loop ---------------------------------------------------------------------------------
using vtest::Pump;
using vtest::PumpUntil;

// Runs act(window) from the thread's loop (a modal one too) once a window
// other than the frame is active: a message box or a list dialog that
// shows. One at a time.
inline std::function<void(HWND)>& PendingDialogAct() {
    static std::function<void(HWND)> act;
    return act;
}
inline void WhenDialogShows(std::function<void(HWND)> act) {
    PendingDialogAct() = std::move(act);
    SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR id, DWORD) {
        HWND active = GetActiveWindow();
        if (!active || (theApp.m_pFrame && active == theApp.m_pFrame->m_hWnd)) return;
        KillTimer(nullptr, id);
        auto act = std::move(PendingDialogAct());
        PendingDialogAct() = nullptr;
        if (act) act(active);
    });
}
// Answers the next dialog that shows with a button (IDYES, IDNO, IDOK ...).
inline void AnswerDialog(UINT button) {
    WhenDialogShows([button](HWND dialog) { PostMessage(dialog, WM_COMMAND, button, 0); });
}

// The playlist's state (CPlaylist::DataForTests), for tests that set up a situation.
inline PlaylistData& ListData(CMainFrame* frame) { return frame->Playlist().DataForTests(); }
// After a test changed the application's settings (theApp.m_...): the running
// player's objects take them, as after a load.
inline void HandOutSettings() { theApp.m_pFrame->HandOutSettings(); }
// The wait window the running player shows, null while none does (UI thread).
inline CDlgWait* WaitWindow() { return theApp.m_pFrame ? theApp.m_pFrame->WaitWindow() : nullptr; }
// The running player's favorites (its playlist's), for tests that set them up or look at them.
inline FavoriteLists& PlayerFavorites() { return theApp.m_pFrame->Playlist().Favorites().ListsForTests(); }

// ---- the player -----------------------------------------------------------------------------
class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_programDir = vtest::MakeTempSubdir("program");
        // The libraries the player loads by name live in the program folder.
        for (const char* lib : {"vellzip.so", "vellimg.so"})
            symlink((std::string(VELL_BIN_DIR) + "/" + lib).c_str(), (m_programDir + "/" + lib).c_str());
        setenv("VELL_PROGRAM_DIR", m_programDir.c_str(), 1);
        setenv("VELL_AUDIO", "null:fast", 1);
        ResetRegistry();
        FreshApplication();
        theApp.SetRegistryKey(u"Vell");
        DialogAnswers::Reset();
        vell::test::UseRealClock();
    }
    void TearDown() override {
        Stop();
        vell::test::UseRealClock();
    }

    // Starts the player as InitInstance does, with the command line, and runs
    // the loop until the deferred start-up has run. The frame, or null.
    CMainFrame* Start(const std::string& commandLine = "") {
        FreshApplication();
        m_commandLine = vell::FromUtf8(commandLine);
        AfxWinInit(GetModuleHandle(nullptr), nullptr, m_commandLine.data(), SW_SHOW);
        if (!theApp.InitInstance()) return nullptr;
        m_started = true;
        CMainFrame* frame = theApp.m_pFrame;
        EXPECT_TRUE(PumpUntil([] { return Dword(u"Remote", u"StateRunning", 0) == 1; }));
        return frame;
    }
    // A player with the files in its list and the first row selected,
    // nothing played yet; it plays the list once. Files handed over become
    // the recent list of the next start: an earlier start's list goes first.
    CMainFrame* StartWith(const std::vector<std::string>& files) {
        unlink(ProgramFile("playlist.vpl").c_str());
        SetDword(u"Settings", u"PlayAssociatedFiles", 0);
        SetDword(u"Settings", u"RepeatPM", 0);
        CMainFrame* frame = Start();
        EXPECT_NE(frame, nullptr);
        if (!frame) return nullptr;
        for (const std::string& f : files) Open(f);
        if (!files.empty()) frame->Playlist().SelectRow(0);
        return frame;
    }
    // Closes the frame (WM_CLOSE) and ends the application as the program's end does.
    void Stop() {
        if (!m_started) return;
        m_started = false;
        if (CMainFrame* frame = theApp.m_pFrame) {
            g_exiting = 1;
            if (frame->m_hWnd) frame->SendMessage(WM_CLOSE);
        }
        Pump();
        theApp.ReleaseApplication();
    }
    // A fresh application object, as a fresh process would have.
    static void FreshApplication() {
        theApp.~CVellPlayerApp();
        new (&theApp) CVellPlayerApp();
    }
    CMainFrame* Frame() const { return theApp.m_pFrame; }
    // A command to the frame, as a control or a menu sends it.
    void Command(UINT id) { Frame()->SendMessage(WM_COMMAND, id); }
    // Adds files to the list as another program would pass them.
    void Open(const std::string& path) {
        std::u16string text = vell::FromUtf8(path);
        COPYDATASTRUCT data{0, DWORD((text.size() + 1) * 2), (PVOID)text.c_str()};
        Frame()->SendMessage(WM_COPYDATA, 0, (LPARAM)&data);
        RunHandedOverTexts();
    }
    // The frame takes a handed-over text at once and opens it from its
    // queue: this runs what it took (and nothing else that is queued).
    void RunHandedOverTexts() {
        MSG m;
        while (PeekMessage(&m, Frame()->m_hWnd, WM_PLAYER_HELDTEXT, WM_PLAYER_HELDTEXT, PM_REMOVE))
            DispatchMessage(&m);
    }
    // The frame's playing flag, read under the player's mutex: the monitor
    // holds it for the whole of a track change, so what this sees is settled.
    bool Playing() {
        CSingleLock lock(&Frame()->Playlist().ListLock(), TRUE);
        return Frame()->Playback().IsPlaying() != 0;
    }
    // Waits until no other thread is in the middle of a track change.
    void Settle() {
        CSingleLock lock(&Frame()->Playlist().ListLock(), TRUE);
    }
    // Waits for the player to play (or stop) as the frame sees it.
    bool WaitPlaying(bool playing) {
        return PumpUntil([&] { return Playing() == playing; });
    }
    // Waits until the track-information worker (when one runs) has ended.
    bool TrackInfoSettled() {
        return PumpUntil([&] { return !Frame()->TrackInfo().WorkerRunning(); });
    }
    int EnginePosition() {
        return Frame()->Playback().HasEngine() ? Frame()->Playback().Position() : -1;
    }
    // A file the player keeps "in its program folder": the user's copy under
    // the home, where the player writes it and reads it first. Files written
    // to m_programDir itself are what ships with the player.
    std::string ProgramFile(const std::string& name) const {
        std::string path = vell::UserCopyPath(m_programDir + "/" + name);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        return path;
    }
    // A file of the program folder as the player names it (its reads and
    // writes of it reach the user's copy first).
    std::string ProgramPath(const std::string& name) const { return m_programDir + "/" + name; }
    // The folder of the user's copies.
    std::string UserFolder() const { return vell::UserCopyPath(m_programDir); }

    std::string m_programDir;
    std::u16string m_commandLine;
    bool m_started = false;
};

}  // namespace playertest

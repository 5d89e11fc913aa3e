// fuzz_handover.cpp: fuzz target for the text that a second start of the
// player, the notifier or another program hands over by WM_COPYDATA: the
// Notify commands with their numbers, and paths and streams to open, taken
// by a running player on the headless display.
//
// Input: byte 0 picks how the data comes (even: as the window layer hands
// over another process's data, with a NUL pair past its end; odd: as this
// process's own buffer of exactly cbData bytes, an odd count when the last
// byte is cut); the rest is the data, UTF-16 little-endian: one path, or
// several quoted ones as a second start sends them. "$/" in a path stands
// for the target's media folder (some sound files, a playlist, a favorites
// file, a subfolder). Paths elsewhere (relative ones
// included) are not sent: opening a folder is the job, and the target does
// not open this machine's folders. Streams go through a proxy that refuses
// at once. Dialogs and message boxes that come up are answered at once. The
// player must live on with its list in one piece.
#include <cstddef>
#include <cstdint>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <filesystem>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "FuzzSandbox.h"
#include "PlayerCommandLine.h"
#include "PlayerGlobals.h"
#include "PumpMessages.h"
#include "VellAfx.h"
#include "kernel/Sync.h"
#include "frame/MainFrame.h"
#include "registry/Registry.h"
#include "VellPlayerApp.h"

namespace {

namespace fs = std::filesystem;

const fuzz::Sandbox g_sandbox({"vellzip.so", "vellimg.so"});

fs::path Media() { return g_sandbox.Root() / "media"; }

void Setting(LPCTSTR section, LPCTSTR name, DWORD value) {
    vell::RegWriteDWord(HKEY_CURRENT_USER, CString(u"Software\\Vell\\VellPlayer\\") + section, name, value);
}

// Sound files from the other targets' seeds, a playlist, a favorites file and a subfolder.
void MakeMedia() {
    const fs::path seeds = fs::path(VELL_SOURCE_DIR) / "tests/fuzz/corpus";
    fs::create_directories(Media() / "sub");
    fs::copy_file(seeds / "fuzz_mpeg_probe/frames.mp3", Media() / "a.mp3");
    fs::copy_file(seeds / "fuzz_ogg_file/mono8k.ogg", Media() / "b.ogg");
    fs::copy_file(seeds / "fuzz_riff_wave/pcm16.wav", Media() / "sub/c.wav");
    const std::string list = "a.mp3\nsub/c.wav\nmissing.mp3\nhttp://127.0.0.1:1/live\n";
    fuzz::Sandbox::Write(Media() / "list.m3u", reinterpret_cast<const uint8_t*>(list.data()), list.size());
    const std::string favorites = "\xEF\xBB\xBF" "01000\t" + Media().string() + "\n";
    fuzz::Sandbox::Write(Media() / "fav.vdl", reinterpret_cast<const uint8_t*>(favorites.data()), favorites.size());
}

// Answers whatever dialog or message box is shown over the frame, whether
// or not it has become the active window yet.
BOOL CALLBACK AnswerDialog(HWND window, LPARAM frame) {
    if (window == (HWND)frame || !IsWindowVisible(window) || !IsWindowEnabled(window)) return TRUE;
    for (HWND owner = GetWindow(window, GW_OWNER); owner; owner = GetWindow(owner, GW_OWNER)) {
        if (owner != (HWND)frame) continue;
        PostMessage(window, WM_COMMAND, IDCANCEL, 0);
        PostMessage(window, WM_COMMAND, IDOK, 0);
        break;
    }
    return TRUE;
}

// The frame's window, kept by handle: the timer may still fire while the
// run ends, after the frame object itself is gone.
HWND g_frameWindow = nullptr;

void CALLBACK AnswerDialogs(HWND, UINT, UINT_PTR, DWORD) {
    if (g_frameWindow && IsWindow(g_frameWindow)) EnumWindows(AnswerDialog, (LPARAM)g_frameWindow);
}

using vtest::Pump;

// The player as its start makes it: a player that has run before, starts
// with nothing, opens what it is handed in place of its list and does not
// play it, and reads streams' lists through a proxy that refuses at once.
void StartPlayer() {
    MakeMedia();
    for (const auto& [name, value] : {std::pair{u"FirstStart", 333u}, {u"RunChgWiz", 0u}, {u"ExitQuestion", 0u},
                                      {u"ShowTray", 0u}, {u"StartMode", 0u}, {u"AppendAssociatedFiles", 0u},
                                      {u"PlayAssociatedFiles", 0u}})
        Setting(u"Settings", name, value);
    vell::RegWriteString(HKEY_CURRENT_USER, u"Software\\Vell\\VellPlayer\\Settings", u"Proxy", u"127.0.0.1:1");
    theApp.SetRegistryKey(u"Vell");
    static std::u16string commandLine;
    AfxWinInit(GetModuleHandle(nullptr), nullptr, commandLine.data(), SW_SHOW);
    if (!theApp.InitInstance()) std::abort();
    g_frameWindow = theApp.m_pFrame->m_hWnd;
    SetTimer(nullptr, 0, 10, AnswerDialogs);
    Pump();
}

// The player runs on a thread of its own, which takes each input as a job
// between the messages it handles. The run may end after any input: at the
// end the player closes as the program's end closes it, so that none of its
// threads still uses the globals when they go.
class PlayerThread {
public:
    PlayerThread() {
        m_thread = std::thread([this] { Loop(); });
        Run(StartPlayer);
        std::atexit([] { Get().Stop(); });
    }
    static PlayerThread& Get() {
        static PlayerThread* thread = new PlayerThread;
        return *thread;
    }
    // Runs job on the player's thread and waits for its end.
    void Run(std::function<void()> job) {
        std::unique_lock<std::mutex> lock(m_lock);
        m_job = std::move(job);
        m_done = false;
        SetEvent(m_jobReady);
        m_finished.wait(lock, [this] { return m_done; });
    }

private:
    void Loop() {
        for (;;) {
            if (MsgWaitForMultipleObjects(1, &m_jobReady, FALSE, 50, QS_ALLINPUT) != WAIT_OBJECT_0) {
                Pump();
                continue;
            }
            std::function<void()> job;
            {
                std::lock_guard<std::mutex> lock(m_lock);
                job = std::move(m_job);
            }
            job();
            std::lock_guard<std::mutex> lock(m_lock);
            m_done = true;
            m_finished.notify_all();
        }
    }
    // Closes the player; then the thread waits for the program's end: what it
    // keeps for itself stays its own to the last (a thread that ended would
    // leave that to the leak check).
    void Stop() {
        Run([] {
            g_exiting = 1;
            if (theApp.m_pFrame && theApp.m_pFrame->m_hWnd) theApp.m_pFrame->SendMessage(WM_CLOSE);
            Pump();
            theApp.ReleaseApplication();
        });
        std::lock_guard<std::mutex> lock(m_lock);
        m_job = [] {
            static auto* never = new std::pair<std::mutex, std::condition_variable>;
            std::unique_lock<std::mutex> wait(never->first);
            never->second.wait(wait, [] { return false; });
        };
        SetEvent(m_jobReady);
        m_thread.detach();
    }

    HANDLE m_jobReady = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    std::mutex m_lock;
    std::condition_variable m_finished;
    std::function<void()> m_job;
    bool m_done = false;
    std::thread m_thread;
};

// The text the player will read: up to its NUL, within the data.
std::u16string TextOf(const std::vector<char16_t>& units, size_t limit) {
    std::u16string text;
    for (size_t i = 0; i < limit && i < units.size() && units[i]; ++i) text += units[i];
    return text;
}

// A text is sent only when each of its items (one path, or several quoted
// ones) is a Notify text, a stream, or a path inside the media folder that
// does not climb out of it.
bool MayOpen(const std::u16string& text) {
    const std::u16string media = vell::FromUtf8(Media().string());
    for (const CString& item : CPlayerCommandLine::ItemsOf(CString(text))) {
        const std::u16string& path = item.Str();
        if (path.compare(0, 6, u"Notify") == 0 || path.compare(0, 7, u"http://") == 0) continue;
        if ((path != media && path.compare(0, media.size() + 1, media + u"/") != 0) ||
            path.find(u"..") != std::u16string::npos)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool ownBuffer = data[0] & 1;
    std::vector<char16_t> units;
    const std::u16string media = vell::FromUtf8(Media().string());
    for (size_t at = 1; at + 1 < size; at += 2) {
        const char16_t unit = char16_t(data[at] | data[at + 1] << 8);
        if (unit == u'/' && !units.empty() && units.back() == u'$') {
            units.pop_back();
            units.insert(units.end(), media.begin(), media.end());
        }
        units.push_back(unit);
    }
    DWORD bytes = DWORD(units.size() * sizeof(char16_t));
    if (ownBuffer && (size - 1) % 2 && bytes) --bytes;  // a cut last unit
    if (!MayOpen(TextOf(units, bytes / sizeof(char16_t)))) return 0;
    if (!ownBuffer) units.resize(units.size() + 1, 0);  // the layer's NUL pair past the data
    PlayerThread::Get().Run([&] {
        CMainFrame* frame = theApp.m_pFrame;
        std::vector<char16_t> buffer(units);  // exactly what is sent, so a read past it is caught
        COPYDATASTRUCT copy{0, bytes, buffer.empty() ? nullptr : buffer.data()};
        frame->SendMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy));
        Pump();
        if (!::IsWindow(frame->m_hWnd) || frame->Playlist().DataForTests().m_entryPaths.GetSize() != frame->Playlist().DataForTests().m_entryLabels.GetSize()) std::abort();
    });
    return 0;
}

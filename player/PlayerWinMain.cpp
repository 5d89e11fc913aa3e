// PlayerWinMain.cpp: the single-instance start of the player.
#include "PlayerWinMain.h"

#include <algorithm>

#include "afx/WinApp.h"
#include "gdi/Gdi.h"
#include "kernel/Module.h"
#include "kernel/Notice.h"
#include "kernel/StartAhead.h"
#include "kernel/Sync.h"
#include "kernel/Thread.h"
#include "kernel/Time.h"
#include "registry/Registry.h"
#include "HandOverParts.h"
#include "PlayerCommandLine.h"
#include "VellPlayerApp.h"

namespace {

// How often a second start looks again for the window of a player that is
// still starting; between the looks it waits for the instance mutex, so it
// notices at once when the starting process ends.
const DWORD kLookAgainMs = 50;

// The running player's window: a window of this program titled "VellPlayer"
// (its frame); null while there is none.
HWND FindPlayerWindow(RunningInstanceSearch& search) {
    search.found = nullptr;
    EnumWindows(FindRunningInstance, (LPARAM)&search);
    if (!search.found) return nullptr;
    WCHAR title[64] = {};
    GetWindowText(search.found, title, 64);
    return CString(title).CompareNoCase(u"VellPlayer") == 0 ? search.found : nullptr;
}

enum class HandOverResult {
    Taken,     // the player took it (or there was nothing to send)
    Gone,      // the window went away before it took it
    NotTaken,  // the player did not take it by the deadline
};

// Hands the command line to the running player's window, each step waiting
// no later than deadline (a GetTickCount time).
HandOverResult HandOverCommandLine(HWND running, LPCTSTR commandLine, DWORD deadline) {
    const CString text = commandLine ? commandLine : u"";
    // A message that failed: the window went away, or the player did not take it in time.
    auto failed = [running] { return IsWindow(running) ? HandOverResult::NotTaken : HandOverResult::Gone; };
    if (text != u"NotifyWakeUp") {
        SetForegroundWindow(running);
        const DWORD left = CHandOverParts::Remaining(deadline);
        if (!SendMessageTimeout(running, WM_ACTIVATE, WA_ACTIVE, 0, SMTO_NORMAL, left, nullptr)) return failed();
    }
    // However long the text, in as many messages as it takes.
    if (!text.IsEmpty() && !CHandOverParts::Send(running, text, deadline)) return failed();
    return HandOverResult::Taken;
}

}  // namespace

CString PlayerInstanceName() { return CString(vell::ResolvedProgramPath()); }

BOOL CALLBACK FindRunningInstance(HWND hwnd, LPARAM lParam) {
    auto* search = reinterpret_cast<RunningInstanceSearch*>(lParam);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    const std::u16string path = pid ? vell::ResolvedProgramPath(pid) : std::u16string();
    if (path.empty() || CString(path).CompareNoCase(search->modulePath) != 0) return TRUE;
    search->found = hwnd;
    WCHAR title[64] = {};
    GetWindowText(hwnd, title, 64);
    return CString(title).CompareNoCase(u"VellPlayer") != 0;
}

int HandOverToRunningPlayer(HANDLE mutex, LPCTSTR commandLine, DWORD timeoutMs) {
    RunningInstanceSearch search{PlayerInstanceName(), nullptr};
    const DWORD deadline = GetTickCount() + timeoutMs;
    for (;;) {
        DWORD wait = WaitForSingleObject(mutex, 0);
        if (wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED) return -1;  // no other player: this start is it
        if (HWND running = FindPlayerWindow(search)) {
            switch (HandOverCommandLine(running, commandLine, deadline)) {
            case HandOverResult::Taken: {
                HANDLE self = GetCurrentThread();
                int priority = GetThreadPriority(self);
                SetThreadPriority(self, THREAD_PRIORITY_IDLE);
                Sleep(1000);
                SetThreadPriority(self, priority);
                return PLAYER_EXIT_HANDED_OVER;
            }
            case HandOverResult::NotTaken: return NotTaken(commandLine, timeoutMs);
            case HandOverResult::Gone: break;  // the player is ending: look again
            }
        }
        if (CHandOverParts::Remaining(deadline) == 0) return NotTaken(commandLine, timeoutMs);
        // The player is still starting (or ending): wait for its window, or
        // for the mutex, should its process end meanwhile.
        wait = WaitForSingleObject(mutex, std::min(kLookAgainMs, CHandOverParts::Remaining(deadline)));
        if (wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED) return -1;
    }
}

int PlayerWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow) {
    // The application object itself (naming it links it in from the library).
    CWinApp* app = &theApp;
    if (!AfxWinInit(hInstance, hPrevInstance, lpCmdLine, nCmdShow)) return -1;

    // Lives as long as the process. Its owner is the player; a start that
    // cannot make it at all starts as the player.
    HANDLE mutex = CreateMutex(nullptr, FALSE, PlayerInstanceName());
    // The items are read here, where the paths are relative to: the running player's folder is another.
    CPlayerCommandLine items;
    app->ParseCommandLine(items);
    const CString handOver = CPlayerCommandLine::HandOverText(items.m_items);
    int handedOver = mutex ? HandOverToRunningPlayer(mutex, handOver, HandOverTimeoutMs()) : -1;
    if (handedOver >= 0) return handedOver;
    // The settings store opens and the font configuration loads while the
    // application and its frame are made.
    vell::StartAhead store(vell::RegOpenStoreAhead);
    vell::StartAhead fonts(vell::PrepareFonts);

    if (!app->InitApplication() || !app->InitInstance()) {
        if (app->m_pMainWnd && app->m_pMainWnd->m_hWnd) app->m_pMainWnd->DestroyWindow();
        app->ExitInstance();
        if (theApp.m_notifyWithoutPlayer) return PLAYER_EXIT_NO_PLAYER;
        // Without its frame the player has nowhere to say it; the layer has
        // said why on stderr.
        vell::NoticeOnce("VellPlayer cannot start: its window could not be made");
        return PLAYER_EXIT_CANNOT_START;
    }
    // The run may end the process without coming back here (a thread that
    // stands in a file is not waited for): the start's helpers end first.
    store.Finish();
    fonts.Finish();
    return app->Run();
}

// PlayerWinMain.cpp: the single-instance start of the player.
#include "PlayerWinMain.h"

#include "afx/WinApp.h"
#include "kernel/Module.h"
#include "kernel/Sync.h"
#include "kernel/Thread.h"
#include "VellPlayerApp.h"

namespace {

// A second start: hands the command line to the running player.
void HandOver(HWND running, LPCTSTR commandLine) {
    CString text = commandLine ? commandLine : u"";
    text.Trim(u" \t");
    text.Trim(u'"');
    if (text != u"NotifyWakeUp") {
        SetForegroundWindow(running);
        SendMessage(running, WM_ACTIVATE, WA_ACTIVE, 0);
    }
    if (!text.IsEmpty()) {
        // The size counts the text that is sent, with its NUL.
        COPYDATASTRUCT data{0, DWORD((text.GetLength() + 1) * sizeof(WCHAR)), (PVOID)(LPCTSTR)text};
        SendMessage(running, WM_COPYDATA, 0, (LPARAM)&data);
    }
}

}  // namespace

BOOL CALLBACK FindRunningInstance(HWND hwnd, LPARAM lParam) {
    auto* search = reinterpret_cast<RunningInstanceSearch*>(lParam);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    WCHAR path[MAX_PATH + 1] = {};
    if (!pid || !GetModuleFileName((HMODULE)(uintptr_t)pid, path, MAX_PATH)) return TRUE;
    if (CString(path).CompareNoCase(search->modulePath) != 0) return TRUE;
    search->found = hwnd;
    WCHAR title[64] = {};
    GetWindowText(hwnd, title, 64);
    return CString(title).CompareNoCase(u"VellPlayer") != 0;
}

int PlayerWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow) {
    // The application object itself (naming it links it in from the library).
    CWinApp* app = &theApp;
    if (!AfxWinInit(hInstance, hPrevInstance, lpCmdLine, nCmdShow)) return -1;

    RunningInstanceSearch search{};
    GetModuleFileName(nullptr, search.modulePath, MAX_PATH);
    CString mutexName = search.modulePath;
    mutexName.Replace(u'\\', u'/');
    // Lives as long as the process; its existence marks the running player.
    HANDLE mutex = CreateMutex(nullptr, FALSE, mutexName);
    if (mutex && GetLastError() == ERROR_ALREADY_EXISTS) {
        EnumWindows(FindRunningInstance, (LPARAM)&search);
        if (search.found) {
            HandOver(search.found, lpCmdLine);
            HANDLE self = GetCurrentThread();
            int priority = GetThreadPriority(self);
            SetThreadPriority(self, THREAD_PRIORITY_IDLE);
            Sleep(1000);
            SetThreadPriority(self, priority);
            return -1;
        }
    }

    if (!app->InitApplication() || !app->InitInstance()) {
        if (app->m_pMainWnd && app->m_pMainWnd->m_hWnd) app->m_pMainWnd->DestroyWindow();
        return app->ExitInstance();
    }
    return app->Run();
}

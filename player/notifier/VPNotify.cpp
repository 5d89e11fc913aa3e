// VPNotify.cpp: the notifier program that the player's notifications start
// ("NotifyAlert" for an alarm, "NotifyWakeUp" when the device wakes). It
// hands its argument to the running player by WM_COPYDATA, or, with no
// player running, starts the player with it. The player records its own
// path in Notifications\PlayerPath; without it the player is looked for
// next to the notifier.
#include "afx/WinApp.h"
#include "kernel/CString.h"
#include "kernel/KernelObject.h"
#include "kernel/Process.h"
#include "registry/Registry.h"
#include "user/WinUser.h"

namespace {

int NotifierMain(HINSTANCE, HINSTANCE, LPTSTR lpCmdLine, int) {
    CString text = lpCmdLine ? lpCmdLine : u"";
    text.Trim(u" \t");
    text.Trim(u'"');
    if (text.IsEmpty()) return 1;
    if (HWND player = FindWindow(u"VellPlayer", nullptr)) {
        COPYDATASTRUCT data{0, DWORD((text.GetLength() + 1) * sizeof(WCHAR)), (PVOID)(LPCTSTR)text};
        SendMessage(player, WM_COPYDATA, 0, (LPARAM)&data);
        return 0;
    }
    CString program;
    if (!vell::RegReadString(HKEY_CURRENT_USER, u"Software\\Vell\\VellPlayer\\Notifications", u"PlayerPath", program) ||
        program.IsEmpty())
        program = u"VellPlayer";
    CString arguments = text;
    PROCESS_INFORMATION process{};
    if (!CreateProcess(program, arguments.GetBuffer(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr,
                       &process))
        return 2;
    arguments.ReleaseBuffer();
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return 0;
}

}  // namespace

int main(int argc, char** argv) { return vell::AfxRunWinMain(argc, argv, NotifierMain); }

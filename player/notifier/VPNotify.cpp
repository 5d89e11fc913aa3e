// VPNotify.cpp: the notifier program that the player's notifications start
// ("NotifyAlert" for an alarm, "NotifyWakeUp" when the device wakes). It
// hands its argument to the running player by WM_COPYDATA, or, with no
// player running, starts the player with it. The player records its own
// path in Notifications\PlayerPath; without it the player is looked for
// next to the notifier.
//
// A hung player costs the notifier the bound of the player's own second
// start, and no more. Exit status: 0 handed over (or the player started
// with it), 1 no argument, 2 the running player did not take it in time,
// 3 the player could not be started; 2 and 3 are said on stderr.
#include "afx/WinApp.h"
#include "kernel/CString.h"
#include "kernel/KernelObject.h"
#include "kernel/Process.h"
#include "kernel/Time.h"
#include "HandOverParts.h"
#include "PlayerCommandLine.h"
#include "PlayerWinMain.h"
#include "registry/Registry.h"
#include "user/WinUser.h"

namespace {

int NotifierMain(HINSTANCE, HINSTANCE, LPTSTR lpCmdLine, int) {
    // Its argument as the player's own second start reads it: a path made absolute here.
    std::vector<CString> items;
    for (const std::u16string& arg : vell::SplitCommandLine(lpCmdLine ? lpCmdLine : u""))
        if (!arg.empty()) items.push_back(CPlayerCommandLine::AbsoluteItem(CString(arg)));
    const CString text = CPlayerCommandLine::HandOverText(items);
    if (text.IsEmpty()) return 1;
    if (HWND player = FindWindow(u"VellPlayer", nullptr)) {
        const DWORD bound = HandOverTimeoutMs();
        if (CHandOverParts::Send(player, text, GetTickCount() + bound)) return PLAYER_EXIT_HANDED_OVER;
        // A player that has ended meanwhile is started below.
        if (IsWindow(player)) return NotTaken(text, bound);
    }
    CString program;
    if (!vell::RegReadString(HKEY_CURRENT_USER, u"Software\\Vell\\VellPlayer\\Notifications", u"PlayerPath", program) ||
        program.IsEmpty())
        program = u"VellPlayer";
    std::vector<std::u16string> args;
    for (const CString& item : items) args.push_back(item.Str());
    CString arguments(vell::JoinCommandLine(args));
    PROCESS_INFORMATION process{};
    if (!CreateProcess(program, arguments.GetBuffer(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr,
                       &process)) {
        vell::NoticeOnce("VPNotify cannot start VellPlayer (" + vell::ToUtf8((LPCTSTR)program) + ")");
        return PLAYER_EXIT_CANNOT_START;
    }
    arguments.ReleaseBuffer();
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return PLAYER_EXIT_HANDED_OVER;
}

}  // namespace

int main(int argc, char** argv) { return vell::AfxRunWinMain(argc, argv, NotifierMain); }

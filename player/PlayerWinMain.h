// PlayerWinMain.h: the player program's entry: only one player runs. A
// second start finds the running player's window, hands the items of its
// command line over by WM_COPYDATA and ends; otherwise the application starts.
//
// The player is the process that owns the instance mutex (named after the
// program's resolved path), from its start to its end. A start that finds it owned by
// another process waits for that player's window and hands over, however
// many start at once; one that finds it free (the player ended, or was only
// a start with a Notify text) becomes the player. Waiting and handing over
// are bounded together by kHandOverTimeoutMs, so a player that hangs, or
// never shows its window, costs a second start that long and no longer.
#pragma once

#include <cstdlib>
#include <string>

#include "kernel/CString.h"
#include "kernel/Notice.h"
#include "kernel/Utf.h"
#include "user/WinUser.h"

int PlayerWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow);

// The exit status of a start that does not run the player.
enum PlayerStartExit : int {
    PLAYER_EXIT_HANDED_OVER = 0,  // the running player took the command line
    PLAYER_EXIT_NO_PLAYER = 1,    // a Notify text, and no running player to take it
    PLAYER_EXIT_NOT_TAKEN = 2,    // a player runs but did not take the command line in time
    PLAYER_EXIT_CANNOT_START = 3, // this start was to be the player but could not make its frame
};

// How long a second start waits for the running player: for its window to
// show and for it to take the command line, together. The player's own start
// until its window shows takes about a second (several on a loaded machine,
// or under the sanitizers); taking a file opens it at once.
constexpr DWORD kHandOverTimeoutMs = 20000;
// The bound in use: VELL_HANDOVER_TIMEOUT seconds where it holds a whole
// number from 1 to 3600 (for slow machines and sanitizer builds), else
// kHandOverTimeoutMs.
inline DWORD HandOverTimeoutMs() {
    const char* text = std::getenv("VELL_HANDOVER_TIMEOUT");
    char* end = nullptr;
    const unsigned long seconds = text && *text ? std::strtoul(text, &end, 10) : 0;
    return end && *end == 0 && seconds >= 1 && seconds <= 3600 ? DWORD(seconds * 1000) : kHandOverTimeoutMs;
}

// A command line as a notice names it: whole when short, else its start and
// how long it is (a start with ten thousand files must not print them all).
inline std::string CommandLineForNotice(std::u16string_view commandLine) {
    constexpr size_t kShown = 80;
    if (commandLine.size() <= kShown) return "\"" + vell::ToUtf8(commandLine) + "\"";
    size_t cut = kShown;
    if (commandLine[cut - 1] >= 0xD800 && commandLine[cut - 1] <= 0xDBFF) --cut;  // not half a character
    return "\"" + vell::ToUtf8(commandLine.substr(0, cut)) + "...\" (" + std::to_string(commandLine.size()) +
           " characters)";
}

// A start that gives up on a running player that did not take its command
// line says so on stderr, as it has no window of its own:
// PLAYER_EXIT_NOT_TAKEN. The notifier gives up the same way.
inline int NotTaken(LPCTSTR commandLine, DWORD timeoutMs) {
    std::string what = commandLine && *commandLine ? " " + CommandLineForNotice(commandLine) : std::string();
    std::string bound =
        timeoutMs % 1000 == 0 ? std::to_string(timeoutMs / 1000) + " s" : std::to_string(timeoutMs) + " ms";
    vell::NoticeOnce("the running VellPlayer did not take the command line" + what + " within " + bound +
                     "; it may be hung");
    return PLAYER_EXIT_NOT_TAKEN;
}

// The name of the one player: the program's path with its folder resolved
// (vell::ResolvedProgramPath), so that every spelling of one program folder
// ("prog", "prog/.", a link to it) names one player. The instance mutex
// bears it.
CString PlayerInstanceName();

// What FindRunningInstance looks for and what it found.
struct RunningInstanceSearch {
    CString modulePath;  // PlayerInstanceName()
    HWND found;          // null when no window of the same program was seen
};
// Window enumeration callback (lParam: RunningInstanceSearch*): remembers a
// window whose process runs the same program (by its resolved path); stops
// at one titled "VellPlayer".
BOOL CALLBACK FindRunningInstance(HWND hwnd, LPARAM lParam);

// A second start: finds the running player's window and hands it
// commandLine, the hand-over text of the start's items (CPlayerCommandLine):
// brings the window to the front, except for "NotifyWakeUp", and sends the
// text by WM_COPYDATA, waiting at most timeoutMs in all for the window to
// show and for the player to take the text. The exit status of this start
// (PlayerStartExit; a time-out is said on stderr), or -1 when no other
// process is the player: this start then owns mutex, the instance mutex, and
// is the player.
int HandOverToRunningPlayer(HANDLE mutex, LPCTSTR commandLine, DWORD timeoutMs);

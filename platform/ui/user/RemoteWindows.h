// RemoteWindows.h: the top-level windows of the other processes of the same
// user (internal to the UI library).
//
// Each process that has a top-level window listens on a Unix socket
// "win-<pid>.sock" in the per-user run folder (PeerListener.h). A peer
// connects, sends one request and reads one answer. The listener checks the
// peer's user id (SO_PEERCRED) and refuses any other user; the client checks
// the listener's too. Every length and count read from a peer is bounded
// before use; WM_COPYDATA carries at most 64 KB, copied into the receiver.
// Only live top-level windows can be reached: child windows (controls, whose
// messages carry pointers) are never addressed from outside.
//
// Finding windows asks every peer at once under one deadline, kPeerDeadlineMs
// (1 s), as do query, post and broadcast. A live peer answers from its
// listener thread in well under a millisecond, even while its window thread
// is busy or hung, so a second covers a loaded machine many times over; a
// peer that has not answered by then (stopped, or a socket that accepts and
// says nothing) counts as having no windows. A start-up thus waits at most a
// second, however many such peers there are; and a second start of a program
// whose first instance is hung in a window procedure still finds its window.
#pragma once

#include <string>
#include <vector>

#include "user/WinUser.h"

namespace vell::ui {

struct RemoteWindowInfo {
    HWND hwnd = nullptr;
    DWORD pid = 0;
    DWORD tid = 0;
    DWORD style = 0;
    RECT rect{};
    std::u16string className;
    std::u16string title;
};

class RemoteWindows {
public:
    static constexpr DWORD kMaxCopyData = 64 * 1024;
    static constexpr int kPeerDeadlineMs = 1000;

    // Starts the listener of this process, when its first top-level window is
    // created: NO_ERROR once it listens, else the error (the run folder is
    // refused, or the socket path is longer than the system allows), said
    // once on stderr; the next top-level window tries again.
    static DWORD StartListener();
    // The top-level windows of every other live process, front to back per process.
    static std::vector<RemoteWindowInfo> Enumerate();
    // One window of another process; false when it does not exist (any more).
    static bool Query(HWND h, RemoteWindowInfo* info);
    static bool Post(HWND h, UINT msg, WPARAM wParam, LPARAM lParam);
    static void PostBroadcast(UINT msg, WPARAM wParam, LPARAM lParam);
    // SendMessage to a window of another process: WM_COPYDATA (lParam a
    // COPYDATASTRUCT*) or a message with plain number parameters. ok is false
    // when it could not be delivered. Messages sent to the calling thread
    // are handled while it waits.
    static LRESULT Send(HWND h, UINT msg, WPARAM wParam, LPARAM lParam, DWORD timeoutMs, bool* ok);
    static bool SetForeground(HWND h);
    static bool Show(HWND h, int cmd);
    // May a message with these parameters go to another process?
    static bool CarriesOnlyNumbers(UINT msg);
};

}  // namespace vell::ui

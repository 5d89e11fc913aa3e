// PlayerWinMain.h: the player program's entry: only one player runs. A
// second start finds the running player's window, hands its command line
// over by WM_COPYDATA and ends; otherwise the application starts.
#pragma once

#include "user/WinUser.h"

int PlayerWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow);

// What FindRunningInstance looks for and what it found.
struct RunningInstanceSearch {
    WCHAR modulePath[MAX_PATH + 1];  // the program's own path
    HWND found;                      // null when no window of the same program was seen
};
// Window enumeration callback (lParam: RunningInstanceSearch*): remembers a
// window whose process runs the same program; stops at one titled "VellPlayer".
BOOL CALLBACK FindRunningInstance(HWND hwnd, LPARAM lParam);

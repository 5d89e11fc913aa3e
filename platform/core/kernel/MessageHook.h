// MessageHook.h: posting and sending window messages from code without windows.
//
// The engine links only libvellcore but tells the player's frame about state
// changes with window messages. The functions below live in the core and
// forward to the window system of libvellui, which installs its hooks when it
// loads. Without hooks (a program or test without the UI library) nothing is
// delivered: PostMessage returns FALSE, SendMessage 0 and IsWindow FALSE.
// Tests install their own hooks (or the test support's MessageRecorder) to see
// what was posted.
#pragma once

#include "kernel/WinTypes.h"

// ---- message numbers and records shared by core and UI ---------------------------

#ifndef WM_USER
#define WM_USER 0x0400
#endif
#ifndef WM_APP
#define WM_APP 0x8000
#endif
#ifndef WM_COPYDATA
#define WM_COPYDATA 0x004A
#endif

// WM_COPYDATA: lParam points to this record; the data is copied for the receiver.
typedef struct tagCOPYDATASTRUCT {
    ULONG_PTR dwData;
    DWORD cbData;
    PVOID lpData;
} COPYDATASTRUCT, *PCOPYDATASTRUCT;

// ---- forwarding functions ---------------------------------------------------------

// Queues a message for the window's thread and returns at once; any thread.
VELL_API BOOL PostMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
VELL_API BOOL PostMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
// Delivers a message and waits for the window's answer.
VELL_API LRESULT SendMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
VELL_API LRESULT SendMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
// Does the handle name an existing window?
VELL_API BOOL IsWindow(HWND hWnd);

namespace vell {

// The window system's entry points. A null member counts as not installed.
struct MessageHooks {
    BOOL (*postMessage)(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT (*sendMessage)(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
    BOOL (*isWindow)(HWND hWnd);
};

// Installs hooks (null removes them) and returns the hooks installed before,
// so that a test can put them back. The record is used in place and must
// stay valid while installed (a static object); any thread may be calling
// through it at any time.
VELL_API const MessageHooks* SetMessageHooks(const MessageHooks* hooks);
VELL_API const MessageHooks* GetMessageHooks();

}  // namespace vell

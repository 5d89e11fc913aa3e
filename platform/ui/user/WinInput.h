// WinInput.h: pen and keys: key codes, key state, synthesised input, hot
// keys, the game-input key capture and the tap-and-hold recognition.
//
// What the system relies on, and so what these calls keep:
// - The pen is the left mouse button: WM_LBUTTONDOWN / WM_MOUSEMOVE /
//   WM_LBUTTONUP in client coordinates of the window under the pen (or of the
//   capturing window). A second pen down within GetDoubleClickTime() and
//   within SM_CXDOUBLECLK x SM_CYDOUBLECLK of the first, on the same window of
//   a class with CS_DBLCLKS, arrives as WM_LBUTTONDBLCLK. A pen down on a
//   top-level window that is not the foreground window activates it first.
//   Disabled child windows pass the pen to their parent.
// - Keys go to the focus window of the foreground window's thread (the
//   foreground window itself when its thread has no focus), as WM_KEYDOWN /
//   WM_KEYUP with the platform's lParam: repeat count 1 in bits 0-15, bit 30
//   set when the key was down already (auto-repeat), bit 31 set on key up.
// - Desktop keys are mapped to the device's fixed key codes (the SDL display):
//     arrows -> VK_LEFT/UP/RIGHT/DOWN, Return/Enter -> VK_RETURN (the action key),
//     F1-F8 -> the application buttons 0xC1-0xC8, F9/F10 -> the soft keys
//     VK_F1/VK_F2 (0x70/0x71), Escape -> VK_ESCAPE, Backspace, Tab, Space,
//     Delete, Home/End/PageUp/PageDown, letters 'A'-'Z', digits '0'-'9';
//     media play/pause, next, previous, stop -> the headset button codes
//     VK_MEDIA_PLAY_PAUSE (0xB3), VK_MEDIA_NEXT_TRACK (0xB0),
//     VK_MEDIA_PREV_TRACK (0xB1), VK_MEDIA_STOP (0xB2); volume up/down -> the
//     device's volume keys 0x75/0x76 (VK_F6/VK_F7).
// - A key registered with RegisterHotKey goes to its window as WM_HOTKEY
//   (wParam id, lParam MAKELPARAM(modifiers, vk)) instead of as a key
//   message. The application buttons 0xC1-0xCF carry MOD_WIN by themselves,
//   as the device's hardware buttons do. A registration with MOD_KEYUP
//   delivers the key up as WM_HOTKEY with MOD_KEYUP in the modifiers; without
//   one the key up goes to the focus window as usual.
// - While GXOpenInput is open on the thread of the foreground window, every
//   key goes to the focus window as a key message and hot keys do not fire;
//   while another program's window is in front the hot keys fire as usual.
#pragma once

#include "kernel/WinTypes.h"
#include "user/WinUser.h"

// ---- key codes -------------------------------------------------------------------
#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_CANCEL 0x03
#define VK_MBUTTON 0x04
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_CLEAR 0x0C
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_SELECT 0x29
#define VK_PRINT 0x2A
#define VK_EXECUTE 0x2B
#define VK_SNAPSHOT 0x2C
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_HELP 0x2F
#define VK_LWIN 0x5B
#define VK_RWIN 0x5C
#define VK_APPS 0x5D
#define VK_SLEEP 0x5F
#define VK_NUMPAD0 0x60
#define VK_NUMPAD9 0x69
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SEPARATOR 0x6C
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F6 0x75
#define VK_F7 0x76
#define VK_F8 0x77
#define VK_F9 0x78
#define VK_F10 0x79
#define VK_F11 0x7A
#define VK_F12 0x7B
#define VK_F13 0x7C
#define VK_F24 0x87
#define VK_NUMLOCK 0x90
#define VK_SCROLL 0x91
#define VK_LSHIFT 0xA0
#define VK_RSHIFT 0xA1
#define VK_LCONTROL 0xA2
#define VK_RCONTROL 0xA3
#define VK_LMENU 0xA4
#define VK_RMENU 0xA5
#define VK_VOLUME_MUTE 0xAD
#define VK_VOLUME_DOWN 0xAE
#define VK_VOLUME_UP 0xAF
#define VK_MEDIA_NEXT_TRACK 0xB0
#define VK_MEDIA_PREV_TRACK 0xB1
#define VK_MEDIA_STOP 0xB2
#define VK_MEDIA_PLAY_PAUSE 0xB3
#define VK_OEM_1 0xBA
#define VK_OEM_PLUS 0xBB
#define VK_OEM_COMMA 0xBC
#define VK_OEM_MINUS 0xBD
#define VK_OEM_PERIOD 0xBE
#define VK_OEM_2 0xBF
#define VK_OEM_3 0xC0
// The device's application buttons.
#define VK_APP1 0xC1
#define VK_APP2 0xC2
#define VK_APP3 0xC3
#define VK_APP4 0xC4
#define VK_APP5 0xC5
#define VK_APP6 0xC6
#define VK_APP7 0xC7
#define VK_APP8 0xC8
#define VK_OEM_4 0xDB
#define VK_OEM_5 0xDC
#define VK_OEM_6 0xDD
#define VK_OEM_7 0xDE
// The power key: keybd_event(VK_OFF) suspends the simulated device: the
// display goes off until the next key or pen down, which only wakes it.
#define VK_OFF 0xDF
// The device's names for keys it has.
#define VK_TSOFT1 VK_F1
#define VK_TSOFT2 VK_F2
#define VK_TTALK VK_F3
#define VK_TEND VK_F4
#define VK_THOME VK_LWIN
#define VK_TBACK VK_ESCAPE
#define VK_TACTION VK_RETURN
#define VK_TRECORD VK_F10
#define VK_TFLIP VK_F17
#define VK_TPOWER VK_F18
#define VK_TVOLUMEUP VK_F6
#define VK_TVOLUMEDOWN VK_F7
#define VK_TUP VK_UP
#define VK_TDOWN VK_DOWN
#define VK_TLEFT VK_LEFT
#define VK_TRIGHT VK_RIGHT
#define VK_F17 0x80
#define VK_F18 0x81

// ---- key state and synthesised input ----------------------------------------------
// Bit 15 set while the key is down; bit 0 toggles at every key down.
// GetKeyState: as of the key messages the calling thread has taken from its
// queue; GetAsyncKeyState: as of now.
VELL_API SHORT GetKeyState(int vk);
VELL_API SHORT GetAsyncKeyState(int vk);

#define KEYEVENTF_EXTENDEDKEY 0x0001
#define KEYEVENTF_KEYUP 0x0002
#define KEYEVENTF_SILENT 0x0004
// Feeds a key into the input path as if pressed on the device (hot keys and
// key capture apply). VK_OFF switches the display off.
VELL_API void keybd_event(BYTE vk, BYTE scan, DWORD flags, ULONG_PTR extraInfo);

#define MOUSEEVENTF_MOVE 0x0001
#define MOUSEEVENTF_LEFTDOWN 0x0002
#define MOUSEEVENTF_LEFTUP 0x0004
#define MOUSEEVENTF_ABSOLUTE 0x8000
// Feeds the pen: with MOUSEEVENTF_ABSOLUTE, x and y run from 0 to 65535 over
// the screen; otherwise they are relative to the last pen position.
VELL_API void mouse_event(DWORD flags, DWORD dx, DWORD dy, DWORD data, ULONG_PTR extraInfo);

VELL_API UINT GetDoubleClickTime();

// ---- hot keys --------------------------------------------------------------------------
#define MOD_ALT 0x0001
#define MOD_CONTROL 0x0002
#define MOD_SHIFT 0x0004
#define MOD_WIN 0x0008
#define MOD_KEYUP 0x1000
// Fails with ERROR_HOTKEY_ALREADY_REGISTERED when (modifiers, vk) is taken by
// another window; the same window and id registering again replaces it.
#define ERROR_HOTKEY_ALREADY_REGISTERED 1409L
#define ERROR_HOTKEY_NOT_REGISTERED 1419L
VELL_API BOOL RegisterHotKey(HWND hWnd, int id, UINT modifiers, UINT vk);
// Removes every registration of (hWnd, id): key down and key up.
VELL_API BOOL UnregisterHotKey(HWND hWnd, int id);
// The shell's hold on an application button: accepted, nothing to release here.
extern "C" VELL_API BOOL UnregisterFunc1(UINT modifiers, UINT vk);

// ---- game-input key capture -----------------------------------------------------------
// Nested: each GXOpenInput needs a GXCloseInput. Both return 1.
VELL_API int GXOpenInput();
VELL_API int GXCloseInput();

// ---- tap and hold ------------------------------------------------------------------------
#define SHRG_RETURNCMD 0x00000001
#define SHRG_NOTIFYPARENT 0x00000002
#define SHRG_LONGDELAY 0x00000008
#define SHRG_NOANIMATION 0x00000010
#define GN_CONTEXTMENU 1000
typedef struct tagSHRGI {
    DWORD cbSize;
    HWND hwndClient;
    POINT ptDown;  // client coordinates of hwndClient
    DWORD dwFlags;
} SHRGINFO, *PSHRGINFO;
typedef struct tagNMRGINFO {
    NMHDR hdr;
    POINT ptAction;  // screen coordinates
    DWORD dwItemSpec;
} NMRGINFO, *PNMRGINFO;
// Call on a pen down: runs a nested loop (paint, timers and sent messages go
// on) until the pen is lifted or moves more than SM_CXDOUBLECLK from ptDown
// (returns 0; the pen messages stay in the queue) or the hold time passes
// with the pen down (default 500 ms on the message clock). A hold returns
// GN_CONTEXTMENU with SHRG_RETURNCMD; with SHRG_NOTIFYPARENT it sends
// WM_NOTIFY (NMRGINFO, code GN_CONTEXTMENU) to hwndClient's parent and
// returns 1; otherwise it returns 1.
VELL_API DWORD SHRecognizeGesture(SHRGINFO* info);

namespace vell {

// The hold time of SHRecognizeGesture in ms.
VELL_API DWORD HoldTime();

}  // namespace vell

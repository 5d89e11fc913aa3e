// WinShell.h: the simulated device screen and its shell: system metrics,
// the work area, rotation, full-screen calls, the input panel and the
// display's power.
//
// The screen is width x height pixels at dpi (VELL_SCREEN=WxH[@dpi], default
// 480x640@192; without its dpi a screen gets 96 when a side is 320 pixels or
// less, else 192). The shell strip has a task bar at the top and a menu bar at
// the bottom, each 26 x dpi / 96 pixels high (rounded); the work area lies
// between them. SHFullScreen hides and shows the task bar (then windows
// placed over it show there) and the input-panel button in the menu bar.
// Rotation swaps width and height; top-level windows that covered the whole
// screen or the work area are resized to the new one, and every top-level
// window then gets WM_SIZE and WM_SETTINGCHANGE (wParam SETTINGCHANGE_RESET).
#pragma once

#include "kernel/WinTypes.h"
#include "user/WinUser.h"

// ---- system metrics -------------------------------------------------------------
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CYVTHUMB 9
#define SM_CXHTHUMB 10
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CYMENU 15
#define SM_CXFULLSCREEN 16
#define SM_CYFULLSCREEN 17
#define SM_CYVSCROLL 20
#define SM_CXHSCROLL 21
#define SM_DEBUG 22
#define SM_CXDOUBLECLK 36
#define SM_CYDOUBLECLK 37
#define SM_CXICONSPACING 38
#define SM_CYICONSPACING 39
#define SM_CXFIXEDFRAME SM_CXDLGFRAME
#define SM_CYFIXEDFRAME SM_CYDLGFRAME
#define SM_CXEDGE 45
#define SM_CYEDGE 46
#define SM_CXSMICON 49
#define SM_CYSMICON 50
#define SM_CXVIRTUALSCREEN 78
#define SM_CYVIRTUALSCREEN 79
#define SM_CMONITORS 80
// Returns 0 for an index it does not know.
VELL_API int GetSystemMetrics(int index);

#define SPI_SETWORKAREA 47
#define SPI_GETWORKAREA 48
#define SPI_GETPLATFORMTYPE 257
#define SPIF_UPDATEINIFILE 0x0001
#define SPIF_SENDCHANGE 0x0002
// SPI_GETWORKAREA (RECT*); SPI_GETPLATFORMTYPE (WCHAR[uiParam]: "PocketPC").
VELL_API BOOL SystemParametersInfo(UINT action, UINT uiParam, PVOID pvParam, UINT winIni);
inline BOOL SystemParametersInfoW(UINT a, UINT u, PVOID p, UINT w) { return SystemParametersInfo(a, u, p, w); }

// ---- display settings and rotation --------------------------------------------------
#define DM_DISPLAYORIENTATION 0x00800000L
#define DM_DISPLAYQUERYORIENTATION 0x01000000L
#define DM_PELSWIDTH 0x00080000L
#define DM_PELSHEIGHT 0x00100000L
#define DM_BITSPERPEL 0x00040000L
#define DMDO_0 0
#define DMDO_90 1
#define DMDO_180 2
#define DMDO_270 4
#define CDS_UPDATEREGISTRY 0x00000001
#define CDS_TEST 0x00000002
#define CDS_FULLSCREEN 0x00000004
#define CDS_VIDEOPARAMETERS 0x00000020
#define CDS_RESET 0x40000000
#define DISP_CHANGE_SUCCESSFUL 0
#define DISP_CHANGE_RESTART 1
#define DISP_CHANGE_FAILED (-1)
#define DISP_CHANGE_BADMODE (-2)
#define DISP_CHANGE_BADFLAGS (-4)
#define DISP_CHANGE_BADPARAM (-5)
#define CCHDEVICENAME 32
#define CCHFORMNAME 32
typedef struct _devicemodeW {
    WCHAR dmDeviceName[CCHDEVICENAME];
    WORD dmSpecVersion;
    WORD dmDriverVersion;
    WORD dmSize;
    WORD dmDriverExtra;
    DWORD dmFields;
    short dmOrientation;
    short dmPaperSize;
    short dmPaperLength;
    short dmPaperWidth;
    short dmScale;
    short dmCopies;
    short dmDefaultSource;
    short dmPrintQuality;
    short dmColor;
    short dmDuplex;
    short dmYResolution;
    short dmTTOption;
    short dmCollate;
    WCHAR dmFormName[CCHFORMNAME];
    WORD dmLogPixels;
    DWORD dmBitsPerPel;
    DWORD dmPelsWidth;
    DWORD dmPelsHeight;
    DWORD dmDisplayFlags;
    DWORD dmDisplayFrequency;
    DWORD dmDisplayOrientation;
} DEVMODEW, DEVMODE, *PDEVMODEW, *PDEVMODE, *LPDEVMODEW, *LPDEVMODE;
// With DM_DISPLAYQUERYORIENTATION: dmDisplayOrientation gets the supported
// set (DMDO_90 | DMDO_180 | DMDO_270). With CDS_TEST and DM_DISPLAYORIENTATION:
// the current orientation is returned in dmDisplayOrientation. Otherwise
// DM_DISPLAYORIENTATION rotates the screen (DMDO_0/90/180/270, relative to
// the screen's natural portrait or landscape shape; 90 and 270 swap width
// and height). device must be null.
VELL_API LONG ChangeDisplaySettingsEx(LPCWSTR device, LPDEVMODEW mode, HWND hWnd, DWORD flags, LPVOID param);
inline LONG ChangeDisplaySettingsExW(LPCWSTR d, LPDEVMODEW m, HWND h, DWORD f, LPVOID p) {
    return ChangeDisplaySettingsEx(d, m, h, f, p);
}

// ---- full screen and the input panel ------------------------------------------------
#define SHFS_SHOWTASKBAR 0x0001
#define SHFS_HIDETASKBAR 0x0002
#define SHFS_SHOWSIPBUTTON 0x0004
#define SHFS_HIDESIPBUTTON 0x0008
#define SHFS_SHOWSTARTICON 0x0010
#define SHFS_HIDESTARTICON 0x0020
// The task bar and the input-panel button are one state of the device, not of
// the window; hWnd must be a window (of this process).
VELL_API BOOL SHFullScreen(HWND hWnd, DWORD state);

typedef enum { SIP_UP = 0, SIP_DOWN, SIP_FORCEDOWN, SIP_UNCHANGED, SIP_INPUTDIALOG } SIPSTATE;
// There is no input panel: accepted and TRUE.
VELL_API BOOL SHSipPreference(HWND hWnd, SIPSTATE state);

// ---- display power (the driver's escape) --------------------------------------------
#define QUERYESCSUPPORT 8
#define SETPOWERMANAGEMENT 6147
#define GETPOWERMANAGEMENT 6148
typedef enum _VIDEO_POWER_STATE {
    VideoPowerOn = 1,
    VideoPowerStandBy,
    VideoPowerSuspend,
    VideoPowerOff
} VIDEO_POWER_STATE;
typedef struct _VIDEO_POWER_MANAGEMENT {
    ULONG Length;
    ULONG DPMSVersion;
    ULONG PowerState;
} VIDEO_POWER_MANAGEMENT, *PVIDEO_POWER_MANAGEMENT;
// SETPOWERMANAGEMENT with a VIDEO_POWER_MANAGEMENT of at least 12 bytes:
// VideoPowerOn shows the screen, any other state blanks it (drawing goes on
// into the screen, it is shown again at power on); returns 1. GETPOWERMANAGEMENT
// fills the record; QUERYESCSUPPORT says 1 for these two. Others: 0.
VELL_API int ExtEscape(HDC hdc, int escape, int inSize, LPCSTR in, int outSize, LPSTR out);

// ---- the notification area ---------------------------------------------------------
#define NIM_ADD 0x00000000
#define NIM_MODIFY 0x00000001
#define NIM_DELETE 0x00000002
#define NIF_MESSAGE 0x00000001
#define NIF_ICON 0x00000002
#define NIF_TIP 0x00000004
typedef struct _NOTIFYICONDATAW {
    DWORD cbSize;
    HWND hWnd;
    UINT uID;
    UINT uFlags;
    UINT uCallbackMessage;
    HICON hIcon;
    WCHAR szTip[64];
} NOTIFYICONDATAW, NOTIFYICONDATA, *PNOTIFYICONDATAW, *PNOTIFYICONDATA;
// Icons of the task bar, one per (hWnd, uID), drawn at its right end (newest
// leftmost) while the task bar shows. A tap on one posts uCallbackMessage to
// hWnd twice, with wParam uID and lParam WM_LBUTTONDOWN, then WM_LBUTTONUP;
// no window gets that pen. The tip is not shown. The icon is not copied:
// keep it until NIM_DELETE. FALSE for NIM_ADD of an icon that exists, for
// NIM_MODIFY and NIM_DELETE of one that does not, and for a hWnd that is no window.
VELL_API BOOL Shell_NotifyIcon(DWORD dwMessage, PNOTIFYICONDATA lpdata);
inline BOOL Shell_NotifyIconW(DWORD m, PNOTIFYICONDATAW d) { return Shell_NotifyIcon(m, d); }

// ---- images and the idle timer -----------------------------------------------------------
// A bitmap from an image file of any format the layer decodes (PNG, GIF, JPEG,
// BMP); null when the file cannot be read or decoded. The caller deletes it.
VELL_API HBITMAP SHLoadImageFile(LPCTSTR pszFileName);
// The simulated device never suspends by itself, so there is no idle timer
// to hold off: accepted and ignored.
VELL_API void SystemIdleTimerReset();

namespace vell {

// The screen as the display has it now (after rotation).
struct ScreenFacts {
    int width;
    int height;
    int dpi;
    int orientation;    // DMDO_0 ... DMDO_270
    int taskBarHeight;  // = menuBarHeight = 26 x dpi / 96, rounded
    int menuBarHeight;
    bool taskBarShown;
    bool sipButtonShown;
    bool powerOn;
    // Where the input-panel button is drawn in the menu bar: its right end;
    // empty while it is hidden or when the desktop window has a keyboard.
    RECT sipButton;
};
VELL_API ScreenFacts ScreenInfo();

}  // namespace vell

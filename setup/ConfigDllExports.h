// ConfigDllExports.h: the interface between the settings editor and its
// configuration plug-in (the library named by [Setup] DLL, loaded from the
// editor's folder). Plug-ins include this header; the editor binds every
// export by its exact name just before it calls it, and skips one that is
// missing (a missing list export is reported "Not found!").
//
// Texts are UTF-16. Value keys are the expanded value locations of the
// editor's pending maps ("HKCU,Software\Vell\VellPlayer\Settings,Proxy"):
// the plug-in keeps its own copy of the pending values.
//
// The order of calls:
//   load:       SetBaseData, SetColorsDlg, Init; with InitData: push, InitData, pull
//   list:       push, the list export                 (a SelDllData or SelDllString entry)
//   after OK:   push, <list export>Update, pull       (only when the choice changed)
//   dialog:     push, the dialog export, pull         (a DllExtended entry)
//   save:       push, Check, pull                     (no Check: saving is allowed, no pull)
//   end:        Exit, then the library is unloaded
// "push" is SetStringValues and SetDWordValues with every pending value (also
// with none, count 0); "pull" is GetStringValues and GetDWordValues, whose
// results replace the editor's pending maps (a missing Get export leaves its
// map as it was).
//
// Ownership: arrays the editor passes in are its own and freed right after
// the call. Arrays the plug-in hands out (Get exports, list exports) stay its
// own, valid until its next call of the same kind or Exit; the editor copies
// them and never frees them. A count below 1 or a null array hands out nothing.
#pragma once

#include "VellCore.h"

extern "C" {
// The editor's EntryBase text (for an INI base the INI file's full path) and
// the window that owns the plug-in's dialogs.
typedef void (*ConfigSetBaseDataProc)(LPCWSTR base, HWND owner);
// The editor's [Design] colours: back, text, help text, edit text, edit back,
// button text, button back.
typedef void (*ConfigSetColorsDlgProc)(COLORREF back, COLORREF text, COLORREF helpText, COLORREF editText,
                                       COLORREF editBack, COLORREF buttonText, COLORREF buttonBack);
// Init, InitData, Exit, the dialog exports and the Update exports.
typedef void (*ConfigPlainProc)();
// Non-zero allows saving.
typedef BOOL (*ConfigCheckProc)();
typedef void (*ConfigSetStringValuesProc)(int count, LPCWSTR* keys, LPCWSTR* values);
typedef void (*ConfigSetDWordValuesProc)(int count, LPCWSTR* keys, const DWORD* values);
typedef void (*ConfigGetStringValuesProc)(int* count, LPWSTR** keys, LPWSTR** values);
typedef void (*ConfigGetDWordValuesProc)(int* count, LPWSTR** keys, DWORD** values);
// A list export: the names shown and the value stored for each.
typedef void (*ConfigListProc)(int* count, LPCWSTR** names, DWORD** values);
}

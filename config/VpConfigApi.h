// VpConfigApi.h: the C interface of vpconfig.so as the settings editor binds
// it by name (setup/ConfigDllExports.h is the editor's side).
//
// Texts are UTF-16 and NUL-terminated; DWORD and COLORREF are uint32_t, int
// and BOOL int32_t; HWND is the platform's pointer-sized handle.
//
// Ownership: arrays passed in belong to the caller for the call only (the
// plug-in copies what it keeps; a count below 1 or a null array is empty).
// Arrays handed out stay the plug-in's: the Get arrays until the next Get of
// either kind or Exit, the list arrays (names pointing into the list buffer,
// values copied) until the next list export, Init or Exit. An empty result
// is a count of 0 with null pointers. The caller copies and never frees.
#pragma once

#include <cstdint>
#include <type_traits>

#include "VellCore.h"

static_assert(sizeof(char16_t) == sizeof(WCHAR) && std::is_same_v<WCHAR, char16_t>);
static_assert(sizeof(DWORD) == sizeof(uint32_t) && sizeof(COLORREF) == sizeof(uint32_t));
static_assert(sizeof(int) == sizeof(int32_t) && sizeof(BOOL) == sizeof(int32_t));
static_assert(sizeof(HWND) == sizeof(void*));

#define VPCONFIG_EXPORT extern "C" __attribute__((visibility("default")))

VPCONFIG_EXPORT void SetBaseData(const char16_t* base, HWND owner);
VPCONFIG_EXPORT void SetColorsDlg(uint32_t back, uint32_t text, uint32_t helpText, uint32_t editText,
                                  uint32_t editBack, uint32_t buttonText, uint32_t buttonBack);
VPCONFIG_EXPORT void SetStringValues(int32_t n, const char16_t* const* keys, const char16_t* const* values);
VPCONFIG_EXPORT void SetDWordValues(int32_t n, const char16_t* const* keys, const uint32_t* values);
VPCONFIG_EXPORT void GetStringValues(int32_t* n, char16_t*** keys, char16_t*** values);
VPCONFIG_EXPORT void GetDWordValues(int32_t* n, char16_t*** keys, uint32_t** values);

VPCONFIG_EXPORT void ListPresets(int32_t* n, const char16_t*** names, uint32_t** values);
VPCONFIG_EXPORT void ListSkins(int32_t* n, const char16_t*** names, uint32_t** values);
VPCONFIG_EXPORT void ListScreens(int32_t* n, const char16_t*** names, uint32_t** values);
VPCONFIG_EXPORT void ListButtons(int32_t* n, const char16_t*** names, uint32_t** values);
VPCONFIG_EXPORT void ListSkinsUpdate(void);

VPCONFIG_EXPORT void Init(void);
VPCONFIG_EXPORT void InitData(void);
// Non-zero lets the editor save.
VPCONFIG_EXPORT int32_t Check(void);
VPCONFIG_EXPORT void Exit(void);

VPCONFIG_EXPORT void ExtButtons(void);
VPCONFIG_EXPORT void ExtAssociations(void);
VPCONFIG_EXPORT void ExtPlugIns(void);
VPCONFIG_EXPORT void ExtScreens(void);
VPCONFIG_EXPORT void ExtOpenDlg(void);

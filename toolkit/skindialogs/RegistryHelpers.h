// RegistryHelpers.h: reading and writing single registry values outside the
// program's own settings key (the file dialogs' recent paths, the shared
// media state, the editor's value locations), for the player, the editor and
// its plug-in.
//
// Each call opens the key, works on one value and closes it again. Reads
// refuse a value of another type or one that would not fit the fixed
// 260-character buffer, and give the empty text (or the caller's default) then.
#pragma once

#include "kernel/CString.h"
#include "registry/Registry.h"

// The longest text GetRegistryString reads, with its terminating NUL.
#define REGISTRY_STRING_MAX 260

// A REG_SZ value; empty when the key or value is missing, has another type
// or does not fit REGISTRY_STRING_MAX characters.
CString GetRegistryString(LPCTSTR subKey, LPCTSTR valueName, HKEY root);
// Each creates the key when needed and writes one value; TRUE when it was set
// (or, inside a CRegistryBatch of this thread, taken into the batch).
BOOL WriteRegistryString(HKEY root, LPCTSTR subKey, LPCTSTR valueName, LPCTSTR text);
BOOL WriteRegistryDWord(HKEY root, LPCTSTR subKey, LPCTSTR valueName, DWORD value);
// TRUE when the value was there and is gone.
BOOL DeleteRegistryValue(HKEY root, LPCTSTR subKey, LPCTSTR valueName);

// ---- the readers of value locations (the editor and its plug-in) ----
// The root key of a location's root word: "HKCU", "HKLM", "HKCR" or "HKUS"
// in any case; null for anything else.
HKEY ParseRootKey(LPCTSTR word);
// A REG_SZ value of fewer than REGISTRY_STRING_MAX characters; the default
// when it is missing, longer or of another type.
CString ReadRegistryString(HKEY root, LPCTSTR subKey, LPCTSTR valueName, LPCTSTR defaultText);
// A REG_DWORD value; the default when it is missing or of another type.
DWORD ReadRegistryDWord(HKEY root, LPCTSTR subKey, LPCTSTR valueName, DWORD defaultValue);

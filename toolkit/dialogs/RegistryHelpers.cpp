// RegistryHelpers.cpp: the single-value registry helpers over the platform's
// checked registry access.
#include "dialogs/RegistryHelpers.h"

// Reads, writes and deletes single registry values; each call stands alone and reports failure
// through its result.
CString GetRegistryString(LPCTSTR subKey, LPCTSTR valueName, HKEY root) {
    CString text;
    // A failed read gives an empty string, so a caller cannot tell it from an empty value.
    if (!vell::RegReadString(root, subKey, valueName, text, REGISTRY_STRING_MAX)) return CString();
    return text;
}

BOOL WriteRegistryString(HKEY root, LPCTSTR subKey, LPCTSTR valueName, LPCTSTR text) {
    // Null text is stored as an empty string.
    return vell::RegWriteString(root, subKey, valueName, text ? text : u"");
}

BOOL WriteRegistryDWord(HKEY root, LPCTSTR subKey, LPCTSTR valueName, DWORD value) {
    return vell::RegWriteDWord(root, subKey, valueName, value);
}

BOOL DeleteRegistryValue(HKEY root, LPCTSTR subKey, LPCTSTR valueName) {
    HKEY key = nullptr;
    // A key that does not open counts as a failed delete.
    if (RegOpenKeyEx(root, subKey, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return FALSE;
    const LONG result = RegDeleteValue(key, valueName);
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
}

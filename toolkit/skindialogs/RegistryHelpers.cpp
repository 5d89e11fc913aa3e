// RegistryHelpers.cpp: the single-value registry helpers over the platform's
// checked registry access.
#include "skindialogs/RegistryHelpers.h"

#include "skindialogs/RegistryBatch.h"

// Reads, writes and deletes one registry value per call. The two writers first offer the write to
// the thread's batch through Join and go to the registry themselves only when none is open. The
// readers do not look into the batch, so they give the stored data even while a newer write waits
// there.
CString GetRegistryString(LPCTSTR subKey, LPCTSTR valueName, HKEY root) {
    CString text;
    if (!vell::RegReadString(root, subKey, valueName, text, REGISTRY_STRING_MAX)) return CString();
    return text;
}

BOOL WriteRegistryString(HKEY root, LPCTSTR subKey, LPCTSTR valueName, LPCTSTR text) {
    if (CRegistryBatch::Join(vell::RegValueWrite::String(root, subKey ? subKey : u"", valueName ? valueName : u"",
                                                         text ? text : u"")))
        return TRUE;
    return vell::RegWriteString(root, subKey, valueName, text ? text : u"");
}

BOOL WriteRegistryDWord(HKEY root, LPCTSTR subKey, LPCTSTR valueName, DWORD value) {
    if (CRegistryBatch::Join(
            vell::RegValueWrite::DWord(root, subKey ? subKey : u"", valueName ? valueName : u"", value)))
        return TRUE;
    return vell::RegWriteDWord(root, subKey, valueName, value);
}

BOOL DeleteRegistryValue(HKEY root, LPCTSTR subKey, LPCTSTR valueName) {
    // Runs before the key is opened, so a value that exists only in the batch is dropped even
    // though the call then returns FALSE.
    CRegistryBatch::Forget(root, subKey, valueName);
    HKEY key = nullptr;
    if (RegOpenKeyEx(root, subKey, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return FALSE;
    const LONG result = RegDeleteValue(key, valueName);
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
}

HKEY ParseRootKey(LPCTSTR word) {
    const CString root(word);
    if (root.CompareNoCase(u"HKCU") == 0) return HKEY_CURRENT_USER;
    if (root.CompareNoCase(u"HKLM") == 0) return HKEY_LOCAL_MACHINE;
    if (root.CompareNoCase(u"HKCR") == 0) return HKEY_CLASSES_ROOT;
    if (root.CompareNoCase(u"HKUS") == 0) return HKEY_USERS;
    return nullptr;
}

CString ReadRegistryString(HKEY root, LPCTSTR subKey, LPCTSTR valueName, LPCTSTR defaultText) {
    CString text;
    if (!vell::RegReadString(root, subKey, valueName, text, REGISTRY_STRING_MAX)) return CString(defaultText);
    return text;
}

DWORD ReadRegistryDWord(HKEY root, LPCTSTR subKey, LPCTSTR valueName, DWORD defaultValue) {
    DWORD value = defaultValue;
    // The default is returned by name, so the result does not depend on what a failed read leaves
    // in value.
    if (!vell::RegReadDWord(root, subKey, valueName, value)) return defaultValue;
    return value;
}

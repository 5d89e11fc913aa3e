// DeviceKeys.cpp: the shell's registry keys of the application keys.
#include "DeviceKeys.h"

#include "skindialogs/RegistryHelpers.h"

namespace {

// Turns an application key's number into its shell registry path, as 0xC0 + k in two hex digits
// (key 8 gives 40C8), to test for the key and read its name.
CString DeviceKeyPath(int k) {
    CString path;
    path.Format(u"SOFTWARE\\Microsoft\\Shell\\Keys\\40%02X", 0xC0 + k);
    return path;
}

}  // namespace

BOOL DeviceKeyExists(int k) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, DeviceKeyPath(k), 0, KEY_READ, &key) != ERROR_SUCCESS) return FALSE;
    RegCloseKey(key);
    return TRUE;
}

CString DeviceKeyName(int k) { return GetRegistryString(DeviceKeyPath(k), u"Name", HKEY_LOCAL_MACHINE); }

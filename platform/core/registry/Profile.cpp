// Profile.cpp: the application profile over the registry helpers.
#include "registry/Profile.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "kernel/Module.h"
#include "kernel/Utf.h"
#include "kernel/WideString.h"

namespace {

// Keeps an application's settings as registry values, one key per section. The three name members
// decide everything: AppPath and SectionPath build a path from them, and an empty path is the
// common sign that there is no profile, which the reads turn into their failure result and the
// writes into FALSE. SetRegistryKey therefore has to come before settings can be kept. Values go
// through the vell::Reg helpers by path, so no handle stays open between calls. Replace copies the
// new text before freeing the old, so a member may be replaced by its own text.
void Replace(LPCTSTR& member, LPCTSTR text) {
    LPCTSTR old = member;
    member = text ? _wcsdup(text) : nullptr;
    free(const_cast<char16_t*>(old));
}

std::u16string ProgramName() {
    // stem() drops only the last extension: Editor.exe gives Editor, and Editor.v2.exe gives
    // Editor.v2.
    std::string exe = vell::ExecutablePathUtf8();
    return exe.empty() ? std::u16string(u"Application") : vell::FromUtf8(std::filesystem::path(exe).stem().string());
}

bool Empty(LPCTSTR s) { return !s || !*s; }

// Opens (creating it when missing) the key at path below HKEY_CURRENT_USER;
// null for an empty path or on failure.
HKEY CreateUserKey(const std::u16string& path) {
    HKEY key = nullptr;
    if (path.empty() || RegCreateKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                       KEY_READ | KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

}  // namespace

CRegistryProfile::CRegistryProfile(LPCTSTR lpszAppName) {
    // The temporary from ProgramName() lives until the call ends, so its c_str() is still valid
    // while Replace copies it.
    Replace(m_pszAppName, lpszAppName ? lpszAppName : ProgramName().c_str());
}

CRegistryProfile::~CRegistryProfile() {
    // Replace with null only frees, which is why these members must hold malloc memory or null.
    Replace(m_pszAppName, nullptr);
    Replace(m_pszRegistryKey, nullptr);
    Replace(m_pszProfileName, nullptr);
}

void CRegistryProfile::SetRegistryKey(LPCTSTR lpszRegistryKey) {
    Replace(m_pszRegistryKey, lpszRegistryKey);
    // This overwrites the profile name, so one of the application's own must be put in place after
    // this call.
    Replace(m_pszProfileName, m_pszAppName);
}

void CRegistryProfile::SetRegistryKey(UINT nIDRegistryKey) {
    CString key;
    if (key.LoadString(nIDRegistryKey)) SetRegistryKey(key.GetString());
}

std::u16string CRegistryProfile::AppPath() const {
    if (Empty(m_pszRegistryKey) || Empty(m_pszProfileName)) return std::u16string();
    return u"Software\\" + std::u16string(m_pszRegistryKey) + u"\\" + m_pszProfileName;
}

std::u16string CRegistryProfile::SectionPath(LPCTSTR lpszSection) const {
    std::u16string app = AppPath();
    if (app.empty() || Empty(lpszSection)) return std::u16string();
    // With key Vell, profile Editor and section View this gives Software\Vell\Editor\View. A
    // backslash inside the section name leads to a deeper key.
    return app + u"\\" + lpszSection;
}

HKEY CRegistryProfile::GetAppRegistryKey() { return CreateUserKey(AppPath()); }

HKEY CRegistryProfile::GetSectionKey(LPCTSTR lpszSection) { return CreateUserKey(SectionPath(lpszSection)); }

UINT CRegistryProfile::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault) {
    std::u16string path = SectionPath(lpszSection);
    DWORD value = 0;
    if (path.empty() || !lpszEntry || !vell::RegReadDWord(HKEY_CURRENT_USER, path.c_str(), lpszEntry, value))
        return UINT(nDefault);
    // Negative numbers survive the round trip through DWORD: WriteProfileInt stores -1 as
    // 0xFFFFFFFF, and a caller that converts the result back to int gets -1.
    return value;
}

CString CRegistryProfile::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault) {
    std::u16string path = SectionPath(lpszSection);
    CString value;
    if (path.empty() || !lpszEntry || !vell::RegReadString(HKEY_CURRENT_USER, path.c_str(), lpszEntry, value))
        return CString(lpszDefault);
    return value;
}

BOOL CRegistryProfile::GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE* ppData, UINT* pBytes) {
    if (!ppData || !pBytes) return FALSE;
    *ppData = nullptr;
    *pBytes = 0;
    std::u16string path = SectionPath(lpszSection);
    std::vector<BYTE> data;
    if (path.empty() || !lpszEntry || !vell::RegReadBinary(HKEY_CURRENT_USER, path.c_str(), lpszEntry, data))
        return FALSE;
    *ppData = new BYTE[data.size()];
    // An empty value still succeeds, with a zero-length array to delete[]; the copy is skipped
    // because data() may then be null.
    if (!data.empty()) std::memcpy(*ppData, data.data(), data.size());
    *pBytes = UINT(data.size());
    return TRUE;
}

BOOL CRegistryProfile::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue) {
    std::u16string path = SectionPath(lpszSection);
    if (path.empty() || !lpszEntry) return FALSE;
    return vell::RegWriteDWord(HKEY_CURRENT_USER, path.c_str(), lpszEntry, DWORD(nValue));
}

BOOL CRegistryProfile::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue) {
    std::u16string path = SectionPath(lpszSection);
    if (path.empty()) return FALSE;
    // The entry is tested before the value, so a call with both null deletes the section and not a
    // single entry.
    if (!lpszEntry) {
        LONG r = RegDeleteKey(HKEY_CURRENT_USER, path.c_str());
        return r == ERROR_SUCCESS || r == ERROR_FILE_NOT_FOUND;
    }
    if (!lpszValue) {
        HKEY key = nullptr;
        // Opened and not created, so deleting an entry from a missing section leaves no new key
        // behind.
        LONG r = RegOpenKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, KEY_WRITE, &key);
        if (r == ERROR_SUCCESS) {
            r = RegDeleteValue(key, lpszEntry);
            RegCloseKey(key);
        }
        return r == ERROR_SUCCESS || r == ERROR_FILE_NOT_FOUND;
    }
    return vell::RegWriteString(HKEY_CURRENT_USER, path.c_str(), lpszEntry, lpszValue);
}

BOOL CRegistryProfile::WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE pData, UINT nBytes) {
    std::u16string path = SectionPath(lpszSection);
    if (path.empty() || !lpszEntry || (!pData && nBytes)) return FALSE;
    return vell::RegWriteBinary(HKEY_CURRENT_USER, path.c_str(), lpszEntry, pData, nBytes);
}

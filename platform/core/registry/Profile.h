// Profile.h: the class library's application profile, kept in the registry.
//
// After SetRegistryKey(_T("Vell")) every setting of an application lives in
// HKEY_CURRENT_USER\Software\<registry key>\<profile name>\<section>, one
// value per entry. The application object (CWinApp) derives from this class.
//
// Reading is strict about types, so a value of another type is never taken
// for the one asked for:
// - GetProfileInt gives the default unless the value is a REG_DWORD of four
//   bytes (a REG_SZ holding digits is not a number here);
// - GetProfileString gives the default unless the value is a REG_SZ;
// - GetProfileBinary fails unless the value is a REG_BINARY.
// Reading never creates keys. Writing creates the keys it needs. Without a
// registry key (SetRegistryKey not called) there is no profile: reads give
// their defaults and writes fail.
#pragma once

#include "kernel/CString.h"
#include "registry/Registry.h"
#include "kernel/WinTypes.h"

class VELL_API CRegistryProfile {
public:
    // lpszAppName names the profile; null means the program's file name
    // without its extension.
    explicit CRegistryProfile(LPCTSTR lpszAppName = nullptr);
    virtual ~CRegistryProfile();
    CRegistryProfile(const CRegistryProfile&) = delete;
    CRegistryProfile& operator=(const CRegistryProfile&) = delete;

    // Owned copies allocated with malloc (_tcsdup); an application may free
    // one and put its own _tcsdup copy in its place, as the class library allows.
    LPCTSTR m_pszAppName = nullptr;
    LPCTSTR m_pszRegistryKey = nullptr;
    LPCTSTR m_pszProfileName = nullptr;

    // Switches the profile to the registry: m_pszRegistryKey = the key,
    // m_pszProfileName = m_pszAppName.
    void SetRegistryKey(LPCTSTR lpszRegistryKey);
    // The same with the key's text from a string resource (nothing happens
    // when the string cannot be loaded).
    void SetRegistryKey(UINT nIDRegistryKey);

    // Software\<registry key>\<profile name> below HKEY_CURRENT_USER, created
    // when missing; the caller closes it. Null without a profile.
    HKEY GetAppRegistryKey();
    // The section's key below the application's, created when missing; the
    // caller closes it. Null without a profile.
    HKEY GetSectionKey(LPCTSTR lpszSection);

    virtual UINT GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
    // A null default gives an empty string.
    virtual CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = nullptr);
    // On success *ppData is a new BYTE[*pBytes] that the caller delete[]s. On
    // failure *ppData is null and *pBytes 0.
    virtual BOOL GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE* ppData, UINT* pBytes);

    // Writes a REG_DWORD.
    virtual BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
    // Writes a REG_SZ. A null value deletes the entry; a null entry deletes
    // the whole section. Deleting what does not exist succeeds.
    virtual BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);
    // Writes a REG_BINARY.
    virtual BOOL WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE pData, UINT nBytes);

private:
    // Software\<key>\<profile>[\<section>], or empty without a profile.
    std::u16string AppPath() const;
    std::u16string SectionPath(LPCTSTR lpszSection) const;
};

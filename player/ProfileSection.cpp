// ProfileSection.cpp: the registry key of a section of a profile.
#include "ProfileSection.h"

#include "registry/Profile.h"

CString ProfileSectionKey(const CRegistryProfile& profile, LPCTSTR section) {
    return CString(u"Software\\") + profile.m_pszRegistryKey + u"\\" + profile.m_pszProfileName + u"\\" + section;
}

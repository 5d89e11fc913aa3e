// ProfileSection.h: the registry key of a section of a profile, below
// HKEY_CURRENT_USER, for the value helpers that write through a batch of the
// thread (skindialogs/RegistryHelpers.h) where the profile's own functions
// would write value by value.
#pragma once

#include "kernel/CString.h"

class CRegistryProfile;

// "Software\<registry key>\<profile name>\<section>".
CString ProfileSectionKey(const CRegistryProfile& profile, LPCTSTR section);

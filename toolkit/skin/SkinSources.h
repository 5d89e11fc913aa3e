// SkinSources.h: where a skin's description comes from, in this order: the
// description file <skins folder>/<name>.vps; with CacheSkin on and the
// configured skin, its copy in SkinCache (as packaged); the entry <name>.vps
// of the package <skins folder>/<name>.vpz (copied to SkinCache when caching);
// else the built-in skin "-".
#pragma once

#include <cstddef>

#include "kernel/CString.h"
#include "kernel/WinTypes.h"

class CSkin;
class CSkinApp;

// The initial size handed to UnzipToMemory for a description.
#define SKIN_DESCRIPTION_SIZE_HINT 0x32000

// Loads the skin name into skin from its sources; a name that is not a bare
// file name, or one that yields no screen, loads the built-in skin. The
// application gives the folders, the settings and its zip binding.
void LoadSkinFromSources(CSkin& skin, LPCTSTR name, CSkinApp& app);

// The text of a description taken from a package: EF BB BF is UTF-8, FF FE
// UTF-16; otherwise "utf8" or "utf-8" in the first 255 bytes mean UTF-8, and
// anything else is Windows-1252.
CString DecodeSkinDescription(const void* data, size_t size);

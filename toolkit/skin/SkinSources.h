// SkinSources.h: where a skin's description comes from, in this order: the
// description file <skins folder>/<name>.vps; with CacheSkin on and the
// configured skin, its copy in SkinCache (as packaged); the entry <name>.vps
// of the package <skins folder>/<name>.vpz (copied to SkinCache when caching);
// else the built-in skin "-".
#pragma once

#include <cstddef>

#include "kernel/CString.h"
#include "kernel/WinTypes.h"
#include "vellzip/VellZip.h"

class CSkin;
class CSkinApp;

// The largest skin description that is read, in bytes (1 MiB). Skins describe
// all their screens in tens of kilobytes; a larger description (a small
// package may unpack to tens of megabytes) is refused as unusable before it
// is parsed, so it cannot cost the player or the editor its memory. A file is
// measured before it is read; a packaged one is unpacked no further than
// this (the size handed to UnzipToMemory).
#define SKIN_DESCRIPTION_MAX_BYTES (1024u * 1024u)

// Why the skin asked for was not used, when it was not.
struct SkinSourceProblem {
    CString path;          // the file that was tried: the description, else the package
    CString reason;        // for the error list; empty when the skin was used
    BOOL missing = FALSE;  // neither description nor package is there
};

// Loads the skin name into skin from its sources; a name that is not a bare
// file name, or one that yields no screen, loads the built-in skin, and the
// result says why (nothing when the built-in skin, "-", was asked for). The
// application gives the folders, the settings and its zip binding.
SkinSourceProblem LoadSkinFromSources(CSkin& skin, LPCTSTR name, CSkinApp& app);

// Is the description file at path no larger than SKIN_DESCRIPTION_MAX_BYTES?
// FALSE also when it cannot be found.
BOOL SkinDescriptionFileFits(LPCTSTR path);

// The description entry of a package through unzip (the library's
// UnzipToMemory): its buffer (freed with free) and size in bytes, or null. An
// entry that holds more than SKIN_DESCRIPTION_MAX_BYTES is not unpacked past
// that and sets tooLarge.
void* UnzipSkinDescription(PFN_UnzipToMemory unzip, LPCTSTR package, LPCTSTR entry, DWORD& size, BOOL& tooLarge);

// The text of a description taken from a package: EF BB BF is UTF-8, FF FE
// UTF-16; otherwise "utf8" or "utf-8" in the first 255 bytes mean UTF-8, and
// anything else is Windows-1252.
CString DecodeSkinDescription(const void* data, size_t size);

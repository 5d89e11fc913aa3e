// FavoritesGroup.h: what the favorites dialogs share about a group's file:
// where it lies, its lines and writing it.
#pragma once

#include "kernel/CString.h"

// The group's file: the favorites folder, the name, ".vdl".
CString FavoritesGroupFile(const CString& name);

// One line of a group file: "0", the four flag bits as "0" or "1" (bit 0
// first), TAB, the path, "\n".
CString FavoritesGroupLine(const CString& path, DWORD flags);

// Replaces the group's file by text (UTF-8 with its mark); FALSE when it
// cannot be written.
BOOL WriteFavoritesGroup(const CString& name, const CString& text);

// Is the name a bare file name a group may have (no "/", not "." or "..")?
BOOL IsFavoritesGroupName(const CString& name);

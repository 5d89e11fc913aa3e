// SkinPaths.h: the checks that keep names from skins, settings and packages
// inside the folders they are meant for (the skins folder, a package, the
// SkinCache folder, the program folder), and the paths messages name.
#pragma once

#include "kernel/CString.h"
#include "kernel/WinTypes.h"

// A skin name that names a file in the skins folder: not empty, no "/" or
// "\", not "." or "..".
BOOL IsBareSkinName(LPCTSTR name);
// A relative path of plain names: not empty, not beginning with a separator,
// and no empty, "." or ".." part between separators ("/" or "\").
BOOL IsPlainRelativePath(LPCTSTR path);
// folder + "/" + name, "\" in name turned into "/".
CString JoinPath(LPCTSTR folder, LPCTSTR name);
// path lies inside folder (textually: folder + "/" begins it, and no part of
// the rest is "..").
BOOL IsInsideFolder(LPCTSTR path, LPCTSTR folder);
// The path a message names for a file of a skin: the file that is read (a
// skin the user installed in the program folder lies in the user's copy of
// it). A path inside a package names the package so, followed by the rest.
CString ShownPath(LPCTSTR path);

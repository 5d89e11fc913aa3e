// PathParts.h: the parts of a path as lists and settings hold it, with "/"
// or "\" between folders.
#pragma once

#include "kernel/CString.h"

// The index of the last "/" or "\" of a path, -1 for none.
int LastPathSeparator(const CString& path);
// What follows the last "/" or "\" of a path (the whole path without one).
CString FileNameOf(const CString& path);

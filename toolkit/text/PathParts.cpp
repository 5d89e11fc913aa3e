// PathParts.cpp: the parts of a path.
#include "text/PathParts.h"

int LastPathSeparator(const CString& path) {
    int slash = path.ReverseFind(u'/');
    int backslash = path.ReverseFind(u'\\');
    return slash > backslash ? slash : backslash;
}

CString FileNameOf(const CString& path) { return path.Mid(LastPathSeparator(path) + 1); }

// SkinPaths.cpp: name checks for skin files, and the paths messages name.
#include "skin/SkinPaths.h"

#include "kernel/Collections.h"
#include "kernel/ProgramFolderView.h"
#include "text/SplitString.h"

BOOL IsBareSkinName(LPCTSTR name) {
    const CString n(name);
    return !n.IsEmpty() && n.FindOneOf(u"/\\") < 0 && n != u"." && n != u"..";
}

// Every part between slashes must pass IsBareSkinName, so "a/../b" fails because of its middle
// part, while "a/b.bmp" passes.
BOOL IsPlainRelativePath(LPCTSTR path) {
    CString p(path);
    p.Replace(u'\\', u'/');
    if (p.IsEmpty() || p[0] == u'/') return FALSE;
    CStringArray parts;
    SplitString(p, u'/', parts, FALSE);
    for (int i = 0; i < parts.GetSize(); ++i)
        if (!IsBareSkinName(parts[i])) return FALSE;
    return TRUE;
}

CString JoinPath(LPCTSTR folder, LPCTSTR name) {
    CString n(name);
    n.Replace(u'\\', u'/');
    CString f(folder);
    // One trailing slash is dropped so that "/skins/" and "/skins" both give "/skins/a" for "a".
    if (f.Right(1) == u"/") f = f.Left(f.GetLength() - 1);
    return f + u'/' + n;
}

BOOL IsInsideFolder(LPCTSTR path, LPCTSTR folder) {
    CString p(path), f(folder);
    p.Replace(u'\\', u'/');
    if (f.IsEmpty()) return FALSE;
    // The closing slash keeps "/skins2/a" from counting as inside "/skins".
    if (f.Right(1) != u"/") f += u'/';
    // The folder itself is not inside, and the remainder may not climb out through "..".
    return p.GetLength() > f.GetLength() && p.Left(f.GetLength()) == f && IsPlainRelativePath(p.Mid(f.GetLength()));
}

CString ShownPath(LPCTSTR path) {
    const CString p(path);
    CString lower = p;
    lower.MakeLower();
    const int at = lower.Find(u".vpz/");
    // Only the package is mapped: "/s/A.VPZ/b.bmp" maps "/s/A.VPZ", then "/b.bmp" is appended
    // unchanged.
    const CString file = at >= 0 ? p.Left(at + 4) : p;
    return CString(vell::MapPathForRead(file.Str()).c_str()) + (at >= 0 ? p.Mid(at + 4) : CString());
}

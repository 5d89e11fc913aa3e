// FavoritesGroup.cpp: a favorites group's file.
#include "dialogs/FavoritesGroup.h"

#include "text/TextFile.h"
#include "VellPlayerApp.h"

// Builds the path and the lines of a favorites group's file, writes it and tests a name for it,
// keeping no state.
CString FavoritesGroupFile(const CString& name) { return theApp.m_favoritesPath + u"/" + name + u".vdl"; }

CString FavoritesGroupLine(const CString& path, DWORD flags) {
    CString line = u"0";
    // With flags 5, bits 0 and 2 are set and the line starts "01010".
    for (int bit = 0; bit < 4; ++bit) line += (flags & (1u << bit)) ? u"1" : u"0";
    return line + u"\t" + path + u"\n";
}

BOOL WriteFavoritesGroup(const CString& name, const CString& text) {
    return WriteTextFile(FavoritesGroupFile(name), text, FALSE, 65001);
}

BOOL IsFavoritesGroupName(const CString& name) {
    return name.Find(u'/') < 0 && name != u"." && name != u"..";
}

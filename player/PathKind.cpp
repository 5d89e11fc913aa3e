// PathKind.cpp: what a path is.
#include "PathKind.h"

#include "kernel/Files.h"

PathKind ClassifyPath(LPCTSTR path, int mode, const CStringArray& pluginExtensions) {
    CString text = path ? path : u"";
    PathKind result = PathUnknown;
    if (mode != ClassifyNoStream && text.Left(7) == u"http://") {
        result = PathStream;
    } else if (mode == ClassifyOnDisk) {
        DWORD attributes = GetFileAttributes(text);
        if (attributes == INVALID_FILE_ATTRIBUTES) return PathMissing;
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) return PathFolder;
    }
    int dot = text.ReverseFind(u'.');
    if (dot < 0) return result;
    CString ext = text.Mid(dot + 1);
    ext.MakeLower();
    for (LPCTSTR e : {u"vpl", u"m3u", u"pls", u"asx", u"wpl", u"xml"})
        if (ext == e) return PathPlaylist;
    for (LPCTSTR e : {u"mp3", u"mp2", u"mpa", u"ogg", u"wav"})
        if (ext == e) return PathAudioFile;
    for (int i = 0; i < pluginExtensions.GetSize(); ++i)
        if (ext.CompareNoCase(pluginExtensions[i]) == 0) return PathAudioFile;
    if (ext == u"vdl") return PathFavoritesFile;
    if (ext == u"vps") return PathSkin;
    return result;
}

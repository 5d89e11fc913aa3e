// SkinImageCache.cpp: the skin image cache and where a skin image name leads.
//
// A name from a skin reaches only the skins folder (or the package inside
// it) and, as the fall-back for a missing file, the program folder; a name
// that would leave them through ".." or an absolute path outside them loads
// nothing. Packaged pictures of the configured skin are served from the
// SkinCache folder when CacheSkin is on; the entry names written there are
// plain relative paths, so nothing lands outside that folder.
#include "skin/SkinImageCache.h"

#include "afx/Wnd.h"
#include "skincontrols/SkinApp.h"
#include "kernel/Files.h"
#include "kernel/Module.h"
#include "skin/ImageLoaders.h"
#include "skin/SkinBitmap.h"
#include "skin/SkinPaths.h"
#include "text/FolderTree.h"

namespace {

HWND DecodingWindow() {
    CWnd* main = AfxGetMainWnd();
    return main ? main->GetSafeHwnd() : nullptr;
}

bool Exists(const CString& path) { return GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES; }

// "\" as "/", and no empty parts.
CString Normalised(LPCTSTR name) {
    CString n(name);
    n.Replace(u'\\', u'/');
    while (n.Replace(u"//", u"/") > 0) {
    }
    return n;
}

void DeletePicture(CSkinBitmap* picture) {
    picture->Destroy();
    delete picture;
}

}  // namespace

CSkinBitmap* CSkinImageCache::Load(LPCTSTR name, COLORREF colour, CSkinApp& app) {
    const CString n = Normalised(name);
    if (n.IsEmpty()) return nullptr;
    const CString skins = app.GetSkinsFolder();
    const CString program(vell::ProgramDir());
    CString lower = n;
    lower.MakeLower();
    const bool packaged = lower.Find(u".vpz") >= 0;
    CString full = n[0] == u'/' ? n : JoinPath(skins, n);
    if (full.Right(1) == u"/") return nullptr;
    if (!IsInsideFolder(full, skins) && !IsInsideFolder(full, program)) return nullptr;

    // The cache is asked first, so a name in another letter case finds the
    // picture on a file system that tells the cases apart.
    CString key = full;
    key.MakeLower();
    void* cached = nullptr;
    CSkinBitmap* picture = nullptr;
    if (m_paths.Lookup(key, cached)) {
        picture = static_cast<CSkinBitmap*>(cached);
    } else if (packaged) {
        const int at = key.Find(u".vpz/");
        if (at < 0) return nullptr;
        picture = LoadPackaged(full.Left(at + 4), full.Mid(at + 5), colour, app);
    } else {
        if (!Exists(full)) {
            full = n[0] == u'/' ? program + n : JoinPath(program, n);
            if (!IsInsideFolder(full, program)) return nullptr;
            key = full;
            key.MakeLower();
        }
        if (m_paths.Lookup(key, cached)) picture = static_cast<CSkinBitmap*>(cached);
        else picture = LoadImageFile(full, DecodingWindow(), colour, -1, -1);
    }
    if (!picture) return nullptr;
    m_paths.SetAt(key, picture);
    m_inUse.SetAt(picture, picture);
    return picture;
}

CSkinBitmap* CSkinImageCache::LoadPackaged(const CString& package, const CString& entry, COLORREF colour,
                                           CSkinApp& app) {
    if (!IsPlainRelativePath(entry)) return nullptr;
    CString skin = package.Mid(package.ReverseFind(u'/') + 1);
    skin = skin.Left(skin.GetLength() - 4);
    if (app.m_cacheSkin && IsBareSkinName(skin) && skin == app.m_skinName) {
        const CString cached = JoinPath(app.GetSkinCacheFolder(), entry);
        if (Exists(cached)) return LoadImageFile(cached, DecodingWindow(), colour, -1, -1);
        CreateDirectory(app.GetPreCopyFolder(), nullptr);
        if (CreateDirectories(app.GetPreCopyFolder(), CString(u"SkinCache/") + entry, TRUE)) {
            // The layout may hold the application's binding already; keep it then.
            const bool own = !app.GetZipBinding().IsLoaded();
            if (own) app.LoadZipLibrary();
            if (PFN_UnzipToFile unzip = app.GetZipBinding().UnzipToFile) unzip(package, entry, cached);
            if (own) app.FreeZipLibrary();
        }
    }
    return LoadImageFromZip(package, entry, DecodingWindow(), colour, -1, -1);
}

void CSkinImageCache::ResetUse() { m_inUse.RemoveAll(); }

BOOL CSkinImageCache::IsInUse(CSkinBitmap* picture) const {
    void* mark = nullptr;
    return m_inUse.Lookup(picture, mark);
}

BOOL CSkinImageCache::Holds(CSkinBitmap* picture) const {
    POSITION pos = m_paths.GetStartPosition();
    while (pos) {
        CString key;
        void* value = nullptr;
        m_paths.GetNextAssoc(pos, key, value);
        if (value == picture) return TRUE;
    }
    return FALSE;
}

void CSkinImageCache::Free(BOOL unusedOnly) {
    POSITION pos = m_paths.GetStartPosition();
    while (pos) {
        CString key;
        void* value = nullptr;
        m_paths.GetNextAssoc(pos, key, value);
        auto* picture = static_cast<CSkinBitmap*>(value);
        if (unusedOnly && IsInUse(picture)) continue;
        DeletePicture(picture);
        m_paths.RemoveKey(key);
    }
    if (!unusedOnly) m_inUse.RemoveAll();
}

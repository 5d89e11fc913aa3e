// SkinImageCache.cpp: the skin image cache and where a skin image name leads.
//
// A name from a skin reaches only the skins folder (or the package inside
// it) and, as the fall-back for a missing file, the program folder; a name
// that would leave them through ".." or an absolute path outside them loads
// nothing. Packaged pictures of the configured skin are served from the
// SkinCache folder when CacheSkin is on; the entry names written there are
// plain relative paths, so nothing lands outside that folder.
#include "skin/SkinImageCache.h"

#include <algorithm>
#include <cstdlib>

#include "afx/Wnd.h"
#include "kernel/AtomicFile.h"
#include "skincontrols/SkinApp.h"
#include "kernel/Files.h"
#include "kernel/Module.h"
#include "skin/ImageLoaders.h"
#include "skin/SkinBitmap.h"
#include "skin/SkinPaths.h"
#include "skincontrols/ToolkitResources.h"
#include "text/FolderTree.h"
#include "text/Translate.h"
#include "user/WinUser.h"
#include "vellimg/PictureHeader.h"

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

// One megabyte, for the budgets' texts.
constexpr uint64_t kMega = 1024 * 1024;

}  // namespace

void CSkinImageCache::SetBudgets(uint64_t pixels, uint64_t unpackedBytes) {
    m_pixelBudget = pixels;
    m_unpackBudget = unpackedBytes;
}

void CSkinImageCache::Refuse(CSkinApp& app, const CString& path, const CString& reason) {
    m_refused.insert(path);
    if (m_told.insert(path).second) app.OnSkinPictureRefused(ShownPath(path), reason);
}

bool CSkinImageCache::Blocked(const CString& path) const {
    return !m_budgetProblem.IsEmpty() || m_refused.count(path) != 0;
}

bool CSkinImageCache::Admit(const CString& path, const vellimg::PictureHeader& header, CSkinApp& app, int& width,
                            int& height) {
    CString reason;
    if (header.kind == vellimg::PictureKind::Unknown) {
        Refuse(app, path, Translate(IDS_PICTURE_UNKNOWN_KIND));
        return false;
    }
    if (!vellimg::AcceptableSize(header.width, header.height)) {
        reason.Format(Translate(IDS_PICTURE_TOO_LARGE), header.width, header.height);
        Refuse(app, path, reason);
        return false;
    }
    const uint64_t pixels = uint64_t(header.width) * uint64_t(header.height);
    if (m_pixels + pixels > m_pixelBudget) {
        m_budgetProblem.Format(Translate(IDS_SKIN_PIXEL_BUDGET), unsigned(m_pixelBudget / kMega),
                               (LPCTSTR)ShownPath(path), header.width, header.height);
        return false;
    }
    // No control is drawn larger than the display: a larger picture is kept at a size that fits it.
    const int side = std::max({GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), 1});
    width = height = -1;
    if (header.width > side || header.height > side) {
        const double f = double(side) / std::max(header.width, header.height);
        width = std::max(1, int(header.width * f));
        height = std::max(1, int(header.height * f));
    }
    return true;
}

CSkinBitmap* CSkinImageCache::Charge(CSkinBitmap* picture, const CString& path, const vellimg::PictureHeader& header,
                                     CSkinApp& app) {
    if (!picture) {
        Refuse(app, path, Translate(IDS_PICTURE_UNDECODABLE));
        return nullptr;
    }
    const uint64_t pixels = uint64_t(header.width) * uint64_t(header.height);
    m_decodedPixels[picture] = pixels;
    m_pixels += pixels;
    return picture;
}

CSkinBitmap* CSkinImageCache::LoadFile(const CString& path, COLORREF colour, CSkinApp& app) {
    if (Blocked(path) || !Exists(path)) return nullptr;
    const vellimg::PictureHeader header = PictureHeaderOfFile(path);
    int width = -1, height = -1;
    if (!Admit(path, header, app, width, height)) return nullptr;
    return Charge(LoadImageFile(path, DecodingWindow(), colour, width, height), path, header, app);
}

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
        else picture = LoadFile(full, colour, app);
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
    const bool cache = app.m_cacheSkin && IsBareSkinName(skin) && skin == app.m_skinName;
    const CString cached = JoinPath(app.GetSkinCacheFolder(), entry);
    if (cache && Exists(cached)) return LoadFile(cached, colour, app);

    const CString path = JoinPath(package, entry);
    if (Blocked(path)) return nullptr;
    if (PictureTypeOf(entry) == 0) {
        Refuse(app, path, Translate(IDS_PICTURE_NAME_KIND));
        return nullptr;
    }
    // Unpacking stops where the entry would break the budget.
    const uint64_t left = m_unpackBudget - std::min(m_unpacked, m_unpackBudget);
    DWORD size = DWORD(std::min<uint64_t>(left, 0xFFFFFFFFu));
    void* data = left > 0 ? UnzipPicture(package, entry, size) : nullptr;
    if (!data && (left == 0 || size > left)) {
        m_budgetProblem.Format(Translate(IDS_SKIN_UNPACK_BUDGET), unsigned(m_unpackBudget / kMega));
        return nullptr;
    }
    if (!data) {
        Refuse(app, path, Translate(IDS_PICTURE_NOT_IN_PACKAGE));
        return nullptr;
    }
    m_unpacked += size;
    CSkinBitmap* picture = nullptr;
    int width = -1, height = -1;
    if (const vellimg::PictureHeader header = PictureHeaderOfMemory(data, size);
        Admit(path, header, app, width, height)) {
        picture = Charge(LoadImageFromMemory(data, size, PictureTypeOf(entry), DecodingWindow(), colour, width, height),
                         path, header, app);
        // Only a picture that decoded goes to SkinCache, so no hostile entry fills the disk.
        if (picture && cache) {
            CreateDirectory(app.GetPreCopyFolder(), nullptr);
            if (CreateDirectories(app.GetPreCopyFolder(), CString(u"SkinCache/") + entry, TRUE))
                vell::AtomicWriteFile(cached, data, size);
        }
    }
    std::free(data);
    return picture;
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
        m_pixels -= m_decodedPixels[picture];
        m_decodedPixels.erase(picture);
        DeletePicture(picture);
        m_paths.RemoveKey(key);
    }
    if (unusedOnly) return;
    m_inUse.RemoveAll();
    m_decodedPixels.clear();
    m_pixels = 0;
    m_unpacked = 0;
    m_budgetProblem.Empty();
    m_refused.clear();
}

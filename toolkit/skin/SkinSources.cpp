// SkinSources.cpp: reading a skin's description from its sources.
#include "skin/SkinSources.h"

#include <cstdlib>
#include <string_view>

#include "controls/SkinApp.h"
#include "kernel/AtomicFile.h"
#include "kernel/Files.h"
#include "skin/DefaultSkin.h"
#include "skin/Skin.h"
#include "skin/SkinPaths.h"
#include "text/FolderTree.h"
#include "text/TextFile.h"

CString DecodeSkinDescription(const void* data, size_t size) {
    if (!data) return CString();
    return CString(vell::DecodeTextBytes(std::string_view(static_cast<const char*>(data), size), CP_DETECT_1252));
}

namespace {

// The description in the package, copied to the SkinCache folder when asked.
BOOL ReadPackage(const CString& package, const CString& entry, BOOL cache, CSkinApp& app, CString& text) {
    const bool own = !app.GetZipBinding().IsLoaded();
    if (own) app.LoadZipLibrary();
    BOOL ok = FALSE;
    if (PFN_UnzipToMemory unzip = app.GetZipBinding().UnzipToMemory) {
        DWORD size = SKIN_DESCRIPTION_SIZE_HINT;
        if (void* data = unzip(package, entry, &size)) {
            if (cache) {
                const CString folder = app.GetSkinCacheFolder();
                DeleteTree(folder);
                CreateDirectory(app.GetPreCopyFolder(), nullptr);
                CreateDirectory(folder, nullptr);
                vell::AtomicWriteFile(JoinPath(folder, entry), data, size);
            }
            text = DecodeSkinDescription(data, size);
            std::free(data);
            ok = !text.IsEmpty();
        }
    }
    if (own) app.FreeZipLibrary();
    return ok;
}

}  // namespace

void LoadSkinFromSources(CSkin& skin, LPCTSTR skinName, CSkinApp& app) {
    const CString name(skinName);
    bool loaded = false;
    if (IsBareSkinName(name)) {
        const CString skins = app.GetSkinsFolder();
        const CString file = name + u".vps", package = name + u".vpz";
        const BOOL cache = app.m_cacheSkin && name == app.m_skinName;
        CString text;
        if (GetFileAttributes(JoinPath(skins, file)) != INVALID_FILE_ATTRIBUTES) {
            ReadTextFile(JoinPath(skins, file), text, CP_DETECT_1252);
            skin.Load(text, name, nullptr);
            loaded = true;
        } else if (cache && ReadTextFile(JoinPath(app.GetSkinCacheFolder(), file), text, CP_DETECT_1252)) {
            skin.Load(text, name, package);
            loaded = true;
        } else if (ReadPackage(JoinPath(skins, package), file, cache, app, text)) {
            skin.Load(text, name, package);
            loaded = true;
        }
    }
    if (!loaded || skin.GetScreenCount() == 0) skin.Load(DefaultSkinText, DEFAULT_SKIN_NAME, nullptr);
}

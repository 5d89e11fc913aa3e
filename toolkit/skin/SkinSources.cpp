// SkinSources.cpp: reading a skin's description from its sources.
#include "skin/SkinSources.h"

#include <cstdlib>
#include <string_view>

#include "skincontrols/SkinApp.h"
#include "kernel/AtomicFile.h"
#include "kernel/Files.h"
#include "skin/DefaultSkin.h"
#include "skin/Skin.h"
#include "skin/SkinPaths.h"
#include "skincontrols/ToolkitResources.h"
#include "text/FolderTree.h"
#include "text/TextFile.h"
#include "text/Translate.h"

// LoadSkinFromSources picks one source for a skin name, gets its text and hands it to the CSkin. A
// description file that exists but cannot be used ends the search, even when a package lies beside
// it. For a package, ReadPackage borrows or loads the zip library, unpacks through
// UnzipSkinDescription, decodes here and returns a reason, where an empty one means success.
// Whatever fails, the skin ends up loaded with the built-in description.
CString DecodeSkinDescription(const void* data, size_t size) {
    if (!data) return CString();
    return CString(vell::DecodeTextBytes(std::string_view(static_cast<const char*>(data), size), CP_DETECT_1252));
}

BOOL SkinDescriptionFileFits(LPCTSTR path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    // The high word must be tested too: a file of 4 GiB and 10 bytes has a low word of 10 and
    // would otherwise pass.
    return GetFileAttributesEx(path, GetFileExInfoStandard, &data) && data.nFileSizeHigh == 0 &&
           data.nFileSizeLow <= SKIN_DESCRIPTION_MAX_BYTES;
}

void* UnzipSkinDescription(PFN_UnzipToMemory unzip, LPCTSTR package, LPCTSTR entry, DWORD& size, BOOL& tooLarge) {
    // The size goes in as the limit and comes back as the entry's size. If unzip is null it stays
    // at exactly 1048576, which is not above the limit, so tooLarge stays FALSE.
    size = SKIN_DESCRIPTION_MAX_BYTES;
    void* data = unzip ? unzip(package, entry, &size) : nullptr;
    tooLarge = !data && size > SKIN_DESCRIPTION_MAX_BYTES;
    return data;
}

namespace {

BOOL Exists(LPCTSTR path) { return GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES; }

// The description in the package, copied to the SkinCache folder when asked;
// why it cannot be used, empty when it can.
CString ReadPackage(const CString& package, const CString& entry, BOOL cache, CSkinApp& app, CString& text) {
    // Only a library loaded here is freed at the end; one the application already holds must stay
    // loaded for its other users.
    const bool own = !app.GetZipBinding().IsLoaded();
    if (own) app.LoadZipLibrary();
    // Stands when the library cannot be loaded and also when it lacks the export; every path
    // inside the block replaces it.
    CString reason = Translate(IDS_SKIN_UNZIP_MISSING);
    if (PFN_UnzipToMemory unzip = app.GetZipBinding().UnzipToMemory) {
        DWORD size = 0;
        BOOL tooLarge = FALSE;
        if (void* data = UnzipSkinDescription(unzip, package, entry, size, tooLarge)) {
            if (cache) {
                const CString folder = app.GetSkinCacheFolder();
                // The old tree goes first, so the cache holds one skin at a time. The results of
                // these steps are not checked: the text below comes from memory, so a failed write
                // does not stop this load.
                DeleteTree(folder);
                CreateDirectory(app.GetPreCopyFolder(), nullptr);
                CreateDirectory(folder, nullptr);
                // Writes the raw bytes, not the decoded text, so reading the copy back detects the
                // encoding anew.
                vell::AtomicWriteFile(JoinPath(folder, entry), data, size);
            }
            text = DecodeSkinDescription(data, size);
            std::free(data);
            reason.Empty();
            if (text.IsEmpty())
                reason.Format(Translate(IDS_SKIN_ENTRY_EMPTY), (LPCTSTR)entry, (LPCTSTR)ShownPath(package));
        } else if (tooLarge) {
            reason.Format(Translate(IDS_SKIN_ENTRY_TOO_LARGE), (LPCTSTR)entry, (LPCTSTR)ShownPath(package),
                          SKIN_DESCRIPTION_MAX_BYTES / 1024);
        } else {
            reason.Format(Translate(IDS_SKIN_ENTRY_UNREADABLE), (LPCTSTR)ShownPath(package), (LPCTSTR)entry);
        }
    }
    if (own) app.FreeZipLibrary();
    return reason;
}

}  // namespace

SkinSourceProblem LoadSkinFromSources(CSkin& skin, LPCTSTR skinName, CSkinApp& app) {
    const CString name(skinName ? skinName : u"");
    SkinSourceProblem problem;
    bool loaded = false;
    if (name.IsEmpty() || name == DEFAULT_SKIN_NAME) {
        // The built-in skin is what was asked for.
    } else if (!IsBareSkinName(name)) {
        problem.path = name;
        problem.reason = Translate(IDS_SKIN_NAME_NOT_FILE);
    } else {
        const CString skins = app.GetSkinsFolder();
        const CString file = name + u".vps", package = name + u".vpz";
        const CString filePath = JoinPath(skins, file), packagePath = JoinPath(skins, package),
                      cachePath = JoinPath(app.GetSkinCacheFolder(), file);
        // Writing to the cache empties it, so loading any skin but the configured one must leave
        // it alone.
        const BOOL cache = app.m_cacheSkin && name == app.m_skinName;
        CString text;
        // Set even when the load succeeds, so a caller must judge by reason, not by path.
        problem.path = ShownPath(filePath);
        if (Exists(filePath)) {
            if (!SkinDescriptionFileFits(filePath)) {
                problem.reason.Format(Translate(IDS_SKIN_FILE_TOO_LARGE), (LPCTSTR)problem.path,
                                      SKIN_DESCRIPTION_MAX_BYTES / 1024);
            } else if (!ReadTextFile(filePath, text, CP_DETECT_1252)) {
                problem.reason.Format(Translate(IDS_SKIN_FILE_UNREADABLE), (LPCTSTR)problem.path);
            } else {
                skin.Load(text, name, nullptr);
                loaded = true;
            }
        } else if (cache && SkinDescriptionFileFits(cachePath) && ReadTextFile(cachePath, text, CP_DETECT_1252)) {
            // Unlike the description file, a cached copy that is too large or unreadable is passed
            // over without a message, and the package is tried next.
            skin.Load(text, name, package);
            loaded = true;
        } else if (Exists(packagePath)) {
            problem.path = ShownPath(packagePath);
            problem.reason = ReadPackage(packagePath, file, cache, app, text);
            if (problem.reason.IsEmpty()) {
                skin.Load(text, name, package);
                loaded = true;
            }
        } else {
            problem.missing = TRUE;
            problem.reason.Format(Translate(IDS_SKIN_SOURCES_MISSING), (LPCTSTR)file, (LPCTSTR)package, (LPCTSTR)skins);
        }
        if (loaded && skin.GetScreenCount() == 0) problem.reason = Translate(IDS_SKIN_NO_SCREEN);
    }
    // The loaded flag is tested first because, when no source was loaded, the screen count would
    // describe whatever the skin held before.
    if (!loaded || skin.GetScreenCount() == 0) skin.Load(DefaultSkinText, DEFAULT_SKIN_NAME, nullptr);
    return problem;
}

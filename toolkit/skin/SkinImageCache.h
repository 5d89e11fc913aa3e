// SkinImageCache.h: CSkinImageCache, the skin pictures of the application:
// each picture file is decoded once and shared by every control and screen
// that names it, whatever its letter case and transparent colour. The
// pictures the current layout uses are marked, so that a new layout can free
// the others.
//
// Used by one thread at a time (the UI thread, or the wait window's worker
// while the frame's screen-switch lock is held).
#pragma once

#include "kernel/Collections.h"
#include "kernel/CString.h"
#include "kernel/WinTypes.h"

class CSkinApp;
class CSkinBitmap;

class CSkinImageCache {
public:
    CSkinImageCache() = default;
    ~CSkinImageCache() { Free(FALSE); }
    CSkinImageCache(const CSkinImageCache&) = delete;
    CSkinImageCache& operator=(const CSkinImageCache&) = delete;

    // The picture of a skin image name (relative to the skins folder, or
    // inside a package: "<name>.vpz/<path>"), marked in use; null when the name
    // is empty, reaches outside the skins folder or the package, or does not
    // load. The application gives the folders and the SkinCache setting.
    CSkinBitmap* Load(LPCTSTR name, COLORREF transparentColor, CSkinApp& app);
    // Clears every in-use mark.
    void ResetUse();
    // unusedOnly FALSE: every picture freed. TRUE: the pictures without an
    // in-use mark are freed; marked ones and the marks stay.
    void Free(BOOL unusedOnly);

    int GetCount() const { return m_paths.GetCount(); }
    BOOL IsInUse(CSkinBitmap* picture) const;
    BOOL Holds(CSkinBitmap* picture) const;

private:
    CSkinBitmap* LoadPackaged(const CString& package, const CString& entry, COLORREF colour, CSkinApp& app);

    CMapStringToPtr m_paths;  // lower-case full path -> CSkinBitmap (owned)
    CMapPtrToPtr m_inUse;     // CSkinBitmap -> mark
};

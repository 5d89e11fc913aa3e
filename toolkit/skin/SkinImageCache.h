// SkinImageCache.h: CSkinImageCache, the skin pictures of the application:
// each picture file is decoded once and shared by every control and screen
// that names it, whatever its letter case and transparent colour. The
// pictures the current layout uses are marked, so that a new layout can free
// the others.
//
// Used by one thread at a time (the UI thread, or the wait window's worker
// while the frame's screen-switch lock is held).
//
// A skin has budgets, counted from the moment the cache is emptied (every skin
// load): the pixels of the pictures it holds decoded, measured from each
// picture's header before it is decoded, and the bytes it unpacks from its
// package. A picture that would break one is not decoded, nothing more loads
// until the cache is emptied, and GetBudgetProblem says why: the skin
// (CSkin::BuildScreenLayout) then gives way to the built-in one. A picture
// larger than the display on either side is kept scaled down to fit it.
#pragma once

#include <cstdint>
#include <map>
#include <set>

#include "kernel/Collections.h"
#include "kernel/CString.h"
#include "kernel/WinTypes.h"

class CSkinApp;
class CSkinBitmap;
namespace vellimg {
struct PictureHeader;
}

// Decoded pixels all pictures of a skin may hold: four times what a skin needs
// that gives each of four screens a background in 480 x 640 and in 640 x 480
// and a hundred 60 x 60 button pictures (about 4 M).
#define SKIN_PICTURE_BUDGET_PIXELS (16u * 1024u * 1024u)
// Bytes a skin may unpack from its package for its pictures (compressed
// pictures take a fraction of their pixels; a BMP of 16 M pixels 48 MB).
#define SKIN_UNPACK_BUDGET_BYTES (32u * 1024u * 1024u)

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

    // Why the skin broke its budgets since the cache was last emptied; empty
    // while it keeps them.
    const CString& GetBudgetProblem() const { return m_budgetProblem; }
    // The budgets of the next skins (small ones in tests and fuzzing).
    void SetBudgets(uint64_t pixels, uint64_t unpackedBytes);

    int GetCount() const { return m_paths.GetCount(); }
    BOOL IsInUse(CSkinBitmap* picture) const;
    BOOL Holds(CSkinBitmap* picture) const;

private:
    CSkinBitmap* LoadPackaged(const CString& package, const CString& entry, COLORREF colour, CSkinApp& app);
    // A picture file, decoded once its header has been admitted.
    CSkinBitmap* LoadFile(const CString& path, COLORREF colour, CSkinApp& app);
    // Whether the picture of this header may be decoded, and the size to keep
    // it in (-1, -1: its own); a refusal is told or recorded.
    bool Admit(const CString& path, const vellimg::PictureHeader& header, CSkinApp& app, int& width, int& height);
    // A decoded picture charged to the budget, or the refusal of one that did not decode.
    CSkinBitmap* Charge(CSkinBitmap* picture, const CString& path, const vellimg::PictureHeader& header,
                        CSkinApp& app);
    // Tells the application once per path and run that a picture is not
    // used; it is not tried again until the cache is emptied.
    void Refuse(CSkinApp& app, const CString& path, const CString& reason);
    // Nothing more loads after a broken budget, nor a picture refused already.
    bool Blocked(const CString& path) const;

    CMapStringToPtr m_paths;  // lower-case full path -> CSkinBitmap (owned)
    CMapPtrToPtr m_inUse;     // CSkinBitmap -> mark
    std::map<CSkinBitmap*, uint64_t> m_decodedPixels;  // what each cached picture cost
    uint64_t m_pixels = 0;                             // their sum
    uint64_t m_unpacked = 0;                           // bytes unpacked since the cache was emptied
    uint64_t m_pixelBudget = SKIN_PICTURE_BUDGET_PIXELS;
    uint64_t m_unpackBudget = SKIN_UNPACK_BUDGET_BYTES;
    CString m_budgetProblem;
    std::set<CString> m_refused;  // refused since the cache was emptied
    std::set<CString> m_told;     // told as refused in this run
};

// SkinApp.h: CSkinApp, the application object as the skin controls see it:
// the settings and pictures they read from the application. The player's
// application derives from it; a program whose application is another kind
// (the settings editor) gets controls that load no pictures.
#pragma once

#include "afx/WinApp.h"
#include "skin/SkinImageCache.h"
#include "skin/ZipBinding.h"

class CCeCommandBar;
class CSkinBitmap;
class CWnd;

// The style and id of a dialog's command bar.
#define DIALOG_COMMAND_BAR_STYLE 0x50002800
#define DIALOG_COMMAND_BAR_ID 0xE800

class CSkinApp : public CWinApp {
    DECLARE_DYNAMIC(CSkinApp)
public:
    explicit CSkinApp(LPCTSTR lpszAppName = nullptr);
    ~CSkinApp() override;

    // The running application as a CSkinApp; null when it is another kind.
    static CSkinApp* Get();
    // A skin picture by name through the application, keyed with
    // transparentColor; null when there is no CSkinApp or it has no such picture.
    static CSkinBitmap* FindSkinImage(LPCTSTR name, COLORREF transparentColor);

    // A picture of the skin image cache by name (owned by the cache, not the
    // caller), marked in use by the current layout; null for an empty name or
    // one that does not load (CSkinImageCache::Load).
    virtual CSkinBitmap* LoadSkinImage(LPCTSTR name, COLORREF transparentColor);
    // A picture of the skin cannot be used (path: where it was looked for,
    // as messages name it (ShownPath), reason: why); told once per picture
    // and run. The player lists it.
    virtual void OnSkinPictureRefused(LPCTSTR path, LPCTSTR reason) {}
    // Clears the in-use marks of the cached pictures.
    void ResetSkinImageUse();
    // Frees every cached picture, or with unusedOnly those the layout does not use.
    void FreeSkinImages(BOOL unusedOnly);
    CSkinImageCache& GetSkinImages() { return m_skinImages; }

    // The application's own binding of vellzip.so (<program folder>/vellzip.so,
    // no message when it is missing), for the skin sources, the layout and the
    // image cache; the skinned frame keeps it loaded while a packaged skin is
    // loaded. TRUE when loaded.
    BOOL LoadZipLibrary();
    void FreeZipLibrary();
    CZipBinding& GetZipBinding() { return m_zip; }

    // <program folder>/name.
    static CString GetProgramFilePath(LPCTSTR name);

    // What a path names, by its name only (mode 0): 3 for a playlist file
    // (vpl, m3u, pls, asx, wpl, xml), else 0. The player knows more kinds.
    virtual int ClassifyPath(LPCTSTR path, int mode);

    // ---- the dialogs' command bars ----
    // Creates the dialog's command bar with the buttons OK (IDOK, the text
    // okTextId: IDS_OK "OK", or a wizard's "Next >" or "Finished") and Cancel
    // (IDCANCEL), a separator between them on systems before version 5;
    // FALSE when the bar cannot be made.
    BOOL CreateDialogCommandBar(CCeCommandBar& bar, CWnd* dialog, UINT okTextId);
    // Gives a new command bar the running application's four button
    // pictures; FALSE (no pictures) when there is none.
    static BOOL AddCommandBarImages(CCeCommandBar& bar);

    // ---- the skin settings, which the program's settings loader fills ----
    BOOL m_useImages = TRUE;      // Skin\UseImages: draw the skin's pictures
    BOOL m_delImages = FALSE;     // Skin\DelImages: free all pictures at every layout
    BOOL m_cacheSkin = FALSE;     // Settings\CacheSkin: keep the configured package's files in SkinCache
    CString m_skinName;           // Skin\Skin: the configured skin
    int m_skinScreen = 1;         // Skin\Screen
    CString m_skinsPath;          // Paths\Skins; empty: the program folder
    CString m_preCopyPath;        // Settings\PreCopyPath; empty: the program folder's Temp
    BOOL m_swapVolSliders = FALSE;  // Settings\SwapVolSliders
    BOOL m_switchScreen = TRUE;     // Settings\SwitchScreen
    // The folders the settings name, with their defaults.
    CString GetSkinsFolder() const;
    CString GetPreCopyFolder() const;
    // <pre-copy folder>/SkinCache: the extracted files of the configured package.
    CString GetSkinCacheFolder() const;

    // Setting SingleClickSkip: selecting a list row plays it at once. The list
    // box makes it read 0 while its tap-and-hold selection is handled.
    DWORD m_singleClickSkip = 0;
    // The size in pixels of the symbols the dialogs' up and down buttons draw.
    int m_symbolSize = 0;
    // The command bars' picture strip (four button images; owned) and its
    // button size packed as MAKELONG(width, height); null when not loaded.
    HBITMAP m_commandBarImage = nullptr;
    DWORD m_commandBarImageSize = 0;

private:
    CSkinImageCache m_skinImages;
    CZipBinding m_zip;
};

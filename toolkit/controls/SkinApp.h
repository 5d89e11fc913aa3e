// SkinApp.h: CSkinApp, the application object as the skin controls see it:
// the settings and pictures they read from the application. The player's
// application derives from it; a program whose application is another kind
// (the settings editor) gets controls that load no pictures.
#pragma once

#include "afx/WinApp.h"

class CSkinBitmap;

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
    // caller); null for an empty name or one that does not load. This base
    // knows no pictures.
    virtual CSkinBitmap* LoadSkinImage(LPCTSTR name, COLORREF transparentColor);

    // Setting SingleClickSkip: selecting a list row plays it at once. The list
    // box makes it read 0 while its tap-and-hold selection is handled.
    DWORD m_singleClickSkip = 0;
    // The size in pixels of the symbols the dialogs' up and down buttons draw.
    int m_symbolSize = 0;
    // The command bars' picture strip (four button images; owned) and its
    // button size packed as MAKELONG(width, height); null when not loaded.
    HBITMAP m_commandBarImage = nullptr;
    DWORD m_commandBarImageSize = 0;
};

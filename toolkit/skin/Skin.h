// Skin.h: CSkin, the loaded skin: its description parsed into screens with
// their display variants, fonts and colours; choosing the variant that fits
// the display; and laying a screen out onto the controls of the skinned frame
// (CSkinFrameWnd). The frame embeds one CSkin for its lifetime.
//
// A skin is used by one thread at a time (the frame's UI thread, or the wait
// window's worker while the UI thread waits); it has no lock of its own.
#pragma once

#include "kernel/Collections.h"
#include "kernel/CString.h"
#include "kernel/WinTypes.h"
#include "skin/SkinScreen.h"
#include "skin/SkinSelScreen.h"
#include "skin/SkinWaitScreen.h"

class CColorListBox;
class CColorStatic;
class CFont;
class CIniMap;
class CSkinHostWnd;

// The screen number of the alarm screen.
#define SKIN_ALARM_SCREEN 255
// The most screens and fonts a description may declare; larger counts are cut.
#define SKIN_MAX_SCREENS 254
#define SKIN_MAX_FONTS 255

class CSkin {
public:
    CSkin();
    virtual ~CSkin();
    CSkin(const CSkin&) = delete;
    CSkin& operator=(const CSkin&) = delete;

    // The frame whose display metrics choose the variants and whose controls
    // BuildScreenLayout sets up (a CSkinFrameWnd; the frame that embeds the
    // skin sets itself).
    void SetFrame(CSkinHostWnd* frame) { m_frame = frame; }
    CSkinHostWnd* GetFrame() const { return m_frame; }

    // Deletes the fonts and every variant, empties the screen names.
    void Clear();
    // Replaces the skin with the description text under the skin name; a
    // package name (<name>.vpz) marks a packaged skin, null or empty none. The
    // skin language file is read on the first load only. Screen variants get
    // their settings here and their controls when first laid out.
    void Load(LPCTSTR text, LPCTSTR skinName, LPCTSTR packageName);

    // The size and orientation of a section suffix ("" 240 x 320, "vga",
    // "ls", "ls_vga", "square", "square_vga", "<w>x<h>"); 0 x 0 when unusable.
    static void ParseResolutionSuffix(LPCTSTR suffix, WORD& width, WORD& height, BYTE& orientation);

    void ReadScreenSettings(CSkinScreen* screen);
    void ReadScreenControls(CSkinScreen* screen);
    void ReadSelectionScreen(CSkinSelScreen* screen, LPCTSTR section);
    void ReadWaitScreen(CSkinWaitScreen* screen, LPCTSTR section);
    void LoadFonts();
    // folder + "/" + the trimmed name; empty for an empty name.
    static CString GetImagePath(LPCTSTR folder, LPCTSTR name);

    // The variant of the list that fits a display of width x height best;
    // with fallback never null for a non-empty list.
    CSkinScreen* FindBestScreen(const CPtrArray* variants, int width, int height, BOOL fallback) const;
    BOOL HasScreenFor(const CPtrArray* variants, int width, int height) const;
    // The selection and wait variants for the frame's display; null when none fits.
    CSkinSelScreen* FindSelectionScreen() const;
    CSkinWaitScreen* FindWaitScreen() const;
    // Turns the display when rotate is set and the rotated display has a variant of the screen.
    void ApplyOrientation(int screen, BOOL rotate);
    // Lays screen n (1-based; SKIN_ALARM_SCREEN the alarm screen) out onto the
    // frame. When the skin's pictures break their budgets on the way
    // (CSkinImageCache), the built-in skin is loaded and laid out instead and
    // the frame's OnSkinNotUsed says why.
    void BuildScreenLayout(int screen);
    // Gives a list (the playlist, a list dialog's list) the look of a skin
    // list at rect (pixels of the display): colours, scroll bars scaled by
    // factor, the skin's transparency and, with useImages, its pictures.
    void SetupList(CColorListBox& box, const SkinListInfo& list, CFont* font, int factor, CColorStatic* background,
                   const RECT& rect, BOOL useImages) const;

    // ---- what the frame and the dialogs read ----
    const CString& GetName() const { return m_name; }
    const CString& GetPackageName() const { return m_packageName; }
    BOOL IsPackaged() const { return m_packaged; }
    COLORREF GetTransparency() const { return m_transparency; }
    int GetScreenCount() const { return m_screens.GetSize(); }
    // 1-based; empty beyond the screens.
    CString GetScreenName(int screen) const;
    // The variants of screen n (1-based) or of the alarm screen; null when there are none.
    const CPtrArray* GetVariants(int screen) const;
    const CPtrArray* GetSelectionVariants() const { return m_selScreens; }
    const CPtrArray* GetWaitVariants() const { return m_waitScreens; }
    // Font index (1-based); 0 or beyond the fonts gives font fallbackIndex.
    CFont* GetFont(int index, int fallbackIndex) const;
    int GetFontCount() const { return m_fonts.GetSize() - 1; }
    // Symbol size in pixels (1-based); 0 or beyond gives size 1.
    int GetSymbolSize(int index) const;
    int GetSymbolSizeCount() const { return m_symbolSizes.GetSize() - 1; }
    const CIniMap* GetDescription() const { return m_store; }

private:
    void LayOutScreen(int screen);
    // The display the variants are chosen for: the frame's metrics (the main
    // skin host's when the skin has no frame, the screen's when there is none).
    struct Display {
        int width, height, menuBarHeight, hiRes, orientation;
    };
    Display GetDisplay() const;
    // The variant of a list that scores best; shared by the three searches.
    enum class Search { Screen, Selection, Wait };
    void* FindBest(const CPtrArray* variants, Search kind, int width, int height, BOOL fallback) const;

    // A text key with its language forms: key_<language> (alt: altKey_<language>),
    // else key (alt: altKey) translated by the skin language file when
    // translate is set, else the default.
    CString LocalText(LPCTSTR section, const CString& key, LPCTSTR defaultText, BOOL translate,
                      LPCTSTR altKey = nullptr) const;
    // A rectangle of the description; one with a negative side or a side over
    // 8,192 pixels is empty.
    RECT Rect(LPCTSTR section, const CString& key) const;
    CString ImageFolder(LPCTSTR section) const;
    // Three images (normal, pressed, disabled) when the value names exactly three.
    SkinImageSet ImageSet(LPCTSTR section, const CString& key, const CString& folder) const;
    void ReadButton(LPCTSTR section, const CString& key, const CString& folder, int slot, SkinButtonInfo& out) const;
    void ReadSelButton(LPCTSTR section, const CString& key, const CString& folder, LPCTSTR fontAlt,
                       SkinButtonInfo& out) const;
    void ReadButtonLook(LPCTSTR section, const CString& key, const CString& folder, SkinButtonInfo& out) const;
    void ReadLabel(LPCTSTR section, const CString& key, const CString& folder, SkinLabelInfo& out) const;
    void ReadSlider(LPCTSTR section, int slot, const CString& folder, SkinSliderInfo& out) const;
    // A list (the playlist, the selection list) and the scroll bar keys.
    struct SkinListDefaults {
        COLORREF colors[5];  // border, back, text, selected back, selected text
        int font;
        COLORREF scroll[6];  // back, border, box, box border, arrow, arrow box
        WORD scrollWidth, scrollHeight;
    };
    void ReadList(LPCTSTR section, const CString& prefix, const CString& folder, const SkinListDefaults& defaults,
                  SkinListInfo& out) const;
    static void DeleteVariants(CPtrArray*& list);

    CIniMap* m_store = nullptr;
    CIniMap* m_language = nullptr;
    CString m_name;
    CString m_packageName;
    BOOL m_packaged = FALSE;
    CPtrArray m_fonts;          // CFont*, index 1 upward
    CDWordArray m_symbolSizes;  // pixels, index 1 upward
    COLORREF m_transparency = 0xFFFFFFFF;
    CStringArray m_screenNames;
    CPtrArray m_screens;  // CPtrArray* of CSkinScreen* per screen
    CPtrArray* m_selScreens = nullptr;
    CPtrArray* m_waitScreens = nullptr;
    CPtrArray* m_alarmScreens = nullptr;
    CSkinHostWnd* m_frame = nullptr;
};

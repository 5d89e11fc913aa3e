// SkinFrameWnd.h: CSkinFrameWnd, the skinned frame: a skin host that embeds
// the loaded skin and one control for every slot a skin screen can fill (49
// buttons, 22 labels, five sliders, the playlist and the background label),
// and the screen state the skin's layout writes. The player's main frame
// derives from it and adds what only the player knows; tests use it bare.
#pragma once

#include "skincontrols/ColorButton.h"
#include "skincontrols/ColorListBox.h"
#include "skincontrols/ColorSlider.h"
#include "skincontrols/ColorStatic.h"
#include "skincontrols/SkinHostWnd.h"
#include "skin/Skin.h"
#include "skin/SkinSources.h"

class CSkinFrameWnd : public CSkinHostWnd {
    DECLARE_DYNAMIC(CSkinFrameWnd)
public:
    CSkinFrameWnd();
    ~CSkinFrameWnd() override;

    // Loads the skin name from its sources (the built-in skin when none
    // serves: OnSkinNotUsed says so), frees the cached skin pictures and
    // resets the application's screen number to 1 when the skin has no such
    // screen. No screen is laid out until the caller applies one (m_screen is
    // null until then). A packaged skin keeps the application's unzip
    // binding loaded until another skin is loaded.
    void LoadSkin(LPCTSTR name);

    // ---- what the player decides (none here) ----
    // A phone line is open: the PhoneSignal slider is shown.
    virtual BOOL HasOpenPhoneLine() const { return FALSE; }
    // The screen commands cycle through the player's extended screen list
    // instead of the skin's screens, and how many entries it has.
    virtual BOOL UsesExtendedScreenList() const { return FALSE; }
    virtual int GetExtendedScreenCount() const { return 0; }

    // The skin LoadSkin was asked for could not be used and the built-in
    // skin stands in (problem says why). Called on the thread that loads.
    virtual void OnSkinNotUsed(LPCTSTR name, const SkinSourceProblem& problem) {}

    BOOL HasScreen() const override { return m_screen != nullptr; }

    // ---- the skin and its controls ----
    CSkin m_skin;
    CColorButton m_buttons[SKIN_BUTTON_COUNT];
    CColorStatic m_labels[SKIN_LABEL_COUNT];
    CColorSlider m_sliders[SKIN_SLIDER_COUNT];
    CColorListBox m_list;
    CColorStatic m_backgroundLabel;
    // The user's playlist font (owned by the frame that sets it); null: the skin's.
    CFont* m_listFont = nullptr;

    // ---- the screen state the layout writes ----
    CSkinScreen* m_screen = nullptr;  // the variant laid out; null while none is
    BYTE m_screenFlags = 0;           // SKIN_HIDE_MENU, SKIN_HIDE_TITLE
    RECT m_workArea{};                // the window's place: the display, or a floating screen's area
    BYTE m_currentScreen = 1;         // 1 upward, SKIN_ALARM_SCREEN the alarm screen
    BYTE m_nextScreen = 0;
    BYTE m_prevScreen = 0;
    BOOL m_rotateRight = FALSE;       // the direction of the next display rotation
    // The controls that act as the next-screen, previous-screen and
    // choose-screen buttons on this screen (null: none).
    CColorButton* m_nextScreenButton = nullptr;
    CColorButton* m_prevScreenButton = nullptr;
    CColorButton* m_chooseScreenButton = nullptr;
    // Handed over by the layout for the track display.
    CString m_trackNumberLabel, m_trackYearLabel, m_nextTrackPrefix, m_trackCombinationLabel;
    BYTE m_positionShowLabel = 1;
    // The Cover label's picture, shown when a track has none.
    CString m_coverImage;
};

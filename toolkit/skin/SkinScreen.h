// SkinScreen.h: CSkinScreen, one display variant of a skin screen (a
// [screen<n>...] or [alarm...] section) as CSkin reads it. The settings that
// choosing a variant needs are read with the skin; the controls are read the
// first time the variant is laid out (controlsRead).
#pragma once

#include "kernel/CString.h"
#include "kernel/Object.h"
#include "kernel/WinTypes.h"
#include "skin/SkinRecords.h"
#include "skin/SkinSlots.h"

// Screen flags.
#define SKIN_HIDE_MENU 0x01
#define SKIN_HIDE_TITLE 0x02

// Orientations of variants and displays.
#define SKIN_PORTRAIT 0
#define SKIN_LANDSCAPE 1
#define SKIN_SQUARE 2

class CSkinScreen : public CObject {
    DECLARE_DYNAMIC(CSkinScreen)
public:
    CString m_section;  // lower case
    CString m_name;     // display name
    WORD m_width = 0, m_height = 0;
    BYTE m_orientation = SKIN_PORTRAIT;
    RECT m_backPos{};
    BYTE m_flags = 0;
    BYTE m_onTopMode = 0;  // 0 a full screen, else AlwaysOnTop + 1
    BOOL m_controlsRead = FALSE;

    COLORREF m_back = 0;
    CString m_backImage;
    SkinButtonInfo m_buttons[SKIN_BUTTON_COUNT];
    SkinImageSet m_altImages[SKIN_ALT_IMAGE_COUNT];
    SkinLabelInfo m_labels[SKIN_LABEL_COUNT];
    BYTE m_coverShowLabel = 1;
    SkinSliderInfo m_sliders[SKIN_SLIDER_COUNT];
    BYTE m_positionShowLabel = 1;
    SkinListInfo m_list;

    CString m_trackNumberLabel, m_trackYearLabel, m_nextTrackPrefix, m_trackCombinationLabel, m_loadSkinName;
    BYTE m_loadSkinScreen = 0, m_nextScreenIdx = 0, m_prevScreenIdx = 0;

    // For the frame: these controls exist on the variant.
    BOOL m_hasTrackTime = FALSE, m_hasShuffle = FALSE, m_hasRepeat = FALSE, m_hasEffects = FALSE,
         m_hasTrackChannels = FALSE;
    BYTE m_repeatShortLabel = 0, m_shuffleShortLabel = 0, m_presetsShortLabel = 0;
};

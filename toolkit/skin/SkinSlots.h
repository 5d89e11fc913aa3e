// SkinSlots.h: the fixed slots of a skin screen: 49 buttons, nine alternative
// image sets, 22 labels and five sliders, each named by the key that prefixes
// its description keys (PlayDirPos, PlayDirLabel, ...), with what a slot shows
// when the skin says nothing and the command its control sends.
#pragma once

#include "kernel/WinTypes.h"

#define SKIN_BUTTON_COUNT 49
#define SKIN_ALT_IMAGE_COUNT 9
#define SKIN_LABEL_COUNT 22
#define SKIN_SLIDER_COUNT 5

// What a button slot shows when the skin gives no text.
enum SkinButtonKind : BYTE {
    SkinButtonText,         // the built-in text of textId
    SkinButtonNoText,       // the frame sets the text; no text keys are read
    SkinButtonSymbol,       // draws symbol, unless the skin gives a text
    SkinButtonSymbolUnset,  // the frame sets the symbol; no text keys are read
};

// The symbol value of a button whose symbol the layout leaves to the frame.
#define SKIN_SYMBOL_UNSET 255

struct SkinButtonSlot {
    LPCTSTR key;
    SkinButtonKind kind;
    UINT textId;  // SkinButtonText
    BYTE symbol;  // SkinButtonSymbol
    int command;  // 0: none (the frame wires it)
};

// Button slot indexes the layout and the frame refer to (0-based).
enum SkinButtonIndex {
    SkinBtnPlayDir = 0,
    SkinBtnFavorites = 1,
    SkinBtnShuffle = 4,
    SkinBtnRepeat = 5,
    SkinBtnEffects = 6,
    SkinBtnChanger = 9,
    SkinBtnSwitchSkip = 10,
    SkinBtnPrevScreen = 11,
    SkinBtnNextScreen = 12,
    SkinBtnSwitchScreen = 13,
    SkinBtnPlay = 30,
    SkinBtnPrev = 31,
    SkinBtnNext = 32,
    SkinBtnStop = 33,
    SkinBtnDirPrev = 34,
    SkinBtnDirNext = 35,
};

// An alternative image set: key <key>Img, shown by button `button` in `state`.
struct SkinAltImageSlot {
    LPCTSTR key;
    int button;
    int state;
};

enum SkinLabelIndex {
    SkinLblTrackTime = 9,
    SkinLblTrackCombination = 11,
    SkinLblTrackChannels = 13,
    SkinLblCover = 21,
};

enum SkinSliderIndex {
    SkinSldPosition = 0,
    SkinSldVolume = 1,
    SkinSldBattery = 2,
    SkinSldPreamp = 3,
    SkinSldPhoneSignal = 4,
};

// The frame's commands named by the layout.
#define SKIN_CMD_CHOOSE_SCREEN 11004
#define SKIN_CMD_NEXT_SCREEN 11008
#define SKIN_CMD_PREV_SCREEN 11010

extern const SkinButtonSlot g_skinButtonSlots[SKIN_BUTTON_COUNT];
extern const SkinAltImageSlot g_skinAltImageSlots[SKIN_ALT_IMAGE_COUNT];
extern const LPCTSTR g_skinLabelKeys[SKIN_LABEL_COUNT];
extern const LPCTSTR g_skinSliderKeys[SKIN_SLIDER_COUNT];
// Position 10101, Volume 10100, Preamp 14413; Battery and PhoneSignal 0.
extern const int g_skinSliderCommands[SKIN_SLIDER_COUNT];

// The key a slot is read under on a screen: Pause for Stop when the screen
// has a PausePos, Directories for Favorites, OpenText for PlayDir, and
// TrackPathFile for the TrackCombination label, each when that ...Pos is set.
struct SkinSlotSubstitution {
    int slot;
    LPCTSTR key;
};
extern const SkinSlotSubstitution g_skinButtonSubstitutions[3];
extern const SkinSlotSubstitution g_skinLabelSubstitution;

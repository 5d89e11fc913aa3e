// SkinSlots.cpp: the slot tables.
#include "skin/SkinSlots.h"

// These tables tie each slot's index to its description key and its defaults. A row's position is
// its identity: SkinBtnPlay is 30 because Play stands at index 30, so inserting or moving a row
// means renumbering the enums in SkinSlots.h. The other tables refer to buttons and labels through
// those enums. Commands do not identify a slot, since PlayDir and Open both send 10007.
const SkinButtonSlot g_skinButtonSlots[SKIN_BUTTON_COUNT] = {
    {u"PlayDir", SkinButtonText, 1165, 0, 10007},
    {u"Favorites", SkinButtonText, 1095, 0, 11005},
    {u"ShufflePlay", SkinButtonText, 1182, 0, 11013},
    {u"SortPlay", SkinButtonText, 1183, 0, 10006},
    {u"Shuffle", SkinButtonNoText, 0, 0, 10008},
    {u"Repeat", SkinButtonNoText, 0, 0, 10009},
    {u"Effects", SkinButtonNoText, 0, 0, 14306},
    {u"EffectsFx", SkinButtonText, 1248, 0, 16030},
    {u"EffectsEq", SkinButtonText, 1249, 0, 16031},
    {u"Changer", SkinButtonNoText, 0, 0, 11003},
    {u"SwitchSkip", SkinButtonNoText, 0, 0, 11015},
    {u"PrevScreen", SkinButtonText, 1146, 0, SKIN_CMD_PREV_SCREEN},
    {u"NextScreen", SkinButtonText, 1061, 0, SKIN_CMD_NEXT_SCREEN},
    {u"SwitchScreen", SkinButtonText, 1061, 0, SKIN_CMD_CHOOSE_SCREEN},
    {u"Exit", SkinButtonSymbol, 0, 15, 11006},
    {u"Settings", SkinButtonText, 1057, 0, 11012},
    {u"Presets", SkinButtonNoText, 0, 0, 14314},
    {u"Bookmarks", SkinButtonText, 1239, 0, 16032},
    {u"Streams", SkinButtonText, 1240, 0, 16033},
    {u"Menu", SkinButtonText, 1050, 0, 16034},
    {u"AddBookmark", SkinButtonText, 1250, 0, 16007},
    {u"Sleep", SkinButtonText, 1129, 0, 11014},
    {u"Save", SkinButtonText, 1160, 0, 11011},
    {u"SaveAs", SkinButtonText, 1163, 0, 16039},
    {u"Add", SkinButtonText, 1001, 0, 11001},
    {u"Remove", SkinButtonText, 1153, 0, 12104},
    {u"Up", SkinButtonSymbol, 0, 10, 0},
    {u"Down", SkinButtonSymbol, 0, 11, 0},
    {u"Top", SkinButtonSymbol, 0, 13, 12110},
    {u"Bottom", SkinButtonSymbol, 0, 14, 12100},
    {u"Play", SkinButtonSymbolUnset, 0, 0, 10001},
    {u"Prev", SkinButtonSymbolUnset, 0, 0, 10002},
    {u"Next", SkinButtonSymbolUnset, 0, 0, 10003},
    {u"Stop", SkinButtonSymbol, 0, 1, 10000},
    {u"DirPrev", SkinButtonSymbolUnset, 0, 0, 10004},
    {u"DirNext", SkinButtonSymbolUnset, 0, 0, 10005},
    {u"Open", SkinButtonSymbol, 0, 9, 10007},
    {u"Minimize", SkinButtonSymbol, 0, 12, 11030},
    {u"Snooze", SkinButtonText, 1145, 0, 14315},
    {u"LoadSkin", SkinButtonText, 1281, 0, 11031},
    {u"ChooseSkin", SkinButtonText, 1281, 0, 16063},
    {u"DeleteFile", SkinButtonText, 1298, 0, 16037},
    {u"MoveSelUp", SkinButtonSymbolUnset, 0, 0, 10020},
    {u"MoveSelDown", SkinButtonSymbolUnset, 0, 0, 10021},
    {u"VolumeUp", SkinButtonText, 1001, 0, 10018},
    {u"VolumeDown", SkinButtonText, 1153, 0, 10019},
    {u"FastForward", SkinButtonSymbolUnset, 0, 0, 0},
    {u"Rewind", SkinButtonSymbolUnset, 0, 0, 0},
    {u"PowerOff", SkinButtonText, 154, 0, 16084},
};

// Several rows may serve one button, told apart by state: Play has Pause for state 1 and Paused
// for state 2. No row uses state 0.
const SkinAltImageSlot g_skinAltImageSlots[SKIN_ALT_IMAGE_COUNT] = {
    {u"ChangerPM", SkinBtnChanger, 1},     {u"SwitchSkipToFile", SkinBtnSwitchSkip, 1},
    {u"SwitchSkipPlayDirs", SkinBtnSwitchSkip, 2}, {u"Pause", SkinBtnPlay, 1},
    {u"Paused", SkinBtnPlay, 2},           {u"PrevDir", SkinBtnPrev, 1},
    {u"NextDir", SkinBtnNext, 1},          {u"DirPrevFile", SkinBtnDirPrev, 1},
    {u"DirNextFile", SkinBtnDirNext, 1},
};

// The order must match SkinLabelIndex, for example TrackTime at 9 and Cover at 21. A missing entry
// still compiles and leaves a null key at the end.
const LPCTSTR g_skinLabelKeys[SKIN_LABEL_COUNT] = {
    u"OverLabels",   u"TrackYear",        u"TrackTitle",    u"TrackAlbum",        u"TrackNumber",
    u"TrackArtist",  u"TrackFile",        u"TrackPath",     u"PlaylistName",      u"TrackTime",
    u"NextTrack",    u"TrackCombination", u"Clock",         u"TrackChannels",     u"TrackBitrate",
    u"TrackSamplingRate", u"TrackLength", u"VolumeLabel",   u"PreampLabel",       u"TrackPlaylistPos",
    u"UnderLabels",  u"Cover",
};

const LPCTSTR g_skinSliderKeys[SKIN_SLIDER_COUNT] = {u"Position", u"Volume", u"Battery", u"Preamp",
                                                     u"PhoneSignal"};
// Runs parallel to g_skinSliderKeys: index 3 is Preamp there and its command 14413 here, so
// entries of the two tables must move together.
const int g_skinSliderCommands[SKIN_SLIDER_COUNT] = {10101, 10100, 0, 14413, 0};

// An entry replaces only the key. It has no kind, text, symbol or command of its own; those stand
// in the slot's row of g_skinButtonSlots, such as command 10000 for Stop. The size 3 is also
// written in the header, so a new entry changes both places.
const SkinSlotSubstitution g_skinButtonSubstitutions[3] = {
    {SkinBtnStop, u"Pause"}, {SkinBtnFavorites, u"Directories"}, {SkinBtnPlayDir, u"OpenText"}};
// A single entry rather than an array: TrackCombination, index 11, is the one label with a second
// key.
const SkinSlotSubstitution g_skinLabelSubstitution = {SkinLblTrackCombination, u"TrackPathFile"};

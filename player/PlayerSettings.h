// PlayerSettings.h: PlayerSettings, every value the player's settings loader
// reads from HKEY_CURRENT_USER\Software\Vell\VellPlayer\<section>, as one
// record. Each member's initialiser is its default, the one the loader
// passes to the profile; a default that depends on where the program lives
// (the plug-in, favorites, pre-copy and log folders) is the loader's.
// Members keep a value in the width the player uses (BYTE for 8 bits, WORD
// or short for 16), so a larger stored value keeps its low bits.
//
// The loader (CVellPlayerApp::ReadSettings) fills a fresh record and touches
// nothing shared, so it may run on any thread. The application keeps the UI
// thread's copy (a base of CVellPlayerApp); the frame hands every object the
// part it reads as a record of its own after each load: the parts below that
// are bases by slicing, the rest built from the whole (frame/FrameSettings.cpp).
#pragma once

#include "alarm/AlarmSettings.h"
#include "kernel/Collections.h"
#include "kernel/CString.h"
#include "kernel/WinTypes.h"
#include "keys/ButtonSettings.h"
#include "menus/OpenButtonSettings.h"
#include "phone/PhoneSettings.h"
#include "playlist/PlaylistSettings.h"
#include "StartMode.h"

// The skin Skin\Skin names until someone chooses one.
#define PLAYER_DEFAULT_SKIN u"VellVista"

// The settings the toolkit reads from its application object (CSkinApp),
// which take these values when a loaded record is applied.
struct SkinAppSettings {
    CString m_skinName = PLAYER_DEFAULT_SKIN;  // Skin\Skin
    BYTE m_skinScreen = 1;                     // Skin\Screen
    BOOL m_useImages = TRUE;                   // Skin\UseImages
    BOOL m_delImages = FALSE;                  // Skin\DelImages
    BOOL m_cacheSkin = FALSE;                  // Settings\CacheSkin
    BOOL m_swapVolSliders = FALSE;             // Settings\SwapVolSliders
    BOOL m_switchScreen = TRUE;                // Settings\SwitchScreen
    DWORD m_singleClickSkip = 0;               // Settings\SingleClickSkip
};

struct PlayerSettings : PlaylistSettings, ButtonSettings, AlarmSettings, PhoneSettings, OpenButtonSettings {
    // ---- the engine ----
    int m_bufferSize = 750;  // -1 stored reads as this
    int m_preBuffer = 50;
    int m_priority = 2;
    int m_preBufferBlockSize = 32768;
    int m_preBufferActive = 0;
    // The read-ahead's blocks while PreBufferActive; 0 and 0 without it.
    int m_preBufferMinBlocks = 2;
    int m_preBufferMaxBlocks = 32;
    int m_bufferSizeStr = 3000;  // -1 stored reads as this
    int m_preBufferStr = 80;
    CString m_proxy;
    int m_receiveTimeout = 5000000;   // us
    int m_connectTimeout = 15000000;  // us

    // ---- folders (the loader's defaults: the program folder's PlugIns, the program folder) ----
    CString m_plugInFolder;   // Paths\DecoderPlugIns
    CString m_favoritesPath;  // Paths\Favorites

    // ---- Settings ----
    BYTE m_initSysVolume = 128;
    int m_initSysVolumeNoChange = 1;
    BYTE m_exitSysVolume = 128;
    int m_exitSysVolumeNoChange = 1;
    StartMode m_startMode = StartLastList;
    int m_noFavorites = 0;
    WORD m_autosaveTimespan = 60;
    CString m_playlistFont;
    BYTE m_playlistFontSize = 13;
    int m_playlistFontBold = 1;
    int m_playlistFontItalics = 0;
    BYTE m_scrolling = 1;
    WORD m_spoolTime = 5;
    int m_keepAlive = 1;
    int m_suppressClose = 0;
    int m_exitQuestion = 1;
    int m_screenOffTimeout = 0;
    BYTE m_screenOffType = 1;
    int m_selDialogs = 0;
    int m_selFxDialog = 1;
    BYTE m_dirDefault = 5;
    BYTE m_subdirDefault = 0;
    int m_startfileSelect = 1;
    int m_appendAssociatedFiles = 1;
    int m_relativePreamp = 1;
    short m_startupEffect = -1;
    int m_backgroundFetch = 1;
    int m_id3Encoding = 0;

    // ---- Sleep (the rest is AlarmSettings) ----
    // The alarm's file plays again at its end instead of ending the alarm.
    int m_alarmStartFileRepeat = 0;

    // ---- Skin ----
    SkinAppSettings m_skin;
    int m_extendedSkins = 0;  // 0 without entries
    CStringArray m_extSkinNames;
    CByteArray m_extSkinScreens;
    CStringArray m_extSkinLabels;

    // ---- Log and Remote ----
    int m_logActive = 0;
    BYTE m_logMode = 1;
    CString m_logFilename;  // the loader's default: vplog.txt in My Documents
    CString m_logContents = u"%file%\r\n%track%{ - %artist%}{ - %album%}";
    int m_logDelStop = 0;
    int m_logDelStart = 1;
    int m_logDelExit = 0;
    int m_writeTrackInfos = 1;
};

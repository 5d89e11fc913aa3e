// VellPlayerApp.h: CVellPlayerApp, the player's application object (one
// global instance, theApp): the start-up of the one player that runs, the
// settings every part of the player reads, the lists it keeps for the
// frame and the dialogs (presets, favorites, buttons, errors), and small
// services: files next to the program, what a path is, the player's own
// notifications.
//
// Settings live in HKEY_CURRENT_USER\Software\Vell\VellPlayer\<section>.
// LoadSettings reads them into the members below; members keep a value in
// the width the player uses (BYTE for 8 bits, WORD or short for 16), so a
// larger stored value keeps its low bits.
#pragma once

#include "skincontrols/SkinApp.h"
#include "kernel/Collections.h"
#include "PathKind.h"
#include "playback/ErrorList.h"
#include "playlist/FavoriteLists.h"
#include "playlist/PlaylistSettings.h"
#include "playback/RepeatMode.h"
#include "playback/ShuffleMode.h"
#include "StartMode.h"

class CMainFrame;
class CDlgWait;
struct EffectPreset;

// The skin Skin\Skin names until someone chooses one.
#define PLAYER_DEFAULT_SKIN u"VellVista"

// The settings the playlist reads and the favorites are bases of their own,
// which the playlist is handed.
class CVellPlayerApp : public CSkinApp, public PlaylistSettings, public FavoriteLists {
    DECLARE_DYNAMIC(CVellPlayerApp)
public:
    CVellPlayerApp();
    ~CVellPlayerApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL IsIdleMessage(MSG* pMsg) override;
    // The skin picture goes to the error list.
    void OnSkinPictureRefused(LPCTSTR path, LPCTSTR reason) override;

    // ---- services ----
    // The program folder's file name (a trailing ".exe" is dropped: programs
    // here have no extension).
    static CString GetProgramFilePath(LPCTSTR name);
    // The registry key of a section of the player's profile, below
    // HKEY_CURRENT_USER (for the value helpers, which can join a batch).
    CString ProfileSectionKey(LPCTSTR section) const;
    // The program's full path with its extension replaced by, or extended
    // with, "." + extension; "exe" gives the program's own path
    // ("<folder>/VellPlayer"), as programs have no extension here.
    static CString GetModulePath(LPCTSTR extension);
    PathKind ClassifyPath(LPCTSTR path, int mode) const;
    // The user's language (LoadLanguage); a translation that cannot stand in
    // for its built-in text as a format is named in the error list.
    static void LoadPlayerLanguage();

    // The favorites source chooser ("Manage favorites"); TRUE when it confirmed.
    BOOL ChooseFavoritesSource(CMainFrame* frame);

    // ---- settings ----
    void LoadSettings();
    BOOL LoadRecentEffect(EffectPreset* out);
    void SaveRecentEffect(const EffectPreset& effect);
    // effects.data of the program folder into the preset names and records.
    void ReadEffectsFile();
    // streams.data of the program folder; FALSE (lists empty) when it cannot be read.
    BOOL ReadStreamsFile(CStringArray& names, CStringArray& urls);
    // The preset records (owned) and their names, index for index.
    void DeletePresets();
    EffectPreset* GetPreset(int index) const;
    int GetPresetCount() const { return m_presets.GetSize(); }
    // The presets manager's OK: the table becomes copies of the records (EffectPreset*).
    void ReplacePresets(const CStringArray& names, const CPtrArray& presets);

    // ---- what the start-up and the frame keep here ----
    CMainFrame* m_pFrame = nullptr;
    CString m_skinToLoad;             // from the command line, else Skin\Skin
    int m_alarmPlayback = 0;          // 1 while playing because of the alarm
    // InitInstance ended the program: a Notify text, and no player to take it.
    BOOL m_notifyWithoutPlayer = FALSE;
    HANDLE m_wakeUpNotification = nullptr;
    HANDLE m_alarmNotification = nullptr;
    int m_notificationsArmed = 0;
    CString m_notifyAppPath;          // VPNotify's copy that the notifications start
    HANDLE m_comPort = INVALID_HANDLE_VALUE;
    CDlgWait* m_pWaitDlg = nullptr;
    int m_itemHeight = 18;            // 18 x the frame's scale, for the dialogs
    short m_autoSwitchOff = -1;       // Sleep\AutoSwitchOff: sleep timer minutes, -1 off
    CStringArray& m_errors = ErrorTexts();  // the error list: at most 200, oldest first (AddError)
    CStringArray m_presetNames;

    // ---- Settings ----
    int m_bufferSize = 750;
    int m_preBuffer = 50;
    int m_priority = 2;
    int m_preBufferBlockSize = 32768;
    int m_preBufferActive = 0;
    int m_preBufferMinBlocks = 0;
    int m_preBufferMaxBlocks = 0;
    int m_bufferSizeStr = 3000;
    int m_preBufferStr = 80;
    CString m_proxy;
    CString m_plugInFolder;   // Paths\DecoderPlugIns, or the program folder's PlugIns
    CString m_favoritesPath;  // Paths\Favorites, or the program folder
    BYTE m_initSysVolume = 128;
    int m_initSysVolumeNoChange = 1;
    BYTE m_exitSysVolume = 128;
    int m_exitSysVolumeNoChange = 1;
    StartMode m_startMode = StartLastList;
    int m_callContinue = 1;
    BYTE m_callContinueDelay = 5;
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
    BYTE m_openCommand = 0;
    BYTE m_openTnhCommand = 3;
    int m_appendAssociatedFiles = 1;
    int m_relativePreamp = 1;
    short m_startupEffect = -1;
    int m_backgroundFetch = 1;
    int m_id3Encoding = 0;

    // ---- Buttons ----
    int m_useAppButtons = 0;
    int m_appButtonsBg = 0;
    // ButtonAction per slot: Up, Down, Left, Right, Select, the four swipes,
    // then application buttons 1, 2, ...
    CByteArray m_buttonActions;
    BOOL m_switchSkipButton = FALSE;  // a slot from 4 on switches file/list skip (action 10)
    CByteArray m_userButtonCodes;
    CStringArray m_userButtonLabels;
    CByteArray m_userButtonActions;
    BYTE m_lockKey = 0;
    int m_lockTap = 1;
    // The key bound to the screen toggle (action 9), or 0: Return for the
    // Select slot, else the first application button, else the last user button.
    UINT GetScreenToggleKey() const;

    // ---- Sleep ----
    BYTE m_wakeUpHour = 8;
    BYTE m_wakeUpMinute = 0;
    BYTE m_wakeUpType = 0;
    int m_switchOffAfterSong = 0;

    // ---- Skin (the rest is CSkinApp's) ----
    int m_extendedSkins = 0;
    CStringArray m_extSkinNames;
    CByteArray m_extSkinScreens;
    CStringArray m_extSkinLabels;

    // ---- Log and Remote ----
    int m_logActive = 0;
    BYTE m_logMode = 1;
    CString m_logFilename;
    CString m_logContents;
    int m_logDelStop = 0;
    int m_logDelStart = 1;
    int m_logDelExit = 0;
    int m_writeTrackInfos = 1;

    // The work of the destructor: the player's notifications and the skin
    // images (also run when a test ends a player without ending the process).
    void ReleaseApplication();

protected:
    void OnAppAbout();

    CPtrArray m_presets;  // EffectPreset*, owned

    DECLARE_MESSAGE_MAP()

private:
    void LoadButtons();
    void LoadSkinSettings();
    void MigrateSingleAlarm();
    // The notifier program's copy under the Windows folder (InitInstance step 5).
    void CopyNotifier();
    void RegisterWakeUpNotification();
};

extern CVellPlayerApp theApp;

// VellPlayerApp.h: CVellPlayerApp, the player's application object (one
// global instance, theApp): the start-up of the one player that runs, the
// UI thread's copy of the settings (PlayerSettings, its base), the lists it
// keeps for the frame and the dialogs (presets, buttons, errors), and small
// services: files next to the program, what a path is, the player's own
// notifications.
//
// Settings live in HKEY_CURRENT_USER\Software\Vell\VellPlayer\<section>.
// ReadSettings reads them into a fresh record on any thread; TakeSettings
// makes a record the application's copy, on the UI thread, which alone reads
// and writes the members here. Every other thread reads the records the
// frame hands the objects that own them (frame/FrameSettings.cpp).
#pragma once

#include "skincontrols/SkinApp.h"
#include "kernel/Collections.h"
#include "PathKind.h"
#include "playback/ErrorList.h"
#include "PlayerSettings.h"

class CMainFrame;
struct EffectPreset;

class CVellPlayerApp : public CSkinApp, public PlayerSettings {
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

    // ---- settings ----
    // Every setting read into a fresh record (the defaults where a value is
    // missing); it writes only the registry (Remote\Path, the older alarm's
    // migration) and makes the plug-in folder, so any thread may read.
    PlayerSettings ReadSettings();
    // The record becomes the application's copy, the toolkit's skin settings
    // taken from it, the tag code page set and the presets read again; the
    // plug-ins' extensions, found at the start, stay. UI thread.
    void TakeSettings(PlayerSettings settings);
    // TakeSettings(ReadSettings()), on the UI thread.
    void LoadSettings();
    // Settings\PreCopyPath, else the program folder's Temp.
    static CString ReadPreCopyFolder(CWinApp& app);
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

    // ---- what the start-up and the frame keep here (UI thread) ----
    CMainFrame* m_pFrame = nullptr;
    CString m_skinToLoad;             // from the command line, else Skin\Skin
    // InitInstance ended the program: a Notify text, and no player to take it.
    BOOL m_notifyWithoutPlayer = FALSE;
    HANDLE m_wakeUpNotification = nullptr;
    int m_notificationsArmed = 0;
    CString m_notifyAppPath;          // VPNotify's copy that the notifications start
    HANDLE m_comPort = INVALID_HANDLE_VALUE;
    int m_itemHeight = 18;            // 18 x the frame's scale, for the dialogs
    CStringArray& m_errors = ErrorTexts();  // the error list: at most 200, oldest first (AddError)
    CStringArray m_presetNames;

    // The work of the destructor: the player's notifications and the skin
    // images (also run when a test ends a player without ending the process).
    void ReleaseApplication();

protected:
    void OnAppAbout();

    CPtrArray m_presets;  // EffectPreset*, owned

    DECLARE_MESSAGE_MAP()

private:
    void ReadButtons(PlayerSettings& s);
    void ReadSkinSettings(PlayerSettings& s);
    void MigrateSingleAlarm(const AlarmSettings& alarm);
    // The notifier program's copy under the Windows folder (InitInstance step 5).
    void CopyNotifier();
    void RegisterWakeUpNotification();
};

extern CVellPlayerApp theApp;

// MainFrame.h: CMainFrame, the player's one window. It embeds the skin and
// every skin control (through its base, the skinned frame), holds the sound
// engine, the playlist and the play orders, and takes every command of the
// player by number: from the skin controls, the menus, the button actions,
// other programs (WM_COPYDATA), the settings editor (WM_PLAYER_SETTINGSCHANGED)
// and itself.
//
// The frame's code is split by concern: its life, start-up and messages here
// in frame/, playback and the monitor thread in playback/, and one file per
// further concern (play orders, buttons, pen, volume, alarm, phone, pre-copy,
// playlist, favorites, track information, screens, menus, opening items).
//
// Threads: the UI thread runs everything but the monitor thread's track-end
// handling (HandleTrackStopMessage) and its periodic work; both hold
// g_playerMutex while they touch the engine or the playlist state.
#pragma once

#include <atomic>

#include "afx/CeCommandBar.h"
#include "kernel/Collections.h"
#include "playback/EffectPreset.h"
#include "playback/PlayLog.h"
#include "skin/SkinFrameWnd.h"
#include "user/WinTapi.h"

class CSoundEngine;
class CMainFrame;

// The frame's timers.
enum FrameTimer : UINT {
    TimerStatus = 2,
    TimerScreenOff = 5,
    TimerAlarmStart = 6,
    TimerSleep = 7,
    TimerVolumeRamp = 8,
    TimerKeyLongPress = 10,
    TimerAutoRepeat = 11,
    TimerLongPress = 12,
    TimerWakeUpEnd = 13,
    TimerWakeUpEnd2 = 14,
    TimerCallResume = 15,
    TimerListChoice = 16,
    TimerPlayPause = 17,
};

// The skin labels the player's core fills, by their element's index (the
// order of g_skinLabelKeys).
enum FrameLabel : int {
    LabelTrackYear = 1,
    LabelTrackTitle = 2,
    LabelTrackAlbum = 3,
    LabelTrackNumber = 4,
    LabelTrackArtist = 5,
    LabelTrackFile = 6,
    LabelTrackPath = 7,
    LabelPlaylistName = 8,
    LabelClock = 12,
    LabelPreamp = 18,
};

// The engine's state callback: a track that ended by itself wakes the monitor.
void TrackEndCallback(void* frame, intptr_t state);
// The monitor thread: track ends, position saving and display, keep-alive.
DWORD WINAPI MonitorThreadProc(LPVOID frame);
// The telephony callback (the phone lines).
void CALLBACK LineCallback(DWORD hDevice, DWORD dwMessage, DWORD dwInstance, DWORD dwParam1, DWORD dwParam2,
                           DWORD dwParam3);

class CMainFrame : public CSkinFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)
public:
    CMainFrame();
    ~CMainFrame() override;

    // ---- life (frame/MainFrame.cpp, frame/FrameStartup.cpp) ----
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void InitFrame();
    void LoadStartupSettings();
    void OnAutoStart();
    void EnterBusy() override;
    void LeaveBusy(BOOL restartScreen) override;
    void OnKeepScreenOn() override;
    void RestartScreenTimer();
    void KillScreenTimer();
    void UpdateStatusDisplay(BOOL redraw);
    void ShutdownFrame();
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // ---- messages from other programs (frame/FrameMessages.cpp) ----
    LRESULT OnSettingsChanged(WPARAM wParam, LPARAM lParam);
    void OnSettingsChangedCommand();

    // ---- dialog and program commands (frame/FrameCommands.cpp) ----
    void ShowErrorList();
    void ShowAbout();
    void ShowPresetsManager();
    void ShowStreams();
    void ShowBookmarks();
    void RunSettingsEditor();
    void RunLanguageChooser();

    // ---- playback (playback/FramePlayback.cpp) ----
    void InitSoundSystem();
    void PlayEntry(int index);
    BOOL OpenTrack(int index, BOOL usePreCopy);
    void StartPlayback(BOOL dontStart);
    void StopPlayback(BOOL releaseEngine);
    void PlaySelected();
    void RestartCurrentTrack(BOOL keepPosition);
    void OnPlayPause();
    void OnStop();
    void OnPreviousTrack();
    void OnNextTrack();
    void OnPositionChanged();
    void OnFastForward();
    void OnRewind();
    void OnFastForwardRepeat();
    void OnRewindRepeat();
    void OnForwardPress();
    void OnForwardRelease();
    void OnRewindPress();
    void OnRewindRelease();
    void QueueSelectedNext();
    LRESULT OnPlayerNotify(WPARAM state, LPARAM error);
    // Destroys the engine under g_playerMutex (when there is one).
    void ReleaseEngine();
    LRESULT OnEngineFailed(WPARAM, LPARAM);
    // The monitor thread's track end (playback/MonitorThread.cpp).
    void HandleTrackStopMessage();
    // The played-tracks log record of the track that just started.
    void WriteLogRecord();
    void DeleteLogFile();

    // ---- play orders and changer mode (frame/FramePlayOrders.cpp) ----
    void EnsurePlayOrder(BOOL withLabel);
    int GetNextTrackIndex(int direction, BOOL peek);
    void AdvanceAfterTrack(int direction);
    int SelectNextList(int direction, BOOL preRead, BOOL userChange, BOOL load);
    void SelectStartEntry(int entry);
    void SetShuffleMode(BYTE mode);
    void SetRepeatMode(BYTE mode);
    void ToggleChangerMode(BOOL quiet);
    void EmptyPlayOrders();
    BOOL NextOrderEntryIsSelected();
    void OnShuffleMode();
    void OnShuffleModeAlt();
    void StepShuffleMode();
    void OnRepeatMode();
    void OnRepeatModeAlt();
    void StepRepeatMode();
    void OnPreviousList();
    void OnNextList();
    void OnPlayFavorites();
    void OnChangerMode();
    void OnManageFavorites();
    void ToggleSkipMode();
    void RebuildFavoritesStructure();
    void OnListChoiceTimer();

    // ---- hardware buttons (frame/FrameButtons.cpp) ----
    void RegisterAppButtons();
    void UnregisterAppButtons();
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnLongPress(UINT key);
    LRESULT CaptureHardwareKeys(WPARAM foreground, LPARAM);
    // The key routing of PreTranslateMessage; TRUE when it took the message.
    BOOL RouteKeyMessage(MSG* pMsg);

    // ---- pen, display power and lock (frame/FramePen.cpp) ----
    void SetDisplayPower(int mode);
    void OnLock();
    void ShowFrameMenu(const POINT& point) override;
    void OnMenuButton();
    void OnTrayNotify();
    LRESULT OnTrayMessage(WPARAM wParam, LPARAM lParam);
    void OnToggleOnTop();
    void OnScreenOffTimer();

    // ---- volume, preamp, effects, bookmarks (frame/FrameVolume.cpp) ----
    void OnVolumeChanged();
    void OnPreampChanged();
    void VolumeStepUp();
    void VolumeStepDown();
    void OnVolumeUpRepeat();
    void OnVolumeDownRepeat();
    void OnHeldButtonReleased();
    void OnEffectPreset();
    void ChoosePreset();
    void NextPreset();
    void EditEffects(int page);
    void OnEffectsPage();
    void OnEqualizerPage();
    void AddBookmarkWithDialog();
    void UpdateEffectLabel();

    // ---- alarm clock and sleep timer (frame/FrameAlarm.cpp) ----
    void ScheduleAlarm();
    void StopAlarmPlayback(BOOL stopAll);
    void SwitchDeviceOff();
    void OnAlarmDialog();
    void OnSnooze();
    void OnWakeUp();
    void OnAlarm();
    void OnPowerOff();
    void OnAlarmStartTimer();
    void OnSleepTimer();
    void OnVolumeRampTimer();

    // ---- phone lines (frame/FramePhone.cpp) ----
    void OpenPhoneLines();
    void ClosePhoneLines();
    void ResetPhoneLines();
    void OnCallResumeTimer();

    // ---- pre-copy (frame/FramePreCopy.cpp) ----
    void StartPreCopy();
    // Whether the pre-copied file of path is played instead; path becomes the copy's.
    BOOL UsePreCopiedFile(CString& path);
    void StopPreCopy();
    void DeletePreCopiedFiles();

    // ---- playlist (frame/FramePlaylist.cpp, frame/FramePlaylistFiles.cpp) ----
    void ClearPlaylist();
    int ReadPlaylist(const CString& path, BOOL countOnly, BOOL stoppable, CStringArray* paths, CStringArray* labels);
    void ListEntries(int sorted, int first, int last, BOOL toNextList);
    void UpdateListNameLabel();
    void CloseCurrentList();
    // The list row's entry index (item data); -1 for no row.
    int EntryOfRow(int row) const;
    // The path of the entry a row shows; empty for no row.
    CString EntryPathOfRow(int row) const;
    // Selects a row without telling anyone (no selection notification).
    void SelectRowSilently(int row);
    void SelectPreviousEntry();
    void SelectNextEntry();
    void SelectPreviousRepeating();
    void SelectNextRepeating();
    void MoveEntryToTop();
    void MoveEntryUp();
    void MoveEntryDown();
    void MoveEntryToBottom();
    void MoveUpRepeating();
    void MoveDownRepeating();
    void StopCommandRepeat();
    void RemoveEntry();
    void ClearList();
    void DeleteEntryFile();
    void ShufflePlaylist();
    BOOL SortPlaylist(UINT command);
    BOOL RelabelEntries(UINT command);
    void OnSelChange();
    void OnDblClickList();
    void OnSavePlaylist();
    void OnSavePlaylistAs();

    // ---- favorites and audiobook marks (frame/FrameFavorites.cpp) ----
    BOOL IsAudiobookList();
    void UpdateAudiobookMark(DWORD positionMs, BOOL write);
    void RestoreLastEntry(BOOL fromFavorite);
    BOOL ReadFavoritesFile();
    void BuildFavoritesStructure(CColorStatic* progressLabel);
    BOOL ReadFavoritesCache();
    void OnSortedPlay(BOOL restore);
    void OnSortedPlayCommand();
    void OnShufflePlay();

    // ---- track information and publication (frame/FrameTrackInfo.cpp) ----
    void ShowSelectedEntry();
    void UpdateTrackInfo(LPCTSTR path, BOOL prefetch);
    void UpdateNextTrackInfo();
    void UpdateLengthDisplay();
    void UpdatePositionDisplay(DWORD positionMs);
    void UpdateStreamStatus();
    LRESULT RefreshTrackDisplay(WPARAM wParam, LPARAM lParam);
    LRESULT OnStreamTitle(WPARAM wParam, LPARAM lParam);
    void StartTrackInfoThread(BOOL suspended);
    void StopTrackInfoThread();
    void ResumeTrackInfoThread();
    BOOL FindTodayItem();
    // One text to the Today item (nothing while it is not known).
    void SendTodayText(LPCTSTR text);
    // Advances the scrolling of the track labels one step (monitor thread).
    void ScrollTrackLabels();

    // ---- screens and skins (frame/FrameScreens.cpp) ----
    // Loads CVellPlayerApp::m_skinToLoad (the built-in skin when it cannot be
    // read); returns the screen to show: the application's screen number, or
    // 1 when the skin has no such screen.
    BYTE LoadSkinToShow();
    void ApplyScreen(BYTE screen);
    void EnterFullScreen(BOOL force);
    void LeaveFullScreen();
    void CreateSkinFont(BOOL redraw);
    void BeginModal();
    void EndModal();
    BOOL HasFullScreenFlags() const;
    void ApplyPendingScreenChange();
    void ShowAlarmScreen();
    void OnNextScreen();
    void OnPrevScreen();
    void OnChooseScreen();
    void OnChooseSkin();
    void OnLoadSkinButton();
    void OnRotateLeft();
    void OnRotateRight();
    void OnMinimize();
    void OnShowPlayer();
    void OnSkinChanged();
    LRESULT OnSkinChangedMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnFreeSkinImages(WPARAM wParam, LPARAM lParam);

    // ---- menus, control states and labels (frame/FrameMenus.cpp) ----
    void BuildMenus();
    void CreateMenuBar();
    void DestroyMenus();
    void UpdateControlStates();
    void UpdateSleepLabel();
    void UpdateVolumeLabel();
    void UpdatePreampLabel();
    void SetOpenButtonCommands();
    void WireControls();
    // The command the Open button sends (by Settings\OpenCommand).
    UINT GetOpenButtonCommand() const;
    void OnTogglePositionDisplay();

    // ---- opening items (frame/FrameOpenItems.cpp) ----
    void OpenItem(LPCTSTR path, BOOL clearFirst, BOOL startup);
    void OnOpen();
    void OnAdd();
    int OpenFileAt(CString file, CString list, int positionMs);
    void LoadListPath(BOOL startup);
    void FindCurrentFavorite();

    // ---- setup wizard (dialogs) ----
    void RunSetupWizard();

    // ---- the controls of the skinned frame the player's code names ----
    CColorSlider& PositionSlider();
    CColorSlider& VolumeSlider();
    CColorSlider& PreampSlider();
    CColorSlider& BatterySlider();
    CColorSlider& SignalSlider();
    // A label by its skin element's name index (SkinLabelIndex and the keys of g_skinLabelKeys).
    CColorStatic& Label(int index);

    // ---- playback state ----
    CSoundEngine* m_engine = nullptr;
    std::atomic<int> m_playing{0};
    std::atomic<int> m_paused{0};
    int m_isStream = 0;
    int m_currentEntry = -1;
    CString m_currentFile;
    int m_trackLength = 0;
    int m_startPosition = 0;
    int m_exactPosition = 0;
    CString m_lastStoppedFile;
    int m_lastStoppedPos = 0;
    int m_lastSavedPos = 0;
    BYTE m_relativeVolume = 204;
    int m_posDisplay = 0;
    int m_playAfterLoad = 0;
    int m_entryChosen = 0;
    int m_advancing = 0;  // a track change of the user's is in progress
    CString m_nextFile;
    int m_queuedEntry = -1;
    int m_queuedFavorite = -1;
    UINT m_repeatCommand = 0;
    int m_longPressDone = 0;
    HANDLE m_monitorThread = nullptr;
    CString m_playedCopy;  // the pre-copied file being played, deleted after it

    // ---- playlist and orders ----
    CStringArray m_entryPaths;
    CStringArray m_entryLabels;
    CDWordArray m_playOrder;
    WORD m_orderPos = 0;
    CDWordArray m_listOrder;
    WORD m_listOrderPos = 0;
    CString m_listPath;
    int m_listReplaced = 0;
    int m_currentFavorite = 0;  // 0xFFFF none
    int m_changerMode = 0;
    BYTE m_shuffleMode = 0;
    BYTE m_repeatMode = 2;
    BYTE m_savedModes[4] = {0, 2, 1, 2};  // ShufflePM, RepeatPM, ShuffleCM, RepeatCM
    BYTE m_skipMode = 0;
    DWORD m_randomSeed = 0;
    CString m_favoritesFile;
    CString m_defaultPlaylistPath;
    CString m_tempPlaylistPath;
    CString m_prevPlaylistName;

    // ---- frame state ----
    WORD m_busyLevel = 0;
    int m_suspended = 0;
    int m_displayState = 0;
    std::atomic<int> m_foreground{1};
    int m_screenChangePending = 0;
    int m_initialising = 0;
    int m_onTopMode = 0;
    CString m_commandLineItem;
    int m_startItemKind = 0;
    int m_appKeyCount = 0;
    UINT m_heldKey = 0;
    int m_screenTimer = -1;
    int m_statusTimer = -1;
    int m_alarmTimer = -1;
    int m_sleepTimer = -1;
    int m_repeatTimer = -1;
    int m_longPressTimer = -1;
    int m_wakeTimer = -1;
    int m_refreshTimer = -1;
    int m_alarmPending = 0;
    int m_volumeRampTimer = -1;
    int m_pausedByCall = 0;
    int m_alarmPlayList = 0;
    int m_switchOffAfterTrack = 0;
    DWORD m_savedSystemVolume = 0;
    HLINEAPP m_lineApp = 0;
    DWORD m_lineDeviceCount = 0;
    HLINE* m_lines = nullptr;
    HLINE m_phoneLine = 0;
    HWND m_todayWnd = nullptr;
    HMENU m_mainMenu = nullptr;
    HMENU m_trayMenu = nullptr;
    HMENU m_listMenu = nullptr;
    HMENU m_openMenu = nullptr;
    HICON m_icon = nullptr;
    HICON m_trayIcon = nullptr;
    DWORD m_startTime = 0;
    EffectPreset m_effect;
    int m_presetIndex = -1;
    CCeCommandBar m_commandBar;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnTimer(UINT_PTR nIDEvent);
    BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct);
    void OnClose();
    void OnDestroy();
    void OnExit();
    void OnAppExit();
    void OnSize(UINT nType, int cx, int cy);
    void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnLButtonDblClk(UINT nFlags, CPoint point);

    DECLARE_MESSAGE_MAP()

private:
    // Start-up steps (frame/FrameStartup.cpp).
    void CollectPlugInExtensions();
    void SetUpSliders();
    void AddTrayIcon();
    void LoadStartFavorites();
    void AskComPort();
    void LoadHeadsetPlugIns();
    void RestoreStartState();
    void RestoreStartList(BOOL play);
    void MigrateFirstStart();
    void StartMonitorThread();
    // Shut-down steps.
    void SaveLastState(const CString& lastFile, int position);
    void ClearPublishedState();
    // Commands of other programs (frame/FrameMessages.cpp).
    void RunNotifyCommand(const CString& text);
    // Fast forward and rewind by one step (direction 1 or -1).
    void SpoolStep(int direction);
    // Next (1) or previous (-1) track.
    void StepTrack(int direction);
    // The release of a tap-and-hold forward or back button.
    void EndTapOrHold(int direction);
    // The log's track texts.
    PlayLogTexts LogTexts();
    // The 2000 ms status timer.
    void OnStatusTimer();
};

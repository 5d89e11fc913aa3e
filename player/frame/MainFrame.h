// MainFrame.h: CMainFrame, the player's one window. It embeds the skin and
// its controls (CSkinFrameWnd), composes the objects that own the player's
// state (the playlist, the playback, the track display, the keys, the menus,
// the start, the volume, the alarm clock, the phone watch), listens to the
// playlist and the playback privately, answers the others through small
// adapters (frame/FrameHosts.h), and takes every command of the player by
// number. Its code is one file per concern in frame/.
// Threads: the UI thread runs everything but the playback's monitor thread's
// reactions (OnTrackEnded, OnMonitorPass, OnMonitorRound), which hold the
// list's lock (playlist/Playlist.h) while they touch the playlist; the
// engine's lock (playback/Playback.h) is taken after it. What the frame
// reads of the settings off the UI thread is its own snapshot
// (m_monitorSettings); the application's copy is the UI thread's.
#pragma once

#include <atomic>
#include <vector>

#include "afx/CeCommandBar.h"
#include "alarm/AlarmClock.h"
#include "frame/ButtonPenState.h"
#include "frame/FrameHosts.h"
#include "frame/FrameIds.h"
#include "frame/HeldMessages.h"
#include "frame/MonitorSettings.h"
#include "frame/ScreenState.h"
#include "keys/HardwareKeys.h"
#include "menus/PlayerMenus.h"
#include "phone/PhoneWatch.h"
#include "playback/IPlaybackListener.h"
#include "playback/IPreCopyListener.h"
#include "playback/Playback.h"
#include "playback/PlayLog.h"
#include "playback/PreCopier.h"
#include "playlist/IPlaylistListener.h"
#include "playlist/ListCommands.h"
#include "playlist/Playlist.h"
#include "PlayerSettings.h"
#include "SettingsSnapshot.h"
#include "skin/SkinFrameWnd.h"
#include "SkipMode.h"
#include "startup/ItemOpener.h"
#include "startup/StartRestore.h"
#include "trackinfo/TrackInfoDisplay.h"
#include "volume/VolumeControl.h"

class CDlgWait;
struct FrameProbe;
enum WaitJob : DWORD;

class CMainFrame : public CSkinFrameWnd,
                   private ScreenState,
                   private ButtonPenState,
                   private IPreCopyListener,
                   private IPlaybackListener,
                   private IPlaylistListener {
    DECLARE_DYNCREATE(CMainFrame)
    // The wait window runs the frame's jobs on its worker and shows the frame's keys and look.
    friend class CDlgWait;
    // The tests' one way to the frame's state (tests/player/FrameProbe.h).
    friend struct FrameProbe;
    // The frame's side of each object it owns (frame/FrameHosts.h).
    friend struct FrameObjectHosts;

public:
    CMainFrame();
    ~CMainFrame() override;

    // ---- what the program, the hosts and the wait window reach ----
    CPlayback& Playback() { return m_playback; }
    CPlaylist& Playlist() { return m_playlist; }
    const CPlayback& Playback() const { return m_playback; }
    const CPlaylist& Playlist() const { return m_playlist; }
    // The hosts the frame hands its dialogs and the remote core.
    IEffectHost& EffectHost() { return m_dialogHosts.effect; }
    IOpenHost& OpenHost() { return m_dialogHosts.open; }
    IFavoritesHost& FavoritesHost() { return m_dialogHosts.favorites; }
    IRemoteHost& RemoteHost() { return m_dialogHosts.remote; }
    // The level and the live effect, the alarm clock with the sleep timer,
    // the watch over the phone lines: the frame shows them and keeps their timers.
    CVolumeControl& Volume() { return m_volume; }
    CAlarmClock& Alarm() { return m_alarm; }
    CPhoneWatch& Phone() { return m_phone; }
    // The command line's item and its further items, before InitFrame.
    void SetCommandLine(const CString& item, std::vector<CString> more);
    BOOL IsBusy() const { return m_busyLevel != 0; }

    // ---- life (frame/MainFrame.cpp, frame/FrameStartup.cpp) ----
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void EnterBusy() override, LeaveBusy(BOOL restartScreen) override, OnKeepScreenOn() override;
    void InitFrame(), OnAutoStart(), ShutdownFrame();
    void RestartScreenTimer(), KillScreenTimer(), UpdateStatusDisplay(BOOL redraw);

    // ---- the settings (frame/FrameSettings.cpp) ----
    // The settings read and made the application's, then handed out (UI thread).
    void LoadSettings();
    // A record read (on any thread) made the application's settings, then handed out (UI thread).
    void TakeSettings(PlayerSettings settings);
    // Every object the frame owns takes its record from the application's settings.
    void HandOutSettings();
    // The start: the skin to show (the command line's, else the configured
    // one) and its settings; then the settings, the position display, the
    // start effect and the relative volume (before the window shows).
    void ReadSkinSettings(), ReadStartSettings();
    // The wait window that shows, null while none does (UI thread only; the
    // monitor asks the frame's flag whether one shows).
    CDlgWait* WaitWindow() const { return m_waitWindow; }

    // ---- messages of other programs, held while a wait window works (frame/FrameMessages.cpp) ----
    LRESULT OnSettingsChanged(WPARAM wParam, LPARAM lParam);
    void OnSettingsChangedCommand();
    // Holds a posted command, or hands a key to the lock window; TRUE when taken.
    BOOL HoldMessage(const MSG* pMsg);
    void ReleaseHeldMessages();
    LRESULT OnHeldText(WPARAM, LPARAM);
    // A Notify command, or a path to open (clearFirst: it replaces the list).
    void RunHandedOverItem(const CString& item, BOOL clearFirst);

    // ---- commands (frame/FrameCommands.cpp): the message map, the commands
    // that are one call by number (OneCallCommand), and the dialogs and programs ----
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handler) override;
    void ShowStreams(), ShowBookmarks(), RunLanguageChooser();

    // ---- playback (frame/FramePlayback.cpp) ----
    void InitSoundSystem(), RestartCurrentTrack(BOOL keepPosition);
    void OnPlayPause(), OnStop(), OnPositionChanged(), QueueSelectedNext();
    void OnFastForwardRepeat(), OnRewindRepeat(), OnForwardPress(), OnRewindPress();
    LRESULT OnPlayerNotify(WPARAM state, LPARAM error);
    LRESULT OnEngineFailed(WPARAM, LPARAM), OnTerminationRequest(WPARAM, LPARAM);
    // The played-tracks log: the record of the track that just started; the file deleted.
    void WriteLogRecord(), DeleteLogFile();

    // ---- modes and lists (frame/FramePlayOrders.cpp; the orders: playlist/) ----
    void OnPlayFavorites(), OnManageFavorites(), ToggleSkipMode(), OnListChoiceTimer();
    // The favorites source chooser ("Manage favorites", frame/FrameFavorites.cpp); TRUE when it confirmed.
    BOOL ChooseFavoritesSource();

    // ---- hardware buttons (frame/FrameButtons.cpp; the keys: keys/HardwareKeys.h) ----
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags), OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    LRESULT CaptureHardwareKeys(WPARAM foreground, LPARAM);

    // ---- pen, display power and lock (frame/FramePen.cpp) ----
    void SetDisplayPower(int mode), ShowFrameMenu(const POINT& point) override;
    void OnLock(), OnMenuButton(), OnTrayNotify(), OnToggleOnTop(), OnScreenOffTimer();
    LRESULT OnTrayMessage(WPARAM wParam, LPARAM lParam);

    // ---- volume, preamp, effects, bookmarks (frame/FrameVolume.cpp) ----
    void OnVolumeChanged(), OnPreampChanged(), OnHeldButtonReleased();
    void OnEffectPreset(), ChoosePreset(), NextPreset(), EditEffects(int page);
    void AddBookmarkWithDialog(), CreateAutoBookmark(), UpdateEffectLabel();

    // ---- alarm clock and phone commands (frame/FrameAlarm.cpp, frame/FramePhone.cpp) ----
    void OnAlarmDialog(), OnSnooze(), OnWakeUp(), OnAlarm(), OnPowerOff(), OnCallResumeTimer();

    // ---- playlist commands (frame/FramePlaylist.cpp, frame/FramePlaylistFiles.cpp, frame/FrameFavorites.cpp) ----
    void UpdateListNameLabel(), StopCommandRepeat();
    void DeleteEntryFile(), OnSavePlaylist(), OnSavePlaylistAs();
    LRESULT OnPlaylistSaveFailed(WPARAM, LPARAM);
    BOOL SortPlaylist(UINT command), RelabelEntries(UINT command);
    // The rows as the player's own playlist; FALSE after the error box.
    BOOL WritePlaylist(const CString& path);
    // The error box for a list file that could not be written (error: its
    // last error); a full disk says so with diskFullText.
    void ShowFileError(const CString& path, DWORD error, UINT diskFullText);
    void OnSortedPlay(BOOL restore);

    // ---- track information (trackinfo/TrackInfoDisplay.h) ----
    CTrackInfoDisplay& TrackInfo() { return m_trackInfo; }
    LRESULT OnRefreshTrack(WPARAM, LPARAM), OnStreamTitle(WPARAM, LPARAM);
    LRESULT OnSendToday(WPARAM, LPARAM), OnStatusTimerAsked(WPARAM on, LPARAM);
    // The status timer started (on) or ended; the UI thread only.
    void SetStatusTimer(BOOL on);
    BOOL OnUiThread() const;

    // ---- screens and skins (frame/FrameScreens.cpp) ----
    BYTE LoadSkinToShow();
    // UI thread only: takes the list's lock, then g_coverLock, for the layout.
    void ApplyScreen(BYTE screen);
    // The screen commands cycle through the extended list (Skin\Extended).
    BOOL UsesExtendedScreenList() const override;
    int GetExtendedScreenCount() const override;
    // Shows screen target (with the extended list: entry target, loading its skin first).
    void SwitchToScreen(BYTE target), RotateDisplay(BOOL right);
    // How many screens the screen commands switch between (the extended entries, or the skin's screens).
    int SwitchableScreenCount() const;
    void EnterFullScreen(BOOL force), LeaveFullScreen(), CreateSkinFont(BOOL redraw);
    BOOL HasFullScreenFlags() const;
    void BeginModal(), EndModal(), ApplyPendingScreenChange();
    // The alarm screen, the screen shown before kept for the alarm's end.
    void ShowAlarmScreen();
    LRESULT OnAlarmEnded(WPARAM, LPARAM);
    void OnChooseScreen(), OnChooseSkin(), OnLoadSkinButton(), OnMinimize(), OnShowPlayer(), OnSkinChanged();
    void ShowInFront();  // a minimised frame restored first
    LRESULT OnSkinChangedMessage(WPARAM wParam, LPARAM lParam), OnFreeSkinImages(WPARAM wParam, LPARAM lParam);
    void OnSkinNotUsed(LPCTSTR name, const SkinSourceProblem& problem) override;
    LRESULT OnSkinNotUsedMessage(WPARAM wParam, LPARAM lParam), OnRebuildMenus(WPARAM wParam, LPARAM lParam);

    // ---- menus, control states and labels (frame/FrameMenus.cpp; the menus: menus/PlayerMenus.h) ----
    void CreateMenuBar();
    // Any thread: control setters are thread-safe; the menus follow on the UI thread.
    void UpdateControlStates();
    void UpdateModeLabels(), UpdateSleepLabel(), UpdateVolumeLabel(), UpdatePreampLabel();
    void SetOpenButtonCommands(), WireControls(), WireSkipButtons(), OnTogglePositionDisplay();
    // The press-and-release commands the layout overwrites, after every layout.
    void WirePressReleaseButtons();

    // ---- opening items (frame/FrameOpenItems.cpp; what opens where: startup/ItemOpener.h) ----
    void OnOpen(), OnAdd();
    void RunSetupWizard();  // frame/SetupWizard.cpp

    // ---- the controls of the skinned frame the player's code names ----
    CColorSlider &PositionSlider(), &VolumeSlider(), &PreampSlider(), &BatterySlider(), &SignalSlider();
    // A label by its skin element's name index (SkinLabelIndex and the keys of g_skinLabelKeys).
    CColorStatic& Label(int index);

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnTimer(UINT_PTR nIDEvent);
    BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct);
    void OnClose(), OnDestroy(), OnExit(), OnAppExit();
    void OnSize(UINT nType, int cx, int cy), OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    void OnLButtonDown(UINT nFlags, CPoint point), OnMouseMove(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point), OnLButtonDblClk(UINT nFlags, CPoint point);
    void OnEnterMenuLoop(BOOL bIsTrackPopupMenu), OnExitMenuLoop(BOOL bIsTrackPopupMenu);

    DECLARE_MESSAGE_MAP()

private:
    using OneCall = void (*)(CMainFrame&);
    // The records the track display and the frame's own work off the UI thread take (frame/FrameSettings.cpp).
    static TrackInfoSettings TrackInfoSettingsOf(const PlayerSettings& settings);
    static MonitorSettings MonitorSettingsOf(const PlayerSettings& settings);
    static OneCall OneCallCommand(UINT id);

    // ---- what the playlist tells (frame/FramePlaylist.cpp): the list box follows its rows ----
    void OnRowsReset() override, OnRowsAdded(int first) override, OnRowMoved(int from, int to) override;
    void OnRowRemoved(int row) override, OnRowRelabelled(int row) override;
    void OnSelectionChanged(int row, BOOL keepVisible) override, OnPlaylistChanged(PlaylistChange change) override;
    void OnPositionShown(int positionMs) override, OnTrackDisplayReleased() override;
    void OnPlaybackStopping() override, OnEngineNeeded() override;
    BOOL RunLongWork(const PlaylistWork& work, int* result) override;
    BOOL AskBeforeReplacingRecentList() override;
    void OnPlayAgain() override;

    // ---- what the playback tells (frame/FramePlayback.cpp, frame/MonitorThread.cpp) ----
    void OnTrackStarted() override, OnTrackStopped() override;
    // The monitor thread's track end: the alarm's file, else the playlist's.
    void OnTrackEnded() override;
    void OnTrackFailed(const CString& path) override, OnMonitorPass(int pass, BOOL newTrack) override;
    void OnLateTrackOpened(BOOL started) override;
    // Keeps the device awake, scrolls the track labels, wakes the Today item.
    void OnMonitorRound() override;

    // ---- the pre-copy (frame/FramePreCopy.cpp; the copies: playback/PreCopier.h) ----
    // The monitor's seventh pass of a track: copy the next file in the
    // background; FALSE when the track has not started yet (asked again).
    BOOL StartPreCopy();
    void OnPreCopyProgress(const CString& text) override, OnPreCopyFailed(const CString& text) override;
    void WaitForPreCopyInWindow() override;

    // ---- steps (start-up: FrameStartup.cpp; the rest in their concern's file) ----
    void SetUpSliders(), AddTrayIcon(), ClearPublishedState(), EnterModalRun(), LeaveModalRun();
    void RunNotifyCommand(const CString& text);
    // Fast forward and rewind by one step (direction 1 or -1); next (1) or
    // previous (-1) track; the release of a tap-and-hold forward or back button.
    void SpoolStep(int direction), StepTrack(int direction), EndTapOrHold(int direction);
    PlayLogTexts LogTexts();
    void OnStatusTimer();
    // Volume and preamp (frame/FrameVolume.cpp): one step of the volume, or of the preamp with
    // SwapVolSliders, and that slider at a level; a held button's repeating step; "Preamp|%d" to Today.
    void StepLevel(int direction), ShowLevel(int position), StartHeldRepeat(UINT command), SendPreampToToday();

    // Every favorite as one list, then played or shown (restore: at the entry of the last run).
    void PlayAllFavorites(BOOL shuffled, BOOL restore);
    // Runs a command now and again every 500 ms until its button is released.
    void RepeatCommand(UINT command);
    void OnModeCommand(BOOL shuffle, BOOL alternative);
    // Next (1) or previous (-1) list, read 1111 ms after the last press.
    void StepList(int direction);

    // What plays stops for a snooze or the power key (stopAll: the alarm's list too).
    void StopForSleep(BOOL stopAll);
    // The device goes off (the power key); a gesture begun before is forgotten.
    void SwitchDeviceOff();

    // ---- state ----
    // What the objects below ask of the window and tell it (frame/FrameHosts.h): made first.
    FrameObjectHosts m_objectHosts{*this};
    // The playlist is made first and ends last: the playback's monitor reads
    // it until the playback has ended. The pre-copier plays copies for it.
    CPreCopier m_preCopier{this};
    CPlaylist m_playlist;
    CPlayback m_playback;
    CHardwareKeys m_keys;
    CVolumeControl m_volume;
    CAlarmClock m_alarm;
    CPhoneWatch m_phone;
    // Made after the playlist and the playback, which its worker reads, and ended before them.
    CTrackInfoDisplay m_trackInfo;
    CListCommands m_listCommands{m_playlist, m_playback, m_objectHosts.listCommands};
    // The start but for its windows, and what opens where (the UI thread's).
    CStartRestore m_start;
    CItemOpener m_opener;
    CPlayerMenus m_menus;  // reads the playlist, the playback and the favorites
    CCeCommandBar m_commandBar;  // the menu bar: the main and control menus' buttons
    int m_refreshTimer = -1;  // the status timer as the track display last restarted it
    // The settings read off the UI thread: by the monitor and by what the
    // playlist tells from there (frame/MonitorSettings.h).
    CSettingsSnapshot<MonitorSettings> m_monitorSettings;
    // The wait window that shows (UI thread), and whether one does (any thread).
    CDlgWait* m_waitWindow = nullptr;
    std::atomic<bool> m_waitWindowShows{false};
    // The label of the wait window that waits for a copy, null while none
    // does: the copy shows its progress there.
    std::atomic<CColorStatic*> m_copyProgressLabel{nullptr};
    BOOL m_preCopyStarted = FALSE;  // monitor thread only
    // What the dialogs and the remote core ask; made after the playlist, which the choosers read through it.
    FrameDialogHosts m_dialogHosts{*this};
    // Commands and texts held while a wait window works and, for texts, until the start-up has run.
    CHeldMessages m_held{m_objectHosts.held};
    // The display's wake-up timer (TimerWakeUpEnd), or the resume after a call (TimerCallResume); -1 none.
    int m_wakeTimer = -1;
    WORD m_busyLevel = 0;
    // Inside the busy bracket (the UI thread writes it; the monitor reads it).
    std::atomic<int> m_suspended{0};
    // The frame's own modal runs on the UI thread (dialogs between BeginModal and EndModal, wait windows):
    // a close that arrives inside one waits for the outermost to end (OnClose).
    int m_modalLevel = 0;
    BOOL m_closePending = FALSE;
    std::atomic<int> m_foreground{1};
    int m_initialising = 0;
    SkipMode m_skipMode = SkipTracks;  // which pair of skip buttons skips lists
    int m_listChoiceTimer = -1;
    int m_lastSavedPos = 0;  // where the monitor last saved the position (Restore\LastPos)
    int m_statusTimer = -1;
    HICON m_icon = nullptr, m_trayIcon = nullptr;
    DWORD m_startTime = 0;
};

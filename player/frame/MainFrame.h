// MainFrame.h: CMainFrame, the player's one window. It embeds the skin and
// every skin control (through its base, the skinned frame), coordinates the
// playback (m_playback) with the playlist and the play orders it holds, and
// takes every command of the player by number: from the skin controls, the
// menus, the button actions, other programs (WM_COPYDATA), the settings
// editor (WM_PLAYER_SETTINGSCHANGED) and itself.
//
// The frame's code is split by concern, all in frame/: its life, start-up
// and messages, playback and the monitor's passes, and one file per further
// concern (play orders, buttons, pen, volume, alarm, phone, pre-copy,
// playlist, favorites, screens, menus, opening items).
// Each concern's state is a base of the frame with its own header
// (ScreenState.h, ...), with what works on that state
// alone; what works on more of the frame is declared here.
// The dialogs never see the frame: it hands each the small host interface
// it needs (frame/FrameHosts.cpp) when it makes it.
//
// The level and effect (m_volume), the alarm clock (m_alarm) and the phone
// watch (m_phone) are objects of their own; the frame implements what they
// ask (IVolumeListener, IAlarmListener, IPhoneListener) privately.
//
// The playlist (its entries, rows, orders and modes, and their lock) is
// m_playlist's; the frame listens to it (IPlaylistListener) and its list box
// follows the rows. The playback (the engine, what plays, the track end and
// the monitor thread) is m_playback's; the frame listens to it
// (IPlaybackListener) and keeps the reactions: labels, list selection, the
// controls. The track information (its labels, the cover, the worker that
// reads it, the Remote and Today values) is m_trackInfo's
// (trackinfo/TrackInfoDisplay.h); the frame listens to it (ITrackInfoListener).
//
// Threads: the UI thread runs everything but the monitor thread's track-end
// handling (OnTrackEnded) and its periodic work (OnMonitorPass,
// OnMonitorRound); both hold the list's lock (playlist/Playlist.h) while they
// touch the playlist. The engine is guarded by the playback's own lock,
// taken after the list's.
#pragma once

#include <atomic>
#include <vector>

#include "alarm/AlarmClock.h"
#include "alarm/IAlarmListener.h"
#include "dialogs/IFavoritesHost.h"
#include "dialogs/IOpenHost.h"
#include "frame/ButtonPenState.h"
#include "frame/FrameIds.h"
#include "frame/MenuState.h"
#include "frame/ScreenState.h"
#include "HandOverParts.h"
#include "kernel/Collections.h"
#include "kernel/Thread.h"
#include "phone/IPhoneListener.h"
#include "phone/PhoneWatch.h"
#include "playback/IEffectHost.h"
#include "playback/IPlaybackListener.h"
#include "playback/IPlaylistReader.h"
#include "playback/IPreCopyListener.h"
#include "playback/Playback.h"
#include "playback/PlayLog.h"
#include "playback/PreCopier.h"
#include "playlist/IPlaylistListener.h"
#include "playlist/Playlist.h"
#include "remote/IRemoteHost.h"
#include "skin/SkinFrameWnd.h"
#include "SkipMode.h"
#include "StartItemKind.h"
#include "trackinfo/ITrackInfoListener.h"
#include "trackinfo/TrackInfoDisplay.h"
#include "volume/IVolumeListener.h"
#include "volume/VolumeControl.h"

class CDlgOpen;
enum WaitJob : DWORD;

class CMainFrame : public CSkinFrameWnd, public ScreenState, public ButtonPenState, public MenuState,
                   public IPreCopyListener, public IPlaybackListener, public IPlaylistListener,
                   private ITrackInfoListener, private IVolumeListener, private IAlarmListener, private IPhoneListener {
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

    // ---- messages held while a wait window works (frame/FrameMessages.cpp) ----
    // While a wait window other than the lock runs the frame's jobs, commands
    // posted to the frame and texts of other programs wait; once it has
    // closed they are posted again, in the order they came. Texts of other
    // programs also wait for the deferred start-up (OnAutoStart), which lists
    // the command line's item and the start state: a file handed over by a
    // second start meanwhile comes after them instead of being replaced.
    BOOL HoldsMessages() const;
    BOOL HoldsTexts() const { return HoldsMessages() || !m_startedUp; }
    // Holds a posted command, or hands a key to the lock window; TRUE when taken.
    BOOL HoldMessage(const MSG* pMsg);
    void ReleaseHeldMessages();
    LRESULT OnHeldText(WPARAM, LPARAM);
    LRESULT OnPlaylistSaveFailed(WPARAM, LPARAM);
    // What a WM_COPYDATA text asks: Notify commands and paths to open, one
    // or several (CPlayerCommandLine::ItemsOf).
    void RunCopyDataText(CString text);
    // A Notify command, or a path to open (clearFirst: it replaces the list).
    void RunHandedOverItem(const CString& item, BOOL clearFirst);
    struct HeldMessage {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        CString text;
    };
    std::vector<HeldMessage> m_heldMessages;  // UI thread only
    std::vector<CString> m_heldTexts;          // posted again, waiting for WM_PLAYER_HELDTEXT
    CHandOverParts m_handOverParts;            // the parts of a long hand-over text taken so far

    // ---- dialog and program commands (frame/FrameCommands.cpp) ----
    void ShowErrorList();
    void ShowAbout();
    void ShowPresetsManager();
    void ShowStreams();
    void ShowBookmarks();
    void RunSettingsEditor();
    void RunLanguageChooser();

    // ---- the playlist (playlist/Playlist.h) and the playback (playback/Playback.h) ----
    // The playlist is made first and ends last: the playback's monitor reads
    // it until the playback has ended. The pre-copier plays copies for it.
    CPreCopier m_preCopier{this};
    CPlaylist m_playlist;
    CPlayback m_playback;
    // The level and the live effect (volume/), and the alarm clock with the
    // sleep timer (alarm/), and the watch over the phone lines (phone/);
    // the frame shows them and keeps their timers.
    CVolumeControl m_volume;
    CAlarmClock m_alarm;
    CPhoneWatch m_phone;
    CVolumeControl& Volume() { return m_volume; }
    CAlarmClock& Alarm() { return m_alarm; }
    CPhoneWatch& Phone() { return m_phone; }
    // What the playlist tells (frame/FramePlaylist.cpp): the list box follows
    // its rows, the window the rest.
    void OnRowsReset() override;
    void OnRowsAdded(int first) override;
    void OnRowMoved(int from, int to) override;
    void OnRowRemoved(int row) override;
    void OnRowRelabelled(int row) override;
    void OnSelectionChanged(int row, BOOL keepVisible) override;
    void OnPlaylistChanged(PlaylistChange change) override;
    void OnPositionShown(int positionMs) override;
    void OnTrackDisplayReleased() override;
    void OnPlaybackStopping() override;
    void OnEngineNeeded() override;
    BOOL RunLongWork(const PlaylistWork& work, int* result) override;
    BOOL AskBeforeReplacingRecentList() override;
    void OnPlayAgain() override;

    // ---- playback (frame/FramePlayback.cpp) ----
    void InitSoundSystem();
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
    LRESULT OnEngineFailed(WPARAM, LPARAM);
    LRESULT OnTerminationRequest(WPARAM, LPARAM);
    // What the playback tells (frame/FramePlayback.cpp, frame/MonitorThread.cpp).
    void OnTrackStarted() override;
    void OnTrackStopped() override;
    // The monitor thread's track end (frame/MonitorThread.cpp): the alarm's
    // file, else the playlist's.
    void OnTrackEnded() override;
    void OnTrackFailed(const CString& path) override;
    void OnMonitorPass(int pass, BOOL newTrack) override;
    // Keeps the device awake, scrolls the track labels, wakes the Today item.
    void OnMonitorRound() override;
    // The played-tracks log record of the track that just started.
    void WriteLogRecord();
    void DeleteLogFile();

    // ---- modes and lists (frame/FramePlayOrders.cpp; the orders: playlist/) ----
    void OnShuffleMode();
    void OnShuffleModeAlt();
    void OnStepShuffleMode();
    void OnRepeatMode();
    void OnRepeatModeAlt();
    void OnStepRepeatMode();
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
    // The ButtonAction a key is bound to (8: the key keeps its system meaning).
    BYTE MapKeyToAction(UINT key) const;
    // The key-up column of the action table; repeat is 1 for swipes and repeats.
    void ExecuteButtonAction(BYTE action, BOOL repeat);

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
    void CreateAutoBookmark();
    void UpdateEffectLabel();

    // ---- alarm clock commands (frame/FrameAlarm.cpp; the clock: alarm/AlarmClock.h) ----
    void OnAlarmDialog();
    void OnSnooze();
    void OnWakeUp();
    void OnAlarm();
    void OnPowerOff();

    // ---- phone lines (frame/FramePhone.cpp; the watch: phone/PhoneWatch.h) ----
    void ResetPhoneLines();
    void OnCallResumeTimer();

    // ---- pre-copy (frame/FramePreCopy.cpp; the copies: playback/PreCopier.h) ----
    // The monitor's seventh pass of a track: copy m_nextFile in the background.
    void StartPreCopy();
    void OnPreCopyProgress(const CString& text) override;
    void OnPreCopyFailed(const CString& text) override;
    void WaitForPreCopyInWindow() override;
    // The label of the wait window that waits for a copy (WaitJobPreCopy,
    // WaitJobWaitPreCopy, WaitJobResumePreCopy), null while none does: the
    // copy shows its progress there.
    std::atomic<CColorStatic*> m_copyProgressLabel{nullptr};
    // The monitor has started the pre-copy of the track after this one
    // (monitor thread only).
    BOOL m_preCopyStarted = FALSE;

    // ---- the hosts the frame hands its dialogs (frame/FrameHosts.cpp) ----
    // Each is a small object over this frame that does what its dialogs ask
    // as the frame itself would.
    class EffectHost final : public IEffectHost {
    public:
        explicit EffectHost(CMainFrame& frame) : m_frame(frame) {}
        EffectPreset& LiveEffect() override;
        void ApplyEffectWhilePlaying() override;
        int PresetIndex() const override;
        void SetPresetIndex(int index) override;

    private:
        CMainFrame& m_frame;
    };
    class OpenHost final : public IOpenHost {
    public:
        explicit OpenHost(CMainFrame& frame) : m_frame(frame) {}
        CString CurrentFile() const override;
        BOOL InChangerMode() const override;
        BOOL StartsListAtRandom() const override;
        int DrawRandom(int count) override;
        CString AudiobookLastFile(const CString& listKey) const override;
        CString RecentPlaylistPath() const override;
        void FlushPlaylistWrites() override;
        BOOL ChangeFavoritesSources(CWnd* parent) override;

    private:
        CMainFrame& m_frame;
    };
    class FavoritesHost final : public IFavoritesHost {
    public:
        explicit FavoritesHost(CMainFrame& frame) : m_frame(frame) {}
        CString FavoritesFile() const override;
        void SetFavoritesFile(const CString& file) override;
        void SwitchFavoritesFile(const CString& file) override;

    private:
        CMainFrame& m_frame;
    };
    // The folder and file choosers' reader of lists while the frame lives.
    class ChooserReader final : public IPlaylistReader {
    public:
        explicit ChooserReader(CMainFrame& frame);
        ~ChooserReader();
        int ReadPlaylistInto(const CString& path, CStringArray* paths, CStringArray* labels) override;

    private:
        CMainFrame& m_frame;
    };
    // The remote core's media-player objects' view of the player.
    class RemoteHost final : public IRemoteHost {
    public:
        explicit RemoteHost(CMainFrame& frame) : m_frame(frame) {}
        CPlayback& Playback() override;
        int ListCount() const override;
        int SelectedRow() const override;
        CString ListPath() const override;
        void SelectPlayingRow() override;
        CString TrackTitle() override;
        int VolumePosition() override;
        void SetVolumePosition(int position) override;
        BYTE RepeatMode() const override;
        BYTE ShuffleMode() const override;
        void RunCommand(UINT id) override;

    private:
        CMainFrame& m_frame;
    };
    EffectHost m_effectHost{*this};
    OpenHost m_openHost{*this};
    FavoritesHost m_favoritesHost{*this};
    ChooserReader m_chooserReader{*this};
    RemoteHost m_remoteHost{*this};

    // ---- playlist commands (frame/FramePlaylist.cpp, frame/FramePlaylistFiles.cpp, frame/FrameFavorites.cpp) ----
    void UpdateListNameLabel();
    // The list box's selection, which the user's tap chose, to the playlist.
    void TakeListBoxSelection();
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
    // The rows as the player's own playlist; FALSE after the error box.
    BOOL WritePlaylist(const CString& path);
    // The error box for a list file that could not be written (error: its
    // last error), naming the file the user finds; a full disk says so with
    // diskFullText.
    void ShowFileError(const CString& path, DWORD error, UINT diskFullText);
    void OnSortedPlay(BOOL restore);
    void OnSortedPlayCommand();
    void OnShufflePlay();

    // ---- track information (trackinfo/TrackInfoDisplay.h) ----
    CTrackInfoDisplay& TrackInfo() { return m_trackInfo; }
    LRESULT OnRefreshTrack(WPARAM, LPARAM);
    LRESULT OnStreamTitle(WPARAM, LPARAM);

    // ---- screens and skins (frame/FrameScreens.cpp) ----
    // Loads CVellPlayerApp::m_skinToLoad (the built-in skin when it cannot be
    // read); returns the screen to show: the application's screen number, or
    // 1 when the skin has no such screen.
    BYTE LoadSkinToShow();
    // UI thread only: takes the list's lock, then g_coverLock, for the layout.
    void ApplyScreen(BYTE screen);
    // The screen commands cycle through the extended list (Skin\Extended).
    BOOL UsesExtendedScreenList() const override;
    int GetExtendedScreenCount() const override;
    // Shows screen target (with the extended list: entry target, loading its skin first).
    void SwitchToScreen(BYTE target);
    void RotateDisplay(BOOL right);
    // How many screens the screen commands switch between (the extended
    // entries, or the skin's screens).
    int SwitchableScreenCount() const;
    void EnterFullScreen(BOOL force);
    void LeaveFullScreen();
    void CreateSkinFont(BOOL redraw);
    void BeginModal();
    void EndModal();
    BOOL HasFullScreenFlags() const;
    void ApplyPendingScreenChange();
    void ShowAlarmScreen() override;
    LRESULT OnAlarmEnded(WPARAM, LPARAM);
    void OnNextScreen();
    void OnPrevScreen();
    void OnChooseScreen();
    void OnChooseSkin();
    void OnLoadSkinButton();
    void OnRotateLeft();
    void OnRotateRight();
    void OnMinimize();
    // In front, a minimised frame restored first.
    void ShowInFront();
    void OnShowPlayer();
    void OnSkinChanged();
    LRESULT OnSkinChangedMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnFreeSkinImages(WPARAM wParam, LPARAM lParam);
    // A skin that could not be used (any thread that loads): the reason goes
    // to the error list, and the user reads IDS_MISSING_SKIN_ERROR once per skin in a run,
    // once the start-up is done and no wait window works. The skin a fresh
    // installation names, which nobody chose and is not there, stays quiet.
    void OnSkinNotUsed(LPCTSTR name, const SkinSourceProblem& problem) override;
    LRESULT OnSkinNotUsedMessage(WPARAM wParam, LPARAM lParam);

    // ---- menus, control states and labels (frame/FrameMenus.cpp) ----
    // On the UI thread the menus are rebuilt at once (after the popup menu on
    // screen has closed); other threads post WM_PLAYER_REBUILDMENUS.
    void BuildMenus();
    void CreateMenuBar();
    // Any thread: control setters are thread-safe; the menus follow on the UI thread.
    void UpdateControlStates();
    void UpdateModeLabels();
    void UpdateSleepLabel();
    void UpdateVolumeLabel();
    void UpdatePreampLabel();
    void SetOpenButtonCommands();
    void WireControls();
    // The press-and-release commands the layout overwrites, after every layout.
    void WirePressReleaseButtons();
    // The skip buttons for m_skipMode: the symbols of both pairs and the
    // commands of the pair that skips lists (the other pair's commands
    // follow the play state, UpdateControlStates).
    void WireSkipButtons();
    void OnTogglePositionDisplay();
    LRESULT OnRebuildMenus(WPARAM wParam, LPARAM lParam);

    // ---- opening items (frame/FrameOpenItems.cpp) ----
    void OpenItem(LPCTSTR path, BOOL clearFirst, BOOL startup);
    // The items of one start or hand-over. One alone opens as OpenItem opens
    // it; of several, the files, folders, playlists and streams go to the
    // list together, in their order (AppendItems), and the others (Notify
    // commands, favorites files, skins) are left in *others, to run after.
    void OpenStartItems(const std::vector<CString>& items, BOOL clearFirst, BOOL startup,
                        std::vector<CString>* others);
    // Files, folders, playlists and streams appended to the list as one
    // batch (CPlaylist::Append); clearFirst empties the list first. With
    // startup only the entries fill, in the order to list them
    // (m_startItemKind PathStream: the start-up lists them as they are).
    // The first missing and the first unsupported item are shown.
    void AppendItems(const std::vector<CString>& items, BOOL clearFirst, BOOL startup);
    void OnOpen();
    void OnAdd();
    // A bookmark's file at its position, then played or shown; 1 when the change was refused.
    int OpenFileAt(CString file, CString list, int positionMs);

    // ---- setup wizard (frame/SetupWizard.cpp) ----
    void RunSetupWizard();

    // ---- the controls of the skinned frame the player's code names ----
    CColorSlider& PositionSlider();
    CColorSlider& VolumeSlider();
    CColorSlider& PreampSlider();
    CColorSlider& BatterySlider();
    CColorSlider& SignalSlider();
    // A label by its skin element's name index (SkinLabelIndex and the keys of g_skinLabelKeys).
    CColorStatic& Label(int index);

    // ---- frame state ----
    // The display's wake-up timer (TimerWakeUpEnd), or the resume after a
    // call (TimerCallResume); -1 none.
    int m_wakeTimer = -1;
    WORD m_busyLevel = 0;
    int m_suspended = 0;
    // The frame's own modal runs on the UI thread (dialogs between BeginModal and EndModal, wait windows):
    // a close that arrives inside one waits for the outermost to end (OnClose).
    int m_modalLevel = 0;
    BOOL m_closePending = FALSE;
    void EnterModalRun();
    void LeaveModalRun();
    std::atomic<int> m_foreground{1};
    int m_initialising = 0;
    BOOL m_startedUp = FALSE;  // OnAutoStart has run
    CString m_commandLineItem;
    // The command line's further items; what the start-up leaves of them
    // (Notify texts, favorites files, skins) runs after it.
    std::vector<CString> m_commandLineMore;
    StartItemKind m_startItemKind = StartItemNone;
    // Which pair of skip buttons skips lists.
    SkipMode m_skipMode = SkipTracks;
    int m_listChoiceTimer = -1;
    // Where the monitor last saved the position (Restore\LastPos).
    int m_lastSavedPos = 0;
    int m_statusTimer = -1;
    HICON m_icon = nullptr;
    HICON m_trayIcon = nullptr;
    DWORD m_startTime = 0;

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
    void OnEnterMenuLoop(BOOL bIsTrackPopupMenu);
    void OnExitMenuLoop(BOOL bIsTrackPopupMenu);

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
    // Shut-down steps.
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
    // Volume and preamp (frame/FrameVolume.cpp): one step of the volume, or
    // of the preamp with SwapVolSliders; a held button's repeating step; the
    // live effect to the engine, the preamp slider and the Effects button;
    // "Preamp|%d" to a Today item that takes it.
    void StepLevel(int direction);
    void StartHeldRepeat(UINT command);
    void SendPreampToToday();
    // The playing file and position, else the selected entry's; FALSE for neither.
    BOOL GetBookmarkPoint(CString& file, DWORD& positionMs);

    // Playlist files: the save chooser's name (".vpl" appended).
    BOOL ChoosePlaylistName(const CString& start, CString& name, CString* folder);
    // Every favorite as one list, then played or shown (restore: at the entry of the last run).
    void PlayAllFavorites(BOOL shuffled, BOOL restore);

    // Playlist steps (frame/FramePlaylist.cpp).
    // Runs a command now and again every 500 ms until its button is released.
    void RepeatCommand(UINT command);
    void MoveEntry(CPlaylist::RowMove move);

    // List steps (frame/FramePlayOrders.cpp).
    // The selection list of the shuffle or repeat modes; TRUE when a mode was chosen.
    BOOL ChooseMode(BOOL shuffle);
    void OnModeCommand(BOOL shuffle, BOOL alternative);
    // Next (1) or previous (-1) list, read 1111 ms after the last press.
    void StepList(int direction);

    // Opening steps (frame/FrameOpenItems.cpp).
    // The file chooser's files at path (MRU\OtherFilesPath when empty); FALSE when none were chosen.
    BOOL ChooseFiles(const CString& path, CStringArray& files);
    // A new list plays (AutoPlay) or shows.
    void PlayOrShowNewList();
    // After opening into the list: play from startRow when opened files
    // play, else show the selection (or the track information while playing).
    void PlayOrShowOpened(int startRow);
    // What an Open result does; FALSE when the command ends without its closing steps.
    BOOL OpenDialogResult(CDlgOpen& dialog);
    void AddDialogResult(CDlgOpen& dialog);
    // After a changer-mode result: an empty list goes on to the next; play or show.
    void StartInChanger(BOOL noShuffleAll);

    // What the volume control tells (frame/FrameVolume.cpp).
    void OnRelativeVolumeChanged() override;
    void OnLiveEffectChanged() override;
    void StartRampTimer() override;
    void StopRampTimer() override;
    // What the alarm clock asks (frame/FrameAlarm.cpp).
    void StartAlarmTimer(AlarmTimer timer, UINT milliseconds) override;
    void StopAlarmTimer(AlarmTimer timer) override;
    void OnSleepStateChanged() override;
    void OnAlarmStarting() override;
    void MakeEngine() override;
    void OnAlarmFilePlaying(const CString& file) override;
    void PlayList() override;
    // Also the phone watch's, after a call.
    void BringPlayerToFront() override;
    void SwitchOffNow() override;
    // What plays stops for a snooze or the power key (stopAll: the alarm's list too).
    void StopForSleep(BOOL stopAll);
    // What the phone watch asks (frame/FramePhone.cpp).
    int DisplayState() const override;
    void PowerDisplay(int mode) override;
    BOOL IsInFront() const override;
    BOOL EndWakeTimer() override;
    void StartResumeTimer(UINT milliseconds) override;
    void PlayAfterCall() override;
    void ResetLinesLater() override;
    void OnPausedForCall() override;
    // What the track display tells (frame/FramePlaylist.cpp).
    void ShowListName() override;
    void OnTrackShowing() override;
    void OnTrackShown() override;
    void OnRestorePointWritten(int positionMs) override;
    // Made after the playlist and the playback, which its worker reads, and ended before them.
    CTrackInfoDisplay m_trackInfo{*this, m_playback, m_playlist, *this};
    int m_refreshTimer = -1;  // the status timer as the track display last restarted it
};

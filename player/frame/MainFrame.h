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
#include <mutex>
#include <set>
#include <utility>
#include <climits>
#include <mutex>
#include <vector>

#include "afx/CeCommandBar.h"
#include "kernel/Collections.h"
#include "kernel/Thread.h"
#include "playback/EffectPreset.h"
#include "playback/PlayLog.h"
#include "skin/SkinFrameWnd.h"
#include "user/WinTapi.h"

class CSoundEngine;
class CMainFrame;
class CDlgOpen;
enum WaitJob : DWORD;

// m_currentFavorite and the other favorite indices: no favorite.
constexpr int kNoFavorite = 0xFFFF;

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
    // What a WM_COPYDATA text asks: a Notify command, or a path to open.
    void RunCopyDataText(CString text);
    struct HeldMessage {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        CString text;
    };
    std::vector<HeldMessage> m_heldMessages;  // UI thread only
    std::vector<CString> m_heldTexts;          // posted again, waiting for WM_PLAYER_HELDTEXT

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
    // The random orders: the tracks of a list (favorite -1: the current
    // one), the lists of the favorites range, the tracks over all favorites.
    void BuildFileOrder(BOOL clear, int favorite = -1);
    void BuildListOrder();
    void BuildFavoritesOrder(CColorStatic* progressLabel);
    // The orders the modes need: behind the wait window, or directly.
    void RebuildPlayOrder();
    void BuildPlayOrders();
    void EnsurePlayOrder(BOOL withLabel);
    // A list index; -1 nothing more, -2 a list cannot be read, -3 order not ready.
    int GetNextTrackIndex(int direction, BOOL peek);
    void AdvanceAfterTrack(int direction);
    // 0; -1 the list is empty, -2 read error, -3 order not ready.
    int SelectNextList(int direction, BOOL preRead, BOOL userChange, BOOL load);
    BOOL LoadFavoriteList(int favorite, BOOL preRead);
    void SelectStartEntry(int entry);
    BOOL SelectCurrentFavorite(BOOL load);
    // Which lists the walk to another list may take (AutoBookmarkIgnoreMan/Auto).
    void GetListSkipRule(BOOL userChange, BOOL* takeMusic, BOOL* takeAudiobooks);
    // 0 when another list follows the current one, else -1 (-3: order not ready).
    int IsLastList(BOOL peek);
    // The step rule: the mode becomes mode - 1, then one step.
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
    // Every application key becomes a hot key of the window (the lock
    // window's, while another program is in front).
    void GrabAppKeysFor(HWND window);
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
    // Timer 7 from now, and off (minutes -1). The timer counts elapsed
    // wall-clock minutes since m_sleepTimerMark (Unix seconds), so ticks held
    // back while the frame is busy lose no time.
    void StartSleepTimer();
    void StopSleepTimer();
    // Ends the volume ramp (timer 8), the relative volume back to its start value.
    void StopVolumeRamp();
    // Registers the alarm notification at a local moment (seconds dropped).
    void RegisterAlarm(const SYSTEMTIME& when);
    int64_t m_sleepTimerMark = 0;

    // ---- phone lines (frame/FramePhone.cpp) ----
    void OpenPhoneLines();
    void ClosePhoneLines();
    void ResetPhoneLines();
    void OnCallResumeTimer();
    // LineCallback's work for a call's new state, and its pause step.
    void OnCallState(HCALL call, DWORD state);
    void PauseForCall();
    int m_displayWasOff = 0;  // the display was off when the call came in
    int m_wasForeground = 0;  // the player was in front when the call paused it

    // ---- pre-copy (frame/FramePreCopy.cpp) ----
    // One copy at a time, made by the copy thread (or by job 11 directly):
    // idle -> running -> done (complete, nobody plays it) -> played
    // (m_playedCopy, deleted when playback stops); a cancelled copy is deleted.
    // The copy thread writes m_copyRunning and m_copyDone; the UI thread, the
    // monitor and the wait window's tap set m_preCopyCancel. Source and target
    // change only while no copy thread lives.
    // The monitor's seventh pass of a track: copy m_nextFile in the background.
    void StartPreCopy();
    // OpenTrack's pre-copy rules for a file (not a stream): TRUE when the
    // copy is played instead, path becoming the copy's.
    BOOL UsePreCopiedFile(CString& path);
    // Cancels the copy and waits for its thread; deletes a done copy nobody plays.
    void StopPreCopy();
    // At the end: the played copy and the done copy are deleted.
    void DeletePreCopiedFiles();
    // The wait window's pre-copy jobs: copy m_preCopySource now (job 11);
    // wait for the background copy to end (job 12), letting a held copy go
    // on first (job 14).
    void PreCopyFile();
    void WaitForPreCopy(BOOL resume, CColorStatic* progressLabel);
    // Holds the copy thread at its next block boundary: TRUE once it waits
    // there, FALSE when it has ended (or did not stop within a second).
    BOOL HoldPreCopy();
    // "%d%% - Copying %s" once the copy has written a block, else empty;
    // the wait window's label shows it (an "&" of the name doubled).
    CString GetPreCopyProgress() const;
    // The file being copied, and the flag a tap on the wait window sets to
    // cancel the copy (it also marks a copy that failed).
    CString m_preCopySource;
    std::atomic<bool> m_preCopyCancel{false};
    CString m_copyTarget;  // PreCopyPath + "/" + the source's file name
    HANDLE m_copyThread = nullptr;
    std::atomic<bool> m_copyRunning{false};
    std::atomic<bool> m_copyDone{false};
    // Set: the copy goes on; reset: it stops at its next block boundary,
    // where it sets m_copyHeldEvent until it may go on.
    HANDLE m_copyGoEvent = nullptr;
    HANDLE m_copyHeldEvent = nullptr;
    std::atomic<int> m_copyPercent{-1};  // of the copy running, -1 before its first block
    // The label of the wait window that waits for the copy (jobs 11, 12 and
    // 14), null while none does: the copy shows its progress there.
    std::atomic<CColorStatic*> m_copyProgressLabel{nullptr};

    // ---- playlist (frame/FramePlaylist.cpp, frame/FrameSorting.cpp, frame/FramePlaylistFiles.cpp) ----
    void ClearPlaylist();
    int ReadPlaylist(const CString& path, BOOL countOnly, BOOL stoppable, CStringArray* paths, CStringArray* labels);
    // Appends entry index as a row of list (data word index); its label is
    // made again when empty or with PlaylistDisplay 2. *tagEngine is made on
    // first need; the caller destroys it after the batch.
    void ListEntry(CColorListBox* list, int index, CSoundEngine** tagEngine);
    // Entries first to last-1 (last -1: to the end); sorted 1 in the order of
    // DefaultSorting, else array order. toNextList: into m_nextOrder instead.
    void ListEntries(int sorted, int first, int last, BOOL toNextList);
    void ListEntriesSorted(int kind, int first, int last, BOOL toNextList);
    void ListEntriesShuffled(int first, int last);
    // The indices first to last-1 of paths (last -1: to the end) in the order
    // of sort kind 0 to 14; the file chooser sorts its own arrays with it.
    static void ComputeSortOrder(int kind, int first, int last, CStringArray* paths, CStringArray* labels,
                                 CDWordArray* order);
    // text: a path on entry, its label on return.
    static void MakeEntryLabel(CString& text, CSoundEngine** tagEngine);
    // The tag label of an MP3, MP2 or Ogg file in a label style; FALSE without one.
    static BOOL MakeTagLabel(CString path, BYTE style, CString* label, CSoundEngine** tagEngine);
    // A label as a row shows it: "&" doubled, "_" as a blank.
    static CString RowText(const CString& label);
    void UpdateListNameLabel();
    void CloseCurrentList();
    // Before every change of the list; FALSE when the change must not happen.
    BOOL ConfirmSaveModified();
    // After every change of the list.
    void SaveRecentPlaylist();
    // The list row's entry index (item data); -1 for no row.
    int EntryOfRow(int row) const;
    // The row that shows an entry; -1 for none.
    int RowOfEntry(int entry) const;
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

    // ---- playlist files (frame/FramePlaylistFiles.cpp) ----
    // Each reader appends the accepted entries of one file (or folder) to
    // paths and labels and returns how many it accepted; countOnly counts
    // without appending. An unreadable file gives 0 and one error-list line.
    int ReadDirectory(const CString& folder, CStringArray* paths, CStringArray* labels, BOOL countOnly,
                      BOOL stoppable);
    int ReadM3uPlaylist(const CString& path, CStringArray* paths, CStringArray* labels, BOOL countOnly);
    int ReadPlsPlaylist(const CString& path, CStringArray* paths, CStringArray* labels, BOOL countOnly);
    int ReadAsxPlaylist(const CString& path, CStringArray* paths, CStringArray* labels, BOOL countOnly);
    int ReadWplPlaylist(const CString& path, CStringArray* paths, CStringArray* labels, BOOL countOnly);
    int ReadRssFeed(const CString& path, CStringArray* paths, CStringArray* labels, BOOL countOnly);
    // An entry of a list in playlistFolder as a path of the host (a URL as it is).
    static CString ResolveEntryPath(CString entry, CString playlistFolder);
    // The rows as the player's own playlist; FALSE after the error box.
    BOOL WritePlaylist(const CString& path);
    // What follows the last "/" or "\" of a path (the whole path without one).
    static CString FileNameOf(const CString& path);
    // FALSE, with an error-list line, for a path that holds a TAB, CR or LF:
    // no line format of the player can store it.
    static BOOL CheckStorableName(const CString& path);

    // ---- favorites and audiobook marks (frame/FrameFavorites.cpp) ----
    BOOL IsAudiobookList();
    void UpdateAudiobookMark(DWORD positionMs, BOOL write);
    void RestoreLastEntry(BOOL fromFavorite);
    BOOL ReadFavoritesFile();
    void BuildFavoritesStructure(CColorStatic* progressLabel);
    // The lists under folder appended to the structure; the number of audio
    // files directly in folder.
    int ScanFavoritesFolder(const CString& folder, BOOL onlyPlaylists, BOOL subfolders, BOOL audiobook,
                            CColorStatic* progressLabel);
    BOOL ReadFavoritesCache();
    // Whether the start takes the structure from the cache (Settings\FavUpd).
    BOOL FavoritesCacheIsDue() const;
    void ReadAudiobookMarks();
    void WriteAudiobookMarks();
    // The stored position of a file in ms, 0 for none.
    int GetAudiobookPosition(const CString& path);
    void AddFavoritesRangeSorted();
    void AddFavoritesRangeShuffled();
    void OnSortedPlay(BOOL restore);
    void OnSortedPlayCommand();
    void OnShufflePlay();

    // ---- track information and publication (frame/FrameTrackInfo.cpp) ----
    void ShowSelectedEntry();
    // The information of the selected entry (on SelectedInfoThreadProc).
    void LoadSelectedEntryInfo();
    void UpdateTrackInfo(LPCTSTR path, BOOL prefetch);
    void UpdateNextTrackInfo();
    void UpdateLengthDisplay();
    void UpdatePositionDisplay(DWORD positionMs);
    void UpdateStreamStatus();
    // A stream stopped: its status leaves the labels and the Remote values.
    void ShowStoppedStream();
    LRESULT RefreshTrackDisplay(WPARAM wParam, LPARAM lParam);
    LRESULT OnStreamTitle(WPARAM wParam, LPARAM lParam);
    void StartTrackInfoThread(BOOL suspended);
    void StopTrackInfoThread();
    void ResumeTrackInfoThread();
    // Stops the worker that runs and starts proc as the next one (suspended:
    // resumed once the engine plays), all under m_trackInfoControl.
    void LaunchTrackInfoWorker(LPTHREAD_START_ROUTINE proc, int priority, BOOL suspended);
    // The stop itself, with m_trackInfoControl held.
    void StopTrackInfoThreadLocked();
    BOOL FindTodayItem();
    // One text to the Today item (nothing while it is not known).
    void SendTodayText(LPCTSTR text);
    // Advances the scrolling of the track labels one step (monitor thread).
    void ScrollTrackLabels();
    // The Cover label's picture for a track.
    void FindCover(const CString& path);
    // Deletes the nine HKCU\System\State\MediaPlayer values.
    static void DeleteMediaPlayerValues();
    // The texts of a track as the labels show them ("&" doubled).
    struct TrackTexts {
        CString title, album, artist, year, number, channels, rate, bitrate;
    };
    // An embedded cover picture as EngineTakePicture hands it over (freed with free).
    struct CoverData {
        CoverData() = default;
        CoverData(const CoverData&) = delete;
        CoverData& operator=(const CoverData&) = delete;
        ~CoverData() { Release(); }
        void Release();
        // Takes other's picture over; other is left empty.
        void TakeFrom(CoverData& other);
        void* data = nullptr;
        int size = 0;
        int format = 0;
    };
    // The cover picture the frame owns (the Cover label only points to it).
    struct CoverPicture {
        CoverPicture() = default;
        CoverPicture(const CoverPicture&) = delete;
        CoverPicture& operator=(const CoverPicture&) = delete;
        ~CoverPicture() { Reset(nullptr); }
        void Reset(CSkinBitmap* picture);
        CSkinBitmap* bitmap = nullptr;
    };
    // Reads a file's tag, format and picture: through the frame's open
    // engine (under g_playerMutex), or a temporary one.
    void ReadTrackTexts(const CString& path, BOOL frameEngine, TrackTexts& texts, CoverData& cover);
    // The track labels from texts, with the combination.
    void ShowTrackTexts(const TrackTexts& texts);
    // The Remote and MediaPlayer values of a new track and "TrackInfo" to the Today item.
    void PublishTrackInfo();
    // A Remote value, when WriteTrackInfos is set.
    static void WriteRemoteText(LPCTSTR name, LPCTSTR text);
    int m_position = 0;           // the last position read, ms
    int m_lastShownSecond = -1;   // -1: the next position update shows
    // The worker's handle and id, and the events' resets, change only under
    // m_trackInfoControl (the UI thread and the monitor both start and stop
    // workers). It is taken after g_playerMutex, never before it.
    std::mutex m_trackInfoControl;
    HANDLE m_trackInfoThread = nullptr;
    DWORD m_trackInfoThreadId = 0;
    CoverPicture m_coverPicture;  // the cover found for the current track
    CoverData m_coverData;                  // the current track's embedded picture
    // The next track's information, read ahead.
    CString m_nextInfoPath;
    TrackTexts m_nextInfo;
    CoverData m_nextCoverData;
    // The combined track text by the skin's format ("<separator>|part|part",
    // "\n" a line feed and "\I" a "|" in the separator; parts with %track%,
    // %artist%, %album%); the title alone without artist and album, else an
    // empty format gives an empty text.
    static CString CombineTrackTexts(const CString& format, const CString& title, const CString& artist,
                                     const CString& album);

    // ---- screens and skins (frame/FrameScreens.cpp) ----
    // Loads CVellPlayerApp::m_skinToLoad (the built-in skin when it cannot be
    // read); returns the screen to show: the application's screen number, or
    // 1 when the skin has no such screen.
    BYTE LoadSkinToShow();
    // UI thread only: takes g_playerMutex, then g_coverLock, for the layout.
    void ApplyScreen(BYTE screen);
    // The screen commands cycle through the extended list (Skin\Extended).
    BOOL UsesExtendedScreenList() const override;
    int GetExtendedScreenCount() const override;
    // Shows screen target (with the extended list: entry target, loading its skin first).
    void SwitchToScreen(BYTE target);
    void RotateDisplay(BOOL right);
    // The TrackCombination label from the TrackTitle, TrackArtist and TrackAlbum labels.
    void UpdateTrackCombination();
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
    // A skin that could not be used (any thread that loads): the reason goes
    // to the error list, and the user reads text 1282 once per skin in a run,
    // once the start-up is done and no wait window works. The skin a fresh
    // installation names, which nobody chose and is not there, stays quiet.
    void OnSkinNotUsed(LPCTSTR name, const SkinSourceProblem& problem) override;
    LRESULT OnSkinNotUsedMessage(WPARAM wParam, LPARAM lParam);
    std::mutex m_skinMessagesLock;
    std::vector<CString> m_skinMessages;  // texts not shown yet
    std::set<CString> m_skinsReported;    // names told this run

    // ---- menus, control states and labels (frame/FrameMenus.cpp) ----
    // On the UI thread the menus are rebuilt at once (after the popup menu on
    // screen has closed); other threads post WM_PLAYER_REBUILDMENUS.
    void BuildMenus();
    void CreateMenuBar();
    void DestroyMenus();
    // The seven submenus BuildMenus keeps, destroyed so the next build makes
    // them in the current language.
    void DestroySubmenus();
    void AddSortSubmenu(UINT textId, UINT ascendingCommand, UINT descendingCommand);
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
    // The command the Open button sends (by Settings\OpenCommand).
    UINT GetOpenButtonCommand() const;
    void OnTogglePositionDisplay();
    LRESULT OnRebuildMenus(WPARAM wParam, LPARAM lParam);

    // ---- opening items (frame/FrameOpenItems.cpp) ----
    void OpenItem(LPCTSTR path, BOOL clearFirst, BOOL startup);
    void OpenPathIntoList(LPCTSTR path, LPCTSTR label, int favoriteIndex, BOOL startup);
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
    // The engine told of a track's end (TrackEndCallback) and no stop of the
    // frame's own has overtaken it since: the monitor moves on one track only
    // for such an end. Taken by the monitor, cleared by every stop the frame
    // makes, both under g_playerMutex; kept while the player is paused.
    std::atomic<bool> m_trackEnded{false};
    CString m_playedCopy;  // the pre-copied file being played, deleted after it

    // ---- playlist and orders ----
    CStringArray m_entryPaths;
    CStringArray m_entryLabels;
    // Positions, ranges and counts are 32-bit: a list may hold more than 65535 entries.
    CDWordArray m_playOrder;  // entry indices; with shuffle 4 favorite x 65536 + entry
    int m_orderPos = 0;
    CDWordArray m_listOrder;  // favorite indices
    int m_listOrderPos = 0;
    int m_favRangeFirst = 0;  // the favorites lists changer mode walks
    int m_favRangeLast = -1;
    // The next list of changer mode, read ahead for the next track's information.
    CStringArray m_nextPaths;
    CStringArray m_nextLabels;
    CDWordArray m_nextOrder;
    int m_nextFavorite = 0xFFFF;  // 0xFFFF none
    CString m_listPath;
    CString m_recentPlaylistName;
    int m_listReplaced = 0;
    int m_currentFavorite = 0;  // 0xFFFF none
    // Audiobooks: lower-cased list path -> its last file; lower-cased file path -> position in ms.
    CMapStringToString m_listLastFile;
    CMapStringToPtr m_audiobookPositions;
    // Every audio file of the audiobook sources, while the structure is built.
    CStringArray* m_audiobookFiles = nullptr;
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
    // The frame's own modal runs on the UI thread (dialogs between BeginModal and EndModal, wait windows):
    // a close that arrives inside one waits for the outermost to end (OnClose).
    int m_modalLevel = 0;
    BOOL m_closePending = FALSE;
    void EnterModalRun();
    void LeaveModalRun();
    int m_displayState = 0;
    std::atomic<int> m_foreground{1};
    int m_screenChangePending = 0;
    int m_initialising = 0;
    BOOL m_startedUp = FALSE;  // OnAutoStart has run
    int m_onTopMode = 0;
    CString m_commandLineItem;
    int m_startItemKind = 0;
    int m_appKeyCount = 0;
    UINT m_heldKey = 0;
    int m_keyDown = 0;
    int m_hotkeyState = 0;       // 0, 1 key capture open, 2 application keys grabbed as hot keys
    BYTE m_pressedKeys[256]{};   // keys seen going down (1) and not yet up
    CDWordArray m_keyBuffer;     // key downs held back from the default processing
    int m_screenTimer = -1;
    int m_statusTimer = -1;
    int m_alarmTimer = -1;
    int m_sleepTimer = -1;
    int m_repeatTimer = -1;
    int m_longPressTimer = -1;
    int m_wakeTimer = -1;
    int m_refreshTimer = -1;
    int m_listChoiceTimer = -1;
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
    DWORD m_todayVersion = 300;
    HMENU m_mainMenu = nullptr;
    HMENU m_controlMenu = nullptr;
    HMENU m_trayMenu = nullptr;
    HMENU m_listMenu = nullptr;
    // ---- menus (frame/FrameMenus.cpp) ----
    HMENU m_playlistMenu = nullptr;
    HMENU m_openDataMenu = nullptr;
    HMENU m_displayMenu = nullptr;
    HMENU m_sortMenu = nullptr;
    HMENU m_labelsMenu = nullptr;
    HMENU m_playbackMenu = nullptr;
    HMENU m_settingsMenu = nullptr;
    int m_menuLoopLevel = 0;                   // a popup menu of the frame is on screen
    std::atomic<int> m_menuRebuildPending{0};  // a rebuild waits for the UI thread
    // ---- screens (frame/FrameScreens.cpp) ----
    BYTE m_positionOutput = 0;  // 0 none, 1 the position slider's label, 2 the TrackTime label
    // The display size the screen shown was laid out for.
    WORD m_layoutWidth = 0, m_layoutHeight = 0;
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
    // Volume and preamp (frame/FrameVolume.cpp): one step of the volume, or
    // of the preamp with SwapVolSliders; a held button's repeating step; the
    // live effect to the engine, the preamp slider and the Effects button;
    // "Preamp|%d" to a Today item that takes it.
    void StepLevel(int direction);
    void StartHeldRepeat(UINT command);
    void ApplyLiveEffect();
    void SendPreampToToday();
    // The playing file and position, else the selected entry's; FALSE for neither.
    BOOL GetBookmarkPoint(CString& file, DWORD& positionMs);

    // Playlist files: the save chooser's name (".vpl" appended); the named
    // file now holds the list.
    BOOL ChoosePlaylistName(const CString& start, CString& name, CString* folder);
    void KeepSavedName(const CString& name);
    // Favorites: the files of one list (read whole for an audiobook list,
    // into m_audiobookFiles); the folder walk, which enters each folder once;
    // the range's lists appended, each listed as read when listEach; sorted
    // and shuffled play.
    int CountListFiles(const CString& path, BOOL audiobook);
    BOOL EnterScanFolder(const CString& folder);
    int ScanFolder(const CString& folder, BOOL onlyPlaylists, BOOL subfolders, BOOL audiobook,
                   CColorStatic* progressLabel);
    int ReadFavoritesRange(BOOL listEach);
    void PlayAllFavorites(BOOL shuffled, BOOL restore);
    std::set<std::pair<DWORD, uint64_t>> m_scannedFolders;  // volume, file index

    // Playlist steps (frame/FramePlaylist.cpp).
    void RefreshList();
    // Runs a command now and again every 500 ms until its button is released.
    void RepeatCommand(UINT command);
    // Moves the selected row (ID_MOVE_TO_TOP, ID_MOVE_UP, ID_MOVE_DOWN, ID_MOVE_TO_BOTTOM).
    void MoveEntry(int command);
    // Removes the selected row and its entry (and its file with deleteFile).
    void RemoveSelectedRow(BOOL deleteFile);
    // The play order, start position and audiobook position for the selected row.
    void PrepareSelectedStart();

    // Play order steps (frame/FramePlayOrders.cpp).
    BOOL ShuffleOn() const;
    BOOL UsesListOrder() const;
    // The favorites range, clamped to the lists there are.
    void FavoriteRange(int* first, int* last) const;
    // The random draw of every builder: pool into order, up to limit entries.
    void DrawRandomOrder(std::vector<DWORD>& pool, CDWordArray& order, int limit = INT_MAX);
    // The entry the orders begin with: the playing or selected one, when chosen; else -1.
    int ChosenEntry() const;
    // The wait jobs that build the orders of the modes.
    std::vector<WaitJob> OrderJobs() const;
    int NextUnshuffled(int direction, BOOL peek);
    int NextShuffled(int direction, BOOL peek);
    // Shuffle 4: the place from pos on (by step) of the first order entry that exists in its list.
    int FindOrderEntry(int pos, int step, BOOL peek, int* candidate);
    int RandomPlaceInNextList();
    int PlaceInNextOrder(int entry) const;
    BOOL AtFirstList() const;
    // SelectNextList for the next track; a peek may land in the list read ahead.
    int StepToOtherList(int direction, BOOL peek);
    // The rows of the list the next track is taken from.
    int ListSize() const;
    // The favorite the walk to another list takes, -1 none; *orderPos follows it along the list order.
    int FindNextList(int direction, BOOL userChange, BOOL wrap, int* orderPos);
    BOOL IsUiThread() const;
    void EmptyNextList();
    // The selection list of the shuffle or repeat modes; TRUE when a mode was chosen.
    BOOL ChooseMode(BOOL shuffle);
    void OnModeCommand(BOOL shuffle, BOOL alternative);
    // Next (1) or previous (-1) list, read 1111 ms after the last press.
    void StepList(int direction);
    BOOL m_peekIntoNextList = FALSE;  // the peeked next track lies in the list read ahead
    BOOL m_preReadTaken = FALSE;      // the last walk read its list ahead

    // Opening steps (frame/FrameOpenItems.cpp).
    // The favorites lists under path (from favoriteIndex on); FALSE when none is.
    BOOL FavoritesRangeOf(const CString& path, int favoriteIndex, int* first, int* last) const;
    // The file chooser's files at path (MRU\OtherFilesPath when empty); FALSE when none were chosen.
    BOOL ChooseFiles(const CString& path, CStringArray& files);
    // Appends files with their labels; the index of the first.
    int AppendFiles(const CStringArray& files);
    void LeaveChangerMode();
    void PlayOrShowNewList();
    // Shuffle off for an audiobook list; savedShuffle back after one.
    void ShuffleOffForAudiobook(BOOL wasAudiobook, int savedShuffle);
    // What an Open result does; FALSE when the command ends without its closing steps.
    BOOL OpenDialogResult(CDlgOpen& dialog);
    void AddDialogResult(CDlgOpen& dialog);
    // After a changer-mode result: an empty list goes on to the next; play or show.
    void StartInChanger(BOOL noShuffleAll);
};

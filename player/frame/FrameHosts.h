// FrameHosts.h: the small host objects the frame hands its dialogs, the
// remote core and its own objects (the keys, the list's commands, the start,
// the menus, the held messages, the alarm clock, the phone watch, the volume
// and the track display) instead of itself. Each lives in the frame and does
// what is asked as the frame itself would: the dialogs' and the remote
// core's in frame/FrameHosts.cpp, the others' in the frame's file of their concern.
#pragma once

#include "alarm/IAlarmListener.h"
#include "dialogs/IFavoritesHost.h"
#include "dialogs/IOpenHost.h"
#include "frame/IHeldMessagesHost.h"
#include "keys/IKeyHost.h"
#include "menus/IMenuHost.h"
#include "phone/IPhoneListener.h"
#include "playback/IEffectHost.h"
#include "playback/IPlaylistReader.h"
#include "playlist/IListCommandHost.h"
#include "remote/IRemoteHost.h"
#include "startup/IStartHost.h"
#include "trackinfo/ITrackInfoListener.h"
#include "volume/IVolumeListener.h"

class CMainFrame;

// The live effect and its preset, for the effect dialogs.
class CFrameEffectHost final : public IEffectHost {
public:
    explicit CFrameEffectHost(CMainFrame& frame) : m_frame(frame) {}
    EffectPreset& LiveEffect() override;
    void ApplyEffectWhilePlaying() override;
    int PresetIndex() const override;
    void SetPresetIndex(int index) override;

private:
    CMainFrame& m_frame;
};

// The Open dialog's modes, marks and favorites sources.
class CFrameOpenHost final : public IOpenHost {
public:
    explicit CFrameOpenHost(CMainFrame& frame) : m_frame(frame) {}
    CString CurrentFile() const override;
    BOOL InChangerMode() const override;
    BOOL StartsListAtRandom() const override;
    int DrawRandom(int count) override;
    CString AudiobookLastFile(const CString& listKey) const override;
    CString RecentPlaylistPath() const override;
    void FlushPlaylistWrites() override;
    BOOL ChangeFavoritesSources(CWnd* parent) override;
    FavoriteLists Favorites() const override;

private:
    CMainFrame& m_frame;
};

// The favorites group file.
class CFrameFavoritesHost final : public IFavoritesHost {
public:
    explicit CFrameFavoritesHost(CMainFrame& frame) : m_frame(frame) {}
    CString FavoritesFile() const override;
    void SetFavoritesFile(const CString& file) override;
    void SwitchFavoritesFile(const CString& file) override;
    FavoriteLists Favorites() const override;
    void SetFavoriteSources(const CStringArray& sources, const CDWordArray& flags) override;

private:
    CMainFrame& m_frame;
};

// The folder and file choosers' reader of lists while the frame lives.
class CFrameChooserReader final : public IPlaylistReader {
public:
    explicit CFrameChooserReader(CMainFrame& frame);
    ~CFrameChooserReader();
    int ReadPlaylistInto(const CString& path, CStringArray* paths, CStringArray* labels) override;

private:
    CMainFrame& m_frame;
};

// The remote core's media-player objects' view of the player.
class CFrameRemoteHost final : public IRemoteHost {
public:
    explicit CFrameRemoteHost(CMainFrame& frame) : m_frame(frame) {}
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

// The hosts of the dialogs and of the remote core, made with the frame.
struct FrameDialogHosts {
    explicit FrameDialogHosts(CMainFrame& frame)
        : effect(frame), open(frame), favorites(frame), chooserReader(frame), remote(frame) {}
    CFrameEffectHost effect;
    CFrameOpenHost open;
    CFrameFavoritesHost favorites;
    CFrameChooserReader chooserReader;
    CFrameRemoteHost remote;
};

// The frame's side of each object it owns: what the keys, the list's
// commands, the start and the menus ask of the window, and what the alarm
// clock, the phone watch, the volume control and the track display tell and
// ask. One small adapter each, made with the frame; FrameObjectHosts is the
// frame's friend, so its adapters reach the frame's private state (each is
// defined in the frame's file of its concern).
struct FrameObjectHosts {
    // What the hardware keys ask of the window (frame/FrameButtons.cpp).
    class Keys final : public IKeyHost {
    public:
        explicit Keys(CMainFrame& frame) : m_frame(frame) {}
        HWND KeyWindow() const override;
        void RunCommand(UINT command) override, StartRepeat(UINT command, UINT periodMs) override;
        void StopRepeat() override, StartHoldTimer() override, StopHoldTimer() override;
        void EnterBusy() override, LeaveBusy(BOOL restartScreen) override;
        int DisplayState() const override;
        void PowerDisplay(int mode) override;
        void EndLock() override, WaitForLockKey() override, RestartScreenOff() override;
        BOOL ShowsMenuBar() const override, SkipsLists() const override;
        void PopUpKeyMenu(BOOL main) override, AddAutoBookmark() override, StepLevelToMark(BOOL up) override;
        UINT OpenButtonCommand() const override;
        int AppKeyCount() const override;

    private:
        CMainFrame& m_frame;
    };

    // What the list's commands ask of the window (frame/FramePlaylist.cpp).
    class ListCommands final : public IListCommandHost {
    public:
        explicit ListCommands(CMainFrame& frame) : m_frame(frame) {}
        void EnterBusy() override, LeaveBusy(BOOL restartScreen) override;
        int TappedRow() override;
        void StopTrackDisplay() override, StartTrackDisplay(BOOL suspended) override;
        void ShowSelectedEntry() override, ShowControlStates() override, ShowWaitCursor(BOOL on) override;
        BOOL AskToDeleteFile(const CString& fileName) override;
        int ChooseFromList(UINT titleId, const std::vector<ListChoice>& choices, int selected) override;

    private:
        CMainFrame& m_frame;
    };

    // What the start and the item opener ask of the window (frame/FrameOpenItems.cpp).
    class Start final : public IStartHost {
    public:
        explicit Start(CMainFrame& frame) : m_frame(frame) {}
        void PlayList() override, ShowSelectedEntry() override, SetPositionDisplay(int display) override;
        void ShowOpenProblem(const CString& text, BOOL error) override, ShowSkin(const CString& name) override;
        BOOL AskYesNo(UINT text, UINT title) override, ChooseFavoritesSource() override;
        BOOL ChooseFiles(const CString& path, CStringArray& files) override;
        void ReadFavoritesInWindow(BOOL build) override, RunStartWizard() override, ShowControlStates() override;
        void RebuildFavorites() override, PlayFavoritesSorted(BOOL restore) override;
        void GoToNextList() override, EmptyList() override, ShowWaitCursor(BOOL on) override;
        BOOL AlarmPlays() const override;

    private:
        CMainFrame& m_frame;
    };

    // What the menus ask of the window that shows them (frame/FrameMenus.cpp).
    class Menus final : public IMenuHost {
    public:
        explicit Menus(CMainFrame& frame) : m_frame(frame) {}
        BOOL HasMenuWindow() const override, OnMenuThread() const override, MenusFrozen() const override;
        void PostMenuRebuild() override;
        MenuScreenFacts MenuScreen() const override;

    private:
        CMainFrame& m_frame;
    };

    // What the alarm clock tells and asks (frame/FrameAlarm.cpp).
    class Alarm final : public IAlarmListener {
    public:
        explicit Alarm(CMainFrame& frame) : m_frame(frame) {}
        void StartAlarmTimer(AlarmTimer timer, UINT milliseconds) override, StopAlarmTimer(AlarmTimer timer) override;
        void OnSleepStateChanged() override, OnAlarmStarting() override, ShowAlarmScreen() override;
        void MakeEngine() override, OnAlarmFilePlaying(const CString& file) override, PlayList() override;
        void BringPlayerToFront() override, SwitchOffNow() override;

    private:
        CMainFrame& m_frame;
    };

    // What the phone watch tells and asks (frame/FramePhone.cpp).
    class Phone final : public IPhoneListener {
    public:
        explicit Phone(CMainFrame& frame) : m_frame(frame) {}
        int DisplayState() const override;
        void PowerDisplay(int mode) override;
        BOOL IsInFront() const override, EndWakeTimer() override;
        void StartResumeTimer(UINT milliseconds) override, PlayAfterCall() override, ResetLinesLater() override;
        void BringPlayerToFront() override, OnPausedForCall() override;

    private:
        CMainFrame& m_frame;
    };

    // What the volume control tells and asks (frame/FrameVolume.cpp).
    class Volume final : public IVolumeListener {
    public:
        explicit Volume(CMainFrame& frame) : m_frame(frame) {}
        void OnRelativeVolumeChanged() override, OnLiveEffectChanged() override;
        void StartRampTimer() override, StopRampTimer() override;

    private:
        CMainFrame& m_frame;
    };

    // What the track display tells (frame/FramePlaylist.cpp).
    class TrackInfo final : public ITrackInfoListener {
    public:
        explicit TrackInfo(CMainFrame& frame) : m_frame(frame) {}
        void ShowListName() override, OnTrackShowing() override, OnTrackShown() override;
        void OnRestorePointWritten(int positionMs) override;

    private:
        CMainFrame& m_frame;
    };

    // What the held messages ask of the window they wait for (frame/FrameMessages.cpp).
    class Held final : public IHeldMessagesHost {
    public:
        explicit Held(CMainFrame& frame) : m_frame(frame) {}
        BOOL WaitWindowWorks() const override;
        void PostToWindow(UINT message, WPARAM wParam, LPARAM lParam) override, RunText(const CString& text) override;

    private:
        CMainFrame& m_frame;
    };

    explicit FrameObjectHosts(CMainFrame& frame)
        : keys(frame), listCommands(frame), start(frame), menus(frame),
          alarm(frame), phone(frame), volume(frame), trackInfo(frame), held(frame) {}
    Keys keys;
    ListCommands listCommands;
    Start start;
    Menus menus;
    Alarm alarm;
    Phone phone;
    Volume volume;
    TrackInfo trackInfo;
    Held held;
};

// TrackInfoDisplay.h: CTrackInfoDisplay, the player's track information and
// its publication. It fills the skin's track labels for the entry that plays,
// else the selected one, reads the next entry's information ahead on a worker
// and takes it over when that entry starts, finds the cover, shows the
// length, the position and the state of streams, and tells other programs:
// the Today item (WM_COPYDATA texts), the player's Remote values and
// HKCU\System\State\MediaPlayer. It reads the playlist's rows and the
// playback's status, writes the skin controls it is handed (the labels, the
// position slider, the Cover label) and tells its listener (the frame) the
// little the frame does around it (ITrackInfoListener.h).
//
// Threads: the UI thread, the playback's monitor thread (position, stream
// state, the next track's start) and one worker at a time, which reads the
// selected entry and then the next one, or the next one alone. All of them
// read the settings (TrackInfoSettings), an immutable snapshot that a load
// replaces whole. Whoever changes the list, the selection or the playing entry stops the worker
// first (StopTrackInfoThread). The label refresh and the cover search run on
// the UI thread (the frame's WM_PLAYER_REFRESHTRACK calls RefreshTrackDisplay).
//
// Locks, in the order they are taken (after playlist/Playlist.h's and
// playback/Playback.h's, which name this one):
//   1. the playlist's lock. The worker takes it only together with
//      g_trackInfoStopEvent (a stop ends the wait and nothing is held), so
//      StopTrackInfoThread, even under that lock, never waits for a worker
//      that waits for it.
//   2. the playback's lock, through its status and file reads; the worker's
//      waits for it also end on its stop.
//   3. g_coverLock, held by the cover search on the UI thread (the layout
//      holds it while it rebuilds the controls).
//   4. m_control, held while the worker's handle changes: a worker is
//      started or stopped (the UI thread and the monitor both do). It is
//      taken after the list's lock, never before it; under it only the
//      worker's end is waited for, and the worker never takes it.
//   5. m_todayLock, held only to take or queue the Today item's window and
//      texts; nothing is taken under it. The texts go out from the UI
//      thread (the list's lock not held: a SendMessage waits for another
//      program), which a posted WM_PLAYER_SENDTODAY asks for.
// A file's tag is read with no lock held: the selected entry's through the
// playback (ReadStoppedFile: its own engine on the open's thread), the next
// one's on a thread of its own (ReadAside). The worker waits for either or
// for its stop, so a file that does not answer holds up nobody but the
// thread left standing in it (which the program's end does not wait for).
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "kernel/CString.h"
#include "kernel/Thread.h"
#include "kernel/WinTypes.h"
#include "playback/TrackFileInfo.h"
#include "SettingsSnapshot.h"
#include "trackinfo/PacedUpdate.h"
#include "trackinfo/TrackInfoSettings.h"

class CColorSlider;
class CColorStatic;
class CPlayback;
class CPlaylist;
class CRegistryProfile;
class CSkinBitmap;
class CSkinFrameWnd;
class ITrackInfoListener;

class CTrackInfoDisplay {
public:
    // The texts of a track as the labels show them ("&" doubled).
    struct TrackTexts {
        CString title, album, artist, year, number, channels, rate, bitrate;
    };

    // skin: the skinned frame whose controls it writes (and whose window
    // gets WM_PLAYER_REFRESHTRACK); none of them is used before the first
    // call. profile: where the Remote and Restore values go.
    CTrackInfoDisplay(CSkinFrameWnd& skin, CPlayback& playback, CPlaylist& playlist, ITrackInfoListener& listener,
                      CRegistryProfile& profile, const TrackInfoSettings& settings);
    // Stops the worker.
    ~CTrackInfoDisplay();
    CTrackInfoDisplay(const CTrackInfoDisplay&) = delete;
    CTrackInfoDisplay& operator=(const CTrackInfoDisplay&) = delete;

    // New settings, for what is shown and published from now on (any thread).
    void SetSettings(TrackInfoSettings settings);

    // ---- the track shown ----
    // The entry that plays, else the selected one: its names at once, the
    // rest read by the worker (or here without background reading).
    void ShowSelectedEntry();
    // A track's labels (prefetch: read ahead for the next track, shown when
    // it starts). read: what the engine told of the file already (a stopped
    // file), shown instead of reading it again.
    void UpdateTrackInfo(LPCTSTR path, BOOL prefetch, TrackFileInfo* read = nullptr);
    // The next-track label and values, from the play order.
    void UpdateNextTrackInfo();
    // The labels' scrolling restarts, the cover is found again, and the
    // listener is told (UI thread; the frame's WM_PLAYER_REFRESHTRACK).
    void RefreshTrackDisplay();
    // The Cover label's picture for a track (UI thread).
    void FindCover(const CString& path);

    // ---- length, position, streams ----
    void UpdateLengthDisplay();
    // The position slider and text (DWORD(-1): the engine's position).
    void UpdatePositionDisplay(DWORD positionMs);
    // The next position update shows even within the second shown.
    void ShowNextPosition() { m_lastShownSecond = -1; }
    // Where the position text goes, from the screen laid out: the TrackTime
    // label when the screen has one, else the position slider's label.
    void TakePositionOutput();
    // 0 none, 1 the position slider's label, 2 the TrackTime label.
    BYTE PositionOutput() const { return m_positionOutput; }
    // 0 the time played, 1 the time remaining.
    int PositionDisplay() const { return m_posDisplay; }
    void SetPositionDisplay(int display) { m_posDisplay = display; }
    void UpdateStreamStatus();
    // Writes the stream's Remote values from the labels; paced: at most once
    // a second, else held back for the monitor's pass.
    void PublishStreamValues(BOOL paced);
    // A station's title came (the frame's WM_ENGINE_STREAMTITLE): the labels
    // take it a few times a second at most.
    void OnStreamTitle();
    // The monitor's pass over a stream: what its titles held back, now due.
    void RunHeldStreamUpdates();
    // A stream stopped: its status leaves the labels and the Remote values.
    void ShowStoppedStream();

    // ---- the labels ----
    // Advances the scrolling of the track labels one step (monitor thread).
    void ScrollTrackLabels();
    // The track labels end a text that does not fit with "..." while label scrolling is off.
    void SetTrackLabelPaging();
    // The TrackCombination label from the TrackTitle, TrackArtist and TrackAlbum labels.
    void UpdateTrackCombination();
    // The combined track text by the skin's format ("<separator>|part|part",
    // "\n" a line feed and "\I" a "|" in the separator; parts with %track%,
    // %artist%, %album%); the title alone without artist and album, else an
    // empty format gives an empty text.
    static CString CombineTrackTexts(const CString& format, const CString& title, const CString& artist,
                                     const CString& album);

    // ---- the worker ----
    // Reads what comes next on a new worker (suspended: resumed once the
    // engine plays), the one before stopped; without background reading, here.
    void StartTrackInfoThread(BOOL suspended);
    void ResumeTrackInfoThread();
    // Waits for the worker's end; a worker that reaches a caller of this goes on.
    void StopTrackInfoThread();
    // A look without the control lock, for tests and the walk: a worker runs.
    BOOL WorkerRunning() const;

    // ---- other programs ----
    // Reads the Today item's window and version from its registry key.
    BOOL FindTodayItem();
    BOOL HasTodayItem() const;
    // The item takes position and preamp messages.
    BOOL TodayTakesPositions() const;
    // One text to the Today item (nothing while it is not known). Any
    // thread queues it, and the UI thread sends the queue in order
    // (WM_PLAYER_SENDTODAY): who holds the list's lock or plays a track
    // never waits for another program.
    void SendTodayText(LPCTSTR text);
    // The queue sent (the UI thread; at the end, before the window goes).
    void SendQueuedTodayTexts();
    // The track labels as a "TrackInfo" text to the Today item.
    void SendTrackInfoToToday();
    // The item's timer, which it runs itself while the player is in front.
    void WakeTodayItem();
    // Deletes the nine HKCU\System\State\MediaPlayer values.
    static void DeleteMediaPlayerValues();

    // ---- for tests ----
    CSkinBitmap* Cover() const { return m_coverPicture.bitmap; }
    const TrackFileInfo::Cover& TagCover() const { return m_coverData; }
    void ForgetTagCover() { m_coverData.Release(); }
    const CString& NextInfoPath() const { return m_nextInfoPath; }
    void SetNextInfo(const CString& path, const TrackTexts& texts);
    HWND TodayWindow() const;
    DWORD TodayVersion() const;
    void SetTodayItem(HWND window, DWORD version);

private:
    // The cover picture the display owns (the Cover label only points to it).
    struct CoverPicture {
        CoverPicture() = default;
        CoverPicture(const CoverPicture&) = delete;
        CoverPicture& operator=(const CoverPicture&) = delete;
        ~CoverPicture() { Reset(nullptr); }
        void Reset(CSkinBitmap* picture);
        CSkinBitmap* bitmap = nullptr;
    };
    CColorStatic& Label(int index);
    CColorSlider& PositionSlider();
    // The track the labels show is a stream: the one that plays, or a
    // station shown while stopped. It has neither a position nor a length.
    BOOL ShowsStream() const;
    // The workers: the selected entry, then the next one; the next one alone.
    static DWORD WINAPI SelectedInfoThreadProc(LPVOID param);
    static DWORD WINAPI NextInfoThreadProc(LPVOID param);
    // While playing, the play order the next track is peeked from; FALSE
    // when the worker is to stop.
    BOOL EnsurePlayOrderOnWorker();
    // The information of the selected entry (on the worker).
    void LoadSelectedEntryInfo();
    // Stops the worker that runs and starts proc as the next one, all under m_control.
    void LaunchTrackInfoWorker(LPTHREAD_START_ROUTINE proc, int priority, BOOL suspended);
    void StopTrackInfoThreadLocked();
    // Reads a file's tag, format and picture: the one open in the playback's
    // engine (playbackEngine, under the list's lock), or through a temporary
    // one; FALSE when a stop came first (nothing read).
    BOOL ReadTrackTexts(const CString& path, BOOL playbackEngine, TrackTexts& texts, TrackFileInfo::Cover& cover);
    // The texts and picture of what an engine told of path (its picture taken over).
    void TakeFileInfo(const CString& path, TrackFileInfo& info, TrackTexts& texts, TrackFileInfo::Cover& cover);
    // The track labels from texts, with the combination.
    void ShowTrackTexts(const TrackTexts& texts);
    // The Remote and MediaPlayer values of a new track and "TrackInfo" to the Today item.
    void PublishTrackInfo();
    // A Remote value, when WriteTrackInfos is set.
    void WriteRemoteText(LPCTSTR name, LPCTSTR text);
    std::shared_ptr<const TrackInfoSettings> Settings() const { return m_settings.Get(); }

    CSkinFrameWnd& m_skin;
    CPlayback& m_playback;
    CPlaylist& m_playlist;
    ITrackInfoListener& m_listener;
    CRegistryProfile& m_profile;
    CSettingsSnapshot<TrackInfoSettings> m_settings;

    int m_posDisplay = 0;
    BYTE m_positionOutput = 0;   // 0 none, 1 the position slider's label, 2 the TrackTime label
    // -1: the next position update shows (the UI thread and the monitor both show it).
    std::atomic<int> m_lastShownSecond{-1};
    // The Today item and the texts that wait for it.
    mutable std::mutex m_todayLock;
    HWND m_todayWnd = nullptr;
    DWORD m_todayVersion = 300;
    std::vector<CString> m_todayTexts;
    // The worker's handle and id, and the events' resets, change only under m_control.
    std::mutex m_control;
    HANDLE m_trackInfoThread = nullptr;
    DWORD m_trackInfoThreadId = 0;
    CoverPicture m_coverPicture;         // the cover found for the current track
    TrackFileInfo::Cover m_coverData;    // the current track's embedded picture
    // The next track's information, read ahead.
    CString m_nextInfoPath;
    TrackTexts m_nextInfo;
    TrackFileInfo::Cover m_nextCoverData;
    // A station may send a new title in every metadata block: the labels take
    // the latest a few times a second, the Remote values what changed at most
    // once a second; the monitor's pass runs what was held back.
    CPacedUpdate m_streamTitlePace{250};
    CPacedUpdate m_streamValuesPace{1000};
};

// PlaylistPlay.cpp: the playlist plays through the playback: a row starts,
// the selection plays, pauses and resumes, a track stops, the user skips
// to the next or the previous track, and a track's end by itself leads to
// the next one or to the end (the monitor thread, under the list's lock).
//
// Each sequence of playback verbs that must not interleave with a track end
// (stop, play the next, pause, resume) holds the list's lock, which the monitor
// holds while it hands a track end over; the playback's verbs take its own
// lock for the engine inside. The lock is recursive: a verb that holds it
// may call another that takes it.
//
// A track opens (and its copy is made) with the list's lock given up: the
// play serial, which every stop and every track asked for counts, tells
// afterwards whether another thread took over meanwhile. Then nothing of
// the open is kept (PlayResult::Superseded) and the verb that opened ends
// at once, leaving the list as the other thread made it.
#include <algorithm>

#include "kernel/Files.h"
#include "kernel/Time.h"
#include "playback/ErrorList.h"
#include "playback/Playback.h"
#include "playback/PreCopier.h"
#include "playlist/IPlaylistListener.h"
#include "playlist/Playlist.h"
#include "playlist/PlaylistSettings.h"
#include "resources/TextIds.h"
#include "text/Translate.h"

namespace {

// A live stream that played this long has run steadily: no pause before the next.
constexpr LONG kSteadyStreamMs = 20000;
// Live streams that broke off early, in a row: the list waits 1, 2, 4 s
// before each next one, and the one after the last ends playback.
constexpr int kBriefStreamLimit = 3;
constexpr DWORD kBriefStreamPauseMs = 1000;

}  // namespace

// ---- a row starts ---------------------------------------------------------------------------

PlayResult::Outcome CPlaylist::PlayEntry(int row) {
    CSingleLock lock(&m_lock, TRUE);
    if (m_playback.IsPlaying()) Stop(FALSE);
    ++m_playSerial;
    m_currentEntry = row;
    SelectRow(row);
    m_listener.OnEngineNeeded();
    const PlayResult::Outcome outcome = m_playback.HasEngine() ? StartTrack(row) : PlayResult::NoEngine;
    // Another thread took over while the track opened: the list is its.
    if (outcome == PlayResult::Superseded) return outcome;
    if (outcome == PlayResult::Started) m_listener.OnPlaylistChanged(ChangeEntryStarted);
    m_startPosition = 0;
    m_exactPosition = 0;
    return outcome;
}

PlayResult::Outcome CPlaylist::StartTrack(int row) {
    CSingleLock lock(&m_lock, TRUE);
    const DWORD serial = m_playSerial;
    // What opens: the entry, or its copy in the fast folder.
    TrackRequest request;
    request.path = EntryPathOfRow(row);
    const BOOL stream = request.path.Left(7) == u"http://";
    request.played = request.path;
    // An entry cut at the name bound names no file nor stream it could be opened as.
    if (request.path.GetLength() >= kMaxEntryName) request.played.Empty();
    if (m_settings.m_preCopy && !stream && !request.played.IsEmpty()) {
        const CString folder = m_settings.m_preCopyFolder;
        const BOOL background = m_settings.m_preCopyBG;
        if (m_playback.WaitsBoundedHere()) {
            // The window's thread: the copy is made (or waited for) behind
            // the wait window, with the list's lock given up.
            BOOL copied;
            {
                CLockGap gap(m_lock);
                copied = m_preCopier.UseCopy(request.played, folder, background);
            }
            if (serial != m_playSerial) {
                if (copied) DeleteFile(request.played);
                return PlayResult::Superseded;
            }
            if (copied) m_preCopier.SetPlayedCopy(request.played);
        } else {
            // Another thread (the monitor's track end): the copy is part of
            // the open, which a stop or another track overtakes.
            CPreCopier& copier = m_preCopier;
            request.prepare = [&copier, folder, background](CString& played) {
                if (copier.UseCopy(played, folder, background)) copier.SetPlayedCopy(played);
            };
        }
    }
    // The place a stop kept belongs to the track it was taken from (the list
    // may have changed since); another track starts at its beginning.
    int start = m_startPosition;
    if (start && start == m_lastStoppedPos && request.path.CompareNoCase(m_lastStoppedFile.Get()) != 0) start = 0;
    // An audiobook goes back a little where it was left.
    if (start && !m_exactPosition && IsAudiobookList()) {
        int rewind = m_settings.m_autoBookmarkRewind * 1000;
        start = start <= rewind ? 0 : start - rewind;
    }
    request.startMs = start;
    // The track starts only while nothing took over, and then as the entry's
    // row now (rows may have been added or removed meanwhile).
    const CString path = request.path;
    request.stillWanted = [this, serial, path] {
        if (serial != m_playSerial) return FALSE;
        if (EntryPathOfRow(m_currentEntry) == path) return TRUE;
        const int row = RowOfPath(path);
        if (row < 0) return FALSE;
        m_currentEntry = row;
        return TRUE;
    };
    const PlayResult played = m_playback.Play(request);
    if (played.outcome == PlayResult::Superseded || serial != m_playSerial) return PlayResult::Superseded;
    if (played.outcome == PlayResult::StillOpening) {
        // The rest when the track has opened (LateTrackOpened).
        m_lateOpen = {serial, start};
        return PlayResult::StillOpening;
    }
    if (played.outcome != PlayResult::Started) return played.outcome;
    // The track display reads a new file through the engine that plays it,
    // and keeps its restore point where the track was asked to start; the
    // start as an audiobook went back is the position from then on.
    if (played.anotherFile) m_listener.OnPlaylistChanged(ChangeNewTrack);
    m_startPosition = start;
    m_listener.OnPlaylistChanged(ChangeLength);
    return PlayResult::Started;
}

void CPlaylist::LateTrackOpened(BOOL started) {
    CSingleLock lock(&m_lock, TRUE);
    if (m_lateOpen.serial != m_playSerial) return;
    m_lateOpen.serial = 0;
    if (!started) {
        // As after an entry that could not be opened: the next one (the
        // failure was counted as the playback told it).
        ++m_playSerial;
        ContinueAfterTrack();
        return;
    }
    m_startPosition = m_lateOpen.start;
    m_listener.OnPlaylistChanged(ChangeNewTrack);
    m_listener.OnPlaylistChanged(ChangeLength);
    m_listener.OnPlaylistChanged(ChangeEntryStarted);
    m_startPosition = 0;
    m_exactPosition = 0;
    SelectRow(m_currentEntry);
    m_listener.OnPlaylistChanged(ChangeState);
    m_listener.OnPlaylistChanged(ChangeNextTrack);
}

void CPlaylist::TrackFailed(const CString& path) {
    m_preCopier.DeletePlayedCopy();
    // Refused by the engine itself (a file, or a URL it does not take): nothing was connected.
    CountOpenFailure(path, FALSE);
}

void CPlaylist::CountOpenFailure(const CString& path, BOOL connectionFailed) {
    ++m_failedInRow;
    CString text;
    text.Format(Translate(connectionFailed ? IDS_STREAM_CONNECTION_ERROR : IDS_FILE_ERROR), (LPCTSTR)path);
    AddError(text);
}

// ---- stopping -------------------------------------------------------------------------------

void CPlaylist::Stop(BOOL releaseEngine) {
    CSingleLock hold(&m_lock, TRUE);
    // A track opening on another thread goes no further.
    ++m_playSerial;
    // A list waiting after a brief stream does not go on.
    m_streamAdvanceDue = 0;
    m_listener.OnPlaybackStopping();
    if (releaseEngine && m_playback.IsPlaying()) m_preCopier.DeletePlayedCopy();
    if (m_playback.IsPlaying()) {
        m_playback.SetMonitorPriority(3);
        if (!m_playback.IsStream()) {
            m_lastStoppedFile = m_playback.CurrentFile();
            m_lastStoppedPos = m_playback.Position();
            if (IsAudiobookList()) UpdateAudiobookMark(DWORD(m_lastStoppedPos), TRUE);
        } else {
            m_lastStoppedFile.Empty();
            m_lastStoppedPos = 0;
        }
        m_playAfterLoad = 0;
        // A track end handled meanwhile may have started the display's worker again.
        m_listener.OnTrackDisplayReleased();
        m_playback.Stop(releaseEngine);
        m_currentEntry = -1;
        if (releaseEngine) {
            m_listener.OnPlaylistChanged(ChangeNextTrack);
            m_listener.OnPlaylistChanged(ChangeState);
        }
    } else {
        m_playback.Stop(releaseEngine);
    }
    m_preCopier.DeletePlayedCopy();
    if (releaseEngine) m_listener.OnPlaylistChanged(ChangeLength);
}

void CPlaylist::StopAndKeepPlace() {
    Stop(TRUE);
    m_startPosition = int(m_lastStoppedPos);
}

BOOL CPlaylist::StopByUser() {
    // Held throughout: a track change of the monitor finishes first, and is then stopped.
    CSingleLock lock(&m_lock, TRUE);
    if (!m_playback.IsPlaying()) return FALSE;
    Stop(TRUE);
    m_preCopier.Stop();
    if (IsAudiobookList()) {
        m_exactPosition = 0;
        m_startPosition = int(m_lastStoppedPos);
        m_listener.OnPositionShown(m_startPosition);
    }
    BOOL keepOrders = m_settings.m_continueShuffle &&
                      (ShufflesListsOnly(m_shuffleMode, m_changerMode) || NextOrderEntryIsSelected());
    if (!keepOrders) {
        EmptyPlayOrders();
        m_listener.OnPlaylistChanged(ChangeNextTrack);
    }
    return TRUE;
}

// ---- playing, pausing -----------------------------------------------------------------------

void CPlaylist::Play() {
    m_listener.OnTrackDisplayReleased();
    {
        CSingleLock lock(&m_lock, TRUE);
        if (RowCount() == 0 && m_changerMode) {
            EnsurePlayOrder(FALSE);
            SelectNextList(1, FALSE, FALSE, TRUE);
        }
    }
    if (RowCount() == 0) {
        m_listener.OnPlaylistChanged(ChangeShownEntry);
    } else {
        if (SelectedRow() < 0) SelectStartEntry(-1);
        PlaySelected();
    }
    if (!m_playback.IsPlaying()) m_playback.ReleaseEngine();
}

void CPlaylist::PlaySelected() {
    {
        CSingleLock lock(&m_lock, TRUE);
        const int selection = SelectedRow();
        ForgetFailures();  // the user starts a new round
        if (selection >= 0 && PlayEntry(selection) == PlayResult::Superseded) return;
        if (!m_playback.IsPlaying() && (selection >= 0 || (selection == -2 && !KeepsToOneList(m_repeatMode))))
            AdvanceAfterTrack(1);
    }
    m_listener.OnPlaylistChanged(ChangeState);
    if (m_playback.IsPlaying()) m_listener.OnPlaylistChanged(ChangeNextTrack);
}

void CPlaylist::PlayChosenRow() {
    CSingleLock lock(&m_lock, TRUE);
    int row = SelectedRow();
    if (row < 0) return;
    PrepareSelectedStart();
    ForgetFailures();  // the user starts a new round
    PlayEntry(row);
}

int CPlaylist::PauseOrResume(BYTE volume, DWORD timeoutMs) {
    // Under the lock: the monitor decides on a track's end by the paused
    // flag. Without it nothing changes, neither the flag nor the device.
    CSingleLock lock(&m_lock);
    if (!lock.Lock(timeoutMs)) return -1;
    const BOOL engine = m_playback.HasEngine();
    if (m_playback.IsPaused()) {
        int rewind = m_settings.m_autoBookmarkRewind * 1000;
        if (engine && IsAudiobookList() && !m_exactPosition && m_startPosition > rewind) {
            int position = m_playback.Position() - rewind;
            m_playback.Seek(position < 0 ? 0 : position);
            m_listener.OnPositionShown(-1);
        }
        m_playback.Resume(volume);
        return engine ? 0 : -1;
    }
    m_playback.Pause();
    if (!engine) return -1;
    m_exactPosition = 0;
    if (IsAudiobookList()) {
        m_startPosition = m_playback.Position();
        UpdateAudiobookMark(DWORD(m_startPosition), TRUE);
    }
    return 1;
}

BOOL CPlaylist::PauseForCall(DWORD timeoutMs) {
    CSingleLock lock(&m_lock);
    // Without the lock playback goes on, but the call still counts as having paused it.
    if (!lock.Lock(timeoutMs)) return FALSE;
    m_playback.Pause();
    if (m_playback.HasEngine() && IsAudiobookList()) {
        m_startPosition = m_playback.Position();
        UpdateAudiobookMark(DWORD(m_startPosition), TRUE);
    }
    SelectRow(m_currentEntry);
    return TRUE;
}

void CPlaylist::RestartTrack(BOOL keepPosition) {
    CSingleLock lock(&m_lock, TRUE);
    if (!m_playback.HasEngine()) return;
    const int entry = m_currentEntry;
    const BOOL wasPlaying = m_playback.IsPlaying();
    const int position = keepPosition && wasPlaying ? m_playback.Position() : 0;
    Stop(TRUE);
    if (wasPlaying && entry >= 0) {
        ForgetFailures();
        // Where it was, exactly (an audiobook does not go back).
        m_startPosition = position;
        m_exactPosition = position > 0;
        PlayEntry(entry);
    }
}

void CPlaylist::SetStartPosition(int positionMs, BOOL exact) {
    CSingleLock lock(&m_lock, TRUE);
    m_startPosition = positionMs;
    m_exactPosition = exact;
}

void CPlaylist::SetSwitchOffAfterTrack(BOOL on) {
    CSingleLock lock(&m_lock, TRUE);
    m_switchOffAfterTrack = on;
}

void CPlaylist::KeepStartAsStopPlace() {
    CSingleLock lock(&m_lock, TRUE);
    m_lastStoppedPos = int(m_startPosition);
}

void CPlaylist::PrepareSelectedStart() {
    CSingleLock lock(&m_lock, TRUE);
    int row = SelectedRow();
    // The shuffled order stays while its next entry is the one chosen.
    if (!ShufflesListsOnly(m_shuffleMode, m_changerMode) && GetNextTrackIndex(0, FALSE) != row) m_playOrder.RemoveAll();
    m_startPosition = 0;
    m_exactPosition = 0;
    void* position = nullptr;
    CString key = EntryPathOfRow(row);
    key.MakeLower();
    if (IsAudiobookList() && m_favorites.Positions().Lookup(key, position)) m_startPosition = int(intptr_t(position));
}

BOOL CPlaylist::QueueSelectedNext() {
    CSingleLock lock(&m_lock, TRUE);
    int selection = SelectedRow();
    if (!m_playback.IsPlaying() || selection < 0 || selection == m_currentEntry) return FALSE;
    if (EntryPathOfRow(selection).CompareNoCase(m_nextFile.Get()) == 0) return FALSE;
    if (m_shuffleMode == ShuffleOff || ShufflesListsOnly(m_shuffleMode, m_changerMode)) {
        m_queuedEntry = selection;
        m_queuedFavorite = m_currentFavorite;
    } else {
        DWORD entry = EntryOfRow(selection);
        if (m_shuffleMode == ShuffleAll) entry |= DWORD(m_currentFavorite) << 16;
        int at = m_orderPos + 1 <= m_playOrder.GetSize() ? m_orderPos + 1 : m_playOrder.GetSize();
        m_playOrder.InsertAt(at, entry);
        for (int i = at + 1; i < m_playOrder.GetSize(); ++i)
            if (m_playOrder[i] == entry) {
                m_playOrder.RemoveAt(i);
                break;
            }
    }
    return TRUE;
}

// ---- skipping -------------------------------------------------------------------------------

void CPlaylist::Next() { StepTrack(1); }

void CPlaylist::Previous() { StepTrack(-1); }

void CPlaylist::StepTrack(int direction) {
    BOOL advanced = FALSE;
    {
        CSingleLock lock(&m_lock, TRUE);
        if (RowCount() == 0 && !m_changerMode) return;
        m_entryChosen = 1;
        if (!m_playback.IsPlaying()) {
            // Stopped, a skip only selects: in the order drawn, else in the list's.
            const ShuffleMode shuffle = m_shuffleMode;
            if (m_shuffleMode != ShuffleOff && !m_settings.m_continueShuffle)
                m_shuffleMode = ShuffleOff;
            else if (m_shuffleMode != ShuffleOff)
                EnsurePlayOrder(FALSE);
            const int next = NextTrackIndex(direction, RepeatAll);
            if (next >= 0) SelectRow(next);
            m_shuffleMode = shuffle;
            m_listener.OnPlaylistChanged(ChangeShownEntry);
        } else if (direction < 0 && !IsAudiobookList() && m_playback.HasEngine() && m_playback.Position() >= 5000) {
            ForgetFailures();
            m_playback.Seek(0);
        } else {
            ForgetFailures();
            SelectRow(m_currentEntry);
            EnsurePlayOrder(FALSE);
            m_advancing = 1;
            AdvanceAfterTrack(direction, RepeatAll);
            m_advancing = 0;
            advanced = TRUE;
        }
    }
    // Another track plays, or none: what comes next follows.
    if (advanced)
        m_listener.OnPlaylistChanged(m_playback.IsPlaying() ? ChangeNextTrack : ChangeShownEntry);
}

void CPlaylist::AdvanceAfterTrack(int direction) {
    CSingleLock lock(&m_lock, TRUE);
    AdvanceAfterTrack(direction, m_repeatMode);
}

int CPlaylist::NextTrackIndex(int direction, RepeatMode mode) {
    VELL_ASSERT_HELD(m_lock);
    // The mode only for the look, under the lock: nobody else sees it.
    const RepeatMode own = m_repeatMode;
    m_repeatMode = mode;
    const int next = GetNextTrackIndex(direction, FALSE);
    m_repeatMode = own;
    return next;
}

void CPlaylist::AdvanceAfterTrack(int direction, RepeatMode mode) {
    CSingleLock lock(&m_lock, TRUE);
    const RepeatMode listMode = mode;
    // The sleep timer's switch-off after this track: nothing more plays.
    if (m_switchOffAfterTrack && mode != RepeatTrack) mode = RepeatStopAfterTrack;
    // The track once more, from the start.
    if (mode == RepeatTrack && m_playback.HasEngine()) {
        SelectRow(m_currentEntry);
        m_startPosition = 0;
        m_playback.ReplayFromStart();
        m_playback.WakeMonitor();
        if (m_settings.m_repeatTrackMult == 0) SetRepeatMode(m_changerMode ? m_settings.m_repeatCM : m_settings.m_repeatPM);
        return;
    }
    // What plays stops; the next track starts from its beginning.
    Stop(FALSE);
    m_startPosition = 0;
    int next = -1;
    if (m_playback.HasEngine()) {
        // Unplayable tracks are passed over, up to ten in a row (the
        // eleventh ends the attempt), never more than a round of the list
        // (of the changer's lists) without one that plays; "Stop after list"
        // goes on to the list's end. Another thread that took over while a
        // track opened ends it.
        BOOL superseded = FALSE;
        auto play = [&](int row) { superseded = PlayEntry(row) == PlayResult::Superseded; };
        auto mayTry = [&] {
            if (superseded || m_playback.IsPlaying()) return false;
            if (!RoundFailed()) return true;
            next = -1;  // the end, as at the end of the list
            return false;
        };
        if (mode == RepeatOff) {
            for (int tries = 0; tries <= kMaxFailedInRow && mayTry(); ++tries) {
                next = NextTrackIndex(direction, listMode);
                if (next < 0) break;
                play(next);
            }
        } else if (mode == RepeatList || mode == RepeatAll) {
            const int favorite = m_currentFavorite;
            const int selection = SelectedRow() < 0 ? 0 : SelectedRow();
            for (int tries = 0; tries <= kMaxFailedInRow && mayTry(); ++tries) {
                next = NextTrackIndex(direction, listMode);
                if (next >= 0) play(next);
                if (next == -1 || superseded) break;
                // Round the whole list without anything playable.
                if (!m_playback.IsPlaying() && (!m_changerMode || m_currentFavorite == favorite) &&
                    (RowCount() < selection + 1 || SelectedRow() == selection))
                    break;
            }
        } else if (mode == RepeatStopAfterList) {
            // Failures before this advance (across track ends) still end it;
            // within it only the list's end does.
            for (BOOL first = TRUE; first ? mayTry() : !superseded && !m_playback.IsPlaying(); first = FALSE) {
                next = NextTrackIndex(direction, listMode);
                if (next < 0) break;
                play(next);
            }
        } else if (mode == RepeatStopAfterTrack) {
            next = NextTrackIndex(direction, listMode);
            if (next >= 0) {
                SelectRow(next);
                m_startPosition = 0;
                m_listener.OnPositionShown(0);
            }
        }
        if (superseded) return;
    }
    // Nothing left to play clears the selection; a stopped player lets go of the engine.
    if (next < 0) {
        m_startPosition = 0;
        SelectRow(-1, FALSE);
    }
    if (!m_playback.IsPlaying()) {
        m_preCopier.Stop();
        m_playback.ReleaseEngine();
        m_listener.OnPlaylistChanged(ChangeRoundEnded);
    } else {
        SelectRow(m_currentEntry);
    }
}

// ---- a track's end ----------------------------------------------------------------------------

void CPlaylist::TrackEnded() {
    // The monitor took the coordinator's lock before it took the end.
    VELL_ASSERT_HELD(m_lock);
    CSingleLock lock(&m_lock, TRUE);
    // A track that stopped without having played could not be opened (a
    // stream: its connection failed).
    const BOOL played = m_playback.TakeTrackPlayed();
    const BOOL stream = m_playback.IsStream();
    if (played)
        m_failedInRow = 0;
    else
        CountOpenFailure(m_playback.CurrentFile(), stream);
    PathKind kind = m_reader.Classify(m_playback.CurrentFile(), ClassifyOnDisk);
    if (kind == PathAudioFile || stream) {
        // A live stream that broke off early (its station went off the air,
        // or drops every listener), whatever its address looks like: the
        // list goes on after a pause that grows with each such stream in a
        // row, as a person would try again, and ends after a few. Anything
        // else that played, a clip served whole among them, is a track like
        // any other.
        if (stream && played && !m_playback.StreamDeliveredWhole() &&
            LONG(GetTickCount() - m_playback.TrackPlayedTick()) < kSteadyStreamMs) {
            if (++m_briefStreams <= kBriefStreamLimit) {
                m_streamAdvanceDue = (GetTickCount() + (kBriefStreamPauseMs << (m_briefStreams - 1))) | 1;
                return;
            }
            CountOpenFailure(m_playback.CurrentFile(), TRUE);
            m_failedInRow = std::max(m_failedInRow, RoundLength());
        } else if (played) {
            ForgetFailures();
        }
        ContinueAfterTrack();
        return;
    }
    // A file that has gone.
    SelectRow(m_currentEntry);
    Stop(TRUE);
    m_playAfterLoad = 1;
    if (kind == PathMissing) m_startPosition = int(m_lastStoppedPos);
    m_listener.OnPlaylistChanged(ChangeState);
}

BOOL CPlaylist::ContinueWhenDue() {
    // A list that waited after a brief stream goes on now, unless a stop
    // or a pause came meanwhile (a stop takes the due time away).
    DWORD due = m_streamAdvanceDue;
    if (!due || LONG(GetTickCount() - due) < 0) return TRUE;
    if (!m_playback.TakeCoordinator(INFINITE)) return FALSE;
    if (m_playback.IsPlaying() && !m_playback.IsPaused() && m_streamAdvanceDue.compare_exchange_strong(due, 0))
        ContinueAfterTrack();
    m_playback.ReleaseCoordinator();
    return TRUE;
}

void CPlaylist::ContinueAfterTrack() {
    VELL_ASSERT_HELD(m_lock);
    SelectRow(m_currentEntry);
    if (m_repeatMode != RepeatTrack) EnsurePlayOrder(FALSE);
    m_advancing = 1;
    AdvanceAfterTrack(1);
    m_advancing = 0;
    m_listener.OnPlaylistChanged(ChangeState);
    if (m_switchOffAfterTrack) {
        m_switchOffAfterTrack = 0;
        m_listener.OnPlaylistChanged(ChangeSleepTrackEnded);
    }
    if (!m_playback.IsPlaying()) {
        m_listener.OnPlaylistChanged(ChangeLength);
        if (!m_settings.m_continueShuffle) EmptyPlayOrders();
        m_listener.OnPlaylistChanged(ChangeShownEntry);
    } else {
        m_listener.OnPlaylistChanged(ChangeNextTrack);
    }
}

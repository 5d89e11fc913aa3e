// TrackInfoDisplay.cpp: the track information and its publication
// (TrackInfoDisplay.h says which threads and locks meet here).
#include "trackinfo/TrackInfoDisplay.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "EngineApi.h"
#include "frame/FrameIds.h"
#include "kernel/Utf.h"
#include "PlayerGlobals.h"
#include "playback/Playback.h"
#include "playlist/Playlist.h"
#include "PlayerMessages.h"
#include "ProfileSection.h"
#include "registry/Profile.h"
#include "registry/RegReadScope.h"
#include "resources/TextIds.h"
#include "skin/ImageBinding.h"
#include "skin/ImageLoaders.h"
#include "skin/SkinBitmap.h"
#include "skin/SkinFrameWnd.h"
#include "text/PathParts.h"
#include "text/SplitString.h"
#include "text/Translate.h"
#include "skindialogs/RegistryBatch.h"
#include "skindialogs/RegistryHelpers.h"
#include "TagRecord.h"
#include "trackinfo/ITrackInfoListener.h"
#include "VellCore.h"

namespace {

// The labels of this file that FrameLabel does not name.
enum : int {
    kLabelTrackTime = 9,
    kLabelNextTrack = 10,
    kLabelCombination = 11,
    kLabelChannels = 13,
    kLabelBitrate = 14,
    kLabelRate = 15,
    kLabelLength = 16,
    kLabelPlaylistPos = 19,
    kLabelCover = 21,
};

// The labels whose scrolling restarts with a new track, and which scroll;
// the list name among them, as a stream's title shows there too.
const int kScrolledLabels[] = {LabelTrackFile,   LabelTrackPath,   LabelTrackTitle,   LabelTrackAlbum,   LabelTrackArtist,
                               LabelTrackYear,   LabelTrackNumber, kLabelCombination, kLabelPlaylistPos, kLabelChannels,
                               kLabelRate,       kLabelBitrate,    LabelPlaylistName};

// The Remote values that copy a label; stream: also written by the stream state.
struct RemoteLabel {
    LPCTSTR name;
    int label;
    bool stream;
};
const RemoteLabel kRemoteLabels[] = {
    {u"TrackFile", LabelTrackFile, false},       {u"TrackPath", LabelTrackPath, false},
    {u"TrackTitle", LabelTrackTitle, true},      {u"TrackAlbum", LabelTrackAlbum, true},
    {u"TrackArtist", LabelTrackArtist, true},    {u"TrackYear", LabelTrackYear, false},
    {u"TrackNumber", LabelTrackNumber, false},   {u"TrackBitrate", kLabelBitrate, true},
    {u"TrackChannels", kLabelChannels, true},    {u"TrackSamplingRate", kLabelRate, true},
    {u"TrackLength", kLabelLength, true},        {u"Playlist", LabelPlaylistName, true},
};

const char16_t kMediaPlayerKey[] = u"System\\State\\MediaPlayer";
const char16_t kTodayKey[] = u"Software\\Microsoft\\Today\\Items\\VellPlayer";
// The Today item takes position and preamp messages from this version on.
constexpr DWORD kTodayPositionVersion = 320;
// A Today item is another program: a send waits at most this long.
constexpr UINT kTodaySendTimeoutMs = 1000;

// Set on the worker threads: their waits also watch g_trackInfoStopEvent.
thread_local bool t_trackInfoWorker = false;

CString DoubleAmpersands(CString text) {
    text.Replace(u"&", u"&&");
    return text;
}

CString UnderscoresAsBlanks(CString text) {
    text.Replace(u'_', u' ');
    return text;
}

CString WithoutExtension(const CString& name) {
    int dot = name.ReverseFind(u'.');
    return dot > 0 ? name.Left(dot) : name;
}

// The last part of a path's folder.
CString FolderNameOf(const CString& path) {
    int slash = std::max(path.ReverseFind(u'/'), path.ReverseFind(u'\\'));
    return slash > 0 ? FileNameOf(path.Left(slash)) : CString();
}

// "%d:%02d:%02d" from an hour on, else "%0d:%02d".
CString TimeText(int ms) {
    int seconds = ms / 1000;
    CString text;
    if (seconds >= 3600)
        text.Format(u"%d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    else
        text.Format(u"%0d:%02d", seconds / 60, seconds % 60);
    return text;
}

CString ChannelsText(int channels) {
    switch (channels) {
    case 0: return u"?";
    case 1: return Translate(IDS_MONO);
    case 2: return Translate(IDS_STEREO);
    case 6: return u"5.1";
    case 8: return u"6.1";
    default: {
        CString text;
        text.Format(u"%u ", unsigned(channels));
        return text + Translate(IDS_CHANNELS);
    }
    }
}

// A stop of the worker was asked for (the event stays set until the
// stopper has seen the worker end).
BOOL StopRequested() {
    return t_trackInfoWorker && WaitForSingleObject(g_trackInfoStopEvent, 0) == WAIT_OBJECT_0;
}

// Holds the list's lock for a scope. On a worker the wait ends also when
// the worker is to stop, and then nothing is held.
class TrackInfoLock {
public:
    explicit TrackInfoLock(COwnedMutex& list) : m_list(list) {
        m_held = m_list.LockOrStop(t_trackInfoWorker ? g_trackInfoStopEvent : nullptr);
    }
    ~TrackInfoLock() {
        if (m_held) m_list.Unlock();
    }
    TrackInfoLock(const TrackInfoLock&) = delete;
    TrackInfoLock& operator=(const TrackInfoLock&) = delete;
    BOOL Held() const { return m_held; }

private:
    COwnedMutex& m_list;
    BOOL m_held = FALSE;
};

// What a wait for the playback's lock also ends on: on a worker, the
// worker's stop (and then nothing is held).
HANDLE WorkerStop() { return t_trackInfoWorker ? g_trackInfoStopEvent : nullptr; }

// Each step of a worker first looks at the stop event: 100 ms before the first.
BOOL WorkerMayGoOn(DWORD waitMs) { return WaitForSingleObject(g_trackInfoStopEvent, waitMs) != WAIT_OBJECT_0; }

// A file read through an engine of its own on a thread of its own: a worker
// waits for it or for its stop, and leaves a file that does not answer (a
// stalled share) to that thread. FALSE: stopped before it was read.
BOOL ReadAside(const CString& path, TrackFileInfo& info) {
    // A file still being read by a thread left to it is not read again (each
    // look would leave one more thread at a share that does not answer).
    static std::mutex pendingLock;
    static std::set<std::u16string> pending;
    const std::u16string key(path.GetString());
    {
        std::lock_guard<std::mutex> hold(pendingLock);
        if (!pending.insert(key).second) return FALSE;
    }
    struct Reading {
        explicit Reading(const CString& path) : path(path), done(CreateEvent(nullptr, TRUE, FALSE, nullptr)) {}
        ~Reading() {
            if (done) CloseHandle(done);
        }
        const CString path;
        TrackFileInfo info;
        const HANDLE done;
    };
    auto reading = std::make_shared<Reading>(path);
    auto read = [](LPVOID param) -> DWORD {
        std::shared_ptr<Reading> own = *static_cast<std::shared_ptr<Reading>*>(param);
        delete static_cast<std::shared_ptr<Reading>*>(param);
        CSoundEngine* engine = EngineCreate();
        if (engine && EngineOpen(engine, own->path)) {
            own->info.ReadFrom(engine);
            EngineClose(engine);
        }
        EngineDestroy(engine);
        {
            std::lock_guard<std::mutex> hold(pendingLock);
            pending.erase(std::u16string(own->path.GetString()));
        }
        SetEvent(own->done);
        EndFileWork();
        return 0;
    };
    auto* handed = new std::shared_ptr<Reading>(reading);
    BeginFileWork();
    HANDLE thread = CreateThread(nullptr, 0, read, handed, 0, nullptr);
    if (!thread) {
        EndFileWork();
        delete handed;
        std::lock_guard<std::mutex> hold(pendingLock);
        pending.erase(key);
        return FALSE;
    }
    CloseHandle(thread);
    HANDLE waits[2] = {reading->done, WorkerStop()};
    if (WaitForMultipleObjects(waits[1] ? 2 : 1, waits, FALSE, INFINITE) != WAIT_OBJECT_0) return FALSE;
    info.TakeFrom(reading->info);
    return TRUE;
}

}  // namespace

CTrackInfoDisplay::CTrackInfoDisplay(CSkinFrameWnd& skin, CPlayback& playback, CPlaylist& playlist,
                                     ITrackInfoListener& listener, CRegistryProfile& profile,
                                     const TrackInfoSettings& settings)
    : m_skin(skin), m_playback(playback), m_playlist(playlist), m_listener(listener), m_profile(profile),
      m_settings(settings) {}

CTrackInfoDisplay::~CTrackInfoDisplay() { StopTrackInfoThread(); }

CColorStatic& CTrackInfoDisplay::Label(int index) { return m_skin.m_labels[index]; }

CColorSlider& CTrackInfoDisplay::PositionSlider() { return m_skin.m_sliders[SkinSldPosition]; }

// ---- pictures ---------------------------------------------------------------------------------

void CTrackInfoDisplay::CoverPicture::Reset(CSkinBitmap* picture) {
    if (bitmap) {
        bitmap->Destroy();
        delete bitmap;
    }
    bitmap = picture;
}

// ---- the registry ---------------------------------------------------------------------------

void CTrackInfoDisplay::SetSettings(TrackInfoSettings settings) { m_settings.Set(std::move(settings)); }

void CTrackInfoDisplay::WriteRemoteText(LPCTSTR name, LPCTSTR text) {
    if (!Settings()->m_writeTrackInfos) return;
    // Other programs read a value of fewer than REGISTRY_STRING_MAX
    // characters: a longer text (a station's long title) goes out cut to that.
    CString value(text);
    if (int keep = REGISTRY_STRING_MAX - 1; value.GetLength() > keep)
        value = value.Left(vell::IsHighSurrogate(value[keep - 1]) ? keep - 1 : keep);
    // Through the value helpers, so that a batch of the thread takes it.
    WriteRegistryString(HKEY_CURRENT_USER, ProfileSectionKey(m_profile, u"Remote"), name, value);
}

void CTrackInfoDisplay::DeleteMediaPlayerValues() {
    vell::RegReadScope reads;  // one look for the key serves every value while none is deleted
    for (LPCTSTR name : {u"Bitrate", u"Elapsed", u"Title", u"TotalDuration", u"WM/AlbumArtist", u"WM/AlbumTitle",
                         u"WM/Genre", u"WM/OriginalArtist", u"WM/TrackNumber"})
        DeleteRegistryValue(HKEY_CURRENT_USER, kMediaPlayerKey, name);
}

void CTrackInfoDisplay::PublishTrackInfo() {
    const CString title = Label(LabelTrackTitle).GetText(), album = Label(LabelTrackAlbum).GetText(),
                  artist = Label(LabelTrackArtist).GetText(), number = Label(LabelTrackNumber).GetText();
    if (Settings()->m_writeTrackInfos) {
        CRegistryBatch batch;
        for (const RemoteLabel& value : kRemoteLabels) WriteRemoteText(value.name, Label(value.label).GetText());
        WriteRemoteText(u"TrackPosition", u"-");
        const CString bitrate = Label(kLabelBitrate).GetText();
        const CString prefix = m_skin.m_trackNumberLabel.IsEmpty() ? Translate(IDS_TRACK_NO_PREFIX) : m_skin.m_trackNumberLabel;
        const CString plainNumber = number.Left(prefix.GetLength()) == prefix ? number.Mid(prefix.GetLength()) : number;
        WriteRegistryString(HKEY_CURRENT_USER, kMediaPlayerKey, u"Bitrate", bitrate);
        WriteRegistryDWord(HKEY_CURRENT_USER, kMediaPlayerKey, u"Elapsed", 0);
        WriteRegistryString(HKEY_CURRENT_USER, kMediaPlayerKey, u"Title", title);
        WriteRegistryDWord(HKEY_CURRENT_USER, kMediaPlayerKey, u"TotalDuration", DWORD(m_playback.TrackLength()));
        WriteRegistryString(HKEY_CURRENT_USER, kMediaPlayerKey, u"WM/AlbumArtist", artist);
        WriteRegistryString(HKEY_CURRENT_USER, kMediaPlayerKey, u"WM/OriginalArtist", artist);
        WriteRegistryString(HKEY_CURRENT_USER, kMediaPlayerKey, u"WM/AlbumTitle", album);
        WriteRegistryString(HKEY_CURRENT_USER, kMediaPlayerKey, u"WM/Genre", u"");
        WriteRegistryString(HKEY_CURRENT_USER, kMediaPlayerKey, u"WM/TrackNumber", plainNumber);
    }
    SendTrackInfoToToday();
}

void CTrackInfoDisplay::SendTrackInfoToToday() {
    if (!HasTodayItem()) return;
    CString info;
    info.Format(u"TrackInfo|%s|%s|%s|%s|%s|%s|%s|%s", (LPCTSTR)Label(LabelTrackFile).GetText(),
                (LPCTSTR)Label(LabelTrackTitle).GetText(), (LPCTSTR)Label(LabelTrackAlbum).GetText(),
                (LPCTSTR)Label(LabelTrackArtist).GetText(), (LPCTSTR)Label(LabelTrackPath).GetText(),
                (LPCTSTR)Label(LabelPlaylistName).GetText(), (LPCTSTR)Label(LabelTrackYear).GetText(),
                (LPCTSTR)Label(LabelTrackNumber).GetText());
    SendTodayText(info);
}

// ---- the combined text ------------------------------------------------------------------------

CString CTrackInfoDisplay::CombineTrackTexts(const CString& format, const CString& title, const CString& artist,
                                      const CString& album) {
    if (artist.IsEmpty() && album.IsEmpty()) return title;
    if (format.IsEmpty()) return CString();
    CStringArray parts;
    SplitString(format, u'|', parts, FALSE);
    CString separator = parts.GetSize() > 0 ? parts[0] : CString();
    separator.Replace(u"\\n", u"\n");
    separator.Replace(u"\\I", u"|");
    CString text;
    for (int i = 1; i < parts.GetSize(); ++i) {
        CString part = parts[i];
        if ((artist.IsEmpty() && part.Find(u"%artist%") >= 0) || (album.IsEmpty() && part.Find(u"%album%") >= 0))
            continue;
        part.Replace(u"%track%", title);
        part.Replace(u"%artist%", artist);
        part.Replace(u"%album%", album);
        if (!text.IsEmpty()) text += separator;
        text += part;
    }
    return text;
}

void CTrackInfoDisplay::UpdateTrackCombination() {
    Label(kLabelCombination)
        .SetText(CombineTrackTexts(m_skin.m_trackCombinationLabel, Label(LabelTrackTitle).GetText(),
                                   Label(LabelTrackArtist).GetText(), Label(LabelTrackAlbum).GetText()),
                 TRUE);
}

// ---- the selected entry -----------------------------------------------------------------------

void CTrackInfoDisplay::ShowSelectedEntry() {
    // The worker stops; the entry shown is the one that plays, else the selected one.
    StopTrackInfoThread();
    const int row = m_playback.IsPlaying() ? m_playlist.CurrentEntry() : m_playlist.SelectedRow();
    const CString path = m_playlist.EntryPathOfRow(row);
    const BOOL current = row >= 0 && !path.IsEmpty() && path.CompareNoCase(m_playback.CurrentFile()) == 0;
    if (!current) {
        if (row < 0) {
            // An entry selected again afterwards is read again.
            m_playback.ForgetCurrentFile();
            const CString none = Translate(IDS_NO_FILE_SELECTED);
            for (int label : {int(LabelTrackFile), int(LabelTrackTitle), int(kLabelCombination)})
                Label(label).SetText(none, TRUE);
            Label(LabelTrackPath).SetText(u"", TRUE);
            Label(LabelTrackAlbum).SetText(u"", TRUE);
            CString position;
            position.Format(Translate(IDS_TRACK_PLAYLIST_POS), 0, m_playlist.RowCount());
            Label(kLabelPlaylistPos).SetText(position, TRUE);
        } else {
            // The labels show this entry's name only until it is read: the
            // file read before is no longer what they show.
            if (!m_playback.IsPlaying()) m_playback.ForgetCurrentFile();
            const CString file = DoubleAmpersands(FileNameOf(path)), folder = DoubleAmpersands(FolderNameOf(path));
            Label(LabelTrackFile).SetText(file, TRUE);
            Label(LabelTrackPath).SetText(folder, TRUE);
            const CString title = UnderscoresAsBlanks(WithoutExtension(file));
            Label(LabelTrackTitle).SetText(title, TRUE);
            Label(kLabelCombination).SetText(title, TRUE);
            Label(LabelTrackAlbum).SetText(UnderscoresAsBlanks(folder), TRUE);
        }
        // Nothing is read yet: the other labels are empty until it is.
        for (int label : {int(LabelTrackArtist), int(LabelTrackYear), int(LabelTrackNumber), int(kLabelChannels),
                          int(kLabelRate), int(kLabelBitrate)})
            Label(label).SetText(u"", TRUE);
        m_playback.SetTrackLength(0);
        if (Settings()->m_writeTrackInfos) {
            CRegistryBatch batch;
            WriteRemoteText(u"TrackFile", Label(LabelTrackFile).GetText());
            WriteRemoteText(u"TrackPath", Label(LabelTrackPath).GetText());
            WriteRemoteText(u"TrackTitle", Label(LabelTrackTitle).GetText());
            WriteRemoteText(u"TrackAlbum", Label(LabelTrackAlbum).GetText());
            for (LPCTSTR name : {u"TrackArtist", u"TrackYear", u"TrackNumber", u"TrackBitrate", u"TrackChannels",
                                 u"TrackSamplingRate"})
                WriteRemoteText(name, u"");
            WriteRemoteText(u"TrackPosition", u"0:00");
            DeleteMediaPlayerValues();
        }
    }
    // The list's name and the length.
    m_listener.ShowListName();
    UpdateLengthDisplay();
    // The current file is read already: only what comes next may have
    // changed (a mode, the list). Another entry is read by the worker.
    if (current) {
        StartTrackInfoThread(FALSE);
        return;
    }
    if (!Settings()->m_backgroundFetch) {
        if (m_playback.IsPlaying()) m_playlist.EnsurePlayOrder(TRUE);
        UpdateNextTrackInfo();
    }
    LaunchTrackInfoWorker(SelectedInfoThreadProc, 3, FALSE);
}

void CTrackInfoDisplay::LoadSelectedEntryInfo() {
    // The entry that plays, else the selected one (its path copied under the
    // list's lock, which a stop of the worker gives up); none tells the
    // Today item so.
    int row;
    CString path;
    {
        TrackInfoLock lock(m_playlist.ListLock());
        if (!lock.Held()) return;
        row = m_playback.IsPlaying() ? m_playlist.CurrentEntry() : m_playlist.SelectedRow();
        if (row >= 0) path = m_playlist.EntryPathOfRow(row);
    }
    if (row < 0) {
        const CString none = Translate(IDS_NO_FILE_SELECTED);
        CString info;
        info.Format(u"TrackInfo|%s|%s|||%s|%s||", (LPCTSTR)none, (LPCTSTR)none, (LPCTSTR)none, (LPCTSTR)none);
        SendTodayText(info);
        return;
    }
    // The same file is not read again.
    if (!m_playback.ChangeCurrentFile(path)) return;
    // A playing file is read through the engine that plays it.
    if (m_playback.IsPlaying()) {
        UpdateTrackInfo(path, FALSE);
        return;
    }
    // A stopped file is read with no lock held (a file on a stalled share
    // holds up nothing) and shown after.
    TrackFileInfo read;
    const int length = m_playback.ReadStoppedFile(path, read, WorkerStop());
    if (length == -2) {
        // Not read (stopped, or a track started first): it is not shown, so
        // it is read again when it plays or is shown.
        m_playback.ForgetCurrentFile();
        return;
    }
    if (length >= 0) UpdateTrackInfo(path, FALSE, &read);
    m_playback.SetTrackLength(std::max(0, length));
    UpdateLengthDisplay();
}

// ---- reading and showing a track ----------------------------------------------------------

BOOL CTrackInfoDisplay::ReadTrackTexts(const CString& path, BOOL playbackEngine, TrackTexts& texts, TrackFileInfo::Cover& cover) {
    TrackFileInfo info;
    if (playbackEngine) {
        TrackInfoLock lock(m_playlist.ListLock());
        if (!lock.Held() || !m_playback.ReadOpenFile(info, WorkerStop())) return FALSE;
    } else if (!ReadAside(path, info)) {
        return FALSE;
    }
    TakeFileInfo(path, info, texts, cover);
    return TRUE;
}

void CTrackInfoDisplay::TakeFileInfo(const CString& path, TrackFileInfo& info, TrackTexts& texts, TrackFileInfo::Cover& cover) {
    cover.TakeFrom(info.cover);
    const TagRecord& tag = info.tag;
    const AudioFormatInfo& format = info.format;
    if (info.tagged) {
        const CString title(tag.title), artist(tag.artist), album(tag.album);
        if (!title.IsEmpty() || !artist.IsEmpty() || !album.IsEmpty()) {
            texts.title = title.IsEmpty() ? UnderscoresAsBlanks(DoubleAmpersands(FileNameOf(path)))
                                          : DoubleAmpersands(title);
            if (!album.IsEmpty()) texts.album = DoubleAmpersands(album);
            if (!artist.IsEmpty()) texts.artist = DoubleAmpersands(artist);
        }
        if (tag.year) texts.year.Format(u"%s%04d", (LPCTSTR)m_skin.m_trackYearLabel, tag.year);
        if (tag.track) {
            const CString prefix = m_skin.m_trackNumberLabel.IsEmpty() ? Translate(IDS_TRACK_NO_PREFIX) : m_skin.m_trackNumberLabel;
            texts.number.Format(u"%s%d", (LPCTSTR)prefix, tag.track);
        }
    }
    if (format.sampleRate > 0 || format.channels > 0) {
        texts.channels = ChannelsText(format.channels);
        texts.rate.Format(u"%0.1f kHz", format.sampleRate * 0.001);
        texts.bitrate.Format(u"%u kbps", unsigned(format.bitrateKbps));
    }
}

void CTrackInfoDisplay::ShowTrackTexts(const TrackTexts& texts) {
    Label(LabelTrackTitle).SetText(texts.title, TRUE);
    Label(LabelTrackAlbum).SetText(texts.album, TRUE);
    Label(LabelTrackArtist).SetText(texts.artist, TRUE);
    Label(LabelTrackYear).SetText(texts.year, TRUE);
    Label(LabelTrackNumber).SetText(texts.number, TRUE);
    Label(kLabelChannels).SetText(texts.channels, TRUE);
    Label(kLabelRate).SetText(texts.rate, TRUE);
    Label(kLabelBitrate).SetText(texts.bitrate, TRUE);
    UpdateTrackCombination();
}

void CTrackInfoDisplay::UpdateTrackInfo(LPCTSTR pathText, BOOL prefetch, TrackFileInfo* read) {
    if (!pathText) return;
    const CString path = pathText;
    // Unless read ahead, the file and folder names go on the labels at once.
    const CString file = DoubleAmpersands(FileNameOf(path)), folder = DoubleAmpersands(FolderNameOf(path));
    if (!prefetch) {
        m_playback.RestartMonitorCount();
        Label(LabelTrackFile).SetText(file, TRUE);
        Label(LabelTrackPath).SetText(folder, TRUE);
        CString position;
        position.Format(Translate(IDS_TRACK_PLAYLIST_POS), m_playlist.SelectedRow() + 1, m_playlist.RowCount());
        Label(kLabelPlaylistPos).SetText(position, TRUE);
    }
    // Until the tags are read, the title is the file name and the album the folder.
    TrackTexts texts;
    texts.title = UnderscoresAsBlanks(WithoutExtension(file));
    texts.album = UnderscoresAsBlanks(folder);
    if (!prefetch) {
        m_listener.OnTrackShowing();
        m_listener.ShowListName();
    }
    // A stream tells its state and title itself; nothing is read ahead of one.
    if (path.Left(7) == u"http://" || (!prefetch && m_playback.IsStream())) {
        if (prefetch) return;
        UpdateStreamStatus();
    } else {
        // Files that carry no tag of the engine's are known by their extension.
        const auto settings = Settings();
        const CString extension = path.Mid(path.ReverseFind(u'.') + 1);
        BOOL untagged = extension.CompareNoCase(u"wav") == 0;
        const CStringArray& plugIns = settings->m_pluginExtensions;
        for (int i = 0; !untagged && i < plugIns.GetSize(); ++i) untagged = extension.CompareNoCase(plugIns[i]) == 0;
        if (!prefetch && !untagged && path.CompareNoCase(m_nextInfoPath) == 0) {
            texts = m_nextInfo;
            m_coverData.TakeFrom(m_nextCoverData);
            m_nextInfoPath.Empty();
        } else {
            // The tags and the cover; read ahead, they wait for the next track.
            TrackFileInfo::Cover& cover = prefetch ? m_nextCoverData : m_coverData;
            cover.Release();
            const BOOL playbackEngine = !prefetch && m_playback.HasEngine() && path.CompareNoCase(m_playback.CurrentFile()) == 0;
            BOOL known = TRUE;
            if (read)
                TakeFileInfo(path, *read, texts, cover);
            else if (!untagged || playbackEngine)
                known = ReadTrackTexts(path, playbackEngine, texts, cover);
            if (prefetch) {
                // A read a stop cut short is not kept: the track reads its file when it starts.
                if (!known) return;
                m_nextInfoPath = path;
                m_nextInfo = texts;
                return;
            }
        }
        // The texts show, and the restore point is written.
        ShowTrackTexts(texts);
        for (LPCTSTR name : {u"LastFile", u"LastFavoriteFile"}) m_profile.WriteProfileString(u"Restore", name, path);
        for (LPCTSTR name : {u"LastDirectory", u"LastFavorite"}) m_profile.WriteProfileString(u"Restore", name, m_playlist.ListPath());
        for (LPCTSTR name : {u"LastPos", u"LastFavoritePos"}) m_profile.WriteProfileInt(u"Restore", name, m_playlist.StartPosition());
        // The monitor saves the position again once it passes the start by the autosave span.
        m_listener.OnRestorePointWritten(m_playlist.StartPosition());
    }
    // Other programs and the display learn of it.
    PublishTrackInfo();
    if (GetWindowThreadProcessId(m_skin.m_hWnd, nullptr) == GetCurrentThreadId())
        RefreshTrackDisplay();
    else
        ::PostMessage(m_skin.m_hWnd, WM_PLAYER_REFRESHTRACK, 0, 0);
}

void CTrackInfoDisplay::RefreshTrackDisplay() {
    for (int label : kScrolledLabels) Label(label).RestartScroll();
    FindCover(m_playback.CurrentFile());
    m_listener.OnTrackShown();
    m_playback.RestartMonitorCount();
}

void CTrackInfoDisplay::ScrollTrackLabels() {
    for (int label : kScrolledLabels) Label(label).ScrollStep();
    Label(kLabelNextTrack).ScrollStep();
}

void CTrackInfoDisplay::SetTrackLabelPaging() {
    // Without label scrolling nothing steps the track labels: a text that
    // does not fit ends its first page with "...", so no cut goes unseen.
    const BOOL ellipsis = !Settings()->m_scrolling;
    for (int label : kScrolledLabels) Label(label).SetEndEllipsis(ellipsis);
    Label(kLabelNextTrack).SetEndEllipsis(ellipsis);
}

void CTrackInfoDisplay::FindCover(const CString& path) {
    CColorStatic& cover = Label(kLabelCover);
    CSingleLock lock(&g_coverLock, TRUE);
    cover.SetImageBitmap(nullptr, FALSE);
    m_coverPicture.Reset(nullptr);
    RECT rect{};
    cover.GetRect(&rect);
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0) return;
    CSkinBitmap* picture = nullptr;
    if (IsImageLibraryBound()) {
        auto fromFile = [&](const CString& candidate) {
            if (!picture) picture = LoadCoverFile(candidate, m_skin.m_hWnd, width, height);
        };
        const BOOL file = path.GetLength() > 4 && path.Left(7) != u"http://";
        // Beside the file, under its name.
        if (file) {
            const CString stem = path.Left(path.GetLength() - 4);
            fromFile(stem + u".jpg");
            fromFile(stem + u".png");
        }
        // The picture of the tag.
        if (!picture && m_coverData.data)
            picture = LoadCoverFromMemory(m_coverData.data, size_t(m_coverData.size), m_coverData.format, m_skin.m_hWnd, width,
                                          height);
        // The folder's picture.
        if (file) {
            const int slash = std::max(path.ReverseFind(u'/'), path.ReverseFind(u'\\'));
            if (slash > 0) {
                const CString dir = path.Left(slash + 1);
                for (LPCTSTR name : {u"cover.jpg", u"cover.png", u"folder.jpg", u"folder.png"}) fromFile(dir + name);
                const CString own = FileNameOf(path.Left(slash));
                fromFile(dir + own + u".jpg");
                fromFile(dir + own + u".png");
            }
        }
        // The playlist's picture.
        if (m_playlist.ListPath().GetLength() > 4 && ClassifyPath(m_playlist.ListPath(), ClassifyByName, Settings()->m_pluginExtensions) == PathPlaylist) {
            const CString stem = m_playlist.ListPath().Left(m_playlist.ListPath().GetLength() - 4);
            fromFile(stem + u".jpg");
            fromFile(stem + u".png");
        }
    }
    if (picture) {
        m_coverPicture.Reset(picture);
        cover.SetImageBitmap(picture, FALSE);
        cover.SetText(u"", TRUE);
    } else {
        cover.SetImage(m_skin.m_coverImage, FALSE);
        cover.SetText(m_skin.m_screen && m_skin.m_screen->m_labels[kLabelCover].present && m_skin.m_screen->m_coverShowLabel
                          ? Translate(IDS_NO_COVER)
                          : CString(),
                      TRUE);
    }
    cover.RestartScroll();
    cover.Invalidate();
}

// ---- the next track ---------------------------------------------------------------------------

void CTrackInfoDisplay::UpdateNextTrackInfo() {
    CString text;   // what other programs are told: a stream's URL as it is
    CString shown;  // the label's form of text where it differs: a stream's name
    const int rows = m_playlist.RowCount();
    if (m_playlist.GetRepeatMode() == RepeatTrack && m_playlist.SelectedRow() >= 0) {
        // The same track again: the next track is this one.
        text = Label(LabelTrackFile).GetText();
    } else if ((m_playlist.InChangerMode() && m_playlist.GetRepeatMode() != RepeatStopAfterList) || rows > 0) {
        // The next entry of the play order, read under the lock.
        int next;
        CString path, label;
        {
            TrackInfoLock lock(m_playlist.ListLock());
            if (!lock.Held()) return;
            next = m_playlist.PeekNextTrack(m_playlist.CurrentEntry() < 0 && rows > 0 ? 0 : 1, &path, &label);
        }
        if (next >= 0) {
            if (path.Left(7) != u"http://") {
                UpdateTrackInfo(path, TRUE);
                if (StopRequested()) return;
                text = m_nextInfo.artist.IsEmpty() ? m_nextInfo.title
                                                   : m_nextInfo.title + u" (" + m_nextInfo.artist + u")";
            } else {
                text = path;
                shown = DoubleAmpersands(CListFileReader::StationName(path, label));
            }
        } else if (next == -3) {
            text = Translate(IDS_NO_SHUFFLE_ORDER);
        } else if (next != -2) {
            text = Translate(rows > 0 ? IDS_NO_NEXT_TRACK : IDS_NO_TRACKS);
        }
    } else {
        // Nothing comes next.
        text = Translate(IDS_NO_NEXT_TRACK);
    }
    // The remote values, the Today item and the label.
    WriteRemoteText(u"NextTrack", text);
    SendTodayText(u"NextTrack|" + text);
    Label(kLabelNextTrack)
        .SetText((m_skin.m_nextTrackPrefix.IsEmpty() ? Translate(IDS_NEXT_TRACK_PREFIX) : m_skin.m_nextTrackPrefix) +
                     (shown.IsEmpty() ? text : shown),
                 TRUE);
}

// ---- length, position, streams -----------------------------------------------------------

BOOL CTrackInfoDisplay::ShowsStream() const {
    if (m_playback.IsStream()) return TRUE;
    // Stopped, the entry the labels show (the playback's current file, which
    // any thread reads): a station there has no position, whatever start
    // position a run before left with it.
    return !m_playback.IsPlaying() && m_playback.CurrentFile().Left(7) == u"http://";
}

void CTrackInfoDisplay::UpdateLengthDisplay() {
    m_lastShownSecond = -1;
    UpdatePositionDisplay(DWORD(m_playlist.StartPosition()));
    const BOOL stream = ShowsStream();
    CString text;
    if (stream)
        text = u"\u221E";
    else if (m_playback.TrackLength() > 0)
        text = TimeText(m_playback.TrackLength());
    else
        text = u"?:??";
    Label(kLabelLength).SetText(text, TRUE);
    if (Settings()->m_writeTrackInfos) {
        // Without a track the MediaPlayer values stay deleted.
        if (!stream && !m_playback.CurrentFile().IsEmpty())
            WriteRegistryDWord(HKEY_CURRENT_USER, kMediaPlayerKey, u"TotalDuration", DWORD(m_playback.TrackLength()));
        WriteRemoteText(u"TrackLength", text);
    }
}

void CTrackInfoDisplay::TakePositionOutput() {
    if (m_skin.m_screen && m_skin.m_screen->m_labels[kLabelTrackTime].present) {
        m_positionOutput = 2;
        PositionSlider().SetLabelMode(0);
    } else {
        m_positionOutput = PositionSlider().GetLabelMode() != 0 ? 1 : 0;
    }
}

void CTrackInfoDisplay::UpdatePositionDisplay(DWORD positionMs) {
    const BOOL todayPositions = TodayTakesPositions();
    // A stream has no position.
    if (ShowsStream()) {
        if (todayPositions) SendTodayText(u"UpdPos|-|0");
        if (m_positionOutput == 1) PositionSlider().SetCaption(u"-");
        if (m_positionOutput == 2) Label(kLabelTrackTime).SetText(u"-", TRUE);
        PositionSlider().SetPos(0);
        return;
    }
    // The engine's position unless the caller gave one.
    int position = int(positionMs);
    if (positionMs == DWORD(-1)) {
        const PlaybackStatus status = m_playback.Status(INFINITE, WorkerStop());
        if (!status.taken) return;
        position = status.positionMs;
    }
    if (position < 0) position = 0;
    const int permille =
        m_playback.TrackLength() > 0 ? std::min(1000, int(double(position) * 1000.0 / double(m_playback.TrackLength()))) : 0;
    const int second = position / 1000;
    // Nothing changes within the same second.
    if (second == m_lastShownSecond) return;
    // The position text and the elapsed time change together, once a
    // second while playing: one transaction of the registry.
    CString text;
    if (m_positionOutput != 0) {
        if (m_posDisplay)
            text = u"-" + (m_playback.TrackLength() > 0 ? TimeText(std::max(0, m_playback.TrackLength() - position)) : CString(u"?:??"));
        else
            text = TimeText(position);
    }
    {
        CRegistryBatch batch;
        if (m_positionOutput != 0) WriteRemoteText(u"TrackPosition", text);
        if (Settings()->m_writeTrackInfos && !m_playback.CurrentFile().IsEmpty())
            WriteRegistryDWord(HKEY_CURRENT_USER, kMediaPlayerKey, u"Elapsed", DWORD(position));
    }
    // The controls one after the other, so that one paint shows them both.
    m_lastShownSecond = second;
    if (m_positionOutput == 1) {
        PositionSlider().SetPosAndCaption(permille, text);
    } else {
        if (m_positionOutput == 2) Label(kLabelTrackTime).SetText(text, TRUE);
        PositionSlider().SetPos(permille);
    }
    if (todayPositions) {
        CString message;
        message.Format(u"UpdPos|%s|%d", (LPCTSTR)text, permille);
        SendTodayText(message);
    }
}

void CTrackInfoDisplay::UpdateStreamStatus() {
    if (m_playback.IsPlaying() != 1) return;
    // The monitor thread updates the stream status too: the labels are
    // written and read under the player's mutex.
    TrackInfoLock lock(m_playlist.ListLock());
    if (!lock.Held()) return;
    // What the engine says, read under its lock; the labels are set after.
    const PlaybackStatus status = m_playback.Status(INFINITE, WorkerStop());
    if (!status.hasEngine) return;
    // The station's name and address.
    if (status.station) {
        Label(LabelTrackAlbum).SetText(DoubleAmpersands(status.stationName), TRUE);
        Label(LabelTrackPath).SetText(DoubleAmpersands(status.stationUrl), TRUE);
    }
    Label(LabelTrackArtist).SetText(u"", TRUE);
    // What the stream is doing, or its title.
    CString text;
    switch (status.streamState) {
    case EngineStreamConnecting: text = Translate(IDS_STREAM_CONNECT); break;
    case EngineStreamPrebuffering: {
        const int blocks = status.streamPrebufferBlocks > 0 ? status.streamPrebufferBlocks : 1;
        text.Format(Translate(IDS_STREAM_BUFFER), status.streamFill * 100 / blocks);
        break;
    }
    case EngineStreamPlaying:
        if (status.titled) text = DoubleAmpersands(status.streamTitle);
        break;
    default: break;
    }
    // The labels and the remote values show it.
    for (int label : {int(LabelTrackTitle), int(LabelPlaylistName), int(kLabelCombination)})
        Label(label).SetText(text, TRUE);
    PublishStreamValues(TRUE);
}

void CTrackInfoDisplay::PublishStreamValues(BOOL paced) {
    if (!Settings()->m_writeTrackInfos || m_playback.IsPlaying() != 1) return;
    if (paced && !m_streamValuesPace.Ask(GetTickCount())) return;
    TrackInfoLock lock(m_playlist.ListLock());
    if (!lock.Held()) return;
    // One transaction, which leaves the values the store holds already untouched.
    CRegistryBatch batch;
    for (const RemoteLabel& value : kRemoteLabels)
        if (value.stream) WriteRemoteText(value.name, Label(value.label).GetText());
    WriteRemoteText(u"TrackPosition", u"-");
}

void CTrackInfoDisplay::ShowStoppedStream() {
    const CString first = m_playlist.TextOfRow(0);
    // The status labels name the list's station again: none of them may
    // keep "Connecting..." or a title of the stream that has gone.
    Label(LabelTrackTitle).SetText(first, TRUE);
    Label(kLabelCombination).SetText(first, TRUE);
    Label(LabelTrackAlbum).SetText(u"", TRUE);
    Label(LabelTrackArtist).SetText(u"", TRUE);
    m_listener.ShowListName();
    if (!Settings()->m_writeTrackInfos) return;
    for (const RemoteLabel& value : kRemoteLabels)
        if (value.stream) WriteRemoteText(value.name, Label(value.label).GetText());
}

void CTrackInfoDisplay::OnStreamTitle() {
    if (m_streamTitlePace.Ask(GetTickCount())) UpdateStreamStatus();
}

void CTrackInfoDisplay::RunHeldStreamUpdates() {
    const DWORD now = GetTickCount();
    if (m_streamTitlePace.Due(now)) UpdateStreamStatus();
    if (m_streamValuesPace.Due(now)) PublishStreamValues(FALSE);
}

// ---- the workers ------------------------------------------------------------------------------

BOOL CTrackInfoDisplay::EnsurePlayOrderOnWorker() {
    if (!m_playback.IsPlaying()) return TRUE;
    // The order's own lock is taken inside this one.
    TrackInfoLock lock(m_playlist.ListLock());
    if (!lock.Held()) return FALSE;
    m_playlist.EnsurePlayOrder(TRUE);
    return TRUE;
}

DWORD WINAPI CTrackInfoDisplay::SelectedInfoThreadProc(LPVOID param) {
    auto* display = static_cast<CTrackInfoDisplay*>(param);
    t_trackInfoWorker = true;
    if (WorkerMayGoOn(100)) {
        display->LoadSelectedEntryInfo();
        if (display->Settings()->m_backgroundFetch && WorkerMayGoOn(0) && display->EnsurePlayOrderOnWorker() && WorkerMayGoOn(0))
            display->UpdateNextTrackInfo();
    }
    SetEvent(g_trackInfoDoneEvent);
    return 0;
}

DWORD WINAPI CTrackInfoDisplay::NextInfoThreadProc(LPVOID param) {
    auto* display = static_cast<CTrackInfoDisplay*>(param);
    t_trackInfoWorker = true;
    if (WorkerMayGoOn(100) && display->EnsurePlayOrderOnWorker() && WorkerMayGoOn(0)) display->UpdateNextTrackInfo();
    SetEvent(g_trackInfoDoneEvent);
    return 0;
}

void CTrackInfoDisplay::StartTrackInfoThread(BOOL suspended) {
    StopTrackInfoThread();
    if (!Settings()->m_backgroundFetch) {
        if (m_playback.IsPlaying()) m_playlist.EnsurePlayOrder(TRUE);
        UpdateNextTrackInfo();
        return;
    }
    LaunchTrackInfoWorker(NextInfoThreadProc, 4, suspended);
}

void CTrackInfoDisplay::LaunchTrackInfoWorker(LPTHREAD_START_ROUTINE proc, int priority, BOOL suspended) {
    // Workers are started by the UI thread and the monitor; one would wait for itself.
    if (t_trackInfoWorker) return;
    std::lock_guard<std::mutex> control(m_control);
    // The other thread may have started one since this one stopped the last.
    StopTrackInfoThreadLocked();
    ResetEvent(g_trackInfoDoneEvent);
    m_trackInfoThread = CreateThread(nullptr, 0, proc, this, CREATE_SUSPENDED, &m_trackInfoThreadId);
    if (!m_trackInfoThread) return;
    SetThreadPriority(m_trackInfoThread, priority);
    if (!suspended) ResumeThread(m_trackInfoThread);
}

void CTrackInfoDisplay::ResumeTrackInfoThread() {
    std::lock_guard<std::mutex> control(m_control);
    if (m_trackInfoThread) ResumeThread(m_trackInfoThread);
}

void CTrackInfoDisplay::StopTrackInfoThread() {
    // A worker that reaches a frame function which stops workers goes on.
    if (t_trackInfoWorker) return;
    std::lock_guard<std::mutex> control(m_control);
    StopTrackInfoThreadLocked();
}

void CTrackInfoDisplay::StopTrackInfoThreadLocked() {
    const HANDLE worker = m_trackInfoThread;
    if (!worker) return;
    SetEvent(g_trackInfoStopEvent);
    SetThreadPriority(worker, 1);
    ResumeThread(worker);
    // The worker's end is waited for with its done event: a look at the exit
    // code just after the event came would otherwise wait out the 100 ms.
    HANDLE ends[2] = {worker, g_trackInfoDoneEvent};
    DWORD code = STILL_ACTIVE;
    while (GetExitCodeThread(worker, &code) && code == STILL_ACTIVE) WaitForMultipleObjects(2, ends, FALSE, 100);
    CloseHandle(worker);
    m_trackInfoThread = nullptr;
    m_trackInfoThreadId = 0;
    // Nobody else sets it: the next worker and the stoppable scans start unstopped.
    ResetEvent(g_trackInfoStopEvent);
}

// ---- the Today item ---------------------------------------------------------------------------

BOOL CTrackInfoDisplay::FindTodayItem() {
    HWND window = nullptr;
    DWORD itemVersion = 300;
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kTodayKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
        auto readDword = [key](LPCTSTR name, DWORD* value) {
            DWORD type = 0, size = sizeof(DWORD);
            return RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) ==
                       ERROR_SUCCESS &&
                   type == REG_DWORD && size == sizeof(DWORD);
        };
        DWORD enabled = 0, wnd = 0, version = 0;
        if (readDword(u"Enabled", &enabled) && enabled == 1) {
            // Window handles are 32 bits: they fit the item's REG_DWORD.
            if (readDword(u"Wnd", &wnd)) window = reinterpret_cast<HWND>(uintptr_t(wnd));
            itemVersion = readDword(u"Ver", &version) ? version : 300;
        }
        RegCloseKey(key);
    }
    SetTodayItem(window, itemVersion);
    return window != nullptr;
}

BOOL CTrackInfoDisplay::HasTodayItem() const {
    std::lock_guard<std::mutex> hold(m_todayLock);
    return m_todayWnd != nullptr;
}

HWND CTrackInfoDisplay::TodayWindow() const {
    std::lock_guard<std::mutex> hold(m_todayLock);
    return m_todayWnd;
}

DWORD CTrackInfoDisplay::TodayVersion() const {
    std::lock_guard<std::mutex> hold(m_todayLock);
    return m_todayVersion;
}

void CTrackInfoDisplay::SendTodayText(LPCTSTR text) {
    if (!text) return;
    // The UI thread, free of the list's lock, sends at once (after what waits).
    const HWND window = m_skin.m_hWnd;
    const BOOL now = window && GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId() &&
                     !m_playlist.ListLock().HeldHere();
    BOOL first;
    {
        std::lock_guard<std::mutex> hold(m_todayLock);
        if (!m_todayWnd) return;
        first = m_todayTexts.empty();
        m_todayTexts.push_back(text);
    }
    if (now)
        SendQueuedTodayTexts();
    else if (first)
        ::PostMessage(window, WM_PLAYER_SENDTODAY, 0, 0);
}

void CTrackInfoDisplay::SendQueuedTodayTexts() {
    std::vector<CString> texts;
    HWND today;
    {
        std::lock_guard<std::mutex> hold(m_todayLock);
        texts.swap(m_todayTexts);
        today = m_todayWnd;
    }
    for (const CString& text : texts) {
        COPYDATASTRUCT data{0, DWORD((text.GetLength() + 1) * sizeof(WCHAR)), (PVOID)(LPCTSTR)text};
        // The item is another program: one that hangs or has gone is forgotten
        // until it announces itself again ("NotifyToday").
        DWORD_PTR result = 0;
        if (today && !SendMessageTimeout(today, WM_COPYDATA, 0, (LPARAM)&data, SMTO_ABORTIFHUNG, kTodaySendTimeoutMs,
                                         &result)) {
            std::lock_guard<std::mutex> hold(m_todayLock);
            if (m_todayWnd == today) {
                m_todayWnd = nullptr;
                m_todayTexts.clear();
            }
            return;
        }
    }
}

BOOL CTrackInfoDisplay::TodayTakesPositions() const {
    std::lock_guard<std::mutex> hold(m_todayLock);
    return m_todayWnd && m_todayVersion >= kTodayPositionVersion;
}

void CTrackInfoDisplay::WakeTodayItem() {
    if (HWND today = TodayWindow()) ::PostMessage(today, WM_TIMER, 2, 0);
}

void CTrackInfoDisplay::SetTodayItem(HWND window, DWORD version) {
    std::lock_guard<std::mutex> hold(m_todayLock);
    m_todayWnd = window;
    m_todayVersion = version;
    m_todayTexts.clear();
}

// ---- for tests ----------------------------------------------------------------------------------

BOOL CTrackInfoDisplay::WorkerRunning() const {
    DWORD code = 0;
    const HANDLE worker = m_trackInfoThread;
    return worker && GetExitCodeThread(worker, &code) && code == STILL_ACTIVE;
}

void CTrackInfoDisplay::SetNextInfo(const CString& path, const TrackTexts& texts) {
    m_nextInfoPath = path;
    m_nextInfo = texts;
}

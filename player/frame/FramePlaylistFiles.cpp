// FramePlaylistFiles.cpp: playlist files. Five readers (extended M3U, which
// is also the player's own .vpl, PLS, ASX, WPL and RSS feeds with audio
// enclosures) and the folder reader fill a pair of path and label arrays;
// one writer saves the list as UTF-8 extended M3U. Around them: where the
// current list lives (a named .vpl, the recently modified playlist.vpl, the
// all-favorites templist.vpl), the question before unsaved changes are
// overwritten, Save and Save as.
//
// Stored paths may use "\" or "/"; what the readers hand on uses the host's
// "/". Only audio files and stream addresses are taken from any list.
#include <vector>

#include "EngineApi.h"
#include "skincontrols/DlgMessage.h"
#include "DlgSelectFiles.h"
#include "frame/MainFrame.h"
#include "kernel/Files.h"
#include "kernel/ProgramFolderView.h"
#include "PlayerGlobals.h"
#include "PlayerMessages.h"
#include "playback/ErrorList.h"
#include "resources/TextIds.h"
#include "text/IniMap.h"
#include "text/PathParts.h"
#include "text/TextFile.h"
#include "text/Translate.h"
#include "VellPlayerApp.h"

namespace {

// The error-list line for a list that cannot be read: its file name.
void AddUnreadableList(const CString& path) {
    CString error;
    error.Format(Translate(IDS_FILE_ERROR), (LPCTSTR)FileNameOf(path));
    AddError(error);
}

// The text of a list file, or FALSE after its error-list line.
BOOL ReadListText(const CString& path, CString& text) {
    if (ReadText(path, text, CP_DETECT_ANSI)) return TRUE;
    AddUnreadableList(path);
    return FALSE;
}

// What the readers share: the accept rule, the resolution against the list's
// folder, the labels (one tag engine for the whole list) and the count.
class EntrySink {
public:
    EntrySink(CMainFrame* frame, const CString& listPath, CStringArray* paths, CStringArray* labels, BOOL countOnly)
        : m_frame(frame), m_paths(paths), m_labels(labels), m_countOnly(countOnly) {
        int separator = LastPathSeparator(listPath);
        m_folder = separator >= 0 ? listPath.Left(separator) : CString();
    }
    ~EntrySink() {
        if (m_tagEngine) EngineDestroy(m_tagEngine);
    }
    EntrySink(const EntrySink&) = delete;
    EntrySink& operator=(const EntrySink&) = delete;

    // Takes the entry when it names an audio file or a stream; an empty label
    // is made from the path. With resolve unset the text is the path as it is.
    void Add(const CString& text, const CString& label, BOOL resolve = TRUE) {
        PathKind kind = theApp.ClassifyPath(text, ClassifyByName);
        if (kind != PathAudioFile && kind != PathStream) return;
        ++m_count;
        if (m_countOnly) return;
        CString path = resolve ? m_frame->ResolveEntryPath(text, m_folder) : text;
        CString entryLabel = label;
        if (entryLabel.IsEmpty()) {
            entryLabel = path;
            m_frame->MakeEntryLabel(entryLabel, &m_tagEngine);
        }
        m_paths->Add(PlaylistState::BoundEntryName(path));
        m_labels->Add(PlaylistState::BoundEntryName(entryLabel));
    }
    int Count() const { return m_count; }

private:
    CMainFrame* m_frame;
    CStringArray* m_paths;
    CStringArray* m_labels;
    BOOL m_countOnly;
    CString m_folder;
    CSoundEngine* m_tagEngine = nullptr;
    int m_count = 0;
};

// The quoted values of ASX and WPL: from each tag found, the text between
// the next double quote and the closing one, searched from two characters
// after the opening quote. search is the text the tag is looked for in (a
// lower-cased copy for ASX), of the same length as text; valueFrom is where
// the opening quote is looked for, relative to the tag.
void ReadQuotedValues(const CString& text, const CString& search, LPCTSTR tag, int valueFrom, EntrySink& sink) {
    int from = 0;
    for (;;) {
        int at = search.Find(tag, from);
        if (at < 0) return;
        int open = text.Find(u'"', at + valueFrom);
        if (open < 0) return;
        int close = text.Find(u'"', open + 2);
        if (close < 0) {
            from = open + 2;
            continue;
        }
        sink.Add(text.Mid(open + 1, close - open - 1), CString());
        from = close + 1;
    }
}

// A name that the line formats cannot store (they end lines and fields there).
BOOL HoldsLineBreakOrTab(const CString& text) { return text.FindOneOf(u"\t\r\n") >= 0; }

}  // namespace

CString PlaylistState::BoundEntryName(const CString& name) {
    if (name.GetLength() <= kMaxEntryName) return name;
    return name.Left(kMaxEntryName - 3) + u"...";
}

BOOL PlaylistState::CheckStorableName(const CString& path) {
    if (!HoldsLineBreakOrTab(path)) return TRUE;
    CString error;
    error.Format(Translate(IDS_LIST_NAME_LEFT_OUT), (LPCTSTR)path);
    AddError(error);
    return FALSE;
}

// ---- reading ----------------------------------------------------------------------------------

int CMainFrame::ReadPlaylist(const CString& path, BOOL countOnly, BOOL stoppable, CStringArray* paths,
                             CStringArray* labels) {
    if (!paths) paths = &m_entryPaths;
    if (!labels) labels = &m_entryLabels;
    // The player's own lists read as last saved.
    if (path.IsEmpty() || path.CompareNoCase(m_defaultPlaylistPath) == 0 || path.CompareNoCase(m_tempPlaylistPath) == 0)
        m_playlistSaver.Flush();
    CString ending = path.Right(4);
    int count;
    if (path.IsEmpty()) {
        count = ReadM3uPlaylist(m_defaultPlaylistPath, paths, labels, countOnly);
        m_recentPlaylistName = theApp.GetProfileString(u"Restore", u"RecentPlaylistFileName", u"");
    } else if (ending.CompareNoCase(u".m3u") == 0 || ending.CompareNoCase(u".vpl") == 0) {
        count = ReadM3uPlaylist(path, paths, labels, countOnly);
    } else if (ending.CompareNoCase(u".pls") == 0) {
        count = ReadPlsPlaylist(path, paths, labels, countOnly);
    } else if (ending.CompareNoCase(u".asx") == 0) {
        count = ReadAsxPlaylist(path, paths, labels, countOnly);
    } else if (ending.CompareNoCase(u".wpl") == 0) {
        count = ReadWplPlaylist(path, paths, labels, countOnly);
    } else if (ending.CompareNoCase(u".xml") == 0 || (path.Left(7) == u"http://" && !IsStationUrl(path))) {
        count = ReadRssFeed(path, paths, labels, countOnly);
    } else if (IsStationUrl(path)) {
        // A station is a list of its own, read without connecting to it.
        EntrySink sink(this, path, paths, labels, countOnly);
        sink.Add(path, CString(), FALSE);
        count = sink.Count();
    } else {
        count = ReadDirectory(path, paths, labels, countOnly, stoppable);
        if (countOnly) return count;
        return count > 0 ? 1 : -1;
    }
    return countOnly ? count : 2;
}

int CMainFrame::ReadDirectory(const CString& folder, CStringArray* paths, CStringArray* labels, BOOL countOnly,
                              BOOL stoppable) {
    EntrySink sink(this, folder, paths, labels, countOnly);
    WIN32_FIND_DATA found{};
    HANDLE find = FindFirstFile(folder + u"/*.*", &found);
    if (find == INVALID_HANDLE_VALUE) return 0;
    do {
        if (stoppable && WaitForSingleObject(g_trackInfoStopEvent, 0) == WAIT_OBJECT_0) {
            FindClose(find);
            if (!countOnly) {
                paths->RemoveAll();
                labels->RemoveAll();
            }
            return -1;
        }
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) sink.Add(folder + u"/" + found.cFileName, CString(), FALSE);
    } while (FindNextFile(find, &found));
    FindClose(find);
    return sink.Count();
}

int CMainFrame::ReadM3uPlaylist(const CString& path, CStringArray* paths, CStringArray* labels, BOOL countOnly) {
    CString text;
    if (!ReadListText(path, text)) return 0;
    EntrySink sink(this, path, paths, labels, countOnly);
    CString label;
    int start = 0;
    while (start <= text.GetLength()) {
        int end = text.Find(u'\n', start);
        if (end < 0) end = text.GetLength();
        CString line = text.Mid(start, end - start);
        start = end + 1;
        line.TrimRight();
        if (line.Left(1) == u"#") {
            int comma = line.Find(u',');
            if (line.Left(7).CompareNoCase(u"#EXTINF") == 0 && comma >= 0) label = line.Mid(comma + 1);
            continue;
        }
        sink.Add(line, label);
        label.Empty();
    }
    return sink.Count();
}

int CMainFrame::ReadPlsPlaylist(const CString& path, CStringArray* paths, CStringArray* labels, BOOL countOnly) {
    CIniMap ini;
    if (!ini.Load(path, CP_DETECT_ANSI)) {
        AddUnreadableList(path);
        return 0;
    }
    EntrySink sink(this, path, paths, labels, countOnly);
    // No more entries can be named than the text has keys.
    int count = ini.GetIntInRange(u"playlist", u"NumberOfEntries", 0, 0, ini.GetEntryCount());
    for (int i = 1; i <= count; ++i) {
        CString file, title;
        file.Format(u"File%d", i);
        title.Format(u"Title%d", i);
        sink.Add(ini.GetString(u"playlist", file, u""), ini.GetString(u"playlist", title, u""));
    }
    return sink.Count();
}

int CMainFrame::ReadAsxPlaylist(const CString& path, CStringArray* paths, CStringArray* labels, BOOL countOnly) {
    CString text;
    if (!ReadListText(path, text)) return 0;
    CString lower = text;
    lower.MakeLower();
    EntrySink sink(this, path, paths, labels, countOnly);
    ReadQuotedValues(text, lower, u"<ref href", 0, sink);
    return sink.Count();
}

int CMainFrame::ReadWplPlaylist(const CString& path, CStringArray* paths, CStringArray* labels, BOOL countOnly) {
    CString text;
    if (!ReadListText(path, text)) return 0;
    EntrySink sink(this, path, paths, labels, countOnly);
    ReadQuotedValues(text, text, u"<media src", 10, sink);
    return sink.Count();
}

int CMainFrame::ReadRssFeed(const CString& path, CStringArray* paths, CStringArray* labels, BOOL countOnly) {
    CString text;
    if (!ReadListText(path, text)) return 0;
    EntrySink sink(this, path, paths, labels, countOnly);
    int from = 0;
    for (;;) {
        int itemStart = text.Find(u"<item>", from);
        if (itemStart < 0) break;
        int itemEnd = text.Find(u"</item>", itemStart + 6);
        if (itemEnd < 0) break;
        CString item = text.Mid(itemStart + 6, itemEnd - itemStart - 6);
        from = itemEnd + 7;
        // The enclosure's attributes come in either order; the type is exactly audio/mpeg.
        int enclosure = item.Find(u"<enclosure");
        if (enclosure < 0) continue;
        int tagEnd = item.Find(u'>', enclosure);
        CString tag = tagEnd < 0 ? item.Mid(enclosure) : item.Mid(enclosure, tagEnd - enclosure);
        int url = tag.Find(u"url=\"");
        if (tag.Find(u"type=\"audio/mpeg\"") < 0 || url < 0) continue;
        url += 5;
        int urlEnd = tag.Find(u'"', url + 1);
        if (urlEnd < 0) continue;
        CString title;
        int titleStart = item.Find(u"<title>");
        int titleEnd = titleStart < 0 ? -1 : item.Find(u"</title>", titleStart + 7);
        if (titleEnd >= 0) {
            title = item.Mid(titleStart + 7, titleEnd - titleStart - 7);
            title.Trim();
        }
        sink.Add(tag.Mid(url, urlEnd - url), title, FALSE);
    }
    return sink.Count();
}

CString PlaylistState::ResolveEntryPath(CString entry, CString playlistFolder) {
    if (entry.Left(7) == u"http://") return entry;
    entry.Replace(u'\\', u'/');
    playlistFolder.Replace(u'\\', u'/');
    // A drive path of another system: the file is looked for beside the list.
    if (entry.GetLength() >= 2 && entry[1] == u':') {
        int separator = entry.ReverseFind(u'/');
        return playlistFolder + u"/" + (separator >= 0 ? entry.Mid(separator + 1) : entry.Mid(2));
    }
    if (entry.Left(1) == u"/") return entry;
    // Steps over the leading parts in place: a list line may be long.
    int at = 0;
    for (; entry.Mid(at, 3) == u"../"; at += 3) {
        int separator = playlistFolder.ReverseFind(u'/');
        playlistFolder = separator >= 0 ? playlistFolder.Left(separator) : CString();
    }
    while (entry.Mid(at, 2) == u"./") at += 2;
    return playlistFolder + u"/" + entry.Mid(at);
}

// ---- writing ------------------------------------------------------------------------------------

CString CMainFrame::PlaylistText() {
    CString text = u"#utf-8\n";
    CSingleLock lock(&g_playerMutex, TRUE);
    for (int row = 0; row < m_list.GetCount(); ++row) {
        int entry = EntryOfRow(row);
        if (entry < 0 || entry >= m_entryPaths.GetSize() || !CheckStorableName(m_entryPaths[entry])) continue;
        CString label = entry < m_entryLabels.GetSize() ? m_entryLabels[entry] : CString();
        if (!label.IsEmpty()) {
            // A line break in a tag must not start a line of its own.
            label.Replace(u'\r', u' ');
            label.Replace(u'\n', u' ');
            text += u"#EXTINF:-1," + label + u"\n";
        }
        text += m_entryPaths[entry] + u"\n";
    }
    return text;
}

BOOL CMainFrame::WritePlaylist(const CString& path) {
    m_playlistSaver.Drop(path);  // a queued text of the same file must not follow this one
    if (WriteTextFile(path, PlaylistText(), FALSE, 65001)) return TRUE;
    ShowFileError(path, GetLastError(), IDS_DISK_FULL_ERROR);
    return FALSE;
}

void CMainFrame::ShowFileError(const CString& path, DWORD error, UINT diskFullText) {
    // A list of the program folder is written to the user's copy: that is the file to name.
    const CString file(vell::UserCopyPath(path.Str()).c_str());
    CString message;
    message.Format(Translate(error == ERROR_DISK_FULL ? diskFullText : IDS_FILE_ERROR), (LPCTSTR)file);
    ShowMessageByCaptionId(message, IDS_ERROR_TITLE, MessageWarning, this);
}

LRESULT CMainFrame::OnPlaylistSaveFailed(WPARAM, LPARAM) {
    // The saver keeps what it could not write and tries again: one message a spell.
    for (const CPlaylistSaver::Failure& failure : m_playlistSaver.TakeFailures())
        ShowFileError(failure.path, failure.error, IDS_LIST_KEPT_ERROR);
    return 0;
}

// ---- where the list lives -------------------------------------------------------------------

void CMainFrame::SaveRecentPlaylist() {
    // The files are written by the saver's thread: a burst of hand-overs
    // never queues behind the disk, and becomes one write.
    m_playlistSaver.SetFailureNotice(m_hWnd, WM_PLAYER_LISTSAVEFAILED);
    if (m_listPath.IsEmpty() && !m_listReplaced) {
        m_playlistSaver.Save(m_defaultPlaylistPath, PlaylistText());
        theApp.WriteProfileString(u"Restore", u"RecentPlaylistName", u"");
    }
    if (m_listPath == u"*") {
        m_playlistSaver.Save(m_tempPlaylistPath, PlaylistText());
        theApp.WriteProfileString(u"Restore", u"RecentPlaylistName", u"*");
    }
    CString name = !m_recentPlaylistName.IsEmpty() ? m_recentPlaylistName
                   : !m_prevPlaylistName.IsEmpty() ? m_prevPlaylistName
                   : EndsWithNoCase(m_listPath, u".vpl") ? m_listPath
                                                         : CString();
    theApp.WriteProfileString(u"Restore", u"RecentPlaylistFileName", name);
}

void CMainFrame::CloseCurrentList() {
    if (m_changerMode) ToggleChangerMode(0);
    if (m_listPath.IsEmpty()) return;
    if (EndsWithNoCase(m_listPath, u".vpl"))
        m_recentPlaylistName = m_listPath;
    else
        m_recentPlaylistName.Empty();
    m_listPath.Empty();
    m_currentFavorite = 0xFFFF;
    UpdateListNameLabel();
}

BOOL CMainFrame::ConfirmSaveModified() {
    const BOOL replacesRecent =
        theApp.m_overwriteMode != OverwriteWithoutAsking && (!m_listPath.IsEmpty() || m_listReplaced);
    // The recent list asked about and copied is the one on disk; a hand-over
    // to the recent list itself (the usual case) does not wait for it.
    if (replacesRecent) m_playlistSaver.Flush();
    if (replacesRecent && GetFileAttributes(m_defaultPlaylistPath) != INVALID_FILE_ATTRIBUTES) {
        switch (ShowMessageById(IDS_OVERWRITE_PLAYLIST_QUERY, IDS_OVERWRITE_PLAYLIST_TITLE, MessageQuestion, this)) {
        case IDCANCEL: return FALSE;
        case IDYES: {
            CString name;
            if (!ChoosePlaylistName(theApp.GetProfileString(u"MRU", u"PlaylistPath", u""), name, nullptr))
                return FALSE;
            if (!CopyFile(m_defaultPlaylistPath, name, FALSE)) {
                // The changes are still only in the recent playlist: keep them.
                CString message;
                message.Format(Translate(IDS_FILE_ERROR), (LPCTSTR)name);
                ShowMessageByCaptionId(message, IDS_ERROR_TITLE, MessageWarning, this);
                return FALSE;
            }
            CString message;
            message.Format(Translate(IDS_PLAYLIST_SAVED), (LPCTSTR)name);
            ShowMessageByCaptionId(message, IDS_PLAYLIST_SAVED_TITLE, MessageSuccess, this);
            break;
        }
        default: break;
        }
    }
    CloseCurrentList();
    m_listReplaced = 0;
    return TRUE;
}

BOOL CMainFrame::ChoosePlaylistName(const CString& start, CString& name, CString* folder) {
    CDlgSelectFiles chooser(start, this);
    chooser.m_saveMode = TRUE;
    if (chooser.DoModal() != IDOK) return FALSE;
    name = chooser.m_folder + u"/" + chooser.m_fileName;
    if (!EndsWithNoCase(name, u".vpl")) name += u".vpl";
    if (folder) *folder = chooser.m_folder;
    return TRUE;
}

// ---- Save and Save as -----------------------------------------------------------------------

void CMainFrame::OnSavePlaylist() {
    EnterBusy();
    CString name = EndsWithNoCase(m_listPath, u".vpl") ? m_listPath : m_recentPlaylistName;
    if (name.IsEmpty() || name.CompareNoCase(m_defaultPlaylistPath) == 0) {
        OnSavePlaylistAs();
    } else if (WritePlaylist(name)) {
        CString message;
        message.Format(Translate(IDS_PLAYLIST_SAVED), (LPCTSTR)FileNameOf(name));
        BeginModal();
        ShowMessageByCaptionId(message, IDS_PLAYLIST_SAVED_TITLE, MessageSuccess, this);
        EndModal();
        KeepSavedName(name);
    }
    LeaveBusy(TRUE);
}

void CMainFrame::OnSavePlaylistAs() {
    BeginModal();
    CString start;
    if (!m_listPath.IsEmpty() && m_listPath != u"*" && EndsWithNoCase(m_listPath, u".vpl"))
        start = m_listPath;
    else if ((m_listPath.IsEmpty() || m_listPath == u"*") && !m_recentPlaylistName.IsEmpty())
        start = m_recentPlaylistName;
    else if ((m_listPath.IsEmpty() || m_listPath == u"*") && !m_prevPlaylistName.IsEmpty())
        start = m_prevPlaylistName;
    else
        start = theApp.GetProfileString(u"MRU", u"PlaylistPath", u"");
    CString name, folder;
    if (ChoosePlaylistName(start, name, &folder) && WritePlaylist(name)) {
        CString message;
        message.Format(Translate(IDS_PLAYLIST_SAVED), (LPCTSTR)FileNameOf(name));
        ShowMessageByCaptionId(message, IDS_PLAYLIST_SAVED_TITLE, MessageSuccess, this);
        theApp.WriteProfileString(u"MRU", u"PlaylistPath", folder);
        KeepSavedName(name);
    }
    EndModal();
}

void CMainFrame::KeepSavedName(const CString& name) {
    m_listPath = name;
    FindCurrentFavorite();
    UpdateListNameLabel();
    // The named file holds the list now: the recent list is neither written nor kept.
    m_playlistSaver.Drop(m_defaultPlaylistPath);
    DeleteFile(m_defaultPlaylistPath);
}

// PlaylistBookmarks.cpp: where a bookmark of the list points, the bookmark
// a button adds without asking, and the list's name as the window shows it.
#include <algorithm>

#include "BookmarkList.h"
#include "playback/Playback.h"
#include "playlist/Playlist.h"
#include "playlist/PlaylistSettings.h"

// Turns the playing or selected track into a point (a file and its milliseconds), stores such a
// point as a named bookmark, and forms the title shown for the list. Adding a bookmark starts from
// the same point and saves the bookmarks at once. The title is independent of both.
BOOL CPlaylist::BookmarkPoint(CString* file, DWORD* positionMs) const {
    if (m_playback.IsPlaying()) {
        *file = m_playback.CurrentFile();
        *positionMs = DWORD(m_playback.Position());
        return TRUE;
    }
    const int row = SelectedRow();
    if (row < 0) return FALSE;
    *file = EntryPathOfRow(row);
    *positionMs = DWORD(m_startPosition ? m_startPosition : m_lastStoppedPos);
    return TRUE;
}

BOOL CPlaylist::AddAutoBookmark() {
    CString file;
    DWORD position = 0;
    if (!BookmarkPoint(&file, &position)) return FALSE;
    // With neither separator both searches give -1, so the whole path is the name.
    CString name = file.Mid(std::max(file.ReverseFind(u'/'), file.ReverseFind(u'\\')) + 1);
    const int dot = name.ReverseFind(u'.');
    if (dot > 0) name = name.Left(dot);
    CString when;
    // 65000 ms gives "1:05"; minutes run on past the hour, so 3723000 ms gives "62:03".
    when.Format(u" %d:%02d", int(position / 60000), int(position % 60000 / 1000));
    CBookmarkList bookmarks(m_defaultPlaylistPath);
    bookmarks.Load();
    bookmarks.InsertAt(0, name + when, file, position, m_listPath.Get());
    bookmarks.Save();
    return TRUE;
}

CString CPlaylist::DisplayName(const CString& defaultName) const {
    CString name = m_listPath.IsEmpty() ? m_recentPlaylistName.Get() : m_listPath.Get();
    if (name.IsEmpty() || name == u"*") {
        name = defaultName;
    } else if (CListFileReader::IsStationUrl(name)) {
        name = CListFileReader::StationName(name, CString());
    } else {
        if (m_reader.Classify(name, ClassifyByName) == PathPlaylist) name = name.Left(name.GetLength() - 4);
        name = name.Mid(name.ReverseFind(u'/') + 1);
        if (m_currentFavorite != kNoFavorite) name = u"[" + name + u"]";
    }
    if (m_listPath.IsEmpty() && !m_recentPlaylistName.IsEmpty()) name += u" *";
    // Doubled last, so that an "&" from any of the branches above is covered.
    name.Replace(u"&", u"&&");
    return name;
}

// PlaylistFiles.cpp: where the list lives and how it is saved: a named
// .vpl, the recently modified playlist.vpl (the recent list, written again
// after every change by the saver's thread), or the all-favorites
// templist.vpl; the list's text as the player's own lists hold it (UTF-8
// extended M3U); the step before a change replaces the recent list.
#include "kernel/Files.h"
#include "PlayerGlobals.h"
#include "playlist/IPlaylistListener.h"
#include "playlist/Playlist.h"
#include "playlist/PlaylistSettings.h"
#include "registry/Profile.h"
#include "text/TextFile.h"

// ---- the list's text --------------------------------------------------------------------------

CString CPlaylist::PlaylistText() {
    CString text = u"#utf-8\n";
    CSingleLock lock(&m_lock, TRUE);
    for (int row = 0; row < m_rows.GetSize(); ++row) {
        int entry = int(m_rows[row]);
        if (entry < 0 || entry >= m_entryPaths.GetSize() || !CListFileReader::CheckStorableName(m_entryPaths[entry]))
            continue;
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

BOOL CPlaylist::WritePlaylist(const CString& path, DWORD* error) {
    m_playlistSaver.Drop(path);  // a queued text of the same file must not follow this one
    if (WriteTextFile(path, PlaylistText(), FALSE, 65001)) return TRUE;
    *error = GetLastError();
    return FALSE;
}

// ---- where the list lives -------------------------------------------------------------------

void CPlaylist::SaveRecentPlaylist() {
    CSingleLock lock(&m_lock, TRUE);
    // The files are written by the saver's thread: a burst of hand-overs
    // never queues behind the disk, and becomes one write.
    const CString listPath = m_listPath.Get();
    if (listPath.IsEmpty() && !m_listReplaced) {
        m_playlistSaver.Save(m_defaultPlaylistPath, PlaylistText());
        m_profile.WriteProfileString(u"Restore", u"RecentPlaylistName", u"");
    }
    if (listPath == u"*") {
        m_playlistSaver.Save(m_tempPlaylistPath, PlaylistText());
        m_profile.WriteProfileString(u"Restore", u"RecentPlaylistName", u"*");
    }
    CString name = !m_recentPlaylistName.IsEmpty() ? m_recentPlaylistName.Get()
                   : !m_prevPlaylistName.IsEmpty() ? m_prevPlaylistName
                   : EndsWithNoCase(listPath, u".vpl") ? listPath
                                                       : CString();
    m_profile.WriteProfileString(u"Restore", u"RecentPlaylistFileName", name);
}

void CPlaylist::CloseCurrentList() {
    CSingleLock lock(&m_lock, TRUE);
    if (m_changerMode) ToggleChangerMode(0);
    const CString listPath = m_listPath.Get();
    if (listPath.IsEmpty()) return;
    if (EndsWithNoCase(listPath, u".vpl"))
        m_recentPlaylistName = listPath;
    else
        m_recentPlaylistName.Empty();
    m_listPath.Empty();
    m_currentFavorite = kNoFavorite;
    m_listener.OnPlaylistChanged(ChangeListName);
}

BOOL CPlaylist::ConfirmChange() {
    // Asked first, without the lock (a question waits for the user), then
    // the change is made under it.
    BOOL replacesRecent;
    CString recentPath;
    {
        CSingleLock lock(&m_lock, TRUE);
        replacesRecent =
            m_settings.m_overwriteMode != OverwriteWithoutAsking && (!m_listPath.IsEmpty() || m_listReplaced);
        recentPath = m_defaultPlaylistPath;
    }
    // The recent list asked about and copied is the one on disk; a hand-over
    // to the recent list itself (the usual case) does not wait for it.
    if (replacesRecent) m_playlistSaver.Flush();
    if (replacesRecent && GetFileAttributes(recentPath) != INVALID_FILE_ATTRIBUTES) {
        VELL_ASSERT_FREE(m_lock);
        if (!m_listener.AskBeforeReplacingRecentList()) return FALSE;
    }
    CSingleLock lock(&m_lock, TRUE);
    CloseCurrentList();
    m_listReplaced = 0;
    return TRUE;
}

CString CPlaylist::SaveName() const {
    CSingleLock lock(&m_lock, TRUE);
    const CString listPath = m_listPath.Get();
    CString name = EndsWithNoCase(listPath, u".vpl") ? listPath : m_recentPlaylistName.Get();
    return name.CompareNoCase(m_defaultPlaylistPath) == 0 ? CString() : name;
}

CString CPlaylist::SaveAsStart() const {
    CSingleLock lock(&m_lock, TRUE);
    const CString listPath = m_listPath.Get();
    const BOOL ownList = listPath.IsEmpty() || listPath == u"*";
    if (!ownList && EndsWithNoCase(listPath, u".vpl")) return listPath;
    if (ownList && !m_recentPlaylistName.IsEmpty()) return m_recentPlaylistName.Get();
    if (ownList && !m_prevPlaylistName.IsEmpty()) return m_prevPlaylistName;
    return CString();
}

void CPlaylist::SetListPath(const CString& path) {
    CSingleLock lock(&m_lock, TRUE);
    m_listPath = path;
}

void CPlaylist::KeepSavedName(const CString& name) {
    CSingleLock lock(&m_lock, TRUE);
    m_listPath = name;
    FindCurrentFavorite();
    m_listener.OnPlaylistChanged(ChangeListName);
    // The named file holds the list now: the recent list is neither written nor kept.
    m_playlistSaver.Drop(m_defaultPlaylistPath);
    DeleteFile(m_defaultPlaylistPath);
}

// BookmarkList.h: named positions in files, kept in bookmarks.data in the
// program folder (UTF-8 with its mark; one bookmark a line: name, file,
// position in ms, list, separated by TAB). The list is a playlist path or a
// folder, or empty for the recently modified playlist (the default playlist
// file, which whoever makes the list names). The callers read the four
// arrays by index.
//
// The line format cannot hold TAB, CR or LF: Save writes them in a name as
// blanks and leaves out a bookmark whose file or list holds one (the error
// list names it).
#pragma once

#include "kernel/Collections.h"

class CBookmarkList {
public:
    // A list that knows no recently modified playlist stores every list as given.
    CBookmarkList() = default;
    explicit CBookmarkList(const CString& recentPlaylist) : m_recentPlaylist(recentPlaylist) {}
    // Replaces the contents from the file; a missing or unreadable file
    // gives an empty list, malformed lines are skipped.
    void Load();
    // Writes every bookmark to the file; a failure shows the error box and
    // leaves the list as it is. FALSE on failure.
    BOOL Save();
    // Appends. A null list stores the file's folder; a list equal to the
    // recently modified playlist is stored empty.
    void Add(LPCTSTR name, LPCTSTR file, DWORD positionMs, LPCTSTR list);
    // Inserts before index; a null or empty list stores the file's folder.
    void InsertAt(int index, LPCTSTR name, LPCTSTR file, DWORD positionMs, LPCTSTR list);
    void RemoveAt(int index);
    void RemoveAll();
    int GetCount() const { return m_names.GetSize(); }

    CStringArray m_names;
    CStringArray m_files;
    CStringArray m_lists;
    CDWordArray m_positions;

private:
    CString m_recentPlaylist;
};

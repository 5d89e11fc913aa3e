// BookmarkList.cpp: the bookmarks and bookmarks.data.
#include "BookmarkList.h"

#include <algorithm>

#include "skincontrols/DlgMessage.h"
#include "playback/ErrorList.h"
#include "resources/TextIds.h"
#include "text/DataLines.h"
#include "text/Translate.h"
#include "VellPlayerApp.h"

namespace {

// The file's folder: the path up to its last separator (stored paths may use either).
CString FolderOf(LPCTSTR file) {
    CString path = file ? file : u"";
    // The later of the two separators wins, and an absent one counts as -1: "a\b/c.mp3" gives
    // "a\b". A bare file name, or a null file, has neither and gives an empty folder.
    int slash = std::max(path.ReverseFind(u'/'), path.ReverseFind(u'\\'));
    return slash < 0 ? CString() : path.Left(slash);
}

BOOL HoldsLineBreakOrTab(const CString& text) { return text.FindOneOf(u"\t\r\n") >= 0; }

CString BookmarksPath() { return CVellPlayerApp::GetProgramFilePath(u"bookmarks.data"); }

}  // namespace

// Only a null list is replaced by the folder. An empty list stays empty, because it already stands
// for the recently modified playlist.
void CBookmarkList::Add(LPCTSTR name, LPCTSTR file, DWORD positionMs, LPCTSTR list) {
    CString stored;
    if (!list) {
        stored = FolderOf(file);
    } else {
        stored = list;
        // The match ignores letter case. Only a list that was passed in is compared, never a
        // folder taken from the file.
        if (!m_recentPlaylist.IsEmpty() && stored.CompareNoCase(m_recentPlaylist) == 0) stored.Empty();
    }
    // The four arrays grow together, since one index across them makes up one bookmark.
    m_names.Add(name ? name : u"");
    m_files.Add(file ? file : u"");
    m_positions.Add(positionMs);
    m_lists.Add(stored);
}

void CBookmarkList::InsertAt(int index, LPCTSTR name, LPCTSTR file, DWORD positionMs, LPCTSTR list) {
    // Out-of-range places are moved to the nearest end: with 3 bookmarks, -1 inserts at 0 and 9
    // appends at 3.
    index = std::clamp(index, 0, GetCount());
    m_names.InsertAt(index, name ? name : u"");
    m_files.InsertAt(index, file ? file : u"");
    m_positions.InsertAt(index, positionMs);
    // Unlike Add, this treats an empty list as none given and never compares the list with the
    // recently modified playlist.
    m_lists.InsertAt(index, list && *list ? CString(list) : FolderOf(file));
}

void CBookmarkList::RemoveAt(int index) {
    if (index < 0 || index >= GetCount()) return;
    m_names.RemoveAt(index);
    m_files.RemoveAt(index);
    m_positions.RemoveAt(index);
    m_lists.RemoveAt(index);
}

void CBookmarkList::RemoveAll() {
    m_names.RemoveAll();
    m_files.RemoveAll();
    m_positions.RemoveAll();
    m_lists.RemoveAll();
}

void CBookmarkList::Load() {
    RemoveAll();
    ForEachDataLine(BookmarksPath(), TRUE, [this](const CStringArray& fields) {
        // Three fields are a line without a list, so Add gets null and derives the folder from the
        // file.
        if (fields.GetSize() != 3 && fields.GetSize() != 4) return;
        // Reading stops at the first character that is no digit. A field without a number gives
        // position 0 and the bookmark is kept.
        DWORD position = DWORD(_tcstoul(fields[2], nullptr, 10));
        Add(fields[0], fields[1], position, fields.GetSize() == 4 ? (LPCTSTR)fields[3] : nullptr);
    });
}

BOOL CBookmarkList::Save() {
    CString text, line;
    for (int i = 0; i < GetCount(); ++i) {
        if (HoldsLineBreakOrTab(m_files[i]) || HoldsLineBreakOrTab(m_lists[i])) {
            CString error;
            error.Format(Translate(IDS_BOOKMARK_NOT_SAVED), (LPCTSTR)m_names[i]);
            AddError(error);
            // The bookmark is left out of the text only and stays in memory, so it is lost at the
            // next Load from the written file.
            continue;
        }
        // The blanks go into a copy, so the name in memory keeps its characters.
        CString name = m_names[i];
        name.Replace(u'\t', u' ');
        name.Replace(u'\r', u' ');
        name.Replace(u'\n', u' ');
        line.Format(u"%s\t%s\t%u\t%s\n", (LPCTSTR)name, (LPCTSTR)m_files[i], m_positions[i], (LPCTSTR)m_lists[i]);
        text += line;
    }
    CString path = BookmarksPath();
    if (WriteTextFile(path, text, FALSE, 65001)) return TRUE;
    CString message;
    message.Format(Translate(IDS_FILE_ERROR), (LPCTSTR)path);
    ShowMessageByCaptionId(message, IDS_ERROR_TITLE, MessageWarning, AfxGetMainWnd());
    return FALSE;
}

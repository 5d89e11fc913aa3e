// BookmarkList.cpp: the bookmarks in memory.
#include "BookmarkList.h"

void CBookmarkList::Add(LPCTSTR name, LPCTSTR file, DWORD positionMs, LPCTSTR list) {
    m_names.Add(name);
    m_files.Add(file);
    m_positions.Add(positionMs);
    m_lists.Add(list);
}

void CBookmarkList::RemoveAll() {
    m_names.RemoveAll();
    m_files.RemoveAll();
    m_positions.RemoveAll();
    m_lists.RemoveAll();
}

// BookmarkList.h: named positions in files, kept in bookmarks.data in the
// program folder. The callers read the four arrays by index.
//
// For now the list is not read from or written to the file.
#pragma once

#include "kernel/Collections.h"

class CBookmarkList {
public:
    CBookmarkList() = default;
    void Load() {}
    void Save() {}
    void Add(LPCTSTR name, LPCTSTR file, DWORD positionMs, LPCTSTR list);
    void RemoveAll();

    CStringArray m_names;
    CStringArray m_files;
    CStringArray m_lists;
    CDWordArray m_positions;
};

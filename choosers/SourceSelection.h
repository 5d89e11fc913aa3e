// SourceSelection.h: which sources the Open dialog shows (favorites,
// bookmarks, streams, another path or playlist, other files), in which
// order, how (hidden, one submenu entry, or their entries at the top level)
// and whether with their management entry. Kept in srcsel.data in the
// program folder, one line per source: "type\tshowMode\tshowManagement".
//
// The player and the configuration plug-in both link this class; it
// depends on nothing but the toolkit and the platform, and each program
// supplies where the file is and how a failed write is reported (below).
#pragma once

#include "kernel/Collections.h"

// One entry packed in a DWORD: type in bits 16-23, showManagement in bits
// 8-15, showMode in bits 0-7.
enum SourceType : BYTE {
    SourceFavorites = 0,
    SourceBookmarks = 1,
    SourceStreams = 2,
    SourceOtherPath = 3,
    SourceOtherFiles = 4,
};
enum SourceShowMode : BYTE {
    SourceHidden = 0,
    SourceSubmenu = 1,
    SourceTopLevel = 2,
};

inline DWORD PackSourceEntry(int type, int showMode, int showManagement) {
    return DWORD(type & 0xFF) << 16 | DWORD(showManagement & 0xFF) << 8 | DWORD(showMode & 0xFF);
}

// Supplied by the program that links the class in: the full path of
// srcsel.data, and the report of a failed write of it.
CString SourceSelectionFilePath();
void ReportSourceSelectionWriteFailure(const CString& path);

class CSourceSelection {
public:
    CSourceSelection() = default;

    // Replaces the list from srcsel.data (a missing file gives no entries),
    // then adds the defaults of the missing types.
    void Load();
    // Writes srcsel.data; a failure shows the error box. FALSE on failure.
    BOOL Save();
    // Appends the default entry of each type 0 to 4 the list lacks, in type
    // order: favorites at the top level, the others as submenus, all with
    // their management entries.
    void AddMissingDefaults();

    void Add(int type, int showMode, int showManagement);
    void AddPacked(DWORD entry);
    void InsertAt(int index, int type, int showMode, int showManagement);
    void InsertPacked(int index, DWORD entry);
    void RemoveAt(int index);
    void RemoveAll();
    int GetCount() const;
    DWORD GetPacked(int index) const;
    void GetAt(int index, BYTE* type, BYTE* showMode, BYTE* showManagement) const;

    // srcsel.data where the program keeps it.
    static CString GetFilePath();

private:
    CDWordArray m_entries;
};

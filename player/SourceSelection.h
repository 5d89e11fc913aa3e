// SourceSelection.h: CSourceSelection, which sources the Open dialog shows
// (favorites, bookmarks, streams, another path or playlist, other files),
// how and in which order, kept in srcsel.data in the program folder.
//
// Each entry is packed into one DWORD: source type in bits 16-23,
// showManagement in bits 8-15, showMode (0 hidden, 1 one submenu row, 2 the
// source's rows at the top level) in bits 0-7. The file holds one line per
// entry, "type<TAB>showMode<TAB>showManagement".
#pragma once

#include "kernel/Collections.h"

enum SourceType : BYTE {
    SourceFavorites = 0,
    SourceBookmarks = 1,
    SourceStreams = 2,
    SourceOtherPath = 3,
    SourceOtherFiles = 4,
};

class CSourceSelection {
public:
    CSourceSelection() = default;

    // Replaces the list from the file, then adds the missing defaults.
    void Load();
    void Save();

    void Add(int type, int showMode, int showManagement);
    void AddPacked(DWORD entry) { m_entries.Add(entry); }
    void InsertAt(int index, int type, int showMode, int showManagement);
    void InsertPacked(int index, DWORD entry) { m_entries.InsertAt(index, entry); }
    void RemoveAt(int index) { m_entries.RemoveAt(index); }
    void RemoveAll() { m_entries.RemoveAll(); }
    int GetCount() const { return m_entries.GetSize(); }
    DWORD GetPacked(int index) const { return m_entries[index]; }
    void GetAt(int index, BYTE* type, BYTE* showMode, BYTE* showManagement) const;
    // Appends the default entry of each type 0-4 the list lacks, in type
    // order: favorites at the top level, the others as submenus, all with
    // their management row.
    void AddMissingDefaults();

    static DWORD Pack(int type, int showMode, int showManagement);

private:
    CDWordArray m_entries;
};

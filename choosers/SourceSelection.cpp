// SourceSelection.cpp: the Open dialog's sources and srcsel.data.
#include "SourceSelection.h"

#include "text/DataLines.h"
#include "text/TextFile.h"

// Keeps an ordered list of sources, each packed into one DWORD, and carries it to and from a
// tab-separated text file. Load empties the list, adds one entry per well-formed line and then
// fills in the absent types; Save unpacks the entries in list order and writes the same three
// fields back. Reads and removals check the index, while insertions move it into range.
CString CSourceSelection::GetFilePath() { return SourceSelectionFilePath(); }

void CSourceSelection::Load() {
    RemoveAll();
    ForEachDataLine(GetFilePath(), TRUE, [this](const CStringArray& fields) {
        // A line without exactly three fields is skipped; if it held the entry of a type,
        // AddMissingDefaults puts the default back.
        if (fields.GetSize() != 3) return;
        Add(_ttoi(fields[0]), _ttoi(fields[1]), _ttoi(fields[2]));
    });
    AddMissingDefaults();
}

BOOL CSourceSelection::Save() {
    CString text, line;
    for (int i = 0; i < GetCount(); ++i) {
        BYTE type, showMode, showManagement;
        GetAt(i, &type, &showMode, &showManagement);
        line.Format(u"%d\t%d\t%d\n", type, showMode, showManagement);
        text += line;
    }
    CString path = GetFilePath();
    // UTF-8 with its mark in place of the ANSI code page; every reader honours
    // the mark. The file is replaced as a whole: a failed write keeps the old one.
    if (WriteTextFile(path, text, FALSE, 65001)) return TRUE;
    ReportSourceSelectionWriteFailure(path);
    return FALSE;
}

void CSourceSelection::AddMissingDefaults() {
    BOOL present[5] = {};
    for (int i = 0; i < GetCount(); ++i) {
        // PackSourceEntry(4, 1, 1) gives 0x040101, and shifting by 16 leaves type 4.
        BYTE type = BYTE(GetPacked(i) >> 16);
        // Types from 5 up stay in the list but must not index the array.
        if (type < 5) present[type] = TRUE;
    }
    for (int type = 0; type < 5; ++type)
        if (!present[type]) Add(type, type == SourceFavorites ? SourceTopLevel : SourceSubmenu, 1);
}

void CSourceSelection::Add(int type, int showMode, int showManagement) {
    m_entries.Add(PackSourceEntry(type, showMode, showManagement));
}

void CSourceSelection::AddPacked(DWORD entry) { m_entries.Add(entry & 0x00FFFFFF); }

void CSourceSelection::InsertAt(int index, int type, int showMode, int showManagement) {
    InsertPacked(index, PackSourceEntry(type, showMode, showManagement));
}

void CSourceSelection::InsertPacked(int index, DWORD entry) {
    if (index < 0) index = 0;
    // An index past the end appends.
    if (index > GetCount()) index = GetCount();
    m_entries.InsertAt(index, entry & 0x00FFFFFF);
}

void CSourceSelection::RemoveAt(int index) {
    if (index >= 0 && index < GetCount()) m_entries.RemoveAt(index);
}

void CSourceSelection::RemoveAll() { m_entries.RemoveAll(); }

int CSourceSelection::GetCount() const { return m_entries.GetSize(); }

DWORD CSourceSelection::GetPacked(int index) const {
    // The 0 for a bad index also unpacks as a valid hidden favorites entry, so callers must
    // compare with GetCount first.
    return index >= 0 && index < GetCount() ? m_entries[index] : 0;
}

void CSourceSelection::GetAt(int index, BYTE* type, BYTE* showMode, BYTE* showManagement) const {
    DWORD entry = GetPacked(index);
    if (type) *type = BYTE(entry >> 16);
    if (showManagement) *showManagement = BYTE(entry >> 8);
    if (showMode) *showMode = BYTE(entry);
}

// SourceSelection.cpp: the Open dialog's sources and srcsel.data.
#include "SourceSelection.h"

#include "controls/DlgMessage.h"
#include "text/SplitString.h"
#include "text/TextFile.h"
#include "text/Translate.h"
#include "VellPlayerApp.h"

namespace {

CString FilePath() { return CVellPlayerApp::GetProgramFilePath(u"srcsel.data"); }

}  // namespace

DWORD CSourceSelection::Pack(int type, int showMode, int showManagement) {
    // Each value is masked to its low byte, so an oversized one cannot spill into its neighbour's
    // bits; type 2 with showMode 1 and showManagement 1 gives 0x020101.
    return (DWORD(type & 0xFF) << 16) | (DWORD(showManagement & 0xFF) << 8) | DWORD(showMode & 0xFF);
}

void CSourceSelection::Add(int type, int showMode, int showManagement) {
    m_entries.Add(Pack(type, showMode, showManagement));
}

void CSourceSelection::InsertAt(int index, int type, int showMode, int showManagement) {
    m_entries.InsertAt(index, Pack(type, showMode, showManagement));
}

// Undoes Pack by shifting and letting the BYTE cast drop the higher bits; a caller passes null for
// a part it does not need.
void CSourceSelection::GetAt(int index, BYTE* type, BYTE* showMode, BYTE* showManagement) const {
    const DWORD e = m_entries[index];
    if (type) *type = BYTE(e >> 16);
    if (showManagement) *showManagement = BYTE(e >> 8);
    if (showMode) *showMode = BYTE(e);
}

void CSourceSelection::Load() {
    m_entries.RemoveAll();
    CString text;
    if (ReadTextFile(FilePath(), text, 0)) {
        CStringArray lines, fields;
        SplitString(text, u'\n', lines, FALSE);
        for (int i = 0; i < lines.GetSize(); ++i) {
            // A line without exactly three fields is dropped; its type then comes back below with
            // default values, unless another line names it.
            if (SplitString(lines[i], u'\t', fields, TRUE) != 3) continue;
            Add(_ttoi(fields[0]), _ttoi(fields[1]), _ttoi(fields[2]));
        }
    }
    // Runs after a failed read too, so the list then holds the five defaults.
    AddMissingDefaults();
}

void CSourceSelection::AddMissingDefaults() {
    BOOL present[5] = {};
    for (int i = 0; i < m_entries.GetSize(); ++i) {
        const BYTE type = BYTE(m_entries[i] >> 16);
        // The check keeps the index inside the array; an entry of type 5 or above stays listed but
        // counts for no default.
        if (type < 5) present[type] = TRUE;
    }
    // Appending leaves the stored order alone: a list of types 3, 0 becomes 3, 0, 1, 2, 4.
    for (int type = 0; type < 5; ++type)
        if (!present[type]) Add(type, type == SourceFavorites ? 2 : 1, 1);
}

void CSourceSelection::Save() {
    CString text, line;
    for (int i = 0; i < m_entries.GetSize(); ++i) {
        BYTE type, mode, management;
        GetAt(i, &type, &mode, &management);
        // The field order must stay the one Load passes to Add, which differs from the packed
        // order.
        line.Format(u"%d\t%d\t%d\n", type, mode, management);
        text += line;
    }
    if (!WriteTextFile(FilePath(), text, FALSE, 0)) {
        CString message;
        message.Format(Translate(2004), (LPCTSTR)FilePath());
        ShowMessageByCaptionId(message, 2000, MessageWarning, nullptr);
    }
}

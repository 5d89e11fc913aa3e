// SelectEntryDlg.cpp: the choice editor.
#include "SelectEntryDlg.h"

#include "SetupResources.h"
#include "ValueStore.h"

// Fills a drop-down list from the item texts, preselects the row of the current value and, on OK,
// turns the selected row back into its text or number for the value store.
IMPLEMENT_DYNAMIC(CSelectEntryDlg, CEntryDlg)

CSelectEntryDlg::CSelectEntryDlg() : CEntryDlg(IDD_SELECT_ENTRY) { m_spans = {IDC_ENTRY_LIST}; }

void CSelectEntryDlg::DoDataExchange(CDataExchange* pDX) {
    CEntryDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ENTRY_LIST, m_list);
}

void CSelectEntryDlg::InitControls() {
    int selected = -1;
    for (int i = 0; i < m_items.GetSize(); ++i) {
        // OnOK uses the row as an index into m_items, so the list must keep the order in which the
        // items are added.
        const int row = m_list.AddString(m_items[i]);
        const bool match = m_textMode ? m_items[i] == m_text : i < m_numbers.GetSize() && m_numbers[i] == m_value;
        if (match) selected = row;
    }
    // With several matches the last one wins; with none the first row is shown.
    m_list.SetCurSel(selected >= 0 ? selected : 0);
}

void CSelectEntryDlg::OnOK() {
    const int row = m_list.GetCurSel();
    if (row < 0 || row >= m_items.GetSize()) {
        EndDialog(IDCANCEL);
        return;
    }
    if (m_textMode) {
        if (m_items[row] == Store().GetStringValue(m_location, m_text)) {
            EndDialog(IDCANCEL);
            return;
        }
        Store().SetStringValue(m_location, m_items[row]);
    } else {
        // An item beyond the end of m_numbers counts as 0.
        const DWORD number = row < m_numbers.GetSize() ? m_numbers[row] : 0;
        if (number == Store().GetDWordValue(m_location, m_value)) {
            EndDialog(IDCANCEL);
            return;
        }
        Store().SetDWordValue(m_location, number);
    }
    EndDialog(IDOK);
}

// FramePlaylist.cpp: the playlist: the entry arrays (m_entryPaths,
// m_entryLabels) and the list view's rows, whose data word is the entry's
// index.
//
// For now rows show the stored label, else the path, in array order; the
// editing and sorting commands change nothing.
#include "frame/MainFrame.h"

void CMainFrame::ClearPlaylist() {
    m_entryPaths.RemoveAll();
    m_entryLabels.RemoveAll();
    m_list.ResetContent();
    m_playOrder.RemoveAll();
}

void CMainFrame::ListEntries(int, int first, int last, BOOL toNextList) {
    if (toNextList) return;
    if (last < 0 || last > m_entryPaths.GetSize()) last = m_entryPaths.GetSize();
    for (int i = first < 0 ? 0 : first; i < last; ++i) {
        CString label = i < m_entryLabels.GetSize() ? m_entryLabels[i] : CString();
        m_list.AddString(label.IsEmpty() ? m_entryPaths[i] : label, DWORD(i), FALSE);
    }
    Invalidate(FALSE);
}

void CMainFrame::UpdateListNameLabel() {}

int CMainFrame::EntryOfRow(int row) const {
    return row >= 0 && row < m_list.GetCount() ? int(m_list.GetItemData(row)) : -1;
}

CString CMainFrame::EntryPathOfRow(int row) const {
    int entry = EntryOfRow(row);
    return entry >= 0 && entry < m_entryPaths.GetSize() ? m_entryPaths[entry] : CString();
}

void CMainFrame::SelectRowSilently(int row) { m_list.SetCurSel(row, TRUE, TRUE); }

void CMainFrame::SelectPreviousEntry() {}
void CMainFrame::SelectNextEntry() {}
void CMainFrame::SelectPreviousRepeating() {}
void CMainFrame::SelectNextRepeating() {}
void CMainFrame::MoveEntryToTop() {}
void CMainFrame::MoveEntryUp() {}
void CMainFrame::MoveEntryDown() {}
void CMainFrame::MoveEntryToBottom() {}
void CMainFrame::MoveUpRepeating() {}
void CMainFrame::MoveDownRepeating() {}
void CMainFrame::StopCommandRepeat() {}
void CMainFrame::RemoveEntry() {}
void CMainFrame::ClearList() {}
void CMainFrame::DeleteEntryFile() {}
void CMainFrame::ShufflePlaylist() {}
BOOL CMainFrame::SortPlaylist(UINT) { return TRUE; }
BOOL CMainFrame::RelabelEntries(UINT) { return TRUE; }
void CMainFrame::OnSelChange() {}

void CMainFrame::OnDblClickList() {
    int row = m_list.GetCurSel();
    if (row < 0) return;
    EnterBusy();
    PlaySelected();
    LeaveBusy(TRUE);
}

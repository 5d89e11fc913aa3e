// FrameTrackInfo.cpp: the track information and its publication to the
// Today item and the registry.
//
// For now the title label shows the file name and the album label the
// folder; nothing is read from tags and no worker runs.
#include "frame/MainFrame.h"
#include "PlayerGlobals.h"

void CMainFrame::ShowSelectedEntry() {}

void CMainFrame::UpdateTrackInfo(LPCTSTR path, BOOL prefetch) {
    if (prefetch || !path) return;
    CString file = path;
    int slash = file.ReverseFind(u'/');
    CString folder = slash > 0 ? file.Left(slash) : CString();
    CString title = file.Mid(slash + 1);
    int dot = title.ReverseFind(u'.');
    if (dot > 0) title = title.Left(dot);
    title.Replace(u'_', u' ');
    CString album = folder.Mid(folder.ReverseFind(u'/') + 1);
    album.Replace(u'_', u' ');
    Label(LabelTrackTitle).SetText(title, TRUE);
    Label(LabelTrackAlbum).SetText(album, TRUE);
    Label(LabelTrackArtist).SetText(u"", TRUE);
    Label(LabelTrackYear).SetText(u"", TRUE);
    Label(LabelTrackNumber).SetText(u"", TRUE);
    SetEvent(g_monitorResetEvent);
}

void CMainFrame::UpdateNextTrackInfo() {}
void CMainFrame::UpdateLengthDisplay() {}
void CMainFrame::UpdatePositionDisplay(DWORD) {}
void CMainFrame::UpdateStreamStatus() {}
LRESULT CMainFrame::RefreshTrackDisplay(WPARAM, LPARAM) { return 0; }

LRESULT CMainFrame::OnStreamTitle(WPARAM, LPARAM) {
    UpdateStreamStatus();
    return 0;
}

void CMainFrame::StartTrackInfoThread(BOOL) {}
void CMainFrame::StopTrackInfoThread() {}
void CMainFrame::ResumeTrackInfoThread() {}
BOOL CMainFrame::FindTodayItem() { return FALSE; }

void CMainFrame::SendTodayText(LPCTSTR text) {
    if (!m_todayWnd || !text) return;
    CString copy = text;
    COPYDATASTRUCT data{0, DWORD((copy.GetLength() + 1) * sizeof(WCHAR)), (PVOID)(LPCTSTR)copy};
    ::SendMessage(m_todayWnd, WM_COPYDATA, 0, (LPARAM)&data);
}

void CMainFrame::ScrollTrackLabels() {}

// FrameOpenItems.cpp: opening a path (a file, a folder, a stream, a
// playlist or favorites file) and what the Open dialog returns.
//
// For now a file or stream is appended as one entry and a folder appends
// its audio files in name order; at start-up the entries are listed by the
// start-up itself, otherwise here, and a file passed by another program
// starts playing when Settings\PlayAssociatedFiles says so.
#include <algorithm>
#include <vector>

#include "frame/MainFrame.h"
#include "kernel/Files.h"
#include "VellPlayerApp.h"

void CMainFrame::OpenItem(LPCTSTR path, BOOL clearFirst, BOOL startup) {
    CString item = path ? path : u"";
    PathKind kind = theApp.ClassifyPath(item, ClassifyOnDisk);
    std::vector<CString> files;
    if (kind == PathFolder) {
        WIN32_FIND_DATA found{};
        HANDLE find = FindFirstFile(item + u"/*", &found);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                CString file = item + u"/" + found.cFileName;
                if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                    theApp.ClassifyPath(file, ClassifyByName) == PathAudioFile)
                    files.push_back(file);
            } while (FindNextFile(find, &found));
            FindClose(find);
        }
        std::sort(files.begin(), files.end(), [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
    } else if (kind == PathAudioFile || kind == PathStream || theApp.ClassifyPath(item, ClassifyByName) == PathStream) {
        files.push_back(item);
    }
    if (files.empty()) return;
    if (clearFirst) ClearPlaylist();
    int first = m_entryPaths.GetSize();
    for (const CString& file : files) {
        m_entryPaths.Add(file);
        m_entryLabels.Add(u"");
    }
    if (startup) {
        m_startItemKind = kind == PathFolder || kind == PathAudioFile ? 1 : 2;
        return;
    }
    int firstRow = m_list.GetCount();
    ListEntries(0, first, -1, FALSE);
    if (theApp.m_playAssociatedFiles && (!m_playing || !theApp.m_dontSkipWhenPlaying)) {
        m_list.SetCurSel(firstRow, TRUE, TRUE);
        PlaySelected();
    }
}

void CMainFrame::OnOpen() {}
void CMainFrame::OnAdd() {}

int CMainFrame::OpenFileAt(CString file, CString, int positionMs) {
    OpenItem(file, TRUE, TRUE);
    ListEntries(0, 0, -1, FALSE);
    if (m_list.GetCount() > 0) m_list.SetCurSel(0, TRUE, TRUE);
    m_startPosition = positionMs;
    m_exactPosition = 1;
    return 0;
}

void CMainFrame::LoadListPath(BOOL) {}

void CMainFrame::FindCurrentFavorite() {
    m_currentFavorite = 0xFFFF;
    for (int i = 0; i < theApp.m_favoriteLists.GetSize(); ++i)
        if (theApp.m_favoriteLists[i].CompareNoCase(m_listPath) == 0) {
            m_currentFavorite = i;
            return;
        }
}

// FramePlaylistStandIns.cpp: what the playlist code needs of the playlist
// files and the audiobook marks, for as long as they are not read and
// written: folders are read (no playlist file), the edited list is not saved
// and editing a named list just closes it.
#include "EngineApi.h"
#include "frame/MainFrame.h"
#include "kernel/Files.h"
#include "VellPlayerApp.h"

int CMainFrame::ReadPlaylist(const CString& path, BOOL countOnly, BOOL, CStringArray* paths, CStringArray* labels) {
    if (!paths) paths = &m_entryPaths;
    if (!labels) labels = &m_entryLabels;
    if (path.IsEmpty() || theApp.ClassifyPath(path, ClassifyOnDisk) != PathFolder) return countOnly ? 0 : -1;
    int count = 0;
    CSoundEngine* tagEngine = nullptr;
    WIN32_FIND_DATA found{};
    HANDLE find = FindFirstFile(path + u"/*", &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            CString file = path + u"/" + found.cFileName;
            PathKind kind = theApp.ClassifyPath(file, ClassifyByName);
            if (kind != PathAudioFile && kind != PathStream) continue;
            ++count;
            if (countOnly) continue;
            CString label = file;
            MakeEntryLabel(label, &tagEngine);
            int entry = paths->Add(file);
            labels->SetAtGrow(entry, label);
        } while (FindNextFile(find, &found));
        FindClose(find);
    }
    if (tagEngine) EngineDestroy(tagEngine);
    return countOnly ? count : (count > 0 ? 1 : -1);
}

BOOL CMainFrame::ConfirmSaveModified() {
    CloseCurrentList();
    m_listReplaced = 0;
    return TRUE;
}

void CMainFrame::SaveRecentPlaylist() {}

void CMainFrame::WriteAudiobookMarks() {}

// DlgWait.cpp: the wait window's jobs.
#include "frame/DlgWait.h"

#include "frame/MainFrame.h"
#include "VellPlayerApp.h"

CDlgWait::CDlgWait(CMainFrame* frame, CWnd* owner) : m_frame(frame), m_hasOwner(owner != nullptr) {}

int CDlgWait::DoModal() {
    for (int i = 0; i < m_jobs.GetSize(); ++i) {
        switch (m_jobs[i]) {
        case WaitJobLoadSettings: m_frame->LoadStartupSettings(); break;
        case WaitJobLoadSkin:
            theApp.m_skinScreen = m_jobParam == -1 ? int(theApp.GetProfileInt(u"Skin", u"Screen", 1)) : m_jobParam;
            m_frame->LoadSkinToShow();
            break;
        case WaitJobLayout: m_frame->ApplyScreen(BYTE(m_jobParam)); break;
        case WaitJobReadFavorites:
            if (!m_frame->m_favoritesFile.IsEmpty()) m_frame->ReadFavoritesFile();
            break;
        case WaitJobBuildFavorites:
            if (theApp.m_favoriteLists.GetSize()) m_frame->BuildFavoritesStructure(nullptr);
            break;
        case WaitJobReadList: m_jobResult = m_frame->ReadPlaylist(m_jobPath, FALSE, TRUE, nullptr, nullptr); break;
        default: break;
        }
    }
    return 1;
}

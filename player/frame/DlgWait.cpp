// DlgWait.cpp: the wait window's jobs.
#include "frame/DlgWait.h"

#include "frame/MainFrame.h"
#include "VellAfx.h"
#include "VellPlayerApp.h"

CDlgWait::CDlgWait(CMainFrame* frame, CWnd* owner) : m_frame(frame), m_hasOwner(owner != nullptr) {}

void CDlgWait::RunLock() {
    if (theApp.m_pWaitDlg) return;
    theApp.m_pWaitDlg = this;
    m_keyWindow = m_frame->m_hWnd;
    // A lock that begins as the player goes behind another program takes the keys at once.
    if (::GetForegroundWindow() != m_frame->m_hWnd) m_frame->GrabAppKeysFor(m_keyWindow);
    while (m_frame->m_displayState >= 3) {
        MSG m;
        if (!::GetMessage(&m, nullptr, 0, 0)) {
            ::PostQuitMessage(int(m.wParam));  // the outer loop must see it too
            break;
        }
        // The application keys reach the lock as hot keys while another program is in front.
        if (m.message == WM_HOTKEY && m.hwnd == m_keyWindow) {
            UINT key = HIWORD(m.lParam) & 0xFF;
            if (LOWORD(m.lParam) & MOD_KEYUP) {
                m_frame->OnKeyUp(key, 1, 0);
                m_frame->m_pressedKeys[key] = 0;
            } else if (!m_frame->m_pressedKeys[key]) {
                m_frame->OnKeyDown(key, 1, 0);
                m_frame->m_pressedKeys[key] = 1;
            }
            continue;
        }
        if (!AfxPreTranslateMessage(&m)) {
            ::TranslateMessage(&m);
            ::DispatchMessage(&m);
        }
    }
    m_keyWindow = nullptr;
    theApp.m_pWaitDlg = nullptr;
}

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
            if (theApp.m_favoriteSources.GetSize()) m_frame->BuildFavoritesStructure(nullptr);
            break;
        case WaitJobAddFavoritesSorted: m_frame->AddFavoritesRangeSorted(); break;
        case WaitJobAddFavoritesShuffled: m_frame->AddFavoritesRangeShuffled(); break;
        case WaitJobFileOrder: m_frame->BuildFileOrder(TRUE); break;
        case WaitJobListOrder: m_frame->BuildListOrder(); break;
        case WaitJobFavoritesOrder: m_frame->BuildFavoritesOrder(nullptr); break;
        case WaitJobPreCopy: m_frame->PreCopyFile(); break;
        case WaitJobWaitPreCopy: m_frame->WaitForPreCopy(FALSE); break;
        case WaitJobResumePreCopy: m_frame->WaitForPreCopy(TRUE); break;
        case WaitJobReadList: m_jobResult = m_frame->ReadPlaylist(m_jobPath, FALSE, TRUE, nullptr, nullptr); break;
        case WaitJobLock: RunLock(); break;
        case WaitJobSort: m_frame->ListEntriesSorted(m_sortKind, 0, m_sortCount, FALSE); break;
        default: break;
        }
    }
    return 1;
}

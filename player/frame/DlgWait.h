// DlgWait.h: the wait window: the frame queues long jobs (WaitJob), runs the
// window modally, and the jobs run one after another while it shows what is
// happening.
//
// For now the jobs run at once on the calling thread, as they do when
// another wait window already shows, and no window appears.
#pragma once

#include "kernel/Collections.h"
#include "kernel/CString.h"

class CMainFrame;
class CWnd;

enum WaitJob : DWORD {
    WaitJobLoadSettings = 1,
    WaitJobLoadSkin = 2,
    WaitJobLayout = 3,
    WaitJobReadFavorites = 4,
    WaitJobBuildFavorites = 5,
    WaitJobFileOrder = 6,
    WaitJobListOrder = 7,
    WaitJobFavoritesOrder = 8,
    WaitJobAddFavoritesSorted = 9,
    WaitJobAddFavoritesShuffled = 10,
    WaitJobPreCopy = 11,
    WaitJobWaitPreCopy = 12,
    WaitJobResumePreCopy = 14,
    WaitJobReadList = 15,
    WaitJobLock = 16,
    WaitJobSort = 17,
    WaitJobBookmarkAdded = 18,
};

class CDlgWait {
public:
    CDlgWait(CMainFrame* frame, CWnd* owner);

    void AddJob(WaitJob job) { m_jobs.Add(job); }
    void SetJobParam(int param) { m_jobParam = param; }
    void SetJobPath(LPCTSTR path) { m_jobPath = path; }
    int GetJobResult() const { return m_jobResult; }
    int DoModal();

private:
    CMainFrame* m_frame;
    CDWordArray m_jobs;
    int m_jobParam = -1;
    CString m_jobPath;
    int m_jobResult = 0;
    BOOL m_hasOwner;
};

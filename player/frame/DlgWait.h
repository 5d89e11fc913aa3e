// DlgWait.h: CDlgWait, the wait window (template 167). The frame queues long
// jobs (WaitJob), runs the window modally, and a worker thread of the window
// runs the frame's operations one after another while the window shows each
// job's text; the window ends when the queue is done. Only one wait window
// shows at a time: a wait window opened while another shows runs its jobs at
// once on the calling thread and shows their texts in the window showing.
//
// With WaitJobLock the same window is the lock window: it stays until the display
// leaves the lock states and meanwhile hands the hardware keys to the frame.
//
// Threads: the window lives on the frame's UI thread; a wait window asked for
// on another thread (the monitor's track end) runs its jobs there at once,
// showing their texts in the window that shows when that thread is its
// worker. A caller that holds the list's lock gives it to the worker for the
// jobs and takes it back when the window has ended, so the monitor stays out
// as before and the jobs may take it themselves. The frame keeps the window
// that shows (CMainFrame::WaitWindow, UI thread) and whether one does.
#pragma once

#include <atomic>
#include <memory>

#include "skincontrols/ColorStatic.h"
#include "kernel/Collections.h"
#include "kernel/CString.h"
#include "VellAfx.h"

class CMainFrame;
class CSkinBitmap;
struct PlayerSettings;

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

// The wait window's template and its one control, the label.
#define IDD_WAIT 167
#define IDC_WAIT_LABEL 1000
// Posted by the window to itself once it shows: start the worker.
#define ID_WAIT_START_WORKER 11029

// Set by the first paint of the wait window (auto-reset, not set at start);
// the worker waits for it, at most a second, before the first job.
extern HANDLE g_waitPaintedEvent;

// The worker: the jobs of the CDlgWait it is given, that window showing.
DWORD WINAPI WaitJobsThreadProc(LPVOID dialog);

class CDlgWait : public CDialog {
    DECLARE_DYNAMIC(CDlgWait)
public:
    CDlgWait(CMainFrame* frame, CWnd* owner);
    ~CDlgWait() override;

    void AddJob(WaitJob job) { m_jobs.Add(job); }
    void SetJobParam(int param) { m_jobParam = param; }
    void SetJobPath(LPCTSTR path) { m_jobPath = path; }
    // WaitJobSort: the sort kind and the number of entries sorted.
    void SetSortJob(int kind, int count) {
        m_sortKind = kind;
        m_sortCount = count;
    }
    int GetJobResult() const { return m_jobResult; }
    // The window's result (1 when its jobs ran), or 1 on the nested path.
    INT_PTR DoModal() override;
    // The label text of the queued job at index; empty beyond the queue.
    CString GetJobText(int index) const;

    // ---- what the frame asks of the window showing ----
    // The lock message into the label.
    void ShowLockMessage();
    void BringToFront();
    // The lock window: the frame's commands run while it shows; behind any
    // other wait window they wait until it has closed.
    BOOL IsLockWindow() const { return m_jobs.GetSize() > 0 && m_jobs[0] == WaitJobLock; }
    // Asks a long job to end early: the player closes, or the window is
    // closed. The favorites walk watches it; the window ends when its jobs
    // are done.
    void RequestStop() { m_stopRequested = true; }
    bool StopRequested() const { return m_stopRequested; }
    // The job the worker runs now (0 before the first).
    DWORD GetRunningJob() const { return m_runningJob; }
    // Where the box lies, in window coordinates.
    RECT GetBoxRect() const { return m_boxRect; }
    CColorStatic& GetLabel() { return m_label; }

    // The lock window's keys: hot keys become key messages, and every key
    // but 0x87 goes to the frame's key handling once per press; TRUE when
    // the message was one. The frame hands over keys that still reach it.
    BOOL TakeLockKey(const MSG* pMsg);

    // The lock message and the name of a key as it shows in it.
    CString GetLockMessage() const;
    static CString GetKeyName(UINT key);

    // Every job in order; showing: on the worker of this window, which
    // first waits for its paint (else at once, on the caller's thread).
    void RunJobs(bool showing);

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // The action key cannot close the window; closing it (WM_CLOSE, Escape)
    // stops its jobs early instead, for the window cannot end under its worker.
    void OnOK() override {}
    void OnCancel() override { RequestStop(); }
    void DoDataExchange(CDataExchange* pDX) override;
    void OnStartWorker();
    void OnTimer(UINT_PTR nIDEvent);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnLButtonDown(UINT nFlags, CPoint point);

    DECLARE_MESSAGE_MAP()

private:
    void RunJob(DWORD job);
    // The window whose label shows the texts of the jobs run here: the one
    // that shows, seen from the UI thread or from that window's worker.
    CDlgWait* ShowingWindow() const;
    // The look without and with the skin's wait screens.
    void SetUpOwnLook(int f);
    void SetUpSkinLook(class CSkinWaitScreen* screen);
    // Hides the input-panel button and the task bar as the window's mode asks.
    void ApplyFullScreen();
    // The window's place: over the frame with the box drawn on it, or the box alone.
    void Place();

    CMainFrame* m_frame;
    CDWordArray m_jobs;
    std::atomic<DWORD> m_runningJob{0};
    int m_jobParam = -1;
    CString m_jobPath;
    int m_jobResult = 0;
    std::atomic<BOOL> m_running{FALSE};
    std::atomic<bool> m_stopRequested{false};
    HANDLE m_thread = nullptr;
    HWND m_endTo = nullptr;  // where the worker posts its end (set before it starts)
    BOOL m_hasOwner;
    int m_sortKind = 0;
    int m_sortCount = 0;
    RECT m_boxRect{0, 0, 0, 0};
    CColorStatic m_label;
    CSkinBitmap* m_background = nullptr;  // owned
    CFont m_font;
    // Text rectangle and colours the label is set up with.
    RECT m_textRect{0, 0, 0, 0};
    COLORREF m_textColor = RGB(255, 255, 170), m_backColor = RGB(0, 0, 128), m_borderColor = SKIN_NO_COLOR;
    BYTE m_align = 1;
    BOOL m_hideSipButton = FALSE;  // the full-screen parts this window uses
    BOOL m_hideTaskBar = FALSE;
    BOOL m_takesPlayerMutex = FALSE;  // the caller held it: the worker holds it for the jobs
    // The jobs' texts, made on the UI thread before the worker starts (they read its settings).
    CStringArray m_jobTexts;
    // What WaitJobLoadSettings read; the UI thread makes it the settings once the window has ended.
    std::unique_ptr<PlayerSettings> m_readSettings;
};

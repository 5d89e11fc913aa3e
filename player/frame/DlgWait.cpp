// DlgWait.cpp: the wait and lock window: its template, its look and place,
// the worker that runs the jobs, the taps and the keys of the lock.
#include "frame/DlgWait.h"

#include <algorithm>
#include <mutex>

#include "ButtonAction.h"
#include "skindialogs/RegistryHelpers.h"
#include "frame/MainFrame.h"
#include "PlayerGlobals.h"
#include "resources/TextIds.h"
#include "skin/ImageLoaders.h"
#include "skin/SkinBitmap.h"
#include "skin/SkinScale.h"
#include "skin/SkinWaitScreen.h"
#include "text/PathParts.h"
#include "text/Translate.h"
#include "user/WinShell.h"
#include "VellPlayerApp.h"

// Runs a list of jobs on a worker thread while a small modal window shows each job's text, or runs
// them directly on the calling thread when a window cannot be used. DoModal collects the texts and
// gives up the list lock, OnInitDialog chooses the look and posts a command, OnStartWorker creates
// the thread, and RunJobs works through the list and posts the message that ends the dialog. This
// auto-reset event holds the worker back until the window has been painted. The frame's
// m_waitWindow marks the window in charge, whose label nested jobs also use.
HANDLE g_waitPaintedEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);

namespace {
// The window whose worker this thread is, while it runs the jobs.
thread_local CDlgWait* t_workerOf = nullptr;
}  // namespace

IMPLEMENT_DYNAMIC(CDlgWait, CDialog)

BEGIN_MESSAGE_MAP(CDlgWait, CDialog)
    ON_COMMAND(ID_WAIT_START_WORKER, OnStartWorker)
    ON_WM_TIMER()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

namespace {

// The timer id the worker posts when the queue is done.
const UINT_PTR kEndTimer = 1;
const UINT kFirstAppKey = 0xC1;

// The box alone; OnInitDialog gives it its size and place.
const vell::DialogItemTemplate kWaitItems[] = {
    {u"STATIC", IDC_WAIT_LABEL, u"", SS_LEFT | WS_VISIBLE, 0, 0, 0, 113, 30},
};
const vell::DialogTemplate kWaitDialog[] = {
    {IDD_WAIT, u"", WS_POPUP, 0, 0, 0, 113, 30, 8, u"Tahoma", kWaitItems, 1},
};
const vell::ModuleResources kWaitResources = {kWaitDialog, 1, nullptr, 0, nullptr, 0, nullptr, 0};

// The constructor calls this for each window, possibly from several threads; call_once keeps the
// registration to one.
void RegisterWaitTemplate() {
    static std::once_flag once;
    std::call_once(once, [] { vell::RegisterModuleResources(nullptr, &kWaitResources); });
}

// Translate(IDS_SORT_BY) "Sort by" and the kind's name; even kinds above 0 are descending.
CString SortText(int kind) {
    // Indexed by the sort kind: after kind 0 the names come in pairs, ascending then descending,
    // so kinds 5 and 6 share the creation date.
    static const UINT kNames[] = {IDS_SORT_FILE_PATH,      IDS_SORT_FILE_PATH,      IDS_SORT_FILE_PATH,
                                  IDS_SORT_PLAYLIST_ENTRY, IDS_SORT_PLAYLIST_ENTRY, IDS_SORT_CREATE_DATE,
                                  IDS_SORT_CREATE_DATE,    IDS_SORT_ALBUM_TRACK_NO, IDS_SORT_ALBUM_TRACK_NO,
                                  IDS_SORT_ALBUM_TITLE,    IDS_SORT_ALBUM_TITLE,    IDS_SORT_TITLE,
                                  IDS_SORT_TITLE,          IDS_SORT_ARTIST_TITLE,   IDS_SORT_ARTIST_TITLE};
    CString text = Translate(IDS_SORT_BY) + u" ";
    // A kind outside 0 to 14 gets no name. Kind 6 gives the creation date's name and, from the
    // next line, the descending mark; kind 5 gives the name alone.
    if (kind >= 0 && kind < int(sizeof kNames / sizeof kNames[0])) text += Translate(kNames[kind]);
    if (kind > 0 && kind % 2 == 0) text += CString(u" ") + Translate(IDS_SORT_DESC);
    return text;
}

RECT Scaled(const RECT& r, int factor) {
    RECT out;
    ScaleRect(&out, &r, factor);
    return out;
}

// The skin's alignment as the label takes it: 1 left, 2 right, 3 centre; others keep the label's.
BYTE LabelAlignOf(BYTE skinAlign, BYTE current) {
    switch (skinAlign) {
    case SkinAlignLeft: return 0;
    case SkinAlignRight: return 2;
    case SkinAlignCenter: return 1;
    default: return current;
    }
}

// A long job's progress, shown in the window's label (none: not shown).
std::function<void(const CString&)> ShowProgress(CColorStatic* label) {
    // The callback keeps the bare pointer, so it must not be called after the label's window
    // object is gone.
    return [label](const CString& text) {
        if (label) label->SetText(text, TRUE);
    };
}

}  // namespace

CDlgWait::CDlgWait(CMainFrame* frame, CWnd* owner) : CDialog(IDD_WAIT, owner), m_frame(frame), m_hasOwner(owner != nullptr) {
    // The template is built in code, so it has to be registered before DoModal looks up IDD_WAIT.
    RegisterWaitTemplate();
    m_bFullScreen = FALSE;
}

CDlgWait::~CDlgWait() {
    m_running = FALSE;
    // The window owns this bitmap: SetUpSkinLook copies the cached skin image, so freeing it here
    // leaves the cache alone.
    if (m_background) {
        m_background->Destroy();
        delete m_background;
    }
    m_font.DeleteObject();
}

void CDlgWait::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_WAIT_LABEL, m_label);
}

// ---- the texts -----------------------------------------------------------------------------------

CString CDlgWait::GetJobText(int index) const {
    // OnInitDialog asks for text 0 even when the job list is empty; it gets an empty string.
    if (index < 0 || index >= m_jobs.GetSize()) return CString();
    CString text;
    switch (m_jobs[index]) {
    case WaitJobLoadSettings: return Translate(IDS_WAIT_LOAD_SETTINGS);
    case WaitJobLoadSkin: return Translate(IDS_WAIT_LOAD_SKIN);
    case WaitJobLayout: return Translate(IDS_WAIT_CREATE_DISPLAY);
    case WaitJobReadFavorites: return Translate(IDS_WAIT_READ_FAVORITES);
    case WaitJobBuildFavorites: return Translate(IDS_WAIT_FAVORITE_STRUCTURE);
    case WaitJobFileOrder:
    case WaitJobListOrder:
    case WaitJobFavoritesOrder: return Translate(IDS_WAIT_SHUFFLE_ORDER);
    case WaitJobAddFavoritesSorted:
    case WaitJobAddFavoritesShuffled: return Translate(IDS_WAIT_ADD_FAVORITES_FILES);
    case WaitJobPreCopy:
    case WaitJobWaitPreCopy:
    case WaitJobResumePreCopy:
    case WaitJobReadList: {
        // The label would take a single "&" as a mnemonic mark.
        const BOOL copy = m_jobs[index] != WaitJobReadList;
        CString name = FileNameOf(copy ? m_frame->m_preCopier.Source() : m_jobPath);
        name.Replace(u"&", u"&&");
        text.Format(Translate(copy ? IDS_WAIT_PRECOPY : IDS_WAIT_READ_LIST), (LPCTSTR)name);
        return text;
    }
    case WaitJobLock: return GetLockMessage();
    case WaitJobSort: return SortText(m_sortKind);
    case WaitJobBookmarkAdded: return Translate(IDS_BOOKMARK_ADDED);
    default: return u"Don't know what I'm doing... ;)";
    }
}

// Key 0xC3, for example, is looked up under a path ending in 40C3 and, without a name there, is
// numbered 0xC3 - 0xC0 = 3. A label the user gave the same code replaces either name. A key found
// nowhere gives an empty string, which GetLockMessage tests for.
CString CDlgWait::GetKeyName(UINT key) {
    if (key == VK_RETURN) return Translate(IDS_ACTION_BUTTON);
    CString name;
    if (key >= kFirstAppKey && key <= 0xC5) {
        CString path;
        path.Format(u"SOFTWARE\\Microsoft\\Shell\\Keys\\40%02X", key);
        name = GetRegistryString(path, u"Name", HKEY_LOCAL_MACHINE);
        if (name.IsEmpty()) name.Format(Translate(IDS_APP_BUTTON), int(key - 0xC0));
    }
    // Bounded by both arrays, so a code without a label is passed over.
    for (int i = 0; i < theApp.m_userButtonCodes.GetSize() && i < theApp.m_userButtonLabels.GetSize(); ++i) {
        if (theApp.m_userButtonCodes[i] == key) return theApp.m_userButtonLabels[i];
    }
    return name;
}

// Names the keys that end the lock: the screen toggle key, if there is one and the display state
// is not 5, goes in front of the lock key, joined by a plus sign. With no name at all the general
// message is used; otherwise m_lockTap chooses the wording.
CString CDlgWait::GetLockMessage() const {
    CString keys = GetKeyName(theApp.m_lockKey);
    if (m_frame->m_displayState != 5) {
        if (UINT toggle = theApp.GetScreenToggleKey()) {
            CString name = GetKeyName(toggle);
            keys = keys.IsEmpty() ? name : name + u" + " + keys;
        }
    }
    CString text;
    if (keys.IsEmpty())
        text = Translate(IDS_WAIT_LOCK_MSG);
    else
        text.Format(Translate(theApp.m_lockTap ? IDS_WAIT_LOCK_BTN_MSG : IDS_WAIT_LOCK_BTN), (LPCTSTR)keys);
    return text;
}

void CDlgWait::ShowLockMessage() { m_label.SetText(GetLockMessage(), TRUE); }

void CDlgWait::BringToFront() {
    if (!m_hWnd) return;
    SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ::SetForegroundWindow(m_hWnd);
}

// ---- running the window -----------------------------------------------------------------------------

INT_PTR CDlgWait::DoModal() {
    // Another window shows, or the caller is not the window's thread: the jobs run here and now.
    const bool uiThread = m_frame->m_hWnd && GetWindowThreadProcessId(m_frame->m_hWnd, nullptr) == GetCurrentThreadId();
    if (!uiThread || m_frame->m_waitWindow) {
        CDlgWait* shown = ShowingWindow();
        // Borrows the label of the window already showing, so the user sees the nested job; if
        // there is none, the jobs run without a display.
        if (shown && m_jobs.GetSize() > 0) shown->m_label.SetText(GetJobText(0), TRUE);
        RunJobs(false);
        // On another thread the settings stay in m_readSettings, since only the UI thread hands
        // them to the frame here.
        if (uiThread && m_readSettings) m_frame->TakeSettings(std::move(*m_readSettings));
        return 1;
    }
    // A signal left over from an earlier window's paint would let the worker start before this
    // window has been drawn.
    ResetEvent(g_waitPaintedEvent);
    // The worker holds the player's mutex for a caller that held it (see the header).
    int levels = 0;
    // The mutex can be held several times by one thread, so it is released until Unlock fails and
    // the count is kept: held twice, levels becomes 2 and two Lock calls follow the run. If this
    // thread kept it, the worker would wait for the mutex while this thread waits for the worker.
    CMutex& list = m_frame->m_playlist.ListLock();
    while (list.Unlock()) ++levels;
    m_takesPlayerMutex = levels > 0;
    m_jobTexts.RemoveAll();
    // Collected on this thread before the worker exists, so the worker does not have to read the
    // frame's and the application's state for them.
    for (int i = 0; i < m_jobs.GetSize(); ++i) m_jobTexts.Add(GetJobText(i));
    // From here on, a DoModal of another wait window finds this one and runs its jobs directly
    // instead of opening a second window.
    m_frame->m_waitWindow = this;
    m_frame->m_waitWindowShows = true;
    m_frame->EnterModalRun();
    INT_PTR result = CDialog::DoModal();
    m_frame->m_waitWindow = nullptr;
    m_frame->m_waitWindowShows = false;
    // The end of the dialog does not prove that the jobs are done: if it closed early, the worker
    // still uses this object, so it must finish before DoModal returns.
    if (m_thread) {
        WaitForSingleObject(m_thread, INFINITE);
        CloseHandle(m_thread);
        m_thread = nullptr;
    } else {
        // No window could be made, or a quit ended it before its worker
        // started: the jobs still run, as the callers expect their results.
        RunJobs(false);
        result = 1;
    }
    m_running = FALSE;
    while (levels-- > 0) list.Lock();
    if (m_readSettings) m_frame->TakeSettings(std::move(*m_readSettings));
    m_frame->ReleaseHeldMessages();
    m_frame->LeaveModalRun();
    return result;
}

BOOL CDlgWait::OnInitDialog() {
    CDialog::OnInitDialog();
    ResetEvent(g_waitPaintedEvent);
    CSkinWaitScreen* screen = m_frame->m_skin.FindWaitScreen();
    if (screen)
        SetUpSkinLook(screen);
    else
        SetUpOwnLook(m_frame->m_hiRes);
    m_label.SetImageBitmap(m_background, FALSE);
    m_label.SetText(GetJobText(0), FALSE);
    m_runningJob = 0;
    m_running = FALSE;

    CSkinScreen* shown = m_frame->m_screen;
    const BYTE flags = shown ? shown->m_flags : 0;
    // A lock hides both bars. Other waits follow the flags of the screen beneath, and then only
    // with an owner; with no screen the flags are 0 and the bars stay.
    m_hideSipButton = IsLockWindow() || (m_hasOwner && (flags & SKIN_HIDE_MENU));
    m_hideTaskBar = IsLockWindow() || (m_hasOwner && (flags & SKIN_HIDE_TITLE));
    ApplyFullScreen();
    // A lock that begins while another program is in front takes the keys at once.
    if (IsLockWindow() && ::GetForegroundWindow() != m_frame->m_hWnd) m_frame->m_keys.GrabFor(m_hWnd);
    Place();
    Invalidate();
    // Posted rather than called, so the worker is created once this method has returned and the
    // modal loop handles messages.
    PostMessage(WM_COMMAND, ID_WAIT_START_WORKER);
    return TRUE;
}

// Centres a box of 226 by 60, times f, on the screen: with f = 1 on a width of 240, left is (240 -
// 226) / 2 = 7 and right is 233. The text rectangle is not moved along, as it counts from the
// box's corner.
void CDlgWait::SetUpOwnLook(int f) {
    m_background = LoadImageFile(CVellPlayerApp::GetProgramFilePath(u"wait.png"), m_frame->m_hWnd, SKIN_COLOR_NONE,
                                 -1, -1);
    m_font.CreateFont(int(10 * m_frame->m_scale), 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, 255, 0, 0, 0, 0, u"Tahoma");
    const int W = m_frame->m_screenWidth, H = m_frame->m_screenHeight;
    const int w = 226 * f, h = 60 * f;
    m_boxRect = RECT{(W - w) / 2, (H - h) / 2, (W - w) / 2 + w, (H - h) / 2 + h};
    m_textRect = Scaled(RECT{55, 2, 224, 58}, f);
    m_align = 1;
    m_textColor = RGB(255, 255, 170);
    m_backColor = RGB(0, 0, 128);
    m_borderColor = SKIN_NO_COLOR;
}

void CDlgWait::SetUpSkinLook(CSkinWaitScreen* screen) {
    CSkin& skin = m_frame->m_skin;
    if (CFont* font = skin.GetFont(screen->m_font, 1)) {
        // Makes a font of its own from the skin font's description, so the destructor can delete
        // it without touching the skin's.
        LOGFONT lf{};
        if (font->GetLogFont(&lf)) m_font.CreateFontIndirect(&lf);
    }
    if (!screen->m_backImage.IsEmpty()) {
        CSkinBitmap* cached = theApp.LoadSkinImage(screen->m_backImage, SKIN_COLOR_NONE);
        if (cached && cached->m_valid && cached->m_width > 0 && cached->m_height > 0)
            m_background = cached->CopyForDC(m_frame->m_hWnd);
    }
    const int W = m_frame->m_screenWidth, H = m_frame->m_screenHeight;
    ScaleRectForSkin(&m_boxRect, &screen->m_waitPos, screen->m_width, screen->m_height);
    CSkinScreen* shown = m_frame->m_screen;
    // The skin's position is used only if the screen shown has the wait screen's size. Otherwise,
    // or with no screen, just the box's width and height are kept and it is centred.
    if (!shown || shown->m_width != screen->m_width || shown->m_height != screen->m_height) {
        const int w = m_boxRect.right - m_boxRect.left, h = m_boxRect.bottom - m_boxRect.top;
        m_boxRect = RECT{(W - w) / 2, (H - h) / 2, (W - w) / 2 + w, (H - h) / 2 + h};
    }
    ScaleRectForSkin(&m_textRect, &screen->m_labelRect, screen->m_width, screen->m_height);
    // Passing the current alignment makes an unknown skin value leave it unchanged.
    m_align = LabelAlignOf(screen->m_align, m_align);
    m_textColor = screen->m_text;
    m_backColor = screen->m_back;
    m_borderColor = screen->m_border;
}

void CDlgWait::ApplyFullScreen() {
    if (m_hideSipButton) {
        SHSipPreference(m_hWnd, SIP_DOWN);
        SHFullScreen(m_hWnd, SHFS_HIDESIPBUTTON);
    }
    if (m_hideTaskBar) SHFullScreen(m_hWnd, SHFS_HIDETASKBAR);
}

// Chooses between two layouts. Over a full-screen frame with a hidden bar the window covers the
// whole frame, and the label draws the box on a picture of it; otherwise the window is just the
// box. Either way m_boxRect ends up in this window's client coordinates, which the hit test in
// OnLButtonDown relies on.
void CDlgWait::Place() {
    CFont* font = m_font.m_hObject ? &m_font : nullptr;
    m_label.SetTextAlign(m_align);
    m_label.SetTextRect(&m_textRect);
    if (m_hasOwner && (m_hideSipButton || m_hideTaskBar) && m_frame->m_onTopMode == ScreenFull) {
        // The frame as it looks, with the box drawn on it: its controls composed
        // into its back buffer, which the label takes as its background.
        if (m_frame->m_backDC) {
            const int count = m_frame->m_drawables.GetSize();
            // Counts down, so control 0 is painted last and lies over the others where they
            // overlap.
            for (int i = count - 1; i >= 0; --i) {
                auto* control = static_cast<CVPStatic*>(m_frame->m_drawables[i]);
                if (i != count - 1) control->InvalidateImage();
                control->Paint(m_frame->m_backDC->m_hDC);
            }
        }
        if (!(m_frame->m_screenFlags & SKIN_HIDE_TITLE)) {
            // With the title bar visible the box moves down by the taller of the two heights: 26
            // and 24 would move it by 26.
            const int bar = std::max<int>(GetBarHeight(m_frame->m_screenWidth, m_frame->m_screenHeight),
                                          m_frame->m_menuBarHeight);
            OffsetRect(&m_boxRect, 0, bar);
        }
        RECT frame;
        m_frame->GetWindowRect(&frame);
        SetWindowPos(&CWnd::wndTop, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top,
                     SWP_SHOWWINDOW);
        // The box lies in the frame's client coordinates, which are the window's here.
        const RECT client{0, 0, frame.right - frame.left, frame.bottom - frame.top};
        m_label.SetWindowPos(nullptr, 0, 0, client.right, client.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
        m_label.Setup(m_textColor, m_backColor, m_borderColor, font, &m_frame->m_backgroundLabel, &client, TRUE);
        m_label.SetImageRect(&m_boxRect);
        m_label.SetTransparentColor(SKIN_NO_COLOR);
        m_label.SetBoxMode();
        return;
    }
    const int w = m_boxRect.right - m_boxRect.left, h = m_boxRect.bottom - m_boxRect.top;
    SetWindowPos(&CWnd::wndTop, m_boxRect.left, m_boxRect.top, w, h, SWP_SHOWWINDOW);
    const RECT client{0, 0, w, h};
    // The window now stands at the box's screen position, so the box becomes the whole client
    // area: 7,130 to 233,190 turns into 0,0 to 226,60.
    m_boxRect = client;
    m_label.SetWindowPos(nullptr, 0, 0, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    m_label.Setup(m_textColor, m_backColor, m_borderColor, font, nullptr, &client, TRUE);
}

void CDlgWait::OnStartWorker() {
    ApplyFullScreen();
    // A second start command would otherwise put another worker on the same job list and lose the
    // first one's handle.
    if (m_thread) return;
    m_running = TRUE;
    // The worker tells its end to this window, destroyed or not by then (a
    // handle is not given again): it never reads the window's own handle.
    m_endTo = m_hWnd;
    m_thread = CreateThread(nullptr, 0, WaitJobsThreadProc, this, 0, nullptr);
    // With m_thread still null, DoModal runs the jobs itself and returns 1, so its caller does not
    // see this IDCANCEL.
    if (!m_thread) {
        m_running = FALSE;
        EndDialog(IDCANCEL);
        return;
    }
    SetThreadPriority(m_thread, THREAD_PRIORITY_ABOVE_NORMAL);
}

void CDlgWait::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kEndTimer) return;
    // The lock ends: a full-screen lock over a screen that shows the task bar gives it back.
    if (IsLockWindow() && m_hideTaskBar && !(m_frame->m_screenFlags & SKIN_HIDE_TITLE))
        SHFullScreen(m_hWnd, SHFS_SHOWTASKBAR);
    EndDialog(1);
}

void CDlgWait::OnPaint() {
    CPaintDC dc(this);
    RECT r;
    m_label.GetRect(&r);
    if (!IsRectEmpty(&r)) m_label.Paint(dc.m_hDC);
    // Releases the worker waiting at the start of RunJobs. It is set even when the label has
    // nothing to paint, so the jobs are not held up until the timeout.
    SetEvent(g_waitPaintedEvent);
}

// Claims the background as erased, because OnPaint draws the label over it and erasing first would
// flicker.
BOOL CDlgWait::OnEraseBkgnd(CDC*) { return TRUE; }

void CDlgWait::OnLButtonDown(UINT, CPoint point) {
    // Matters in the layout that covers the whole frame, where a tap can land beside the box.
    if (!PtInRect(&m_boxRect, point)) return;
    const DWORD job = m_runningJob;
    // A tap calls off a background copy that is being waited for; WaitJobPreCopy, which copies on
    // the spot, does not react to it.
    if (job == WaitJobWaitPreCopy || job == WaitJobResumePreCopy) {
        m_frame->m_preCopier.Cancel();
    } else if (IsLockWindow() && (theApp.m_lockTap || theApp.GetScreenToggleKey() == 0)) {
        // Setting the state to 0 is what ends the lock: the WaitJobLock loop in RunJob checks it
        // every 100 ms and leaves once it is below 3.
        m_frame->SetDisplayPower(0);
        m_frame->m_displayState = 0;
    }
}

BOOL CDlgWait::PreTranslateMessage(MSG* pMsg) {
    // The label covers the window: its pen downs are the window's taps.
    if (pMsg->message == WM_LBUTTONDOWN && pMsg->hwnd == m_label.m_hWnd) {
        // The casts to short keep coordinates left of or above the label negative: 0xFFFF becomes
        // -1, not 65535.
        POINT p{short(LOWORD(pMsg->lParam)), short(HIWORD(pMsg->lParam))};
        ::MapWindowPoints(m_label.m_hWnd, m_hWnd, &p, 1);
        OnLButtonDown(UINT(pMsg->wParam), CPoint(p.x, p.y));
        return TRUE;
    }
    // Asked before the base class, whose dialog handling would otherwise take keys such as Enter
    // for itself.
    if (TakeLockKey(pMsg)) return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

BOOL CDlgWait::TakeLockKey(const MSG* pMsg) {
    return IsLockWindow() && m_frame->m_keys.RouteLockWindowMessage(pMsg);
}

// ---- the worker ------------------------------------------------------------------------------------

DWORD WINAPI WaitJobsThreadProc(LPVOID dialog) {
    static_cast<CDlgWait*>(dialog)->RunJobs(true);
    return 0;
}

// Finds the window whose label may be written: on a worker the window that started it, on the UI
// thread the one the frame has registered, on other threads none. Callers must therefore expect
// null.
CDlgWait* CDlgWait::ShowingWindow() const {
    if (t_workerOf) return t_workerOf;
    const bool uiThread = m_frame->m_hWnd && GetWindowThreadProcessId(m_frame->m_hWnd, nullptr) == GetCurrentThreadId();
    return uiThread ? m_frame->m_waitWindow : nullptr;
}

// On the worker showing is true; DoModal passes false when it runs the jobs on its own thread, and
// then the lock, the wait for the first paint and the end message are all left out.
void CDlgWait::RunJobs(bool showing) {
    CSingleLock playerLock(&m_frame->m_playlist.ListLock(), FALSE);
    if (showing) t_workerOf = this;
    if (showing && m_takesPlayerMutex) playerLock.Lock();
    // Waits one second at most, so a window that is not painted delays the jobs but does not block
    // them.
    if (showing) WaitForSingleObject(g_waitPaintedEvent, 1000);
    for (int i = 0; i < m_jobs.GetSize(); ++i) {
        const CString text = showing && i < m_jobTexts.GetSize() ? m_jobTexts[i] : GetJobText(i);
        // Set before the job starts, because OnLButtonDown reads it on the UI thread to decide
        // what a tap does.
        m_runningJob = m_jobs[i];
        if (CDlgWait* window = ShowingWindow()) window->m_label.SetText(text, TRUE);
        RunJob(m_jobs[i]);
    }
    if (showing) t_workerOf = nullptr;
    if (showing) {
        if (playerLock.IsLocked()) playerLock.Unlock();
        ::PostMessage(m_endTo, WM_TIMER, kEndTimer, 0);
    }
}

void CDlgWait::RunJob(DWORD job) {
    CDlgWait* window = ShowingWindow();
    CColorStatic* progressLabel = window ? &window->m_label : nullptr;
    switch (job) {
    case WaitJobLoadSettings:
        // Read here; the UI thread takes them once the window has ended.
        m_readSettings = std::make_unique<PlayerSettings>(theApp.ReadSettings());
        break;
    case WaitJobLoadSkin:
        // A parameter of -1 takes the stored screen number, or 1 if none is stored; another value
        // is used as it is.
        theApp.m_skinScreen = m_jobParam == -1 ? int(theApp.GetProfileInt(u"Skin", u"Screen", 1)) : m_jobParam;
        m_frame->LoadSkinToShow();
        break;
    case WaitJobLayout: m_frame->ApplyScreen(BYTE(m_jobParam)); break;
    case WaitJobReadFavorites:
        // Reading is tried only if a file is named; if it fails, the name is cleared.
        if (!m_frame->m_playlist.Favorites().File().IsEmpty() && !m_frame->m_playlist.Favorites().ReadFile())
            m_frame->m_playlist.Favorites().SetFile(CString());
        break;
    case WaitJobBuildFavorites:
        if (m_frame->m_playlist.Favorites().SourceCount()) {
            // A close of the player, or of this window, ends a long walk early.
            m_frame->m_playlist.BuildFavoritesStructure(ShowProgress(progressLabel), [window] {
                return window && window->StopRequested();
            });
        }
        break;
    case WaitJobFileOrder: m_frame->m_playlist.BuildFileOrder(TRUE); break;
    case WaitJobListOrder: m_frame->m_playlist.BuildListOrder(); break;
    case WaitJobFavoritesOrder: m_frame->m_playlist.BuildFavoritesOrder(ShowProgress(progressLabel)); break;
    case WaitJobAddFavoritesSorted: m_frame->m_playlist.AddFavoritesRangeSorted(); break;
    case WaitJobAddFavoritesShuffled: m_frame->m_playlist.AddFavoritesRangeShuffled(); break;
    case WaitJobPreCopy:
    case WaitJobWaitPreCopy:
    case WaitJobResumePreCopy:
        // Copy now, or wait for the background copy, letting a held one go on first.
        m_frame->m_copyProgressLabel = progressLabel;
        if (job == WaitJobPreCopy)
            m_frame->m_preCopier.CopyNow();
        else
            m_frame->m_preCopier.WaitForCopy(job == WaitJobResumePreCopy);
        // The frame has the label only for the length of the copy, as it belongs to a window that
        // is about to go.
        m_frame->m_copyProgressLabel = nullptr;
        break;
    // The caller finds the reader's return value in m_jobResult once DoModal is back.
    case WaitJobReadList: m_jobResult = m_frame->m_playlist.ReadPlaylist(m_jobPath, FALSE, TRUE, nullptr, nullptr); break;
    case WaitJobLock:
        while (m_frame->m_displayState >= 3) Sleep(100);
        break;
    case WaitJobSort:
        m_frame->m_playlist.ListEntriesSorted(m_sortKind, 0, m_sortCount, FALSE);
        // Leaves the text up for about two thirds of a second, even when the sort is quick.
        Sleep(666);
        break;
    case WaitJobBookmarkAdded: Sleep(666); break;
    default: break;
    }
}

// AfxDialogTest.cpp: dialogs from templates: data exchange both ways, OK and
// Cancel, a failed exchange keeping the dialog open, modal dialogs nested
// three deep while the frame's timer and another thread's posts keep
// arriving, dialogs whose parent is gone, a quit that ends every modal loop
// as cancelled, and the test hook that answers modal dialogs in the user's
// place.
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "AfxTestSupport.h"
#include "afx/DialogHook.h"

namespace {

enum { IDD_FORM = 101, IDC_NAME = 1001, IDC_COUNT, IDC_FLAG, IDC_R0, IDC_R1, IDC_R2, IDC_AFTER };
enum { IDD_NEST = 102, IDD_BROKEN = 103 };
const UINT WM_STEP = WM_APP + 20;

const vell::DialogItemTemplate kFormItems[] = {
    {u"TestEdit", IDC_NAME, u"", WS_VISIBLE | WS_TABSTOP, 0, 4, 4, 100, 12},
    {u"TestEdit", IDC_COUNT, u"", WS_VISIBLE | WS_TABSTOP, 0, 4, 20, 40, 12},
    {u"TestCheck", IDC_FLAG, u"Flag", WS_VISIBLE | WS_TABSTOP, 0, 4, 36, 60, 10},
    {u"TestCheck", IDC_R0, u"Zero", WS_VISIBLE | WS_GROUP, 0, 4, 50, 60, 10},
    {u"TestCheck", IDC_R1, u"One", WS_VISIBLE, 0, 4, 62, 60, 10},
    {u"TestCheck", IDC_R2, u"Two", WS_VISIBLE, 0, 4, 74, 60, 10},
    {u"TestCheck", IDC_AFTER, u"Other group", WS_VISIBLE | WS_GROUP, 0, 4, 86, 60, 10},
};
const vell::DialogItemTemplate kNestItems[] = {
    {u"TestEdit", 1, u"nested", WS_VISIBLE, 0, 4, 4, 60, 12},
};
const vell::DialogItemTemplate kBrokenItems[] = {
    {u"NoSuchControlClass", 1, u"", WS_VISIBLE, 0, 4, 4, 60, 12},
};
const vell::DialogTemplate kDialogs[] = {
    {IDD_FORM, u"Form", WS_POPUP | WS_CAPTION, 0, 0, 0, 160, 120, 8, u"Tahoma", kFormItems, 7},
    {IDD_NEST, u"Nest", WS_POPUP, 0, 0, 0, 120, 80, 8, u"Tahoma", kNestItems, 1},
    {IDD_BROKEN, u"Broken", WS_POPUP, 0, 0, 0, 120, 80, 8, u"Tahoma", kBrokenItems, 1},
};
const vell::ModuleResources kResources = {kDialogs, 3, nullptr, 0, nullptr, 0, nullptr, 0};
vell::ResourceRegistration g_resources(&kResources);

// A form whose script runs once the dialog loop runs: it reads what DDX put
// into the controls, changes them as a user would, and presses a button.
class CFormDlg : public CDialog {
public:
    CFormDlg() : CDialog(IDD_FORM) {}
    CString m_name = u"Ada";
    int m_count = 7;
    int m_flag = BST_CHECKED;
    int m_radio = 2;
    // What the controls showed at the start.
    CString seenName, seenCount;
    int seenFlag = -1, seenRadio[3] = {-1, -1, -1};
    int seenAfter = -1;
    // What to type and which button to press.
    CString typeName = u"Grace", typeCount = u"42";
    int pressId = IDOK;
    int mistakes = 0;  // how often the count field held text when OK was pressed
    bool fixAfterMistake = true;

    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Text(pDX, IDC_NAME, m_name);
        DDX_Text(pDX, IDC_COUNT, m_count);
        DDX_Check(pDX, IDC_FLAG, m_flag);
        DDX_Radio(pDX, IDC_R0, m_radio);
    }
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        PostMessage(WM_STEP);
        return TRUE;
    }
    LRESULT OnStep(WPARAM, LPARAM) {
        GetDlgItemText(IDC_NAME, seenName);
        GetDlgItemText(IDC_COUNT, seenCount);
        seenFlag = (int)IsDlgButtonChecked(IDC_FLAG);
        for (int i = 0; i < 3; ++i) seenRadio[i] = (int)IsDlgButtonChecked(IDC_R0 + i);
        seenAfter = (int)IsDlgButtonChecked(IDC_AFTER);
        SetDlgItemText(IDC_NAME, typeName);
        SetDlgItemText(IDC_COUNT, typeCount);
        CheckDlgButton(IDC_FLAG, BST_UNCHECKED);
        CheckRadioButton(IDC_R0, IDC_R2, IDC_R0);
        PostMessage(WM_COMMAND, pressId);
        return 0;
    }
    void OnOK() override {
        CString count;
        GetDlgItemText(IDC_COUNT, count);
        bool wrong = count == u"lots";
        if (wrong) {
            ++mistakes;
            // The failed exchange shows a message box; answer it once it runs.
            SetTimer(1, 10);
        }
        CDialog::OnOK();
    }
    void OnTimer(UINT_PTR id) {
        HWND box = ::FindWindow(vell::MessageBoxClassName(), nullptr);
        if (!box) return;  // not yet: the next tick
        KillTimer(id);
        ::PostMessage(box, WM_COMMAND, IDOK, 0);
        if (fixAfterMistake) {
            SetDlgItemText(IDC_COUNT, u"12");
            PostMessage(WM_COMMAND, IDOK);
        }
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CFormDlg, CDialog)
    ON_MESSAGE(WM_STEP, OnStep)
    ON_WM_TIMER()
END_MESSAGE_MAP()

class AfxDialogTest : public afxtest::AfxTest {};

TEST_F(AfxDialogTest, DataExchangeFillsControlsAndOkTakesThemBack) {
    CFormDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.seenName, CString(u"Ada"));
    EXPECT_EQ(dlg.seenCount, CString(u"7"));
    EXPECT_EQ(dlg.seenFlag, BST_CHECKED);
    EXPECT_EQ(dlg.seenRadio[0], BST_UNCHECKED);
    EXPECT_EQ(dlg.seenRadio[1], BST_UNCHECKED);
    EXPECT_EQ(dlg.seenRadio[2], BST_CHECKED);
    EXPECT_EQ(dlg.seenAfter, BST_UNCHECKED);  // the next group is not part of the radio value
    EXPECT_EQ(dlg.m_name, CString(u"Grace"));
    EXPECT_EQ(dlg.m_count, 42);
    EXPECT_EQ(dlg.m_flag, BST_UNCHECKED);
    EXPECT_EQ(dlg.m_radio, 0);
    EXPECT_EQ(dlg.m_hWnd, nullptr);  // the window is gone, the object detached
}

TEST_F(AfxDialogTest, CancelLeavesTheMembersAlone) {
    CFormDlg dlg;
    dlg.pressId = IDCANCEL;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_name, CString(u"Ada"));
    EXPECT_EQ(dlg.m_count, 7);
    EXPECT_EQ(dlg.m_flag, BST_CHECKED);
    EXPECT_EQ(dlg.m_radio, 2);
}

TEST_F(AfxDialogTest, ANumberFieldHoldingTextKeepsTheDialogOpen) {
    vell::test::UseFakeClock();
    vell::test::SetAutoAdvance(true);
    CFormDlg dlg;
    dlg.typeCount = u"lots";
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.mistakes, 1);     // the first OK failed and said so
    EXPECT_EQ(dlg.m_count, 12);     // the corrected value of the second OK
    EXPECT_EQ(dlg.m_name, CString(u"Grace"));
}

TEST_F(AfxDialogTest, TemplatesMapDialogUnitsWithTheDialogFont) {
    HWND dlg = CreateDialogParam(nullptr, MAKEINTRESOURCE(IDD_FORM), nullptr, nullptr, 0);
    ASSERT_NE(dlg, nullptr);
    Keep(dlg);
    SIZE base = vell::FontBaseUnits(vell::DialogFont(dlg));
    ASSERT_GT(base.cx, 0);
    ASSERT_GT(base.cy, 0);
    RECT r{4, 20, 44, 32};  // the count field's template rectangle
    MapDialogRect(dlg, &r);
    EXPECT_EQ(r.left, MulDiv(4, base.cx, 4));
    EXPECT_EQ(r.top, MulDiv(20, base.cy, 8));
    RECT wr;
    GetWindowRect(GetDlgItem(dlg, IDC_COUNT), &wr);
    POINT p{wr.left, wr.top};
    ScreenToClient(dlg, &p);
    EXPECT_EQ(p.x, r.left);
    EXPECT_EQ(p.y, r.top);
    EXPECT_EQ(wr.right - wr.left, r.right - r.left);
    // Every control got the dialog's font; the first tab stop comes first.
    EXPECT_EQ(SendMessage(dlg, WM_GETFONT, 0, 0), (LRESULT)vell::DialogFont(dlg));
    EXPECT_EQ(GetNextDlgTabItem(dlg, nullptr, FALSE), GetDlgItem(dlg, IDC_NAME));
    EXPECT_EQ(GetNextDlgTabItem(dlg, GetDlgItem(dlg, IDC_FLAG), FALSE), GetDlgItem(dlg, IDC_NAME));
    // FindResource gives the template itself.
    HRSRC res = FindResource(nullptr, MAKEINTRESOURCE(IDD_FORM), RT_DIALOG);
    ASSERT_NE(res, nullptr);
    auto* t = static_cast<const vell::DialogTemplate*>(LockResource(LoadResource(nullptr, res)));
    EXPECT_EQ(t, &kDialogs[0]);
    EXPECT_EQ(FindResource(nullptr, MAKEINTRESOURCE(999), RT_DIALOG), nullptr);
}

std::vector<int> g_commands;
INT_PTR CALLBACK LoggingDlgProc(HWND, UINT msg, WPARAM w, LPARAM) {
    if (msg == WM_COMMAND) {
        g_commands.push_back(LOWORD(w));
        return TRUE;
    }
    return FALSE;
}

TEST_F(AfxDialogTest, TheDialogManagerTurnsKeysIntoCommandsAndMovesTheFocus) {
    HWND dlg = Keep(CreateDialogParam(nullptr, MAKEINTRESOURCE(IDD_FORM), nullptr, LoggingDlgProc, 0));
    ASSERT_NE(dlg, nullptr);
    ShowWindow(dlg, SW_SHOW);
    SetForegroundWindow(dlg);
    HWND name = GetDlgItem(dlg, IDC_NAME), count = GetDlgItem(dlg, IDC_COUNT);
    EXPECT_EQ(GetFocus(), name);  // WM_INITDIALOG without a procedure answer: the first tab stop
    auto key = [&](HWND target, UINT vk) {
        MSG m{target, WM_KEYDOWN, vk, 1, 0, {}};
        return IsDialogMessage(dlg, &m);
    };
    g_commands.clear();
    EXPECT_TRUE(key(name, VK_RETURN));
    EXPECT_TRUE(key(name, VK_ESCAPE));
    SendMessage(dlg, DM_SETDEFID, IDC_FLAG, 0);
    EXPECT_TRUE(key(name, VK_RETURN));
    EXPECT_EQ(g_commands, (std::vector<int>{IDOK, IDCANCEL, IDC_FLAG}));
    EXPECT_TRUE(key(name, VK_TAB));
    EXPECT_EQ(GetFocus(), count);
    // WM_CLOSE is Cancel; a message for another window is not the dialog's.
    g_commands.clear();
    SendMessage(dlg, WM_CLOSE, 0, 0);
    EXPECT_EQ(g_commands, (std::vector<int>{IDCANCEL}));
    HWND other = MakeTop(u"other", RECT{0, 0, 10, 10});
    MSG m{other, WM_KEYDOWN, VK_RETURN, 1, 0, {}};
    EXPECT_FALSE(IsDialogMessage(dlg, &m));
}

TEST_F(AfxDialogTest, AMissingControlClassFailsTheDialog) {
    CDialog dlg(IDD_BROKEN);
    EXPECT_EQ(dlg.DoModal(), -1);
    CDialog unknown(998);
    EXPECT_EQ(unknown.DoModal(), -1);
    EXPECT_EQ(DialogBoxParam(nullptr, MAKEINTRESOURCE(IDD_BROKEN), nullptr, nullptr, 0), -1);
}

// ---- nesting -----------------------------------------------------------------------------------
std::atomic<int> g_frameTicks{0};
std::atomic<int> g_frameMessages{0};
const UINT WM_FROM_THREAD = WM_APP + 21;

class CTickFrame : public CFrameWnd {
public:
    void OnTimer(UINT_PTR) { ++g_frameTicks; }
    LRESULT OnFromThread(WPARAM, LPARAM) {
        ++g_frameMessages;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTickFrame, CFrameWnd)
    ON_WM_TIMER()
    ON_MESSAGE(WM_FROM_THREAD, OnFromThread)
END_MESSAGE_MAP()

struct NestRecord {
    INT_PTR childResult[4] = {0, 0, 0, 0};
    bool ownerDisabled[4] = {false, false, false, false};
    int ticksSeen = 0, messagesSeen = 0;
};

class CNestDlg : public CDialog {
public:
    CNestDlg(int level, CWnd* parent, NestRecord* rec, HWND frame)
        : CDialog(IDD_NEST, parent), m_level(level), m_rec(rec), m_frame(frame) {}
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        PostMessage(WM_STEP);
        return TRUE;
    }
    LRESULT OnStep(WPARAM, LPARAM) {
        HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
        m_rec->ownerDisabled[m_level] = owner && !::IsWindowEnabled(owner);
        if (m_level < 3) {
            CNestDlg child(m_level + 1, this, m_rec, m_frame);
            m_rec->childResult[m_level] = child.DoModal();
            EndDialog(100 + m_level);
        } else {
            m_ticksAtStart = g_frameTicks;
            m_messagesAtStart = g_frameMessages;
            SetTimer(7, 5);
        }
        return 0;
    }
    void OnTimer(UINT_PTR) {
        int ticks = g_frameTicks - m_ticksAtStart, messages = g_frameMessages - m_messagesAtStart;
        if ((ticks >= 3 && messages >= 3) || ++m_ownTicks > 20000) {
            KillTimer(7);
            m_rec->ticksSeen = ticks;
            m_rec->messagesSeen = messages;
            EndDialog(IDOK);
        }
    }
    int m_level;
    NestRecord* m_rec;
    HWND m_frame;
    int m_ticksAtStart = 0, m_messagesAtStart = 0, m_ownTicks = 0;
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CNestDlg, CDialog)
    ON_MESSAGE(WM_STEP, OnStep)
    ON_WM_TIMER()
END_MESSAGE_MAP()

TEST_F(AfxDialogTest, ModalDialogsNestThreeDeepWhileTimersAndPostsKeepArriving) {
    auto* frame = new CTickFrame;
    ASSERT_TRUE(frame->Create(nullptr, u"Ticking frame", WS_VISIBLE));
    HWND hFrame = frame->m_hWnd;
    frame->SetTimer(1, 10);
    std::atomic<bool> stop{false};
    std::thread poster([&] {
        while (!stop) {
            ::PostMessage(hFrame, WM_FROM_THREAD, 0, 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    NestRecord rec;
    CNestDlg top(1, frame, &rec, hFrame);
    INT_PTR result = top.DoModal();
    stop = true;
    poster.join();

    EXPECT_EQ(result, 101);
    EXPECT_EQ(rec.childResult[1], 102);
    EXPECT_EQ(rec.childResult[2], IDOK);
    EXPECT_TRUE(rec.ownerDisabled[1]);  // the frame
    EXPECT_TRUE(rec.ownerDisabled[2]);  // dialog 1
    EXPECT_TRUE(rec.ownerDisabled[3]);  // dialog 2
    EXPECT_GE(rec.ticksSeen, 3);
    EXPECT_GE(rec.messagesSeen, 3);
    EXPECT_TRUE(IsWindowEnabled(hFrame));  // given back when the last dialog ended
    frame->DestroyWindow();
}

TEST_F(AfxDialogTest, ADialogWhoseParentIsGoneRunsWithoutOne) {
    HWND gone = MakeTop(u"gone", RECT{0, 0, 50, 50});
    DestroyWindow(gone);
    CWnd stale;
    stale.m_hWnd = gone;  // a parent object whose window has been destroyed
    CFormDlg dlg;
    dlg.m_pParentWnd = &stale;
    dlg.pressId = IDCANCEL;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    stale.m_hWnd = nullptr;
    // The same for a message box.
    vell::test::UseFakeClock();
    vell::test::SetAutoAdvance(true);
    HWND helper = MakeTop(u"helper", RECT{0, 0, 10, 10});
    SetTimer(helper, 3, 5, [](HWND, UINT, UINT_PTR, DWORD) {
        if (HWND box = FindWindow(vell::MessageBoxClassName(), nullptr)) PostMessage(box, WM_COMMAND, IDNO, 0);
    });
    EXPECT_EQ(MessageBox(gone, u"Still here?", u"Test", MB_YESNO), IDNO);
    KillTimer(helper, 3);
}

TEST_F(AfxDialogTest, MessageBoxAnswersKeysAndTaps) {
    vell::test::UseFakeClock();
    vell::test::SetAutoAdvance(true);
    HWND helper = MakeTop(u"helper", RECT{0, 0, 10, 10});
    struct Case {
        UINT type;
        int action;  // 0 Return, 1 Escape, 2 tap on the last button
        int expected;
    } cases[] = {
        {MB_OK, 0, IDOK},
        {MB_OKCANCEL, 1, IDCANCEL},
        {MB_YESNO | MB_DEFBUTTON2, 0, IDNO},
        {MB_YESNOCANCEL, 2, IDCANCEL},
        {MB_YESNO, 2, IDNO},
    };
    static int s_action;
    for (const Case& c : cases) {
        s_action = c.action;
        SetTimer(helper, 4, 5, [](HWND h, UINT, UINT_PTR id, DWORD) {
            HWND box = FindWindow(vell::MessageBoxClassName(), nullptr);
            if (!box || !IsWindowVisible(box)) return;
            KillTimer(h, id);
            if (s_action == 0) vell::test::KeyPress(VK_RETURN);
            else if (s_action == 1) vell::test::KeyPress(VK_ESCAPE);
            else {
                // The last button sits at the bottom right of the box.
                RECT r;
                GetWindowRect(box, &r);
                int scale = GetDeviceCaps(nullptr, LOGPIXELSY) >= 144 ? 2 : 1;
                vell::test::Tap(r.right - 30 * scale - 10 * scale, r.bottom - 14 * scale);
            }
        });
        EXPECT_EQ(MessageBox(helper, u"Question", u"Caption", c.type), c.expected) << c.type;
    }
}

// ---- a quit inside modal loops --------------------------------------------------------------------
// A dialog that asks a Yes/No question as soon as it runs, and keeps the answer.
class CAskingDlg : public CDialog {
public:
    explicit CAskingDlg(CWnd* parent) : CDialog(IDD_NEST, parent) {}
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        PostMessage(WM_STEP);
        return TRUE;
    }
    LRESULT OnStep(WPARAM, LPARAM) {
        answer = ::MessageBox(m_hWnd, u"Go on?", u"Question", MB_YESNO);
        return 0;
    }
    int answer = 0;
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CAskingDlg, CDialog)
    ON_MESSAGE(WM_STEP, OnStep)
END_MESSAGE_MAP()

// A quit (the program asked to end) while a question or dialog is open: every
// loop ends unanswered, as Cancel whatever the buttons (never the default
// button, never a failure), and passes the quit on to the loop outside it.
TEST_F(AfxDialogTest, AQuitEndsEveryModalLoopAsCancelled) {
    vell::test::UseFakeClock();
    vell::test::SetAutoAdvance(true);
    HWND helper = MakeTop(u"helper", RECT{0, 0, 10, 10});
    CWnd* owner = CWnd::FromHandle(helper);
    // The quit comes once the innermost window runs: a message box when the
    // case has one, else the owner disabled by the dialog.
    static bool s_box;
    auto quitWhenShown = [](HWND h, UINT, UINT_PTR id, DWORD) {
        HWND box = FindWindow(vell::MessageBoxClassName(), nullptr);
        if (s_box ? !(box && IsWindowVisible(box)) : IsWindowEnabled(h)) return;
        KillTimer(h, id);
        PostQuitMessage(0);
    };
    int inner = 0;
    struct Case {
        const char* name;
        bool box;
        std::function<INT_PTR()> run;
    } cases[] = {
        {"Yes/No box", true, [&] { return MessageBox(helper, u"Overwrite?", u"Q", MB_YESNO); }},
        {"OK box", true, [&] { return MessageBox(helper, u"Done.", u"Q", MB_OK); }},
        {"Yes/No/Cancel box, No the default", true,
         [&] { return MessageBox(helper, u"Save?", u"Q", MB_YESNOCANCEL | MB_DEFBUTTON2); }},
        {"dialog manager", false,
         [&] { return DialogBoxParam(nullptr, MAKEINTRESOURCE(IDD_NEST), helper, nullptr, 0); }},
        {"class library dialog", false,
         [&] {
             CDialog dialog(IDD_NEST, owner);
             return dialog.DoModal();
         }},
        {"a question inside a dialog", true,
         [&] {
             CAskingDlg dialog(owner);
             INT_PTR result = dialog.DoModal();
             inner = dialog.answer;
             return result;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s_box = c.box;
        SetTimer(helper, 5, 5, quitWhenShown);
        EXPECT_EQ(c.run(), IDCANCEL);
        MSG quit;
        EXPECT_TRUE(PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the quit was not passed on";
        EXPECT_TRUE(IsWindowEnabled(helper));
        KillTimer(helper, 5);
    }
    EXPECT_EQ(inner, IDCANCEL);
}

TEST_F(AfxDialogTest, TheDialogHookAnswersInTheUsersPlaceOrLetsTheDialogRun) {
    std::vector<UINT> seen;
    bool answer = true;
    vell::test::SetDialogHook([&](CDialog& dialog, UINT templateId) -> std::optional<INT_PTR> {
        seen.push_back(templateId);
        if (dynamic_cast<CPropertySheet*>(&dialog)) return IDCANCEL;
        CFormDlg* form = dynamic_cast<CFormDlg*>(&dialog);
        if (!answer || !form) return std::nullopt;
        form->m_name = u"Hook";
        return 77;
    });
    // Answered: the members are the hook's, and no window was made.
    CFormDlg answered;
    EXPECT_EQ(answered.DoModal(), 77);
    EXPECT_EQ(answered.m_name, CString(u"Hook"));
    EXPECT_TRUE(answered.seenName.IsEmpty());
    EXPECT_EQ(answered.m_hWnd, nullptr);
    // A property sheet asks the same hook; its template is made in memory.
    CPropertySheet sheet(u"Sheet");
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(seen, (std::vector<UINT>{IDD_FORM, 0}));
    // Not answered: the real dialog runs its script.
    answer = false;
    CFormDlg shown;
    EXPECT_EQ(shown.DoModal(), IDOK);
    EXPECT_EQ(shown.seenName, CString(u"Ada"));
    EXPECT_EQ(shown.m_name, CString(u"Grace"));
    // Without a hook nothing is asked.
    vell::test::SetDialogHook(nullptr);
    CFormDlg plain;
    EXPECT_EQ(plain.DoModal(), IDOK);
    EXPECT_EQ(seen.size(), 3u);
}

}  // namespace

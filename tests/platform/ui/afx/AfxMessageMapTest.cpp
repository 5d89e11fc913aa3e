// AfxMessageMapTest.cpp: run-time classes, message maps (window messages
// unpacked for their handlers, commands, notifications and reflection),
// command routing frame -> application, ON_UPDATE_COMMAND_UI, and the
// order in which PreTranslateMessage sees a message.
#include <string>
#include <vector>

#include "AfxTestSupport.h"

namespace {

// Checks how messages, commands and notifications find their handlers. The handlers of a test
// application, frame and child append short tags to the global g_log, and most tests compare the
// whole sequence, so a handler that runs twice, out of order or not at all shows up. The fixture
// builds a fresh frame for each test and registers it as the application's main window. Messages
// are either sent straight to the frame or posted and pumped, and the log has to be cleared before
// each sequence that is compared.
enum : UINT { ID_FRAME_ONLY = 40001, ID_APP_ONLY, ID_BOTH, ID_NOBODY, ID_DISABLED, ID_CHECKED, ID_RANGE_FIRST = 40100,
              ID_RANGE_LAST = 40109 };

std::vector<std::string> g_log;

class CMapApp : public CWinApp {
public:
    CMapApp() : CWinApp(u"MapTest") {}
    BOOL PreTranslateMessage(MSG* pMsg) override {
        // Only key presses are logged, so other messages that pass through the pump do not disturb
        // the expected sequences.
        if (pMsg->message == WM_KEYDOWN) g_log.push_back("app");
        // In MFC the base call is what offers the message to the target window and its parents;
        // without it neither the child nor the frame would see the key first.
        return CWinApp::PreTranslateMessage(pMsg);
    }
    void OnAppOnly() { g_log.push_back("app:app-only"); }
    void OnBoth() { g_log.push_back("app:both"); }

    DECLARE_MESSAGE_MAP()
};

// ID_APP_EXIT is listed neither here nor in the frame's map; it is found through the CWinApp map
// that this one chains to.
BEGIN_MESSAGE_MAP(CMapApp, CWinApp)
    ON_COMMAND(ID_APP_ONLY, OnAppOnly)
    ON_COMMAND(ID_BOTH, OnBoth)
END_MESSAGE_MAP()

class CMapFrame : public CFrameWnd {
public:
    // Starts TRUE, so ID_DISABLED is refused until a test clears the flag.
    BOOL m_disable = TRUE;
    BOOL m_eatKeys = FALSE;
    BOOL PreTranslateMessage(MSG* pMsg) override {
        if (pMsg->message == WM_KEYDOWN) g_log.push_back("frame");
        // TRUE means the message is used up and must not be dispatched. The result does not depend
        // on the message type, so while the flag is set it applies to whatever message is offered
        // to the frame.
        return m_eatKeys;
    }
    void OnFrameOnly() { g_log.push_back("frame:frame-only"); }
    void OnBoth() { g_log.push_back("frame:both"); }
    void OnDisabledCmd() { g_log.push_back("frame:disabled"); }
    void OnUpdateDisabled(CCmdUI* ui) { ui->Enable(!m_disable); }
    // Sets the check and the text but never calls Enable, so whether the item is enabled is left
    // to the automatic rule, which looks for a command handler. ID_CHECKED has none.
    void OnUpdateChecked(CCmdUI* ui) {
        ui->SetCheck(1);
        ui->SetText(u"Checked now");
    }
    // Logs the offset in the range, so command 40103 gives "range:3". Both ends, 40100 and 40109,
    // belong to the range.
    void OnRange(UINT id) { g_log.push_back("range:" + std::to_string(id - ID_RANGE_FIRST)); }
    void OnSize(UINT type, int cx, int cy) {
        g_log.push_back("size:" + std::to_string(type) + "," + std::to_string(cx) + "," + std::to_string(cy));
        CFrameWnd::OnSize(type, cx, cy);
    }
    void OnLButtonDown(UINT flags, CPoint p) {
        g_log.push_back("down:" + std::to_string(flags) + "," + std::to_string(p.x) + "," + std::to_string(p.y));
    }
    void OnKeyDown(UINT vk, UINT rep, UINT flags) {
        g_log.push_back("key:" + std::to_string(vk) + "," + std::to_string(rep) + "," + std::to_string(flags));
    }
    // Mixes both parameters so that a swapped or lost one changes the result: 3 and 4 give 3 *
    // 1000 + 4 = 3004.
    LRESULT OnPrivate(WPARAM w, LPARAM l) { return (LRESULT)(w * 1000 + l); }
    // What is stored in *result becomes the return value of the WM_NOTIFY send, which is how the
    // test sees 77.
    void OnNotifyFromChild(NMHDR* nm, LRESULT* result) {
        g_log.push_back("notify:" + std::to_string(nm->idFrom));
        *result = 77;
    }
    void OnChildClicked() { g_log.push_back("frame:clicked"); }

    DECLARE_MESSAGE_MAP()
};

// Control 4 is mapped here although its child reflects the click: if reflection did not end the
// route, the log would gain an extra "frame:clicked".
BEGIN_MESSAGE_MAP(CMapFrame, CFrameWnd)
    ON_COMMAND(ID_FRAME_ONLY, OnFrameOnly)
    ON_COMMAND(ID_BOTH, OnBoth)
    ON_COMMAND(ID_DISABLED, OnDisabledCmd)
    ON_UPDATE_COMMAND_UI(ID_DISABLED, OnUpdateDisabled)
    ON_UPDATE_COMMAND_UI(ID_CHECKED, OnUpdateChecked)
    ON_COMMAND_RANGE(ID_RANGE_FIRST, ID_RANGE_LAST, OnRange)
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_KEYDOWN()
    ON_MESSAGE(WM_APP + 5, OnPrivate)
    ON_NOTIFY(-700, 3, OnNotifyFromChild)
    ON_BN_CLICKED(4, OnChildClicked)
    ON_BN_CLICKED(5, OnChildClicked)
END_MESSAGE_MAP()

// A child that handles its own notifications (reflection) and logs PreTranslateMessage.
class CReflectChild : public CWnd {
public:
    BOOL m_eatKeys = FALSE;
    BOOL PreTranslateMessage(MSG* pMsg) override {
        if (pMsg->message == WM_KEYDOWN) g_log.push_back("child");
        return m_eatKeys;
    }
    void OnReflectedClick() { g_log.push_back("child:clicked"); }
    void OnReflectedNotify(NMHDR*, LRESULT* result) {
        g_log.push_back("child:notify");
        *result = 5;
    }
    void OnKeyDown(UINT, UINT, UINT) { g_log.push_back("child:dispatched"); }
    DECLARE_MESSAGE_MAP()
};

// These reflection entries use up the notification: once the child has handled it, the parent's
// own handlers are not tried.
BEGIN_MESSAGE_MAP(CReflectChild, CWnd)
    ON_CONTROL_REFLECT(0 /*BN_CLICKED*/, OnReflectedClick)
    ON_NOTIFY_REFLECT(-701, OnReflectedNotify)
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

class CDyn : public CCmdTarget {
    DECLARE_DYNCREATE(CDyn)
};
// Unlike IMPLEMENT_DYNAMIC, this also generates the function behind CreateObject, so the class
// needs a default constructor.
IMPLEMENT_DYNCREATE(CDyn, CCmdTarget)
class CDynMore : public CDyn {
    DECLARE_DYNAMIC(CDynMore)
};
IMPLEMENT_DYNAMIC(CDynMore, CDyn)

class AfxMessageMapTest : public afxtest::AfxTest {
protected:
    void SetUp() override {
        AfxTest::SetUp();
        g_log.clear();
        // Allocated with new because a CFrameWnd deletes itself when its window is destroyed; a
        // test must not delete it.
        frame = new CMapFrame;
        ASSERT_TRUE(frame->Create(nullptr, u"Map frame", WS_VISIBLE));
        app.m_pMainWnd = frame;
        // Creating a visible frame can already log WM_SIZE through OnSize, so the log is emptied
        // again to start each test clean.
        g_log.clear();
    }
    void TearDown() override {
        // Goes through m_pMainWnd, not frame: after the ID_APP_EXIT test the window is gone and
        // frame dangles, while m_pMainWnd is null and the call is skipped.
        if (app.m_pMainWnd) app.m_pMainWnd->DestroyWindow();  // deletes the frame
        MSG m;
        // Destroying the main window posts WM_QUIT. Left in the queue, it would end the first
        // message loop of a later test.
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        }
        AfxTest::TearDown();
    }
    CMapApp app;
    CMapFrame* frame = nullptr;
};

TEST_F(AfxMessageMapTest, RunTimeClassesAnswerIsKindOfAndCreateObjects) {
    CDynMore more;
    EXPECT_TRUE(more.IsKindOf(RUNTIME_CLASS(CDyn)));
    EXPECT_TRUE(more.IsKindOf(RUNTIME_CLASS(CCmdTarget)));
    EXPECT_TRUE(more.IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(more.IsKindOf(RUNTIME_CLASS(CWnd)));
    EXPECT_STREQ(more.GetRuntimeClass()->m_lpszClassName, "CDynMore");
    EXPECT_EQ(RUNTIME_CLASS(CDynMore)->CreateObject(), nullptr);  // DYNAMIC only
    CObject* made = RUNTIME_CLASS(CDyn)->CreateObject();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetRuntimeClass(), RUNTIME_CLASS(CDyn));
    // The object is a plain CDyn, so the cast to the derived class yields null.
    EXPECT_EQ(DYNAMIC_DOWNCAST(CDynMore, made), nullptr);
    delete made;
    EXPECT_TRUE(frame->IsKindOf(RUNTIME_CLASS(CFrameWnd)));
    EXPECT_TRUE(app.IsKindOf(RUNTIME_CLASS(CWinThread)));
}

TEST_F(AfxMessageMapTest, CommandsRouteThroughTheFrameThenTheApplication) {
    struct Case {
        UINT id;
        std::vector<std::string> expected;
    } cases[] = {
        {ID_FRAME_ONLY, {"frame:frame-only"}},
        {ID_APP_ONLY, {"app:app-only"}},
        {ID_BOTH, {"frame:both"}},  // the frame's handler comes first and ends the route
        {ID_NOBODY, {}},
        {ID_RANGE_FIRST + 3, {"range:3"}},
    };
    for (const Case& c : cases) {
        g_log.clear();
        // A zero lParam marks the command as coming from a menu or accelerator and not from a
        // control, so no reflection is involved.
        frame->SendMessage(WM_COMMAND, MAKEWPARAM(c.id, 0), 0);
        EXPECT_EQ(g_log, c.expected) << "command " << c.id;
    }
    // A command whose update handler disables it does not run; enabled, it does.
    g_log.clear();
    frame->SendMessage(WM_COMMAND, ID_DISABLED, 0);
    EXPECT_TRUE(g_log.empty());
    frame->m_disable = FALSE;
    frame->SendMessage(WM_COMMAND, ID_DISABLED, 0);
    EXPECT_EQ(g_log, std::vector<std::string>{"frame:disabled"});
    // ID_APP_EXIT of the application closes the main window.
    frame->SendMessage(WM_COMMAND, ID_APP_EXIT, 0);
    // The frame object has been deleted by now, so frame must not be used after this point.
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    MSG quit;
    EXPECT_TRUE(PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(AfxMessageMapTest, UpdateHandlersEnableCheckAndNameMenuItems) {
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, ID_FRAME_ONLY, u"Frame");
    menu.AppendMenu(MF_STRING, ID_APP_ONLY, u"App");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, ID_NOBODY, u"Nobody");
    menu.AppendMenu(MF_STRING, ID_DISABLED, u"Disabled");
    menu.AppendMenu(MF_STRING | MF_GRAYED, ID_CHECKED, u"Checked");
    // Sent by hand, so the update handlers run without the menu ever being shown.
    frame->SendMessage(WM_INITMENUPOPUP, (WPARAM)menu.m_hMenu, 0);
    auto state = [&](UINT id) { return menu.GetMenuState(id, MF_BYCOMMAND); };
    EXPECT_EQ(state(ID_FRAME_ONLY) & MF_GRAYED, 0u);
    EXPECT_EQ(state(ID_APP_ONLY) & MF_GRAYED, 0u);   // a handler in the application counts
    EXPECT_NE(state(ID_NOBODY) & MF_GRAYED, 0u);     // no handler anywhere: disabled
    EXPECT_NE(state(ID_DISABLED) & MF_GRAYED, 0u);   // its update handler said so
    // An update handler that does not enable leaves it to the command handlers: none here.
    EXPECT_NE(state(ID_CHECKED) & MF_GRAYED, 0u);
    EXPECT_NE(state(ID_CHECKED) & MF_CHECKED, 0u);
    CString text;
    menu.GetMenuString(ID_CHECKED, text, MF_BYCOMMAND);
    EXPECT_EQ(text, CString(u"Checked now"));

    // Without automatic disabling, items without handlers stay as they are.
    frame->m_bAutoMenuEnable = FALSE;
    // The first pass greyed this item. It is enabled by hand so that the check below shows whether
    // the second pass touches it.
    menu.EnableMenuItem(ID_NOBODY, MF_ENABLED);
    frame->SendMessage(WM_INITMENUPOPUP, (WPARAM)menu.m_hMenu, 0);
    EXPECT_EQ(state(ID_NOBODY) & MF_GRAYED, 0u);
}

TEST_F(AfxMessageMapTest, UpdateDialogControlsEnablesControlsByTheirCommands) {
    // For a child window the menu argument carries the control id, and that id is what ties the
    // control to the command's update handler.
    HWND a = CreateWindowEx(0, u"TestCheck", u"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, frame->m_hWnd,
                            (HMENU)(intptr_t)ID_DISABLED, nullptr, nullptr);
    HWND b = CreateWindowEx(0, u"TestCheck", u"", WS_CHILD | WS_VISIBLE, 0, 10, 10, 10, frame->m_hWnd,
                            (HMENU)(intptr_t)ID_CHECKED, nullptr, nullptr);
    frame->m_disable = FALSE;
    // TRUE also disables controls whose id has no command handler, which catches b; a has one, and
    // its update handler enables it.
    frame->UpdateDialogControls(frame, TRUE);
    EXPECT_TRUE(IsWindowEnabled(a));
    EXPECT_FALSE(IsWindowEnabled(b));  // an update handler but no command handler
    frame->m_disable = TRUE;
    // With FALSE the automatic rule is off, so a is disabled purely by its own update handler.
    frame->UpdateDialogControls(frame, FALSE);
    EXPECT_FALSE(IsWindowEnabled(a));
    EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), 1);
    EXPECT_EQ(CWnd::FromHandle(b)->SendMessage(WM_GETTEXTLENGTH), 11);  // "Checked now"
}

TEST_F(AfxMessageMapTest, WindowMessagesReachHandlersWithTheirArgumentsUnpacked) {
    frame->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(320, 240));
    // The negative coordinate checks sign extension: -5 travels as the low word 0xFFFB and would
    // arrive as 65531 if it were read as unsigned.
    frame->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(-5, 17));
    // The low word is the repeat count and the high word the flags: 0x4000 is logged as 16384,
    // after key 13 and count 1.
    frame->SendMessage(WM_KEYDOWN, VK_RETURN, MAKELPARAM(1, 0x4000));
    EXPECT_EQ(g_log, (std::vector<std::string>{"size:0,320,240", "down:1,-5,17", "key:13,1,16384"}));
    EXPECT_EQ(frame->SendMessage(WM_APP + 5, 3, 4), 3004);
}

TEST_F(AfxMessageMapTest, NotificationsAreReflectedToTheirControlFirst) {
    auto* child = new CReflectChild;
    ASSERT_TRUE(child->Create(nullptr, u"", WS_VISIBLE, CRect(0, 0, 20, 20), frame, 4));
    // Has no C++ object of its own, so there is nothing to reflect to and its click goes on to the
    // frame.
    HWND plain = CreateWindowEx(0, u"TestEdit", u"", WS_CHILD, 0, 0, 5, 5, frame->m_hWnd, (HMENU)(intptr_t)5,
                                nullptr, nullptr);
    // A click of the reflecting child is its own; one of a plain control reaches the frame.
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(4, 0), (LPARAM)child->m_hWnd);
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(5, 0), (LPARAM)plain);
    EXPECT_EQ(g_log, (std::vector<std::string>{"child:clicked", "frame:clicked"}));
    g_log.clear();
    NMHDR own{child->m_hWnd, 4, (UINT)-701};
    EXPECT_EQ(frame->SendMessage(WM_NOTIFY, 4, (LPARAM)&own), 5);
    // The window's own control id is 5, but the message and its header say 3. The expected 77
    // therefore shows that the ON_NOTIFY entry is matched by the id in the message.
    NMHDR other{plain, 3, (UINT)-700};
    EXPECT_EQ(frame->SendMessage(WM_NOTIFY, 3, (LPARAM)&other), 77);
    EXPECT_EQ(g_log, (std::vector<std::string>{"child:notify", "notify:3"}));
    child->DestroyWindow();
    // A plain CWnd does not delete itself with its window, unlike the frame, so the test frees it
    // once the window is destroyed.
    delete child;
}

TEST_F(AfxMessageMapTest, PreTranslateMessageRunsAppThenTargetThenParents) {
    auto* child = new CReflectChild;
    ASSERT_TRUE(child->Create(nullptr, u"", WS_VISIBLE, CRect(0, 0, 20, 20), frame, 9));
    auto pumpKey = [&] {
        g_log.clear();
        // Posted and not sent: a sent message goes straight to the window procedure and never
        // passes PreTranslateMessage.
        PostMessage(child->m_hWnd, WM_KEYDOWN, 'A', 1);
        // The peek leaves the message in the queue for AfxPumpMessage, which would wait if it were
        // called on an empty queue.
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE)) ASSERT_TRUE(AfxPumpMessage());
    };
    pumpKey();
    EXPECT_EQ(g_log, (std::vector<std::string>{"app", "child", "frame", "child:dispatched"}));
    frame->m_eatKeys = TRUE;  // the frame takes it: never dispatched
    pumpKey();
    EXPECT_EQ(g_log, (std::vector<std::string>{"app", "child", "frame"}));
    // The frame's flag is still set, but its tag is missing from the log below, so it is the child
    // that ends the walk.
    child->m_eatKeys = TRUE;  // the target takes it: the frame never sees it
    pumpKey();
    EXPECT_EQ(g_log, (std::vector<std::string>{"app", "child"}));
    child->DestroyWindow();
    delete child;
}

TEST_F(AfxMessageMapTest, HandleMapsGivePermanentAndTemporaryObjects) {
    EXPECT_EQ(CWnd::FromHandle(frame->m_hWnd), frame);
    EXPECT_EQ(CWnd::FromHandlePermanent(frame->m_hWnd), frame);
    HWND raw = CreateWindowEx(0, u"TestEdit", u"raw", WS_CHILD, 0, 0, 5, 5, frame->m_hWnd, nullptr, nullptr, nullptr);
    // Valid only until the temporary maps are emptied; temp must not be used after
    // AfxDeleteTempMaps.
    CWnd* temp = CWnd::FromHandle(raw);
    ASSERT_NE(temp, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(raw), nullptr);
    CString text;
    temp->GetWindowText(text);
    EXPECT_EQ(text, CString(u"raw"));
    AfxDeleteTempMaps();
    EXPECT_TRUE(IsWindow(raw));  // a temporary never destroys its window
    // Attaching makes it permanent; destroying the window detaches the object.
    CWnd attached;
    ASSERT_TRUE(attached.SubclassWindow(raw));
    EXPECT_EQ(CWnd::FromHandle(raw), &attached);
    // Destroyed through the plain API, not through the object. The handle must still be cleared,
    // or the destructor of attached would act on a dead window.
    DestroyWindow(raw);
    EXPECT_EQ(attached.m_hWnd, nullptr);
}

}  // namespace

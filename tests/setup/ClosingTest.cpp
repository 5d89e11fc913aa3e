// The editor's ways of closing: OK asks and saves, then tells the edited
// program in another process; OK without changes closes at once; the
// window's close saves silently; a refusing plug-in keeps the editor open;
// a request to end from outside saves nothing and answers no question.
#include <gtest/gtest.h>

#include <csignal>

#include "EditorMessage.h"
#include "SetupTestSupport.h"
#include "skindialogs/RegistryHelpers.h"

namespace {

const CString kKey = u"Software\\VellTest\\Closing";
constexpr UINT kNotify = WM_USER + 42;

std::string Description(const std::string& notifyExe) {
    return "[Setup]\r\nEntryBase=HKCU,Software\\VellTest\\Closing\r\nNotifyExe=" + notifyExe +
           "\r\nNotifyWindow=SetupNotifyTarget\r\nNotifyMessage=42\r\n[Main]\r\nLabel=Flag\r\nType=YesNo\r\n"
           "Entry=Values,Flag\r\n";
}

// The editor in a process of its own: a change, OK, Yes; ends when the frame is gone.
VELL_TEST_CHILD(save_and_notify) {
    CSetupApp* app = CSetupApp::Get();
    app->m_descriptionPath = CString(args.at(0).c_str());
    CCommandLineInfo info;
    if (!app->OpenEditor(info)) return 2;
    HWND frame = app->GetFrame()->m_hWnd;
    int questions = 0;
    SetEditorMessageAnswer([&](const CString&, const CString&, UINT) {
        ++questions;
        return IDYES;
    });
    app->m_store.SetDWordValue(u"Values,Flag", 1);
    PostMessage(frame, WM_COMMAND, ID_SETUP_OK, 0);
    if (!PumpUntil([&] { return !IsWindow(frame); })) return 3;
    return questions == 1 ? 0 : 4;
}

// The editor through the application's own loop (to ExitInstance), a change
// pending, and the question of OK or of Cancel open when args[1] names it;
// says on the signal of args[2] when the editor is set up; the loop's exit code.
VELL_TEST_CHILD(end_on_request) {
    vtest::PipeSignal ready(args.at(2));
    ready.KeepSignallingEnd();
    CSetupApp* app = CSetupApp::Get();
    app->m_descriptionPath = CString(args.at(0).c_str());
    CCommandLineInfo info;
    if (!app->OpenEditor(info)) return 2;
    app->m_store.SetDWordValue(u"Values,Flag", 1);
    ready.Signal();
    const std::string& question = args.at(1);
    if (question != "none")
        PostMessage(app->GetFrame()->m_hWnd, WM_COMMAND, question == "ok" ? ID_SETUP_OK : ID_SETUP_CANCEL, 0);
    return app->Run();
}

LRESULT CALLBACK TargetProc(HWND h, UINT message, WPARAM w, LPARAM l) {
    if (message == kNotify) SetWindowLongPtr(h, GWLP_USERDATA, 1);
    return DefWindowProc(h, message, w, l);
}

class SetupClosing : public EditorTest {
protected:
    bool FrameGone(HWND h) { return !IsWindow(h); }
    // A message box shown by process pid.
    static bool ShowsAMessageBox(int pid) {
        HWND box = FindWindow(vell::MessageBoxClassName(), nullptr);
        DWORD owner = 0;
        if (box) GetWindowThreadProcessId(box, &owner);
        return box && owner == DWORD(pid) && IsWindowVisible(box);
    }
};

TEST_F(SetupClosing, SavingTellsTheEditedProgramInAnotherProcess) {
    WNDCLASS wc{};
    wc.lpfnWndProc = TargetProc;
    wc.lpszClassName = u"SetupNotifyTarget";
    RegisterClass(&wc);
    HWND target = CreateWindow(u"SetupNotifyTarget", u"target", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(target, nullptr);
    const std::string folder = vtest::MakeTempSubdir("closing");
    // The test program plays the edited program: its name is the one to notify.
    vtest::WriteWholeFile(folder + "/setup.ini", Description("test_setup.exe"));
    const int pid = vtest::StartChild("save_and_notify", {folder + "/setup.ini"});
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(PumpUntil([&] { return GetWindowLongPtr(target, GWLP_USERDATA) == 1; }));
    EXPECT_EQ(vtest::WaitChild(pid), 0);
    EXPECT_EQ(ReadRegistryDWord(HKEY_CURRENT_USER, kKey + u"\\Values", u"Flag", 0), 1u);
    DestroyWindow(target);
}

TEST_F(SetupClosing, OkWithoutChangesClosesAtOnceAndNoKeepsTheEditor) {
    ASSERT_TRUE(Open(Description("none.exe")));
    HWND h = frame->m_hWnd;
    app->m_store.SetDWordValue(u"Values,Flag", 1);
    answer = IDNO;
    Command(ID_SETUP_OK);
    EXPECT_EQ(messages, (std::vector<std::string>{"Save changes and exit?"}));
    EXPECT_TRUE(IsWindow(h));
    Command(ID_SETUP_CANCEL);  // No to the discard question keeps it too
    EXPECT_TRUE(IsWindow(h));
    EXPECT_TRUE(app->m_store.HasPendingChanges());
    app->m_store.DiscardChanges();
    messages.clear();
    Command(ID_SETUP_OK);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(FrameGone(h));
    frame = nullptr;
}

TEST_F(SetupClosing, TheWindowsCloseSavesWithoutAsking) {
    ASSERT_TRUE(Open(Description("none.exe")));
    HWND h = frame->m_hWnd;
    app->m_store.SetDWordValue(u"Values,Flag", 2);
    frame->SendMessage(WM_CLOSE);
    Pump();
    frame = nullptr;
    EXPECT_TRUE(FrameGone(h));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(ReadRegistryDWord(HKEY_CURRENT_USER, kKey + u"\\Values", u"Flag", 0), 2u);
}

// A request to end from outside (a logout, Ctrl-C, the terminal closed)
// with a change pending, idle or while the question of OK or of Cancel is
// open: the editor ends through its loop, without a question, and writes
// nothing: the change was never confirmed, and the open question is
// cancelled, not answered Yes.
TEST_F(SetupClosing, ARequestToEndSavesNothingAndAnswersNoQuestion) {
    const std::string folder = vtest::MakeTempSubdir("ending");
    vtest::WriteWholeFile(folder + "/setup.ini", Description("none.exe"));
    struct Case {
        const char* question;
        int signal;
    } cases[] = {{"none", SIGHUP}, {"ok", SIGTERM}, {"cancel", SIGINT}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        vtest::PipeSignal ready;
        const int pid = vtest::StartChild("end_on_request", {folder + "/setup.ini", c.question, ready.Arg()});
        ASSERT_GT(pid, 0);
        ready.KeepWaitingEnd();
        ASSERT_TRUE(ready.Wait());
        if (std::string(c.question) != "none")
            ASSERT_TRUE(PumpUntil([&] { return ShowsAMessageBox(pid); }));
        ASSERT_TRUE(vtest::SignalChild(pid, c.signal));
        EXPECT_EQ(vtest::EndChildWithin(pid, 60000), 0);
        EXPECT_EQ(ReadRegistryDWord(HKEY_CURRENT_USER, kKey + u"\\Values", u"Flag", 0), 0u);
    }
}

TEST_F(SetupClosing, ARefusingPlugInKeepsTheEditorAndItsValues) {
    ASSERT_TRUE(Open(Description("none.exe")));
    ASSERT_TRUE(app->LoadConfigDll(u"fakeconfig.dll", frame));
    HWND h = frame->m_hWnd;
    app->m_store.SetDWordValue(u"Fake,Refuse", 1);
    Command(ID_SETUP_OK);
    EXPECT_EQ(messages, (std::vector<std::string>{"Save changes and exit?"}));
    EXPECT_TRUE(IsWindow(h));
    EXPECT_TRUE(app->m_store.HasPendingChanges());
    EXPECT_EQ(ReadRegistryDWord(HKEY_CURRENT_USER, kKey + u"\\Fake", u"Refuse", 0), 0u);
}

}  // namespace

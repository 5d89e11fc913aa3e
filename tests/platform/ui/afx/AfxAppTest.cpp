// AfxAppTest.cpp: the application object as the programs use it: the
// command line taken apart (a quoted path, flags), the program's entry
// running InitInstance, a single-document template making the document and
// the main frame, the loop ending when the frame closes, and the profile.
#include <string>
#include <vector>

#include "AfxTestSupport.h"
#include "kernel/Utf.h"

namespace {

const vell::StringTableEntry kStrings[] = {{128, u"Test Player\n\nTest Player"}};
const vell::ModuleResources kResources = {nullptr, 0, kStrings, 1, nullptr, 0, nullptr, 0};
vell::ResourceRegistration g_resources(&kResources);

struct Param {
    std::u16string text;
    bool flag;
    bool last;
    bool operator==(const Param& o) const { return text == o.text && flag == o.flag && last == o.last; }
};

class CRecordingInfo : public CCommandLineInfo {
public:
    std::vector<Param> params;
    void ParseParam(const TCHAR* p, BOOL bFlag, BOOL bLast) override {
        params.push_back(Param{p, bFlag != FALSE, bLast != FALSE});
        CCommandLineInfo::ParseParam(p, bFlag, bLast);
    }
};

int g_docsAlive = 0;
int g_newDocs = 0;

class CTestDoc : public CDocument {
    DECLARE_DYNCREATE(CTestDoc)
public:
    CTestDoc() { ++g_docsAlive; }
    ~CTestDoc() override { --g_docsAlive; }
    BOOL OnNewDocument() override {
        ++g_newDocs;
        return CDocument::OnNewDocument();
    }
};
IMPLEMENT_DYNCREATE(CTestDoc, CDocument)

class CTestMainFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CTestMainFrame)
public:
    static bool s_removedBorder;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override {
        cs.style &= ~WS_BORDER;
        return CFrameWnd::PreCreateWindow(cs);
    }
};
IMPLEMENT_DYNCREATE(CTestMainFrame, CFrameWnd)

class CTestApp : public CWinApp {
public:
    CTestApp() : CWinApp(u"TestPlayer") {}
    bool failInit = false;
    CString cmdFile;
    CString frameTitle;
    DWORD frameStyle = 0;
    BOOL InitInstance() override {
        SetRegistryKey(u"Vell");
        CCommandLineInfo info;
        ParseCommandLine(info);
        cmdFile = info.m_strFileName;
        AddDocTemplate(new CSingleDocTemplate(128, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CTestMainFrame), nullptr));
        info.m_nShellCommand = CCommandLineInfo::FileNew;  // the program opens its file itself
        if (!ProcessShellCommand(info)) return FALSE;
        m_pMainWnd->GetWindowText(frameTitle);
        frameStyle = m_pMainWnd->GetStyle();
        WriteProfileInt(u"Settings", u"Starts", (int)GetProfileInt(u"Settings", u"Starts", 0) + 1);
        if (failInit) return FALSE;
        m_pMainWnd->PostMessage(WM_CLOSE);  // the user closes the program at once
        return TRUE;
    }
    int ExitInstance() override { return CWinApp::ExitInstance() + 40; }
};

class AfxAppTest : public afxtest::AfxTest {
protected:
    void SetUp() override {
        AfxTest::SetUp();
        g_docsAlive = g_newDocs = 0;
    }
};

TEST_F(AfxAppTest, CommandLinesSplitIntoFileNameAndFlags) {
    struct Case {
        const char16_t* line;
        std::vector<Param> params;
        CString file;
        int command;
    } cases[] = {
        {u"", {}, u"", CCommandLineInfo::FileNew},
        {u"\"/music/My Song.mp3\"", {{u"/music/My Song.mp3", false, true}}, u"/music/My Song.mp3",
         CCommandLineInfo::FileOpen},
        {u"/show=AlarmClock", {{u"show=AlarmClock", true, true}}, u"", CCommandLineInfo::FileNew},
        {u"/tmp", {{u"/tmp", false, true}}, u"/tmp", CCommandLineInfo::FileOpen},  // a folder, not a flag
        // A missing file right under the root is a path too, to be reported as missing.
        {u"/missing.mp3", {{u"/missing.mp3", false, true}}, u"/missing.mp3", CCommandLineInfo::FileOpen},
        {u"/Register", {{u"Register", true, true}}, u"", CCommandLineInfo::AppRegister},
        {u"setup.ini -page=Sound", {{u"setup.ini", false, false}, {u"page=Sound", true, true}}, u"setup.ini",
         CCommandLineInfo::FileOpen},
        // A relative name that begins with "-" is a path all the same.
        {u"-dash.mp3 a.mp3", {{u"-dash.mp3", false, false}, {u"a.mp3", false, true}}, u"-dash.mp3",
         CCommandLineInfo::FileOpen},
    };
    CTestApp app;
    for (const Case& c : cases) {
        std::u16string line = c.line;
        app.m_lpCmdLine = line.data();
        CRecordingInfo info;
        app.ParseCommandLine(info);
        EXPECT_EQ(info.params, c.params) << vell::ToUtf8(c.line);
        EXPECT_EQ(info.m_strFileName, c.file);
        EXPECT_EQ((int)info.m_nShellCommand, c.command);
    }
    app.m_lpCmdLine = nullptr;
}

TEST_F(AfxAppTest, TheEntryRunsInitInstanceThenTheLoopUntilTheFrameCloses) {
    CTestApp app;
    app.SetRegistryKey(u"Vell");
    UINT startsBefore = app.GetProfileInt(u"Settings", u"Starts", 0);
    const char* argv[] = {"player", "/tmp/a file.vpl"};
    int code = vell::AfxRun(2, const_cast<char**>(argv));
    EXPECT_EQ(code, 40);  // WM_QUIT's 0 from the closing frame, through ExitInstance
    EXPECT_EQ(app.cmdFile, CString(u"/tmp/a file.vpl"));
    EXPECT_EQ(app.frameTitle, CString(u"Test Player"));
    EXPECT_EQ(app.frameStyle & WS_BORDER, 0u);  // PreCreateWindow had its say
    EXPECT_EQ(g_newDocs, 1);
    EXPECT_EQ(g_docsAlive, 0);  // closing the frame closed the document
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_EQ(app.GetProfileInt(u"Settings", u"Starts", 0), startsBefore + 1);
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\Vell\\TestPlayer\\Settings", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

TEST_F(AfxAppTest, AFailingInitInstanceDestroysTheMainWindowAndExits) {
    CTestApp app;
    app.failInit = true;
    const char* argv[] = {"player"};
    EXPECT_EQ(vell::AfxRun(1, const_cast<char**>(argv)), 40);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_EQ(g_docsAlive, 1);  // the template still holds its document until the app goes
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
}

}  // namespace

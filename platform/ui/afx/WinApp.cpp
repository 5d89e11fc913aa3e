// WinApp.cpp: the application object and the program's entry.
#include "afx/WinApp.h"

#include <algorithm>
#include <atomic>
#include <string>

#include "afx/DocTemplate.h"
#include "afx/Document.h"
#include "afx/FrameWnd.h"
#include "controls/MessageBox.h"
#include "kernel/Files.h"
#include "kernel/Module.h"
#include "kernel/Process.h"
#include "kernel/Utf.h"
#include "user/WinNotify.h"

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

namespace {
std::atomic<CWinApp*> g_app{nullptr};
}

CWinApp* AfxGetApp() {
    // A plug-in's own application object while its state is current.
    HINSTANCE current = vell::CurrentResourceModule();
    if (current != GetModuleHandle(nullptr))
        if (CWinApp* own = vell::afx::ModuleStateOf(current)->m_pCurrentWinApp) return own;
    return g_app.load();
}
HINSTANCE AfxGetAppInstance() {
    CWinApp* app = AfxGetApp();
    return app && app->m_hInstance ? app->m_hInstance : GetModuleHandle(nullptr);
}

CWinApp::CWinApp(LPCTSTR lpszAppName) : CRegistryProfile(lpszAppName) {
    // A static object of a plug-in library belongs to that library's module.
    HMODULE module = vell::ModuleFromAddress(this);
    if (module && module != GetModuleHandle(nullptr)) {
        m_hInstance = module;
        vell::afx::ModuleStateOf(module)->m_pCurrentWinApp = this;
        if (AfxGetThreadState()->m_pThread == this) AfxGetThreadState()->m_pThread = nullptr;  // not the thread's loop
        return;
    }
    CWinApp* expected = nullptr;
    g_app.compare_exchange_strong(expected, this);
    m_hInstance = GetModuleHandle(nullptr);
}

CWinApp::~CWinApp() {
    for (int i = 0; i < m_templateCount; ++i) delete m_templates[i];
    m_templateCount = 0;
    if (m_hInstance && m_hInstance != GetModuleHandle(nullptr)) {
        AFX_MODULE_STATE* state = vell::afx::ModuleStateOf(m_hInstance);
        if (state->m_pCurrentWinApp == this) {
            state->m_pCurrentWinApp = nullptr;
            state->m_bAppInitDone = FALSE;
        }
    }
    CWinApp* self = this;
    g_app.compare_exchange_strong(self, nullptr);
}

BOOL CWinApp::InitApplication() { return TRUE; }
BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance() {
    return (int)AfxGetThreadState()->m_msgCur.wParam;
}

int CWinApp::Run() {
    if (!m_pMainWnd) {
        // Nothing to run for: the program ends (as the class library does without a main window).
        AfxPostQuitMessage(0);
    }
    // Every program of the system fires the user's due notifications while it runs.
    vell::StartNotificationScheduler();
    int result = CWinThread::Run();
    vell::StopNotificationScheduler();
    return result;
}

BOOL CWinApp::OnIdle(LONG lCount) { return CWinThread::OnIdle(lCount); }

BOOL CWinApp::PreTranslateMessage(MSG* pMsg) { return CWinThread::PreTranslateMessage(pMsg); }

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo) {
    std::vector<std::u16string> args = vell::SplitCommandLine(m_lpCmdLine ? std::u16string_view(m_lpCmdLine) : u"");
    for (size_t i = 0; i < args.size(); ++i) {
        const std::u16string& a = args[i];
        bool flag = !a.empty() && (a[0] == u'-' || a[0] == u'/');
        // Paths here start with "/" or "-" too: a flag is a bare name, with
        // "=" and a value after it ("/show=AlarmClock", "-page=Sound");
        // anything else after the "/" or "-" (a further "/", a dot, a blank)
        // makes a path, on disk or missing, and so does a bare name that
        // names a file or folder.
        if (flag) {
            const std::u16string name = a.substr(1, a.find(u'=') - 1);
            const bool bareName = !name.empty() && std::all_of(name.begin(), name.end(), [](char16_t c) {
                return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
            });
            if (!bareName || GetFileAttributes(a.c_str()) != INVALID_FILE_ATTRIBUTES) flag = false;
        }
        rCmdInfo.ParseParam(flag ? a.c_str() + 1 : a.c_str(), flag, i + 1 == args.size());
    }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo) {
    switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        OnFileNew();
        return m_pMainWnd != nullptr;
    case CCommandLineInfo::FileOpen: return OpenDocumentFile(rCmdInfo.m_strFileName) != nullptr;
    case CCommandLineInfo::AppRegister:
    case CCommandLineInfo::AppUnregister: return FALSE;  // nothing to run afterwards
    default: return TRUE;
    }
}

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) {
    if (!pTemplate || m_templateCount >= (int)(sizeof m_templates / sizeof m_templates[0])) return;
    m_templates[m_templateCount++] = pTemplate;
}

CDocTemplate* CWinApp::GetDocTemplate(int nIndex) const {
    return nIndex >= 0 && nIndex < m_templateCount ? m_templates[nIndex] : nullptr;
}

CDocument* CWinApp::OpenDocumentFile(LPCTSTR lpszFileName) {
    return m_templateCount ? m_templates[0]->OpenDocumentFile(lpszFileName) : nullptr;
}

void CWinApp::CloseAllDocuments(BOOL bEndSession) {
    for (int i = 0; i < m_templateCount; ++i) m_templates[i]->CloseAllDocuments(bEndSession);
}

void CWinApp::OnFileNew() {
    if (m_templateCount) m_templates[0]->OpenDocumentFile(nullptr);
}

void CWinApp::OnAppExit() {
    if (m_pMainWnd && m_pMainWnd->m_hWnd) m_pMainWnd->SendMessage(WM_CLOSE);
}

int CWinApp::DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT) {
    HWND owner = nullptr;
    CWnd::GetSafeOwner(nullptr, &owner);
    CString caption = m_pszAppName ? m_pszAppName : u"";
    return ::MessageBox(owner, lpszPrompt, caption, nType);
}

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
    ON_COMMAND(ID_FILE_NEW, OnFileNew)
    ON_COMMAND(ID_APP_EXIT, OnAppExit)
END_MESSAGE_MAP()

void AfxPostQuitMessage(int nExitCode) { ::PostQuitMessage(nExitCode); }

BOOL AfxWinInit(HINSTANCE hInstance, HINSTANCE, LPTSTR lpCmdLine, int nCmdShow) {
    CWinApp* app = AfxGetApp();
    if (!app) return FALSE;
    app->m_hInstance = hInstance ? hInstance : GetModuleHandle(nullptr);
    app->m_lpCmdLine = lpCmdLine;
    app->m_nCmdShow = nCmdShow;
    AfxGetThreadState()->m_msgCur = MSG{};  // ExitInstance's code comes from this run's loop only
    return TRUE;
}

int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow) {
    CWinApp* app = AfxGetApp();
    if (!app || !AfxWinInit(hInstance, hPrevInstance, lpCmdLine, nCmdShow)) return -1;
    if (!app->InitApplication()) return -1;
    if (!app->InitInstance()) {
        if (app->m_pMainWnd && app->m_pMainWnd->m_hWnd) app->m_pMainWnd->DestroyWindow();
        return app->ExitInstance();
    }
    return app->Run();
}

namespace vell {

int AfxRunWinMain(int argc, char** argv, WinMainProc winMain) {
    // The command line without the program's own name, as WinMain gets it.
    static std::u16string cmdLine;
    cmdLine = vell::CommandLineFromArgs(argc, argv);
    return winMain(GetModuleHandle(nullptr), nullptr, cmdLine.data(), SW_SHOW);
}

int AfxRun(int argc, char** argv) { return AfxRunWinMain(argc, argv, &AfxWinMain); }

}  // namespace vell

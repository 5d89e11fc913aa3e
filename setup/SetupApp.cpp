// SetupApp.cpp: the editor's start.
#include "SetupApp.h"

#include "MainFrame.h"
#include "SetupCommandLineInfo.h"
#include "SetupResources.h"
#include "VellSetupDoc.h"
#include "kernel/Module.h"
#include "kernel/SystemInfo.h"

// Starts and ends the editor. InitInstance sets the defaults, parses the command line and passes
// it to OpenEditor, which creates document and frame through the shell command and only then loads
// the toolbar picture and shows the window. ExitInstance closes a frame that is still open before
// it releases the plug-in.
IMPLEMENT_DYNAMIC(CSetupApp, CWinApp)

CString GetSetupFolder() { return CString(vell::ProgramDir()); }

CSetupApp::CSetupApp() : CWinApp(u"VellSetup") { CChooserHost::Set(&m_chooserHost); }

CSetupApp::~CSetupApp() {
    // Clears the host only if it is still this object's, so one installed later by someone else
    // stays.
    if (CChooserHost::Get() == &m_chooserHost) CChooserHost::Set(nullptr);
    ExitConfigDll();
    if (m_toolbarImage) DeleteObject(m_toolbarImage);
}

CSetupApp* CSetupApp::Get() { return DYNAMIC_DOWNCAST(CSetupApp, AfxGetApp()); }

CMainFrame* CSetupApp::GetFrame() const { return DYNAMIC_DOWNCAST(CMainFrame, m_pMainWnd); }

BOOL CSetupApp::InitInstance() {
    // Set before the parse, so that whatever the parse stores in them is kept.
    m_descriptionPath = GetSetupFolder() + u"/setup.ini";
    m_startSection = u"Main";
    CSetupCommandLineInfo commandLine;
    ParseCommandLine(commandLine);
    return OpenEditor(commandLine);
}

BOOL CSetupApp::OpenEditor(CCommandLineInfo& commandLine) {
    RegisterSetupResources();
    // The flag keeps a repeated call from adding a second template.
    if (!m_bDocTemplateAdded) {
        AddDocTemplate(new CSingleDocTemplate(IDR_SETUP_FRAME, RUNTIME_CLASS(CVellSetupDoc),
                                              RUNTIME_CLASS(CMainFrame), nullptr));
        m_bDocTemplateAdded = TRUE;
    }
    if (!ProcessShellCommand(commandLine)) return FALSE;
    CMainFrame* frame = GetFrame();
    if (!frame) return FALSE;

    OSVERSIONINFO version{};
    version.dwOSVersionInfoSize = sizeof version;
    GetVersionEx(&version);
    // The handle test loads the picture once, even if the editor is opened again.
    if (version.dwMajorVersion == 4 && !m_toolbarImage) {
        HDC screen = ::GetDC(nullptr);
        const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
        ::ReleaseDC(nullptr, screen);
        m_toolbarImage = SHLoadImageFile(GetSetupFolder() + (dpi >= 192 ? u"/tb_vga.gif" : u"/tb_qvga.gif"));
    }

    frame->InitFrame();
    frame->ShowWindow(SW_SHOW);
    frame->UpdateWindow();
    ::SetForegroundWindow(frame->m_hWnd);
    return TRUE;
}

int CSetupApp::ExitInstance() {
    const int code = CWinApp::ExitInstance();
    // The loop ended by a quit message (a request to end from outside) with
    // the frame still there: nothing the user has not saved is written (the
    // window's own close would save it), and the frame closes as it closes.
    if (CMainFrame* frame = GetFrame(); frame && ::IsWindow(frame->m_hWnd)) {
        m_store.DiscardChanges();
        frame->SendMessage(WM_CLOSE);
    }
    // The destructor calls this too; the second call finds no handle and returns.
    ExitConfigDll();
    return code;
}

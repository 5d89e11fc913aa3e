// WinApp.h: CWinApp, the application object (one per program): its module,
// command line and show state, its profile in the registry (CRegistryProfile),
// its document templates, and the program's entry.
//
// The program's entry: main() calls vell::AfxRun(argc, argv), which runs
// AfxWinMain with the program's module, the command line rebuilt from argv
// (vell::CommandLineFromArgs: a path in quotes arrives as a path in quotes)
// and SW_SHOW. AfxWinMain: AfxWinInit, InitApplication, InitInstance; when
// that fails the main window (if any) is destroyed and ExitInstance's code
// returned; otherwise Run's. A program with its own WinMain (single-instance
// checks first) calls AfxWinInit and the rest itself, or gives its WinMain
// to vell::AfxRunWinMain.
#pragma once

#include "afx/CommandLineInfo.h"
#include "gdi/Icons.h"
#include "afx/ModuleState.h"
#include "registry/Profile.h"
#include "afx/WinThread.h"

class CDocTemplate;
class CDocument;

// The class library's command ids.
#define ID_FILE_NEW 0xE100
#define ID_FILE_OPEN 0xE101
#define ID_FILE_CLOSE 0xE102
#define ID_FILE_SAVE 0xE103
#define ID_EDIT_COPY 0xE122
#define ID_EDIT_CUT 0xE123
#define ID_EDIT_PASTE 0xE125
#define ID_EDIT_SELECT_ALL 0xE12A
#define ID_APP_ABOUT 0xE140
#define ID_APP_EXIT 0xE141
#define ID_HELP 0xE146

class VELL_API CWinApp : public CWinThread, public CRegistryProfile {
    DECLARE_DYNAMIC(CWinApp)
public:
    // One application object per program; it registers itself (AfxGetApp).
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    ~CWinApp() override;

    HINSTANCE m_hInstance = nullptr;
    LPTSTR m_lpCmdLine = nullptr;  // the command line without the program's name
    int m_nCmdShow = SW_SHOW;
    LPCTSTR m_pszExeName = nullptr;  // the executable's name without folder and extension

    virtual BOOL InitApplication();
    BOOL InitInstance() override;
    int ExitInstance() override;
    int Run() override;
    BOOL OnIdle(LONG lCount) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // ---- command line ----
    // Splits m_lpCmdLine (quotes group, and are removed) and hands each
    // parameter to rCmdInfo.ParseParam. "-x" and "/x" are flags when x is a
    // bare name (letters, digits, "_"), with "=" and a value after it, that
    // names no existing file or folder; anything else ("/music/a.mp3",
    // "-dash.mp3", a name on disk) is a path.
    void ParseCommandLine(CCommandLineInfo& rCmdInfo);
    // FileNew: a new document with its frame (the first template); FileOpen:
    // the file opened in one; FileNothing: nothing. FALSE when that failed.
    BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);

    // ---- documents ----
    void AddDocTemplate(CDocTemplate* pTemplate);  // owned by the application
    int GetDocTemplateCount() const { return m_templateCount; }
    CDocTemplate* GetDocTemplate(int nIndex) const;
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszFileName);
    void CloseAllDocuments(BOOL bEndSession);
    void OnFileNew();
    // Closes the main window (WM_CLOSE), which ends the loop.
    void OnAppExit();

    // Message boxes of the application (AfxMessageBox) come here.
    virtual int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt);

    // An icon of the current resource module; the caller destroys it.
    HICON LoadIcon(UINT nIDResource) const { return ::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(nIDResource)); }
    HICON LoadIcon(LPCTSTR lpszResourceName) const { return ::LoadIcon(AfxGetResourceHandle(), lpszResourceName); }

protected:
    CDocTemplate* m_templates[16] = {};
    int m_templateCount = 0;
    CString m_cmdLine;
    CString m_exeName;

    DECLARE_MESSAGE_MAP()
};

VELL_API CWinApp* AfxGetApp();
VELL_API HINSTANCE AfxGetAppInstance();
VELL_API BOOL AfxWinInit(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow);
VELL_API int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow);
// Ends the message loop of the application (WM_QUIT with the code).
VELL_API void AfxPostQuitMessage(int nExitCode);

namespace vell {
typedef int (*WinMainProc)(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow);
// The program's entry from main(): AfxWinMain with the program's module, its
// command line and SW_SHOW.
VELL_API int AfxRun(int argc, char** argv);
// The same with the program's own WinMain.
VELL_API int AfxRunWinMain(int argc, char** argv, WinMainProc winMain);
}  // namespace vell

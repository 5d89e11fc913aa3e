// SkinApp.cpp: the application object of the skinned programs.
#include "skincontrols/SkinApp.h"

#include "afx/CeCommandBar.h"
#include "skincontrols/ToolkitResources.h"
#include "kernel/Module.h"
#include "kernel/SystemInfo.h"
#include "skin/SkinPaths.h"
#include "text/Translate.h"

// Answers what the skin controls ask of the application: pictures, folders, the kind of a path and
// the command bars of dialogs. The static picture functions look up the running application
// through Get and return null or FALSE when it is of another class. The folder getters work out
// their defaults at each call, so a path setting changed later counts from the next call on.
IMPLEMENT_DYNAMIC(CSkinApp, CWinApp)

CSkinApp::CSkinApp(LPCTSTR lpszAppName) : CWinApp(lpszAppName) {}

CSkinApp::~CSkinApp() {
    if (m_commandBarImage) DeleteObject(m_commandBarImage);
}

CSkinApp* CSkinApp::Get() { return DYNAMIC_DOWNCAST(CSkinApp, AfxGetApp()); }

CSkinBitmap* CSkinApp::FindSkinImage(LPCTSTR name, COLORREF transparentColor) {
    CSkinApp* app = Get();
    // LoadSkinImage is virtual, so an override in a derived application serves these callers too.
    return app ? app->LoadSkinImage(name, transparentColor) : nullptr;
}

CSkinBitmap* CSkinApp::LoadSkinImage(LPCTSTR name, COLORREF transparentColor) {
    return m_skinImages.Load(name, transparentColor, *this);
}

void CSkinApp::ResetSkinImageUse() { m_skinImages.ResetUse(); }

void CSkinApp::FreeSkinImages(BOOL unusedOnly) { m_skinImages.Free(unusedOnly); }

BOOL CSkinApp::LoadZipLibrary() { return m_zip.Load(GetProgramFilePath(u"vellzip.dll"), FALSE); }

void CSkinApp::FreeZipLibrary() { m_zip.Free(); }

CString CSkinApp::GetProgramFilePath(LPCTSTR name) { return JoinPath(CString(vell::ProgramDir()), name); }

CString CSkinApp::GetSkinsFolder() const {
    return m_skinsPath.IsEmpty() ? CString(vell::ProgramDir()) : m_skinsPath;
}

CString CSkinApp::GetPreCopyFolder() const {
    return m_preCopyPath.IsEmpty() ? GetProgramFilePath(u"Temp") : m_preCopyPath;
}

CString CSkinApp::GetSkinCacheFolder() const { return JoinPath(GetPreCopyFolder(), u"SkinCache"); }

// Only the text after the last dot counts, in lower case: "Mix.M3U" gives "m3u" and 3, "song.mp3"
// or a name without a dot gives 0.
int CSkinApp::ClassifyPath(LPCTSTR path, int) {
    const CString name(path);
    const int dot = name.ReverseFind(u'.');
    if (dot < 0) return 0;
    CString extension = name.Mid(dot + 1);
    extension.MakeLower();
    for (LPCTSTR playlist : {u"vpl", u"m3u", u"pls", u"asx", u"wpl", u"xml"})
        if (extension == playlist) return 3;
    return 0;
}

BOOL CSkinApp::AddCommandBarImages(CCeCommandBar& bar) {
    CSkinApp* app = Get();
    if (!app || !app->m_commandBarImage) return FALSE;
    // A toolbar takes its picture size before the first bitmap is added. The packed size
    // 0x00100018 means 24 wide and 16 high.
    bar.SetBitmapSize(CSize(LOWORD(app->m_commandBarImageSize), HIWORD(app->m_commandBarImageSize)));
    bar.AddBitmap(4, app->m_commandBarImage);
    return TRUE;
}

BOOL CSkinApp::CreateDialogCommandBar(CCeCommandBar& bar, CWnd* dialog, UINT okTextId) {
    if (!bar.Create(dialog, DIALOG_COMMAND_BAR_STYLE, DIALOG_COMMAND_BAR_ID)) return FALSE;
    const BOOL images = AddCommandBarImages(bar);
    // Each text brings its own null and the string's terminator closes the list. The result is the
    // index of the first text, so Cancel's is first + 1.
    const int first = bar.AddStrings(Translate(okTextId) + u'\0' + Translate(IDS_CANCEL) + u'\0');
    OSVERSIONINFO version{};
    version.dwOSVersionInfoSize = sizeof version;
    GetVersionEx(&version);
    TBBUTTON buttons[3];
    int n = 0;
    buttons[n++] = TBBUTTON{images ? 0 : I_IMAGENONE, IDOK, TBSTATE_ENABLED, TBSTYLE_AUTOSIZE, {}, 0, first};
    if (version.dwMajorVersion < 5) buttons[n++] = TBBUTTON{0, 0, TBSTATE_ENABLED, TBSTYLE_SEP, {}, 0, 0};
    buttons[n++] = TBBUTTON{images ? 1 : I_IMAGENONE, IDCANCEL, TBSTATE_ENABLED, TBSTYLE_AUTOSIZE, {}, 0, first + 1};
    bar.AddButtons(n, buttons);
    return TRUE;
}

// SkinApp.cpp: the application object of the skinned programs.
#include "controls/SkinApp.h"

#include "kernel/Module.h"
#include "skin/SkinPaths.h"

// Gives the skin controls one way to reach the running application and what it holds. The static
// lookup finds the application object and passes the request to its picture cache; other methods
// load or free the zip library and build paths. A skins or pre-copy path that is set wins over the
// default below the program's directory.
IMPLEMENT_DYNAMIC(CSkinApp, CWinApp)

CSkinApp::CSkinApp(LPCTSTR lpszAppName) : CWinApp(lpszAppName) {}

CSkinApp::~CSkinApp() {
    if (m_commandBarImage) DeleteObject(m_commandBarImage);
}

CSkinApp* CSkinApp::Get() { return DYNAMIC_DOWNCAST(CSkinApp, AfxGetApp()); }

CSkinBitmap* CSkinApp::FindSkinImage(LPCTSTR name, COLORREF transparentColor) {
    CSkinApp* app = Get();
    // An application of another kind ends here with null, before a cache is touched.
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

// With no pre-copy path this is Temp, then SkinCache, below the program's directory.
CString CSkinApp::GetSkinCacheFolder() const { return JoinPath(GetPreCopyFolder(), u"SkinCache"); }

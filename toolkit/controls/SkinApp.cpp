// SkinApp.cpp: the application object of the skinned programs.
#include "controls/SkinApp.h"

IMPLEMENT_DYNAMIC(CSkinApp, CWinApp)

CSkinApp::CSkinApp(LPCTSTR lpszAppName) : CWinApp(lpszAppName) {}

CSkinApp::~CSkinApp() {
    if (m_commandBarImage) DeleteObject(m_commandBarImage);
}

CSkinApp* CSkinApp::Get() { return DYNAMIC_DOWNCAST(CSkinApp, AfxGetApp()); }

CSkinBitmap* CSkinApp::FindSkinImage(LPCTSTR name, COLORREF transparentColor) {
    CSkinApp* app = Get();
    return app ? app->LoadSkinImage(name, transparentColor) : nullptr;
}

CSkinBitmap* CSkinApp::LoadSkinImage(LPCTSTR, COLORREF) { return nullptr; }

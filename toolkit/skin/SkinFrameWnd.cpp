// SkinFrameWnd.cpp: the skinned frame's construction and skin loading.
#include "skin/SkinFrameWnd.h"

#include "skincontrols/SkinApp.h"
#include "skin/DefaultSkin.h"
#include "skin/SkinSources.h"
#include "text/IniMap.h"

IMPLEMENT_DYNAMIC(CSkinFrameWnd, CSkinHostWnd)

CSkinFrameWnd::CSkinFrameWnd() {
    m_skin.SetFrame(this);
    SetBackgroundLabel(&m_backgroundLabel);
}

CSkinFrameWnd::~CSkinFrameWnd() {
    m_drawables.RemoveAll();
    m_screen = nullptr;
}

void CSkinFrameWnd::LoadSkin(LPCTSTR name) {
    // The old pictures and variants go: nothing is painted until a screen is laid out.
    m_screen = nullptr;
    m_drawables.RemoveAll();
    CIniMap::SetFontScale(m_scale);
    CSkinApp* app = CSkinApp::Get();
    if (!app) {
        m_skin.Load(DefaultSkinText, DEFAULT_SKIN_NAME, nullptr);
        return;
    }
    // While a packaged skin is loaded the unzip library stays bound: the
    // library keeps the package open between calls, so the description and
    // the pictures of every screen come from one opening of the package.
    app->LoadZipLibrary();
    const SkinSourceProblem problem = LoadSkinFromSources(m_skin, name, *app);
    if (!m_skin.IsPackaged()) app->FreeZipLibrary();
    app->FreeSkinImages(FALSE);
    if (app->m_skinScreen <= 0 || app->m_skinScreen > m_skin.GetScreenCount()) app->m_skinScreen = 1;
    if (!problem.reason.IsEmpty()) OnSkinNotUsed(name, problem);
}

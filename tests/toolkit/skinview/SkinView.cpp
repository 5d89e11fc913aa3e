// SkinView.cpp: skinview (not installed) shows one screen of a skin on the
// simulated display, laid out as the player lays it out, and saves it as a
// PNG file or shows it in a window (VELL_DISPLAY=sdl).
//
// Usage: skinview [--skin PATH.vps|PATH.vpz] [--screen N] [--size WxH] [--png OUT.png]
//   --skin    the skin's description or package; without it the built-in skin
//   --screen  the screen number (255 the alarm screen), default 1
//   --size    the display, default 480x640 (192 dpi when both sides are at
//             least 480, else 96)
//   --png     save the screen and end; without it the window stays until closed
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "VellAfx.h"
#include "skincontrols/SkinApp.h"
#include "kernel/Utf.h"
#include "resources/PlayerStrings.h"
#include "skin/DefaultSkin.h"
#include "skin/SkinFrameWnd.h"
#include "user/TestDisplay.h"
#include "user/WinShell.h"

namespace {

class CViewFrame : public CSkinFrameWnd {
protected:
    void PostNcDestroy() override {
        PostQuitMessage(0);
        delete this;
    }
};

int Usage() {
    std::fprintf(stderr, "usage: skinview [--skin PATH.vps|PATH.vpz] [--screen N] [--size WxH] [--png OUT.png]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string skin, png;
    int screen = 1, width = 480, height = 640;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) return Usage();
        const char* value = argv[++i];
        if (arg == "--skin") skin = value;
        else if (arg == "--screen") screen = std::atoi(value);
        else if (arg == "--png") png = value;
        else if (arg == "--size" && std::sscanf(value, "%dx%d", &width, &height) == 2) continue;
        else return Usage();
    }
    // The libraries loaded by name live in the build's program folder.
    setenv("VELL_PROGRAM_DIR", VELL_BIN_DIR, 0);
    if (!png.empty()) setenv("VELL_DISPLAY", "headless", 0);
    if (!vell::test::SetScreen(width, height, width >= 480 && height >= 480 ? 192 : 96)) return Usage();

    RegisterPlayerStrings();
    LoadLanguage();
    CSkinApp app(u"skinview");
    CString name(DEFAULT_SKIN_NAME);
    if (!skin.empty()) {
        const std::filesystem::path path = std::filesystem::absolute(skin);
        app.m_skinsPath = CString(vell::FromUtf8(path.parent_path().string()));
        name = CString(vell::FromUtf8(path.stem().string()));
    }
    auto* frame = new CViewFrame;
    if (!frame->Create(nullptr, u"skinview", WS_POPUP | WS_VISIBLE, CRect(0, 0, width, height))) return 1;
    app.m_pMainWnd = frame;
    frame->UpdateScreenMetrics();
    frame->LoadSkin(name);
    frame->m_currentScreen = BYTE(screen);
    frame->m_skin.BuildScreenLayout(screen);
    // As the player enters full screen: the task bar goes for a screen that hides the title.
    SHFullScreen(frame->m_hWnd, SHFS_HIDESIPBUTTON);
    SHFullScreen(frame->m_hWnd, (frame->m_screenFlags & SKIN_HIDE_TITLE) ? SHFS_HIDETASKBAR : SHFS_SHOWTASKBAR);
    const RECT& work = frame->m_workArea;
    const bool topMost = frame->m_screen && frame->m_screen->m_onTopMode == 2;
    frame->SetWindowPos(topMost ? &CWnd::wndTopMost : &CWnd::wndTop, work.left, work.top, work.right - work.left, work.bottom - work.top,
                        SWP_SHOWWINDOW);
    frame->Invalidate(FALSE);
    std::printf("skin %s, screen %d (%s), variant %dx%d\n", vell::ToUtf8(frame->m_skin.GetName().Str()).c_str(),
                screen, vell::ToUtf8(frame->m_skin.GetScreenName(screen).Str()).c_str(),
                frame->m_screen ? frame->m_screen->m_width : 0, frame->m_screen ? frame->m_screen->m_height : 0);
    if (!png.empty()) {
        vell::test::RunUntilIdle();
        const bool saved = vell::test::SaveScreen(png);
        frame->DestroyWindow();
        return saved ? 0 : 1;
    }
    MSG m;
    while (GetMessage(&m, nullptr, 0, 0) > 0) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    return 0;
}

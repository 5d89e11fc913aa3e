// ControlsDemo.cpp: the controls demo (not installed): a dialog with every
// control kind, usable by pen and keys in the SDL window (VELL_DISPLAY=sdl)
// or headless. With --screenshot PATH it saves the screen and ends.
#include <cstring>
#include <string>

#include "ControlsDemoDialog.h"
#include "user/TestDisplay.h"

int main(int argc, char** argv) {
    const char* shot = nullptr;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--screenshot") == 0) shot = argv[i + 1];
    HWND dlg = CreateDialogIndirectParam(nullptr, &controls_demo::Template(), nullptr, controls_demo::Proc, 0);
    if (!dlg) return 1;
    if (shot) {
        vell::test::RunUntilIdle();
        return vell::test::SaveScreen(shot) ? 0 : 2;
    }
    MSG m;
    while (GetMessage(&m, nullptr, 0, 0) > 0) {
        if (IsWindow(dlg) && IsDialogMessage(dlg, &m)) continue;
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    return 0;
}

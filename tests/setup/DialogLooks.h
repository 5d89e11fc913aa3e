// DialogLooks.h: what a user sees of a dialog on the headless screen, read
// from its windows and the screen's pixels: labels that lie on something
// else than the dialog's background, and command bar buttons that the
// input-panel button covers. The editor's and the plug-in's tests share it.
#pragma once

#include <string>
#include <vector>

#include "VellAfx.h"
#include "controls/Controls.h"
#include "kernel/Utf.h"
#include "user/TestDisplay.h"

namespace looks {

inline std::string ClassOf(HWND h) {
    WCHAR name[64] = {};
    GetClassName(h, name, 64);
    return vell::ToUtf8(name);
}

inline std::string TextOf(HWND h) {
    WCHAR text[256] = {};
    GetWindowText(h, text, 256);
    return vell::ToUtf8(text);
}

// The visible labels, check boxes and radio buttons with a text whose
// pixels are less than half the dialog's background colour: their text and
// what the control shows around it.
inline std::vector<std::string> LabelsOffTheBackground(HWND dialog, COLORREF back) {
    int width = 0, height = 0;
    const std::basic_string<uint32_t> screen = vell::test::ScreenPixels(&width, &height);
    const uint32_t rgb = (GetRValue(back) << 16) | (GetGValue(back) << 8) | GetBValue(back);
    std::vector<std::string> off;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (!IsWindowVisible(c) || TextOf(c).empty()) continue;
        const DWORD style = (DWORD)GetWindowLong(c, GWL_STYLE);
        const std::string cls = ClassOf(c);
        const DWORD button = style & 0x0F;
        const DWORD type = style & SS_TYPEMASK;
        const bool label = cls == "STATIC" && (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT ||
                                               type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP);
        const bool choice = cls == "BUTTON" &&
                            (button == BS_CHECKBOX || button == BS_AUTOCHECKBOX || button == BS_RADIOBUTTON ||
                             button == BS_AUTORADIOBUTTON || button == BS_3STATE || button == BS_AUTO3STATE);
        if (!label && !choice) continue;
        RECT r;
        GetWindowRect(c, &r);
        int same = 0, all = 0;
        for (int y = std::max<int>(0, r.top); y < std::min<int>(height, r.bottom); ++y)
            for (int x = std::max<int>(0, r.left); x < std::min<int>(width, r.right); ++x, ++all)
                same += screen[size_t(y) * size_t(width) + size_t(x)] == rgb;
        if (all && same * 2 < all) off.push_back(TextOf(c) + " (" + std::to_string(same * 100 / all) + "%)");
    }
    return off;
}

// The buttons of the command bars that window owns which the input-panel
// button covers, by their command ids.
inline std::vector<int> BarButtonsUnderTheInputPanelButton(HWND owner) {
    std::vector<int> covered;
    const RECT sip = vell::ScreenInfo().sipButton;
    if (IsRectEmpty(&sip)) return covered;
    std::vector<HWND> tops;
    EnumWindows([](HWND top, LPARAM list) { return ((std::vector<HWND>*)list)->push_back(top), TRUE; },
                (LPARAM)&tops);
    for (HWND bar : tops) {
        if (ClassOf(bar) != "CommandBar" || GetWindow(bar, GW_OWNER) != owner || !IsWindowVisible(bar)) continue;
        const int count = (int)SendMessage(bar, TB_BUTTONCOUNT, 0, 0);
        for (int i = 0; i < count; ++i) {
            TBBUTTON b{};
            RECT r{}, cut;
            SendMessage(bar, TB_GETBUTTON, (WPARAM)i, (LPARAM)&b);
            if ((b.fsStyle & TBSTYLE_SEP) || (b.fsState & TBSTATE_HIDDEN)) continue;
            SendMessage(bar, TB_GETITEMRECT, (WPARAM)i, (LPARAM)&r);
            MapWindowPoints(bar, nullptr, reinterpret_cast<POINT*>(&r), 2);
            if (IntersectRect(&cut, &r, &sip)) covered.push_back(b.idCommand);
        }
    }
    return covered;
}

}  // namespace looks

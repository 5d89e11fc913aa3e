// PlayerScreenSupport.h: what the screen and menu tests of the player
// share: skins written as .vps text into the program folder, answering a
// modal dialog once it is up, the commands the frame receives, and the
// controls' state read back.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "PlayerTestSupport.h"
#include "ScreenReference.h"
#include "skincontrols/DlgMessage.h"
#include "skindialogs/DlgSelectList.h"
#include "gdi/Gdi.h"
#include "text/Translate.h"
#include "user/TestDisplay.h"

namespace playertest {

// The screen pictures are rendered with the pinned DejaVu Sans file.
inline const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

inline std::string Reference(const std::string& name) {
    return std::string(VELL_SOURCE_DIR) + "/tests/fixtures/player/" + name;
}

// The screen as it is now against a committed picture of tests/fixtures/player/.
inline void ExpectScreenLike(const std::string& referenceName) { vtest::ExpectScreenLike(Reference(referenceName)); }

// A skin of n screens named "<name> 1" ... with the three screen buttons
// and the Open and Play buttons on each; extra lines go into every screen
// section; with alarm an [alarm] screen with the screen buttons.
inline std::string SkinText(int screens, const std::string& extra = "", bool alarm = false) {
    std::string text = "[Default]\nScreens=" + std::to_string(screens) + "\nBack=202020\n";
    const std::string controls =
        "PrevScreenPos=2,2,76,28\nNextScreenPos=82,2,76,28\nSwitchScreenPos=162,2,76,28\n"
        "OpenPos=2,40,76,28\nPlayPos=82,40,76,28\nPositionPos=2,80,236,16\nPlaylistPos=2,100,236,100\n" +
        extra;
    for (int n = 1; n <= screens; ++n)
        text += "[Screen" + std::to_string(n) + "]\nName=Screen " + std::to_string(n) + "\n" + controls;
    if (alarm) text += "[Alarm]\nName=Alarm\n" + controls;
    return text;
}

// The menu bar's tool bar pictures, from the build's program folder.
inline void LinkToolBarPictures(const std::string& folder) {
    for (const char* file : {"tb_tools16.png", "tb_tools32.png"})
        symlink((std::string(VELL_BIN_DIR) + "/" + file).c_str(), (folder + "/" + file).c_str());
}

// Writes <program folder>/<name>.vps.
inline void WriteSkin(const std::string& folder, const std::string& name, const std::string& text) {
    std::ofstream(folder + "/" + name + ".vps", std::ios::binary) << text;
}

// Runs act on the window titled caption as soon as it is shown (a modal
// dialog's loop runs the check); one act at a time.
inline std::function<void(HWND)>& PendingAct() {
    static std::function<void(HWND)> act;
    return act;
}
inline CString& PendingCaption() {
    static CString caption;
    return caption;
}
inline void CALLBACK ActWhenShown(HWND, UINT, UINT_PTR id, DWORD) {
    HWND shown = ::FindWindow(nullptr, PendingCaption());
    if (!shown || !::IsWindowVisible(shown)) return;
    ::KillTimer(nullptr, id);
    auto act = std::move(PendingAct());
    PendingAct() = nullptr;
    if (act) act(shown);
}
inline void WhenShown(LPCTSTR caption, std::function<void(HWND)> act) {
    PendingCaption() = caption;
    PendingAct() = std::move(act);
    ::SetTimer(nullptr, 0, 20, ActWhenShown);
}
// Chooses the row with this data in a CDlgSelectList.
inline std::function<void(HWND)> ChooseRowWithData(int data, std::vector<int>* rowsSeen = nullptr) {
    return [data, rowsSeen](HWND h) {
        auto* dialog = dynamic_cast<CDlgSelectList*>(CWnd::FromHandlePermanent(h));
        ASSERT_NE(dialog, nullptr);
        for (int row = 0; row < dialog->m_list.GetCount(); ++row) {
            if (rowsSeen) rowsSeen->push_back((int)dialog->m_list.GetItemData(row));
            if ((int)dialog->m_list.GetItemData(row) == data) dialog->m_list.SetCurSel(row, TRUE, FALSE);
        }
        ::SendMessage(h, WM_COMMAND, IDOK, 0);
    };
}
inline std::function<void(HWND)> Answer(int button) {
    return [button](HWND h) { ::SendMessage(h, WM_COMMAND, button, 0); };
}

// The commands that reach a window, recorded ahead of its own procedure.
class CommandRecorder {
public:
    explicit CommandRecorder(HWND wnd) : m_wnd(wnd) {
        Self() = this;
        m_old = reinterpret_cast<WNDPROC>(::SetWindowLongPtr(wnd, GWLP_WNDPROC, (LONG_PTR)Proc));
    }
    ~CommandRecorder() {
        if (::IsWindow(m_wnd)) ::SetWindowLongPtr(m_wnd, GWLP_WNDPROC, (LONG_PTR)m_old);
        Self() = nullptr;
    }
    std::vector<int> m_commands;

private:
    static CommandRecorder*& Self() {
        static CommandRecorder* self = nullptr;
        return self;
    }
    static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM w, LPARAM l) {
        CommandRecorder* self = Self();
        if (msg == WM_COMMAND) self->m_commands.push_back(LOWORD(w));
        return ::CallWindowProc(self->m_old, h, msg, w, l);
    }
    HWND m_wnd;
    WNDPROC m_old = nullptr;
};

// The centre of a control in screen coordinates.
inline POINT ControlCentre(CWnd* host, CVPStatic& control) {
    RECT r;
    control.GetRect(&r);
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ::ClientToScreen(host->m_hWnd, &p);
    return p;
}

// How many pixels inside a rectangle of the screen (its outer two pixels
// left out, a control's border) differ from the colour just inside them: 0
// for a button that draws nothing.
inline int DrawnPixels(const RECT& r) {
    int width = 0, height = 0;
    const std::basic_string<uint32_t> screen = vell::test::ScreenPixels(&width, &height);
    auto at = [&](LONG x, LONG y) { return screen[size_t(y) * size_t(width) + size_t(x)]; };
    const uint32_t face = at(r.left + 2, r.top + 2);
    int drawn = 0;
    for (LONG y = std::max<LONG>(r.top + 2, 0); y < std::min<LONG>(r.bottom - 2, height); ++y)
        for (LONG x = std::max<LONG>(r.left + 2, 0); x < std::min<LONG>(r.right - 2, width); ++x)
            drawn += at(x, y) != face;
    return drawn;
}
// A control hosted by a window, or a child window.
inline int DrawnPixels(CWnd* host, CVPStatic& control) {
    RECT r;
    control.GetRect(&r);
    POINT origin{0, 0};
    ::ClientToScreen(host->m_hWnd, &origin);
    OffsetRect(&r, origin.x, origin.y);
    return DrawnPixels(r);
}
inline int DrawnPixels(CWnd& child) {
    RECT r;
    child.GetWindowRect(&r);
    return DrawnPixels(r);
}

// The pixels of a rectangle of the screen as it is composed now, row by row
// (0x00RRGGBB; the part on the screen).
inline std::basic_string<uint32_t> ScreenPixelsOf(const RECT& r) {
    int width = 0, height = 0;
    const std::basic_string<uint32_t> screen = vell::test::ScreenPixels(&width, &height);
    std::basic_string<uint32_t> pixels;
    const LONG left = std::max<LONG>(r.left, 0), right = std::min<LONG>(r.right, width);
    for (LONG y = std::max<LONG>(r.top, 0); y < std::min<LONG>(r.bottom, height) && left < right; ++y)
        pixels += screen.substr(size_t(y) * size_t(width) + size_t(left), size_t(right - left));
    return pixels;
}
// How many pixels of a rectangle of the screen match.
template <class Match>
int CountScreenPixels(const RECT& r, Match match) {
    const std::basic_string<uint32_t> pixels = ScreenPixelsOf(r);
    return (int)std::count_if(pixels.begin(), pixels.end(), match);
}
// The same for one colour given as COLORREF.
inline int CountScreenPixels(const RECT& r, COLORREF colour) {
    const uint32_t rgb = uint32_t(GetRValue(colour)) << 16 | uint32_t(GetGValue(colour)) << 8 | GetBValue(colour);
    return CountScreenPixels(r, [rgb](uint32_t pixel) { return pixel == rgb; });
}

// A button slot by its key.
inline CColorButton& Button(CMainFrame* frame, LPCTSTR key) {
    for (int i = 0; i < SKIN_BUTTON_COUNT; ++i)
        if (CString(g_skinButtonSlots[i].key) == key) return frame->m_buttons[i];
    ADD_FAILURE() << "no slot " << Narrow(key);
    return frame->m_buttons[0];
}

}  // namespace playertest

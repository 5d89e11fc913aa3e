// WalkDriver.h: driving a program that runs as its main runs it, from a
// thread beside it. The program's loop runs on the UI thread (the process's
// main thread); the walk runs on a thread of its own and hands each look and
// each act to the UI thread's idle moments (vell::test::SetIdleHook), so what
// it reads is settled and what it feeds (taps, keys) is handled next, in
// whichever loop runs then: the program's, a dialog's or a menu's.
//
//   WalkDriver ui;                                  // before the program starts
//   std::thread walk([&] { ui.WaitFor(...); ui.Do(...); ... });
//   int rc = vell::AfxRunWinMain(argc, argv, PlayerWinMain);
//   ui.ProgramEnded();
//   walk.join();
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "VellAfx.h"

namespace walk {

class WalkDriver {
public:
    WalkDriver();
    ~WalkDriver();
    WalkDriver(const WalkDriver&) = delete;
    WalkDriver& operator=(const WalkDriver&) = delete;

    // Runs fn on the UI thread at its next idle moment and waits for it to
    // have run; false when the program ended first or the UI thread did not
    // come to rest within the cap (a hang).
    bool Do(const std::function<void()>& fn);
    // Waits until done() (asked on the UI thread at its idle moments) holds;
    // false when the program ended or the cap passed (a hang).
    bool WaitFor(const std::function<bool()>& done, int capMs = 60000);
    // The program's WinMain returned: every wait ends.
    void ProgramEnded();
    bool Ended() const;
    // Waits for the program to end; false after the cap (a hang).
    bool WaitForEnd(int capMs = 60000);

private:
    void Idle();
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    const std::function<bool()>* m_request = nullptr;  // asked at idle moments until it holds
    bool m_requestDone = false;
    bool m_ended = false;
};

// ---- what the walk reads and does on the UI thread --------------------------------------
// The visible top-level windows of this process, frontmost first.
std::vector<HWND> VisibleTopLevels();
// The frontmost visible top-level window whose class is not the popup
// menus' one, or null.
HWND FrontWindow();
// The shown popup-menu windows (levels), outermost first.
std::vector<HWND> MenuLevels();
std::string WindowText(HWND h);
std::string ClassOf(HWND h);
RECT ScreenRectOf(HWND h);
POINT Centre(const RECT& r);
// The window's child windows, deepest included, in z-order (front first).
std::vector<HWND> Descendants(HWND h);
// The child with this control id anywhere below h, or null.
HWND FindControl(HWND h, int id);
// A descendant (or h) whose text is text, or null.
HWND FindByText(HWND h, const std::string& text);
// The command bar of a window (a child of class ToolbarWindow32 or the
// window owned by it), or null.
HWND CommandBarOf(HWND owner);
// A command bar's button with this command, its screen rectangle; false when none.
bool CommandBarButton(HWND bar, int command, RECT* screen);
// A command bar's buttons in order: their commands and texts.
std::vector<std::pair<int, std::string>> CommandBarButtons(HWND bar);
// The button of a command bar whose text is text.
bool CommandBarButtonByText(HWND bar, const std::string& text, RECT* screen, int* command);
// The item of a shown menu level whose command is id (or, with id 0, whose
// text begins with text); its screen rectangle. False when none, or when
// the level (taller than the screen) has it scrolled (partly) out of view:
// then scroll, when given, is -1 for an item above those in view, 1 below.
bool MenuItem(HWND level, int id, const std::string& text, RECT* screen, int* scroll = nullptr);

// Text in UTF-8 and back.
std::string Utf8(const char16_t* s);
std::u16string Wide(const std::string& s);

}  // namespace walk

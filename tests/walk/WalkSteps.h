// WalkSteps.h: the steps a walk is made of, as a user takes them: tap a
// point, a control, a command bar button or a menu item, press a key, hold
// the pen; wait for the window or menu that follows; look at the screen
// (WalkRecord::Look). Every step runs on the walk's thread; a step that
// cannot be done is recorded as a "walk" finding and returns false.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "WalkChecks.h"
#include "WalkDriver.h"

namespace walk {

class WalkSteps {
public:
    WalkSteps(WalkDriver& ui, WalkRecord& record) : m_ui(ui), m_record(record) {}

    // Windows that come and go by themselves (a wait window): never the
    // window a step waits for.
    void SetTransient(std::function<bool(HWND)> transient) { m_transient = std::move(transient); }

    // Edits whose tap-and-hold opens the edit commands' menu.
    void SetHoldMenuEdit(std::function<bool(HWND)> isOne) { m_holdMenuEdit = std::move(isOne); }

    WalkDriver& Ui() { return m_ui; }
    WalkRecord& Record() { return m_record; }

    // The screen as it is now, checked and saved under this name.
    void Look(const std::string& screen);
    // Compares the screen last looked at with the committed picture of that
    // name in the reference folder (SetReferences); none set: nothing.
    void Keep(const std::string& name);
    void SetReferences(std::string folder) { m_references = std::move(folder); }
    // Records a step that could not be done.
    bool Fail(const std::string& screen, const std::string& what);

    // ---- what is on the screen (read on the UI thread) ----
    // The window the user acts on (active, else the frontmost), or null.
    HWND Active();
    int MenuLevelCount();
    // The texts of the popup items of the newest menu level.
    std::vector<std::string> Submenus();
    // Runs fn on the UI thread and returns its result.
    template <class T>
    T Read(const std::function<T()>& fn) {
        T value{};
        m_ui.Do([&] { value = fn(); });
        return value;
    }

    // ---- acting ----
    bool Tap(POINT p);
    bool TapRect(const RECT& r) { return Tap(Centre(r)); }
    // Taps a control of window by id (a child window), false when it is not shown.
    bool TapControl(HWND window, int id, const std::string& screen);
    // Taps the command bar button of window with this command (or, with
    // command 0, with this text).
    bool TapBarButton(HWND window, int command, const std::string& text, const std::string& screen);
    // Taps the item of the newest menu level with this command (or, with id
    // 0, whose text begins with text).
    bool TapMenuItem(int id, const std::string& text, const std::string& screen);
    bool Key(UINT vk);
    // Pen down at p until a menu shows, then up; false when none showed.
    bool HoldForMenu(POINT p, const std::string& screen);

    // ---- waiting ----
    // Until the active window is another one than before and shown; null when none came.
    HWND WaitNewWindow(HWND before, const std::string& screen);
    // Until the active window is this one again.
    bool WaitBackTo(HWND window, const std::string& screen);
    // Until this many menu levels show.
    bool WaitMenuLevels(int levels, const std::string& screen);
    // Closes every menu level (Escape for each) and waits until none shows.
    bool CloseMenus(const std::string& screen);
    // Opens each submenu of the newest menu level (level levels show, the
    // menu named screen), looks at it, and at depth levels below it, closing
    // each again.
    void LookAtSubmenus(const std::string& screen, int level, int depth);

    // The window the user acts on once the program has come to rest (never
    // a transient one).
    HWND Settled();
    // Looks at a dialog, the hold menu of its first edit with one (its text
    // selected), types into its edit fields (TypeIntoEdits), and looks at the
    // windows its "..." buttons and extra command bar buttons (not OK,
    // Cancel, Back, Help) open, one level down.
    // keep: the reference picture its first look is compared with (Keep).
    void Explore(HWND dialog, const std::string& screen, int depth = 1, const std::string& keep = "");
    // Taps an arrow of each spin control of a dialog, away from the end of
    // its range, and back: a spin without a buddy, or whose buddy's number
    // the tap leaves as it was, is a "spin" finding.
    void TrySpins(HWND dialog, const std::string& screen);
    // Closes a dialog (Cancel, or OK with ok) and answers what its closing
    // asks (each looked at first) the same way, until parent is active again.
    bool Close(HWND dialog, HWND parent, const std::string& screen, bool ok = false);

    // A window opened by act (from window before): looked at as screen, then
    // closed by close (which gets the new window); waits until before is
    // active again. False when nothing opened.
    bool Visit(HWND before, const std::string& screen, const std::function<bool()>& act,
               const std::function<bool(HWND)>& close);
    // Closing a dialog as its Cancel does (IDCANCEL), or OK (IDOK).
    bool Cancel(HWND dialog);
    bool Ok(HWND dialog);

    // ---- a finger's moves, each checked (a fault is a finding) ----
    // Taps into every edit field of window (shown, enabled, not read-only)
    // and types three characters (digits into a number): the field must
    // hold them where its caret was, in the order typed, in place of what
    // the tap left selected; a number field may instead correct the number,
    // the caret after it ("typing"). With examples, the fields hold example
    // texts the tap must select, so that the typing replaces them.
    // Backspace takes back what was typed.
    void TypeIntoEdits(HWND window, const std::string& screen, bool examples = false);
    // A dialog (or message box) runs over owner: a tap on the owner's
    // command bar button with this command, where the finger reaches it,
    // must open nothing and leave the dialog in front ("modal").
    void TapOwnersBar(HWND owner, int command, HWND dialog, const std::string& screen);
    // What a hold opened, as HoldAndLift found it once the lift was handled.
    struct Held {
        bool menu = false;      // a popup menu shows
        HWND window = nullptr;  // the window the hold opened (other than before), still shown
    };
    // Holds the pen at p until the program rests (the hold has been
    // recognised and what it does is done), then lifts it where it was.
    // What the hold opened (a menu, or a window other than before) must
    // show after the lift as it did before it: the lift that ends a hold
    // chooses nothing ("hold").
    Held HoldAndLift(POINT p, HWND before, const std::string& screen);

    // The window tree of the active window and its command bar, to stderr
    // (for a person reading a walk's log).
    void Dump(const std::string& screen);

private:
    bool Transient(HWND h) const { return m_transient && m_transient(h); }
    WalkDriver& m_ui;
    WalkRecord& m_record;
    std::function<bool(HWND)> m_transient;
    std::function<bool(HWND)> m_holdMenuEdit;
    std::string m_references;
};

}  // namespace walk

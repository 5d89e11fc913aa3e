// WalkSteps.cpp: the walk's steps (WalkSteps.h).
#include "WalkSteps.h"

#include <algorithm>
#include <cstdio>

#include "controls/CommandBar.h"
#include "controls/EditControl.h"
#include "controls/PopupMenu.h"
#include "controls/UpDownControl.h"
#include "user/TestDisplay.h"

namespace walk {

namespace {

// Has to run on the UI thread, as GetActiveWindow answers for the calling thread only. A hidden or
// missing active window falls back to the frontmost one, which may be null.
HWND ActiveNow() {
    HWND active = GetActiveWindow();
    if (active && IsWindowVisible(active)) return active;
    return FrontWindow();
}

}  // namespace

void WalkSteps::Look(const std::string& screen) {
    std::fprintf(stderr, "walk: %s\n", screen.c_str());
    if (!m_ui.Do([&] { m_record.Look(screen); })) m_record.Fail(screen, "the program did not come to rest to be looked at");
}

// Without a references setting the comparison is skipped and nothing is recorded.
void WalkSteps::Keep(const std::string& name) {
    if (!m_references.empty()) m_record.CompareWithReference(m_references, name);
}

// Returns false in every case, so that a step can record its failure and give up in one return
// statement.
bool WalkSteps::Fail(const std::string& screen, const std::string& what) {
    std::fprintf(stderr, "walk: %s: %s\n", screen.c_str(), what.c_str());
    m_record.Fail(screen, what);
    return false;
}

HWND WalkSteps::Active() { return Read<HWND>([] { return ActiveNow(); }); }

int WalkSteps::MenuLevelCount() { return Read<int>([] { return (int)MenuLevels().size(); }); }

// Reads the innermost open level only, and gives the texts of the items that open a further level.
// With no menu shown the list is empty. TapMenuItem later finds each item again by this text.
std::vector<std::string> WalkSteps::Submenus() {
    return Read<std::vector<std::string>>([] {
        std::vector<std::string> out;
        std::vector<HWND> levels = MenuLevels();
        if (levels.empty()) return out;
        HMENU menu = reinterpret_cast<HMENU>(SendMessage(levels.back(), MN_GETHMENU, 0, 0));
        for (int i = 0; menu && i < GetMenuItemCount(menu); ++i) {
            if (!(GetMenuState(menu, (UINT)i, MF_BYPOSITION) & MF_POPUP)) continue;
            char16_t text[256] = {};
            // The buffer is zeroed and one unit longer than the count passed, so the text is
            // terminated even when it is cut short.
            GetMenuString(menu, (UINT)i, text, 255, MF_BYPOSITION);
            out.push_back(Utf8(text));
        }
        return out;
    });
}

bool WalkSteps::Tap(POINT p) { return m_ui.Do([p] { vell::test::Tap(p.x, p.y); }); }

bool WalkSteps::Key(UINT vk) { return m_ui.Do([vk] { vell::test::KeyPress(vk); }); }

bool WalkSteps::TapControl(HWND window, int id, const std::string& screen) {
    RECT r{};
    bool shown = Read<bool>([&] {
        HWND c = FindControl(window, id);
        if (!c || !IsWindowVisible(c)) return false;
        r = ScreenRectOf(c);
        return true;
    });
    if (!shown) return Fail(screen, "control " + std::to_string(id) + " is not shown");
    return TapRect(r);
}

// A nonzero command decides the button and text is ignored; with command 0 the button is found by
// its text.
bool WalkSteps::TapBarButton(HWND window, int command, const std::string& text, const std::string& screen) {
    RECT r{};
    bool found = Read<bool>([&] {
        HWND bar = CommandBarOf(window);
        if (!bar) return false;
        return command ? CommandBarButton(bar, command, &r) : CommandBarButtonByText(bar, text, &r, nullptr);
    });
    if (!found)
        return Fail(screen, "no command bar button " + (command ? std::to_string(command) : "\"" + text + "\""));
    return TapRect(r);
}

// Looks for the item in the innermost level. Each pass ends in one of three ways: the item is in
// view and tapped, it cannot be reached and the step fails, or the menu is scrolled by one tap and
// searched again. The count of passes is bounded, so a menu that does not scroll cannot hold the
// walk forever.
bool WalkSteps::TapMenuItem(int id, const std::string& text, const std::string& screen) {
    const std::string name = "menu item " + (id ? std::to_string(id) : "\"" + text + "\"");
    const RECT screenRect{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    // A menu taller than the screen shows some of its items: the user taps
    // the strip at its top or foot toward the item until the item shows.
    for (int taps = 0; taps <= 100; ++taps) {
        RECT r{}, level{};
        int scroll = 0;
        bool found = Read<bool>([&] {
            std::vector<HWND> levels = MenuLevels();
            if (levels.empty()) return false;
            level = ScreenRectOf(levels.back());
            return MenuItem(levels.back(), id, text, &r, &scroll);
        });
        RECT onScreen;
        // The part of the item on the screen is tapped, not its whole rectangle, whose middle
        // could lie outside.
        if (found && IntersectRect(&onScreen, &r, &screenRect)) return TapRect(onScreen);
        // A scroll of 0 with nothing found means the item is not in this level at all, so
        // scrolling on would be pointless.
        if (found || !scroll) return Fail(screen, found ? name + " lies off the screen" : "no " + name);
        // The level is clipped first because its own edge may be off the screen. With a level from
        // -40 to 400 on a screen 320 high, the clipped edges are 0 and 320, and the taps go to y 2
        // or y 317, the third row from either end.
        IntersectRect(&level, &level, &screenRect);
        if (!Tap(POINT{(level.left + level.right) / 2, scroll < 0 ? level.top + 2 : level.bottom - 3})) return false;
    }
    return Fail(screen, name + " does not come into view");
}

bool WalkSteps::HoldForMenu(POINT p, const std::string& screen) {
    if (!HoldAndLift(p, Active(), screen).menu) return Fail(screen, "holding the pen opened no menu");
    return true;
}

HWND WalkSteps::WaitNewWindow(HWND before, const std::string& screen) {
    // What a tap, key or command opens is open when the program next comes to rest.
    HWND a = Settled();
    // A different active window is not enough: with a menu still showing, the step counts as
    // failed.
    if (a && a != before && Read<bool>([] { return MenuLevels().empty(); })) return a;
    Fail(screen, "no window opened");
    return nullptr;
}

bool WalkSteps::WaitBackTo(HWND window, const std::string& screen) {
    if (Settled() == window && MenuLevelCount() == 0) return true;
    return Fail(screen, "the window before did not come back");
}

bool WalkSteps::WaitMenuLevels(int levels, const std::string& screen) {
    // Called for its wait alone. The levels are counted only after the program has come to rest,
    // or a menu just opening could be missed.
    Settled();
    if (MenuLevelCount() == levels) return true;
    return Fail(screen, "the menu did not show");
}

bool WalkSteps::CloseMenus(const std::string& screen) {
    // Sends one Escape for each level open at the start, counting on each to close one level. With
    // no menu open no key is sent, which matters because Escape could close a dialog instead.
    for (int i = MenuLevelCount(); i > 0; --i) Key(VK_ESCAPE);
    if (MenuLevelCount() == 0) return true;
    return Fail(screen, "Escape did not close the menu");
}

// level is the number of menu levels open on entry and depth how many more to go down. Called with
// level 1 and depth 2, it opens second levels, calls itself with 2 and 1 for the third ones, and
// stops at depth 0.
void WalkSteps::LookAtSubmenus(const std::string& screen, int level, int depth) {
    if (depth <= 0) return;
    // The names are read once, before the first tap, while the level they belong to is still the
    // innermost.
    for (const std::string& sub : Submenus()) {
        const std::string name = screen + " > " + sub;
        if (!TapMenuItem(0, sub, name) || !WaitMenuLevels(level + 1, name)) continue;
        Look(name);
        LookAtSubmenus(name, level + 1, depth - 1);
        // Closes just the level opened above, so that the parent is innermost again when
        // TapMenuItem looks for the next name.
        Key(VK_ESCAPE);
        WaitMenuLevels(level, name);
    }
}

// Prefers the button a user would tap and falls back to the command it stands for when the
// dialog's bar has none. The result tells only that the tap or the post went out; whether the
// dialog closed is for Close or WaitBackTo to find out.
bool WalkSteps::Cancel(HWND dialog) {
    RECT r{};
    bool bar = Read<bool>([&] {
        HWND b = CommandBarOf(dialog);
        return b && CommandBarButton(b, IDCANCEL, &r);
    });
    if (bar) return TapRect(r);
    // Posted and not sent, so that the function returns from the idle moment at once. A sent
    // command that opened a message box would keep it there for as long as the box ran.
    return m_ui.Do([dialog] { PostMessage(dialog, WM_COMMAND, IDCANCEL, 0); });
}

bool WalkSteps::Ok(HWND dialog) {
    RECT r{};
    bool bar = Read<bool>([&] {
        HWND b = CommandBarOf(dialog);
        return b && CommandBarButton(b, IDOK, &r);
    });
    if (bar) return TapRect(r);
    return m_ui.Do([dialog] { PostMessage(dialog, WM_COMMAND, IDOK, 0); });
}

// Takes one window through its whole life: act opens it, it is looked at, close ends it, and the
// window before must be active again. The first step that fails stops the rest.
bool WalkSteps::Visit(HWND before, const std::string& screen, const std::function<bool()>& act,
                      const std::function<bool(HWND)>& close) {
    if (!act()) return false;
    HWND opened = WaitNewWindow(before, screen);
    if (!opened) return false;
    Look(screen);
    if (!close(opened)) return false;
    return WaitBackTo(before, screen);
}

// Waits at idle moments until the active window is not a transient one, and returns it. No active
// window at all counts as settled, so callers must expect null. If the wait ends early, the result
// is the window last seen, or null if none was asked for.
HWND WalkSteps::Settled() {
    HWND a = nullptr;
    m_ui.WaitFor([&] {
        a = ActiveNow();
        return !a || !Transient(a);
    });
    return a;
}

namespace {
struct Opener {
    std::string name;
    RECT rect;
};
// Gathers what in a dialog may open another window: controls labelled "..." and usable command bar
// buttons with a text. Rectangles are taken here, so they hold only while the dialog stays where
// it is.
std::vector<Opener> Openers(HWND dialog) {
    std::vector<Opener> out;
    for (HWND c : Descendants(dialog))
        if (IsWindowVisible(c) && IsWindowEnabled(c) && WindowText(c) == "...")
            out.push_back({"\"...\" " + std::to_string(GetDlgCtrlID(c)), ScreenRectOf(c)});
    if (HWND bar = CommandBarOf(dialog)) {
        int n = (int)SendMessage(bar, TB_BUTTONCOUNT, 0, 0);
        for (int i = 0; i < n; ++i) {
            TBBUTTON b{};
            SendMessage(bar, TB_GETBUTTON, (WPARAM)i, (LPARAM)&b);
            // Separators and buttons without a command do nothing when tapped; OK and Cancel would
            // end the dialog before the other buttons are tried.
            if ((b.fsStyle & TBSTYLE_SEP) || !b.idCommand || b.idCommand == IDOK || b.idCommand == IDCANCEL ||
                !(b.fsState & TBSTATE_ENABLED) || (b.fsState & TBSTATE_HIDDEN))
                continue;
            char16_t label[256] = {};
            // The message takes the command, not the index, and no buffer length, so a label has
            // to fit in the 256 units.
            SendMessage(bar, TB_GETBUTTONTEXT, (WPARAM)b.idCommand, (LPARAM)label);
            // These end the dialog (the editor's own OK and Cancel commands
            // too); Help opens pages outside the programs.
            std::string text = Utf8(label);
            if (text.empty() || text == "OK" || text == "Cancel" || text == "Back" || text == "Help" ||
                text == "Yes" || text == "No" || text == "Next >" || text == "Finished")
                continue;
            RECT r{};
            if (CommandBarButton(bar, b.idCommand, &r)) out.push_back({"\"" + text + "\"", r});
        }
    }
    return out;
}

// A spin control of a dialog: where its arrows are and the number it steps.
struct Spin {
    std::string name;
    RECT up{}, down{};
    HWND buddy = nullptr;
    bool atUpper = false;  // the up arrow would step past the range
};
std::vector<Spin> Spins(HWND dialog) {
    std::vector<Spin> out;
    for (HWND c : Descendants(dialog)) {
        if (!IsWindowVisible(c) || !IsWindowEnabled(c) || ClassOf(c) != Utf8(UPDOWN_CLASS)) continue;
        Spin s;
        s.name = "spin " + std::to_string(GetDlgCtrlID(c));
        const RECT r = ScreenRectOf(c);
        // One off the screen is the "outside" check's; a tap there would land elsewhere.
        if (r.left < 0 || r.top < 0 || r.right > GetSystemMetrics(SM_CXSCREEN) || r.bottom > GetSystemMetrics(SM_CYSCREEN))
            continue;
        // Both arrows start as the whole control and are then cut at the middle. A vertical one
        // from y 100 to 120 gives up 100 to 110 and down 110 to 120. In a horizontal one the right
        // half is the up arrow, so x 200 to 230 gives down 200 to 215 and up 215 to 230.
        s.up = s.down = r;
        if (GetWindowLong(c, GWL_STYLE) & UDS_HORZ) {
            s.up.left = s.down.right = (r.left + r.right) / 2;
        } else {
            s.up.bottom = s.down.top = (r.top + r.bottom) / 2;
        }
        s.buddy = reinterpret_cast<HWND>(SendMessage(c, UDM_GETBUDDY, 0, 0));
        int lower = 0, upper = 0;
        SendMessage(c, UDM_GETRANGE32, (WPARAM)&lower, (LPARAM)&upper);
        BOOL bad = FALSE;
        // Compared with the upper end of the range and not with the larger number: the up arrow
        // steps toward upper even when the range is given in reverse.
        s.atUpper = (int)SendMessage(c, UDM_GETPOS32, 0, (LPARAM)&bad) == upper;
        out.push_back(s);
    }
    return out;
}
}  // namespace

// Taps one arrow, checks that the buddy's text changed, and taps the other to step back. The
// findings carry the last picture taken, so the dialog has to be looked at just before, as Explore
// does.
void WalkSteps::TrySpins(HWND dialog, const std::string& screen) {
    for (const Spin& s : Read<std::vector<Spin>>([dialog] { return Spins(dialog); })) {
        auto add = [&](const std::string& detail) {
            m_record.Add(Finding{screen, "spin", s.name, detail, m_record.LastPicture()});
        };
        if (!s.buddy) {
            add("has no buddy: its arrows step no number in view");
            continue;
        }
        auto text = [&] { return Read<std::string>([&] { return WindowText(s.buddy); }); };
        const std::string before = text();
        // Away from the range's end, then back, so the dialog keeps its value.
        const RECT& there = s.atUpper ? s.down : s.up;
        const RECT& back = s.atUpper ? s.up : s.down;
        if (!TapRect(there)) return;
        Settled();
        const std::string after = text();
        if (after == before) {
            add(std::string("a tap on its ") + (s.atUpper ? "down" : "up") + " arrow left its buddy's \"" + before +
                "\" unchanged");
            // Nothing was stepped, so there is nothing to step back.
            continue;
        }
        TapRect(back);
        Settled();
    }
}

// The look and the reference comparison come first, while the window is as the program opened it;
// the spins, the hold menu and the typing below change what it shows.
void WalkSteps::Explore(HWND dialog, const std::string& screen, int depth, const std::string& keep) {
    Look(screen);
    if (!keep.empty()) Keep(keep);
    TrySpins(dialog, screen);
    if (m_holdMenuEdit) {
        RECT r{};
        bool found = Read<bool>([&] {
            for (HWND c : Descendants(dialog))
                if (IsWindowVisible(c) && m_holdMenuEdit(c)) {
                    r = ScreenRectOf(c);
                    return true;
                }
            return false;
        });
        // Copy and Cut act on a selection: the user selects the text by the
        // menu's "Select all" first, then holds again.
        const std::string name = screen + ", an edit field's hold menu";
        // A chain that stops at its first failure: hold, choose "Select all", wait until the menu
        // is gone, hold again. The wait keeps the second hold from landing on the first menu.
        if (found && HoldForMenu(Centre(r), name) && TapMenuItem(ID_EDIT_SELECT_ALL, "", name) &&
            WaitMenuLevels(0, name) && HoldForMenu(Centre(r), name)) {
            Look(name);
            CloseMenus(name);
        }
    }
    TypeIntoEdits(dialog, screen);
    // Only windows at depth 1 or less have their buttons tapped. From depth 1, a window opened
    // below runs at depth 2: it is looked at and tried out, then returns here.
    if (depth > 1) return;
    for (const Opener& o : Read<std::vector<Opener>>([dialog] { return Openers(dialog); })) {
        const std::string name = screen + " > " + o.name;
        if (!TapRect(o.rect)) return;
        HWND opened = Settled();
        if (!opened || opened == dialog) continue;  // the button opened nothing
        Explore(opened, name, depth + 1);
        // The remaining rectangles belong to this dialog, so if it does not come back the loop
        // must stop, or the taps would land in another window.
        if (!Close(opened, dialog, name)) return;
    }
}

// Answers the dialog, then whatever it opens on its way out, such as a question whether to save,
// with the same OK or Cancel. Up to four such windows are looked at and answered; after the fourth
// the parent has to be back. Coming back to the dialog itself is a failure.
bool WalkSteps::Close(HWND dialog, HWND parent, const std::string& screen, bool ok) {
    ok ? Ok(dialog) : Cancel(dialog);
    for (int i = 0; i < 4; ++i) {
        HWND now = Settled();
        if (now == parent) return true;
        if (now == dialog) return Fail(screen, "the window did not close");
        Look(screen + ", closing: \"" + Read<std::string>([now] { return WindowText(now); }) + "\"");
        ok ? Ok(now) : Cancel(now);
    }
    return WaitBackTo(parent, screen);
}

// ---- a finger's moves ------------------------------------------------------------------------

void WalkSteps::TapOwnersBar(HWND owner, int command, HWND dialog, const std::string& screen) {
    RECT r{};
    // Walks the top-level windows from the front and lets the first one that contains the button's
    // middle decide. If that is not the bar, a finger could not reach the button, and the method
    // ends without a finding.
    const bool reached = Read<bool>([&] {
        HWND bar = CommandBarOf(owner);
        if (!bar || !CommandBarButton(bar, command, &r)) return false;
        // The frontmost window at the button is the bar, unless the dialog's own bar lies over it.
        const POINT p = Centre(r);
        for (HWND h : VisibleTopLevels()) {
            RECT w = ScreenRectOf(h);
            if (!IsIconic(h) && PtInRect(&w, p)) return h == bar;
        }
        return false;
    });
    if (!reached) return;
    TapRect(r);
    // A tap that has no effect is the wanted outcome and records nothing. A menu is checked for
    // first, since one can open while the dialog stays the active window.
    HWND now = Settled();
    const std::string control = "the owner's command bar button " + std::to_string(command);
    if (MenuLevelCount() > 0) {
        Look(screen + ", the owner's menu under it");
        m_record.Add(Finding{screen, "modal", control, "opens a menu while the dialog runs", m_record.LastPicture()});
        CloseMenus(screen);
    } else if (now != dialog) {
        Look(screen + ", after a tap on the owner's menu bar");
        m_record.Add(Finding{screen, "modal", control, "a tap on it left the dialog", m_record.LastPicture()});
    }
}

namespace {

// An edit field the user can type into, and how it takes what is typed.
struct EditField {
    HWND h = nullptr;
    RECT rect{};
    bool digits = false;  // it takes digits only
};
std::vector<EditField> EditFields(HWND window) {
    std::vector<EditField> out;
    const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    for (HWND c : Descendants(window)) {
        if (!IsWindowVisible(c) || !IsWindowEnabled(c) || ClassOf(c) != Utf8(vell::EditClassName())) continue;
        const LONG style = GetWindowLong(c, GWL_STYLE);
        if (style & ES_READONLY) continue;
        // One (partly) off the screen is the "outside" check's; a tap there would land elsewhere.
        RECT r = ScreenRectOf(c), shown;
        // Equal rectangles mean the field lies wholly on the screen. On one 240 wide, a field from
        // x 200 to 250 is cut to 240, differs, and is skipped. An empty rectangle does not
        // intersect and is skipped too.
        if (!IntersectRect(&shown, &r, &screen) || !EqualRect(&shown, &r)) continue;
        out.push_back({c, r, (style & ES_NUMBER) != 0});
    }
    return out;
}

// Stays in UTF-16, so that the positions EM_GETSEL gives can index it directly. The extra unit
// makes room for the terminator and is cut off again.
std::u16string TextOf(HWND h) {
    const int n = GetWindowTextLength(h);
    std::u16string text(size_t(n) + 1, u'\0');
    GetWindowText(h, text.data(), n + 1);
    text.resize(size_t(n));
    return text;
}

// What a hold left open: the menu levels, or a window other than the one held on.
struct Opened {
    bool menu = false;
    HWND window = nullptr;
    RECT rect{};
    std::basic_string<uint32_t> pixels;  // the screen
    int width = 0;
};
// An open menu takes precedence over a new window, and its rectangle spans all levels. With
// neither open, the result holds no pixels and a width of 0, so callers must check menu and window
// before using them.
Opened OpenedNow(HWND before) {
    Opened o;
    std::vector<HWND> menus = MenuLevels();
    if (!menus.empty()) {
        o.menu = true;
        for (HWND m : menus) {
            RECT r = ScreenRectOf(m);
            UnionRect(&o.rect, &o.rect, &r);
        }
    } else if (HWND active = ActiveNow(); active && active != before) {
        o.window = active;
        o.rect = ScreenRectOf(active);
    } else {
        return o;
    }
    int height = 0;
    o.pixels = vell::test::ScreenPixels(&o.width, &height);
    const RECT screen{0, 0, o.width, height};
    // Clipped to the screen so that each point of the rectangle is a valid index into pixels.
    IntersectRect(&o.rect, &o.rect, &screen);
    return o;
}

}  // namespace

// For each field: tap it, read text, selection and limit, type three characters, read again, and
// compare with what that selection should have given. The fields' rectangles are read once at the
// start, so the method returns as soon as a tap leads to another window.
void WalkSteps::TypeIntoEdits(HWND window, const std::string& screen, bool examples) {
    for (const EditField& f : Read<std::vector<EditField>>([window] { return EditFields(window); })) {
        const std::string name = "edit " + std::to_string(Read<int>([&f] { return GetDlgCtrlID(f.h); }));
        auto add = [&](const std::string& detail) {
            Look(screen + ", typing into " + name);
            m_record.Add(Finding{screen, "typing", name, detail, m_record.LastPicture()});
        };
        if (!TapRect(f.rect)) return;
        if (Settled() != window) {
            add("a tap on it opened another window");
            return;
        }
        struct Field {
            bool focused = false;
            std::u16string text;
            DWORD from = 0, to = 0;  // the selection
            size_t limit = 0;
        };
        auto read = [&f] {
            Field now;
            now.focused = GetFocus() == f.h;
            now.text = TextOf(f.h);
            SendMessage(f.h, EM_GETSEL, (WPARAM)&now.from, (LPARAM)&now.to);
            now.limit = (size_t)SendMessage(f.h, EM_GETLIMITTEXT, 0, 0);
            return now;
        };
        const Field tapped = Read<Field>(read);
        if (!tapped.focused) {
            add("a tap on it did not give it the focus");
            continue;
        }
        // A number field takes digits, and may correct the number as it is typed.
        const bool number = f.digits || (!tapped.text.empty() && std::all_of(tapped.text.begin(), tapped.text.end(),
                                                                             [](char16_t c) { return c >= u'0' && c <= u'9'; }));
        const std::u16string typed = number ? u"123" : u"abc";
        // Both ends are held within the text and to is not below from, so the subtraction and the
        // substr calls below cannot go out of range.
        const size_t from = std::min<size_t>(tapped.from, tapped.text.size());
        const size_t to = std::min<size_t>(std::max<size_t>(tapped.to, from), tapped.text.size());
        // The selected text counts as room, because typing replaces it. With five characters and a
        // limit of 6, all selected gives 5 - 5 + 3 = 3 and is tried; with none selected it gives 8
        // and the field is skipped.
        if (tapped.text.size() - (to - from) + typed.size() > tapped.limit) continue;  // no room for it
        // Virtual key codes for letters are the capitals' codes, so 'a' is sent as 'A' and, with
        // no Shift held, types a small letter. Digits are their own codes.
        for (char16_t c : typed) Key(UINT(c >= u'a' ? c - u'a' + 'A' : c));
        const Field got = Read<Field>(read);
        // With "hello" and the selection from 1 to 3, the typed "abc" should give "habclo"; with
        // the caret at 5 it should give "helloabc".
        const std::u16string expected = tapped.text.substr(0, from) + typed + tapped.text.substr(to);
        // A number field may rewrite its text, for example to keep within a maximum, so any result
        // is accepted there if the caret ends up behind the last character with nothing selected.
        const bool corrected = number && got.from == got.text.size() && got.to == got.text.size();
        const std::string typing = "typing \"" + Utf8(typed.c_str()) + "\" into \"" + Utf8(tapped.text.c_str()) + "\"";
        if (examples && !tapped.text.empty() && (from != 0 || to != tapped.text.size()))
            add("the tap left the example text unselected: " + typing + " gave \"" + Utf8(got.text.c_str()) + "\"");
        else if (got.text != expected && !corrected)
            add(typing + " (caret at " + std::to_string(from) + ") gave \"" + Utf8(got.text.c_str()) + "\" (caret at " +
                std::to_string(got.to) + "), not \"" + Utf8(expected.c_str()) + "\"");
        // Takes back as many characters as were typed. A selection that the typing replaced does
        // not return.
        for (size_t i = 0; i < typed.size(); ++i) Key(VK_BACK);
    }
}

// Reads what is open while the pen is still down and again after the lift, and records a finding
// if the lift changed it. The result describes the state after the lift, so a menu that the lift
// closed counts as not opened.
WalkSteps::Held WalkSteps::HoldAndLift(POINT p, HWND before, const std::string& screen) {
    Held held;
    if (!m_ui.Do([p] { vell::test::PenDown(p.x, p.y); })) return held;
    // The gesture's recognition holds the UI thread until the hold time has
    // passed, so its next rest comes after it and after what the hold does.
    const Opened shown = Read<Opened>([before] { return OpenedNow(before); });
    m_ui.Do([p] { vell::test::PenUp(p.x, p.y); });
    Settled();
    const Opened lifted = Read<Opened>([before] { return OpenedNow(before); });
    held.menu = lifted.menu;
    held.window = lifted.window;
    if (!shown.menu && !shown.window) return held;
    const std::string what = shown.menu ? "its menu" : "window \"" + Read<std::string>([&] { return WindowText(shown.window); }) + "\"";
    auto add = [&](const std::string& detail) {
        Look(screen + ", after the lift");
        m_record.Add(Finding{screen, "hold", what, detail, m_record.LastPicture()});
    };
    // This also makes the pixel comparison valid: past this point both pictures have the same
    // width, so one index means the same point in both.
    if (lifted.menu != shown.menu || lifted.window != shown.window || lifted.width != shown.width) {
        add("the lift that ended the hold closed what the hold opened: it chose");
        return held;
    }
    long differing = 0;
    for (int y = shown.rect.top; y < shown.rect.bottom; ++y)
        for (int x = shown.rect.left; x < shown.rect.right; ++x) {
            const size_t at = size_t(y) * size_t(shown.width) + size_t(x);
            if (shown.pixels[at] != lifted.pixels[at]) ++differing;
        }
    const long area = long(shown.rect.right - shown.rect.left) * (shown.rect.bottom - shown.rect.top);
    // One percent is the limit: for a menu of 100 by 80, which is 8000 pixels, 80 differing ones
    // are reported and 79 are not.
    if (differing * 100 >= area)
        add("the lift that ended the hold changed what the hold opened (" + std::to_string(differing) + " of " +
            std::to_string(area) + " pixels): it chose");
    return held;
}

void WalkSteps::Dump(const std::string& screen) {
    // All of it runs in one idle moment, so the lines describe a single state of the window. It
    // goes to stderr only and adds no finding.
    m_ui.Do([&] {
        HWND a = ActiveNow();
        std::fprintf(stderr, "walk: tree of \"%s\": %s \"%s\"\n", screen.c_str(), ClassOf(a).c_str(), WindowText(a).c_str());
        for (HWND c : Descendants(a)) {
            RECT r = ScreenRectOf(c);
            std::fprintf(stderr, "  %s %d \"%s\" %s (%ld,%ld)-(%ld,%ld)\n", ClassOf(c).c_str(), GetDlgCtrlID(c),
                         WindowText(c).c_str(), IsWindowVisible(c) ? "shown" : "hidden", (long)r.left, (long)r.top,
                         (long)r.right, (long)r.bottom);
        }
        if (HWND bar = CommandBarOf(a)) {
            for (const auto& [id, label] : CommandBarButtons(bar))
                std::fprintf(stderr, "  bar button %d \"%s\"\n", id, label.c_str());
        }
    });
}

}  // namespace walk

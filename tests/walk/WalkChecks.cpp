// WalkChecks.cpp: the checks of each screen the walk reaches (WalkChecks.h).
#include "WalkChecks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "WalkDriver.h"
#include "controls/ButtonControl.h"
#include "skincontrols/ColorButton.h"
#include "skincontrols/ColorSlider.h"
#include "skincontrols/ColorStatic.h"
#include "controls/PopupMenu.h"
#include "skincontrols/SkinHostWnd.h"
#include "controls/StaticControl.h"
#include "gdi/Gdi.h"
#include "user/TestDisplay.h"

namespace walk {

namespace {

// A text must stand out from its face at least this much (the contrast
// ratio of the colours' relative luminance; 1 is none, 21 black on white).
// Far below what reading comfortably needs, so only unreadable text fails.
constexpr double kMinContrast = 2.0;
// Two pixels differ clearly when their channels differ by this much in sum.
constexpr int kClearDifference = 60;

// Adds up the distances of the three low bytes and ignores the top one. For 0x102030 and 0x112233
// that is 1 + 2 + 3 = 6; black and white differ by 765.
int Difference(uint32_t a, uint32_t b) {
    int d = 0;
    for (int shift : {0, 8, 16}) d += std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
    return d;
}

// Keeps the pixel loops inside the area. A rectangle wholly beyond an edge comes out reversed,
// which Empty treats as empty and over which the loops do nothing.
RECT Clip(const PixelArea& a, const RECT& r) {
    return RECT{std::max<LONG>(r.left, 0), std::max<LONG>(r.top, 0), std::min<LONG>(r.right, a.width),
                std::min<LONG>(r.bottom, a.height)};
}

bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

RECT Offset(RECT r, int dx, int dy) {
    OffsetRect(&r, dx, dy);
    return r;
}

RECT Inset(RECT r, int dx, int dy) {
    InflateRect(&r, -dx, -dy);
    return r;
}

// Shared edges count as inside, so a control that fills its parent exactly is no finding.
bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

std::string Describe(const RECT& r) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%ld,%ld)-(%ld,%ld)", (long)r.left, (long)r.top, (long)r.right, (long)r.bottom);
    return buf;
}

std::string Hex(uint32_t c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%06X", unsigned(c & 0xFFFFFF));
    return buf;
}

// Strips control characters as well as blanks. The casts matter: where char is signed, UTF-8 bytes
// from 0x80 up would be negative and be stripped as well.
std::string Trimmed(std::string s) {
    while (!s.empty() && (unsigned char)s.back() <= ' ') s.pop_back();
    size_t i = 0;
    while (i < s.size() && (unsigned char)s[i] <= ' ') ++i;
    return s.substr(i);
}

std::string Quoted(const std::string& text) {
    std::string t = Trimmed(text);
    for (char& c : t)
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    // Counted in bytes: 41 become the first 37 and three dots, 40 in all.
    if (t.size() > 40) t = t.substr(0, 37) + "...";
    return " \"" + t + "\"";
}

// A button's face: inside its border (a frame alone is no face).
RECT Face(const RECT& r) {
    // An eighth of each side, but at least 3 pixels. A button of 80 by 24 loses 10 left and right
    // and 3 above and below, which leaves 60 by 18.
    int w = r.right - r.left, h = r.bottom - r.top;
    return Inset(r, std::max(3, w / 8), std::max(3, h / 8));
}

// A window of the screen with the pixels it drew itself.
struct OwnPixels {
    HWND window = nullptr;
    RECT rect{};  // screen
    // Holds the pixels that area points into, so it must not change or move while area is in use.
    std::basic_string<uint32_t> pixels;
    PixelArea area;
    explicit OwnPixels(HWND h) : window(h), rect(ScreenRectOf(h)) {
        pixels = vell::test::WindowPixels(h, &area.width, &area.height);
        area.pixels = pixels.data();
    }
    // A screen rectangle in this window's pixels.
    RECT Local(const RECT& screen) const { return Offset(screen, -rect.left, -rect.top); }
};

// What one look compares: the screen as composed and the record to add to.
struct Look {
    // Belongs to the caller and must outlive the look. Screen coordinates index the composed
    // picture directly, while a window's own pixels need the window's corner subtracted first.
    WalkRecord& record;
    std::string screen;
    std::string picture;
    std::basic_string<uint32_t> composedPixels;
    PixelArea composed;
    RECT screenRect{};

    void Add(const std::string& check, const std::string& control, const std::string& detail) {
        record.Add(Finding{screen, check, control, detail, picture});
    }

    // covered: the screen shows something else than the window drew over r (screen coordinates).
    // Pixels inside an ignored rectangle (screen) do not count.
    void Covered(const OwnPixels& own, const RECT& r, const std::string& control,
                 const std::vector<RECT>& ignored = {}) {
        RECT s;
        // The composed picture is read at screen positions, so the part off the screen has to go
        // first. Points outside the window's own pixels are passed over in the loop.
        IntersectRect(&s, &r, &screenRect);
        if (Empty(s)) return;
        int differing = 0, total = 0;
        POINT first{-1, -1};
        for (int y = s.top; y < s.bottom; ++y)
            for (int x = s.left; x < s.right; ++x) {
                int lx = x - own.rect.left, ly = y - own.rect.top;
                if (lx < 0 || ly < 0 || lx >= own.area.width || ly >= own.area.height) continue;
                const POINT at{x, y};
                if (std::any_of(ignored.begin(), ignored.end(), [&](const RECT& i) { return PtInRect(&i, at); }))
                    continue;
                ++total;
                // The counter moves only for a differing pixel, because && stops before it
                // otherwise. The first such pixel, row by row, is kept for the message.
                if ((composed.At(x, y) & 0xFFFFFF) != (own.area.At(lx, ly) & 0xFFFFFF) && differing++ == 0) first = {x, y};
            }
        // Half a percent of the compared pixels, but at least 3, makes a finding. An area of 4000
        // pixels needs 20. If each pixel was ignored or outside, both counts are 0 and nothing is
        // reported.
        if (differing >= std::max(3, total / 200)) {
            const uint32_t shown = composed.At(first.x, first.y), drawn = own.area.At(first.x - own.rect.left, first.y - own.rect.top);
            Add("covered", control, std::to_string(differing) + " of " + std::to_string(total) + " pixels of " +
                                        Describe(r) + " show another window or the shell (first at " +
                                        std::to_string(first.x) + "," + std::to_string(first.y) + ": " + Hex(shown) +
                                        " where it drew " + Hex(drawn) + ")");
        }
    }

    // outside: r (screen) must lie on the screen and inside bounds (screen).
    bool Outside(const RECT& r, const RECT& bounds, const std::string& control, const char* boundsName) {
        // The result tells the caller to clip the rectangle or leave the control out before
        // looking at its pixels.
        if (Inside(r, screenRect) && Inside(r, bounds)) return false;
        // Being off the screen comes first: the bounds are named only when the rectangle does lie
        // on the screen.
        Add("outside", control, Describe(r) + " is not inside the " +
                                    (Inside(r, screenRect) ? std::string(boundsName) + " " + Describe(bounds)
                                                           : "screen " + Describe(screenRect)));
        return true;
    }

    // blank: the face inside r (screen) is one colour.
    void Blank(const OwnPixels& own, const RECT& r, const std::string& control) {
        RECT local = Clip(own.area, own.Local(r));
        int w = local.right - local.left, h = local.bottom - local.top;
        // Face takes at least 3 pixels from each side, so anything smaller than 6 would turn
        // inside out.
        if (w < 6 || h < 6) return;
        RECT face = Face(local);
        uint32_t main = MainColour(own.area, face);
        // One or two stray pixels do not make a symbol. At least 3 must differ clearly from the
        // commonest colour.
        if (InkPixels(own.area, face, main) < 3)
            Add("blank", control, "its face " + Describe(r) + " is plain " + Hex(main) + ": no symbol, text or picture");
    }

    // cut: a line of a skin control's text was drawn taller than its room.
    void Cut(const CVPStatic& control, const std::string& name) {
        // Both start at 0, so a control that reports no drawn text gives no finding.
        int line = 0, room = 0;
        control.GetDrawnTextFit(&line, &room);
        if (line > room)
            Add("cut", name, "a line of its text is " + std::to_string(line) + " pixels high in " +
                                 std::to_string(room) + ": cut at top and bottom");
    }

    // contrast: the text drawn inside r (screen) stands out from its face.
    void Contrast(const OwnPixels& own, const RECT& r, const std::string& control) {
        RECT local = Clip(own.area, own.Local(r));
        if (Empty(local)) return;
        uint32_t ink = 0, back = 0;
        // The strongest pixel decides, so the paler, smoothed edges of letters do not count
        // against a text.
        double ratio = StrongestContrast(own.area, local, &ink, &back);
        if (ratio < kMinContrast) {
            char buf[160];
            std::snprintf(buf, sizeof buf, "text %s on %s: contrast %.2f (at least %.1f)", Hex(ink).c_str(),
                          Hex(back).c_str(), ratio, kMinContrast);
            Add("contrast", control, buf);
        }
    }
};

// The name is more than a label: WalkRecord::Add tells findings apart by it, and the patterns in
// KnownFaults.h, such as "skin button 15031 *", match it. Changing its form changes both.
std::string ControlName(HWND c) {
    std::string cls = ClassOf(c);
    std::transform(cls.begin(), cls.end(), cls.begin(), [](unsigned char ch) { return (char)std::tolower(ch); });
    // Gives null for a window without a lasting CWnd object. The casts then give null too, and the
    // plain class name stays.
    CWnd* wnd = CWnd::FromHandlePermanent(c);
    if (DYNAMIC_DOWNCAST(CColorButton, wnd)) cls = "skin button";
    else if (DYNAMIC_DOWNCAST(CColorStatic, wnd)) cls = "skin label";
    return cls + " " + std::to_string(GetDlgCtrlID(c)) + Quoted(WindowText(c));
}

RECT ClientOnScreen(HWND h) {
    RECT r{};
    GetClientRect(h, &r);
    // A null target means screen coordinates, and the count 2 converts both corners of the
    // rectangle.
    MapWindowPoints(h, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

bool IsClass(HWND h, const char* name) { return strcasecmp(ClassOf(h).c_str(), name) == 0; }

bool IsGroupBox(HWND h) {
    // The type is a number within the masked bits, not a flag of its own, so it is compared as a
    // whole.
    return IsClass(h, "button") && (GetWindowLong(h, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
}

// Whether a child window shows something of its own: not a group box (a
// frame around others) nor a picture or background (a label without text).
bool Carries(HWND h) {
    if (IsGroupBox(h)) return false;
    CWnd* wnd = CWnd::FromHandlePermanent(h);
    // Must come before the CVPStatic test: a CColorStatic is a CVPStatic too, and an empty label
    // would otherwise count as showing something.
    if (auto* label = DYNAMIC_DOWNCAST(CColorStatic, wnd)) return !Trimmed(Utf8(label->GetText().Str().c_str())).empty();
    if (DYNAMIC_DOWNCAST(CVPStatic, wnd)) return true;
    return !IsClass(h, "static") || !Trimmed(WindowText(h)).empty();
}

// A visible sibling in front of c (earlier in the z-order) that shows
// something of its own over a quarter or more of c's face, or null. Which
// of two such siblings shows depends on which painted last.
HWND SiblingInFront(HWND c, const RECT& r) {
    // Measured on the face, so a neighbour that only touches the border does not count.
    const RECT face = Face(r);
    const long area = long(face.right - face.left) * (face.bottom - face.top);
    if (area <= 0) return nullptr;
    // GW_HWNDPREV walks towards the front, so only siblings above c are seen.
    for (HWND s = GetWindow(c, GW_HWNDPREV); s; s = GetWindow(s, GW_HWNDPREV)) {
        if (!IsWindowVisible(s) || !Carries(s)) continue;
        RECT over, sr = ScreenRectOf(s);
        // Multiplying by 4 avoids the rounding of a division. For a face of 60 by 18, 1080 pixels,
        // an overlap of 270 is enough.
        if (IntersectRect(&over, &sr, &face) && long(over.right - over.left) * (over.bottom - over.top) * 4 >= area)
            return s;
    }
    return nullptr;
}

// The child windows of the window the user acts on.
void CheckChildren(Look& look, const OwnPixels& own, bool coverCheck) {
    for (HWND c : Descendants(own.window)) {
        if (!IsWindowVisible(c)) continue;
        const std::string name = ControlName(c);
        RECT r = ScreenRectOf(c);
        if (Empty(r)) continue;
        HWND parent = GetParent(c);
        RECT bounds = ClientOnScreen(parent);
        // A control that sticks out is reported once here. The checks below then judge only its
        // visible part, or nothing if none is left.
        if (look.Outside(r, bounds, name, "parent's client area")) {
            IntersectRect(&r, &r, &bounds);
            IntersectRect(&r, &r, &look.screenRect);
            if (Empty(r)) continue;
        }
        // The child's place is looked up in the pixels of the window passed in, not in a picture
        // of its own.
        if (coverCheck) look.Covered(own, r, name);
        if (HWND front = Carries(c) ? SiblingInFront(c, r) : nullptr) {
            // What shows there is the sibling's, not the control's.
            look.Add("covered", name, ControlName(front) + " " + Describe(ScreenRectOf(front)) + " lies over it");
            continue;
        }
        CWnd* wnd = CWnd::FromHandlePermanent(c);
        const DWORD style = (DWORD)GetWindowLong(c, GWL_STYLE);
        // The wrapper object is asked before the window class, so a skin control is judged by its
        // own text and symbol whatever its class is called.
        if (auto* button = DYNAMIC_DOWNCAST(CColorButton, wnd)) {
            look.Blank(own, r, name);
            // A button with a symbol is left out, since its text need not be what is drawn. Face
            // keeps the border's colour from passing for ink.
            if (!Trimmed(Utf8(button->GetText().Str().c_str())).empty() && !button->GetSymbol()) look.Contrast(own, Face(r), name);
        } else if (auto* label = DYNAMIC_DOWNCAST(CColorStatic, wnd)) {
            look.Cut(*label, name);
            if (!Trimmed(Utf8(label->GetText().Str().c_str())).empty()) look.Contrast(own, r, name);
        } else if (IsClass(c, "button")) {
            const DWORD type = style & BS_TYPEMASK;
            const bool text = !Trimmed(WindowText(c)).empty();
            if (type == BS_GROUPBOX) continue;
            if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_OWNERDRAW) {
                look.Blank(own, r, name);
                if (text && !(style & (BS_ICON | BS_BITMAP))) look.Contrast(own, Face(r), name);
            } else if (text) {
                // A check box or radio button: the text beside its box.
                int box = std::min<int>(r.bottom - r.top, (r.right - r.left) / 3) + 2;
                RECT t = r;
                // BS_LEFTTEXT puts the text left of the box, so the strip to leave out is on the
                // right.
                if (style & BS_LEFTTEXT) t.right -= box;
                else t.left += box;
                look.Contrast(own, t, name);
            }
        } else if (IsClass(c, "static")) {
            const DWORD type = style & SS_TYPEMASK;
            bool textType = type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT || type == SS_SIMPLE ||
                            type == SS_LEFTNOWORDWRAP;
            if (textType && !Trimmed(WindowText(c)).empty()) look.Contrast(own, r, name);
        } else if (IsClass(c, "edit")) {
            // The inset keeps the edit's frame out, which could otherwise supply the contrast its
            // text lacks.
            if (!Trimmed(WindowText(c)).empty()) look.Contrast(own, Inset(r, 2, 2), name);
        }
    }
}

// Radio buttons of one parent: each group (from a WS_GROUP mark, or a
// control of another kind, to the next) shows one choice.
void CheckRadioGroups(Look& look, HWND parent) {
    std::vector<HWND> group;
    auto close = [&] {
        std::vector<HWND> shown;
        // Hidden and disabled buttons offer no choice. A group with fewer than two left is not
        // judged.
        for (HWND h : group)
            if (IsWindowVisible(h) && IsWindowEnabled(h)) shown.push_back(h);
        if (shown.size() >= 2 &&
            std::none_of(shown.begin(), shown.end(), [](HWND h) { return SendMessage(h, BM_GETCHECK, 0, 0) == BST_CHECKED; }))
            look.Add("radio", ControlName(shown.front()), "none of its group's " + std::to_string(shown.size()) +
                                                              " choices is ticked");
        group.clear();
    };
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        const DWORD style = (DWORD)GetWindowLong(c, GWL_STYLE);
        const DWORD type = style & BS_TYPEMASK;
        bool radio = IsClass(c, "button") && (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON);
        // Closing comes before adding, so a button with WS_GROUP starts the new group. With marks
        // on the first and third of four buttons the groups are 1, 2 and 3, 4.
        if (!radio || (style & WS_GROUP)) close();
        if (radio) group.push_back(c);
        // Each call has its own list, so the buttons inside a child window do not mix with those
        // of its parent.
        CheckRadioGroups(look, c);
    }
    // Nothing follows the last group, so it has to be closed here or it would go unchecked.
    close();
}

// The windowless controls a skin host (the player's or the editor's frame) draws.
void CheckSkinHost(Look& look, const OwnPixels& own, bool coverCheck) {
    auto* host = DYNAMIC_DOWNCAST(CSkinHostWnd, CWnd::FromHandlePermanent(own.window));
    // Other windows have no windowless controls, so the caller need not ask what kind it holds.
    if (!host) return;
    const RECT client = ClientOnScreen(own.window);
    for (int i = 0; i < host->m_drawables.GetSize(); ++i) {
        // This cast is not checked at run time: m_drawables must hold CVPStatic objects only.
        auto* control = static_cast<CVPStatic*>(host->m_drawables[i]);
        RECT r;
        control->GetRect(&r);
        // The controls keep their rectangles in the frame's client area, while the checks work in
        // screen coordinates.
        MapWindowPoints(own.window, nullptr, reinterpret_cast<POINT*>(&r), 2);
        if (Empty(r)) continue;
        std::string name;
        auto* button = dynamic_cast<CColorButton*>(control);
        auto* label = dynamic_cast<CColorStatic*>(control);
        CString text = button ? button->GetText() : label ? label->GetText() : CString();
        int command = button ? button->GetCommand() : label ? label->GetCommand() : 0;
        if (button) name = "skin button " + std::to_string(command) + Quoted(Utf8(text.Str().c_str()));
        else if (label) name = "skin label " + std::to_string(command) + Quoted(Utf8(text.Str().c_str()));
        else if (dynamic_cast<CColorSlider*>(control)) name = "skin slider " + Describe(r);
        else name = "skin control " + Describe(r);
        if (look.Outside(r, client, name, "frame's client area")) {
            IntersectRect(&r, &r, &client);
            IntersectRect(&r, &r, &look.screenRect);
            if (Empty(r)) continue;
        }
        // A label without text or command is background (the frame's own command bar may lie over it).
        const bool carries = button || command > 0 || !Trimmed(Utf8(text.Str().c_str())).empty();
        // Sliders and other controls have neither text nor command here, so they are not compared
        // for covering.
        if (coverCheck && carries) look.Covered(own, r, name);
        look.Cut(*control, name);
        if (button && command > 0) look.Blank(own, r, name);
        if ((button || label) && !Trimmed(Utf8(text.Str().c_str())).empty() && !(button && button->GetSymbol()))
            look.Contrast(own, button ? Face(r) : r, name);
    }
}

// The buttons of a command bar.
void CheckCommandBar(Look& look, HWND bar) {
    OwnPixels own(bar);
    const RECT client = ClientOnScreen(bar);
    int n = (int)SendMessage(bar, TB_BUTTONCOUNT, 0, 0);
    for (int i = 0; i < n; ++i) {
        TBBUTTON b{};
        SendMessage(bar, TB_GETBUTTON, (WPARAM)i, (LPARAM)&b);
        if ((b.fsStyle & TBSTYLE_SEP) || (b.fsState & TBSTATE_HIDDEN) || !b.idCommand) continue;
        RECT r{};
        // This message takes the button's position, while the text below is asked for by command
        // id.
        if (!SendMessage(bar, TB_GETITEMRECT, (WPARAM)i, (LPARAM)&r)) continue;
        MapWindowPoints(bar, nullptr, reinterpret_cast<POINT*>(&r), 2);
        char16_t label[256] = {};
        SendMessage(bar, TB_GETBUTTONTEXT, (WPARAM)b.idCommand, (LPARAM)label);
        std::string name = "bar button " + std::to_string(b.idCommand) + Quoted(Utf8(label));
        // A button outside the bar is reported and left at that. Unlike the child windows it is
        // not clipped and judged further.
        if (look.Outside(r, client, name, "command bar")) continue;
        look.Covered(own, r, name);
        look.Blank(own, r, name);
    }
}

// The items of a shown menu level.
// beyond: the levels opened beyond this level's own submenu (they may lie over it).
void CheckMenuLevel(Look& look, HWND level, const std::vector<RECT>& beyond) {
    OwnPixels own(level);
    HMENU menu = reinterpret_cast<HMENU>(SendMessage(level, MN_GETHMENU, 0, 0));
    if (!menu) return;
    int n = GetMenuItemCount(menu);
    for (int i = 0; i < n; ++i) {
        UINT state = GetMenuState(menu, (UINT)i, MF_BYPOSITION);
        if (state & MF_SEPARATOR) continue;
        const bool popup = (state & MF_POPUP) != 0;
        if (popup) state &= 0xFF;
        char16_t text[256] = {};
        // 255 characters leave room for the closing zero, and the cleared array stays an empty
        // text if nothing is written.
        GetMenuString(menu, (UINT)i, text, 255, MF_BYPOSITION);
        // A submenu gets 0, and the grey check below skips 0: only an item with a command of its
        // own is reported for being grey.
        UINT id = popup ? 0 : GetMenuItemID(menu, i);
        std::string name = std::string(popup ? "submenu" : "menu item ") + (popup ? "" : std::to_string(id)) + Quoted(Utf8(text));
        RECT r{};
        if (!GetMenuItemRect(nullptr, menu, (UINT)i, &r)) continue;
        const bool grey = (state & (MF_GRAYED | MF_DISABLED)) != 0;
        if (grey && id != 0) look.Add("grey", name, "grey although it has a command");
        if (look.Outside(r, look.screenRect, name, "screen")) {
            IntersectRect(&r, &r, &look.screenRect);
            if (Empty(r)) continue;
        }
        // A submenu that finds no room beside its parent may lie over the
        // parent's trailing part, as the device's menus do, or over the
        // levels beyond its parent: what its parent must keep in view is
        // where each label begins (its first quarter: the check-mark column
        // and the first letters).
        RECT lead = r;
        // An item 120 pixels wide is compared over its first 30 only.
        lead.right = lead.left + (lead.right - lead.left) / 4;
        look.Covered(own, lead, name, beyond);
        // Grey items are meant to be pale, so their contrast is not measured.
        if (!grey) look.Contrast(own, Inset(r, 2, 1), name);
    }
}

}  // namespace

// ---- pixel measures ---------------------------------------------------------------------------

uint32_t MainColour(const PixelArea& a, const RECT& r0) {
    RECT r = Clip(a, r0);
    std::unordered_map<uint32_t, int> counts;
    uint32_t best = 0;
    // Starting below zero lets the first pixel set the result. An empty area has none and gives 0,
    // which is black.
    int bestCount = -1;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            uint32_t c = a.At(x, y) & 0xFFFFFF;
            // Only a higher count replaces the best, so of two equally common colours the one that
            // reached the count first wins.
            if (int n = ++counts[c]; n > bestCount) bestCount = n, best = c;
        }
    return best;
}

int InkPixels(const PixelArea& a, const RECT& r0, uint32_t colour) {
    RECT r = Clip(a, r0);
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (Difference(a.At(x, y), colour) > kClearDifference) ++n;
    return n;
}

double ContrastRatio(uint32_t a, uint32_t b) {
    // Undoes the sRGB curve for each channel and adds them with the weights of the eye, green most
    // and blue least. White gives 1 and black 0.
    auto luminance = [](uint32_t c) {
        auto channel = [](int v) {
            double s = v / 255.0;
            return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(int((c >> 16) & 0xFF)) + 0.7152 * channel(int((c >> 8) & 0xFF)) +
               0.0722 * channel(int(c & 0xFF));
    };
    double la = luminance(a), lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. Black and
    // white give 1.05 / 0.05 = 21, equal colours 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double StrongestContrast(const PixelArea& a, const RECT& r0, uint32_t* ink, uint32_t* back) {
    RECT r = Clip(a, r0);
    uint32_t main = MainColour(a, r);
    // An area of one colour keeps 1 and reports the same colour as ink and back. That is below
    // kMinContrast, so a text that was not drawn at all is found too.
    double best = 1;
    uint32_t bestInk = main;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (double c = ContrastRatio(a.At(x, y), main); c > best) best = c, bestInk = a.At(x, y) & 0xFFFFFF;
    if (ink) *ink = bestInk;
    if (back) *back = main;
    return best;
}

// ---- the record ------------------------------------------------------------------------------

WalkRecord::WalkRecord(std::string outDir) : m_outDir(std::move(outDir)) {}

void WalkRecord::Add(Finding f) {
    // Screen, check and control together identify a finding. Detail and picture are not compared,
    // so a screen visited again keeps its first report.
    for (const Finding& seen : m_findings)
        if (seen.screen == f.screen && seen.check == f.check && seen.control == f.control) return;
    m_findings.push_back(std::move(f));
}

void WalkRecord::CompareWithReference(const std::string& folder, const std::string& name) {
    const std::string reference = folder + "/" + name + ".png";
    // With the variable set to 1 the last picture becomes the new reference and nothing is
    // compared. Look must have saved a picture before.
    if (const char* u = std::getenv("VELL_UPDATE_FIXTURES"); u && *u == '1') {
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(m_lastPicture, reference, std::filesystem::copy_options::overwrite_existing);
        return;
    }
    auto ref = vell::LoadSurfacePng(reference.c_str());
    auto got = vell::LoadSurfacePng(m_lastPicture.c_str());
    if (!ref || !got) return Add(Finding{name, "reference", "", "missing " + reference, m_lastPicture});
    if (ref->Width() != got->Width() || ref->Height() != got->Height())
        return Add(Finding{name, "reference", "", "another size than " + reference, m_lastPicture});
    long differing = 0;
    // Pixels must match exactly here, without the allowance of kClearDifference. What is tolerated
    // is their number: at 240 by 320, 76800 pixels, 768 differing ones make a finding.
    for (int y = 0; y < ref->Height(); ++y)
        for (int x = 0; x < ref->Width(); ++x)
            if (got->GetPixel(x, y) != ref->GetPixel(x, y)) ++differing;
    const long total = long(ref->Width()) * ref->Height();
    if (differing >= total / 100)
        Add(Finding{name, "reference", "", std::to_string(differing) + " of " + std::to_string(total) +
                                               " pixels differ from " + reference, m_lastPicture});
}

void WalkRecord::Fail(const std::string& screen, const std::string& what) {
    // The control stays empty, so Add keeps one such failure for each screen: a second one with
    // other words is dropped.
    Add(Finding{screen, "walk", "", what, m_lastPicture});
}

// Saves the picture first, so that each finding can name it, then takes the composed pixels and
// chooses what to check. Open menus are checked alone. Otherwise the active window goes through
// the skin, child and radio checks, and its command bar, if it has one, through its own. Returns
// the picture's path in each case.
std::string WalkRecord::Look(const std::string& screen) {
    std::string slug;
    // Each character that is no letter or digit becomes its own dash: "Sleep timer / Alarm" gives
    // "sleep-timer---alarm". The running number in front keeps two visits to one screen apart.
    for (char c : screen) slug += std::isalnum((unsigned char)c) ? (char)std::tolower((unsigned char)c) : '-';
    char number[8];
    std::snprintf(number, sizeof number, "%03d-", ++m_count);
    m_lastPicture = m_outDir + "/" + number + slug + ".png";
    vell::test::SaveScreen(m_lastPicture);

    // The qualified name is needed because inside this class Look means the method.
    walk::Look look{*this, screen, m_lastPicture};
    look.composedPixels = vell::test::ScreenPixels(&look.composed.width, &look.composed.height);
    look.composed.pixels = look.composedPixels.data();
    look.screenRect = RECT{0, 0, look.composed.width, look.composed.height};

    std::vector<HWND> menus = MenuLevels();
    if (!menus.empty()) {
        // The menu is what the user acts on; the window under it is covered by it.
        for (size_t i = 0; i < menus.size(); ++i) {
            std::vector<RECT> beyond;
            // Level i + 1 is the submenu of level i and is still checked against it. Of three open
            // levels only the first has one beyond, the third.
            for (size_t k = i + 2; k < menus.size(); ++k) beyond.push_back(ScreenRectOf(menus[k]));
            CheckMenuLevel(look, menus[i], beyond);
        }
        return m_lastPicture;
    }
    HWND active = GetActiveWindow();
    // The active window may be missing or hidden while another one is shown, so the front window
    // stands in before the walk reports a failure.
    if (!active || !IsWindowVisible(active)) active = FrontWindow();
    if (!active) {
        Fail(screen, "no window is shown");
        return m_lastPicture;
    }
    OwnPixels own(active);
    look.Outside(own.rect, look.screenRect, ControlName(active), "screen");
    CheckSkinHost(look, own, true);
    CheckChildren(look, own, true);
    CheckRadioGroups(look, active);
    if (HWND bar = CommandBarOf(active)) CheckCommandBar(look, bar);
    return m_lastPicture;
}

bool WalkRecord::Write(const std::string& path) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // Tabs separate the fields and line ends the findings, so neither may occur inside a field.
    // Read relies on five fields a line.
    auto clean = [](std::string s) {
        for (char& c : s)
            if (c == '\t' || c == '\n' || c == '\r') c = ' ';
        return s;
    };
    for (const Finding& f : m_findings)
        out << clean(f.screen) << '\t' << clean(f.check) << '\t' << clean(f.control) << '\t' << clean(f.detail) << '\t'
            << clean(f.picture) << '\n';
    return out.good();
}

std::vector<Finding> WalkRecord::Read(const std::string& path) {
    std::vector<Finding> out;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::stringstream ss(line);
        std::string field;
        while (std::getline(ss, field, '\t')) fields.push_back(field);
        // getline gives no last field when a line ends with a tab, as it does for a finding
        // without a picture. Filling up to five keeps the indexes below valid and drops extra
        // fields.
        fields.resize(5);
        out.push_back(Finding{fields[0], fields[1], fields[2], fields[3], fields[4]});
    }
    return out;
}

}  // namespace walk

// WmpButtonWnd.cpp: the hidden media-player window.
#include "frame/WmpButtonWnd.h"

#include <utility>

#include "frame/MainFrame.h"
#include "PlayerMessages.h"
#include "registry/Registry.h"
#include "text/SplitString.h"
#include "text/TextFile.h"
#include "VellPlayerApp.h"

// Receives keys and taps meant for the platform's media player and turns them into player input.
// Create registers the class, makes the window and loads the button rectangles from the skin file
// that the registry names. After that, queued messages arrive through PreTranslateMessage and
// directly sent ones through WindowProc; both share OnButtonTap and m_buttons. Each path asks
// ReadyFrame anew, because the frame's window may not exist yet or any more.
CWmpButtonWnd* g_wmpButtonWnd = nullptr;

namespace {

const WCHAR kClassName[] = u"WMP for Mobile Devices";
const WCHAR kTitle[] = u"Windows Media";
// Index b means the same button here, in kButtonCommands and in m_buttons, so all three must keep
// the order of the Button enum.
const WCHAR* const kButtonNames[CWmpButtonWnd::ButtonCount] = {u"PlayPause", u"Prev", u"Next", u"VolumeUp",
                                                               u"VolumeDown"};
const UINT kButtonCommands[CWmpButtonWnd::ButtonCount] = {ID_PLAY_PAUSE, ID_PREVIOUS_TRACK, ID_NEXT_TRACK,
                                                          ID_VOLUME_UP, ID_VOLUME_DOWN};
// A number of a button line: at most nine digits, so that x + width stays an int.
constexpr int kMaxDigits = 9;

bool IsBlank(WCHAR c) { return c == u' ' || c == u'\t'; }
bool IsDigit(WCHAR c) { return c >= u'0' && c <= u'9'; }

// The number at pos (blanks before and after it skipped); pos ends behind it.
bool ReadNumber(const CString& line, int& pos, int& value) {
    int n = line.GetLength();
    while (pos < n && IsBlank(line[pos])) ++pos;
    int start = pos;
    value = 0;
    while (pos < n && IsDigit(line[pos]) && pos - start < kMaxDigits) value = value * 10 + (line[pos++] - u'0');
    // Fails on no digit, and also on a tenth digit, so that a longer number is refused instead of
    // being cut to its first nine.
    if (pos == start || (pos < n && IsDigit(line[pos]))) return false;
    while (pos < n && IsBlank(line[pos])) ++pos;
    return true;
}

// "<name> ... x, y, width, height": x is the number just before the first ",".
bool ParseButtonRect(const CString& line, RECT& rect) {
    int comma = line.Find(u',');
    if (comma < 0) return false;
    // Reads x backwards from the comma, since the text between the name and x is free. "Prev a 10,
    // 20, 30, 40" gives x = 10 and then the values 20, 30, 40.
    int end = comma;
    while (end > 0 && IsBlank(line[end - 1])) --end;
    int start = end;
    while (start > 0 && IsDigit(line[start - 1])) --start;
    if (start == end || end - start > kMaxDigits) return false;
    int x = 0;
    for (int i = start; i < end; ++i) x = x * 10 + (line[i] - u'0');
    int values[3];
    int pos = comma + 1;
    for (int i = 0; i < 3; ++i) {
        if (!ReadNumber(line, pos, values[i])) return false;
        if (i < 2) {
            if (pos >= line.GetLength() || line[pos] != u',') return false;
            ++pos;
        }
    }
    // Width and height become the right and bottom edges: 10, 20, 30, 40 gives left 10, top 20,
    // right 40, bottom 60.
    rect = RECT{x, values[0], x + values[1], values[0] + values[2]};
    return true;
}

// The lines of a text file, trimmed; FALSE when it cannot be read.
BOOL ReadLines(const CString& path, CStringArray& lines) {
    CString text;
    if (!ReadTextFile(path, text, 0)) return FALSE;
    SplitString(text, u'\n', lines, TRUE);
    return TRUE;
}

// The media-player skin file for the orientation word; empty when none is set.
CString FindSkinFile(const CString& orientation) {
    const WCHAR kSkins[] = u"Software\\Microsoft\\MediaPlayer\\Skins";
    const WCHAR kParameters[] = u"Software\\Microsoft\\Windows Media Player\\Parameters";
    const std::pair<const WCHAR*, CString> places[] = {
        {kSkins, u"Last" + orientation + u"Skin"},
        {kSkins, u"Default" + orientation + u"Skin"},
        {kParameters, u"Last" + orientation + u"Skin"},
        {kParameters, u"Default" + orientation + u"Skin"},
        {kParameters, u"SkinFile"},
    };
    // The first non-empty value wins: "Last" before "Default" under each key, and SkinFile, which
    // knows no orientation, at the end.
    for (const auto& [key, value] : places) {
        CString path;
        if (vell::RegReadString(HKEY_LOCAL_MACHINE, key, value, path) && !path.IsEmpty()) return path;
    }
    return CString();
}

// The player's frame once its window is made; null before and after.
CMainFrame* ReadyFrame() { return theApp.m_pFrame && theApp.m_pFrame->m_hWnd ? theApp.m_pFrame : nullptr; }

}  // namespace

BOOL CWmpButtonWnd::Create() {
    WNDCLASS wc{};
    // Registering a class name twice fails, so an existing class is used as it is.
    if (!::GetClassInfo(nullptr, kClassName, &wc)) {
        wc.lpfnWndProc = &CWnd::AfxWndProc;
        wc.lpszClassName = kClassName;
        if (!::RegisterClass(&wc)) return FALSE;
    }
    // Without WS_VISIBLE the window stays hidden; placed at 0, 0 without a border, its client
    // coordinates equal screen coordinates.
    if (!CreateEx(0, kClassName, kTitle, WS_POPUP, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                  GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr))
        return FALSE;
    ReadSkinButtons();
    return TRUE;
}

void CWmpButtonWnd::ReadSkinButtons() {
    static const WCHAR* const kOrientations[] = {u"Portrait", u"Landscape", u"Square"};
    CMainFrame* frame = ReadyFrame();
    BYTE orientation = frame && frame->m_orientation < 3 ? frame->m_orientation : 0;
    // Cleared first, so that each early return below leaves empty rectangles, which no point can
    // hit.
    for (RECT& r : m_buttons) r = RECT{};

    CString path = FindSkinFile(kOrientations[orientation]);
    CStringArray lines;
    if (path.IsEmpty() || !ReadLines(path, lines)) return;
    // A skin file may only point to the real one.
    if (lines.GetSize() <= 2 && lines[0].Find(u'#') >= 0) {
        // The path is what follows the first "#": "12#\a.skn" gives "\a.skn". Only one such step
        // is followed.
        CString real = lines[0].Mid(lines[0].Find(u'#') + 1);
        real.Trim();
        if (!ReadLines(real, lines)) return;
    }

    bool inButtons = false;
    for (int i = 0; i < lines.GetSize(); ++i) {
        const CString& line = lines[i];
        if (line == u"[ Buttons ]") {
            inButtons = true;
            continue;
        }
        if (line.Left(2) == u"[ ") inButtons = false;
        if (!inButtons) continue;
        int button = -1;
        // Matching by prefix is enough, as no button name begins another. If a button has several
        // valid lines, the last one counts.
        for (int b = 0; b < ButtonCount; ++b)
            if (line.Left(CString(kButtonNames[b]).GetLength()) == kButtonNames[b]) button = b;
        RECT rect;
        if (button >= 0 && ParseButtonRect(line, rect)) m_buttons[button] = rect;
    }
}

void CWmpButtonWnd::OnButtonTap(int x, int y) {
    CMainFrame* frame = ReadyFrame();
    if (!frame) return;
    POINT point{x, y};
    // PtInRect leaves out the right and bottom edges: with right 40, x = 39 hits and x = 40 does
    // not. Posting lets this handler return before the command runs.
    for (int b = 0; b < ButtonCount; ++b)
        if (::PtInRect(&m_buttons[b], point)) frame->PostMessage(WM_COMMAND, kButtonCommands[b]);
}

LRESULT CWmpButtonWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    CMainFrame* frame = ReadyFrame();
    if ((message == WM_KEYDOWN || message == WM_KEYUP) && frame) frame->SendMessage(message, wParam, lParam);
    else if (message == WM_LBUTTONDOWN) OnButtonTap((SHORT)LOWORD(lParam), (SHORT)HIWORD(lParam));
    return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CWmpButtonWnd::PreTranslateMessage(MSG* pMsg) {
    switch (pMsg->message) {
    case WM_KEYDOWN:
    case WM_KEYUP: {
        CMainFrame* frame = ReadyFrame();
        if (!frame) return TRUE;
        frame->ShowWindow(SW_MINIMIZE);
        // The low word of lParam is the repeat count and the high word the key flags; 0x4000 marks
        // the key as down before, as it is at a release.
        UINT repeat = LOWORD(pMsg->lParam), flags = HIWORD(pMsg->lParam);
        if (pMsg->message == WM_KEYDOWN) frame->OnKeyDown((UINT)pMsg->wParam, repeat, flags);
        else frame->OnKeyUp((UINT)pMsg->wParam, repeat, flags | 0x4000);
        return TRUE;
    }
    case WM_LBUTTONDOWN:
        // The SHORT casts keep the sign of coordinates left of or above the window: 0xFFFF becomes
        // -1, not 65535.
        OnButtonTap((SHORT)LOWORD(pMsg->lParam), (SHORT)HIWORD(pMsg->lParam));
        return TRUE;
    default: return FALSE;
    }
}

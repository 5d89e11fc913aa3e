// ConfigHost.cpp: the message pump and the modal driver of the plug-in's tests.
#include "ConfigHost.h"

#include <chrono>

#include "controls/Controls.h"

namespace config_test {

bool PumpUntil(const std::function<bool()>& done, int capMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(capMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        // With no handles this waits for messages alone, at most 20 ms, so done() and the time
        // limit are looked at again even when the queue stays empty.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        MSG m;
        // Through the class library's pump, so that dialogs see their keys first.
        while (PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE)) {
            if (m.message == WM_QUIT) return false;
            AfxPumpMessage();
        }
    }
    return true;
}

namespace {
// Proc is static and finds its driver here. The driver built last is the one served; destroying a
// driver clears the pointer and does not bring an earlier one back.
ModalDriver* g_driver = nullptr;
}

ModalDriver::ModalDriver() {
    static bool registered = false;
    if (!registered) {
        WNDCLASS wc{};
        wc.lpfnWndProc = Proc;
        wc.lpszClassName = u"ConfigModalDriver";
        RegisterClass(&wc);
        registered = true;
    }
    m_hWnd = CreateWindow(u"ConfigModalDriver", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    g_driver = this;
}

ModalDriver::~ModalDriver() {
    DestroyWindow(m_hWnd);
    g_driver = nullptr;
}

void ModalDriver::Next(std::function<void(HWND)> drive) {
    m_drive = std::move(drive);
    // Posted, not called: the caller goes on into the export, and the modal loop there dispatches
    // the message, so drive runs inside that loop.
    PostMessage(m_hWnd, WM_APP + 1, 0, 0);
}

LRESULT CALLBACK ModalDriver::Proc(HWND h, UINT message, WPARAM w, LPARAM l) {
    if ((message == WM_APP + 1 || message == WM_TIMER) && g_driver) {
        HWND dialog = GetActiveWindow();
        // Not yet inside the next modal loop: look again once the queue has
        // run (a timer, so that injected input is not starved by posts).
        if (!dialog || dialog == h || dialog == g_driver->m_last) {
            SetTimer(h, 1, 1, nullptr);
            return 0;
        }
        KillTimer(h, 1);
        g_driver->ran = true;
        // Keeps the next step off the dialog just handled. When a message box opens over a dialog,
        // is handled and closes, m_last is the box, so the dialog counts as new again.
        g_driver->m_last = dialog;
        // Moved out before the call because drive may call Next, as Script does, which would
        // replace the function while it runs.
        std::function<void(HWND)> drive = std::move(g_driver->m_drive);
        if (drive) drive(dialog);
        return 0;
    }
    return DefWindowProc(h, message, w, l);
}

std::u16string WindowText(HWND window) {
    char16_t text[4096] = {};
    GetWindowText(window, text, 4096);
    return text;
}

}  // namespace config_test

namespace config_test {

std::vector<std::u16string> ListRows(HWND list) {
    std::vector<std::u16string> rows;
    const int count = (int)SendMessage(list, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
        // LB_GETTEXT also writes a terminator: "mp3\tAudio File" has 14 characters and needs 15,
        // and the last is cut off again below.
        std::u16string text((size_t)SendMessage(list, LB_GETTEXTLEN, i, 0) + 1, u'\0');
        SendMessage(list, LB_GETTEXT, i, (LPARAM)text.data());
        text.resize(text.size() - 1);
        rows.push_back(text);
    }
    return rows;
}

std::vector<std::u16string> ComboEntries(HWND combo) {
    std::vector<std::u16string> entries;
    const int count = (int)SendMessage(combo, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
        std::u16string text((size_t)SendMessage(combo, CB_GETLBTEXTLEN, i, 0) + 1, u'\0');
        SendMessage(combo, CB_GETLBTEXT, i, (LPARAM)text.data());
        text.resize(text.size() - 1);
        entries.push_back(text);
    }
    return entries;
}

std::u16string ComboSelection(HWND combo) {
    const int index = (int)SendMessage(combo, CB_GETCURSEL, 0, 0);
    return index < 0 ? u"" : ComboEntries(combo)[index];
}

void SelectRow(HWND dialog, int listId, int row) {
    HWND list = GetDlgItem(dialog, listId);
    SendMessage(list, LB_SETCURSEL, row, 0);
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(listId, LBN_SELCHANGE), (LPARAM)list);
}

void ChooseEntry(HWND dialog, int comboId, const std::u16string& text) {
    HWND combo = GetDlgItem(dialog, comboId);
    const int index = (int)SendMessage(combo, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)text.c_str());
    // A missing entry leaves only this function, before CB_SETCURSEL with -1 could clear the
    // selection; the calling script step goes on.
    ASSERT_GE(index, 0) << vell::ToUtf8(text);
    SendMessage(combo, CB_SETCURSEL, index, 0);
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(comboId, CBN_SELCHANGE), (LPARAM)combo);
}

// Returns after the handler has finished, including any nested modal window it ran. id must fit 16
// bits, as the high word is the notification code.
void Command(HWND dialog, int id) { SendMessage(dialog, WM_COMMAND, id, 0); }

}  // namespace config_test

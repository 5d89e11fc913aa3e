// ConfigHost.cpp: the message pump and the modal driver of the plug-in's tests.
#include "ConfigHost.h"

#include <chrono>

namespace config_test {

bool PumpUntil(const std::function<bool()>& done, int capMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(capMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }
    return true;
}

namespace {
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
    PostMessage(m_hWnd, WM_APP + 1, 0, 0);
}

LRESULT CALLBACK ModalDriver::Proc(HWND h, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_APP + 1 && g_driver) {
        HWND dialog = GetActiveWindow();
        // Not yet inside the next modal loop: ask again.
        if (!dialog || dialog == h || dialog == g_driver->m_last) {
            PostMessage(h, WM_APP + 1, 0, 0);
            return 0;
        }
        g_driver->ran = true;
        g_driver->m_last = dialog;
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

// MessageHook.cpp: the forwarding of PostMessage, SendMessage and IsWindow.
#include "kernel/MessageHook.h"

#include <atomic>

namespace vell {
namespace {
// Only the pointer is atomic. A thread that loaded it just before a swap still calls through the
// old record, so that record must outlive such calls.
std::atomic<const MessageHooks*> g_hooks{nullptr};
}

// Swaps in one step, so no installation by another thread can slip in between and go missing from
// the returned value.
const MessageHooks* SetMessageHooks(const MessageHooks* hooks) { return g_hooks.exchange(hooks); }

const MessageHooks* GetMessageHooks() { return g_hooks.load(); }

}  // namespace vell

namespace {
constexpr DWORD kErrorInvalidWindowHandle = 1400;  // the platform's ERROR_INVALID_WINDOW_HANDLE
}

BOOL PostMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    // Loaded once: the null checks and the call must use the same record even if hooks change
    // meanwhile.
    const vell::MessageHooks* h = vell::GetMessageHooks();
    if (!h || !h->postMessage) {
        SetLastError(kErrorInvalidWindowHandle);
        return FALSE;
    }
    return h->postMessage(hWnd, Msg, wParam, lParam);
}

BOOL PostMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) { return PostMessageW(hWnd, Msg, wParam, lParam); }

LRESULT SendMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    const vell::MessageHooks* h = vell::GetMessageHooks();
    if (!h || !h->sendMessage) {
        // A hook may also return 0, so the error code marks the undelivered case.
        SetLastError(kErrorInvalidWindowHandle);
        return 0;
    }
    return h->sendMessage(hWnd, Msg, wParam, lParam);
}

LRESULT SendMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) { return SendMessageW(hWnd, Msg, wParam, lParam); }

BOOL IsWindow(HWND hWnd) {
    const vell::MessageHooks* h = vell::GetMessageHooks();
    // Unlike the two senders, this leaves the last error untouched.
    if (!h || !h->isWindow) return FALSE;
    return h->isWindow(hWnd);
}

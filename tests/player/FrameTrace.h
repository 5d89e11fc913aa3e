// FrameTrace.h: what the player's frame did, seen from outside: the
// commands it received (WM_COMMAND ids, in order), the popup menus it opened
// (each closed again at once), the texts it sent to a fake Today item, and
// whether the display is powered.
//
// Use:
//   FrameTrace trace(frame->m_hWnd);
//   trace.swallow.insert(ID_LOCK);   // commands recorded but not carried out
//   ... input ...
//   EXPECT_EQ(trace.commands, (std::vector<UINT>{ID_PLAY_PAUSE}));
#pragma once

#include <set>
#include <string>
#include <vector>

#include "VellUi.h"
#include "controls/PopupMenu.h"

class FrameTrace {
public:
    explicit FrameTrace(HWND frame) : m_frame(frame) {
        s_current = this;
        m_old = reinterpret_cast<WNDPROC>(SetWindowLongPtr(frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc)));
    }
    ~FrameTrace() {
        if (IsWindow(m_frame)) SetWindowLongPtr(m_frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_old));
        if (m_today) DestroyWindow(m_today);
        s_current = nullptr;
    }
    FrameTrace(const FrameTrace&) = delete;
    FrameTrace& operator=(const FrameTrace&) = delete;

    // A window that takes the frame's Today-item texts (WM_COPYDATA).
    HWND MakeTodayItem() {
        static bool registered = false;
        if (!registered) {
            WNDCLASS wc{};
            wc.lpfnWndProc = &TodayProc;
            wc.lpszClassName = u"FrameTraceToday";
            RegisterClass(&wc);
            registered = true;
        }
        m_today = CreateWindowEx(0, u"FrameTraceToday", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                 nullptr);
        return m_today;
    }

    // The display's power as the display driver reports it.
    static bool DisplayOn() {
        VIDEO_POWER_MANAGEMENT power{sizeof(VIDEO_POWER_MANAGEMENT), 0, 0};
        HDC dc = GetDC(nullptr);
        ExtEscape(dc, GETPOWERMANAGEMENT, 0, nullptr, sizeof power, reinterpret_cast<LPSTR>(&power));
        ReleaseDC(nullptr, dc);
        return power.PowerState == VideoPowerOn;
    }

    void Clear() {
        commands.clear();
        menus.clear();
        todayTexts.clear();
    }

    std::vector<UINT> commands;
    std::vector<HMENU> menus;
    std::vector<std::u16string> todayTexts;
    std::set<UINT> swallow;

private:
    static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
        FrameTrace* t = s_current;
        if (msg == WM_COMMAND) {
            t->commands.push_back(LOWORD(wParam));
            if (t->swallow.count(LOWORD(wParam))) return 0;
        } else if (msg == WM_INITMENUPOPUP) {
            t->menus.push_back(reinterpret_cast<HMENU>(wParam));
            EndMenu();
        }
        return CallWindowProc(t->m_old, h, msg, wParam, lParam);
    }
    static LRESULT CALLBACK TodayProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
        if (msg == WM_COPYDATA && s_current) {
            auto* data = reinterpret_cast<COPYDATASTRUCT*>(lParam);
            s_current->todayTexts.emplace_back(static_cast<const char16_t*>(data->lpData));
            return TRUE;
        }
        return DefWindowProc(h, msg, wParam, lParam);
    }

    static inline FrameTrace* s_current = nullptr;
    HWND m_frame;
    WNDPROC m_old = nullptr;
    HWND m_today = nullptr;
};

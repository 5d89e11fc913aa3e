// DialogBench.cpp: how much CPU opening and closing a settings-sized dialog
// costs on the headless display.
//
// One round makes a modeless dialog of 30 controls (static texts, buttons,
// edits, list boxes and combo boxes) from a template built in code, runs the
// thread's messages until none is left (initial paints included), destroys
// it and runs the messages again. The floor is the same work for a plain
// parent window holding 30 child windows of a trivial class. Times are CPU
// time of this process; the target is 10 ms per dialog.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "controls/Controls.h"
#include "VellAfx.h"

namespace {

const int kControls = 30;
const double kTargetMs = 10.0;

double CpuSeconds() {
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

void RunUntilIdle() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
}

vell::DialogItemTemplate Item(LPCWSTR cls, int id, LPCWSTR text, long style, int x, int y, int cx, int cy) {
    return {cls, id, text, (DWORD)style, 0, (short)x, (short)y, (short)cx, (short)cy};
}

// Six rows of five: a label, an edit, a button, a list box and a combo box.
const vell::DialogTemplate& Template() {
    static std::vector<vell::DialogItemTemplate> items;
    static vell::DialogTemplate t{};
    if (items.empty()) {
        for (int row = 0; row < kControls / 5; ++row) {
            int y = 4 + row * 24, id = 1000 + row * 5;
            items.push_back(Item(u"STATIC", IDC_STATIC, u"Setting", SS_LEFT | WS_VISIBLE, 4, y, 30, 10));
            items.push_back(Item(u"EDIT", id + 1, u"value", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE, 36, y,
                                 30, 12));
            items.push_back(Item(u"BUTTON", id + 2, u"Pick",
                                 (row % 2 ? BS_AUTOCHECKBOX : BS_PUSHBUTTON) | WS_TABSTOP | WS_VISIBLE, 68, y, 20, 12));
            items.push_back(Item(u"LISTBOX", id + 3, nullptr, LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP | WS_VISIBLE,
                                 90, y, 24, 22));
            items.push_back(Item(u"COMBOBOX", id + 4, nullptr, CBS_DROPDOWNLIST | WS_TABSTOP | WS_VISIBLE, 116, y, 24, 60));
        }
        t = {200, u"Settings", WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_SETFONT, 0, 0, 0, 144, 150, 8, u"Tahoma",
             items.data(), (int)items.size()};
    }
    return t;
}

bool OpenAndCloseDialog() {
    CDialog dlg;
    if (!dlg.CreateIndirect(&Template())) return false;
    static bool counted = false;
    if (!counted) {  // once: every control of the template was made
        int n = 0;
        for (HWND c = ::GetWindow(dlg.m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) ++n;
        if (n != kControls) return false;
        counted = true;
    }
    RunUntilIdle();
    dlg.DestroyWindow();
    RunUntilIdle();
    return true;
}

bool OpenAndCloseWindows() {
    HWND parent = CreateWindowEx(0, u"BenchPlain", u"Plain", WS_POPUP | WS_VISIBLE, 0, 0, 240, 320, nullptr, nullptr,
                                 nullptr, nullptr);
    if (!parent) return false;
    for (int i = 0; i < kControls; ++i)
        CreateWindowEx(0, u"BenchPlain", u"", WS_CHILD | WS_VISIBLE, (i % 5) * 48, (i / 5) * 48, 44, 20, parent,
                       (HMENU)(INT_PTR)(100 + i), nullptr, nullptr);
    RunUntilIdle();
    DestroyWindow(parent);
    RunUntilIdle();
    return true;
}

// CPU seconds per round of f over rounds, after a few warm-up rounds.
template <class F>
double Measure(F f, int rounds) {
    for (int i = 0; i < 5; ++i)
        if (!f()) return -1;
    double start = CpuSeconds();
    for (int i = 0; i < rounds; ++i) {
        if (!f()) return -1;
        if (i % 50 == 49) AfxDeleteTempMaps();
    }
    return (CpuSeconds() - start) / rounds;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("VELL_DISPLAY", "headless", 1);
    int rounds = argc > 1 ? std::max(10, std::atoi(argv[1])) : 200;

    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = u"BenchPlain";
    if (!RegisterClass(&wc)) {
        std::fprintf(stderr, "cannot register the plain class\n");
        return 1;
    }

    double dialog = Measure(OpenAndCloseDialog, rounds);
    double plain = Measure(OpenAndCloseWindows, rounds);
    if (dialog < 0 || plain < 0) {
        std::fprintf(stderr, "cannot create the %s\n", dialog < 0 ? "dialog" : "plain windows");
        return 1;
    }
    double dialogMs = dialog * 1e3, plainMs = plain * 1e3;
    std::printf("dialog of %d controls, open+close: %.3f ms CPU (target %.1f ms: %s), %d rounds\n", kControls,
                dialogMs, kTargetMs, dialogMs <= kTargetMs ? "met" : "missed", rounds);
    std::printf("floor, %d plain windows: %.3f ms CPU; ratio dialog/floor %.2f\n", kControls, plainMs,
                plainMs > 0 ? dialogMs / plainMs : 0.0);
    return 0;
}

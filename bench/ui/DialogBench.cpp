// DialogBench.cpp: how much CPU opening and closing a settings-sized dialog
// costs on the headless display.
//
// One open makes a modeless dialog of 30 controls (static texts, buttons,
// edits, list boxes and combo boxes) from a template built in code, runs the
// thread's messages until none is left (initial paints included), destroys
// it and runs the messages again. The floor is the same work for a plain
// parent window holding 30 child windows of a trivial class. A run is a batch
// of opens; the dialog's runs and the floor's alternate in rounds
// (PairedRuns.h). Times are CPU time of this process; the targets are 10 ms
// per dialog and at most 70 times the floor.
//
// Usage: bench_ui [opens per run, default 100] [rounds, default 7]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "../common/PairedRuns.h"
#include "VellAfx.h"
#include "controls/Controls.h"

namespace {

const int kControls = 30;
const double kTargetMs = 10.0;
const double kTargetRatio = 70.0;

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

// A run: `opens` calls of f, dropping the class library's temporary maps now
// and then as an idle loop would.
template <class F>
bool Batch(F f, int opens) {
    for (int i = 0; i < opens; ++i) {
        if (!f()) return false;
        if (i % 50 == 49) AfxDeleteTempMaps();
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("VELL_DISPLAY", "headless", 1);
    const int opens = argc > 1 ? std::max(10, std::atoi(argv[1])) : bench::Sized(100, 10);
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 7;

    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = u"BenchPlain";
    if (!RegisterClass(&wc)) {
        std::fprintf(stderr, "cannot register the plain class\n");
        return 1;
    }
    // Warm: fonts, glyphs, classes.
    if (!Batch(OpenAndCloseDialog, 5) || !Batch(OpenAndCloseWindows, 5)) {
        std::fprintf(stderr, "cannot create the dialog or the plain windows\n");
        return 1;
    }
    bench::PairedRuns runs(rounds);
    const int dialog = runs.AddWork("dialog of 30 controls, open+close", [&] { return Batch(OpenAndCloseDialog, opens); });
    const int plain = runs.AddWork("30 plain windows, open+close (the floor)", [&] { return Batch(OpenAndCloseWindows, opens); });
    if (!runs.Run()) return 1;
    std::printf("dialog against its floor on the headless display, %d opens per run, medians of %d rounds\n", opens,
                runs.Rounds());
    runs.PrintEntries(1000.0 / opens, "ms");
    const double dialogMs = runs.Median(dialog).cpu * 1000 / opens;
    std::printf("  dialog open+close %.3f ms CPU   target <= %.1f ms: %s\n", dialogMs, kTargetMs,
                bench::Verdict(dialogMs, kTargetMs));
    runs.PrintRatio(dialog, plain, kTargetRatio);
    return 0;
}

// ListBoxBench.cpp: what the skin list box and its host cost, as paired
// ratios on the headless display (CPU time of this process). The two sides
// of each ratio alternate in rounds (PairedRuns.h) and each target is judged
// on the median of the per-round ratios.
//
// - Render with 100,000 rows versus 100 rows (target at most 1.5): a render
//   draws only the visible rows, whatever the count.
// - 100,000 AddString calls versus 10,000 (target at most 12): adding grows
//   with the rows, no more.
// - A host paint of an unchanged screen versus a new screen's first paint
//   (target at most 0.3): unchanged pictures and the background are not
//   drawn again, only copied.
//
// Usage: bench_toolkit_listbox [renders per run, default 300] [rounds, default 7]
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "../common/PairedRuns.h"
#include "VellAfx.h"
#include "skincontrols/ColorButton.h"
#include "skincontrols/ColorListBox.h"
#include "skincontrols/ColorSlider.h"
#include "skincontrols/ColorStatic.h"
#include "skincontrols/SkinApp.h"
#include "skincontrols/SkinHostWnd.h"
#include "skin/SkinBitmap.h"

namespace {

void RunUntilIdle() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
}

// The player's screen in small: a background picture, a playlist, buttons,
// sliders and labels on a skin host over the work area.
class BenchApp : public CSkinApp {
public:
    BenchApp() : CSkinApp(u"ListBoxBench") {}
    ~BenchApp() override { background_.Destroy(); }
    CSkinBitmap* LoadSkinImage(LPCTSTR, COLORREF) override { return &background_; }
    void MakeBackground(int w, int h) {
        HDC screen = GetDC(nullptr);
        background_.m_hBitmap = CreateCompatibleBitmap(screen, w, h);
        ReleaseDC(nullptr, screen);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, background_.m_hBitmap);
        for (int y = 0; y < h; y += 4) {  // a gradient, so that the picture is no single colour
            HBRUSH b = CreateSolidBrush(RGB(y % 256, 80, 255 - y % 256));
            RECT r{0, y, w, y + 4};
            FillRect(dc, &r, b);
            DeleteObject(b);
        }
        SelectObject(dc, old);
        DeleteDC(dc);
        background_.m_width = w;
        background_.m_height = h;
        background_.m_valid = TRUE;
    }

private:
    CSkinBitmap background_;
};

class Screen {
public:
    Screen() {
        host = new CSkinHostWnd;  // frames delete themselves with their window
        RECT work;
        SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
        host->Create(nullptr, u"bench", WS_POPUP | WS_VISIBLE, work);
        client = RECT{0, 0, work.right - work.left, work.bottom - work.top};
        host->CreateBackBuffer(client);
        font.CreateFont(-24, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, u"Tahoma");
        background.SetHost(host);
        background.Setup(0, RGB(255, 255, 255), (COLORREF)-1, nullptr, nullptr, &client, TRUE);
        background.SetImage(u"background.png", TRUE);
        host->SetBackgroundLabel(&background);
        list.SetHost(host);
        RECT lr{10, 120, 470, 420};
        list.Setup((COLORREF)-1, (COLORREF)-1, 0, RGB(0, 0, 160), RGB(255, 255, 255), 0, RGB(200, 200, 200), 0,
                   RGB(120, 120, 120), 0, RGB(255, 255, 255), RGB(220, 220, 220), &font, 30, 30, &background, &lr, 0,
                   (COLORREF)-1, 0);
    }
    ~Screen() {
        host->m_drawables.RemoveAll();
        host->DestroyWindow();
        RunUntilIdle();
    }
    void Fill(int rows) {
        list.ResetContent();
        for (int i = 0; i < rows; ++i) {
            CString text;
            text.Format(u"%05d\tTrack %d\tArtist of the track", i, i);
            list.AddString(text, (DWORD)i, FALSE);
        }
    }
    // The screen's other controls, in front of the list.
    void AddControls() {
        for (int i = 0; i < 6; ++i) {
            RECT r{10 + i * 76, 430, 80 + i * 76, 480};
            buttons[i].SetHost(host);
            buttons[i].Setup(0, (COLORREF)-1, (COLORREF)-1, (COLORREF)-1, 0, &font, &background, &r, TRUE);
            buttons[i].SetSymbol(i + 1);
            buttons[i].SetSymbolSize(30);
            host->m_drawables.Add(&buttons[i]);
        }
        for (int i = 0; i < 2; ++i) {
            RECT r{10, 10 + i * 50, 470, 50 + i * 50};
            labels[i].SetHost(host);
            labels[i].Setup(0, (COLORREF)-1, (COLORREF)-1, &font, &background, &r, TRUE);
            labels[i].SetText(i ? u"Artist of the track" : u"The title of the track that plays now", TRUE);
            host->m_drawables.Add(&labels[i]);
        }
        RECT sr{10, 490, 470, 520};
        slider.SetHost(host);
        slider.Setup(RGB(255, 255, 255), (COLORREF)-1, 0, RGB(255, 0, 0), 0, &font, 3, nullptr, &sr, TRUE);
        slider.SetRange(0, 300, FALSE);
        slider.SetPos(120);
        host->m_drawables.Add(&slider);
    }
    void Show() {
        host->m_drawables.Add(&list);
        host->m_drawables.Add(&background);
    }
    void Paint() {
        host->Invalidate(FALSE);
        host->UpdateWindow();
    }

    CSkinHostWnd* host;
    RECT client;
    CFont font;
    CColorStatic background, labels[2];
    CColorListBox list;
    CColorButton buttons[6];
    CColorSlider slider;
};

// The CPU time of f alone.
template <class F>
bench::Usage Measured(F f) {
    bench::Usage u;
    const double start = bench::ProcessCpuSeconds();
    f();
    u.cpu = bench::ProcessCpuSeconds() - start;
    u.ok = true;
    return u;
}

// A list of `rows` rows, drawn once (buffers and the widest row) and
// scrolled to the middle.
void FillAndScroll(Screen& s, int rows) {
    s.Show();
    s.Fill(rows);
    s.list.FreeBuffers();
    s.list.Paint(s.host->m_backDC->m_hDC);
    s.list.SetTopIndex(rows / 2, FALSE);
}

void Render(Screen& s, int renders) {
    for (int i = 0; i < renders; ++i) {
        s.list.InvalidateImage();
        s.list.Paint(s.host->m_backDC->m_hDC);
    }
}

// The CPU time of `rows` AddString calls on a list that has drawn itself.
bench::Usage AddCost(Screen& s, int rows) {
    s.Fill(0);
    s.list.AddString(u"first", 0, FALSE);
    s.list.Paint(s.host->m_backDC->m_hDC);
    return Measured([&] {
        for (int i = 0; i < rows; ++i) s.list.AddString(u"01234\tAnother track\tAnd its artist", (DWORD)i, FALSE);
    });
}

// The player's screen: 100 rows and the other controls.
void FillScreen(Screen& s) {
    s.Fill(100);
    s.AddControls();
    s.Show();
}

// Runs the rounds and prints the entries in milliseconds (seconds times
// scale) and a over b against its target.
bool RunAndPrint(bench::PairedRuns& runs, double scale, int a, int b, double target) {
    if (!runs.Run()) return false;
    runs.PrintEntries(scale, "ms");
    runs.PrintRatio(a, b, target);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("VELL_DISPLAY", "headless", 1);
    const int renders = argc > 1 ? std::max(10, std::atoi(argv[1])) : bench::Sized(300, 10);
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 7;
    const int repaints = std::max(10, renders / 10);
    BenchApp app;
    app.MakeBackground(480, 536);
    std::printf("skin list box and host on the headless display, CPU time, medians of %d rounds\n",
                std::max(rounds, bench::PairedRuns::kMinRounds));
    int status = 0;
    {
        Screen small, large;
        FillAndScroll(small, 100);
        FillAndScroll(large, 100000);
        bench::PairedRuns runs(rounds);
        const int few = runs.AddWork("render, 100 rows", [&] {
            Render(small, renders);
            return true;
        });
        const int many = runs.AddWork("render, 100000 rows", [&] {
            Render(large, renders);
            return true;
        });
        if (!RunAndPrint(runs, 1000.0 / renders, many, few, 1.5)) status = 1;
    }
    {
        Screen s;
        s.Show();
        bench::PairedRuns runs(rounds);
        const int tenK = runs.AddMeasuredWork("AddString, 10000 calls", [&] { return AddCost(s, 10000); });
        const int hundredK = runs.AddMeasuredWork("AddString, 100000 calls", [&] { return AddCost(s, 100000); });
        if (!RunAndPrint(runs, 1000.0, hundredK, tenK, 12)) status = 1;
    }
    {
        Screen shown;
        FillScreen(shown);
        shown.Paint();
        {
            Screen warm;  // glyphs and pictures of a first paint, before the rounds
            FillScreen(warm);
            warm.Paint();
        }
        bench::PairedRuns runs(rounds);
        const int first = runs.AddMeasuredWork("host paint, a new screen's first", [&] {
            Screen s;
            FillScreen(s);
            return Measured([&] { s.Paint(); });
        });
        const int again = runs.AddMeasuredWork("host paint, unchanged screen", [&] {
            bench::Usage u = Measured([&] {
                for (int i = 0; i < repaints; ++i) shown.Paint();
            });
            u.cpu /= repaints;
            return u;
        });
        if (!RunAndPrint(runs, 1000.0, again, first, 0.3)) status = 1;
    }
    return status;
}

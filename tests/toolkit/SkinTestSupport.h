// SkinTestSupport.h: what the skin control tests share: an application that
// makes skin pictures in memory, a skin host that records what its controls
// tell it, and a fixture that puts that host on the headless screen with the
// fake clock and a pinned font.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TextTestSupport.h"
#include "VellAfx.h"
#include "skincontrols/ColorStatic.h"
#include "skincontrols/SkinApp.h"
#include "skincontrols/SkinHostWnd.h"
#include "resources/PlayerStrings.h"
#include "skin/SkinBitmap.h"
#include "gdi/Icons.h"
#include "user/TestDisplay.h"

// Rectangles compare and print in failure messages.
inline bool operator==(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }
inline void PrintTo(const RECT& r, std::ostream* os) {
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace skintest {

namespace vt = vell::test;

inline const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// ---- the pinned font -----------------------------------------------------------------------

// DejaVu Sans, 16 pixels: the font the tests measure and draw with.
inline void MakeTestFont(CFont& font) { font.CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, u"DejaVu Sans"); }
// The height of a line of text in a font.
inline int LineHeight(CFont& font) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font.m_hObject);
    SIZE s;
    GetTextExtentPoint32(dc, u" ", 1, &s);
    SelectObject(dc, old);
    DeleteDC(dc);
    return s.cy;
}

// ---- leak checks ----------------------------------------------------------------------------

// The live bitmaps, device contexts and icons of the process.
struct LiveObjects {
    int bitmaps = vell::LiveGdiObjectCount(OBJ_BITMAP);
    int dcs = vell::LiveGdiObjectCount(OBJ_DC);
    int icons = vell::LiveIconCount();
    bool operator==(const LiveObjects& o) const { return bitmaps == o.bitmaps && dcs == o.dcs && icons == o.icons; }
};
inline void PrintTo(const LiveObjects& l, std::ostream* os) {
    *os << l.bitmaps << " bitmaps, " << l.dcs << " DCs, " << l.icons << " icons";
}

// ---- pictures ----------------------------------------------------------------------------

// A 32-bit picture filled with a colour, with an optional drawing on top.
inline HBITMAP MakeBitmap(int w, int h, COLORREF fill, const std::function<void(HDC)>& draw = nullptr) {
    HDC screen = GetDC(nullptr);
    HBITMAP bmp = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(nullptr, screen);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bmp);
    RECT r{0, 0, w, h};
    HBRUSH b = CreateSolidBrush(fill);
    FillRect(dc, &r, b);
    DeleteObject(b);
    if (draw) draw(dc);
    SelectObject(dc, old);
    DeleteDC(dc);
    return bmp;
}

inline void FillBox(HDC dc, RECT r, COLORREF c) {
    HBRUSH b = CreateSolidBrush(c);
    FillRect(dc, &r, b);
    DeleteObject(b);
}

// The application of the tests: its skin pictures are made in memory. As in
// the player's cache, the first load of a name decides its key colour.
class TestSkinApp : public CSkinApp {
public:
    TestSkinApp() : CSkinApp(u"SkinTest") {}
    ~TestSkinApp() override {
        for (auto& [name, picture] : pictures_) picture->Destroy();
    }
    void AddPicture(const std::u16string& name, int w, int h, COLORREF fill,
                    const std::function<void(HDC)>& draw = nullptr) {
        auto p = std::make_unique<CSkinBitmap>();
        p->m_hBitmap = MakeBitmap(w, h, fill, draw);
        p->m_width = w;
        p->m_height = h;
        p->m_valid = TRUE;
        pictures_[name] = std::move(p);
    }
    CSkinBitmap* LoadSkinImage(LPCTSTR name, COLORREF transparentColor) override {
        ++loads;
        if (!name || !*name) return nullptr;
        auto it = pictures_.find(name);
        if (it == pictures_.end()) return nullptr;
        if (!loaded_.count(name)) it->second->m_transparentColor = transparentColor;
        loaded_[name] = true;
        return it->second.get();
    }
    int loads = 0;

private:
    std::map<std::u16string, std::unique_ptr<CSkinBitmap>> pictures_;
    std::map<std::u16string, bool> loaded_;
};

// ---- the host ----------------------------------------------------------------------------

struct Command {
    int id;
    bool sent;  // arrived while the host was still handling the pen
    DWORD singleClickSkip;
    bool operator==(const Command& o) const { return id == o.id && sent == o.sent; }
};
inline void PrintTo(const Command& c, std::ostream* os) { *os << c.id << (c.sent ? " sent" : " posted"); }

// A skin host that records commands (sent or posted), menus and busy calls.
// A popup menu that a control opens is dismissed at once (Escape), and a
// hold on the background shows no menu of its own.
class FakeHost : public CSkinHostWnd {
public:
    static constexpr UINT kDismissMenu = WM_APP + 40;
    static constexpr UINT kRunLater = WM_APP + 41;

    std::vector<Command> commands;
    std::vector<CPoint> frameMenus;
    std::vector<std::string> busy;  // "enter", "leave 1", "leave 0"
    // Runs when a menu or message box is about to be dismissed (it shows then).
    std::function<void()> beforeDismiss;

    // The commands of one id, or all but the keep-screen-on ones.
    std::vector<int> Ids(bool withKeepScreen = false) const {
        std::vector<int> out;
        for (const Command& c : commands)
            if (withKeepScreen || c.id != ID_RESET_SCREEN_TIMER) out.push_back(c.id);
        return out;
    }
    // Runs fn when the thread's loop (a modal one, a menu's) gets to it.
    void RunLater(std::function<void()> fn) {
        later_.push_back(std::move(fn));
        PostMessage(kRunLater);
    }
    void Clear() {
        commands.clear();
        frameMenus.clear();
        busy.clear();
    }

    void ShowFrameMenu(const POINT& point) override { frameMenus.push_back(CPoint(point.x, point.y)); }
    void EnterBusy() override {
        busy.push_back("enter");
        PostMessage(kDismissMenu);  // handled inside the menu's loop
    }
    void LeaveBusy(BOOL restartScreen) override { busy.push_back(restartScreen ? "leave 1" : "leave 0"); }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        CSkinApp* app = CSkinApp::Get();
        commands.push_back(Command{(int)LOWORD(wParam), penDepth_ > 0, app ? app->m_singleClickSkip : 0});
        return CSkinHostWnd::OnCommand(wParam, lParam);
    }
    void PostNcDestroy() override {}  // the fixture owns the object
    void OnLButtonDown(UINT flags, CPoint point) {
        ++penDepth_;
        DispatchPenDown(flags, point);
        --penDepth_;
    }
    void OnMouseMove(UINT flags, CPoint point) {
        ++penDepth_;
        DispatchPenMove(flags, point);
        --penDepth_;
    }
    void OnLButtonUp(UINT flags, CPoint point) {
        ++penDepth_;
        DispatchPenUp(flags, point);
        --penDepth_;
    }
    // Closes the message box that shows, else the popup menu.
    LRESULT OnDismissMenu(WPARAM, LPARAM) {
        if (beforeDismiss) beforeDismiss();
        if (HWND box = ::FindWindow(vell::MessageBoxClassName(), nullptr))
            ::PostMessage(box, WM_COMMAND, IDOK, 0);
        else
            vt::KeyPress(VK_ESCAPE);
        return 0;
    }
    LRESULT OnRunLater(WPARAM, LPARAM) {
        if (later_.empty()) return 0;
        auto fn = std::move(later_.front());
        later_.erase(later_.begin());
        fn();
        return 0;
    }
    int penDepth_ = 0;
    std::vector<std::function<void()>> later_;

    DECLARE_MESSAGE_MAP()
};

// A plain top-level window that records the commands its child controls post.
class CommandWindow : public CWnd {
public:
    std::vector<int> ids;
    // A child STATIC window of this one, for a control to subclass.
    HWND MakeChild(int id, RECT r) {
        return CreateWindowEx(0, u"STATIC", u"", WS_CHILD | WS_VISIBLE, r.left, r.top, r.right - r.left,
                              r.bottom - r.top, m_hWnd, (HMENU)(intptr_t)id, nullptr, nullptr);
    }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM) override {
        ids.push_back(LOWORD(wParam));
        return TRUE;
    }
};

// ---- the fixture ---------------------------------------------------------------------------

class SkinTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(vell::AddFontFile(kDejaVu));
        RegisterPlayerStrings();
    }

    void SetUp() override {
        vt::UseFakeClock();
        vt::SetAutoAdvance(true);
        app_ = std::make_unique<TestSkinApp>();
        MakeHost();
    }
    void TearDown() override {
        DestroyHost();
        app_.reset();
        vt::RunUntilIdle();
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        }
        if (screenChanged_) vt::SetScreen(480, 640, 192);
        vt::UseRealClock();
        vt::SetAutoAdvance(false);
        AfxDeleteTempMaps();
    }

    // The host over the work area, its background a white label at its origin.
    void MakeHost() {
        host_ = std::make_unique<FakeHost>();
        RECT work;
        SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
        ASSERT_TRUE(host_->Create(nullptr, u"host", WS_POPUP | WS_VISIBLE, work));
        RECT client{0, 0, work.right - work.left, work.bottom - work.top};
        host_->CreateBackBuffer(client);
        background_.SetHost(host_.get());
        background_.Setup(0, RGB(255, 255, 255), (COLORREF)-1, nullptr, nullptr, &client, TRUE);
        host_->SetBackgroundLabel(&background_);
        Show({});
    }
    void DestroyHost() {
        if (host_ && host_->m_hWnd) host_->DestroyWindow();
        host_.reset();
    }
    // The drawables, frontmost first, with the background last.
    void Show(std::vector<CVPStatic*> controls) {
        host_->m_drawables.RemoveAll();
        for (CVPStatic* c : controls) host_->m_drawables.Add(c);
        host_->m_drawables.Add(&background_);
        Repaint();
    }
    // No control but the background (before the controls of a test go away).
    void Hide() { Show({}); }
    void Repaint() {
        host_->Invalidate(FALSE);
        host_->UpdateWindow();
        vt::RunUntilIdle();
    }
    // Another screen (size and dpi); the fixture restores the default.
    void SetScreen(int w, int h, int dpi) {
        ASSERT_TRUE(vt::SetScreen(w, h, dpi));
        screenChanged_ = true;
        vt::RunUntilIdle();
    }

    // Time passes: the next pen down is not a double tap of the last one.
    void Pause() { vt::AdvanceClock(1000); }
    // Pen input at host client coordinates.
    POINT ToScreen(POINT p) const {
        ::ClientToScreen(host_->m_hWnd, &p);
        return p;
    }
    void Down(POINT p) {
        POINT s = ToScreen(p);
        vt::PenDown(s.x, s.y);
    }
    void Move(POINT p) {
        POINT s = ToScreen(p);
        vt::PenMove(s.x, s.y);
    }
    void Up(POINT p) {
        POINT s = ToScreen(p);
        vt::PenUp(s.x, s.y);
    }
    void Tap(POINT p) {
        Down(p);
        Up(p);
        vt::RunUntilIdle();
    }
    // Held past the hold time (the fake clock jumps there), then lifted.
    void Hold(POINT p) {
        Down(p);
        vt::RunUntilIdle();
        Up(p);
        vt::RunUntilIdle();
    }
    // A pixel of the host's back buffer (what the last paint composed).
    COLORREF Pixel(int x, int y) const { return GetPixel(host_->m_backDC->m_hDC, x, y); }

    std::unique_ptr<TestSkinApp> app_;
    std::unique_ptr<FakeHost> host_;
    CColorStatic background_;
    bool screenChanged_ = false;
};

}  // namespace skintest

// DialogTestSupport.h: what the list dialog tests share: the skin tests'
// bare skinned frame with a skin from the sample skins (or a description of
// the test's own), and a list dialog that a test drives from inside its
// modal loop and that records its key handling; the buttons of a command bar.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "SkinFixtures.h"
#include "SkinTestSupport.h"
#include "skincontrols/ToolkitResources.h"
#include "skindialogs/DlgSelectList.h"
#include "skin/SkinFrameWnd.h"

namespace dtest {

namespace vt = vell::test;

// A command bar's buttons as "<command> <picture> <text>" ("-" for no
// picture), a separator as "|".
inline std::vector<std::string> BarButtons(CToolBarCtrl& bar) {
    std::vector<std::string> out;
    for (int i = 0; i < bar.GetButtonCount(); ++i) {
        TBBUTTON b{};
        bar.GetButton(i, &b);
        if (b.fsStyle & TBSTYLE_SEP) {
            out.push_back("|");
            continue;
        }
        WCHAR text[64] = {};
        bar.SendMessage(TB_GETBUTTONTEXT, (WPARAM)b.idCommand, (LPARAM)text);
        out.push_back(std::to_string(b.idCommand) + " " +
                      (b.iBitmap == I_IMAGENONE ? std::string("-") : std::to_string(b.iBitmap)) + " " +
                      vell::ToUtf8(text));
    }
    return out;
}

// A list dialog that runs drive() once it shows (inside its modal loop; the
// loop goes on when drive returns), and records the keys its handlers and
// its default procedure get.
class DrivenSelectList : public CDlgSelectList {
public:
    static constexpr UINT kDrive = WM_APP + 50;
    using CDlgSelectList::CDlgSelectList;

    std::function<void(DrivenSelectList&)> drive;
    std::vector<UINT> keyDowns, keyUps, defaultKeys;

    BOOL OnInitDialog() override {
        BOOL focus = CDlgSelectList::OnInitDialog();
        PostMessage(kDrive);
        return focus;
    }
    void OnListKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override {
        keyDowns.push_back(nChar);
        CDlgSelectList::OnListKeyDown(nChar, nRepCnt, nFlags);
    }
    void OnListKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) override {
        keyUps.push_back(nChar);
        CDlgSelectList::OnListKeyUp(nChar, nRepCnt, nFlags);
    }
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_KEYDOWN) defaultKeys.push_back((UINT)wParam);
        return CDlgSelectList::DefWindowProc(message, wParam, lParam);
    }
    // A rectangle of a control in dialog coordinates.
    RECT PlaceOf(CWnd& control) {
        RECT r;
        control.GetWindowRect(&r);
        ScreenToClient(&r);
        return r;
    }
    // The screen point in the middle of row `row` of the list.
    POINT RowPoint(int row) {
        RECT area = m_list.GetListArea();
        POINT p{area.left + 10, area.top + m_list.GetRowHeight() * row + m_list.GetRowHeight() / 2};
        ::ClientToScreen(m_list.m_hWnd, &p);
        return p;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message != kDrive) return CDlgSelectList::WindowProc(message, wParam, lParam);
        if (drive) drive(*this);
        return 0;
    }
};

// The fixture: the skinned frame of the skin tests with the sample skins,
// the fake clock (time passes only when a test says so), and the list
// dialogs run over the frame.
class SelectListFixture : public stest::FrameFixture {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(vell::AddFontFile(skintest::kDejaVu));
        RegisterPlayerStrings();
        RegisterToolkitResources();
    }
    void SetUp() override {
        FrameFixture::SetUp();
        vt::SetAutoAdvance(false);
        UseSampleSkins();
        app.m_symbolSize = 18;
    }
    void TearDown() override {
        // The dialogs may have hidden the task bar and the input-panel button.
        if (frame.m_hWnd) SHFullScreen(frame.m_hWnd, SHFS_SHOWTASKBAR | SHFS_SHOWSIPBUTTON);
        FrameFixture::TearDown();
    }
    // The display and the frame over it with skin name (from the sample skins) or a description.
    void Skin(int width, int height, int dpi, LPCTSTR name) {
        Display(width, height, dpi);
        frame.LoadSkin(name);
    }
    void SkinText(int width, int height, int dpi, const std::string& text) {
        Display(width, height, dpi);
        LoadText(text);
    }

    // Runs a dialog over the frame; drive runs once it shows and does all
    // the waiting itself (Pump). A dialog that it leaves open ends with 999.
    static constexpr INT_PTR kLeftOpen = 999;
    INT_PTR Run(DrivenSelectList& dialog, std::function<void(DrivenSelectList&)> drive) {
        dialog.drive = [drive](DrivenSelectList& d) {
            drive(d);
            if (d.ContinueModal()) d.EndDialog((int)kLeftOpen);
        };
        return dialog.DoModal();
    }
    // Handles what is queued as the dialog's loop does (its key routing
    // included); then lets ms pass and handles what fell due.
    static void Pump(DWORD ms = 0) {
        Dispatch();
        if (!ms) return;
        vt::AdvanceClock(ms);
        Dispatch();
    }
    static void Dispatch() {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE) && m.message != WM_QUIT) AfxPumpMessage();
    }
};

}  // namespace dtest

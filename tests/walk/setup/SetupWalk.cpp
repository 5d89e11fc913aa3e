// SetupWalk.cpp: the walk of the settings editor, started as its main
// starts it on a fresh home with the player's description: the sub-page
// menu and its submenus, every page, on each page the dialog of the first
// entry of each kind (and of every plug-in entry: the configuration
// plug-in's five dialogs), with the windows those open from their "..."
// buttons and command bars, and the soft key menu.
#include <gtest/gtest.h>

#include <set>

#include "MainFrame.h"
#include "SetupApp.h"
#include "SetupResources.h"
#include "TestSupport.h"
#include "WalkRun.h"
#include "WalkSteps.h"
#include "controls/PopupMenu.h"

using namespace walk;

// The editor's application object, as its main has it.
CSetupApp theApp;

namespace {

class SetupWalk {
public:
    SetupWalk(WalkDriver& ui, WalkRecord& record, const std::string& size) : m_steps(ui, record) {
        // Pictures kept where every check passes today.
        m_steps.SetReferences(std::string(VELL_SOURCE_DIR) + "/tests/fixtures/walk/" + size);
    }

    void Run() {
        // The frame shows once the editor is started.
        if (!m_steps.Ui().WaitFor([this] { return AfxGetMainWnd() && IsWindowVisible(AfxGetMainWnd()->m_hWnd); }))
            return (void)m_steps.Fail("start", "the editor's frame did not show");
        m_frame = m_steps.Read<HWND>([] { return AfxGetMainWnd()->m_hWnd; });
        WaitForPage("Main");
        m_steps.Look("page Main");
        SubPageMenu();
        SoftKeyMenu();
        Page("Main", 0);
        Exit();
    }

private:
    CMainFrame* Frame() { return static_cast<CMainFrame*>(AfxGetMainWnd()); }

    std::string Section() {
        return m_steps.Read<std::string>([this] { return Utf8((LPCTSTR)Frame()->m_currentSection); });
    }
    // The page is filled (FillList is posted, so it has run when the editor comes to rest).
    bool WaitForPage(const std::string& section) {
        m_steps.Settled();
        return m_steps.Read<bool>([&] { return Utf8((LPCTSTR)Frame()->m_currentSection) == section; });
    }

    // The instruction line's menu of sub-pages, with its submenus.
    void SubPageMenu() {
        const std::string screen = "sub-page menu";
        RECT r{};
        m_steps.Ui().Do([&] {
            Frame()->m_instructionButton.GetRect(&r);
            MapWindowPoints(m_frame, nullptr, reinterpret_cast<POINT*>(&r), 2);
        });
        m_steps.TapRect(r);
        if (!m_steps.WaitMenuLevels(1, screen)) return;
        m_steps.Look(screen);
        m_steps.LookAtSubmenus(screen, 1, 1);
        m_steps.CloseMenus(screen);
    }

    // The right soft key's menu (backup, restore, save, leave).
    void SoftKeyMenu() {
        const std::string screen = "soft key menu";
        if (!m_steps.TapBarButton(m_frame, ID_SETUP_MENU, "", screen) || !m_steps.WaitMenuLevels(1, screen)) return;
        m_steps.Look(screen);
        m_steps.Keep("setup-soft-key-menu");
        m_steps.CloseMenus(screen);
    }

    struct Row {
        int row;
        DWORD type;
        std::string label;
        std::string parameter;
    };
    std::vector<Row> Rows() {
        return m_steps.Read<std::vector<Row>>([this] {
            std::vector<Row> out;
            CMainFrame* f = Frame();
            for (int row = 0; row < f->m_pageList.GetCount(); ++row) {
                int entry = (int)(LONG)f->m_pageList.GetItemData(row);
                if (entry < 0 || entry >= f->m_entries.GetCount()) continue;
                CString label;
                f->m_pageList.GetText(row, label);
                out.push_back({row, f->m_entries.GetType(entry), Utf8((LPCTSTR)label),
                               Utf8((LPCTSTR)f->m_entries.GetParameter(entry))});
            }
            return out;
        });
    }

    // Selects a row with the arrow keys and opens it with Return, as the keys do.
    bool OpenRow(int row, const std::string& screen) {
        int current = m_steps.Read<int>([this] { return Frame()->m_pageList.GetCurSel(); });
        if (current < 0) {
            m_steps.Key(VK_DOWN);
            current = 0;
        }
        for (; current < row; ++current) m_steps.Key(VK_DOWN);
        for (; current > row; --current) m_steps.Key(VK_UP);
        if (m_steps.Read<int>([this] { return Frame()->m_pageList.GetCurSel(); }) != row)
            return m_steps.Fail(screen, "the arrow keys did not select row " + std::to_string(row));
        return m_steps.Key(VK_RETURN);
    }

    // A page: its sub-pages (each walked and left with the Left key), and on
    // it the first entry of each kind that opens a dialog, every plug-in one.
    void Page(const std::string& section, int depth) {
        std::set<DWORD> seen;
        for (const Row& r : Rows()) {
            const std::string screen = "page " + section + " > " + r.label;
            if (r.type == SetupSub || r.type == SetupLink) {
                if (depth >= 3) continue;
                if (!OpenRow(r.row, screen) || !WaitForPage(r.parameter)) {
                    m_steps.Fail(screen, "the page did not open");
                    continue;
                }
                m_steps.Look("page " + r.parameter);
                Page(r.parameter, depth + 1);
                m_steps.Key(VK_LEFT);  // Back
                if (!WaitForPage(section)) return (void)m_steps.Fail(screen, "Back did not return");
                continue;
            }
            const bool opensDialog = r.type != SetupNumber && r.type != SetupColor && r.type != SetupSelFile &&
                                     r.type != SetupDllString && r.type != SetupDllDWord;
            if (!opensDialog || (r.type != SetupDllExtended && !seen.insert(r.type).second)) continue;
            if (!OpenRow(r.row, screen)) continue;
            HWND dialog = m_steps.WaitNewWindow(m_frame, screen);
            if (!dialog) continue;
            m_steps.TapOwnersBar(m_frame, ID_SETUP_MENU, dialog, screen);
            m_steps.Explore(dialog, screen);
            if (!m_steps.Close(dialog, m_frame, screen)) return;
            WaitForPage(section);
        }
    }

    void Exit() {
        // Cancel leaves without saving (nothing was changed).
        if (!m_steps.TapBarButton(m_frame, ID_SETUP_MENU, "", "leave") || !m_steps.WaitMenuLevels(1, "leave") ||
            !m_steps.TapMenuItem(ID_SETUP_EXITNOSAVE, "", "leave"))
            m_steps.Ui().Do([this] { PostMessage(m_frame, WM_COMMAND, ID_SETUP_EXITNOSAVE, 0); });
        // The plug-in's start-up values are pending: the editor asks before it drops them.
        for (int i = 0; i < 2 && !m_steps.Ui().Ended(); ++i) {
            HWND now = m_steps.Settled();
            if (m_steps.Ui().Ended() || !now || now == m_frame) break;
            m_steps.Look("leave, question");
            m_steps.TapOwnersBar(m_frame, ID_SETUP_MENU, now, "leave, question");
            m_steps.Ui().Do([now] { PostMessage(now, WM_COMMAND, IDYES, 0); });
        }
        if (!m_steps.Ui().WaitForEnd()) m_steps.Fail("leave", "the editor did not end");
    }

    WalkSteps m_steps;
    HWND m_frame = nullptr;
};

VELL_TEST_CHILD(walk_setup) {
    return RunProgramWithWalk(args.at(0), AfxWinMain, [&args](WalkDriver& ui, WalkRecord& record) {
        SetupWalk(ui, record, args.at(1)).Run();
    });
}

class SetupWalkTest : public ::testing::TestWithParam<const char*> {};

TEST_P(SetupWalkTest, EveryScreen) { RunWalk("setup", GetParam(), "walk_setup"); }

INSTANTIATE_TEST_SUITE_P(Sizes, SetupWalkTest, ::testing::Values("480x640", "240x320", "640x480", "320x240"),
                         [](const auto& info) { return std::string("s") + info.param; });

}  // namespace

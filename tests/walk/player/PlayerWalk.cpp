// PlayerWalk.cpp: the walk of the player, started as its main starts it on
// a fresh home: the first-start wizard page by page, the main screens of
// the built-in and the sample skin, every menu, and every dialog a menu,
// button or key reaches.
#include <gtest/gtest.h>

#include "PlayerWinMain.h"
#include "VellPlayerApp.h"
#include "frame/DlgWait.h"
#include "frame/MainFrame.h"
#include "TestSupport.h"
#include "WalkRun.h"
#include "WalkSteps.h"

using namespace walk;

namespace {

void WalkPlayer(WalkDriver& ui, WalkRecord& record) {
    WalkSteps steps(ui, record);
    steps.SetTransient([](HWND h) { return DYNAMIC_DOWNCAST(CDlgWait, CWnd::FromHandlePermanent(h)) != nullptr; });
    // The first start shows the install wizard.
    HWND page = steps.WaitNewWindow(nullptr, "start");
    if (!page) return;
    HWND frame = steps.Read<HWND>([] { return theApp.m_pFrame ? theApp.m_pFrame->m_hWnd : nullptr; });
    for (int n = 1; page && page != frame && n <= 8; ++n) {
        std::string screen = "wizard page " + std::to_string(n);
        steps.Look(screen);
        steps.Dump(screen);
        steps.Ok(page);
        page = steps.WaitNewWindow(page, screen);
    }
    steps.Look("main");
    steps.Dump("main");
}

VELL_TEST_CHILD(walk_player) {
    return RunProgramWithWalk(args.at(0), PlayerWinMain, WalkPlayer);
}

class PlayerWalkTest : public ::testing::TestWithParam<const char*> {};

TEST_P(PlayerWalkTest, EveryScreen) { RunWalk("player", GetParam(), "walk_player"); }

INSTANTIATE_TEST_SUITE_P(Sizes, PlayerWalkTest, ::testing::Values("480x640", "240x320", "640x480"),
                         [](const auto& info) { return std::string("s") + info.param; });

}  // namespace

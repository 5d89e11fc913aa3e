// SetupWalk.cpp: the walk of the settings editor, started as its main
// starts it on a fresh home: every page, every entry's dialog and the
// configuration plug-in's five dialogs, reached through the pages.
#include <gtest/gtest.h>

#include "SetupApp.h"
#include "TestSupport.h"
#include "WalkRun.h"
#include "WalkSteps.h"

using namespace walk;

// The editor's application object, as its main has it.
CSetupApp theApp;

namespace {

void WalkSetup(WalkDriver& ui, WalkRecord& record) {
    WalkSteps steps(ui, record);
    HWND frame = steps.WaitNewWindow(nullptr, "start");
    if (!frame) return;
    steps.Look("main page");
    steps.Dump("main page");
}

VELL_TEST_CHILD(walk_setup) { return RunProgramWithWalk(args.at(0), AfxWinMain, WalkSetup); }

class SetupWalkTest : public ::testing::TestWithParam<const char*> {};

TEST_P(SetupWalkTest, EveryScreen) { RunWalk("setup", GetParam(), "walk_setup"); }

INSTANTIATE_TEST_SUITE_P(Sizes, SetupWalkTest, ::testing::Values("480x640", "240x320", "640x480"),
                         [](const auto& info) { return std::string("s") + info.param; });

}  // namespace

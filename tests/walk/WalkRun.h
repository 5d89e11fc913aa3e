// WalkRun.h: one walk of a program at one screen size, as a child process
// that runs the program as its main does, and the test's verdict on what it
// found: a finding that no known fault explains fails, and so does a known
// fault that no longer shows.
#pragma once

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "VellAfx.h"
#include "WalkChecks.h"
#include "WalkDriver.h"

namespace walk {

// Where a walk's pictures and findings go: <build>/walk/<program>-<size>.
std::string WalkOutDir(const std::string& program, const std::string& size);

// The parent's side: a fresh VELL_HOME, a program folder holding what the
// build's program folder holds (programs and libraries linked, data files
// copied, so nothing the programs write reaches the build's), then the child
// `childName` with (out folder, size, what prepare returns), the screen at
// that size, headless, the sound silent in real time.
// Reports each finding as a test failure unless a known fault explains it.
void RunWalk(const std::string& program, const std::string& size, const std::string& childName,
             const std::function<std::vector<std::string>(const std::string& programDir)>& prepare = nullptr);

// The child's side: runs winMain on this thread (the UI thread) as the
// program's main does, and walk on a thread beside it; when the walk is
// done or gives up, the program is asked to end (by WM_CLOSE) and the
// findings are written to <out>/findings.txt. Returns the program's status.
int RunProgramWithWalk(const std::string& outDir, vell::WinMainProc winMain,
                       const std::function<void(WalkDriver&, WalkRecord&)>& walk);

}  // namespace walk

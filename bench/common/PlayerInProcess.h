// PlayerInProcess.h: the player started inside a bench's own process, as
// the program starts it: headless, with its own program folder (vellzip and
// vellimg linked in from the bench's folder) and per-user folder under the
// work folder, and a registry of a player that has run before (no start-up
// questions, no wizard, no tray icon).
#pragma once

#include <cstdlib>
#include <string>

#include "VellAfx.h"
#include "VellCore.h"
#include "frame/MainFrame.h"
#include "kernel/Module.h"
#include "registry/Registry.h"
#include "VellPlayerApp.h"

namespace bench {

// The frame, or null when the player did not start. audio: VELL_AUDIO.
inline CMainFrame* StartPlayerInProcess(const std::string& work, const char* audio, std::u16string commandLine) {
    const std::string program = work + "/program", home = work + "/home";
    std::system(("mkdir -p '" + program + "'; rm -rf '" + home + "'; mkdir -p '" + home + "'").c_str());
    const std::string bin = vell::ExecutablePathUtf8().substr(0, vell::ExecutablePathUtf8().rfind('/'));
    std::system(("ln -sf '" + bin + "/vellzip.so' '" + bin + "/vellimg.so' '" + program + "/'").c_str());
    setenv("VELL_HOME", home.c_str(), 1);
    setenv("VELL_PROGRAM_DIR", program.c_str(), 1);
    setenv("VELL_DISPLAY", "headless", 1);
    setenv("VELL_AUDIO", audio, 1);
    const char16_t* settings = u"Software\\Vell\\VellPlayer\\Settings";
    vell::RegWriteDWord(HKEY_CURRENT_USER, settings, u"FirstStart", 333);
    vell::RegWriteDWord(HKEY_CURRENT_USER, settings, u"RunChgWiz", 0);
    vell::RegWriteDWord(HKEY_CURRENT_USER, settings, u"ShowTray", 0);
    AfxWinInit(GetModuleHandle(nullptr), nullptr, commandLine.data(), SW_SHOW);
    if (!theApp.InitInstance()) return nullptr;
    return theApp.m_pFrame;
}

}  // namespace bench

// SetupRefillBench.cpp: how often the settings editor refills its page list
// per CPU second on the largest page of the player's description, with the
// plug-in lists that page asks for. Every tap on the editor refills the page
// (the description is read and parsed again, every visible entry's value
// read), so it must stay well above the taps a user makes: target at least
// 60 refills per CPU second.
//
// The plug-in is vpconfig when it is in the program folder, else the bench's
// own stand-in (benchconfig), which answers every list export at once.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "EditorMessage.h"
#include "MainFrame.h"
#include "BenchSupport.h"
#include "PairedRuns.h"
#include "SetupApp.h"
#include "kernel/Module.h"
#include "kernel/Utf.h"

CSetupApp theApp;

namespace {

void RunUntilIdle() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
}

}  // namespace

int main(int argc, char** argv) {
    setenv("VELL_DISPLAY", "headless", 1);
    char home[] = "/tmp/vell-bench-setup-XXXXXX";
    if (!mkdtemp(home)) return 1;
    setenv("VELL_HOME", home, 1);
    const int refills = argc > 1 ? std::max(10, std::atoi(argv[1])) : bench::Sized(300, 10);

    CSetupApp& app = theApp;
    app.m_descriptionPath = CString(vell::ProgramDir()) + u"/setup.ini";
    SetEditorMessageAnswer([](const CString& text, const CString&, UINT) {
        std::fprintf(stderr, "message: %s\n", vell::ToUtf8(text.Str()).c_str());
        return IDOK;
    });
    CCommandLineInfo info;
    if (!app.OpenEditor(info)) {
        std::fprintf(stderr, "the editor does not open on %s\n", vell::ToUtf8(app.m_descriptionPath.Str()).c_str());
        return 1;
    }
    CMainFrame* frame = app.GetFrame();
    RunUntilIdle();
    const bool ownPlugIn = app.m_configDll != nullptr;
    if (!ownPlugIn) app.LoadConfigDll(u"benchconfig.dll", frame);

    // The largest page, and the largest of those with plug-in lists.
    CString text;
    CIniFile::ReadTextFile(app.m_descriptionPath, text, 0);
    CIniFile description;
    description.m_keepCase = TRUE;
    description.Parse(text);
    struct Page {
        CString name;
        int entries = -1, lists = 0;
    } largest, largestWithLists;
    for (int i = 0; i < description.m_sectionList.GetSize(); ++i) {
        CSetupEntryList page;
        page.ParseSection(text, description.m_sectionList[i]);
        Page p{description.m_sectionList[i], page.GetCount(), 0};
        for (int e = 0; e < page.GetCount(); ++e) p.lists += page.GetType(e) == SetupSelDllData;
        if (p.entries > largest.entries) largest = p;
        if (p.lists > 0 && p.entries > largestWithLists.entries) largestWithLists = p;
    }

    for (const Page& page : {largest, largestWithLists}) {
        if (page.entries < 0) continue;
        frame->m_currentSection = page.name;
        frame->m_parentPath.RemoveAll();
        frame->m_parentPath.Add(u"Main");
        frame->FillList();
        RunUntilIdle();
        const double start = bench::ProcessCpuSeconds();
        for (int i = 0; i < refills; ++i) {
            frame->FillList();
            frame->UpdateWindow();
        }
        const double spent = bench::ProcessCpuSeconds() - start;
        const double perSecond = refills / spent;
        std::printf("refill of page %s (%d entries, %d plug-in lists, plug-in %s): %.2f ms CPU each, %.0f refills "
                    "per CPU second (target at least 60: %s)\n",
                    vell::ToUtf8(page.name.Str()).c_str(), page.entries, page.lists,
                    ownPlugIn ? "vpconfig" : "benchconfig", spent / refills * 1e3, perSecond,
                    bench::Verdict(60, perSecond));
    }
    app.m_store.DiscardChanges();
    frame->SendMessage(WM_CLOSE);
    RunUntilIdle();
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return 0;
}

// fuzz_setup_description.cpp: fuzz target for the settings editor's
// description (setup.ini): the editor's own sections ([Setup] with the value
// store's EntryBase, [Design] with its fonts and brushes, [Backup]), every
// page's entries with their display texts, values and visibility, and the
// sub-page menu built over the pages.
//
// Input: the bytes of the description, written as setup.ini in the
// editor's folder. Message boxes (an invalid value location, a plug-in list
// that is not there) are answered at once. The look made from [Design] must
// give back every brush and font it made.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>

#include "EditorMessage.h"
#include "FuzzSandbox.h"
#include "MainFrame.h"
#include "SetupApp.h"
#include "SetupEntryList.h"

namespace {

const fuzz::Sandbox g_sandbox;

}  // namespace

CSetupApp theApp;

namespace {

// The editor's frame for the sub-page menu; it needs no window for it.
CMainFrame* Frame() {
    static CMainFrame* frame = [] {
        // As InitInstance: the description of the editor's folder.
        theApp.m_descriptionPath = GetSetupFolder() + u"/setup.ini";
        SetEditorMessageAnswer([](const CString&, const CString&, UINT) { return IDOK; });
        return new CMainFrame;
    }();
    return frame;
}

int LiveGdiObjects() {
    int n = 0;
    for (DWORD kind : {OBJ_BRUSH, OBJ_FONT, OBJ_DC, OBJ_BITMAP, OBJ_PEN}) n += vell::LiveGdiObjectCount(kind);
    return n;
}

// The page names the text has: the names of its header lines, at most 32.
void PageNames(const CString& text, std::set<CString>& names) {
    CString line;
    for (int start = 0; names.size() < 32 && CIniFile::NextLine(text, start, line);)
        if (CIniFile::IsHeaderLine(line)) names.insert(line.Mid(1, line.GetLength() - 2));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CMainFrame& frame = *Frame();
    const CString path = theApp.m_descriptionPath;
    fuzz::Sandbox::Write(g_sandbox.ProgramDir() / "setup.ini", data, size);

    CIniFile description;
    if (!description.Load(path, 0)) std::abort();
    // The fonts take the screen's dots per inch, which a memory DC reports as well.
    static HDC dc = ::CreateCompatibleDC(nullptr);
    const int gdiBefore = LiveGdiObjects();
    {
        CSetupDesign design;
        design.Load(description, dc);
    }
    if (LiveGdiObjects() != gdiBefore) std::abort();
    theApp.m_backup.Load(description);
    theApp.m_store.SetEntryBase(description.GetString(u"Setup", u"EntryBase", u"HKCU,Software\\Vell\\VellSetup"), path);

    CString text;
    if (!CIniFile::ReadTextFile(path, text, 0)) std::abort();
    std::set<CString> pages{theApp.m_startSection};
    PageNames(text, pages);
    CSetupEntryList entries;
    for (const CString& page : pages) {
        entries.ParseSection(text, page);
        for (int i = 0; i < entries.GetCount(); ++i) {
            entries.GetDisplayText(i, theApp);
            entries.GetNumericValue(i, theApp.m_store);
            entries.IsEntryVisible(i, theApp.m_store);
        }
    }

    frame.m_menuSections.RemoveAll();
    frame.m_menuPaths.RemoveAll();
    std::set<CString> onPath;
    if (HMENU menu = frame.BuildSubListMenu(theApp.m_startSection, CString(), nullptr, nullptr, onPath))
        ::DestroyMenu(menu);
    if (!onPath.empty() || frame.m_menuSections.GetSize() != frame.m_menuPaths.GetSize()) std::abort();
    return 0;
}

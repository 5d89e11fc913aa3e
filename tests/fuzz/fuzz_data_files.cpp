// fuzz_data_files.cpp: fuzz target for the player's data lists of the
// program folder: effects.data (the presets, each applied to an engine as
// at start-up), streams.data, bookmarks.data and srcsel.data.
//
// Input: byte 0 picks the file, the rest are its bytes (read with the
// byte-order mark deciding the code page, as the player reads them). What a
// reader takes must hang together, and the two lists the player writes back
// itself (bookmarks, sources) must read back as they were written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "BookmarkList.h"
#include "EngineApi.h"
#include "FuzzSandbox.h"
#include "FuzzText.h"
#include "SourceSelection.h"
#include "VellPlayerApp.h"
#include "playback/EffectPreset.h"

namespace {

const fuzz::Sandbox g_sandbox;

CSoundEngine* Engine() {
    static CSoundEngine* engine = EngineCreate();
    return engine;
}

bool HoldsLineBreakOrTab(const CString& text) { return text.FindOneOf(u"\t\n") >= 0; }

void Presets() {
    theApp.ReadEffectsFile();
    if (theApp.m_presetNames.GetSize() != theApp.GetPresetCount()) std::abort();
    for (int i = 0; i < theApp.GetPresetCount(); ++i) {
        if (HoldsLineBreakOrTab(theApp.m_presetNames[i])) std::abort();
        theApp.GetPreset(i)->ApplyTo(Engine());
    }
}

void Streams() {
    CStringArray names, urls;
    if (!theApp.ReadStreamsFile(names, urls) || names.GetSize() != urls.GetSize()) std::abort();
    for (int i = 0; i < names.GetSize(); ++i)
        if (HoldsLineBreakOrTab(names[i]) || HoldsLineBreakOrTab(urls[i])) std::abort();
}

void Bookmarks() {
    CBookmarkList list;
    list.Load();
    const int n = list.GetCount();
    if (list.m_files.GetSize() != n || list.m_lists.GetSize() != n || list.m_positions.GetSize() != n) std::abort();
    // What can be stored (no TAB or line break in a path) comes back as UTF-8
    // carries it; white space at a field's ends goes, as the reader trims
    // every field (a list folder of a three-field line may end in some).
    auto stored = [](const CString& text) { return fuzz::ThroughUtf8(text).Trim(); };
    CBookmarkList again;
    list.Save();
    again.Load();
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        if (list.m_files[i].FindOneOf(u"\t\r\n") >= 0 || list.m_lists[i].FindOneOf(u"\t\r\n") >= 0) continue;
        if (kept >= again.GetCount() || again.m_files[kept] != stored(list.m_files[i]) ||
            again.m_lists[kept] != stored(list.m_lists[i]) || again.m_positions[kept] != list.m_positions[i])
            std::abort();
        ++kept;
    }
    if (kept != again.GetCount()) std::abort();
}

void Sources() {
    CSourceSelection sources;
    sources.Load();
    bool present[5] = {};
    for (int i = 0; i < sources.GetCount(); ++i) {
        const DWORD entry = sources.GetPacked(i);
        if (entry >> 24) std::abort();
        if ((entry >> 16) < 5) present[entry >> 16] = true;
    }
    for (bool p : present)
        if (!p) std::abort();
    CSourceSelection again;
    sources.Save();
    again.Load();
    if (again.GetCount() != sources.GetCount()) std::abort();
    for (int i = 0; i < sources.GetCount(); ++i)
        if (again.GetPacked(i) != sources.GetPacked(i)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const char* const kFiles[] = {"effects.data", "streams.data", "bookmarks.data", "srcsel.data"};
    const int which = data[0] % 4;
    fuzz::Sandbox::Write(g_sandbox.ProgramDir() / kFiles[which], data + 1, size - 1);
    switch (which) {
    case 0: Presets(); break;
    case 1: Streams(); break;
    case 2: Bookmarks(); break;
    case 3: Sources(); break;
    }
    return 0;
}

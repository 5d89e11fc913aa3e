// DecoderPlugIns.cpp: the loaded decoder plug-ins and what they describe.
#include "DecoderPlugIns.h"

#include "ConfigApp.h"
#include "PlugInHost.h"

namespace {

// The query functions are not told a buffer size, so each text of a plug-in has to fit in this
// many characters, its closing zero included.
#define PLUGIN_TEXT_CHARS 260

// Made by LoadPlugins and deleted by FreePlugins (Exit), while the engine's
// module registry that it uses still exists.
CPlugInHost* g_host = nullptr;

}  // namespace

CString PlugInFolder() {
    const CString folder = ConfigApp().GetStringValue(u"Paths,DecoderPlugIns", u"");
    return folder.IsEmpty() ? ConfigApp().ModuleFile(u"PlugIns") : folder;
}

// The host is made on the first call and kept; a later call loads into the same one until
// FreePlugins deletes it.
void LoadPlugins() {
    if (!g_host) g_host = new CPlugInHost;
    g_host->Load(PlugInFolder());
}

void FreePlugins() {
    delete g_host;
    // Clearing the pointer lets LoadedPlugIns return an empty list afterwards and makes a second
    // call do nothing.
    g_host = nullptr;
}

std::vector<const DecoderPlugInTable*> LoadedPlugIns() {
    std::vector<const DecoderPlugInTable*> tables;
    for (int i = 0; g_host && i < g_host->Count(); ++i) tables.push_back(g_host->Table(i));
    return tables;
}

CString PlugInName(const DecoderPlugInTable& table) {
    WCHAR name[PLUGIN_TEXT_CHARS] = {};
    table.QueryName(name);
    name[PLUGIN_TEXT_CHARS - 1] = 0;
    return name;
}

std::vector<PlugInExtension> DescribePlugIn(const DecoderPlugInTable& table) {
    std::vector<PlugInExtension> described;
    const int count = table.CountExtensions();
    for (int i = 0; i < count; ++i) {
        WCHAR extension[PLUGIN_TEXT_CHARS] = {}, description[PLUGIN_TEXT_CHARS] = {};
        table.DescribeExtension(i, extension, description);
        extension[PLUGIN_TEXT_CHARS - 1] = description[PLUGIN_TEXT_CHARS - 1] = 0;
        // ".ext" and "ext" name the same type.
        described.push_back({extension[0] == u'.' ? extension + 1 : extension, description});
    }
    return described;
}

// Accepts 1 to 16 ASCII letters or digits: "mp3" passes, while ".mp3", "c++" and an empty text do
// not. DescribePlugIn has already taken off one leading dot, so its ".ext" can pass.
BOOL IsUsableExtension(const CString& extension) {
    const int length = extension.GetLength();
    if (length < 1 || length > 16) return FALSE;
    for (int i = 0; i < length; ++i) {
        const WCHAR c = extension[i];
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))) return FALSE;
    }
    return TRUE;
}

// ConfigLists.cpp: the list exports that fill the editor's choice lists:
// effect presets, installed skins, the chosen skin's screens and the keys
// that can serve as buttons.
#include "ConfigApp.h"
#include "ConfigLanguage.h"
#include "ConfigResources.h"
#include "VpConfigApi.h"
#include "DeviceKeys.h"
#include "skin/Skin.h"
#include "skin/SkinSources.h"
#include "text/IniMap.h"
#include "text/SplitString.h"
#include "text/TextEncoding.h"
#include "vellzip/VellZip.h"

namespace {

// Adds the files of folder that have this extension, each without it and with the value 0. The cut
// is a fixed four characters, so extension has to be a dot and three characters: "Night.vps" is
// listed as "Night".
void AddFiles(const CString& folder, LPCTSTR extension) {
    WIN32_FIND_DATA data;
    HANDLE find = FindFirstFile(folder + u"/*" + extension, &data);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        const CString name(data.cFileName);
        // A file called only ".vps" is four characters long and would leave an empty name, so it
        // is passed over, as are folders.
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name.GetLength() > 4)
            ConfigApp().AddListEntry(name.Left(name.GetLength() - 4), 0);
    } while (FindNextFile(find, &data));
    FindClose(find);
}

// The first section of a skin description that the player lays out as a
// variant of the screen base ("Screen2", "screen2_ls", "Screen2_480x640"),
// or empty when the screen has none.
CString FirstScreenSection(const CIniMap& description, const CString& base) {
    const CStringArray& sections = description.GetSections();
    for (int i = 0; i < sections.GetSize(); ++i) {
        // For the base "Screen2" the sections "Screen21" and "Screen2_" are passed over: the first
        // has no underscore after the base, the second nothing behind it.
        const CString& name = sections[i];
        CString suffix;
        if (name.CompareNoCase(base) == 0)
            suffix = u"";
        else if (name.GetLength() > base.GetLength() + 1 &&
                 name.Left(base.GetLength() + 1).CompareNoCase(base + u'_') == 0)
            suffix = name.Mid(base.GetLength() + 1);
        else
            continue;
        // Both sizes start at 0 for each section, so a suffix that yields no size cannot pass with
        // the numbers of an earlier one.
        WORD width = 0, height = 0;
        BYTE orientation = 0;
        CSkin::ParseResolutionSuffix(suffix, width, height, orientation);
        if (width && height) return name;
    }
    return CString();
}

// The description entry of a skin package, as text; FALSE when it cannot be
// read or is larger than skins' descriptions are.
BOOL ReadPackagedDescription(const CString& package, const CString& entry, CString& text) {
    HMODULE zip = LoadLibrary(ConfigApp().ModuleFile(u"vellzip.dll"));
    if (!zip) return FALSE;
    BOOL read = FALSE;
    if (auto unzip = reinterpret_cast<PFN_UnzipToMemory>(GetProcAddress(zip, "UnzipToMemory"))) {
        DWORD size = 0;
        BOOL tooLarge = FALSE;
        if (void* data = UnzipSkinDescription(unzip, package, entry, size, tooLarge)) {
            // The library's buffer is C-heap memory of exactly size data bytes.
            text = CString(vell::DecodeTextBytes(std::string_view((const char*)data, size), 65001).c_str());
            free(data);
            read = TRUE;
        }
    }
    // Unloading comes last because unzip points into the library; text holds its own decoded copy
    // by now.
    FreeLibrary(zip);
    return read;
}

}  // namespace

VPCONFIG_EXPORT void ListPresets(int32_t* n, const char16_t*** names, uint32_t** values) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CConfigApp& app = ConfigApp();
    app.ClearListArrays();
    // As DWORDs, -2 and -1 become 0xFFFFFFFE and 0xFFFFFFFF, out of the way of the presets counted
    // up from 0 below.
    app.AddListEntry(vpconfig::Translate(IDS_USER_PRESET), (DWORD)-2);
    app.AddListEntry(vpconfig::Translate(IDS_NO_PRESET), (DWORD)-1);
    CString text;
    if (vpconfig::ReadText(app.ModuleFile(u"effects.data"), text, 0)) {
        CStringArray lines, fields;
        SplitString(text, u'\n', lines, FALSE);
        DWORD preset = 0;
        // Only a line with two or more tab-separated fields uses up a number: with a blank line
        // between Rock and Jazz, Rock still gets 0 and Jazz 1.
        for (int i = 0; i < lines.GetSize(); ++i)
            if (SplitString(lines[i], u'\t', fields, TRUE) >= 2) app.AddListEntry(fields[0], preset++);
    }
    app.ExportList(n, names, values);
}

VPCONFIG_EXPORT void ListSkins(int32_t* n, const char16_t*** names, uint32_t** values) {
    CConfigApp& app = ConfigApp();
    app.ClearListArrays();
    const CString folder = app.GetStringValue(u"Paths,Skins", app.ModuleFolder());
    AddFiles(folder, u".vps");
    AddFiles(folder, u".vpz");
    app.SortListByName();
    app.ExportList(n, names, values);
}

// Puts the stored screen back to 1, the first number ListScreens gives out, so that a number
// chosen for another skin does not stay behind.
VPCONFIG_EXPORT void ListSkinsUpdate(void) { ConfigApp().SetDWordValue(u"Skin,Screen", 1); }

VPCONFIG_EXPORT void ListScreens(int32_t* n, const char16_t*** names, uint32_t** values) {
    CConfigApp& app = ConfigApp();
    app.ClearListArrays();
    const CString skin = app.GetStringValue(u"Skin,Skin", u"Night");
    const CString folder = app.GetStringValue(u"Paths,Skins", app.ModuleFolder());
    CIniMap description;
    BOOL read = FALSE;
    const CString plain = folder + u"/" + skin + u".vps";
    // A loose description wins over the package. The package is opened only when the loose file
    // does not exist, not when that file fails to load.
    if (GetFileAttributes(plain) != INVALID_FILE_ATTRIBUTES) {
        read = SkinDescriptionFileFits(plain) && vpconfig::LoadIniMap(description, plain, 65001);
    } else {
        CString text;
        read = ReadPackagedDescription(folder + u"/" + skin + u".vpz", skin + u".vps", text);
        // An empty description still counts as read; it has no sections, so the list ends up
        // empty.
        if (read && !text.IsEmpty()) description.Parse(text);
    }
    if (read) {
        // The screens as the player numbers them: one without a section it
        // can use is left out, and the screens after it move up.
        const int count = std::min(description.GetIniInt(u"Default", u"Screens", 1), CONFIG_COUNT_MAX);
        // shown counts the listed screens, screen the numbers tried: a skin with Screens=3 but
        // usable sections for Screen1 and Screen3 only gets the values 1 and 2.
        DWORD shown = 0;
        for (int screen = 1; screen <= count; ++screen) {
            CString base;
            base.Format(u"Screen%d", screen);
            const CString section = FirstScreenSection(description, base);
            if (section.IsEmpty()) continue;
            CString name = description.GetString(section, u"Name", base);
            name.Replace(u'\\', u' ');
            app.AddListEntry(name, ++shown);
        }
    }
    app.ExportList(n, names, values);
}

VPCONFIG_EXPORT void ListButtons(int32_t* n, const char16_t*** names, uint32_t** values) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CConfigApp& app = ConfigApp();
    app.ClearListArrays();
    app.AddListEntry(vpconfig::Translate(IDS_NO_BUTTON), 0);
    // Keys are taken as numbered without gaps: the first one missing ends the search. Key 1 gets
    // the value 0xC1, key 10 the value 0xCA.
    for (int k = 1; k <= 10; ++k) {
        if (!DeviceKeyExists(k)) break;
        CString name = DeviceKeyName(k);
        if (name.IsEmpty()) name = vpconfig::FormatNumber(vpconfig::Translate(IDS_APP_BUTTON), k);
        app.AddListEntry(name, (DWORD)(0xC0 + k));
    }
    app.AddListEntry(vpconfig::Translate(IDS_ACTION_BUTTON), 13);
    // The user's buttons are stored under numbers from 1. A missing label shows as "?" and a
    // missing code becomes 0; the cap bounds the loop whatever count is stored.
    for (DWORD i = 1; i <= app.GetDWordValue(u"Buttons,UserButtonCount", 0) && i <= CONFIG_COUNT_MAX; ++i) {
        app.AddListEntry(app.GetStringValue(NumberedLocation(u"Buttons,UserBtnLabel%d", (int)i), u"?"),
                         app.GetDWordValue(NumberedLocation(u"Buttons,UserBtnCode%d", (int)i), 0));
    }
    app.ExportList(n, names, values);
}

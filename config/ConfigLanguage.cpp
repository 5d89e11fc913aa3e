// ConfigLanguage.cpp: the plug-in's translation table and its key table.
#include "ConfigLanguage.h"

#include <map>

#include "ConfigApp.h"
#include "ConfigResources.h"
#include "text/IniMap.h"
#include "text/TextEncoding.h"
#include "text/TextFile.h"

namespace vpconfig {
namespace {

struct KeyRow {
    UINT id;
    LPCTSTR key;
};

// The keys of section [General], in registration order.
const KeyRow kKeys[] = {
    {21, u"up"}, {22, u"down"}, {23, u"selectall"}, {24, u"selectnone"}, {25, u"ok"}, {26, u"cancel"},
    {27, u"yes"}, {28, u"no"}, {4, u"userpreset"}, {5, u"nopreset"}, {10, u"extsupported"}, {6, u"soundfile"},
    {7, u"playlist"}, {8, u"favorites"}, {9, u"skin"}, {13, u"bookmark"}, {14, u"streams"}, {15, u"otherlist"},
    {16, u"otherfiles"}, {17, u"entryhide"}, {18, u"entrysubmenu"}, {19, u"entrymainmenu"}, {20, u"entryshow"},
    {1, u"nobutton"}, {2, u"appbutton"}, {3, u"actionbutton"}, {1006, u"leftrightbuttons"},
    {1007, u"updownbuttons"}, {1047, u"slideleftright"}, {1048, u"slideupdown"}, {1005, u"BtnActionLabel"},
    {1008, u"BtnSelDefault"}, {1017, u"BtnSelLocked"}, {1025, u"BtnSelScreenToggle"}, {1018, u"BtnSelPlayPause"},
    {1019, u"BtnSelStop"}, {1020, u"BtnSelStopPlayPause"}, {1015, u"BtnSelNextTrack"}, {1021, u"BtnSelPrevTrack"},
    {1031, u"BtnSelSkipTrack"}, {1027, u"BtnSelNextListEntry"}, {1028, u"BtnSelPrevListEntry"},
    {1026, u"BtnSelSkipListEntry"}, {1010, u"BtnSelNextList"}, {1011, u"BtnSelPrevList"},
    {1012, u"BtnSelSkipList"}, {1013, u"BtnSelOpen"}, {1036, u"BtnSelSwitchSkipMode"},
    {1016, u"BtnSelNextScreen"}, {1022, u"BtnSelPrevScreen"}, {1023, u"BtnSelSkipScreen"},
    {1014, u"BtnSelPreset"}, {1009, u"BtnSelSwitchChanger"}, {1024, u"BtnSelRepeat"}, {1029, u"BtnSelShuffle"},
    {1033, u"BtnSelSpool"}, {1034, u"BtnSelFastFwd"}, {1035, u"BtnSelRewind"}, {1038, u"BtnSelVolumeDown"},
    {1042, u"BtnSelVolumeUp"}, {1037, u"BtnSelVolume"}, {1040, u"BtnSelVolumeQuickDown"},
    {1041, u"BtnSelVolumeQuickUp"}, {1039, u"BtnSelVolumeQuick"}, {1084, u"BtnSelPreamp"},
    {1089, u"BtnSelPreampDown"}, {1096, u"BtnSelPreampUp"}, {1255, u"BtnSelAddBookmark"},
    {1046, u"BtnSelAddBookmarkNoDlg"}, {1302, u"BtnSelDeleteFile"}, {1283, u"BtnSelSkinSelection"},
    {1284, u"BtnSelSwitchSkin"}, {1266, u"BtnSelRotateLeft"}, {1267, u"BtnSelRotateRight"}, {1285, u"BtnSelExit"},
    {1286, u"BtnSelMinimize"}, {1043, u"BtnSelPowerOff"}, {1032, u"BtnSelPlayAll"}, {1030, u"BtnSelPlayShuffled"},
    {1044, u"BtnSelMainMenu"}, {1045, u"BtnSelPlayMenu"}, {3000, u"HelpTitle"}, {3002, u"HelpButtonActions"},
    {3021, u"HelpOpenShow"}, {3022, u"HelpOpenShowManagement"}, {2000, u"ErrorTitle"},
    {2001, u"ErrorButtonExists"}, {11, u"errorfilewrite"}, {1236, u"WarningTitle"}, {1234, u"WarnScreenToggle"},
    {29, u"DlgAssociations"}, {30, u"ChooseExtensions"}, {31, u"DlgDeviceButtons"}, {38, u"AddOwnButton"},
    {39, u"RemoveButton"}, {32, u"DlgNewButton"}, {40, u"NameOfButton"}, {41, u"PleasePressButton"},
    {35, u"DlgOpen"}, {36, u"ShowInOpen"}, {37, u"ShowManagement"}, {34, u"DlgPlugIns"}, {43, u"SelectPlugIn"},
    {42, u"ConfigPlugIn"}, {33, u"DlgExtScreens"}, {44, u"ScreenLabel"}, {45, u"ScreenSwitchHint"},
};
static_assert(sizeof kKeys / sizeof kKeys[0] == 107);

std::map<UINT, CString>& Table() {
    static std::map<UINT, CString> table;
    return table;
}

}  // namespace

CString Translate(UINT id) {
    auto it = Table().find(id);
    return it != Table().end() ? it->second : CString(u"missing translation!");
}

void LoadLanguageKey(UINT id, const CIniMap& store, LPCTSTR key) {
    CString text = store.GetString(u"General", key, u"");
    if (text.IsEmpty())
        if (const vell::StringTableEntry* builtIn = vell::FindStringResource(ConfigModule(), id)) text = builtIn->text;
    Table()[id] = text;
}

void LoadLanguage() {
    CIniMap store;
    LoadIniMap(store, ConfigApp().ModuleFile(u"locale.ini"), 0);
    const CString language = store.GetString(u"Setup", u"Language", u"en");
    const UINT codePage = EncodingCodePages(store.GetString(u"Setup", u"Encoding", u"ansi"));
    LoadIniMap(store, ConfigApp().ModuleFile(u"setup_" + language + u".lng"), codePage);
    for (const KeyRow& row : kKeys) LoadLanguageKey(row.id, store, row.key);
}

CString FormatNumber(const CString& pattern, int number) {
    CString digits, text = pattern;
    digits.Format(u"%d", number);
    text.Replace(u"%d", digits);
    return text;
}

BOOL ReadText(LPCTSTR path, CString& out, UINT codePage) {
    const CString text(path);
    if (text.Left(5) == u"http:" || text.Left(4) == u"ftp:") return FALSE;
    return ReadTextFile(path, out, codePage);
}

BOOL LoadIniMap(CIniMap& store, LPCTSTR path, UINT codePage) {
    CString text;
    if (!vpconfig::ReadText(path, text, codePage)) return FALSE;
    store.Parse(text);
    return TRUE;
}

}  // namespace vpconfig

// The player's settings description as shipped (data/setup.ini and its
// language files): every player setting is an entry of fitting kind and
// default or one of the named exceptions; settings of codes name their
// values; pages lead to pages that exist, without circles; plug-in entries
// name the plug-in's exports; every text<N> has a text in both language files.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "IniFile.h"
#include "SetupLanguage.h"
#include "SetupTestSupport.h"
#include "kernel/SystemInfo.h"

namespace {

// The tests read the player's settings description into a Description, one parsed page per
// section, and hold it against tables kept here: the settings with kind and default, the plug-in's
// exports and the codes to be named. Each test over the shipped description builds its own copy,
// so nothing parsed is shared. The language texts are shared, through vsetup: LoadLanguage has to
// come before TranslateText or Texts, and what it loaded stays in force for later tests until the
// next load. The last test checks file naming and translation on small files of its own.
const CString kData = CString(VELL_SOURCE_DIR) + u"/data/";

// One row of the expected settings. The location is "Section,Value" below the description's
// EntryBase and must match an entry's spelling exactly, since it is looked up in a std::map.
struct Setting {
    const char* location;
    bool text;  // a string value; else a DWORD
    // Compared as text with the default in the description, not as a number: "0" and "00" would
    // differ, and a DWORD default of -1 is written "-1".
    const char* defaultValue;
};

// The player's settings with their defaults, as the player reads them
// ("<My Documents>" stands for the user's documents folder).
const Setting kSettings[] = {
    {"Settings,BufferSize", false, "750"}, {"Settings,PreBuffer", false, "50"}, {"Settings,Priority", false, "2"},
    {"Settings,PreBufferBlockSize", false, "32768"}, {"Settings,PreBufferActive", false, "0"},
    {"Settings,PreBufferMinBlocks", false, "2"}, {"Settings,PreBufferMaxBlocks", false, "32"},
    {"Settings,BufferSizeStr", false, "3000"}, {"Settings,PreBufferStr", false, "80"}, {"Settings,Proxy", true, ""},
    {"Settings,ReceiveTimeout", false, "5000000"}, {"Settings,ConnectTimeout", false, "15000000"},
    {"Settings,InitSysVolume", false, "128"}, {"Settings,InitSysVolumeNoChange", false, "1"},
    {"Settings,ExitSysVolume", false, "128"}, {"Settings,ExitSysVolumeNoChange", false, "1"},
    {"Settings,ContinueTrack", false, "1"}, {"Settings,ContinuePos", false, "0"},
    {"Settings,CallContinue", false, "1"}, {"Settings,CallContinueDelay", false, "5"},
    {"Settings,NoFavorites", false, "0"}, {"Settings,UseChanger", false, "1"},
    {"Settings,AutoBookmarkIgnoreMan", false, "1"}, {"Settings,AutoBookmarkIgnoreAuto", false, "2"},
    {"Settings,AutosaveTimespan", false, "60"}, {"Settings,ShufflePM", false, "10"}, {"Settings,RepeatPM", false, "10"},
    {"Settings,ShuffleCM", false, "10"}, {"Settings,RepeatCM", false, "10"}, {"Settings,ContinueShuffle", false, "0"},
    {"Settings,RepeatTrackMult", false, "0"}, {"Settings,FavUpd", false, "2"}, {"Settings,SingleClickSkip", false, "0"},
    {"Settings,PlaylistFont", true, ""}, {"Settings,PlaylistFontSize", false, "13"},
    {"Settings,PlaylistFontBold", false, "1"}, {"Settings,PlaylistFontItalics", false, "0"},
    {"Settings,PlaylistDisplay", false, "0"}, {"Settings,PlaylistDisplayStyle", false, "1"},
    {"Settings,Scrolling", false, "1"}, {"Settings,SpoolTime", false, "5"}, {"Settings,KeepAlive", false, "1"},
    {"Settings,SuppressClose", false, "0"}, {"Settings,ExitQuestion", false, "1"},
    {"Settings,ScreenOffTimeout", false, "0"}, {"Settings,ScreenOffType", false, "1"},
    {"Settings,SelDialogs", false, "0"}, {"Settings,SelFxDialog", false, "1"}, {"Settings,SwitchScreen", false, "1"},
    {"Settings,DirDefault", false, "5"}, {"Settings,SubdirDefault", false, "0"},
    {"Settings,DefaultSorting", false, "0"}, {"Settings,AutoPlay", false, "1"},
    {"Settings,StartfileSelect", false, "1"}, {"Settings,OpenCommand", false, "0"},
    {"Settings,OpenTnhCommand", false, "3"}, {"Settings,AutoBookmarkRewind", false, "0"},
    {"Settings,AutoBookmarkMinDiff", false, "10"}, {"Settings,AutoBookmarkLastFileOnly", false, "0"},
    {"Settings,AutoBookmarkSetBack", false, "1"}, {"Settings,AppendAssociatedFiles", false, "1"},
    {"Settings,PlayAssociatedFiles", false, "1"}, {"Settings,DontSkipWhenPlaying", false, "1"},
    {"Settings,SwapVolSliders", false, "0"}, {"Settings,RelativePreamp", false, "1"},
    {"Settings,VDLShuffle", false, "2"}, {"Settings,CacheSkin", false, "0"}, {"Settings,PreCopy", false, "0"},
    {"Settings,PreCopyBG", false, "0"}, {"Settings,PreCopyPath", true, ""}, {"Settings,ShAllMaxFiles", false, "100"},
    {"Settings,ShAllMaxPaths", false, "10"}, {"Settings,StartupEffect", false, "-1"},
    {"Settings,SavePreset", false, "1"}, {"Settings,OverwriteMode", false, "1"},
    {"Settings,BackgroundFetch", false, "1"}, {"Settings,ID3Encoding", false, "0"},
    {"Settings,RunChgWiz", false, "1"}, {"Settings,LockComPort", false, "0"}, {"Settings,HeadsetAudio", false, "2"},
    {"Settings,ShowTray", false, "1"}, {"Settings,RestoreRelPreamp", false, "0"},
    {"Settings,InitRelPreamp", false, "204"},
    {"Paths,DecoderPlugIns", true, ""}, {"Paths,Favorites", true, ""}, {"Paths,Skins", true, ""},
    {"Buttons,UseAppButtons", false, "0"}, {"Buttons,AppButtonsBg", false, "0"}, {"Buttons,Lock", false, "0"},
    {"Buttons,LockTap", false, "1"},
    {"Sleep,RelPreamp", false, "230"}, {"Sleep,WakeUpType", false, "0"}, {"Sleep,OnceWakeTime", false, "480"},
    {"Sleep,OnceActive", false, "0"}, {"Sleep,MoActive", false, "0"}, {"Sleep,TuActive", false, "0"},
    {"Sleep,WeActive", false, "0"}, {"Sleep,ThActive", false, "0"}, {"Sleep,FrActive", false, "0"},
    {"Sleep,SaActive", false, "0"}, {"Sleep,SuActive", false, "0"}, {"Sleep,MoWakeTime", false, "480"},
    {"Sleep,TuWakeTime", false, "480"}, {"Sleep,WeWakeTime", false, "480"}, {"Sleep,ThWakeTime", false, "480"},
    {"Sleep,FrWakeTime", false, "480"}, {"Sleep,SaWakeTime", false, "480"}, {"Sleep,SuWakeTime", false, "480"},
    {"Sleep,SwitchOffAfterSong", false, "0"}, {"Sleep,SwitchOffTime", false, "10"},
    {"Sleep,AutoSwitchOff", false, "-1"}, {"Sleep,Snooze", false, "5"}, {"Sleep,SnoozeType", false, "0"},
    {"Sleep,VolNoChange", false, "1"}, {"Sleep,Volume", false, "128"}, {"Sleep,IncreaseVolume", false, "0"},
    {"Sleep,AlarmStartPlaylist", false, "1"}, {"Sleep,AlarmStartFile", false, "0"},
    {"Sleep,AlarmStartFilename", true, ""}, {"Sleep,AlarmStartFileRepeat", false, "0"},
    {"Skin,Skin", true, "VellVista"}, {"Skin,Screen", false, "1"}, {"Skin,UseImages", false, "1"},
    {"Skin,DelImages", false, "0"}, {"Skin,Extended", false, "0"}, {"Skin,AfterSelection", false, "3"},
    {"Log,Active", false, "0"}, {"Log,Mode", false, "1"}, {"Log,Filename", true, "<My Documents>/vplog.txt"},
    {"Log,Contents", true, "%file%\r\n%track%{ - %artist%}{ - %album%}"}, {"Log,DelStop", false, "0"},
    {"Log,DelStart", false, "1"}, {"Log,DelExit", false, "0"},
    {"Remote,WriteTrackInfos", false, "1"},
};
// The start mode is offered split in two, as the plug-in makes it.
const char* const kEditingValues[] = {"Settings,StartModeTmp", "Settings,AutoPlayTmp"};
// The functions that list and dialog entries may name as their parameter. The check is against
// this table, not against a loaded plug-in, so a new export used in setup.ini has to be added here
// too.
const char* const kPlugInExports[] = {"ListSkins",   "ListScreens",     "ListPresets", "ListButtons", "ExtButtons",
                                      "ExtAssociations", "ExtPlugIns", "ExtScreens",  "ExtOpenDlg"};

// The parsed description in three forms: the raw text for searches, the ini for keyed lookups, and
// the pages for their entries. A page is found by its section name in UTF-8, with case.
struct Description {
    Description() {
        CIniFile::ReadTextFile(kData + u"setup.ini", text, 0);
        // Has to be set before Parse. The section names become keys of the page map, which tells
        // "Main" from "main", and they are compared with the parameters of Sub and Link entries.
        ini.m_keepCase = TRUE;
        ini.Parse(text);
        for (int i = 0; i < ini.m_sectionList.GetSize(); ++i) {
            const CString& name = ini.m_sectionList[i];
            // These sections are no pages. Setup, for example, holds single keys such as DLL and
            // EntryBase, which the tests read through ini.
            if (name == u"Setup" || name == u"Design" || name == u"Backup") continue;
            // A page repeats keys such as Label and Type for one entry after another, which a
            // lookup by key cannot tell apart. So the page is parsed from the whole text, found by
            // its section name.
            pages[Utf8(name)].ParseSection(text, name);
        }
    }
    // Kept after parsing because two tests search the raw text, one for page headers and one for
    // text<N> keys.
    CString text;
    CIniFile ini;
    std::map<std::string, CSetupEntryList> pages;
};

// Works by elimination in both directions. The entries are collected by location, then each row of
// the table takes its match out: a row without a match is a setting not offered, and whatever
// remains at the end is an entry the table does not know.
TEST(SetupPlayerDescription, OffersEverySettingWithItsKindAndDefault) {
    Description d;
    ASSERT_FALSE(d.pages.empty());
    EXPECT_EQ(d.ini.GetString(u"Setup", u"DLL", u""), u"vpconfig.dll");
    EXPECT_EQ(d.ini.GetString(u"Setup", u"EntryBase", u""), u"HKCU,Software\\Vell\\VellPlayer");
    EXPECT_EQ(d.ini.GetInt(u"Setup", u"NotifyMessage", 0), 42);
    // Every entry's location with its kind and default (a font gives four).
    std::map<std::string, std::pair<bool, std::string>> offered;
    for (auto& [name, page] : d.pages)
        for (int i = 0; i < page.GetCount(); ++i) {
            const DWORD type = page.GetType(i);
            const std::string location = Utf8(page.m_entry[i]);
            // An entry without a location stores no value, so it has no kind or default to
            // compare.
            if (location.empty()) continue;
            // A second entry for the same location is reported here; the assignment below then
            // replaces what the first one recorded.
            EXPECT_EQ(offered.count(location), 0u) << location << " twice";
            // A font entry has one location but stands for four values. "Settings,PlaylistFont"
            // yields the name as text plus "Settings,PlaylistFontSize", "...Bold" and "...Italics"
            // as DWORDs, expected as "13", "1" and "0".
            if (type == SetupFont) {
                CStringArray fields;
                CSetupEntryList::SplitFields(page.m_default[i], fields);
                // Has to end the test on a wrong count, because fields 0 to 3 are read right
                // below.
                ASSERT_EQ(fields.GetSize(), 4) << location;
                offered[location] = {true, Utf8(fields[0])};
                offered[location + "Size"] = {false, Utf8(fields[1])};
                offered[location + "Bold"] = {false, Utf8(fields[2])};
                offered[location + "Italics"] = {false, Utf8(fields[3])};
                continue;
            }
            // A text box's default is what its dialog shows and writes.
            CString shown = page.m_default[i];
            // Without this the default would keep the marker ^NL^, while the table has a real line
            // break, as between %file% and %track% in Log,Contents.
            if (type == SetupTextBox) shown.Replace(u"^NL^", u"\r\n");
            offered[location] = {!CSetupEntryList::IsDWordType(type), Utf8(shown)};
        }
    const std::string documents = vell::ToUtf8(vell::MyDocumentsDir());
    for (const Setting& s : kSettings) {
        auto found = offered.find(s.location);
        // An assert, not an expect, because the iterator is used in the next lines and must not be
        // the end of the map.
        ASSERT_NE(found, offered.end()) << s.location << " is not offered";
        EXPECT_EQ(found->second.first, s.text) << s.location;
        std::string expected = s.defaultValue;
        // rfind from position 0 tests for a prefix, and 14 is the length of "<My Documents>". With
        // a documents folder /home/u/Documents, "<My Documents>/vplog.txt" becomes
        // /home/u/Documents/vplog.txt.
        if (expected.rfind("<My Documents>", 0) == 0) expected.replace(0, 14, documents);
        EXPECT_EQ(found->second.second, expected) << s.location;
        // Taken out once matched, so that the last loop sees just the entries the table does not
        // name.
        offered.erase(found);
    }
    // erase returns the number of elements removed. The one call both checks that the value is
    // offered and keeps it from being reported as unknown below.
    for (const char* location : kEditingValues) EXPECT_EQ(offered.erase(location), 1u) << location;
    for (auto& [location, kind] : offered) ADD_FAILURE() << location << " is no setting of the player";
}

// Checks the parameter of each entry by its kind, then walks the Sub entries from Main depth first
// to find circles, and last makes sure that a search for a page's header finds the page itself.
TEST(SetupPlayerDescription, PagesLeadToPagesWithoutCirclesAndNamePlugInExports) {
    Description d;
    ASSERT_EQ(d.pages.count("Main"), 1u);
    ASSERT_EQ(d.pages.count("AlarmClock"), 1u);
    std::set<std::string> exports(std::begin(kPlugInExports), std::end(kPlugInExports));
    for (auto& [name, page] : d.pages)
        for (int i = 0; i < page.GetCount(); ++i) {
            const DWORD type = page.GetType(i);
            const std::string parameter = Utf8(page.GetParameter(i));
            // The parameter of both kinds is a section name. Links are checked for a target but
            // not walked below, so a Link back to an earlier page is no circle.
            if (type == SetupSub || type == SetupLink) {
                EXPECT_EQ(d.pages.count(parameter), 1u) << parameter;
            }
            // For these kinds the parameter is the name of a plug-in function, not a page.
            if (type == SetupSelDllData || type == SetupSelDllString || type == SetupDllExtended) {
                EXPECT_EQ(exports.count(parameter), 1u) << parameter;
            }
        }
    // Sub entries form a tree below Main.
    std::set<std::string> path;
    // A std::function, because the lambda calls itself by name. The assert returns from the
    // current call alone: a circle is reported and that branch ends, instead of recursing until
    // the stack runs out.
    std::function<void(const std::string&)> walk = [&](const std::string& section) {
        ASSERT_EQ(path.count(section), 0u) << "a circle through " << section;
        path.insert(section);
        // Operator [] adds an empty page for a name that is missing, and the walk simply ends
        // there. The reference stays valid while deeper calls add pages, as std::map does not move
        // its elements.
        const CSetupEntryList& page = d.pages[section];
        for (int i = 0; i < page.GetCount(); ++i)
            if (page.GetType(i) == SetupSub) walk(Utf8(page.GetParameter(i)));
        // The set holds the sections on the way from Main to here, not those visited so far. Main
        // -> A -> B beside Main -> B therefore passes, while Main -> A -> Main fails.
        path.erase(section);
    };
    walk("Main");
    // A page header inside a value would be found before the page itself.
    for (auto& [name, page] : d.pages) EXPECT_EQ(d.text.Find(CString(u"[") + CString(name.c_str()) + u"]"),
                                                 d.text.Find(u"\n[" + CString(name.c_str()) + u"]") + 1)
                                           << name;
}

// Goes through the pages for the locations in the table and compares the codes offered with those
// wanted, in the same order. The displayed names are checked after translation.
TEST(SetupPlayerDescription, SettingsOfCodesOfferTheirMeaningsByName) {
    // Settings whose values stand for kinds, rules or commands: a choice
    // with a named item for each value the player gives a meaning.
    const std::map<std::string, std::vector<DWORD>> codes = {
        {"Settings,PlaylistDisplayStyle", {255, 0, 1, 2, 10, 11, 12}},
        {"Settings,DefaultSorting", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
        {"Settings,AutoBookmarkIgnoreMan", {0, 1, 2, 3}},
        {"Settings,AutoBookmarkIgnoreAuto", {0, 1, 2, 3}},
        {"Settings,AutoBookmarkSetBack", {0, 1}},
        {"Settings,Priority", {0, 1, 2, 3, 4, 5, 6, 7}},
        {"Settings,ScreenOffType", {1, 2, 3, 4}},
        {"Skin,AfterSelection", {0, 1, 2, 3, 4, 5}},
        {"Settings,DirDefault", {0, 1, 2, 3, 4, 5}},
        {"Settings,SubdirDefault", {0, 1, 2, 3, 5}},
        {"Settings,OpenCommand", {0, 1, 2, 3, 4, 5, 6}},
        {"Settings,OpenTnhCommand", {0, 1, 2, 3, 4, 5, 6}},
        {"Log,Mode", {0, 1}},
    };
    Description d;
    // Needed before the items are translated: without the texts, a name such as text57 would come
    // back unchanged and fail the check below.
    vsetup::LoadLanguage(kData + u"setup.ini");
    // Remembers which table rows were met. A location no page offers would otherwise pass
    // unnoticed, since the loop looks at existing entries.
    std::set<std::string> seen;
    for (auto& [name, page] : d.pages)
        for (int i = 0; i < page.GetCount(); ++i) {
            const std::string location = Utf8(page.m_entry[i]);
            auto wanted = codes.find(location);
            if (wanted == codes.end()) continue;
            seen.insert(location);
            // A yes/no entry has no item list to compare; it can stand for the codes 0 and 1 and
            // nothing else, so the table must ask for just these.
            if (page.GetType(i) == SetupYesNo) {
                EXPECT_EQ(wanted->second, std::vector<DWORD>({0, 1})) << location;
                continue;
            }
            ASSERT_EQ(page.GetType(i), (DWORD)SetupSelData) << location;
            CStringArray items;
            CSetupEntryList::SplitFields(page.GetParameter(i), items);
            std::vector<DWORD> values;
            for (int k = 0; k < items.GetSize(); ++k) {
                const int eq = items[k].Find(u'=');
                // Each item is "name=code". A position of 0 would mean an empty name and -1 no
                // code at all, and both end the test.
                ASSERT_GT(eq, 0) << location;
                const std::string text = Utf8(vsetup::TranslateText(items[k].Left(eq)));
                // A name has to say something: it needs a character that is no digit, so "7" and
                // an empty name fail, and it must not begin with "text", which is how a key
                // without a translation looks.
                EXPECT_TRUE(text.find_first_not_of("0123456789") != std::string::npos && text.rfind("text", 0) != 0)
                    << location << ": " << text;
                values.push_back((DWORD)_wtol(items[k].Mid(eq + 1)));
            }
            // The order counts too: for PlaylistDisplayStyle, 255 has to be offered first, before
            // 0.
            EXPECT_EQ(values, wanted->second) << location;
        }
    EXPECT_EQ(seen.size(), codes.size());
}

// Scans the raw description for "text" followed by digits, wherever it stands, and looks up each
// such key in both language files. Then it checks that loading by the description's path really
// puts those texts into use.
TEST(SetupPlayerDescription, EveryTextResolvesInBothLanguageFiles) {
    Description d;
    for (const char16_t* file : {u"setup_def.lng", u"setup_en.lng"}) {
        CIniFile language;
        ASSERT_TRUE(language.Load(kData + file, 1252));
        int from = 0, checked = 0;
        while ((from = d.text.Find(u"text", from)) >= 0) {
            int end = from + 4;
            while (end < d.text.GetLength() && d.text[end] >= u'0' && d.text[end] <= u'9') ++end;
            // The word "text" without a digit is no key and is passed over. For "text12" found at
            // 100, end is 106 and the key has 6 characters.
            if (end > from + 4) {
                const CString key = d.text.Mid(from, end - from);
                // The fallback is empty, so a key that is missing and one with a blank text fail
                // alike.
                EXPECT_FALSE(language.GetString(u"Entries", key, u"").IsEmpty()) << Utf8(key);
                ++checked;
            }
            // At least 4 characters past the last find, so the search always moves on and ends.
            from = end;
        }
        // Guards against an empty pass: if the description were not read, the loop would find no
        // keys and report nothing.
        EXPECT_GT(checked, 100);
        for (const char16_t* key : {u"Title", u"SaveExit", u"BackupFailed", u"RestoreFailed", u"BtnSelOpen", u"HelpButtonActions"})
            EXPECT_FALSE(language.GetString(u"General", key, u"").IsEmpty()) << Utf8(key);
    }
    // The editor starts on the files with their texts.
    vsetup::LoadLanguage(kData + u"setup.ini");
    EXPECT_EQ(Utf8(vsetup::Texts().saveExit), "Save changes and exit?");
    EXPECT_EQ(Utf8(vsetup::TranslateText(u"text0")), "Tap a group of settings to open it");
    // No language file lies at this path, so the shared texts go back to the built-in ones for the
    // tests that follow.
    vsetup::LoadLanguage(u"/nonexistent/setup.ini");
}

// Shows the layers a text comes from: the file of the language that locale.ini names, then the
// _def file, then the built-in wording. The paths show that only a dot in the last part counts as
// an extension, not the one in .config.
TEST(SetupLanguage, NamesFilesAndTranslatesTexts) {
    EXPECT_EQ(Utf8(vsetup::LanguageFilePath(u"/a/setup.ini", u"en")), "/a/setup_en.lng");
    EXPECT_EQ(Utf8(vsetup::LanguageFilePath(u"/a/.config/setup", u"def")), "/a/.config/setup_def.lng");
    const std::string dir = vtest::MakeTempSubdir("language");
    vtest::WriteWholeFile(dir + "/setup.ini", "[Main]\r\n");
    vtest::WriteWholeFile(dir + "/locale.ini", "[Setup]\r\nLanguage=de\r\nEncoding=utf-8\r\n");
    vtest::WriteWholeFile(dir + "/setup_def.lng", "[General]\r\nYes=Ja&Nein\r\nNo=Base\r\n[Entries]\r\ntext12=Volume\r\n"
                                                  "Text3=Three\r\ntext4=Four\r\ntextX=no\r\n");
    vtest::WriteWholeFile(dir + "/setup_de.lng", "\xEF\xBB\xBF[General]\r\nTitle=A & B\r\n[Entries]\r\ntext4=Vier\xC3\xA4\r\n");
    vsetup::LoadLanguage(CString((dir + "/setup.ini").c_str()));
    const vsetup::LanguageTexts& t = vsetup::Texts();
    EXPECT_EQ(Utf8(t.title), "A & B");  // titles and messages show one ampersand
    EXPECT_EQ(Utf8(vsetup::MenuText(t.yes)), "Ja&&Nein");  // menus and buttons double it
    EXPECT_EQ(Utf8(t.no), "Base");
    // Neither file has a Cancel text, so this one is built in.
    EXPECT_EQ(Utf8(t.cancel), "Cancel");
    EXPECT_EQ(Utf8(t.exitNoSave), "Cancel");
    // A key is a lower-case "text" followed by digits. text3 finds the file's "Text3", because
    // keys in the file match without case, but "Text12" is not taken for a key. A key without a
    // text, such as text13, comes back as it is.
    struct Case {
        const char16_t* text;
        const char* translated;
    } cases[] = {{u"text12", "Volume"}, {u"text3", "Three"},  {u"Text12", "Text12"}, {u"text4", "Vier\xC3\xA4"},
                 {u"text13", "text13"}, {u"text", "text"},    {u"text-1", "text-1"}, {u"plain", "plain"}};
    for (const Case& c : cases) EXPECT_EQ(Utf8(vsetup::TranslateText(c.text)), c.translated) << Utf8(c.text);
    vsetup::LoadLanguage(u"/nonexistent/setup.ini");
}

}  // namespace

// The settings description's pages: what the parser makes of a section and
// of a default in the device's documents folder, the value line of every
// type, and the visibility conditions.
#include <gtest/gtest.h>

#include "SetupLanguage.h"
#include "SetupTestSupport.h"
#include "kernel/SystemInfo.h"

namespace {

struct ParseCase {
    const char16_t* text;
    const char16_t* section;
    const char* labels;  // "A|B"
    std::vector<DWORD> types;
    const char16_t* firstParameter;
};

std::string Labels(const CSetupEntryList& list) {
    std::string joined;
    for (int i = 0; i < list.GetCount(); ++i) joined += (i ? "|" : "") + Utf8(list.m_label[i]);
    return joined;
}

TEST(SetupEntryList, ParsesPagesAsTheGrammarSays) {
    const ParseCase cases[] = {
        // The header text inside an earlier value is found first.
        {u"[Other]\nLabel=X\nHelp=see [Main]\nLabel=Y\n[Main]\nLabel=Z\n", u"Main", "Y", {SetupText}, u""},
        // Section names are case-sensitive, key and type names are not.
        {u"[main]\nLabel=A\n", u"Main", "", {}, u""},
        {u"[Main]\nlabel=A\ntype=textbox\n", u"Main", "A", {SetupTextBox}, u""},
        // No type matches "Text box": the Label's Text stays.
        {u"[Main]\nLabel=A\nType=Text box\n", u"Main", "A", {SetupText}, u""},
        {u"[Main]\nLabel=A\nType=Numbers\n", u"Main", "A", {SetupNumber}, u""},
        {u"[Main]\r\nLabel=A\r\nType=YesNo\r\nLabel=B\r\n", u"Main", "A|B", {SetupYesNo, SetupText}, u""},
        // The last section ends at the end of the text; a header ends the page.
        {u"[Main]\nLabel=A\nType=Range|0|100|5\n[Next]\nLabel=B\n", u"Main", "A", {SetupRange}, u"0|100|5"},
        // Comments, lines without "=", and quotes around a value.
        {u"[Main]\n; Label=no\n#x\nnothing\nLabel=\"Quoted\"\nType=Sub|Sound\n", u"Main", "Quoted", {SetupSub}, u"Sound"},
        // "[" without "]" is a key line, not a header.
        {u"[Main]\n[Label=A\nLabel=B\n", u"Main", "B", {SetupText}, u""},
        // Values before the first Label are dropped by it.
        {u"[Main]\nHelp=early\nLabel=A\n", u"Main", "A", {SetupText}, u""},
    };
    for (const ParseCase& c : cases) {
        CSetupEntryList list;
        list.ParseSection(c.text, c.section);
        SCOPED_TRACE(Utf8(c.text));
        EXPECT_EQ(Labels(list), c.labels);
        ASSERT_EQ((size_t)list.GetCount(), c.types.size());
        for (int i = 0; i < list.GetCount(); ++i) EXPECT_EQ(list.GetType(i), c.types[i]);
        if (list.GetCount()) {
            EXPECT_EQ(list.GetParameter(0), CString(c.firstParameter));
            EXPECT_EQ(list.m_help[0], CString());
        }
    }
}

TEST(SetupEntryList, ADefaultInTheDevicesDocumentsFolderNamesTheUsersOwn) {
    const std::string documents = vell::ToUtf8(vell::MyDocumentsDir());
    const std::pair<const char16_t*, std::string> cases[] = {
        {u"\\My Documents\\vplog.txt", documents + "/vplog.txt"},
        {u"\\my documents\\Logs\\a.txt", documents + "/Logs/a.txt"},
        {u"\\My Documents", documents},
        {u"\\My Documentsx\\a.txt", "\\My Documentsx\\a.txt"},
        {u"\\Storage Card\\a.txt", "\\Storage Card\\a.txt"},
        {u"x\\My Documents\\a.txt", "x\\My Documents\\a.txt"},
    };
    for (const auto& [written, meant] : cases) {
        CSetupEntryList list;
        list.ParseSection(CString(u"[P]\nLabel=L\nType=File|0|0|txt\nDefault=") + written + u"\n", u"P");
        ASSERT_EQ(list.GetCount(), 1);
        EXPECT_EQ(Utf8(list.m_default[0]), meant);
    }
}

struct DisplayCase {
    const char16_t* type;
    const char16_t* defaultText;
    DWORD value;  // set as pending DWORD at Test,V unless ~0
    const char16_t* text;
    const char* expected;
};

TEST(SetupEntryList, ShowsEachTypesValueLine) {
    vsetup::LoadLanguage(u"/nonexistent/setup.ini");
    const DWORD none = ~0u;
    const DisplayCase cases[] = {
        {u"YesNo", u"0", 1, nullptr, "Yes"},
        {u"YesNo", u"1", 0, nullptr, "No"},
        {u"Number", u"42", none, nullptr, "42"},
        {u"Range|0|10", u"3", 7, nullptr, "7"},
        {u"Range|0|1439|5|time", u"480", 409, nullptr, "6:49"},  // minutes after midnight
        {u"Range|0|1439|5|time", u"480", none, nullptr, "8:00"},
        {u"Slider|0|200", u"0", 50, nullptr, "25%"},
        {u"Slider|10|110|%", u"0", 60, nullptr, "45%"},
        {u"Slider|0|100|x", u"0", 30, nullptr, "30"},
        {u"Slider|0|0", u"0", 30, nullptr, "30"},      // no range: the number
        {u"Slider|50|100", u"0", 30, nullptr, "30"},   // below the minimum: the number
        {u"Color", u"0", 0x33221100, nullptr, "112233"},
        {u"SelData|Off=0|On=1|Auto=1", u"0", 1, nullptr, "Auto"},
        {u"SelData|Off=0|On=1|Auto=1", u"0", 7, nullptr, "Off"},
        {u"SelIdx|a|b|c", u"0", 2, nullptr, "c"},
        {u"SelIdx|a|b|c", u"0", 3, nullptr, "3"},      // out of range: the number
        {u"SelNumber|5|10", u"5", none, nullptr, "5"},
        {u"SelDllData|ListScreens", u"1", 2, nullptr, "Landscape"},
        {u"SelDllData|ListScreens", u"1", 9, nullptr, "9"},
        {u"Text", u"fallback", none, nullptr, "fallback"},
        {u"Text", u"fallback", none, u"set", "set"},
        {u"Directory|0|Default folder", u"", none, nullptr, "Default folder"},
        {u"TextBox", u"", none, nullptr, "..."},
        {u"DllExtended|ExtButtons", u"", none, nullptr, "..."},
        {u"Sub|Other", u"", none, nullptr, "Open sub list"},
        {u"ShowText", u"", none, nullptr, ""},
        {u"Font|No font", u"|12|1|0", none, nullptr, "No font"},
        {u"Font|No font", u"Sans|5|2|1", none, nullptr, "Sans, 10, Italics"},
        {u"Font|No font", u"Sans|12|1|0", none, u"Serif", "Serif, 12, Bold"},
    };
    for (const DisplayCase& c : cases) {
        SCOPED_TRACE(Utf8(c.type) + " " + std::to_string(c.value));
        CFixedContext context;
        context.store.SetEntryBase(u"HKCU," + TestKey("Display"), u"/x/setup.ini");
        CSetupEntryList list;
        list.ParseSection(CString(u"[P]\nLabel=L\nEntry=Test,V\nType=") + c.type + u"\nDefault=" + c.defaultText + u"\n",
                          u"P");
        if (c.value != none) context.store.SetDWordValue(u"Test,V", c.value);
        if (c.text) context.store.SetStringValue(u"Test,V", c.text);
        EXPECT_EQ(Utf8(list.GetDisplayText(0, context)), c.expected);
    }
}

TEST(SetupEntryList, VisibilityFollowsTheCondition) {
    struct Case {
        const char16_t* dependsType;
        bool visible;
    } cases[] = {
        {u"num|3|in|2|4|6", false},   // the pending 5 is not listed
        {u"num|3|in|2|5|6", true},
        {u"num|0|in", true},          // fewer than four fields
        {u"num|0|=|5", true},         // the pending value 5
        {u"num|0|!=|5", false},
        {u"num|0|not in|1|5", false},
        {u"num|0|like|5", true},      // an unknown operator
        {u"str|None|!=nc|none", true},  // the pending text "x" for the string read
        {u"str|none|=|x", true},
        {u"str||=nc|X", true},
        {u"str||=|X", false},
        {u"other|0|=|1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.dependsType));
        CValueStore store;
        store.SetEntryBase(u"HKCU," + TestKey("Visible"), u"/x/setup.ini");
        store.SetDWordValue(u"Test,N", 5);
        store.SetStringValue(u"Test,S", u"x");
        CSetupEntryList list;
        const bool text = CString(c.dependsType).Left(3) == u"str";
        list.ParseSection(CString(u"[P]\nLabel=L\nDependsEntry=") + (text ? u"Test,S" : u"Test,N") + u"\nDependsType=" +
                              c.dependsType + u"\n",
                          u"P");
        EXPECT_EQ(!!list.IsEntryVisible(0, store), c.visible);
    }
    // A value that is not there reads as the condition's default.
    CValueStore store;
    store.SetEntryBase(u"HKCU," + TestKey("Visible"), u"/x/setup.ini");
    CSetupEntryList list;
    list.ParseSection(u"[P]\nLabel=A\nDependsEntry=Test,Unset\nDependsType=num|3|in|2|4|6\n"
                      u"Label=B\nDependsEntry=Test,Unset\nDependsType=num|4|in|2|4|6\n",
                      u"P");
    EXPECT_FALSE(list.IsEntryVisible(0, store));
    EXPECT_TRUE(list.IsEntryVisible(1, store));
}

TEST(SetupEntryList, ReadsTheDescriptionAnewAndKeepsThePageWhenItCannot) {
    const std::string dir = vtest::MakeTempSubdir("entries");
    const std::string path = dir + "/setup.ini";
    ASSERT_TRUE(vtest::WriteWholeFile(path, "\xEF\xBB\xBF[Main]\r\nLabel=First\r\n"));
    CSetupEntryList list;
    ASSERT_TRUE(list.LoadSection(CString(path.c_str()), u"Main"));
    EXPECT_EQ(Labels(list), "First");
    EXPECT_FALSE(list.LoadSection(CString((dir + "/missing.ini").c_str()), u"Other"));
    EXPECT_EQ(Labels(list), "First");
}

}  // namespace

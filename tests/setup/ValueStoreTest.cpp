// The value store: where locations lead, what pending values hide, what a
// registry value of the wrong type or length gives, and the commit to the
// registry or to an INI base.
#include <gtest/gtest.h>

#include <vector>

#include "SetupTestSupport.h"
#include "skindialogs/RegistryHelpers.h"

namespace {

// Collects the locations a store reports as invalid, in the order they are reported. Attach gives
// the store a callback that holds a pointer to this object, so the object must stay where it is
// for as long as the store can still report.
struct Reports {
    std::vector<std::string> locations;
    void Attach(CValueStore& store) {
        store.m_reportInvalid = [this](const CString& location) { locations.push_back(Utf8(location)); };
    }
};

// A two-part location is joined to the entry base with a backslash, and a three-part one brings
// its own root and ignores the base. One part, four parts or the long root name make it invalid.
TEST(SetupValueStore, ResolvesLocations) {
    CValueStore store;
    store.SetEntryBase(u"HKCU,Software\\Vell\\VellPlayer", u"/x/setup.ini");
    struct Case {
        const char16_t* location;
        CValueStore::Location::Kind kind;
        // The text keeps the location as it was spelled, blanks and case included, while subKey
        // and value are what the registry is asked for. "Settings , StartMode" keeps both blanks
        // in the text, but its key ends in "Settings" and its value is "StartMode".
        const char* text;
        const char16_t* subKey;
        const char16_t* value;
    } cases[] = {
        {u"Settings,StartMode", CValueStore::Location::Registry, "HKCU,Software\\Vell\\VellPlayer\\Settings,StartMode",
         u"Software\\Vell\\VellPlayer\\Settings", u"StartMode"},
        {u"Settings , StartMode", CValueStore::Location::Registry,
         "HKCU,Software\\Vell\\VellPlayer\\Settings , StartMode", u"Software\\Vell\\VellPlayer\\Settings",
         u"StartMode"},
        // A blank before the section stays inside the key path.
        {u" Settings,StartMode", CValueStore::Location::Registry,
         "HKCU,Software\\Vell\\VellPlayer\\ Settings,StartMode", u"Software\\Vell\\VellPlayer\\ Settings", u"StartMode"},
        {u"hklm,Software\\X,", CValueStore::Location::Registry, "hklm,Software\\X,", u"Software\\X", u""},
        {u"HKEY_CURRENT_USER,Software,V", CValueStore::Location::Invalid, "", u"", u""},
        {u"a,b,c,d", CValueStore::Location::Invalid, "", u"", u""},
        {u"single", CValueStore::Location::Invalid, "", u"", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.location));
        const CValueStore::Location at = store.Resolve(c.location);
        EXPECT_EQ(at.kind, c.kind);
        // An invalid location has only its kind checked; the empty strings in those rows are
        // fillers.
        if (c.kind != CValueStore::Location::Registry) continue;
        EXPECT_EQ(Utf8(at.text), c.text);
        EXPECT_EQ(at.subKey, CString(c.subKey));
        EXPECT_EQ(at.valueName, CString(c.value));
    }
}

TEST(SetupValueStore, PendingValuesWinUntilTheCommitWritesThem) {
    const CString key = TestKey("Pending");
    CValueStore store;
    Reports reports;
    reports.Attach(store);
    store.SetEntryBase(u"HKCU," + key, u"/x/setup.ini");
    WriteRegistryDWord(HKEY_CURRENT_USER, key + u"\\S", u"N", 5);
    WriteRegistryString(HKEY_CURRENT_USER, key + u"\\S", u"T", u"stored");

    EXPECT_EQ(store.GetDWordValue(u"S,N", 1), 5u);
    EXPECT_FALSE(store.HasPendingChanges());
    store.SetDWordValue(u"S,N", 5);  // the same value is still pending and written
    // The largest DWORD must pass through the pending values and the registry unchanged.
    store.SetDWordValue(u"S,M", 4294967295u);
    store.SetStringValue(u"S,T", u"pending");
    // This names the same registry value as "S,T", but pending values are found by the location's
    // text, and "hkcu" differs from the "HKCU" of the base. So the read below still gives
    // "pending".
    store.SetStringValue(u"hkcu," + key + u"\\S,T", u"other spelling");
    EXPECT_TRUE(store.HasPendingChanges());
    EXPECT_EQ(store.GetStringValue(u"S,T", u""), u"pending");
    EXPECT_EQ(store.m_pendingStrings.GetCount(), 2);  // two spellings, two keys

    // Invalid locations: DWORD reads and writes report, string reads do not.
    EXPECT_EQ(store.GetStringValue(u"x", u"def"), u"def");
    EXPECT_EQ(store.GetDWordValue(u"x", 3), 3u);
    store.SetStringValue(u"a,b,c,d", u"v");
    // The single "x" comes from the DWORD read; a second one would mean that the string read
    // reported too.
    EXPECT_EQ(reports.locations, (std::vector<std::string>{"x", "a,b,c,d"}));

    store.CommitValues();
    EXPECT_FALSE(store.HasPendingChanges());
    // The default of 0 differs from the value written, so a value that was never stored fails
    // here.
    EXPECT_EQ(ReadRegistryDWord(HKEY_CURRENT_USER, key + u"\\S", u"M", 0), 4294967295u);
    // Both spellings are written, in the order they were made.
    EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, key + u"\\S", u"T", u""), u"other spelling");
}

TEST(SetupValueStore, RefusesValuesOfAnotherTypeOrTooLong) {
    const CString key = TestKey("Types");
    CValueStore store;
    store.SetEntryBase(u"HKCU," + key, u"/x/setup.ini");
    WriteRegistryDWord(HKEY_CURRENT_USER, key + u"\\S", u"Dword", 0x41424344);
    WriteRegistryString(HKEY_CURRENT_USER, key + u"\\S", u"Five", u"5");
    WriteRegistryString(HKEY_CURRENT_USER, key + u"\\S", u"Fits", CString(u'x', 259));
    // One character more than "Fits" is the limit case: 259 characters are read in full, while 260
    // give the default and not a shortened text.
    WriteRegistryString(HKEY_CURRENT_USER, key + u"\\S", u"Long", CString(u'x', 260));
    EXPECT_EQ(store.GetStringValue(u"S,Dword", u"def"), u"def");
    // The default 9 differs from the stored "5", so a string converted to a number would show.
    EXPECT_EQ(store.GetDWordValue(u"S,Five", 9), 9u);
    EXPECT_EQ(store.GetStringValue(u"S,Fits", u"def").GetLength(), 259);
    EXPECT_EQ(store.GetStringValue(u"S,Long", u"def"), u"def");
    // Root names are the short forms in either case; the long name gives null, which is why such a
    // location is invalid above.
    EXPECT_EQ(ParseRootKey(u"hkus"), HKEY_USERS);
    EXPECT_EQ(ParseRootKey(u"HKEY_USERS"), nullptr);
}

TEST(SetupValueStore, IniBaseKeepsCaseAndIsWrittenWhole) {
    const std::string dir = vtest::MakeTempSubdir("inibase");
    ASSERT_TRUE(vtest::WriteWholeFile(dir + "/values.ini", "; comment\r\n[Sound]\r\nVolume=3\r\nName=a\r\n"));
    CValueStore store;
    // A base without a root key is a file name, looked up in the folder of the second argument.
    // That setup.ini is never created here; only its folder counts.
    store.SetEntryBase(u"values.ini", CString((dir + "/setup.ini").c_str()));
    EXPECT_EQ(Utf8(store.m_baseText), dir + "/values.ini");
    EXPECT_EQ(store.GetDWordValue(u"Sound,Volume", 0), 3u);
    EXPECT_EQ(store.GetDWordValue(u"sound,volume", 7), 7u);  // the INI base keeps case
    store.SetDWordValue(u"Sound,Volume", 4294967295u);
    store.SetStringValue(u"New,Key", u"v");
    EXPECT_TRUE(store.HasPendingChanges());
    // With an INI base a DWORD does not go through the pending map, yet the store still counts as
    // changed until the commit.
    EXPECT_EQ(store.m_pendingDWords.GetCount(), 0);
    store.CommitValues();
    EXPECT_FALSE(store.HasPendingChanges());
    // The commit writes the file anew: a UTF-8 byte order mark comes first, the comment line is
    // gone, the untouched Name stays, and the new section follows after a blank line.
    EXPECT_EQ(vtest::ReadWholeFile(dir + "/values.ini"),
              "\xEF\xBB\xBF[Sound]\r\nVolume=4294967295\r\nName=a\r\n\r\n[New]\r\nKey=v\r\n");
}

// The result has three states, and -1 for a missing path is also true in a plain condition, so a
// caller must compare with 1 to know that it has a folder.
TEST(SetupValueStore, TellsFoldersFromFiles) {
    const std::string dir = vtest::MakeTempSubdir("isdir");
    ASSERT_TRUE(vtest::WriteWholeFile(dir + "/f", "x"));
    EXPECT_EQ(IsDirectory(CString(dir.c_str())), 1);
    EXPECT_EQ(IsDirectory(CString((dir + "/f").c_str())), 0);
    EXPECT_EQ(IsDirectory(CString((dir + "/none").c_str())), -1);
}

}  // namespace

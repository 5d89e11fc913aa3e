// The plug-in host against the fake plug-in: the calls each occasion makes,
// in order, and what the pulls bring back into the pending values.
#include <gtest/gtest.h>

#include <vector>

#include "EditorMessage.h"
#include "SetupApp.h"
#include "SetupLanguage.h"
#include "SetupTestSupport.h"

namespace {

using FakeLogProc = const char* (*)();
using FakeClearProc = void (*)();

// The tests drive the one CSetupApp with a fake plug-in that logs the calls it gets, and compare
// that log, the messages and the pending values in the app's store. Calls() empties the log as it
// reads it, so an expectation covers just the steps since the last look, and the order of
// statements within a test matters. The app outlives a test, so TearDown unloads the plug-in,
// discards pending values and removes the message hook.
class SetupPlugInHost : public ::testing::Test {
protected:
    void SetUp() override {
        app = CSetupApp::Get();
        ASSERT_NE(app, nullptr);
        // Answers message boxes in place of a user and keeps them as "caption: text". The lambda
        // holds this, so it must be removed before the fixture goes.
        SetEditorMessageAnswer([this](const CString& text, const CString& caption, UINT) {
            messages.push_back(Utf8(caption) + ": " + Utf8(text));
            return IDOK;
        });
        app->m_store.SetEntryBase(u"HKCU," + TestKey("PlugIn"), u"/x/setup.ini");
    }
    void TearDown() override {
        app->ExitConfigDll();
        app->m_store.DiscardChanges();
        SetEditorMessageAnswer(nullptr);
    }
    // The calls since the last look.
    std::string Calls() {
        // Looked up anew on each call, because m_configDll changes with loading and unloading.
        auto log = reinterpret_cast<FakeLogProc>(GetProcAddress(app->m_configDll, "FakeConfigLog"));
        auto clear = reinterpret_cast<FakeClearProc>(GetProcAddress(app->m_configDll, "FakeConfigClearLog"));
        if (!log || !clear) return "(no plug-in)";
        // Copied before clear(), since the returned pointer refers to the plug-in's own log.
        std::string calls = log();
        clear();
        return calls;
    }
    // Returns the pending DWORD, or the missing value if there is none, so that a pending 0 can be
    // told from no entry.
    DWORD Pending(const char16_t* relative, DWORD missing = 12345) {
        void* value = nullptr;
        const CString key = u"HKCU," + TestKey("PlugIn") + u"\\" + relative;
        return app->m_store.m_pendingDWords.Lookup(key, value) ? (DWORD)(UINT_PTR)value : missing;
    }

    CSetupApp* app = nullptr;
    std::vector<std::string> messages;
};

// The numbers in the log count the values handed over. One string, Skin,Skin, is pending
// throughout; the DWORDs grow from Fake,Added to Fake,Dialog and then Fake,Refuse, giving 1, 2 and
// 3.
TEST_F(SetupPlugInHost, CallsEachOccasionInItsOrder) {
    ASSERT_TRUE(app->LoadConfigDll(u"fakeconfig.dll", nullptr));
    EXPECT_EQ(Calls(),
              "SetBaseData;SetColorsDlg;Init;SetStringValues 0;SetDWordValues 0;InitData;GetStringValues;"
              "GetDWordValues;");
    EXPECT_EQ(Pending(u"Fake,Added"), 7u);  // what InitData added is pending now

    app->m_store.SetStringValue(u"Skin,Skin", u"Dark");
    CStringArray names;
    CDWordArray values;
    app->ListFromDll(u"ListScreens", names, values);
    EXPECT_EQ(Calls(), "SetStringValues 1;SetDWordValues 1;ListScreens;");  // no pull after a list
    ASSERT_EQ(names.GetSize(), 2);
    EXPECT_EQ(names[1], u"Landscape");
    EXPECT_EQ(values[1], 2u);

    // The values are handed over before the export turns out to be missing. The names from the
    // previous list stay, hence the size of 2 below.
    app->ListFromDll(u"ListNothing", names, values);
    EXPECT_EQ(Calls(), "SetStringValues 1;SetDWordValues 1;");
    EXPECT_EQ(messages, (std::vector<std::string>{"Not found!: ListNothing"}));
    EXPECT_EQ(names.GetSize(), 2);

    app->CallDllExport(u"ExtButtons");
    EXPECT_EQ(Calls(), "SetStringValues 1;SetDWordValues 1;ExtButtons;GetStringValues;GetDWordValues;");
    EXPECT_EQ(Pending(u"Fake,Dialog"), 1u);
    // The strings were copied before GetDWordValues freed them.
    CString skin;
    EXPECT_TRUE(app->m_store.m_pendingStrings.Lookup(u"HKCU," + TestKey("PlugIn") + u"\\Skin,Skin", skin));
    EXPECT_EQ(skin, u"Dark");

    app->CallDllExport(u"NoSuchDialog");
    EXPECT_EQ(Calls(), "SetStringValues 1;SetDWordValues 2;");

    app->m_store.SetDWordValue(u"Fake,Refuse", 1);
    // A refusal still pulls the values back, as the log shows.
    EXPECT_FALSE(app->CallDllCheck());
    EXPECT_EQ(Calls(), "SetStringValues 1;SetDWordValues 3;Check;GetStringValues;GetDWordValues;");
    EXPECT_EQ(Pending(u"Fake,Added"), 7u);
    app->m_store.m_pendingDWords.RemoveKey(u"HKCU," + TestKey("PlugIn") + u"\\Fake,Refuse");
    EXPECT_TRUE(app->CallDllCheck());
    // A pull replaces the pending values instead of adding to them; otherwise the 7 would still be
    // there.
    EXPECT_EQ(Pending(u"Fake,Added"), 12345u);  // Check took its own value out

    app->ExitConfigDll();
    EXPECT_EQ(app->m_configDll, nullptr);
}

TEST_F(SetupPlugInHost, RefusesPathsAndReportsWhatDoesNotLoad) {
    // Two names with a path and one plain name without a file: all three fail with the same single
    // message.
    for (const char16_t* name : {u"../tests/fakeconfig.dll", u"/tmp/fakeconfig.dll", u"missing.dll"}) {
        messages.clear();
        EXPECT_FALSE(app->LoadConfigDll(name, nullptr));
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].rfind("Error!: Error loading DLL ", 0), 0u) << messages[0];
    }
    // Without a plug-in: saving is allowed, a list says "Not found!", a dialog does nothing.
    messages.clear();
    EXPECT_TRUE(app->CallDllCheck());
    CStringArray names;
    CDWordArray values;
    app->ListFromDll(u"ListSkins", names, values);
    app->CallDllExport(u"ExtButtons");
    EXPECT_EQ(messages, (std::vector<std::string>{"Not found!: ListSkins"}));
}

// The editor's language file words these messages as well.
TEST_F(SetupPlugInHost, ItsMessagesAreInTheChosenLanguage) {
    const std::string dir = vtest::MakeTempSubdir("language");
    vtest::WriteWholeFile(dir + "/locale.ini", "[Setup]\r\nLanguage=de\r\n");
    vtest::WriteWholeFile(dir + "/setup_de.lng", "[General]\r\nErrorCaption=Fehler\r\nDllLoadError=%s fehlt\r\n"
                                                 "ExportNotFound=Fehlt\r\nInvalidEntry=Kein Wert: %s\r\n");
    vsetup::LoadLanguage(CString((dir + "/setup.ini").c_str()));
    EXPECT_FALSE(app->LoadConfigDll(u"missing.dll", nullptr));
    CStringArray names;
    CDWordArray values;
    app->ListFromDll(u"ListSkins", names, values);
    // A location without a comma has no section and value, so the store reports it, in the same
    // language as the host.
    app->m_store.GetDWordValue(u"single", 0);
    vsetup::LoadLanguage(u"/nonexistent/setup.ini");
    EXPECT_EQ(messages, (std::vector<std::string>{"Fehler: " + Utf8(GetSetupFolder()) + "/missing.dll fehlt",
                                                  "Fehlt: ListSkins", "Fehler: Kein Wert: single"}));
}

}  // namespace

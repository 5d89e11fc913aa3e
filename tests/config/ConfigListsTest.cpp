// ConfigListsTest.cpp: the list exports on files of a module folder and
// keys of the test's registry.
#include "ConfigHost.h"
#include "skin/SkinSources.h"

using namespace config_test;

namespace {

std::string Join(const List& list) {
    std::string text;
    for (auto& [name, value] : list) text += U8(name) + "=" + std::to_string((int32_t)value) + ";";
    return text;
}

}  // namespace

TEST(ConfigLists, PresetsNumberTheLinesOfTwoOrMoreFields) {
    std::string fields22 = "Wide";
    for (int i = 1; i < 22; ++i) fields22 += "\t" + std::to_string(i);
    ConfigHost host({{"effects.data", "\xEF\xBB\xBFHeader\r\n Rock \t1\t2\r\nSolo\n" + fields22 + "\n\nPop\t3\n"}});
    host.Start();
    EXPECT_EQ(Join(host.ListOf("ListPresets")), "User preset=-2;No preset=-1;Rock=0;Wide=1;Pop=2;");
    host.Stop();

    ConfigHost bare;
    bare.Start();
    EXPECT_EQ(Join(bare.ListOf("ListPresets")), "User preset=-2;No preset=-1;");
    bare.Stop();
}

TEST(ConfigLists, SkinsFromTheSkinFolderSortedWithoutCase) {
    ConfigHost host;
    const std::string skins = host.folder + "/skins";
    std::filesystem::create_directory(skins);
    for (const char* name : {"beta.vps", "alpha.vps", "notes.txt", "Alpha.vps.bak"}) vtest::WriteWholeFile(skins + "/" + name, "x");
    vtest::WriteWholeFile(skins + "/Alpha.vps", "[Default]\n");
    ASSERT_EQ(vtest::RunTool({"zip", "-q", "-j", skins + "/Alpha.vpz", skins + "/Alpha.vps"}), 0);
    std::filesystem::remove(skins + "/Alpha.vps");
    host.Start();
    host.strings[Key(u"Paths,Skins")] = vell::FromUtf8(skins);
    const std::string listed = Join(host.ListOf("ListSkins"));
    EXPECT_TRUE(listed == "Alpha=0;alpha=0;beta=0;" || listed == "alpha=0;Alpha=0;beta=0;") << listed;
    // Without Paths,Skins the module folder is searched.
    host.strings.clear();
    vtest::WriteWholeFile(host.folder + "/Night.vps", "x");
    EXPECT_EQ(Join(host.ListOf("ListSkins")), "Night=0;");
    host.Stop();
}

TEST(ConfigLists, ScreensOfTheChosenSkin) {
    const struct {
        const char* name;
        std::string description;
        bool packaged;
        const char* expected;
    } rows[] = {
        // A screen without a section is no screen of the player's: the ones after it move up.
        {"a screen without a section", "[Default]\nScreens=3\n[Screen1]\nName=Big\\Cover\n[Screen3]\nName=Lyrics\n",
         false, "Big Cover=1;Lyrics=2;"},
        {"no Screens key", "[Default]\nTitle=x\n[Screen1]\n", false, "Screen1=1;"},
        {"no screen sections", "[Default]\nScreens=2\n", false, ""},
        // A screen of variants only, and one whose only variant has a size the player does not know.
        {"variants", "[Default]\nScreens=3\nName=Main\n[screen1_ls]\n[Screen2_foo]\nName=Never\n[SCREEN3_480x640]\n",
         false, "Main=1;Main=2;"},
        {"packaged", "\xEF\xBB\xBF[Default]\nScreens=2\n[Screen1]\n[Screen2]\nName=Gro\xC3\x9F\n", true,
         "Screen1=1;Gro\xC3\x9F=2;"},
        {"package without its description", "", true, ""},
        // Descriptions past the cap of skin descriptions are not read at all.
        {"too large", "[Default]\nScreens=2\n" + std::string(SKIN_DESCRIPTION_MAX_BYTES, ';'), false, ""},
        {"too large, packaged", "[Default]\nScreens=2\n" + std::string(SKIN_DESCRIPTION_MAX_BYTES, ';'), true, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ConfigHost host;
        const std::string skin = host.folder + "/Night.vps";
        if (!row.packaged) {
            vtest::WriteWholeFile(skin, row.description);
        } else {
            const std::string inner = host.folder + (row.description.empty() ? "/Other.vps" : "/Night.vps");
            vtest::WriteWholeFile(inner, row.description.empty() ? "[Default]\n" : row.description);
            ASSERT_EQ(vtest::RunTool({"zip", "-q", "-j", host.folder + "/Night.vpz", inner}), 0);
            std::filesystem::remove(inner);
        }
        host.Start();
        EXPECT_EQ(Join(host.ListOf("ListScreens")), row.expected);
        host.Stop();
    }
}

// The registry seeds the device's keys 40C1 to 40C8: 40C3 goes, 40C1 gets a
// name of its own and 40C2 one too long to read.
TEST(ConfigLists, ButtonsStopAtTheFirstMissingDeviceKey) {
    const char16_t* base = u"SOFTWARE\\Microsoft\\Shell\\Keys\\";
    ASSERT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, (std::u16string(base) + u"40C3").c_str()), ERROR_SUCCESS);
    const std::u16string names[] = {u"Calendar", std::u16string(300, u'x')};
    for (int k = 0; k < 2; ++k) {
        HKEY key = nullptr;
        const std::u16string path = std::u16string(base) + (k == 0 ? u"40C1" : u"40C2");
        ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_WRITE, &key), ERROR_SUCCESS);
        RegSetValueEx(key, u"Name", 0, REG_SZ, (const BYTE*)names[k].c_str(), DWORD(2 * (names[k].size() + 1)));
        RegCloseKey(key);
    }
    ConfigHost host;
    host.Start();
    host.dwords = {{Key(u"Buttons,UserButtonCount"), 2}, {Key(u"Buttons,UserBtnCode1"), 0x70}};
    host.strings = {{Key(u"Buttons,UserBtnLabel2"), u"Camera"}};
    EXPECT_EQ(Join(host.ListOf("ListButtons")), "None=0;Calendar=193;Button 2=194;Action button=13;?=112;Camera=0;");
    host.Stop();
}

// The texts come from the editor's language file named by locale.ini; an
// empty key keeps the built-in text.
TEST(ConfigLists, TextsFromTheEditorsLanguageFile) {
    ConfigHost host(std::map<std::string, std::string>{
        {"locale.ini", "[Setup]\nLanguage=de\nEncoding=utf8\n"},
        {"setup_de.lng", "[General]\nuserpreset=Eigene Einstellung\nnopreset=\nnobutton=Keine \xC3\x9C" "bersetzung\n"}});
    host.Start();
    EXPECT_EQ(Join(host.ListOf("ListPresets")), "Eigene Einstellung=-2;No preset=-1;");
    EXPECT_EQ(host.ListOf("ListButtons").front().first, u"Keine \u00DCbersetzung");
    host.Stop();
}

// The plug-in sees the program folder as the player does: a skin the user
// installed (in the user's copy of the folder) is listed beside the shipped one.
TEST(ConfigLists, SkinsTheUserInstalledBesideTheShippedOnes) {
    ConfigHost host({{"Night.vps", std::string("[Default]\n")}});
    vtest::ScopedEnv programDir("VELL_PROGRAM_DIR", host.folder);
    const std::string download = vtest::MakeTempSubdir("download") + "/Day.vps";
    vtest::WriteWholeFile(download, "[Default]\n");
    ASSERT_TRUE(CopyFile(vell::FromUtf8(download).c_str(), vell::FromUtf8(host.folder + "/Day.vps").c_str(), TRUE));
    EXPECT_FALSE(std::filesystem::exists(host.folder + "/Day.vps"));
    host.Start();
    EXPECT_EQ(Join(host.ListOf("ListSkins")), "Day=0;Night=0;");
    host.Stop();
}

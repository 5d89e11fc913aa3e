// Translations: the built-in table, locale.ini and language files in several
// encodings, the telling rows of the key table, and the shipped English file.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <thread>

#include "resources/PlayerStrings.h"
#include "text/IniMap.h"
#include "text/TextFile.h"
#include "TextTestSupport.h"
#include "text/Translate.h"

using ttest::W;

namespace {

// Each test gets its own program folder for locale.ini and the language files.
class Translations : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = vtest::MakeTempSubdir("program");
        setenv("VELL_PROGRAM_DIR", m_dir.c_str(), 1);
        RegisterPlayerStrings();
    }
    void TearDown() override {
        vtest::WriteWholeFile(m_dir + "/locale.ini", "");
        LoadLanguage();  // leaves the English texts for the next test
        unsetenv("VELL_PROGRAM_DIR");
    }
    void Put(const std::string& name, const std::string& bytes) { vtest::WriteWholeFile(m_dir + "/" + name, bytes); }
    std::string m_dir;
};

TEST_F(Translations, BuiltInTextsWithoutAnyFile) {
    LoadLanguage();  // no locale.ini, no language file
    EXPECT_EQ(GetLanguageCode(), CString(u"en"));
    EXPECT_EQ(GetLanguageCodePage(), 0u);
    EXPECT_EQ(Translate(1140), CString(u"OK"));
    EXPECT_EQ(Translate(1045), CString(u"Cancel"));
    EXPECT_EQ(Translate(1012), CString(u"Yes"));
    EXPECT_EQ(Translate(1013), CString(u"No"));
    EXPECT_EQ(Translate(110), CString(u"Language"));
    EXPECT_EQ(Translate(1194), CString(u"Buffering... %d%%"));
    EXPECT_EQ(Translate(1046), CString(u"Lock is active.\nTap this message or press %s to deactivate."));
    EXPECT_EQ(Translate(2024), CString(u"Warning!"));  // a text no key translates
    // The Open-dialog help texts have their own.
    EXPECT_EQ(Translate(3022).Left(21), CString(u"Decides if menu entry"));
    EXPECT_EQ(Translate(99999), CString(u"missing translation!"));
}

TEST_F(Translations, EveryKeyOfTheTableHasOneBuiltInText) {
    size_t keyCount = 0, stringCount = 0;
    const LanguageKey* keys = GetLanguageKeys(keyCount);
    const StringTableEntry* strings = GetPlayerStrings(stringCount);
    EXPECT_EQ(keyCount, 387u);
    std::set<UINT> ids;
    for (size_t i = 0; i < stringCount; ++i) {
        EXPECT_TRUE(ids.insert(strings[i].id).second) << "id twice in the string table: " << strings[i].id;
        EXPECT_NE(std::u16string(strings[i].text), u"") << strings[i].id;
    }
    std::set<std::u16string> keyNames;
    for (size_t i = 0; i < keyCount; ++i) {
        EXPECT_TRUE(ids.count(keys[i].id)) << vell::ToUtf8(keys[i].key);
        keyNames.insert(keys[i].key);
    }
    EXPECT_EQ(keyNames.size(), 386u);  // AlBtnWakeTime names two ids
}

// The English language file says exactly what the built-in table says, so a
// translator who starts from it starts from the real texts.
TEST_F(Translations, ShippedEnglishFileMatchesTheBuiltInTexts) {
    std::string data = std::string(VELL_SOURCE_DIR) + "/data/";
    Put("locale.ini", vtest::ReadWholeFile(data + "locale.ini"));
    Put("player_en.lng", vtest::ReadWholeFile(data + "player_en.lng"));
    LoadLanguage();
    EXPECT_EQ(GetLanguageCode(), CString(u"en"));
    CIniMap lng;
    ASSERT_TRUE(lng.Load(W(m_dir + "/player_en.lng"), GetLanguageCodePage()));
    size_t keyCount = 0;
    const LanguageKey* keys = GetLanguageKeys(keyCount);
    for (size_t i = 0; i < keyCount; ++i) {
        CString inFile = lng.GetString(u"Translations", keys[i].key);
        EXPECT_FALSE(inFile.IsEmpty()) << vell::ToUtf8(keys[i].key);
        CString builtIn;
        ASSERT_TRUE(LoadBuiltinString(keys[i].id, builtIn));
        EXPECT_EQ(Translate(keys[i].id), builtIn) << vell::ToUtf8(keys[i].key);
    }
    // The key that would overwrite the Language command is not in the file.
    EXPECT_TRUE(lng.GetString(u"Translations", u"HelpRecModPlaylist").IsEmpty());
}

TEST_F(Translations, LanguageFilesInThreeEncodings) {
    const char* ru[] = {"\xD0\x9E\xD0\x9A", "\xD0\x9E\xD1\x82\xD0\xBC\xD0\xB5\xD0\xBD\xD0\xB0"};
    const char* fr[] = {"D'accord \xC3\xA9t\xC3\xA9", "Annuler \xE2\x82\xAC"};  // bytes E9 and 80 in 1252
    struct Row {
        const char* encoding;      // locale.ini's Encoding
        UINT codePage;             // what it names
        const char* iconvName;     // how the file is stored
        std::string mark;
        const char* const* texts;  // ok, cancel (UTF-8)
    };
    const Row rows[] = {
        {"UTF-8", 65001, "UTF-8", "", ru},
        {"65001", 65001, "UTF-8", "", ru},
        {"cyrillic", 1251, "CP1251", "", ru},
        {"ansi", 0, "CP1252", "", fr},
        {"ansi", 0, "UTF-16LE", "\xFF\xFE", ru},  // the mark wins over what locale.ini says
        {"latin1", 1252, "UTF-8", "\xEF\xBB\xBF", ru},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.encoding) + " " + r.iconvName);
        std::string lng = std::string("[Translations]\nok=") + r.texts[0] + "\ncancel=" + r.texts[1] + "\n";
        Put("locale.ini", std::string("[Player]\nLanguage=ru\nEncoding=") + r.encoding + "\n");
        Put("player_ru.lng", r.mark + ttest::Iconv(lng, r.iconvName));
        LoadLanguage();
        EXPECT_EQ(GetLanguageCode(), CString(u"ru"));
        EXPECT_EQ(GetLanguageCodePage(), r.codePage);
        EXPECT_EQ(Translate(1140), W(r.texts[0]));
        EXPECT_EQ(Translate(1045), W(r.texts[1]));
        EXPECT_EQ(Translate(1012), CString(u"Yes"));  // not in the file: built-in
    }
}

TEST_F(Translations, TellingRowsOfTheKeyTable) {
    Put("locale.ini", "[Player]\nLanguage=de\nEncoding=latin1\n");
    Put("player_de.lng",
        "[Translations]\n"
        "StartEmptyPlaylist=Leere Wiedergabeliste\n"
        "EmptyPlaylist=Liste leeren\n"
        "Parlo=Sprache\n"
        "AlBtnWakeTime=Wecker: %d:%02d\n"
        "ExitQuery=Wirklich^NL^beenden?\n"
        "no=\n"
        "[Default]\n"
        "yes=Ja\n");
    LoadLanguage();
    EXPECT_EQ(Translate(63), CString(u"Leere Wiedergabeliste"));  // the later key wins
    EXPECT_EQ(Translate(110), CString(u"Sprache"));
    EXPECT_EQ(Translate(1264), CString(u"Wecker: %d:%02d"));  // one key, two ids
    EXPECT_EQ(Translate(1265), CString(u"Wecker: %d:%02d"));
    EXPECT_EQ(Translate(1100), CString(u"Wirklich\nbeenden?"));
    EXPECT_EQ(Translate(1013), CString(u"No"));   // an empty value keeps the built-in text
    EXPECT_EQ(Translate(1012), CString(u"Ja"));   // the store falls back to [Default]
    EXPECT_EQ(Translate(1140), CString(u"OK"));   // a missing key keeps the built-in text

    // Only EmptyPlaylist: its text serves id 63. HelpRecModPlaylist, read
    // last, replaces the Language command's text.
    Put("player_de.lng", "[Translations]\nEmptyPlaylist=Liste leeren\nParlo=Sprache\nHelpRecModPlaylist=Hilfe\n");
    LoadLanguage();
    EXPECT_EQ(Translate(63), CString(u"Liste leeren"));
    EXPECT_EQ(Translate(110), CString(u"Hilfe"));
}

// The player formats translated texts with the built-in text's values: a
// translation that takes other values would read what was never passed.
TEST_F(Translations, TranslationsTakingOtherValuesThanTheBuiltInTextAreRefused) {
    struct Case {
        const char* key;
        UINT id;
        const char* text;
        bool taken;
    } cases[] = {
        {"AlBtnOff", 1263, "%s", false},                            // "Alarm off" takes nothing
        {"TrackPlaylistPos", 160, "%d von %d", true},
        {"StreamBuffer", 1194, "Puffern %d %%", true},              // %% takes nothing
        {"AlBtnSwitchOff", 1262, "Aus in %3d Min.", true},          // width and flags are free
        {"FileError", 2004, "%d: Fehler", false},                   // a number for a string
        {"WaitPrecopyPercent", 1275, "Kopiere %s (%d%%)", false},   // the order counts
        {"WaitReadList", 1237, "Lese %s %s", false},                // one too many
        {"NoTracks", 1139, "%*s", false},                           // a star takes a value too
        {"NoFileSelected", 1134, "100 % fertig", false},            // "% f" is a conversion
        {"UnsupportedTypeError", 1216, "Typ von '%ls' unbekannt", true},
        {"FileNotFoundError", 1105, "'%hs' fehlt", false},          // narrow for wide
    };
    std::string file = "[Translations]\n";
    for (const Case& c : cases) file += std::string(c.key) + "=" + c.text + "\n";
    Put("locale.ini", "[Player]\nLanguage=de\nEncoding=utf-8\n");
    Put("player_de.lng", file);
    CStringArray refused;
    LoadLanguage(&refused);
    std::set<std::u16string> refusedKeys;
    for (int i = 0; i < refused.GetSize(); ++i) EXPECT_TRUE(refusedKeys.insert((LPCTSTR)refused[i]).second);
    for (const Case& c : cases) {
        CString builtin;
        ASSERT_TRUE(LoadBuiltinString(c.id, builtin)) << c.key;
        EXPECT_EQ(Translate(c.id), c.taken ? W(c.text) : builtin) << c.key;
        EXPECT_EQ(refusedKeys.count(vell::FromUtf8(c.key)), c.taken ? 0u : 1u) << c.key;
    }
    // The single-key loader keeps to the same rule.
    CIniMap store;
    store.Parse(CString(u"[Translations]\nok=%s\n"));
    LoadLanguageKey(1140, store, u"ok");
    EXPECT_EQ(Translate(1140), CString(u"OK"));
}

TEST_F(Translations, ReloadingForgetsTheOldLanguage) {
    Put("locale.ini", "[Player]\nLanguage=de\n");
    Put("player_de.lng", "[Translations]\nok=Jawohl\n");
    LoadLanguage();
    EXPECT_EQ(Translate(1140), CString(u"Jawohl"));
    Put("locale.ini", "[Player]\nLanguage=fr\n");  // no player_fr.lng
    LoadLanguage();
    EXPECT_EQ(GetLanguageCode(), CString(u"fr"));
    EXPECT_EQ(Translate(1140), CString(u"OK"));
}

TEST_F(Translations, LanguageCodesThatAreNoFileNamesMeanEnglish) {
    std::string outside = vtest::MakeTempSubdir("outside");
    vtest::WriteWholeFile(outside + "/x.lng", "[Translations]\nok=escaped\n");
    for (const char* code : {"../outside/x", "..\\x", "a/b", ""}) {
        Put("locale.ini", std::string("[Player]\nLanguage=") + code + "\n");
        LoadLanguage();
        EXPECT_EQ(GetLanguageCode(), CString(u"en")) << code;
        EXPECT_EQ(Translate(1140), CString(u"OK")) << code;
    }
}

TEST_F(Translations, LoadLanguageKeyAndSkinLanguage) {
    CIniMap store;
    store.Parse(CString(u"[Translations]\nok=Bien^NL^s\u00FBr\nempty=\n"));
    LoadLanguageKey(1140, store, u"ok");
    LoadLanguageKey(1045, store, u"empty");
    EXPECT_EQ(Translate(1140), CString(u"Bien\ns\u00FBr"));
    EXPECT_EQ(Translate(1045), CString(u"Cancel"));

    Put("locale.ini", "[Player]\nLanguage=fr\nEncoding=latin1\n");
    LoadLanguage();
    CIniMap skins;
    EXPECT_FALSE(LoadSkinLanguage(skins));
    Put("skins_fr.lng", "[Classic]\nPlaylist=Liste de lecture \xE9t\xE9\n");
    ASSERT_TRUE(LoadSkinLanguage(skins));
    EXPECT_EQ(skins.GetString(u"Classic", u"Playlist"), CString(u"Liste de lecture \u00E9t\u00E9"));
}

// Any thread may translate while the language is reloaded.
TEST_F(Translations, TranslateWhileReloading) {
    Put("locale.ini", "[Player]\nLanguage=de\n");
    Put("player_de.lng", "[Translations]\nok=Jawohl\ncancel=Abbrechen\n");
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    std::thread reader([&] {
        while (!stop) {
            CString t = Translate(1140);
            if (t != CString(u"OK") && t != CString(u"Jawohl")) ++bad;
        }
    });
    for (int i = 0; i < 50; ++i) LoadLanguage();
    stop = true;
    reader.join();
    EXPECT_EQ(bad.load(), 0);
}

}  // namespace

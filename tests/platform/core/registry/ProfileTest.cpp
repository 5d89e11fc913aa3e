// Application profile: values land under Software\<key>\<app>\<section> with
// the right types, and missing or wrong-typed values give the defaults.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "registry/Profile.h"
#include "kernel/Utf.h"
#include "kernel/WideString.h"

namespace {

// Checks the profile calls of CRegistryProfile against what really lands in the registry. Each
// fixture test starts with the application's key deleted and a new app object, on which
// SetRegistryKey is called before any read or write. Values written through the profile are also
// read with Raw or plain registry calls, so a mistake shared by its writer and reader would still
// show. The last test stays outside the fixture because it needs an object without a registry key.
const char16_t* const kSettings = u"Software\\VellTest\\ProfileApp\\Settings";

class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A run that was cut short may have left values behind, so the key is deleted before the
        // test as well as after it.
        RegDeleteKey(HKEY_CURRENT_USER, u"Software\\VellTest\\ProfileApp");
        app.SetRegistryKey(u"VellTest");
    }
    void TearDown() override { RegDeleteKey(HKEY_CURRENT_USER, u"Software\\VellTest\\ProfileApp"); }

    // The type and bytes stored for an entry, read past the profile.
    static bool Raw(LPCTSTR section, LPCTSTR entry, DWORD& type, std::vector<BYTE>& data) {
        return vell::RegReadValueAt(HKEY_CURRENT_USER, section, entry, &type, &data) == ERROR_SUCCESS;
    }

    CRegistryProfile app{u"ProfileApp"};
};

}  // namespace

TEST_F(ProfileTest, ValuesRoundTripWithTheirTypes) {
    EXPECT_EQ(std::u16string(app.m_pszRegistryKey), u"VellTest");
    EXPECT_EQ(std::u16string(app.m_pszProfileName), u"ProfileApp");

    ASSERT_TRUE(app.WriteProfileInt(u"Settings", u"BufferSize", -1));
    ASSERT_TRUE(app.WriteProfileString(u"Settings", u"Proxy", u"proxy.example:8080"));
    std::vector<BYTE> effect(88);
    // The pattern starts with a zero byte and wraps, for example 87 * 7 = 609 becomes 97, so a
    // reader that stopped at a NUL or mixed up the order would be caught.
    for (size_t i = 0; i < effect.size(); ++i) effect[i] = BYTE(i * 7);
    ASSERT_TRUE(app.WriteProfileBinary(u"Effects", u"Recent", effect.data(), UINT(effect.size())));

    // Section and entry are spelt in another letter case and must still match. The -1 comes back
    // unsigned as 0xFFFFFFFF, not as the default 750.
    EXPECT_EQ(app.GetProfileInt(u"settings", u"buffersize", 750), 0xFFFFFFFFu);
    EXPECT_EQ(app.GetProfileString(u"Settings", u"Proxy"), u"proxy.example:8080");
    LPBYTE data = nullptr;
    UINT size = 0;
    ASSERT_TRUE(app.GetProfileBinary(u"Effects", u"Recent", &data, &size));
    ASSERT_EQ(size, 88u);
    EXPECT_EQ(std::memcmp(data, effect.data(), 88), 0);
    // The buffer from GetProfileBinary belongs to the caller, who releases it with delete[].
    delete[] data;

    DWORD type = 0;
    std::vector<BYTE> raw;
    ASSERT_TRUE(Raw(kSettings, u"BufferSize", type, raw));
    EXPECT_EQ(type, DWORD(REG_DWORD));
    EXPECT_EQ(raw, std::vector<BYTE>(4, 0xFF));
    ASSERT_TRUE(Raw(kSettings, u"Proxy", type, raw));
    EXPECT_EQ(type, DWORD(REG_SZ));
    // 18 characters and the NUL at two bytes each make 38 bytes.
    EXPECT_EQ(raw.size(), (18u + 1) * 2);  // with its NUL
    ASSERT_TRUE(Raw(u"Software\\VellTest\\ProfileApp\\Effects", u"Recent", type, raw));
    EXPECT_EQ(type, DWORD(REG_BINARY));

    // The returned key is an open handle of the caller's, to be closed with RegCloseKey.
    HKEY section = app.GetSectionKey(u"Settings");
    ASSERT_NE(section, nullptr);
    DWORD values = 0;
    EXPECT_EQ(RegQueryInfoKey(section, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                              nullptr, nullptr),
              ERROR_SUCCESS);
    // BufferSize and Proxy; Recent went into the Effects section.
    EXPECT_EQ(values, 2u);
    RegCloseKey(section);
    HKEY appKey = app.GetAppRegistryKey();
    ASSERT_NE(appKey, nullptr);
    EXPECT_TRUE(vell::RegKeyExists(appKey, u"Effects"));
    RegCloseKey(appKey);
}

TEST_F(ProfileTest, MissingAndWrongTypedValuesGiveTheDefault) {
    // SetUp has deleted the application's key, so a non-null handle here shows that GetSectionKey
    // creates the section.
    HKEY key = app.GetSectionKey(u"Settings");
    ASSERT_NE(key, nullptr);
    const DWORD seven = 7;
    // These are the bytes of a little-endian 5, so a reader that ignored the type or the size
    // would return 5 instead of the default.
    const BYTE four[4] = {5, 0, 0, 0};
    const char16_t five[] = u"5";
    ASSERT_EQ(RegSetValueEx(key, u"SzFive", 0, REG_SZ, reinterpret_cast<const BYTE*>(five), sizeof(five)),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueEx(key, u"BinFour", 0, REG_BINARY, four, 4), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueEx(key, u"ShortDword", 0, REG_DWORD, four, 2), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueEx(key, u"Dword", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&seven), 4), ERROR_SUCCESS);
    RegCloseKey(key);

    // Integers: only a four-byte REG_DWORD counts.
    for (const char16_t* entry : {u"SzFive", u"BinFour", u"ShortDword", u"Missing"})
        EXPECT_EQ(app.GetProfileInt(u"Settings", entry, 42), 42u) << vell::ToUtf8(entry);
    EXPECT_EQ(app.GetProfileInt(u"NoSection", u"Dword", -2), UINT(-2));
    EXPECT_EQ(app.GetProfileInt(u"Settings", u"Dword", 42), 7u);

    // Strings: only a REG_SZ.
    for (const char16_t* entry : {u"Dword", u"BinFour", u"Missing"})
        EXPECT_EQ(app.GetProfileString(u"Settings", entry, u"def"), u"def") << vell::ToUtf8(entry);
    EXPECT_EQ(app.GetProfileString(u"Settings", u"Missing"), u"");
    EXPECT_EQ(app.GetProfileString(u"Settings", u"SzFive", u"def"), u"5");

    // Binary: only a REG_BINARY; failure leaves no allocation behind.
    LPBYTE data = reinterpret_cast<LPBYTE>(1);
    // Both outputs start with junk, so the checks below show that a failed call itself sets them
    // to null and 0.
    UINT size = 99;
    EXPECT_FALSE(app.GetProfileBinary(u"Settings", u"Dword", &data, &size));
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_FALSE(app.GetProfileBinary(u"Settings", u"Missing", &data, &size));

    // Reading does not create keys.
    EXPECT_FALSE(vell::RegKeyExists(HKEY_CURRENT_USER, u"Software\\VellTest\\ProfileApp\\NoSection"));
}

TEST_F(ProfileTest, NullValueDeletesEntryNullEntryDeletesSection) {
    ASSERT_TRUE(app.WriteProfileString(u"Skin", u"Skin", u"VellVista"));
    ASSERT_TRUE(app.WriteProfileInt(u"Skin", u"Screen", 2));
    // A nested key, so that deleting the Skin section below has to remove a subkey too.
    ASSERT_TRUE(app.WriteProfileInt(u"Skin\\Sub", u"Deep", 3));

    EXPECT_TRUE(app.WriteProfileString(u"Skin", u"Skin", nullptr));
    EXPECT_EQ(app.GetProfileString(u"Skin", u"Skin", u"gone"), u"gone");
    EXPECT_EQ(app.GetProfileInt(u"Skin", u"Screen", 0), 2u);
    EXPECT_TRUE(app.WriteProfileString(u"Skin", u"Skin", nullptr));  // already gone

    EXPECT_TRUE(app.WriteProfileString(u"Skin", nullptr, nullptr));
    EXPECT_EQ(app.GetProfileInt(u"Skin", u"Screen", 0), 0u);
    EXPECT_FALSE(vell::RegKeyExists(HKEY_CURRENT_USER, u"Software\\VellTest\\ProfileApp\\Skin"));
    // Deleting a section that is already gone counts as success, as it does for an entry.
    EXPECT_TRUE(app.WriteProfileString(u"Skin", nullptr, nullptr));
}

TEST(Profile, WithoutRegistryKeyThereIsNoProfile) {
    CRegistryProfile app(u"Unkeyed");
    EXPECT_EQ(app.m_pszRegistryKey, nullptr);
    EXPECT_EQ(app.GetAppRegistryKey(), nullptr);
    EXPECT_FALSE(app.WriteProfileInt(u"Settings", u"A", 1));
    EXPECT_FALSE(app.WriteProfileString(u"Settings", u"A", u"x"));
    EXPECT_EQ(app.GetProfileInt(u"Settings", u"A", 5), 5u);
    EXPECT_EQ(app.GetProfileString(u"Settings", u"A", u"d"), u"d");

    // Switching later uses the application's name; a replaced name is used as given.
    free(const_cast<char16_t*>(app.m_pszAppName));
    app.m_pszAppName = _wcsdup(u"Renamed");
    // The name is not fixed at construction: after the change from Unkeyed, the values must land
    // under Renamed.
    app.SetRegistryKey(u"VellTest");
    ASSERT_TRUE(app.WriteProfileInt(u"Settings", u"A", 1));
    EXPECT_TRUE(vell::RegKeyExists(HKEY_CURRENT_USER, u"Software\\VellTest\\Renamed\\Settings"));
    // No fixture cleans up here, so the test deletes its own key.
    RegDeleteKey(HKEY_CURRENT_USER, u"Software\\VellTest\\Renamed");
}

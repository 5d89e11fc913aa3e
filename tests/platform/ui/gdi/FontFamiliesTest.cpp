// FontFamiliesTest.cpp: EnumFontFamilies lists the installed families once
// each, in name order without regard to case, finds one family by name in
// any case, and stops when the callback says so.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GdiTestSupport.h"

namespace {

// Lists fonts with EnumFontFamilies and compares the names it reports. Each call gets the address
// of a Listed as its LPARAM, and Collect appends one name to it per callback. Separate Listed
// objects keep the runs apart, so a repeated listing can be compared with the first.
struct Listed {
    std::vector<std::u16string> names;
    int stopAfter = -1;
};

int CALLBACK Collect(const LOGFONTW* lf, const TEXTMETRICW*, DWORD type, LPARAM lParam) {
    auto* listed = reinterpret_cast<Listed*>(lParam);
    EXPECT_EQ(type, (DWORD)TRUETYPE_FONTTYPE);
    listed->names.push_back(lf->lfFaceName);
    // Returning 0 ends the listing, and EnumFontFamilies hands back the callback's last result.
    // With stopAfter 1, the first name makes the size 1, and 1 < 1 is false.
    return listed->stopAfter < 0 || (int)listed->names.size() < listed->stopAfter;
}

std::u16string Fold(std::u16string s) {
    for (char16_t& c : s)
        if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
    return s;
}

TEST(FontFamilies, ListsEachFamilyOnceInNameOrder) {
    ASSERT_TRUE(vell::AddFontFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    HDC dc = CreateCompatibleDC(nullptr);
    Listed all;
    EXPECT_NE(EnumFontFamilies(dc, nullptr, Collect, (LPARAM)&all), 0);
    ASSERT_FALSE(all.names.empty());
    for (size_t i = 1; i < all.names.size(); ++i) {
        EXPECT_LE(Fold(all.names[i - 1]), Fold(all.names[i]));
        // The folded order lets equal neighbours through, so an exact comparison is needed to
        // reject a repeated name.
        EXPECT_NE(all.names[i - 1], all.names[i]);
    }
    Listed again;
    EnumFontFamilies(dc, nullptr, Collect, (LPARAM)&again);
    EXPECT_EQ(again.names, all.names);

    Listed one;
    EnumFontFamilies(dc, u"dejavu sans", Collect, (LPARAM)&one);
    EXPECT_EQ(one.names, std::vector<std::u16string>{u"DejaVu Sans"});
    Listed none;
    EXPECT_EQ(EnumFontFamilies(dc, u"No Such Family", Collect, (LPARAM)&none), 0);
    EXPECT_TRUE(none.names.empty());
    Listed first;
    first.stopAfter = 1;
    EXPECT_EQ(EnumFontFamilies(dc, nullptr, Collect, (LPARAM)&first), 0);
    EXPECT_EQ(first.names.size(), 1u);
    DeleteDC(dc);
}

}  // namespace

// FontFileTest.cpp: the sizes of one face file read one opened file, and each
// face keeps reading it after another face of the file is released.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TestSupport.h"
#include "gdi/Font.h"
#include "gdi/Gdi.h"

namespace {

std::shared_ptr<vell::Font> Realize(int height) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWeight = FW_BOLD;
    const char16_t face[] = u"DejaVu Sans";
    std::copy(std::begin(face), std::end(face), lf.lfFaceName);
    return vell::Font::Realize(lf, 96);
}

const vell::Font::Glyph& GlyphOf(vell::Font& f, char32_t c) {
    const vell::Font::Glyph* g = nullptr;
    f.GetGlyphs(&c, 1, &g);
    return *g;
}

TEST(FontFile, SizesShareOneOpenedFileThatOutlivesEachFace) {
    auto big = Realize(24);
    auto small = Realize(13);
    ASSERT_NE(big->FileForTests(), nullptr);
    EXPECT_EQ(big->FileForTests(), small->FileForTests());
    EXPECT_GT(big->Height(), small->Height());

    // A copy of that file which nothing but this test opens, at two sizes.
    const std::string copy = vtest::MakeTempSubdir("fontfile") + "/face.ttf";
    std::filesystem::copy_file(big->FilePath(), copy);
    auto first = vell::Font::OpenForTests(copy, 12);
    auto second = vell::Font::OpenForTests(copy, 20);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->FileForTests(), second->FileForTests());
    EXPECT_NE(first->FileForTests(), big->FileForTests());

    // Releasing one face leaves the file open for the other, which renders
    // glyphs it had not rendered before as a face of the original draws them.
    first.reset();
    ASSERT_TRUE(vell::Font::FileOpenForTests(copy));
    auto reference = vell::Font::OpenForTests(big->FilePath(), 20);
    ASSERT_TRUE(reference);
    for (char32_t c : {U'W', U'g', U'&', U'\u00e9'}) {
        const auto& got = GlyphOf(*second, c);
        const auto& want = GlyphOf(*reference, c);
        EXPECT_GT(got.width, 0) << uint32_t(c);
        EXPECT_EQ(got.advance, want.advance) << uint32_t(c);
        EXPECT_EQ(got.coverage, want.coverage) << uint32_t(c);
    }

    // The last face closes the file; the next one opens it again.
    second.reset();
    EXPECT_FALSE(vell::Font::FileOpenForTests(copy));
    auto again = vell::Font::OpenForTests(copy, 12);
    ASSERT_TRUE(again);
    EXPECT_TRUE(vell::Font::FileOpenForTests(copy));
}

}  // namespace

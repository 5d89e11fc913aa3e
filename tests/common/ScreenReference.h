// ScreenReference.h: the screen as it is now against a committed picture,
// for tests of programs that draw on the headless display. Glyph edges may
// differ by a shade between FreeType builds, so less than one pixel in a
// hundred may differ. VELL_UPDATE_FIXTURES=1 rewrites the picture after a
// deliberate change of the look.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "gdi/Gdi.h"
#include "user/TestDisplay.h"

namespace vtest {

inline void ExpectScreenLike(const std::string& reference) {
    const std::string out = TempDir() + "/" + std::filesystem::path(reference).filename().string();
    ASSERT_TRUE(vell::test::SaveScreen(out));
    if (const char* u = std::getenv("VELL_UPDATE_FIXTURES"); u && *u == '1') {
        std::filesystem::create_directories(std::filesystem::path(reference).parent_path());
        std::filesystem::copy_file(out, reference, std::filesystem::copy_options::overwrite_existing);
        return;
    }
    auto ref = vell::LoadSurfacePng(reference.c_str());
    auto got = vell::LoadSurfacePng(out.c_str());
    ASSERT_TRUE(ref) << "missing " << reference;
    ASSERT_TRUE(got);
    ASSERT_EQ(got->Width(), ref->Width());
    ASSERT_EQ(got->Height(), ref->Height());
    long differing = 0;
    for (int y = 0; y < ref->Height(); ++y)
        for (int x = 0; x < ref->Width(); ++x)
            if (got->GetPixel(x, y) != ref->GetPixel(x, y)) ++differing;
    const long total = long(ref->Width()) * ref->Height();
    EXPECT_LT(differing, total / 100) << differing << " of " << total << " pixels differ; see " << out;
}

}  // namespace vtest

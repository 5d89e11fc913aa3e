// PictureTestSupport.h: what the tests of the layer's picture readers share:
// a reader over bytes in memory, a suite whose pictures the tools make in a
// folder of its own, and colours compared channel by channel.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "TestSupport.h"
#include "gdi/DecodedPicture.h"

namespace ptest {

// The bytes stay the caller's while the reader is used.
inline vell::PictureReader ReaderOf(const std::string& bytes) {
    return [&bytes](uint64_t offset, void* out, size_t n) -> size_t {
        if (offset >= bytes.size()) return 0;
        n = std::min<size_t>(n, bytes.size() - size_t(offset));
        std::memcpy(out, bytes.data() + offset, n);
        return n;
    };
}

// Each channel of two 0xAARRGGBB pixels within tolerance.
inline bool Near(uint32_t a, uint32_t b, int tolerance) {
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) return false;
    return true;
}

class PictureSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_dir = vtest::MakeTempSubdir("pictures"); }
    // Runs the shell command in the suite's folder; the file's bytes.
    static std::string Make(const std::string& file, const std::string& command) {
        std::string output;
        EXPECT_EQ(vtest::RunTool({"sh", "-c", "cd '" + s_dir + "' && " + command}, &output), 0) << command << output;
        return vtest::ReadWholeFile(s_dir + "/" + file);
    }
    static inline std::string s_dir;
};

}  // namespace ptest

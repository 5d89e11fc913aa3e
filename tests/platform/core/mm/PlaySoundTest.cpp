// PlaySound: a WAVE file played whole on the wave output before it returns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "kernel/Utf.h"
#include "mm/PlaySound.h"

namespace {

// A file that cannot be opened gives an empty vector, so callers check the size before using the
// bytes.
std::vector<char> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

BOOL Play(const std::string& path) { return PlaySound(vell::FromUtf8(path).c_str(), nullptr, SND_FILENAME); }

TEST(PlaySound, PlaysTheFileWholeBeforeReturning) {
    std::string dir = vtest::MakeTempSubdir("playsound");
    std::string in = dir + "/in.wav", out = dir + "/out.wav";
    // Half a second at 8000 Hz mono 16-bit is 4000 frames, or 8000 bytes of samples.
    ASSERT_EQ(vtest::RunTool({"sox", "-D", "-n", "-r", "8000", "-c", "1", "-b", "16", in, "synth", "0.5", "sine",
                              "440"}),
              0);
    setenv("VELL_AUDIO", ("wav:" + out).c_str(), 1);
    ASSERT_TRUE(Play(in));
    // 4000 frames of 2 bytes at the end of both files.
    std::vector<char> played = Bytes(out), source = Bytes(in);
    // Without these size checks, end() - 8000 could point before the start of a short or missing
    // file.
    ASSERT_GE(played.size(), 8000u);
    ASSERT_GE(source.size(), 8000u);
    // Comparing only the tails leaves the headers out of it, whatever their lengths.
    EXPECT_TRUE(std::equal(played.end() - 8000, played.end(), source.end() - 8000));

    // The temporary stream closes at the end of this statement, so the text is on disk before Play
    // opens it.
    std::ofstream(dir + "/text.wav") << "RIFF....WAVEnot a chunk at all";
    EXPECT_FALSE(Play(dir + "/text.wav"));
    EXPECT_FALSE(Play(dir + "/missing.wav"));
    EXPECT_FALSE(PlaySound(vell::FromUtf8(in).c_str(), nullptr, 0));  // only files are played
    unsetenv("VELL_AUDIO");
}

}  // namespace

// MpegFixtures.h: MPEG files made at test time by the encoders users' files
// come from (sox for the source tone, lame and ffmpeg for MPEG), cached per
// test process, and small helpers to read and write raw bytes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "kernel/Utf.h"
#include "kernel/WinTypes.h"

namespace mpegtest {

using vtest::ReadBytes;

// Unlike vtest::WriteBytes, fails the test when the file cannot be made.
inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

inline std::u16string Wide(const std::string& path) { return vell::FromUtf8(path); }

inline std::string FixtureDir() {
    static std::string dir = vtest::MakeTempSubdir("mpeg");
    return dir;
}

inline std::string CommittedFixture(const std::string& name) {
    return std::string(VELL_SOURCE_DIR) + "/tests/fixtures/mpeg/" + name;
}

// A tone of `seconds` (two sines) as 16-bit WAV at rate with channels.
inline std::string Tone(double seconds, int rate, int channels) {
    std::string path = FixtureDir() + "/tone_" + std::to_string(rate) + "_" + std::to_string(channels) + "_" +
                       std::to_string((int)(seconds * 1000)) + ".wav";
    static std::map<std::string, bool> made;
    if (!made[path]) {
        // Without dither (-D), so every run makes the same file.
        int rc = vtest::RunTool({"sox", "-D", "-n", "-r", std::to_string(rate), "-c", std::to_string(channels), "-b", "16",
                                 path, "synth", std::to_string(seconds), "sine", "440", "sine", "1250", "vol", "0.6"});
        EXPECT_EQ(rc, 0) << "sox failed";
        made[path] = true;
    }
    return path;
}

// A file made by lame from a tone with the given options; cached by name.
inline std::string Lame(const std::string& name, const std::vector<std::string>& options, double seconds = 3.0,
                        int rate = 44100, int channels = 2) {
    std::string out = FixtureDir() + "/" + name;
    static std::map<std::string, bool> made;
    if (!made[out]) {
        std::vector<std::string> argv{"lame", "--quiet"};
        argv.insert(argv.end(), options.begin(), options.end());
        argv.push_back(Tone(seconds, rate, channels));
        argv.push_back(out);
        EXPECT_EQ(vtest::RunTool(argv), 0) << "lame failed for " << name;
        made[out] = true;
    }
    return out;
}

// A file made by ffmpeg from a tone (arguments between input and output).
inline std::string Ffmpeg(const std::string& name, const std::vector<std::string>& options, double seconds = 3.0,
                          int rate = 44100, int channels = 2, const std::vector<std::string>& extraInputs = {}) {
    std::string out = FixtureDir() + "/" + name;
    static std::map<std::string, bool> made;
    if (!made[out]) {
        std::vector<std::string> argv{"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", Tone(seconds, rate, channels)};
        argv.insert(argv.end(), extraInputs.begin(), extraInputs.end());
        argv.insert(argv.end(), options.begin(), options.end());
        argv.push_back(out);
        EXPECT_EQ(vtest::RunTool(argv), 0) << "ffmpeg failed for " << name;
        made[out] = true;
    }
    return out;
}

// madplay's decode of a file as 16-bit little-endian interleaved PCM,
// rounded without dither (the same library, the same rounding).
inline std::vector<int16_t> MadplayPcm(const std::string& mp3, const std::vector<std::string>& extra = {}) {
    std::string raw = mp3 + ".madplay" + std::to_string(extra.size()) + ".raw";
    std::vector<std::string> argv{"madplay", "-Q", "-d", "-b", "16"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    argv.push_back("-o");
    argv.push_back("raw:" + raw);
    argv.push_back(mp3);
    EXPECT_EQ(vtest::RunTool(argv), 0);
    std::vector<uint8_t> bytes = ReadBytes(raw);
    std::vector<int16_t> pcm(bytes.size() / 2);
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = (int16_t)(bytes[2 * i] | bytes[2 * i + 1] << 8);
    return pcm;
}

}  // namespace mpegtest

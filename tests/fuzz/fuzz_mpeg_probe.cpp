// fuzz_mpeg_probe.cpp: fuzz target for the MPEG probe and the length and
// seek walks over a file.
//
// Input: the bytes of a file offered as MPEG audio. The probe runs over them
// in memory; the same bytes as a file go through the quick and the exact
// length methods and both seeks.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "MpegInfo.h"
#include "PrereadFileReader.h"
#include "Utf.h"

namespace {

const std::string& InputPath() {
    static const std::string path = [] {
        std::random_device rd;
        return (std::filesystem::temp_directory_path() / ("vell_fuzz_mpeg_" + std::to_string(rd()) + ".mp3")).string();
    }();
    return path;
}

// Takes the path first, so that the path outlives it at exit.
struct RemoveAtExit {
    RemoveAtExit() { InputPath(); }
    ~RemoveAtExit() {
        std::error_code ec;
        std::filesystem::remove(InputPath(), ec);
    }
} g_removeAtExit;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    IsMpegAudioData(data, (int)(size > 1 << 20 ? 1 << 20 : size));
    {
        std::ofstream out(InputPath(), std::ios::binary | std::ios::trunc);
        out.write((const char*)data, (std::streamsize)size);
    }
    const std::u16string path = vell::FromUtf8(InputPath());
    IsMpegAudioFile(path.c_str());
    CPrereadFileReader reader(0, 0, 0);
    if (!reader.Open(path.c_str())) return 0;
    MpegFileInfo quick{}, exact{};
    const bool haveQuick = ReadMp3Info(reader, &quick);
    const bool haveExact = ScanMp3Frames(reader, &exact);
    int64_t sample = 0;
    if (haveQuick) {
        SeekMpegFrame(reader, quick, 0, FALSE, &sample);
        SeekMpegFrame(reader, quick, 1500, FALSE, &sample);
    }
    if (haveExact) SeekMpegFrame(reader, exact, 700, TRUE, &sample);
    return 0;
}

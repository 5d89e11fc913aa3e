// fuzz_mpeg_probe.cpp: fuzz target for the MPEG probe and the length and
// seek walks over a file.
//
// Input: the bytes of a file offered as MPEG audio. The probe runs over them
// in memory; the same bytes as a file go through the quick and the exact
// length methods and both seeks.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzInputFile.h"
#include "MpegInfo.h"
#include "PrereadFileReader.h"

namespace {

const fuzz::InputFile g_input("vell_fuzz_mpeg_", ".mp3");

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    IsMpegAudioData(data, (int)(size > 1 << 20 ? 1 << 20 : size));
    const std::u16string path = g_input.Write(data, size);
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

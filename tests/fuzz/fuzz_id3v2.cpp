// fuzz_id3v2.cpp: fuzz target for the ID3 tag reader.
//
// Input: the bytes of a file's start. In memory they are parsed as an ID3v2
// tag and their last 128 bytes as an ID3v1 tag; as a file they go through the
// reader that the engine uses (tag read from the file, cover taken).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzInputFile.h"
#include "Id3Reader.h"

namespace {

const fuzz::InputFile g_input("vell_fuzz_id3_", ".mp3");

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TagRecord tag{};
    void* picture = nullptr;
    int pictureSize = 0, pictureFormat = 0;
    ParseId3v2Tag(data, size, &tag, &picture, &pictureSize, &pictureFormat, 65001);
    if (size >= 128) ParseId3v1Tag(data + size - 128, 128, &tag, 932);
    const std::u16string path = g_input.Write(data, size);
    ReadId3Tags(path.c_str(), &tag, &picture, &pictureSize, &pictureFormat);
    if ((picture == nullptr) != (pictureSize == 0)) std::abort();  // size and data go together
    std::free(picture);
    return 0;
}

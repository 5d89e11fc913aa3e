// fuzz_text_decode.cpp: fuzz target for the decoding of text files (byte-order
// marks, sniffing, every code page) and the encoding that writes them.
//
// Input: the first byte picks the code page, the rest is the file's bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "text/TextEncoding.h"

namespace {

const UINT kCodePages[] = {0,    874,  932,  936,  949,  950,   1250,           1251,           1252,
                           1253, 1254, 1255, 1256, 1257, 1361,  65001,          CP_UTF16LE_RAW, CP_DETECT_ANSI,
                           CP_DETECT_1252, 4242};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    UINT cp = kCodePages[data[0] % (sizeof kCodePages / sizeof kCodePages[0])];
    std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    std::u16string text = vell::DecodeTextBytes(bytes, cp);
    if (text.find(u'\0') != std::u16string::npos) std::abort();  // a text ends at its first NUL

    // Raw UTF-16 with its mark reads back exactly; every other code page at
    // least encodes without failing.
    std::string encoded, mark;
    if (!vell::EncodeTextBytes(text, CP_UTF16LE_RAW, encoded, mark)) std::abort();
    if (vell::DecodeTextBytes(mark + encoded, 0) != text) std::abort();
    // UTF-8 read back from its own bytes: a file name's bytes that are no
    // UTF-8 among them are written as they were read.
    if (cp == 65001 && bytes.substr(0, 2) != "\xFF\xFE") {
        if (!vell::EncodeTextBytes(text, 65001, encoded, mark)) std::abort();
        if (vell::DecodeTextBytes(mark + encoded, CP_DETECT_ANSI) != text) std::abort();
    }
    if (cp != CP_DETECT_ANSI && cp != CP_DETECT_1252 && cp != 4242) {
        if (!vell::EncodeTextBytes(text, cp, encoded, mark)) std::abort();
        vell::DecodeTextBytes(mark + encoded, cp);
    }
    return 0;
}

// FuzzText.h: what the fuzz targets' checks of written and read-back data
// need to know of text.
#pragma once

#include <string>
#include <string_view>

#include "kernel/CString.h"
#include "text/TextEncoding.h"

namespace fuzz {

// The text as it reads back from the middle of a UTF-8 file: a lone
// surrogate half that stands for no byte of a file name has no UTF-8 form
// and comes back replaced. (A leading U+FEFF stays: only at a file's start
// is it the byte-order mark.)
inline CString ThroughUtf8(const CString& text) {
    std::string bytes, mark;
    vell::EncodeTextBytes(u"x" + text.Str(), 65001, bytes, mark);
    return CString(vell::DecodeTextBytes(bytes, 65001).substr(1));
}

}  // namespace fuzz

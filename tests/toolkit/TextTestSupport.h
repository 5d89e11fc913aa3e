// TextTestSupport.h: small helpers of the text tests (iconv, readable CString output).
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>

#include "kernel/CString.h"
#include "TestSupport.h"
#include "kernel/Utf.h"

inline void PrintTo(const CString& s, std::ostream* os) { *os << '"' << vell::ToUtf8(s.Str()) << '"'; }

namespace ttest {

inline CString W(const std::string& utf8) { return CString(vell::FromUtf8(utf8)); }

// UTF-8 text converted by iconv into the named encoding; empty when iconv fails.
inline std::string Iconv(const std::string& utf8, const std::string& encoding) {
    std::string dir = vtest::MakeTempSubdir("iconv");
    vtest::WriteWholeFile(dir + "/in", utf8);
    std::string log;
    if (vtest::RunTool({"iconv", "-f", "UTF-8", "-t", encoding, "-o", dir + "/out", dir + "/in"}, &log) != 0)
        return std::string();
    return vtest::ReadWholeFile(dir + "/out");
}

}  // namespace ttest

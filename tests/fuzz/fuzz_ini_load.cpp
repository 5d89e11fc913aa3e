// fuzz_ini_load.cpp: fuzz target for CIniMap::Load and the typed getters.
//
// Input: the bytes of an INI file (read with code-page detection, so marks
// and the word utf-8 steer the decoding as they do for real files).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzInputFile.h"
#include "text/IniMap.h"
#include "text/SplitString.h"
#include "text/TextEncoding.h"

namespace {

const fuzz::InputFile g_input("vell_fuzz_ini_", ".ini");

void Query(const CIniMap& ini, LPCTSTR section, LPCTSTR key) {
    CString v = ini.GetString(section, key, u"d", u"Alt");
    ini.GetInt(section, key, 1, u"Alt");
    ini.GetIntInRange(section, key, 1, 0, 64);
    ini.GetColor(section, key, 0x123456);
    int mode = ini.GetMode(section, key, 9);
    if (mode < 0 || (mode > 3 && mode != 9)) std::abort();
    RECT def{1, 2, 3, 4};
    ini.GetRect(section, key, &def);
    LOGFONT lf = ini.GetFontDesc(section, key, u"Tahoma", FALSE, TRUE, 11.5);
    if (lf.lfFaceName[LF_FACESIZE - 1] != 0 || lf.lfHeight > 1000 || lf.lfHeight < -1000) std::abort();
    CIniMap::ParseColor(v);
    CIniMap::ParseRect(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::u16string path = g_input.Write(data, size);
    CIniMap ini;
    if (!ini.Load(path.c_str(), CP_DETECT_ANSI)) std::abort();

    // Ask for every section with the keys of the text's own lines.
    CString text(vell::DecodeTextBytes(std::string_view(reinterpret_cast<const char*>(data), size), CP_DETECT_ANSI));
    CStringArray lines;
    int n = SplitString(text, u'\n', lines, TRUE);
    const CStringArray& sections = ini.GetSections();
    for (int i = 0; i < n && i < 64; ++i) {
        int eq = lines[i].Find(u'=');
        CString key = eq >= 0 ? lines[i].Left(eq) : lines[i];
        key.Trim();
        Query(ini, u"", key);
        for (int s = 0; s < sections.GetSize() && s < 16; ++s) Query(ini, sections[s], key);
    }
    return 0;
}

// FontFamilies.cpp: EnumFontFamilies over the families fontconfig offers.
#include <string>
#include <vector>

#include "gdi/Font.h"
#include "gdi/Gdi.h"

// Calls proc for each matching family and returns its last result, or 0 if it was never called. A
// null family lists all; otherwise the full name must match, ignoring ASCII case.
int EnumFontFamilies(HDC, LPCWSTR family, FONTENUMPROC proc, LPARAM lParam) {
    if (!proc) return 0;
    std::u16string wanted = family ? std::u16string(family) : std::u16string();
    auto fold = [](std::u16string s) {
        for (char16_t& c : s)
            if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
        return s;
    };
    wanted = fold(wanted);
    int result = 0;
    std::u16string last;
    for (const std::u16string& name : vell::Font::Families()) {
        // Leaves room for the terminator, which the zeroed LOGFONT supplies. Families() is sorted,
        // so comparing with the previous name usually suffices to spot repeats.
        const std::u16string face = name.substr(0, LF_FACESIZE - 1);
        if (face == last || (family && fold(name) != wanted)) continue;  // two names cut to one: listed once
        last = face;
        LOGFONTW lf{};
        lf.lfWeight = FW_NORMAL;
        lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
        lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
        face.copy(lf.lfFaceName, face.size());
        TEXTMETRICW tm{};
        tm.tmWeight = FW_NORMAL;
        tm.tmPitchAndFamily = BYTE(1 | 6 | FF_SWISS);  // not fixed pitch, vector and TrueType
        result = proc(&lf, &tm, TRUETYPE_FONTTYPE, lParam);
        // A zero from the callback ends the enumeration.
        if (result == 0) break;
    }
    return result;
}

// IniMap.cpp: parsing and typed lookup of INI-style texts.
#include "text/IniMap.h"

#include <atomic>
#include <cmath>
#include <string_view>

#include "afx/GdiObjects.h"
#include "text/TextFile.h"
#include "kernel/WideString.h"

namespace {

// Turns INI-style text into a flat map and reads typed values from it. Load gets the text and
// passes it to Parse, which fills m_map and m_sections. The typed getters go through GetString,
// which tries up to four keys with Find, and then convert the text found. Parse and Find both
// upper-case the key, which is what makes lookups ignore case. The font scale is shared by all
// objects and atomic, so one thread can set it while others read.
std::atomic<double> g_fontScale{1.0};

bool IsBlank(char16_t c) { return iswspace(c) != 0; }

std::u16string_view TrimView(std::u16string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

CString Upper(std::u16string_view s) {
    CString c(s);
    c.MakeUpper();
    return c;
}

int CountOf(LPCTSTR text, char16_t ch) {
    int n = 0;
    for (const char16_t* p = text; p && *p; ++p)
        if (*p == ch) ++n;
    return n;
}

// The text after the n-th comma (n = 0: the whole text).
LPCTSTR AfterComma(LPCTSTR text, int n) {
    // For "a,b,c" and n = 2 this ends at "c". With too few commas it stops at the terminating NUL,
    // so callers count the commas first.
    const char16_t* p = text;
    while (n > 0 && p && *p) {
        if (*p++ == u',') --n;
    }
    return p;
}

LONG ClampedSum(LONG a, LONG b) {
    // Added in 64 bits, where two LONG values cannot overflow; 2147483647 + 10 comes out as
    // 2147483647 instead of wrapping to a negative edge.
    long long s = static_cast<long long>(a) + b;
    if (s > INT32_MAX) return INT32_MAX;
    if (s < INT32_MIN) return INT32_MIN;
    return static_cast<LONG>(s);
}

}  // namespace

CIniMap::CIniMap() : m_map(10) {}

BOOL CIniMap::Load(LPCTSTR pathOrUrl, UINT codePage) {
    CString text;
    if (!ReadText(pathOrUrl, text, codePage)) return FALSE;
    Parse(text);
    return TRUE;
}

void CIniMap::Parse(const CString& text) {
    m_map.RemoveAll();
    std::u16string_view all(text.Str());
    CString section;
    size_t start = 0;
    for (;;) {
        // The last line needs no line feed: npos makes substr take the rest, and the loop ends
        // only after that line is handled.
        size_t end = all.find(u'\n', start);
        std::u16string_view line = all.substr(start, end == std::u16string_view::npos ? end : end - start);
        while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
        if (!line.empty() && line.front() != u'#' && line.front() != u';') {
            if (line.front() == u'[' && line.back() == u']' && line.size() >= 2) {
                section = Upper(line.substr(1, line.size() - 2));
                m_sections.Add(section);
            } else {
                // Only the first "=" separates, so "url=a?b=c" gives the key URL and the value
                // "a?b=c".
                size_t eq = line.find(u'=');
                if (eq != std::u16string_view::npos) {
                    std::u16string_view value = TrimView(line.substr(eq + 1));
                    if (!value.empty() && value.front() == u'"' && value.back() == u'"') {
                        // A lone quote is both the first and the last character.
                        value = value.size() >= 2 ? value.substr(1, value.size() - 2) : std::u16string_view();
                    }
                    // Below "[Main]", the line "Left = 5" is stored as "MAIN\LEFT" with the value
                    // "5".
                    CString key = section;
                    key += u'\\';
                    key += Upper(TrimView(line.substr(0, eq)));
                    m_map.SetAt(key, CString(value));
                }
            }
        }
        if (end == std::u16string_view::npos) break;
        start = end + 1;
    }
}

BOOL CIniMap::Find(const CString& section, LPCTSTR key, CString& value) const {
    CString k = section;
    k += u'\\';
    k += key;
    k.MakeUpper();
    return m_map.Lookup(k, value);
}

CString CIniMap::GetString(LPCTSTR section, LPCTSTR key, LPCTSTR lpszDefault, LPCTSTR altKey) const {
    CString value;
    const bool alt = altKey && *altKey;
    const CString sect(section);
    const CString dflt(u"DEFAULT");
    // An entry that exists but is empty ends the search here, so a typed getter then takes its own
    // default and not the value from DEFAULT.
    if (Find(sect, key, value)) return value;
    if (alt && Find(sect, altKey, value)) return value;
    if (Find(dflt, key, value)) return value;
    if (alt && Find(dflt, altKey, value)) return value;
    return CString(lpszDefault);
}

int CIniMap::GetInt(LPCTSTR section, LPCTSTR key, int nDefault, LPCTSTR altKey) const {
    CString v = GetString(section, key, nullptr, altKey);
    return v.IsEmpty() ? nDefault : static_cast<int>(_wtol(v));
}

int CIniMap::GetIntInRange(LPCTSTR section, LPCTSTR key, int nDefault, int nMin, int nMax, LPCTSTR altKey) const {
    // The default is limited too: nDefault 0 with a range of 1 to 10 gives 1.
    int v = GetInt(section, key, nDefault, altKey);
    if (v < nMin) return nMin;
    if (v > nMax) return nMax;
    return v;
}

COLORREF CIniMap::GetColor(LPCTSTR section, LPCTSTR key, COLORREF crDefault, LPCTSTR altKey) const {
    CString v = GetString(section, key, nullptr, altKey);
    return v.IsEmpty() ? crDefault : ParseColor(v);
}

int CIniMap::GetMode(LPCTSTR section, LPCTSTR key, int nDefault, LPCTSTR altKey) const {
    CString v = GetString(section, key, nullptr, altKey);
    return v.IsEmpty() ? nDefault : ParseMode(v);
}

RECT CIniMap::GetRect(LPCTSTR section, LPCTSTR key, const RECT* pDefault, LPCTSTR altKey) const {
    RECT r = pDefault ? *pDefault : RECT{0, 0, 0, 0};
    CString v = GetString(section, key, nullptr, altKey);
    if (!v.IsEmpty()) r = ParseRect(v);
    return r;
}

LOGFONT CIniMap::GetFontDesc(LPCTSTR section, LPCTSTR key, LPCTSTR defaultFace, BOOL defaultBold,
                             BOOL defaultItalic, double defaultSize) const {
    CString face(defaultFace);
    double size = defaultSize;
    LONG bold = defaultBold, italic = defaultItalic;
    const bool haveFace = defaultFace && *defaultFace;

    CString v = GetString(section, key, nullptr, nullptr);
    if (!v.IsEmpty()) {
        // The number of commas selects the form: "Arial,12,1,0" has three, "12,1,0" two and "12"
        // none. A single comma matches no branch and leaves the defaults.
        int commas = CountOf(v, u',');
        if (commas >= 3) {
            // The index of the first comma serves as the length of the face name.
            face = CString(TrimView(std::u16string_view(v.GetString(), v.Find(u','))));
            size = wcstod(AfterComma(v, 1), nullptr);
            bold = _wtol(AfterComma(v, 2));
            italic = _wtol(AfterComma(v, 3));
        } else if (haveFace && commas == 0) {
            size = wcstod(v, nullptr);
        } else if (haveFace && commas == 2) {
            size = wcstod(v, nullptr);
            bold = _wtol(AfterComma(v, 1));
            italic = _wtol(AfterComma(v, 2));
        }
    }

    LOGFONT lf{};
    // The height is a cell height, so a negative size counts by its amount (a
    // negative height would ask for a character height). A size that is no
    // number or absurdly large would make no usable font.
    double height = std::fabs(size * GetFontScale());
    // Has to come before the limit below: NaN compares false with 1000 and would reach the cast to
    // LONG.
    if (!std::isfinite(height)) height = 0;
    if (height > 1000) height = 1000;
    // The cast drops the fraction: size 12.5 at scale 1.5 is 18.75 and gives 18.
    lf.lfHeight = static_cast<LONG>(height);
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = italic ? TRUE : FALSE;
    lf.lfCharSet = OEM_CHARSET;
    // The count of LF_FACESIZE - 1 leaves room for the NUL, so a longer face name is cut short and
    // not treated as an error.
    wcsncpy_s(lf.lfFaceName, LF_FACESIZE, face, LF_FACESIZE - 1);
    return lf;
}

CFont* CIniMap::GetFont(LPCTSTR section, LPCTSTR key, LPCTSTR defaultFace, BOOL defaultBold, BOOL defaultItalic,
                        double defaultSize) const {
    LOGFONT lf = GetFontDesc(section, key, defaultFace, defaultBold, defaultItalic, defaultSize);
    CFont* font = new CFont;
    font->CreateFontIndirect(&lf);
    return font;
}

COLORREF CIniMap::ParseColor(LPCTSTR text) {
    if (!text) return 0;
    // The two words are tested before the number forms, since wcstol would read either of them as
    // 0, which is black.
    if (_wcsicmp(text, u"transparent") == 0) return INI_COLOR_TRANSPARENT;
    if (_wcsicmp(text, u"image") == 0) return INI_COLOR_IMAGE;
    int commas = CountOf(text, u',');
    if (commas == 0) {
        DWORD v = static_cast<DWORD>(wcstol(text, nullptr, 16));
        // The text has red in its highest byte while RGB puts red in the lowest, so the bytes are
        // taken apart: "FF8000" gives red 255, green 128, blue 0.
        return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }
    if (commas < 2) return 0;
    DWORD r = static_cast<DWORD>(_wtol(text)), g = static_cast<DWORD>(_wtol(AfterComma(text, 1))),
          b = static_cast<DWORD>(_wtol(AfterComma(text, 2)));
    // Keeps the low byte of each number: 300 becomes 44 and -1 becomes 255.
    return RGB(r & 0xFF, g & 0xFF, b & 0xFF);
}

RECT CIniMap::ParseRect(LPCTSTR text) {
    RECT r{0, 0, 0, 0};
    if (CountOf(text, u',') < 3) return r;
    LONG x = _wtol(text), y = _wtol(AfterComma(text, 1)), w = _wtol(AfterComma(text, 2)),
         h = _wtol(AfterComma(text, 3));
    r.left = x;
    r.top = y;
    // Width and height become edges: "10,20,100,50" gives right 110 and bottom 70.
    r.right = ClampedSum(x, w);
    r.bottom = ClampedSum(y, h);
    return r;
}

int CIniMap::ParseMode(LPCTSTR text) {
    if (!text) return 0;
    // The whole text must match, so "20" is not taken for 2 and falls through to 0. Case is
    // ignored only for TRUE and ON.
    if (wcscmp(text, u"2") == 0 || wcscmp(text, u"%%") == 0) return 2;
    if (wcscmp(text, u"3") == 0 || wcscmp(text, u"x/y") == 0) return 3;
    if (wcscmp(text, u"1") == 0 || _wcsicmp(text, u"TRUE") == 0 || _wcsicmp(text, u"ON") == 0) return 1;
    return 0;
}

void CIniMap::SetFontScale(double scale) { g_fontScale.store(scale); }

double CIniMap::GetFontScale() { return g_fontScale.load(); }

// IniFile.cpp: the editor's INI store, its reader and writer.
#include "IniFile.h"

#include <algorithm>
#include <cstdint>

#include "kernel/WideString.h"
#include "text/TextFile.h"

namespace {

// The value's text without a pair of enclosing double quotes.
}  // namespace

// Holds INI text as a map from section name to key map, together with a list that keeps the
// sections in order for writing. Parse fills both by passing each line through NextLine,
// IsHeaderLine and SplitKeyLine, and the typed getters read through FindSection. Names pass
// through Fold on storing and on lookup alike, so m_keepCase has to be set before anything is
// loaded and left as it is afterwards. The key maps belong to the object and are deleted when a
// section is replaced or the object is emptied.
CIniFile::CIniFile() { m_sections.InitHashTable(17); }

CIniFile::~CIniFile() { Clear(); }

void CIniFile::Clear() {
    POSITION pos = m_sections.GetStartPosition();
    while (pos) {
        CString name;
        void* map = nullptr;
        m_sections.GetNextAssoc(pos, name, map);
        // The section map holds plain pointers and RemoveAll would only forget them, so each key
        // map is deleted first.
        delete static_cast<CMapStringToString*>(map);
    }
    m_sections.RemoveAll();
    m_sectionList.RemoveAll();
}

CString CIniFile::Fold(LPCTSTR name) const {
    CString folded(name);
    if (!m_keepCase) folded.MakeLower();
    return folded;
}

BOOL CIniFile::NextLine(const CString& text, int& start, CString& line) {
    while (start < text.GetLength()) {
        int end = text.Find(u'\n', start);
        if (end < 0) end = text.GetLength();
        line = text.Mid(start, end - start);
        // Moves past the line end, so that the next call starts on the following line; after the
        // last line start lies beyond the text and the loop stops.
        start = end + 1;
        line.TrimRight();
        // Only the end of the line was trimmed, so a "#" or ";" after leading blanks does not make
        // a comment.
        if (!line.IsEmpty() && line[0] != u'#' && line[0] != u';') return TRUE;
    }
    return FALSE;
}

BOOL CIniFile::IsHeaderLine(const CString& line) {
    // A match has at least two characters, "[]" being the shortest, so the length - 2 taken from
    // it in Parse cannot be negative.
    return !line.IsEmpty() && line[0] == u'[' && line[line.GetLength() - 1] == u']';
}

BOOL CIniFile::SplitKeyLine(const CString& line, CString& key, CString& value) {
    // Later equals signs belong to the value: "a=b=c" gives the key "a" and the value "b=c".
    const int equals = line.Find(u'=');
    if (equals < 0) return FALSE;
    key = line.Left(equals);
    value = line.Mid(equals + 1);
    key.Trim();
    value.Trim();
    return TRUE;
}

CString CIniFile::Unquote(const CString& value) {
    // A single quote character is both first and last, and gives an empty text; the length test
    // keeps Mid from getting a negative count.
    if (value.GetLength() >= 1 && value[0] == u'"' && value[value.GetLength() - 1] == u'"')
        return value.GetLength() >= 2 ? value.Mid(1, value.GetLength() - 2) : CString();
    return value;
}

BOOL CIniFile::Load(LPCTSTR path, UINT codePage) {
    CString text;
    // Reading comes before Parse, which empties the object, so a failed read leaves the old
    // contents in place.
    if (!ReadTextFile(path, text, codePage)) return FALSE;
    Parse(text);
    return TRUE;
}

void CIniFile::Parse(const CString& text) {
    Clear();
    // Keys may come before any header, so a nameless section stands ready to receive them.
    auto* current = new CMapStringToString(10);
    m_sections.SetAt(CString(), current);
    bool headerSeen = false;
    CString line, key, value;
    for (int start = 0; NextLine(text, start, line);) {
        if (IsHeaderLine(line)) {
            if (!headerSeen) {
                headerSeen = true;
                // Keys before the first header form the first section; none: no such section.
                if (current->IsEmpty()) {
                    delete current;
                    m_sections.RemoveKey(CString());
                } else {
                    m_sectionList.Add(CString());
                }
            }
            const CString name = Fold(line.Mid(1, line.GetLength() - 2));
            void* old = nullptr;
            // The old map of a repeated header may be the very one current points to; current is
            // replaced at once, before another key is stored.
            if (m_sections.Lookup(name, old)) delete static_cast<CMapStringToString*>(old);
            current = new CMapStringToString(10);
            m_sections.SetAt(name, current);
            m_sectionList.Add(name);
            continue;
        }
        // Lines without "=" are dropped, and a key that comes again takes the later value.
        if (SplitKeyLine(line, key, value)) current->SetAt(Fold(key), Unquote(value));
    }
    // Text without a header has not listed its nameless section yet. If that has no keys, it stays
    // in the map but out of the list, so ToText does not write it.
    if (!headerSeen && !current->IsEmpty()) m_sectionList.Add(CString());
}

CMapStringToString* CIniFile::FindSection(LPCTSTR section) const {
    void* map = nullptr;
    return m_sections.Lookup(Fold(section), map) ? static_cast<CMapStringToString*>(map) : nullptr;
}

CMapStringToString* CIniFile::GetSectionMap(LPCTSTR section) {
    if (CMapStringToString* map = FindSection(section)) return map;
    auto* map = new CMapStringToString(10);
    const CString name = Fold(section);
    m_sections.SetAt(name, map);
    m_sectionList.Add(name);
    return map;
}

CString CIniFile::GetString(LPCTSTR section, LPCTSTR key, LPCTSTR defaultText) const {
    CString value;
    const CMapStringToString* map = FindSection(section);
    // A key that is present but empty returns the empty text, not the default; GetInt, GetColor
    // and GetFont treat such a key as missing.
    if (map && map->Lookup(Fold(key), value)) return value;
    return CString(defaultText);
}

int CIniFile::GetInt(LPCTSTR section, LPCTSTR key, int defaultValue) const {
    const CString value = GetString(section, key, u"");
    // A non-empty value that does not start with a number gives 0, not the default.
    return value.IsEmpty() ? defaultValue : (int)_wtol(value);
}

COLORREF CIniFile::GetColor(LPCTSTR section, LPCTSTR key, COLORREF defaultColor) const {
    const CString value = GetString(section, key, u"");
    return value.IsEmpty() ? defaultColor : ParseColor(value);
}

COLORREF CIniFile::ParseColor(const CString& text) {
    if (text.CompareNoCase(u"transparent") == 0) return 0xFFFFFFFF;
    if (text.CompareNoCase(u"today") == 0) {
        // TODAYM_GETCOLOR of the Today screen; without one the text is black.
        HWND desktop = ::FindWindow(nullptr, u"Desktop");
        return desktop ? (COLORREF)::SendMessage(desktop, WM_USER + 100, 0x10000004, 0) : 0;
    }
    const int comma = text.Find(u',');
    if (comma < 0) {
        // "FF8000" reads as 0xFF8000 and gives red 255, green 128 and blue 0; RGB then stores red
        // in the lowest byte.
        const long value = wcstol(text, nullptr, 16);
        return RGB((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
    }
    const int second = text.Find(u',', comma + 1);
    if (second < 0) return 0;
    // _wtol stops at the comma, so each call reads one part. 300 becomes 44; -1 stays -1 here and
    // becomes 255 through the mask in the return.
    const int red = (int)(_wtol(text.Left(comma)) % 256), green = (int)(_wtol(text.Mid(comma + 1)) % 256),
              blue = (int)(_wtol(text.Mid(second + 1)) % 256);
    return RGB(red & 0xFF, green & 0xFF, blue & 0xFF);
}

CFont* CIniFile::GetFont(LPCTSTR section, LPCTSTR key, HDC dc, LPCTSTR face, BOOL bold, BOOL italic, int size,
                         int divisor) const {
    CString fontFace(face);
    const CString value = GetString(section, key, u"");
    if (!value.IsEmpty()) {
        int commas[4], count = 0;
        // Collects at most four comma positions; their count decides which form the value has.
        for (int i = 0; i < value.GetLength() && count < 4; ++i)
            if (value[i] == u',') commas[count++] = i;
        const bool hasFace = !fontFace.IsEmpty();
        // "Arial,9,1,0" has its commas at 5, 7 and 9, so the numbers are read from 6, 8 and 10. A
        // value that fits none of the forms leaves the caller's defaults in force.
        if (count >= 3) {
            fontFace = value.Left(commas[0]);
            fontFace.Trim();
            size = (int)_wtol(value.Mid(commas[0] + 1));
            bold = (BOOL)_wtol(value.Mid(commas[1] + 1));
            italic = (BOOL)_wtol(value.Mid(commas[2] + 1));
        } else if (hasFace && count == 2) {
            size = (int)_wtol(value);
            bold = (BOOL)_wtol(value.Mid(commas[0] + 1));
            italic = (BOOL)_wtol(value.Mid(commas[1] + 1));
        } else if (hasFace && count == 0) {
            size = (int)_wtol(value);
        }
    }
    LOGFONT lf{};
    // A size that no font could have is the largest font (1,000 pixels, as
    // the player's skin fonts), with its sign.
    const int64_t height = divisor ? int64_t(size) * ::GetDeviceCaps(dc, LOGPIXELSY) / divisor : size;
    lf.lfHeight = LONG(std::clamp<int64_t>(height, -1000, 1000));
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (BYTE)(italic & 0xFF);
    lf.lfCharSet = 255;
    // The copy stops one short of the array, and lf began as zeros, so the name is always
    // terminated.
    for (int i = 0; i < fontFace.GetLength() && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = fontFace[i];
    auto* font = new CFont;
    font->CreateFontIndirect(&lf);
    return font;
}

CString CIniFile::ToText() const {
    CString text;
    for (int i = 0; i < m_sectionList.GetSize(); ++i) {
        if (i > 0) text += u"\r\n";
        // The nameless section is written as "[]", which Parse reads back as a header with the
        // empty name.
        text += u"[" + m_sectionList[i] + u"]\r\n";
        const CMapStringToString* map = FindSection(m_sectionList[i]);
        if (!map) continue;
        POSITION pos = map->GetStartPosition();
        while (pos) {
            CString key, value;
            map->GetNextAssoc(pos, key, value);
            text += key + u"=" + value + u"\r\n";
        }
    }
    return text;
}

BOOL CIniFile::ReadTextFile(LPCTSTR path, CString& out, UINT codePage) { return ::ReadTextFile(path, out, codePage); }

BOOL CIniFile::WriteTextFile(LPCTSTR path, const CString& text, UINT codePage) {
    // Any code page other than raw UTF-16 is written as UTF-8.
    return ::WriteTextFile(path, text, FALSE, codePage == CP_UTF16LE_RAW ? CP_UTF16LE_RAW : 65001);
}

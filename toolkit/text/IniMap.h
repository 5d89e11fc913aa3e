// IniMap.h: CIniMap, the read-only store of one INI-style text (skin
// descriptions, locale.ini, language files, skin language files, .pls
// playlists) with typed getters.
//
// The text is held as a flat map from "SECTION\KEY" (upper case) to the value
// text (case kept), plus the list of section names in the order of their
// headers. Every lookup falls back from the asked section to the section
// DEFAULT, so a description states shared values once. Section and key
// arguments may be given in any case. Malformed values never fail: they give
// 0, the empty rectangle or the defaults.
#pragma once

#include "kernel/Collections.h"
#include "kernel/CString.h"
#include "gdi/Gdi.h"
#include "kernel/WinTypes.h"

// ParseColor's two special colours.
#define INI_COLOR_TRANSPARENT 0xFFFFFFFFu  // "transparent": no colour
#define INI_COLOR_IMAGE 0xFF000000u        // "image": the image's own alpha channel

class CFont;

class CIniMap {
public:
    CIniMap();
    CIniMap(const CIniMap&) = delete;
    CIniMap& operator=(const CIniMap&) = delete;

    // Reads the whole text with ReadText (a path beginning "http:", "https:"
    // or "ftp:" is fetched) in the given code page and parses it. FALSE when
    // the text cannot be read; the store then keeps what it held.
    BOOL Load(LPCTSTR pathOrUrl, UINT codePage);

    // Replaces the entries with those of text. Lines are cut at line feeds and
    // lose trailing white space; empty lines and lines starting with "#" or
    // ";" are skipped; "[name]" starts a section (the name upper-cased,
    // untrimmed, appended to the section list); "key = value" sets the entry
    // (key trimmed and upper-cased, value trimmed and freed of one pair of
    // enclosing double quotes; the last duplicate wins; keys before the first
    // header belong to the section ""); other lines are ignored. The section
    // list is appended to, not emptied.
    void Parse(const CString& text);

    // The first entry that exists of SECTION\KEY, SECTION\ALTKEY,
    // DEFAULT\KEY, DEFAULT\ALTKEY (also when its value is empty), else
    // lpszDefault. altKey null (or empty) means none.
    CString GetString(LPCTSTR section, LPCTSTR key, LPCTSTR lpszDefault = nullptr, LPCTSTR altKey = nullptr) const;

    // The typed getters use their default when GetString finds no text.
    // Decimal as _wtol reads it (a value beyond the int range is clamped).
    int GetInt(LPCTSTR section, LPCTSTR key, int nDefault, LPCTSTR altKey = nullptr) const;
    int GetIniInt(LPCTSTR section, LPCTSTR key, int nDefault, LPCTSTR altKey = nullptr) const {
        return GetInt(section, key, nDefault, altKey);
    }
    // GetInt limited to [nMin, nMax]: for counts and sizes that size arrays or
    // loops, so a hostile description cannot ask for millions of elements.
    int GetIntInRange(LPCTSTR section, LPCTSTR key, int nDefault, int nMin, int nMax, LPCTSTR altKey = nullptr) const;
    COLORREF GetColor(LPCTSTR section, LPCTSTR key, COLORREF crDefault, LPCTSTR altKey = nullptr) const;
    // 0 to 3: "1", "TRUE", "ON" give 1; "2" or "%%" 2; "3" or "x/y" 3; any
    // other text 0.
    int GetMode(LPCTSTR section, LPCTSTR key, int nDefault, LPCTSTR altKey = nullptr) const;
    // The default rectangle (null: the empty one) unless a value is present,
    // which is then parsed with ParseRect, also when that gives the empty one.
    RECT GetRect(LPCTSTR section, LPCTSTR key, const RECT* pDefault = nullptr, LPCTSTR altKey = nullptr) const;

    // The font of a [Fonts] entry "face,size,bold,italic" (size in points, a
    // fraction allowed). With a default face also "size" alone and
    // "size,bold,italic" are read, keeping that face; any other form keeps all
    // defaults. The height is the size times the font scale, truncated (a
    // positive cell height, at most 1000); weight 700 or 400, italic, character
    // set 255, everything else 0.
    LOGFONT GetFontDesc(LPCTSTR section, LPCTSTR key, LPCTSTR defaultFace, BOOL defaultBold, BOOL defaultItalic,
                        double defaultSize) const;
    // The same font created, as a new CFont that the caller deletes.
    CFont* GetFont(LPCTSTR section, LPCTSTR key, LPCTSTR defaultFace, BOOL defaultBold, BOOL defaultItalic,
                  double defaultSize) const;

    // "transparent" and "image" in any case; a text without a comma is hex
    // RRGGBB (FF0000 is red); else decimal "r,g,b", each taken modulo 256,
    // and black with fewer than two commas.
    static COLORREF ParseColor(LPCTSTR text);
    // "x,y,w,h" gives {x, y, x + w, y + h}; fewer than three commas the empty
    // rectangle.
    static RECT ParseRect(LPCTSTR text);
    // GetMode's reading of one non-empty value.
    static int ParseMode(LPCTSTR text);

    // The scale from points to pixels of the fonts: the frame sets its
    // display scale here (1.0 until then). Any thread may read it.
    static void SetFontScale(double scale);
    static double GetFontScale();

    // The section names, upper case, in the order of their headers (a header
    // that occurs twice is listed twice).
    const CStringArray& GetSections() const { return m_sections; }
    int GetEntryCount() const { return m_map.GetCount(); }

private:
    BOOL Find(const CString& section, LPCTSTR key, CString& value) const;

    CMapStringToString m_map;
    CStringArray m_sections;
};

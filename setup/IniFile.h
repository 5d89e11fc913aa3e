// IniFile.h: CIniFile, the settings editor's INI store: the settings
// description's [Setup], [Design] and [Backup], locale.ini, the language
// files, and the values of an INI-file EntryBase, which it can write back.
//
// Sections map to key maps. Section names and keys are folded to lower case
// (lookups then ignore case) unless the object keeps case; keys before the
// first header belong to the section with the empty name. A header that
// comes again replaces the earlier section's keys and is listed twice.
#pragma once

#include "VellAfx.h"

class CIniFile {
public:
    CIniFile();
    ~CIniFile();
    CIniFile(const CIniFile&) = delete;
    CIniFile& operator=(const CIniFile&) = delete;

    // Reads and parses the file; FALSE (the object unchanged) when it cannot be read.
    BOOL Load(LPCTSTR path, UINT codePage);
    // Empties the object and parses the text.
    void Parse(const CString& text);

    // The section's key map, made empty (and listed) when missing.
    CMapStringToString* GetSectionMap(LPCTSTR section);
    // The section's key map, or null.
    CMapStringToString* FindSection(LPCTSTR section) const;
    CString GetString(LPCTSTR section, LPCTSTR key, LPCTSTR defaultText) const;
    // The value read as a decimal number when the key has a non-empty value.
    int GetInt(LPCTSTR section, LPCTSTR key, int defaultValue) const;
    COLORREF GetColor(LPCTSTR section, LPCTSTR key, COLORREF defaultColor) const;
    // "transparent", "today" (the Today screen's text colour, black without
    // one), RRGGBB in hexadecimal, or r,g,b in decimal (each modulo 256; a
    // text with one comma is black).
    static COLORREF ParseColor(const CString& text);
    // A new font (owned by the caller) from the value: "size", "size,bold,italic"
    // or "face,size,bold,italic" (without a default face only the last form);
    // the size in points converts with the DC's dots per inch over divisor,
    // to at most 1,000 pixels either way.
    CFont* GetFont(LPCTSTR section, LPCTSTR key, HDC dc, LPCTSTR face, BOOL bold, BOOL italic, int size,
                   int divisor) const;

    // The whole text: sections in their order, each key in its map's order,
    // lines ended by "\r\n", a blank line between sections.
    CString ToText() const;

    // The editor's whole-file reader: a byte-order mark (UTF-8, UTF-16)
    // wins; 65111 is raw UTF-16; otherwise the code page (0: the system ANSI
    // code page). The text ends at the first NUL. Files over 16 MB are refused.
    static BOOL ReadTextFile(LPCTSTR path, CString& out, UINT codePage);
    // Replaces the file, through a temporary file renamed over it. 65111
    // writes FF FE and UTF-16; 65001 and 0 (the system ANSI code page, whose
    // files are written as UTF-8 here) the UTF-8 mark and UTF-8.
    static BOOL WriteTextFile(LPCTSTR path, const CString& text, UINT codePage);

    // ---- reading INI-style text line by line (also the page parser and restore) ----
    // The next line from start on, without its trailing white space (so also
    // without the "\r" of a CRLF end); empty lines and comments ("#", ";")
    // are passed over. FALSE at the end of the text.
    static BOOL NextLine(const CString& text, int& start, CString& line);
    // "[...]": a line that begins with "[" and ends with "]".
    static BOOL IsHeaderLine(const CString& line);
    // A key line split at its first "=", both sides trimmed; FALSE without "=".
    static BOOL SplitKeyLine(const CString& line, CString& key, CString& value);
    // A value of at least one character in double quotes loses the first and the last.
    static CString Unquote(const CString& value);

    BOOL m_keepCase = FALSE;
    CStringArray m_sectionList;
    CMapStringToPtr m_sections;  // name -> CMapStringToString*, owned

protected:
    CString Fold(LPCTSTR name) const;
    void Clear();
};

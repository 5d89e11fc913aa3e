// CString.h: the class library's string, UTF-16 text with value semantics.
//
// What the system relies on:
// - A CString converts to LPCTSTR wherever one is expected and is always
//   NUL-terminated; a null LPCTSTR reads as an empty string.
// - A pointer value below 0x10000 given as LPCTSTR is a string id
//   (MAKEINTRESOURCE) and is loaded with LoadString, as the class library does.
// - Narrow text (const char*) is UTF-8; invalid bytes become U+FFFD.
// - Positions and counts out of range are clamped (Mid, Left, Right, Insert,
//   Delete) or answer "not found" (Find with a bad start); nothing crashes.
// - Format follows the platform's wide printf (%s wide, %hs narrow; see
//   WideFormat.h). A CString may be passed straight to Format.
// - CompareNoCase and the NoCase finds fold case with the runtime's own tables
//   (WideString.h), so non-ASCII letters compare without regard to case and
//   without depending on the process locale. Collate and CollateNoCase compare
//   the same way as Compare and CompareNoCase.
// - LoadString goes through a hook that the resources or the translation table
//   install; without one it fails and leaves the string empty.
#pragma once

#include <cstdarg>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "kernel/WinTypes.h"
#include "kernel/WideFormat.h"
#include "kernel/WideString.h"

class VELL_API CString {
public:
    // ---- construction -------------------------------------------------------
    CString() = default;
    CString(const CString& s) = default;
    CString(CString&& s) noexcept = default;
    CString(LPCTSTR psz);                  // null = empty; below 0x10000 = string id
    CString(LPCTSTR pch, int nLength);     // at most nLength characters, ending early at a NUL
    explicit CString(TCHAR ch, int nRepeat = 1);
    CString(const char* psz);              // UTF-8
    CString(const char* pch, int nLength);  // nLength bytes of UTF-8
    explicit CString(std::u16string_view s);
    explicit CString(std::u16string&& s) noexcept;
    ~CString() = default;

    // ---- assignment -----------------------------------------------------------
    CString& operator=(const CString& s) = default;
    CString& operator=(CString&& s) noexcept = default;
    CString& operator=(LPCTSTR psz);
    CString& operator=(const char* psz);
    CString& operator=(TCHAR ch);

    CString& operator+=(const CString& s);
    CString& operator+=(LPCTSTR psz);
    CString& operator+=(const char* psz);
    CString& operator+=(TCHAR ch);

    // ---- access -------------------------------------------------------------------
    operator LPCTSTR() const { return m_str.c_str(); }
    LPCTSTR GetString() const { return m_str.c_str(); }
    int GetLength() const { return static_cast<int>(m_str.size()); }
    BOOL IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }
    // Out of range: GetAt gives 0, SetAt does nothing.
    TCHAR GetAt(int nIndex) const;
    void SetAt(int nIndex, TCHAR ch);
    // A template so that any integer index beats the built-in pointer subscript.
    template <class I, class = std::enable_if_t<std::is_integral_v<I>>>
    TCHAR operator[](I nIndex) const { return GetAt(static_cast<int>(nIndex)); }

    // The text as a standard string, for the layer's own code.
    const std::u16string& Str() const { return m_str; }

    // ---- comparison -------------------------------------------------------------------
    // <0, 0, >0 like wcscmp; null reads as "".
    int Compare(LPCTSTR psz) const;
    int CompareNoCase(LPCTSTR psz) const;
    int Collate(LPCTSTR psz) const;
    int CollateNoCase(LPCTSTR psz) const;

    // ---- extraction -------------------------------------------------------------------
    CString Mid(int nFirst) const;
    CString Mid(int nFirst, int nCount) const;
    CString Left(int nCount) const;
    CString Right(int nCount) const;
    CString SpanIncluding(LPCTSTR pszCharSet) const;
    CString SpanExcluding(LPCTSTR pszCharSet) const;
    // Skips leading delimiters from iStart and returns the next token, moving
    // iStart past it; at the end returns "" and sets iStart to -1.
    CString Tokenize(LPCTSTR pszTokens, int& iStart) const;

    // ---- searching (-1 when not found) ------------------------------------------------
    int Find(TCHAR ch, int nStart = 0) const;
    int Find(LPCTSTR pszSub, int nStart = 0) const;
    int ReverseFind(TCHAR ch) const;
    int FindOneOf(LPCTSTR pszCharSet) const;

    // ---- changing -------------------------------------------------------------------------
    // Return the number of replacements / removed characters.
    int Replace(TCHAR chOld, TCHAR chNew);
    int Replace(LPCTSTR pszOld, LPCTSTR pszNew);
    int Remove(TCHAR ch);
    // Return the new length.
    int Insert(int nIndex, TCHAR ch);
    int Insert(int nIndex, LPCTSTR psz);
    int Delete(int nIndex, int nCount = 1);

    // White space as iswspace sees it, one character, or any of a set.
    CString& Trim();
    CString& Trim(TCHAR chTarget);
    CString& Trim(LPCTSTR pszTargets);
    CString& TrimLeft();
    CString& TrimLeft(TCHAR chTarget);
    CString& TrimLeft(LPCTSTR pszTargets);
    CString& TrimRight();
    CString& TrimRight(TCHAR chTarget);
    CString& TrimRight(LPCTSTR pszTargets);

    CString& MakeLower();
    CString& MakeUpper();
    CString& MakeReverse();

    // ---- formatting -------------------------------------------------------------------------
    template <class... A>
    void Format(LPCTSTR pszFormat, A&&... a) {
        FormatRaw(pszFormat, vell::FormatArg(std::forward<A>(a))...);
    }
    // The format string is a string id; an unknown id gives "".
    template <class... A>
    void Format(UINT nFormatID, A&&... a) {
        CString fmt;
        if (fmt.LoadString(nFormatID))
            FormatRaw(fmt.GetString(), vell::FormatArg(std::forward<A>(a))...);
        else
            Empty();
    }
    template <class... A>
    void AppendFormat(LPCTSTR pszFormat, A&&... a) {
        AppendFormatRaw(pszFormat, vell::FormatArg(std::forward<A>(a))...);
    }
    void FormatV(LPCTSTR pszFormat, va_list args);
    void AppendFormatV(LPCTSTR pszFormat, va_list args);
    // C-variadic forms behind the templates (arguments already adapted).
    void FormatRaw(LPCTSTR pszFormat, ...);
    void AppendFormatRaw(LPCTSTR pszFormat, ...);

    // ---- buffer access ------------------------------------------------------------------------
    // A writable, NUL-terminated buffer of at least nMinBufLength + 1
    // characters holding the current text. Call ReleaseBuffer before using the
    // CString again.
    LPTSTR GetBuffer();
    LPTSTR GetBuffer(int nMinBufLength);
    // As GetBuffer, and the length becomes exactly nNewLength.
    LPTSTR GetBufferSetLength(int nNewLength);
    // -1: the text ends at the first NUL in the buffer. Otherwise the new
    // length (clamped to the buffer).
    void ReleaseBuffer(int nNewLength = -1);
    void FreeExtra();
    int GetAllocLength() const { return static_cast<int>(m_str.capacity()); }
    LPTSTR LockBuffer() { return GetBuffer(); }
    void UnlockBuffer() {}

    // ---- resources ----------------------------------------------------------------------------
    typedef BOOL (*LoadStringHook)(UINT nID, CString& out);
    // FALSE (and an empty string) when no hook is installed or it does not know the id.
    BOOL LoadString(UINT nID);
    // Installs the string source; null removes it. Safe from any thread.
    static void SetLoadStringHook(LoadStringHook hook);

private:
    std::u16string m_str;
};

// ---- concatenation -----------------------------------------------------------------------
VELL_API CString operator+(const CString& a, const CString& b);
VELL_API CString operator+(const CString& a, LPCTSTR b);
VELL_API CString operator+(LPCTSTR a, const CString& b);
VELL_API CString operator+(const CString& a, TCHAR b);
VELL_API CString operator+(TCHAR a, const CString& b);
VELL_API CString operator+(CString&& a, const CString& b);
VELL_API CString operator+(CString&& a, LPCTSTR b);
VELL_API CString operator+(CString&& a, TCHAR b);

// ---- comparison (exact, case-sensitive; null LPCTSTR reads as "") ------------------------
inline bool operator==(const CString& a, const CString& b) { return a.Str() == b.Str(); }
inline bool operator==(const CString& a, LPCTSTR b) { return a.Compare(b) == 0; }
inline bool operator==(LPCTSTR a, const CString& b) { return b.Compare(a) == 0; }
inline bool operator!=(const CString& a, const CString& b) { return !(a == b); }
inline bool operator!=(const CString& a, LPCTSTR b) { return !(a == b); }
inline bool operator!=(LPCTSTR a, const CString& b) { return !(a == b); }
inline bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
inline bool operator<(const CString& a, LPCTSTR b) { return a.Compare(b) < 0; }
inline bool operator<(LPCTSTR a, const CString& b) { return b.Compare(a) > 0; }
inline bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
inline bool operator>(const CString& a, LPCTSTR b) { return a.Compare(b) > 0; }
inline bool operator>(LPCTSTR a, const CString& b) { return b.Compare(a) < 0; }
inline bool operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
inline bool operator<=(const CString& a, LPCTSTR b) { return a.Compare(b) <= 0; }
inline bool operator<=(LPCTSTR a, const CString& b) { return b.Compare(a) >= 0; }
inline bool operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }
inline bool operator>=(const CString& a, LPCTSTR b) { return a.Compare(b) >= 0; }
inline bool operator>=(LPCTSTR a, const CString& b) { return b.Compare(a) <= 0; }

// CString as a key of the standard unordered containers.
template <>
struct std::hash<CString> {
    size_t operator()(const CString& s) const noexcept { return std::hash<std::u16string>()(s.Str()); }
};

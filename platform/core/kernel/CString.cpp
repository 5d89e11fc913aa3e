// CString.cpp: the class library's string (see CString.h).
#include "kernel/CString.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

#include "kernel/Utf.h"

namespace {

// Keeps UTF-16 text in one std::u16string and builds, slices, searches, edits and formats it
// there. Left, Right and one-argument Mid go through two-argument Mid, two-sided trims through
// TrimRight and then TrimLeft, and the variadic format calls through FormatV or AppendFormatV. An
// LPCTSTR below 64 KB given to the one-argument constructor or to assignment goes to LoadString,
// which asks the single hook held here and shared by all strings. That hook must be installed
// before such an id is used, or the text comes out empty.
std::atomic<CString::LoadStringHook> g_loadStringHook{nullptr};

// A MAKEINTRESOURCE value: no real pointer lies in the first 64 KB.
bool IsStringId(LPCTSTR p) { return p && reinterpret_cast<uintptr_t>(p) < 0x10000; }

inline LPCTSTR Safe(LPCTSTR p) { return p ? p : u""; }

// The terminator ends the scan before it is compared, so an embedded NUL in the text never counts
// as a member, and an empty set matches nothing.
inline bool InSet(LPCTSTR set, TCHAR c) {
    for (; *set; ++set)
        if (*set == c) return true;
    return false;
}

}  // namespace

// ---- construction ----------------------------------------------------------------------
CString::CString(LPCTSTR psz) {
    if (IsStringId(psz))
        LoadString(static_cast<UINT>(reinterpret_cast<uintptr_t>(psz)));
    else if (psz)
        m_str = psz;
}

CString::CString(LPCTSTR pch, int nLength) {
    // wcsnlen reads no further than nLength units, so pch needs no terminator when it holds that
    // many. A string id is not loaded here and gives an empty string.
    if (pch && nLength > 0 && !IsStringId(pch)) m_str.assign(pch, wcsnlen(pch, size_t(nLength)));
}

CString::CString(TCHAR ch, int nRepeat) {
    if (nRepeat > 0) m_str.assign(size_t(nRepeat), ch);
}

CString::CString(const char* psz) {
    if (psz) m_str = vell::FromUtf8(psz);
}

CString::CString(const char* pch, int nLength) {
    if (pch && nLength > 0) m_str = vell::FromUtf8(std::string_view(pch, strnlen(pch, size_t(nLength))));
}

CString::CString(std::u16string_view s) : m_str(s) {}

CString::CString(std::u16string&& s) noexcept : m_str(std::move(s)) {}

// ---- assignment ----------------------------------------------------------------------------
CString& CString::operator=(LPCTSTR psz) {
    if (IsStringId(psz)) {
        // LoadString clears the text first, so an id that cannot be loaded leaves this string
        // empty, not with its former value.
        LoadString(static_cast<UINT>(reinterpret_cast<uintptr_t>(psz)));
    } else if (!psz) {
        m_str.clear();
    } else if (psz >= m_str.data() && psz <= m_str.data() + m_str.size()) {
        // The range test includes the terminator, so a pointer to the very end counts as ours and
        // gives "". With "hello", assigning the pointer to its fourth character builds "lo" as a
        // temporary before the old text is replaced.
        m_str = std::u16string(psz);  // a pointer into our own text
    } else {
        m_str = psz;
    }
    return *this;
}

CString& CString::operator=(const char* psz) {
    m_str = psz ? vell::FromUtf8(psz) : std::u16string();
    return *this;
}

CString& CString::operator=(TCHAR ch) {
    m_str.assign(1, ch);
    return *this;
}

CString& CString::operator+=(const CString& s) {
    m_str += s.m_str;  // also right for s += s
    return *this;
}

CString& CString::operator+=(LPCTSTR psz) {
    // A string id is skipped here, unlike in operator=, which loads it.
    if (psz && !IsStringId(psz)) m_str += std::u16string(psz);  // copy first: psz may point into us
    return *this;
}

CString& CString::operator+=(const char* psz) {
    if (psz) m_str += vell::FromUtf8(psz);
    return *this;
}

CString& CString::operator+=(TCHAR ch) {
    m_str += ch;
    return *this;
}

// ---- access ----------------------------------------------------------------------------------
TCHAR CString::GetAt(int nIndex) const {
    return (nIndex >= 0 && nIndex < GetLength()) ? m_str[size_t(nIndex)] : TCHAR(0);
}

void CString::SetAt(int nIndex, TCHAR ch) {
    if (nIndex >= 0 && nIndex < GetLength()) m_str[size_t(nIndex)] = ch;
}

// ---- comparison ----------------------------------------------------------------------------------
int CString::Compare(LPCTSTR psz) const { return wcscmp(m_str.c_str(), Safe(psz)); }
// Like Compare, this reads up to the first NUL, while == between two CStrings compares the whole
// stored length. Strings that differ only after an embedded NUL are thus equal here and unequal
// there.
int CString::CompareNoCase(LPCTSTR psz) const { return _wcsicmp(m_str.c_str(), Safe(psz)); }
int CString::Collate(LPCTSTR psz) const { return Compare(psz); }
int CString::CollateNoCase(LPCTSTR psz) const { return CompareNoCase(psz); }

// ---- extraction ----------------------------------------------------------------------------------
CString CString::Mid(int nFirst) const { return Mid(nFirst, GetLength()); }

CString CString::Mid(int nFirst, int nCount) const {
    int len = GetLength();
    // A negative start moves to 0 without shortening the count, so Mid(-2, 3) gives the first
    // three characters.
    if (nFirst < 0) nFirst = 0;
    if (nCount < 0 || nFirst >= len) return CString();
    // Subtracting from len cannot overflow, as nFirst + nCount could. With "abcdef", Mid(4, 10)
    // takes min(10, 2) = 2 characters, "ef".
    nCount = std::min(nCount, len - nFirst);
    return CString(std::u16string_view(m_str).substr(size_t(nFirst), size_t(nCount)));
}

CString CString::Left(int nCount) const { return Mid(0, std::max(nCount, 0)); }

CString CString::Right(int nCount) const {
    int len = GetLength();
    // Clamping first keeps the start at 0 or above: for "hello", Right(2) becomes Mid(3, 2) and
    // Right(9) becomes Mid(0, 5).
    nCount = std::clamp(nCount, 0, len);
    return Mid(len - nCount, nCount);
}

CString CString::SpanIncluding(LPCTSTR pszCharSet) const {
    LPCTSTR set = Safe(pszCharSet);
    size_t n = 0;
    while (n < m_str.size() && InSet(set, m_str[n])) ++n;
    return CString(std::u16string_view(m_str).substr(0, n));
}

CString CString::SpanExcluding(LPCTSTR pszCharSet) const {
    LPCTSTR set = Safe(pszCharSet);
    size_t n = 0;
    while (n < m_str.size() && !InSet(set, m_str[n])) ++n;
    return CString(std::u16string_view(m_str).substr(0, n));
}

// Runs of delimiters count as one, so empty tokens are not returned. With "a,,b" and ",", iStart
// goes 0, 2, 4 while "a" and "b" come back; the next call sets it to -1. Loop on iStart, since ""
// is returned only together with -1.
CString CString::Tokenize(LPCTSTR pszTokens, int& iStart) const {
    LPCTSTR set = Safe(pszTokens);
    if (iStart < 0 || iStart >= GetLength()) {
        iStart = -1;
        return CString();
    }
    size_t p = size_t(iStart);
    while (p < m_str.size() && InSet(set, m_str[p])) ++p;
    if (p >= m_str.size()) {
        iStart = -1;
        return CString();
    }
    size_t e = p;
    while (e < m_str.size() && !InSet(set, m_str[e])) ++e;
    // Steps over the one delimiter that ended the token. A token that reaches the end leaves
    // iStart at the length, and it is the following call that reports -1.
    iStart = int(e < m_str.size() ? e + 1 : e);
    return CString(std::u16string_view(m_str).substr(p, e - p));
}

// ---- searching --------------------------------------------------------------------------------------
int CString::Find(TCHAR ch, int nStart) const {
    if (nStart < 0 || nStart >= GetLength()) return -1;
    size_t at = m_str.find(ch, size_t(nStart));
    return at == std::u16string::npos ? -1 : int(at);
}

int CString::Find(LPCTSTR pszSub, int nStart) const {
    // A start equal to the length is allowed, unlike in the character search, so an empty pszSub
    // is found at the end: position 3 in "abc" from 3.
    if (!pszSub || nStart < 0 || nStart > GetLength()) return -1;
    size_t at = m_str.find(pszSub, size_t(nStart));
    return at == std::u16string::npos ? -1 : int(at);
}

int CString::ReverseFind(TCHAR ch) const {
    size_t at = m_str.rfind(ch);
    return at == std::u16string::npos ? -1 : int(at);
}

int CString::FindOneOf(LPCTSTR pszCharSet) const {
    LPCTSTR set = Safe(pszCharSet);
    for (size_t i = 0; i < m_str.size(); ++i)
        if (InSet(set, m_str[i])) return int(i);
    return -1;
}

// ---- changing -----------------------------------------------------------------------------------------
int CString::Replace(TCHAR chOld, TCHAR chNew) {
    int n = 0;
    for (auto& c : m_str)
        if (c == chOld) {
            c = chNew;
            ++n;
        }
    return n;
}

int CString::Replace(LPCTSTR pszOld, LPCTSTR pszNew) {
    // An empty search text would match at every position without moving pos forward, so the loop
    // below would not end.
    if (!pszOld || !*pszOld) return 0;
    std::u16string from(pszOld), to(Safe(pszNew));  // copies: either may point into us
    std::u16string result;
    int n = 0;
    size_t pos = 0;
    // The search runs over the old text and resumes after each match, so inserted text is not
    // searched again and matches do not overlap. Replacing "aa" by "b" in "aaa" matches once at 0,
    // then copies the tail from 2, giving "ba" and a count of 1.
    for (size_t at; (at = m_str.find(from, pos)) != std::u16string::npos; pos = at + from.size()) {
        result.append(m_str, pos, at - pos);
        result += to;
        ++n;
    }
    if (n) {
        result.append(m_str, pos, std::u16string::npos);
        m_str.swap(result);
    }
    return n;
}

int CString::Remove(TCHAR ch) {
    size_t before = m_str.size();
    // std::remove moves the kept characters forward in order, and erase then cuts off the leftover
    // tail.
    m_str.erase(std::remove(m_str.begin(), m_str.end(), ch), m_str.end());
    return int(before - m_str.size());
}

int CString::Insert(int nIndex, TCHAR ch) {
    // std::u16string::insert throws when the position is past the end, so the clamp turns such an
    // index into an append and a negative one into a prepend.
    nIndex = std::clamp(nIndex, 0, GetLength());
    m_str.insert(size_t(nIndex), 1, ch);
    return GetLength();
}

int CString::Insert(int nIndex, LPCTSTR psz) {
    nIndex = std::clamp(nIndex, 0, GetLength());
    if (psz) m_str.insert(size_t(nIndex), std::u16string(psz));
    return GetLength();
}

int CString::Delete(int nIndex, int nCount) {
    if (nIndex < 0) nIndex = 0;
    // Deleting 10 from index 4 of "abcdef" removes min(10, 2) = 2 characters and returns 4.
    if (nCount > 0 && nIndex < GetLength()) m_str.erase(size_t(nIndex), size_t(std::min(nCount, GetLength() - nIndex)));
    return GetLength();
}

namespace {
template <class Pred>
void TrimLeftIf(std::u16string& s, Pred pred) {
    size_t n = 0;
    while (n < s.size() && pred(s[n])) ++n;
    s.erase(0, n);
}
// Shared by the TrimRight overloads. It tests s[n - 1] only while n is above 0, so text made up
// wholly of matches ends as "".
template <class Pred>
void TrimRightIf(std::u16string& s, Pred pred) {
    size_t n = s.size();
    while (n > 0 && pred(s[n - 1])) --n;
    s.resize(n);
}
}  // namespace

// Trimming the end first leaves fewer characters for the erase at the front to shift.
CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(TCHAR chTarget) { return TrimRight(chTarget).TrimLeft(chTarget); }
CString& CString::Trim(LPCTSTR pszTargets) { return TrimRight(pszTargets).TrimLeft(pszTargets); }

CString& CString::TrimLeft() {
    TrimLeftIf(m_str, [](TCHAR c) { return iswspace(c) != 0; });
    return *this;
}
CString& CString::TrimLeft(TCHAR chTarget) {
    TrimLeftIf(m_str, [chTarget](TCHAR c) { return c == chTarget; });
    return *this;
}
CString& CString::TrimLeft(LPCTSTR pszTargets) {
    std::u16string set(Safe(pszTargets));
    TrimLeftIf(m_str, [&set](TCHAR c) { return set.find(c) != std::u16string::npos; });
    return *this;
}
CString& CString::TrimRight() {
    TrimRightIf(m_str, [](TCHAR c) { return iswspace(c) != 0; });
    return *this;
}
CString& CString::TrimRight(TCHAR chTarget) {
    TrimRightIf(m_str, [chTarget](TCHAR c) { return c == chTarget; });
    return *this;
}
CString& CString::TrimRight(LPCTSTR pszTargets) {
    std::u16string set(Safe(pszTargets));
    TrimRightIf(m_str, [&set](TCHAR c) { return set.find(c) != std::u16string::npos; });
    return *this;
}

CString& CString::MakeLower() {
    for (auto& c : m_str) c = towlower(c);
    return *this;
}

CString& CString::MakeUpper() {
    for (auto& c : m_str) c = towupper(c);
    return *this;
}

CString& CString::MakeReverse() {
    std::reverse(m_str.begin(), m_str.end());
    return *this;
}

// ---- formatting ------------------------------------------------------------------------------------------
void CString::FormatV(LPCTSTR pszFormat, va_list args) { m_str = vell::FormatV16(pszFormat, args); }

// The formatted text is complete before it is appended, so an argument may point into this
// string's own text.
void CString::AppendFormatV(LPCTSTR pszFormat, va_list args) { m_str += vell::FormatV16(pszFormat, args); }

void CString::FormatRaw(LPCTSTR pszFormat, ...) {
    va_list args;
    va_start(args, pszFormat);
    FormatV(pszFormat, args);
    va_end(args);
}

void CString::AppendFormatRaw(LPCTSTR pszFormat, ...) {
    va_list args;
    va_start(args, pszFormat);
    AppendFormatV(pszFormat, args);
    va_end(args);
}

// ---- buffer access -------------------------------------------------------------------------------------------
LPTSTR CString::GetBuffer() { return m_str.data(); }

LPTSTR CString::GetBuffer(int nMinBufLength) {
    // This changes the length too: GetLength reports nMinBufLength until ReleaseBuffer cuts the
    // text back.
    if (nMinBufLength > GetLength()) m_str.resize(size_t(nMinBufLength));  // new room is NULs
    return m_str.data();
}

LPTSTR CString::GetBufferSetLength(int nNewLength) {
    m_str.resize(size_t(std::max(nNewLength, 0)));
    return m_str.data();
}

void CString::ReleaseBuffer(int nNewLength) {
    // The count stops at the current size even if the caller left no NUL. After GetBuffer(10) and
    // writing "hello", -1 gives 5, while ReleaseBuffer(99) gives 10, as it cannot grow the text.
    size_t n = nNewLength < 0 ? wcsnlen(m_str.data(), m_str.size()) : std::min(size_t(nNewLength), m_str.size());
    m_str.resize(n);
}

void CString::FreeExtra() { m_str.shrink_to_fit(); }

// ---- resources ---------------------------------------------------------------------------------------------------
BOOL CString::LoadString(UINT nID) {
    m_str.clear();
    // The hook is read once into a local, so another thread that removes it between the test and
    // the call cannot make this call a null pointer.
    LoadStringHook hook = g_loadStringHook.load();
    if (!hook) return FALSE;
    CString text;
    if (!hook(nID, text)) return FALSE;
    // The hook fills a separate string that is taken over only on success, so anything it wrote
    // before failing is dropped.
    m_str.swap(text.m_str);
    return TRUE;
}

void CString::SetLoadStringHook(LoadStringHook hook) { g_loadStringHook.store(hook); }

// ---- concatenation --------------------------------------------------------------------------------------------------
CString operator+(const CString& a, const CString& b) {
    std::u16string s;
    s.reserve(a.Str().size() + b.Str().size());
    s += a.Str();
    s += b.Str();
    return CString(std::move(s));
}

CString operator+(const CString& a, LPCTSTR b) {
    CString r(a);
    r += b;
    return r;
}

// A string id on the left is loaded by the constructor, while one on the right of a CString is
// skipped by +=.
CString operator+(LPCTSTR a, const CString& b) {
    CString r(a);
    r += b;
    return r;
}

CString operator+(const CString& a, TCHAR b) {
    CString r(a);
    r += b;
    return r;
}

CString operator+(TCHAR a, const CString& b) {
    CString r(a);
    r += b;
    return r;
}

// The left operand is a temporary, so its buffer is extended and moved into the result. In a + b +
// c the second step appends to the string made by the first.
CString operator+(CString&& a, const CString& b) {
    a += b;
    return std::move(a);
}

CString operator+(CString&& a, LPCTSTR b) {
    a += b;
    return std::move(a);
}

CString operator+(CString&& a, TCHAR b) {
    a += b;
    return std::move(a);
}

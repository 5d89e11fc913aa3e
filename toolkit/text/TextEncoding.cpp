// TextEncoding.cpp: byte-order marks, sniffing and code-page conversion of whole texts.
#include "text/TextEncoding.h"

#include <algorithm>

#include "kernel/CodePages.h"
#include "kernel/Utf.h"
#include "kernel/WideString.h"

namespace {

// Turns the bytes of a whole text into UTF-16 and back, and maps encoding names to code pages.
// Decoding settles the code page in stages: a byte-order mark wins, then a detecting value is
// replaced by what the head suggests, then 0 is resolved from the bytes. Encoding guesses nothing
// and hands back the mark apart from the bytes, so that an appending caller can leave it out.
struct EncodingName {
    const char16_t* name;
    UINT codePage;
};

const EncodingName kEncodingNames[] = {
    {u"utf8", 65001},     {u"utf-8", 65001},   {u"thai", 874},         {u"cyrillic", 1251},
    {u"latin2", 1250},    {u"baltic", 1257},   {u"turkish", 1254},     {u"greek", 1253},
    {u"arabic", 1256},    {u"hebrew", 1255},   {u"chinesetrad", 950},  {u"chinesesimp", 936},
    {u"johab", 1361},     {u"wansung", 949},   {u"jis", 932},          {u"latin1", 1252},
};

// substr clamps to the end, so a text shorter than the prefix compares unequal.
bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

std::u16string CutAtNul(std::u16string s) {
    size_t nul = s.find(u'\0');
    if (nul != std::u16string::npos) s.resize(nul);
    return s;
}

// In every code page we convert from, a NUL byte is a NUL character (lead and
// trail bytes of the double-byte pages are never 0), so the text can be cut
// before converting it.
std::string_view CutBytesAtNul(std::string_view bytes) {
    size_t nul = bytes.find('\0');
    return nul == std::string_view::npos ? bytes : bytes.substr(0, nul);
}

// The code page that the head of a text names, for the two detecting values.
UINT SniffCodePage(std::string_view bytes, UINT detect) {
    // A lower-cased copy of the head; a name that runs past byte 255 is not found.
    std::string head(CutBytesAtNul(bytes.substr(0, 255)));
    for (char& c : head)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (head.find("iso-8835-1") != std::string::npos || head.find("iso-8859-1") != std::string::npos) return 1252;
    // The validity test covers the text up to its first NUL, not just the head.
    if ((head.find("utf8") != std::string::npos || head.find("utf-8") != std::string::npos) &&
        vell::IsValidUtf8(CutBytesAtNul(bytes)))
        return CP_UTF8;
    return detect == CP_DETECT_1252 ? 1252u : CP_ACP;
}

}  // namespace

UINT EncodingCodePages(LPCTSTR name) {
    if (!name) return CP_ACP;
    for (const EncodingName& e : kEncodingNames)
        if (_wcsicmp(name, e.name) == 0) return e.codePage;
    return static_cast<UINT>(_wtol(name));
}

namespace vell {

std::u16string DecodeTextBytes(std::string_view bytes, UINT codePage) {
    if (StartsWith(bytes, "\xEF\xBB\xBF")) return FromUtf8KeepingNames(CutBytesAtNul(bytes.substr(3)));
    // UTF-16 is cut after decoding, since a zero byte is half of many characters: "A" is 41 00 and
    // would lose its second byte.
    if (StartsWith(bytes, "\xFF\xFE")) return CutAtNul(Utf16FromBytesLE(bytes.data() + 2, bytes.size() - 2));
    // Must precede the tests below: the result may be CP_ACP, which is resolved further down, or
    // CP_UTF8.
    if (codePage == CP_DETECT_ANSI || codePage == CP_DETECT_1252) codePage = SniffCodePage(bytes, codePage);
    if (codePage == CP_UTF16LE_RAW) return CutAtNul(Utf16FromBytesLE(bytes.data(), bytes.size()));
    bytes = CutBytesAtNul(bytes);
    // Replaces 0 before the UTF-8 test, so that a text recognised as UTF-8 takes that branch.
    if (codePage == CP_ACP) codePage = AnsiTextCodePage(bytes);
    if (codePage == CP_UTF8) return FromUtf8KeepingNames(bytes);
    return MultiByteToUtf16(codePage, bytes);
}

bool EncodeTextBytes(std::u16string_view text, UINT codePage, std::string& bytes, std::string& byteOrderMark) {
    // Cleared first, so a refused code page leaves both outputs empty.
    bytes.clear();
    byteOrderMark.clear();
    if (codePage == CP_UTF16LE_RAW) {
        byteOrderMark = "\xFF\xFE";
        bytes = Utf16ToBytesLE(text);
        return true;
    }
    if (codePage == CP_UTF8 || codePage == CP_UTF8_STRICT) {
        byteOrderMark = "\xEF\xBB\xBF";
        bytes = codePage == CP_UTF8 ? ToUtf8KeepingNames(text) : Utf16ToMultiByte(CP_UTF8, text);
        return true;
    }
    if (!IsValidCodePage(codePage)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    bytes = Utf16ToMultiByte(codePage, text);
    return true;
}

}  // namespace vell

// PlayerCommandLine.cpp: command-line items and the hand-over text.
#include "PlayerCommandLine.h"

#include "kernel/Files.h"
#include "kernel/Process.h"

namespace {

// "scheme://": letters first, then letters, digits, "+", "-" or ".".
bool IsUrl(const CString& text) {
    int colon = text.Find(u"://");
    // Rejects both a text without "://" and one that begins with it, as the scheme needs at least
    // one letter.
    if (colon <= 0) return false;
    for (int i = 0; i < colon; ++i) {
        const WCHAR c = text[i];
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        if (!letter && (i == 0 || !((c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.'))) return false;
    }
    return true;
}

}  // namespace

void CPlayerCommandLine::ParseParam(const TCHAR* pszParam, BOOL bFlag, BOOL bLast) {
    // An empty argument names nothing: no item.
    if (bFlag || !*pszParam) return CCommandLineInfo::ParseParam(pszParam, bFlag, bLast);
    // The absolute form goes to the base class as well, so m_strFileName and the first item agree.
    CString item = AbsoluteItem(pszParam);
    m_items.push_back(item);
    CCommandLineInfo::ParseParam(item, bFlag, bLast);
}

CString CPlayerCommandLine::AbsoluteItem(const CString& item) {
    if (item.IsEmpty() || item.Left(6) == u"Notify" || IsUrl(item)) return item;
    // The first call returns the size needed with the NUL, the second the length without it. A
    // length that reaches size therefore means the path did not fit.
    const DWORD size = GetFullPathName(item, 0, nullptr, nullptr);
    std::u16string full(size, u'\0');
    const DWORD length = size ? GetFullPathName(item, size, full.data(), nullptr) : 0;
    if (length == 0 || length >= size) return item;  // no current folder: the path as given
    full.resize(length);
    return CString(full);
}

CString CPlayerCommandLine::HandOverText(const std::vector<CString>& items) {
    // A single item that begins with a quote must go the quoted way, or ItemsOf would split it as
    // a command line.
    if (items.size() == 1 && items[0].Left(1) != u"\"") return items[0];
    std::vector<std::u16string> args;
    for (const CString& item : items) args.push_back(item.Str());
    return CString(vell::JoinCommandLine(args, true));
}

std::vector<CString> CPlayerCommandLine::ItemsOf(const CString& text) {
    // The first character alone decides. A path with blanks stays one item, and an empty text
    // gives one empty item.
    if (text.Left(1) != u"\"") return {text};
    std::vector<CString> items;
    for (const std::u16string& arg : vell::SplitCommandLine(text.Str())) items.push_back(CString(arg));
    return items;
}

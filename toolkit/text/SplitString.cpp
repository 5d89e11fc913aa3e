// SplitString.cpp: the text splitter shared by the list readers.
#include "text/SplitString.h"

// Cuts text at each separator, so n separators give n + 1 parts; out is emptied before text is
// read, so text must not be an element of out.
int SplitString(const CString& text, TCHAR separator, CStringArray& out, BOOL trim) {
    out.RemoveAll();
    const std::u16string& s = text.Str();
    size_t start = 0;
    for (;;) {
        size_t end = s.find(separator, start);
        CString part(std::u16string_view(s).substr(start, end == std::u16string::npos ? end : end - start));
        if (trim) part.Trim();
        out.Add(part);
        if (end == std::u16string::npos) break;
        start = end + 1;
    }
    return out.GetSize();
}

// PlayLog.cpp: the played-tracks log's template language and its file.
#include "playback/PlayLog.h"

#include "text/TextFile.h"

namespace {

// The first occurrence of a placeholder, with its group when it has one.
void ExpandPlaceholder(CString& text, LPCTSTR placeholder, const CString& value) {
    int at = text.Find(placeholder);
    if (at < 0) return;
    int length = CString(placeholder).GetLength();
    // A "{" before it with no "}" between, and a "}" after it with no "{" between.
    int open = -1, close = -1;
    for (int i = at - 1; i >= 0; --i)
        if (text[i] == u'{' || text[i] == u'}') {
            if (text[i] == u'{') open = i;
            break;
        }
    for (int i = at + length; i < text.GetLength(); ++i)
        if (text[i] == u'{' || text[i] == u'}') {
            if (text[i] == u'}') close = i;
            break;
        }
    if (open < 0 || close < 0) {
        text = text.Left(at) + value + text.Mid(at + length);
        return;
    }
    CString before = text.Left(open), after = text.Mid(close + 1);
    if (value.IsEmpty()) {
        // A group alone on its line takes the line's end with it.
        if (open == 0 || text[open - 1] == u'\n') after.TrimLeft(u"\r\n");
        text = before + after;
        return;
    }
    CString group = text.Mid(open + 1, close - open - 1);
    group.Replace(placeholder, value);
    text = before + group + after;
}

CString Number(LPCTSTR format, int value) {
    CString s;
    s.Format(format, value);
    return s;
}

}  // namespace

CString ExpandPlayLog(const CString& templ, const PlayLogTexts& texts, const SYSTEMTIME& time) {
    CString text = templ;
    ExpandPlaceholder(text, u"%track%", texts.track);
    ExpandPlaceholder(text, u"%album%", texts.album);
    ExpandPlaceholder(text, u"%artist%", texts.artist);
    ExpandPlaceholder(text, u"%year%", texts.year);
    ExpandPlaceholder(text, u"%number%", texts.number);
    ExpandPlaceholder(text, u"%file%", texts.file);
    int hour12 = time.wHour % 12 == 0 ? 12 : time.wHour % 12;
    BOOL pm = time.wHour >= 12;
    text.Replace(u"%H%", Number(u"%d", time.wHour));
    text.Replace(u"%h%", Number(u"%d", hour12));
    text.Replace(u"%i%", Number(u"%02d", time.wMinute));
    text.Replace(u"%s%", Number(u"%02d", time.wSecond));
    text.Replace(u"%A%", pm ? u"PM" : u"AM");
    text.Replace(u"%a%", pm ? u"pm" : u"am");
    text.Replace(u"%d%", Number(u"%02d", time.wDay));
    text.Replace(u"%m%", Number(u"%02d", time.wMonth));
    text.Replace(u"%Y%", Number(u"%d", time.wYear));
    text.Replace(u"%y%", Number(u"%02d", time.wYear % 100));
    text.Replace(u"%w%", Number(u"%d", time.wDayOfWeek + 1));
    text.Replace(u"&&", u"&");
    return text;
}

BOOL WritePlayLog(LPCTSTR path, const CString& record, int mode) {
    // Other programs show the log: valid UTF-8, a file name's stray bytes as U+FFFD.
    if (mode == 0) return WriteTextFile(path, record + u"\r\n", TRUE, CP_UTF8_STRICT);
    return WriteTextFile(path, record, FALSE, CP_UTF8_STRICT);
}

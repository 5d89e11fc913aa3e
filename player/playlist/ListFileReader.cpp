// ListFileReader.cpp: the readers of list files and folders, and how their
// entries are named and labelled.
#include "playlist/ListFileReader.h"

#include "EngineApi.h"
#include "kernel/Files.h"
#include "kernel/Sync.h"
#include "playback/ErrorList.h"
#include "playlist/PlaylistSettings.h"
#include "resources/TextIds.h"
#include "TagRecord.h"
#include "text/IniMap.h"
#include "text/PathParts.h"
#include "text/TextFile.h"
#include "text/Translate.h"

namespace {

// The error-list line for a list that cannot be read: its file name.
void AddUnreadableList(const CString& path) {
    CString error;
    error.Format(Translate(IDS_FILE_ERROR), (LPCTSTR)FileNameOf(path));
    AddError(error);
}

// The text of a list file, or FALSE after its error-list line.
BOOL ReadListText(const CString& path, CString& text) {
    if (ReadText(path, text, CP_DETECT_ANSI)) return TRUE;
    AddUnreadableList(path);
    return FALSE;
}

// A name that the line formats cannot store (they end lines and fields there).
BOOL HoldsLineBreakOrTab(const CString& text) { return text.FindOneOf(u"\t\r\n") >= 0; }

BOOL IsWebPath(const CString& path) { return path.Left(7) == u"http://"; }

}  // namespace

// What the readers share: the accept rule, the resolution against the list's
// folder, the labels (one tag engine for the whole list) and the count.
class CListFileReader::EntrySink {
public:
    EntrySink(const CListFileReader& reader, const CString& listPath, CStringArray* paths, CStringArray* labels,
              BOOL countOnly)
        : m_reader(reader), m_paths(paths), m_labels(labels), m_countOnly(countOnly) {
        int separator = LastPathSeparator(listPath);
        m_folder = separator >= 0 ? listPath.Left(separator) : CString();
    }
    ~EntrySink() {
        if (m_tagEngine) EngineDestroy(m_tagEngine);
    }
    EntrySink(const EntrySink&) = delete;
    EntrySink& operator=(const EntrySink&) = delete;

    // Takes the entry when it names an audio file or a stream; an empty label
    // is made from the path. With resolve unset the text is the path as it is.
    void Add(const CString& text, const CString& label, BOOL resolve = TRUE) {
        PathKind kind = m_reader.Classify(text, ClassifyByName);
        if (kind != PathAudioFile && kind != PathStream) return;
        ++m_count;
        if (m_countOnly) return;
        CString path = resolve ? ResolveEntryPath(text, m_folder) : text;
        CString entryLabel = label;
        if (entryLabel.IsEmpty()) {
            entryLabel = path;
            m_reader.MakeEntryLabel(entryLabel, &m_tagEngine);
        }
        m_paths->Add(BoundEntryName(path));
        m_labels->Add(BoundEntryName(entryLabel));
    }
    int Count() const { return m_count; }

private:
    const CListFileReader& m_reader;
    CStringArray* m_paths;
    CStringArray* m_labels;
    BOOL m_countOnly;
    CString m_folder;
    CSoundEngine* m_tagEngine = nullptr;
    int m_count = 0;
};

namespace {

// The quoted values of ASX and WPL: from each tag found, the text between
// the next double quote and the closing one, searched from two characters
// after the opening quote. search is the text the tag is looked for in (a
// lower-cased copy for ASX), of the same length as text; valueFrom is where
// the opening quote is looked for, relative to the tag.
template <class Sink>
void ReadQuotedValues(const CString& text, const CString& search, LPCTSTR tag, int valueFrom, Sink& sink) {
    int from = 0;
    for (;;) {
        int at = search.Find(tag, from);
        if (at < 0) return;
        int open = text.Find(u'"', at + valueFrom);
        if (open < 0) return;
        int close = text.Find(u'"', open + 2);
        if (close < 0) {
            from = open + 2;
            continue;
        }
        sink.Add(text.Mid(open + 1, close - open - 1), CString());
        from = close + 1;
    }
}

}  // namespace

// ---- names and labels ---------------------------------------------------------------------------

void CListFileReader::SetSettings(const PlaylistSettings& settings) { m_settings.Set(settings); }

PathKind CListFileReader::Classify(LPCTSTR path, int mode) const {
    return ClassifyPath(path, mode, m_settings.Get()->m_pluginExtensions);
}

CString CListFileReader::BareFileName(const CString& path) {
    CString name = path.Mid(path.ReverseFind(u'/') + 1);
    int dot = name.ReverseFind(u'.');
    return dot >= 0 ? name.Left(dot) : name;
}

void CListFileReader::MakeEntryLabel(CString& text, CSoundEngine** tagEngine) const {
    if (Classify(text, ClassifyByName) != PathAudioFile) return;
    CString label;
    const auto settings = m_settings.Get();
    if (settings->m_playlistDisplay != 0 && MakeTagLabel(text, settings->m_playlistDisplayStyle, &label, tagEngine)) {
        text = label;
        return;
    }
    text = BareFileName(text);
}

BOOL CListFileReader::MakeTagLabel(CString path, BYTE style, CString* label, CSoundEngine** tagEngine) {
    // Other formats' tags (plug-ins, WAVE) are not read for labels; 255 is the file name.
    int dot = path.ReverseFind(u'.');
    if (dot < 0 || style == 255) return FALSE;
    CString extension = path.Mid(dot);
    extension.MakeLower();
    if (extension != u".mp3" && extension != u".mp2" && extension != u".ogg") return FALSE;
    if (!*tagEngine) *tagEngine = EngineCreate();
    if (!*tagEngine) return FALSE;
    TagRecord tag{};
    if (!EngineGetFileTag(*tagEngine, path, &tag) || !tag.title[0]) return FALSE;
    const WCHAR* title = tag.title;
    const WCHAR* artist = tag.artist;
    const WCHAR* album = tag.album;
    if (style != 0 && style != 10 && !artist[0]) style = 0;
    if (style > 10 && !album[0]) style -= 10;
    if (style == 10 && !album[0]) style = 0;
    switch (style) {
    case 1: label->Format(u"%s (%s)", title, artist); break;
    case 2: label->Format(u"%s - %s", artist, title); break;
    case 10: label->Format(u"%s (%s)", title, album); break;
    case 11: label->Format(u"%s (%s, %s)", title, album, artist); break;
    case 12: label->Format(u"%s - %s (%s)", artist, title, album); break;
    default: *label = title; break;
    }
    return TRUE;
}

CString CListFileReader::BoundEntryName(const CString& name) {
    if (name.GetLength() <= kMaxEntryName) return name;
    return name.Left(kMaxEntryName - 3) + u"...";
}

BOOL CListFileReader::CheckStorableName(const CString& path) {
    if (!HoldsLineBreakOrTab(path)) return TRUE;
    CString error;
    error.Format(Translate(IDS_LIST_NAME_LEFT_OUT), (LPCTSTR)path);
    AddError(error);
    return FALSE;
}

BOOL CListFileReader::IsStationUrl(const CString& path) {
    int colon = path.Find(u':', 7), slash = path.Find(u'/', 7);
    return IsWebPath(path) && colon >= 0 && (slash < 0 || colon < slash);
}

CString CListFileReader::StationName(const CString& url, const CString& label) {
    if (!label.IsEmpty() && label != url) return label;
    // "http://" alone says nothing, and a label breaks a URL at its "/": the host and path show whole.
    CString place = url.Mid(7);
    place.TrimRight(u'/');
    return place.IsEmpty() ? url : place;
}

CString CListFileReader::ResolveEntryPath(CString entry, CString playlistFolder) {
    if (entry.Left(7) == u"http://") return entry;
    entry.Replace(u'\\', u'/');
    playlistFolder.Replace(u'\\', u'/');
    // A drive path of another system: the file is looked for beside the list.
    if (entry.GetLength() >= 2 && entry[1] == u':') {
        int separator = entry.ReverseFind(u'/');
        return playlistFolder + u"/" + (separator >= 0 ? entry.Mid(separator + 1) : entry.Mid(2));
    }
    if (entry.Left(1) == u"/") return entry;
    // Steps over the leading parts in place: a list line may be long.
    int at = 0;
    for (; entry.Mid(at, 3) == u"../"; at += 3) {
        int separator = playlistFolder.ReverseFind(u'/');
        playlistFolder = separator >= 0 ? playlistFolder.Left(separator) : CString();
    }
    while (entry.Mid(at, 2) == u"./") at += 2;
    return playlistFolder + u"/" + entry.Mid(at);
}

// ---- reading ----------------------------------------------------------------------------------

int CListFileReader::Read(const CString& path, BOOL countOnly, HANDLE stop, CStringArray* paths,
                          CStringArray* labels) const {
    CString ending = path.Right(4);
    int count;
    if (ending.CompareNoCase(u".m3u") == 0 || ending.CompareNoCase(u".vpl") == 0) {
        count = ReadM3u(path, paths, labels, countOnly);
    } else if (ending.CompareNoCase(u".pls") == 0) {
        count = ReadPls(path, paths, labels, countOnly);
    } else if (ending.CompareNoCase(u".asx") == 0) {
        count = ReadAsx(path, paths, labels, countOnly);
    } else if (ending.CompareNoCase(u".wpl") == 0) {
        count = ReadWpl(path, paths, labels, countOnly);
    } else if (ending.CompareNoCase(u".xml") == 0 || (IsWebPath(path) && !IsStationUrl(path))) {
        count = ReadRss(path, paths, labels, countOnly);
    } else if (IsStationUrl(path)) {
        // A station is a list of its own, read without connecting to it.
        EntrySink sink(*this, path, paths, labels, countOnly);
        sink.Add(path, CString(), FALSE);
        count = sink.Count();
    } else {
        count = ReadDirectory(path, paths, labels, countOnly, stop);
        if (countOnly) return count;
        return count > 0 ? 1 : -1;
    }
    return countOnly ? count : 2;
}

int CListFileReader::ReadDirectory(const CString& folder, CStringArray* paths, CStringArray* labels, BOOL countOnly,
                                   HANDLE stop) const {
    EntrySink sink(*this, folder, paths, labels, countOnly);
    WIN32_FIND_DATA found{};
    HANDLE find = FindFirstFile(folder + u"/*.*", &found);
    if (find == INVALID_HANDLE_VALUE) return 0;
    do {
        if (stop && WaitForSingleObject(stop, 0) == WAIT_OBJECT_0) {
            FindClose(find);
            if (!countOnly) {
                paths->RemoveAll();
                labels->RemoveAll();
            }
            return -1;
        }
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) sink.Add(folder + u"/" + found.cFileName, CString(), FALSE);
    } while (FindNextFile(find, &found));
    FindClose(find);
    return sink.Count();
}

int CListFileReader::ReadM3u(const CString& path, CStringArray* paths, CStringArray* labels, BOOL countOnly) const {
    CString text;
    if (!ReadListText(path, text)) return 0;
    EntrySink sink(*this, path, paths, labels, countOnly);
    CString label;
    int start = 0;
    while (start <= text.GetLength()) {
        int end = text.Find(u'\n', start);
        if (end < 0) end = text.GetLength();
        CString line = text.Mid(start, end - start);
        start = end + 1;
        line.TrimRight();
        if (line.Left(1) == u"#") {
            int comma = line.Find(u',');
            if (line.Left(7).CompareNoCase(u"#EXTINF") == 0 && comma >= 0) label = line.Mid(comma + 1);
            continue;
        }
        sink.Add(line, label);
        label.Empty();
    }
    return sink.Count();
}

int CListFileReader::ReadPls(const CString& path, CStringArray* paths, CStringArray* labels, BOOL countOnly) const {
    CIniMap ini;
    if (!ini.Load(path, CP_DETECT_ANSI)) {
        AddUnreadableList(path);
        return 0;
    }
    EntrySink sink(*this, path, paths, labels, countOnly);
    // No more entries can be named than the text has keys.
    int count = ini.GetIntInRange(u"playlist", u"NumberOfEntries", 0, 0, ini.GetEntryCount());
    for (int i = 1; i <= count; ++i) {
        CString file, title;
        file.Format(u"File%d", i);
        title.Format(u"Title%d", i);
        sink.Add(ini.GetString(u"playlist", file, u""), ini.GetString(u"playlist", title, u""));
    }
    return sink.Count();
}

int CListFileReader::ReadAsx(const CString& path, CStringArray* paths, CStringArray* labels, BOOL countOnly) const {
    CString text;
    if (!ReadListText(path, text)) return 0;
    CString lower = text;
    lower.MakeLower();
    EntrySink sink(*this, path, paths, labels, countOnly);
    ReadQuotedValues(text, lower, u"<ref href", 0, sink);
    return sink.Count();
}

int CListFileReader::ReadWpl(const CString& path, CStringArray* paths, CStringArray* labels, BOOL countOnly) const {
    CString text;
    if (!ReadListText(path, text)) return 0;
    EntrySink sink(*this, path, paths, labels, countOnly);
    ReadQuotedValues(text, text, u"<media src", 10, sink);
    return sink.Count();
}

int CListFileReader::ReadRss(const CString& path, CStringArray* paths, CStringArray* labels, BOOL countOnly) const {
    CString text;
    if (!ReadListText(path, text)) return 0;
    EntrySink sink(*this, path, paths, labels, countOnly);
    int from = 0;
    for (;;) {
        int itemStart = text.Find(u"<item>", from);
        if (itemStart < 0) break;
        int itemEnd = text.Find(u"</item>", itemStart + 6);
        if (itemEnd < 0) break;
        CString item = text.Mid(itemStart + 6, itemEnd - itemStart - 6);
        from = itemEnd + 7;
        // The enclosure's attributes come in either order; the type is exactly audio/mpeg.
        int enclosure = item.Find(u"<enclosure");
        if (enclosure < 0) continue;
        int tagEnd = item.Find(u'>', enclosure);
        CString tag = tagEnd < 0 ? item.Mid(enclosure) : item.Mid(enclosure, tagEnd - enclosure);
        int url = tag.Find(u"url=\"");
        if (tag.Find(u"type=\"audio/mpeg\"") < 0 || url < 0) continue;
        url += 5;
        int urlEnd = tag.Find(u'"', url + 1);
        if (urlEnd < 0) continue;
        CString title;
        int titleStart = item.Find(u"<title>");
        int titleEnd = titleStart < 0 ? -1 : item.Find(u"</title>", titleStart + 7);
        if (titleEnd >= 0) {
            title = item.Mid(titleStart + 7, titleEnd - titleStart - 7);
            title.Trim();
        }
        sink.Add(tag.Mid(url, urlEnd - url), title, FALSE);
    }
    return sink.Count();
}

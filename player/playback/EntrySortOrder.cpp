// EntrySortOrder.cpp: the sort keys of list entries and their sort.
//
// Each key is built once; the index list is sorted with qsort over the keys,
// compared without regard to case. Entries whose tag cannot be read get a
// key of the same shape made from their path, so they sort among the tagged
// ones.
#include "playback/EntrySortOrder.h"

#include <cstdlib>
#include <vector>

#include "EngineApi.h"
#include "kernel/CFile.h"
#include "TagRecord.h"

namespace {

// The keys of the sort that runs on this thread: key(i) belongs to entry i.
struct SortKeys {
    const CString* keys = nullptr;
    int base = 0;   // the entry of keys[0]
    int count = 0;  // keys past it read as empty
    BOOL descending = FALSE;

    LPCTSTR Key(DWORD entry) const {
        int i = int(entry) - base;
        return i >= 0 && i < count ? (LPCTSTR)keys[i] : u"";
    }
};
thread_local SortKeys t_sortKeys;

int CompareSortKeys(const void* a, const void* b) {
    int result = _wcsicmp(t_sortKeys.Key(*static_cast<const DWORD*>(a)), t_sortKeys.Key(*static_cast<const DWORD*>(b)));
    return t_sortKeys.descending ? -result : result;
}

// The key of an entry without a readable tag, in the shape of the tag key:
// the last folder's name, a number from the start of the file name, the file
// name without extension.
CString PathKey(int kind, const CString& path) {
    int slash = path.ReverseFind(u'/');
    CString name = path.Mid(slash + 1);
    int dot = name.ReverseFind(u'.');
    if (dot >= 0) name = name.Left(dot);
    if (kind == 11 || kind == 12) return name;
    CString folder = slash > 0 ? path.Left(slash) : CString();
    folder = folder.Mid(folder.ReverseFind(u'/') + 1);
    if (kind == 9 || kind == 10 || kind == 13 || kind == 14) return folder + u"|" + name;
    int number = 0;
    for (int i = 0; i < name.GetLength() && name[i] >= u'0' && name[i] <= u'9' && number < 100000; ++i)
        number = number * 10 + (name[i] - u'0');
    CString key;
    key.Format(u"%s|%03d|%s", (LPCTSTR)folder, number, (LPCTSTR)name);
    return key;
}

CString TagKey(int kind, const TagRecord& tag) {
    CString key;
    if (kind == 7 || kind == 8)
        key.Format(u"%s|%03d", tag.album, tag.track);
    else if (kind == 9 || kind == 10)
        key.Format(u"%s|%s", tag.album, tag.title);
    else if (kind == 11 || kind == 12)
        key = tag.title;
    else
        key.Format(u"%s|%s", tag.artist, tag.title);
    return key;
}

// Modification time: the birth time is often not kept, cannot be set, and is lost on a copy.
CString TimeKey(const CString& path) {
    CFileStatus status;
    if (!CFile::GetStatus(path, status)) return CString();
    const CTime& t = status.m_mtime;
    CString key;
    key.Format(u"%04d%02d%02d%02d%02d%02d", t.GetYear(), t.GetMonth(), t.GetDay(), t.GetHour(), t.GetMinute(),
               t.GetSecond());
    return key;
}

}  // namespace

void ComputeSortOrder(int kind, int first, int last, CStringArray* paths, CStringArray* labels, CDWordArray* order) {
    if (last < 0 || last > paths->GetSize()) last = paths->GetSize();
    if (first < 0) first = 0;
    std::vector<DWORD> indices;
    for (int i = first; i < last; ++i) indices.push_back(DWORD(i));

    SortKeys keys;
    std::vector<CString> built;
    if (kind <= 2) {
        keys = {paths->GetData(), 0, paths->GetSize()};
    } else if (kind <= 4) {
        keys = {labels ? labels->GetData() : nullptr, 0, labels ? labels->GetSize() : 0};
    } else {
        built.resize(indices.size());
        CSoundEngine* tagEngine = kind >= 7 ? EngineCreate() : nullptr;
        for (int i = first; i < last; ++i) {
            const CString& path = (*paths)[i];
            CString& key = built[size_t(i - first)];
            if (kind <= 6) {
                key = TimeKey(path);
                continue;
            }
            TagRecord tag{};
            key = tagEngine && EngineGetFileTag(tagEngine, path, &tag) ? TagKey(kind, tag) : PathKey(kind, path);
        }
        // EngineCreate is paired with EngineDestroy, also when it failed.
        if (kind >= 7) EngineDestroy(tagEngine);
        keys = {built.data(), first, int(built.size())};
    }
    keys.descending = kind == 2 || kind == 4 || kind == 6 || (kind >= 8 && kind % 2 == 0);
    t_sortKeys = keys;
    if (!indices.empty()) qsort(indices.data(), indices.size(), sizeof(DWORD), CompareSortKeys);
    t_sortKeys = SortKeys();

    order->RemoveAll();
    order->SetSize(int(indices.size()));
    for (size_t i = 0; i < indices.size(); ++i) (*order)[int(i)] = indices[i];
}

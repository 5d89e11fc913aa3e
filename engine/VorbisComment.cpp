// VorbisComment.cpp: mapping of Vorbis comments.
#include "VorbisComment.h"

#include <cstddef>
#include <cstring>

#include "TagText.h"

namespace {

void CopyField(WCHAR* out, const WCHAR* in) {
    int i = 0;
    // Index 63 is the last unit of a record field, so at most 63 characters are copied and the
    // terminator always fits.
    for (; in[i] && i < 63 && i < kTagFieldChars - 1; ++i) out[i] = in[i];
    out[i] = 0;
}

}  // namespace

BOOL AddVorbisComment(VorbisCommentRecord* r, const char* comment, int length) {
    if (!r || !comment || length <= 0) return FALSE;
    // The search is bounded by length, as the comment need not be zero-terminated. The first
    // equals sign splits it: "TITLE=a=b" gives the value "a=b".
    const char* eq = (const char*)std::memchr(comment, '=', (size_t)length);
    if (!eq) return FALSE;
    const int nameLen = (int)(eq - comment);
    char name[16];
    // Up to 15 characters fit with the terminator; the longest name in the table has 11, so a
    // longer one could not match anyway.
    if (nameLen <= 0 || nameLen >= (int)sizeof name) return FALSE;
    for (int i = 0; i < nameLen; ++i) {
        char c = comment[i];
        name[i] = c >= 'a' && c <= 'z' ? (char)(c - 32) : c;
    }
    name[nameLen] = 0;
    static const struct { const char* name; size_t offset; } kFields[] = {
        {"DATE", offsetof(VorbisCommentRecord, date)},       {"TRACKNUMBER", offsetof(VorbisCommentRecord, trackNumber)},
        {"TITLE", offsetof(VorbisCommentRecord, title)},     {"ARTIST", offsetof(VorbisCommentRecord, artist)},
        {"ALBUM", offsetof(VorbisCommentRecord, album)},     {"GENRE", offsetof(VorbisCommentRecord, genre)},
        {"COMMENT", offsetof(VorbisCommentRecord, comment)},
    };
    for (const auto& f : kFields)
        if (std::strcmp(f.name, name) == 0) {
            WCHAR* field = (WCHAR*)((char*)r + f.offset);
            // The capacity of 64 relies on every field in the table being WCHAR[64].
            Utf8ToWide(eq + 1, length - nameLen - 1, field, 64);
            return TRUE;
        }
    return FALSE;
}

// All five texts are copied, even those no comment has set, so the record must start out zeroed.
void VorbisCommentsToTag(const VorbisCommentRecord& r, TagRecord* tag) {
    tag->track = TagNumber(r.trackNumber);
    CopyField(tag->title, r.title);
    CopyField(tag->artist, r.artist);
    CopyField(tag->album, r.album);
    CopyField(tag->comment, r.comment);
    CopyField(tag->genre, r.genre);
}

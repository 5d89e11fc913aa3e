// VorbisComment.h: the comments of an Ogg Vorbis file as the engine keeps
// them (seven fields, later comments of a name replacing earlier ones), and
// their copy into a TagRecord.
#pragma once

#include "TagRecord.h"
#include "kernel/WinTypes.h"

struct VorbisCommentRecord {
    WCHAR date[64];
    WCHAR trackNumber[64];
    WCHAR title[64];
    WCHAR artist[64];
    WCHAR album[64];
    WCHAR genre[64];
    WCHAR comment[64];
};

// One comment "NAME=value" of length bytes (UTF-8; the name compared without
// regard to ASCII case). Names other than DATE, TRACKNUMBER, TITLE, ARTIST,
// ALBUM, GENRE and COMMENT are ignored; FALSE for those and for malformed input.
BOOL AddVorbisComment(VorbisCommentRecord* record, const char* comment, int length);
// Title, artist, album, comment, genre and the track number into the tag
// (the year is not written).
void VorbisCommentsToTag(const VorbisCommentRecord& record, TagRecord* tag);

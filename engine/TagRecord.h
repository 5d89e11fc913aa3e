// TagRecord.h: the tag of a file as the player core shows it. Decoder
// plug-ins fill it too, so its layout is fixed: 2560 bytes, texts UTF-16 and
// zero-terminated at fixed offsets.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kernel/WinTypes.h"

struct TagRecord {
    WCHAR title[255];
    WCHAR artist[255];
    WCHAR album[255];
    WCHAR comment[255];
    WCHAR genre[256];
    int32_t year;
    int32_t track;
};
static_assert(sizeof(WCHAR) == 2);
static_assert(sizeof(TagRecord) == 2560);
static_assert(offsetof(TagRecord, title) == 0 && offsetof(TagRecord, artist) == 510 &&
              offsetof(TagRecord, album) == 1020 && offsetof(TagRecord, comment) == 1530 &&
              offsetof(TagRecord, genre) == 2040 && offsetof(TagRecord, year) == 2552 &&
              offsetof(TagRecord, track) == 2556);

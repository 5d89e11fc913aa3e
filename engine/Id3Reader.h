// Id3Reader.h: the ID3 tag reader: the ID3v2 tag at the start of a file
// (versions 2.2, 2.3 and 2.4, with the cover picture) or, when there is
// none, the ID3v1/1.1 tag at its end, into a TagRecord.
//
// Tags come from anywhere, so every length is checked against the bytes
// that are really there; unsynchronisation is undone, v2.4 data-length
// indicators honoured and compressed or encrypted frames skipped.
#pragma once

#include <cstddef>

#include "TagRecord.h"
#include "kernel/WinTypes.h"

// Cover picture format codes.
enum TagPictureFormat { TagPictureNone = 0, TagPicturePng = 1, TagPictureJpeg = 2, TagPictureBmp = 3, TagPictureGif = 4 };

// Frames larger than this are skipped, pictures included.
constexpr int kId3MaxFrameBytes = 409600;

// Zeroes the record, then reads the ID3v2 tag, else the ID3v1 tag. TRUE when
// either was found. A picture taken replaces (and frees) *picture; the
// caller frees it with free(). A file that cannot be opened gives FALSE and
// leaves the record untouched. 8-bit texts use the engine's tag code page.
BOOL ReadId3Tags(LPCWSTR path, TagRecord* tag, void** picture, int* pictureSize, int* pictureFormat);

// The same over bytes in memory: a whole ID3v2 tag (header first), and the
// 128 bytes of an ID3v1 tag. codePage: of 8-bit texts.
BOOL ParseId3v2Tag(const BYTE* data, size_t size, TagRecord* tag, void** picture, int* pictureSize,
                   int* pictureFormat, UINT codePage);
BOOL ParseId3v1Tag(const BYTE* data, size_t size, TagRecord* tag, UINT codePage);

// TagText.h: the text conversions of the tag readers. Every output is a
// fixed field of the tag record, always zero-terminated, and every input is
// read within the length given.
#pragma once

#include "kernel/WinTypes.h"

// Fields of the tag record hold 254 characters and the terminator.
constexpr int kTagFieldChars = 255;

// 8-bit text (at most the first 254 bytes): leading zero bytes skipped, the
// text ends at the next zero byte, trailing blanks dropped, converted in the
// code page (0: the ANSI code page; an unknown one falls back to it).
void Tag8BitToWide(const BYTE* text, int count, WCHAR field[kTagFieldChars], UINT codePage);
// ID3v2 text by its encoding byte (0 Latin-1 in the tag code page, 1 UTF-16
// with a byte-order mark, 2 UTF-16 big-endian, 3 UTF-8); at most 255 bytes
// are used. skipEmptyLead: in UTF-16 a text that begins with a terminator is
// read from behind it (the comment behind an empty descriptor).
void Id3v2TextToWide(const BYTE* text, int count, int encoding, WCHAR field[kTagFieldChars], UINT codePage,
                     bool skipEmptyLead = false);
// UTF-8 (count bytes, stopping at a zero byte) into at most capacity - 1
// UTF-16 units and the terminator; characters above U+FFFF become surrogate
// pairs. A malformed sequence ends the text. Returns the units written.
int Utf8ToWide(const char* text, int count, WCHAR* out, int capacity);
// The leading decimal number of a text (blanks before it allowed); 0 when none.
int TagNumber(const WCHAR* text);
int TagNumber8(const BYTE* text, int count);

// Acm.h: the platform's audio codecs (the Audio Compression Manager calls).
//
// Conversion streams from a wave format to PCM of the same channels and
// rate. Source formats: PCM (8-bit unsigned, 16, 24, 32-bit signed), IEEE
// float (32 and 64-bit), A-law, mu-law, IMA ADPCM (4-bit), MS ADPCM (4-bit,
// with the coefficient table of its format extension), and
// WAVE_FORMAT_EXTENSIBLE with one of the plain sub-formats PCM, IEEE float,
// A-law or mu-law. Destination: PCM at 8, 16, 24 or 32 bits (plain or
// extensible with the PCM sub-format). 1 to 8 channels.
//
// What callers may rely on:
// - For WAVE_FORMAT_PCM the cbSize field is never read (a 16-byte
//   PCMWAVEFORMAT may be passed); for other tags cbSize extra bytes must
//   follow the record and are read (MS ADPCM needs its coefficients there).
// - A "block" is the source's nBlockAlign bytes: a whole ADPCM block, or one
//   sample frame of the other codecs. acmStreamConvert converts whole blocks
//   as far as the destination has room and reports what it used in
//   cbSrcLengthUsed; the caller keeps the rest for the next call. A trailing
//   partial ADPCM block is decoded as far as it goes only with
//   ACM_STREAMCONVERTF_END (the end of the data) and without
//   ACM_STREAMCONVERTF_BLOCKALIGN.
// - Every block decodes on its own: no state carries from one Convert to the
//   next, so after a seek to a block boundary acmStreamReset is all a caller
//   needs.
// - Narrowing (float to 16-bit, 24 to 16-bit ...) rounds to nearest and clips.
// - Any function may be called from any thread; one stream is used by one
//   thread at a time.
#pragma once

#include "mm/MMSystem.h"

typedef HACMSTREAM* LPHACMSTREAM;

// ---- results ----------------------------------------------------------------------
#define ACMERR_BASE 512
#define ACMERR_NOTPOSSIBLE (ACMERR_BASE + 0)  // the conversion is not supported
#define ACMERR_BUSY (ACMERR_BASE + 1)
#define ACMERR_UNPREPARED (ACMERR_BASE + 2)  // the header was not prepared
#define ACMERR_CANCELED (ACMERR_BASE + 3)

// ---- acmFormatSuggest ----------------------------------------------------------------
// Which fields of the destination are fixed by the caller.
#define ACM_FORMATSUGGESTF_WFORMATTAG 0x00010000L
#define ACM_FORMATSUGGESTF_NCHANNELS 0x00020000L
#define ACM_FORMATSUGGESTF_NSAMPLESPERSEC 0x00040000L
#define ACM_FORMATSUGGESTF_WBITSPERSAMPLE 0x00080000L
#define ACM_FORMATSUGGESTF_TYPEMASK 0x00FF0000L

// Fills pwfxDst (cbwfxDst bytes, at least 16) with the PCM format that the
// source converts to: the source's channels and rate; its own bits for PCM
// sources (also extensible ones), 16 bits for every other codec, unless the
// caller fixed the bits. cbSize is set to 0 when cbwfxDst holds it.
// ACMERR_NOTPOSSIBLE for an unsupported or inconsistent source, or fixed
// fields that cannot be met; MMSYSERR_INVALPARAM for null records.
VELL_API MMRESULT acmFormatSuggest(HACMDRIVER had, LPWAVEFORMATEX pwfxSrc, LPWAVEFORMATEX pwfxDst,
                                   DWORD cbwfxDst, DWORD fdwSuggest);

// ---- streams -------------------------------------------------------------------------
typedef struct wavefilter_tag {
    DWORD cbStruct;
    DWORD dwFilterTag;
    DWORD fdwFilter;
    DWORD dwReserved[5];
} WAVEFILTER, *LPWAVEFILTER;

#define ACM_STREAMOPENF_QUERY 0x00000001  // check the conversion only (phas may be null)
#define ACM_STREAMOPENF_ASYNC 0x00000002  // not supported: MMSYSERR_INVALFLAG
#define ACM_STREAMOPENF_NONREALTIME 0x00000004

// Opens a conversion stream; had must be null and pwfltr null.
// ACMERR_NOTPOSSIBLE when the formats cannot be converted (other channels or
// rate, unsupported codec, inconsistent source record).
VELL_API MMRESULT acmStreamOpen(LPHACMSTREAM phas, HACMDRIVER had, LPWAVEFORMATEX pwfxSrc,
                                LPWAVEFORMATEX pwfxDst, LPWAVEFILTER pwfltr, DWORD_PTR dwCallback,
                                DWORD_PTR dwInstance, DWORD fdwOpen);
VELL_API MMRESULT acmStreamClose(HACMSTREAM has, DWORD fdwClose);

#define ACM_STREAMSIZEF_SOURCE 0x00000000L       // cbInput source bytes -> destination bytes needed
#define ACM_STREAMSIZEF_DESTINATION 0x00000001L  // cbInput destination bytes -> source bytes that fit
#define ACM_STREAMSIZEF_QUERYMASK 0x0000000FL

// SOURCE: the destination room that always holds the conversion of cbInput
// source bytes (a trailing partial block counted as a whole one).
// DESTINATION: the largest number of source bytes, in whole blocks, whose
// conversion fits into cbInput bytes; ACMERR_NOTPOSSIBLE (and 0) when not even
// one block fits.
VELL_API MMRESULT acmStreamSize(HACMSTREAM has, DWORD cbInput, LPDWORD pdwOutputBytes, DWORD fdwSize);

// Clears the stream's state (after a seek). Conversions are synchronous, so
// no header is ever pending.
VELL_API MMRESULT acmStreamReset(HACMSTREAM has, DWORD fdwReset);

// ---- stream headers ----------------------------------------------------------------------
typedef struct tACMSTREAMHEADER {
    DWORD cbStruct;  // sizeof(ACMSTREAMHEADER)
    DWORD fdwStatus;
    DWORD_PTR dwUser;
    LPBYTE pbSrc;
    DWORD cbSrcLength;
    DWORD cbSrcLengthUsed;
    DWORD_PTR dwSrcUser;
    LPBYTE pbDst;
    DWORD cbDstLength;
    DWORD cbDstLengthUsed;
    DWORD_PTR dwDstUser;
    DWORD dwReservedDriver[10];  // the stream's own (prepared lengths)
} ACMSTREAMHEADER, *PACMSTREAMHEADER, *LPACMSTREAMHEADER;

#define ACMSTREAMHEADER_STATUSF_DONE 0x00010000L
#define ACMSTREAMHEADER_STATUSF_PREPARED 0x00020000L
#define ACMSTREAMHEADER_STATUSF_INQUEUE 0x00100000L

// Marks the header prepared for this stream and remembers its two lengths;
// a later Convert may use those lengths or less. MMSYSERR_INVALPARAM for a
// short cbStruct or null buffers with a nonzero length.
VELL_API MMRESULT acmStreamPrepareHeader(HACMSTREAM has, LPACMSTREAMHEADER pash, DWORD fdwPrepare);
// ACMERR_UNPREPARED when the header was not prepared.
VELL_API MMRESULT acmStreamUnprepareHeader(HACMSTREAM has, LPACMSTREAMHEADER pash, DWORD fdwUnprepare);

#define ACM_STREAMCONVERTF_BLOCKALIGN 0x00000004  // whole blocks only, even at the end
#define ACM_STREAMCONVERTF_START 0x00000010       // first call after open or a seek
#define ACM_STREAMCONVERTF_END 0x00000020         // the source ends with these bytes

// Converts cbSrcLength bytes of pbSrc into pbDst (cbDstLength bytes room),
// synchronously; sets cbSrcLengthUsed, cbDstLengthUsed and the DONE status.
// ACMERR_UNPREPARED for an unprepared header; MMSYSERR_INVALPARAM when the
// lengths exceed those the header was prepared with.
VELL_API MMRESULT acmStreamConvert(HACMSTREAM has, LPACMSTREAMHEADER pash, DWORD fdwConvert);

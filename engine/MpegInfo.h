// MpegInfo.h: what the engine learns about an MPEG audio file before it
// plays it: the probe, where the audio lies between the tags, the format and
// length (from the first frames and a Xing/VBRI header, or by walking every
// frame), the frame searches and the seek to the frame of a time.
#pragma once

#include <cstdint>

#include "MpegHeader.h"

class CPrereadFileReader;

// The format record (frameBytes: the average frame length), the length and
// the byte range of the audio: after an ID3v2 tag (and its footer), before an
// ID3v1 tag.
struct MpegFileInfo {
    MpegFrameInfo format;
    int64_t totalSamples;  // per channel
    uint64_t audioStart;
    uint64_t audioEnd;
    // The first frame of sound: behind a first frame that only carries a
    // Xing, Info or VBRI header (such a frame holds no audio and is not played).
    uint64_t firstFrame;
};

// The probe over the first bytes of a file (up to 4096 are used): "ID3" at
// the start, RIFF "RMP3", RIFF WAVE with format tag 0x55 or 0x50, or two
// consecutive frames of one stream.
BOOL IsMpegAudioData(const BYTE* data, int bytes);
BOOL IsMpegAudioFile(LPCWSTR path);

// The audio range of the open file.
void FindMpegAudioRange(CPrereadFileReader& reader, uint64_t* start, uint64_t* end);

// Searches from the reader's position for bytes that pass the quick sync
// test and, when version and layer are not 0, have that version and layer.
// Found: the reader stands at it and the position is returned; -1 otherwise
// (also when the search reaches `limit`).
int64_t FindMpegFrame(CPrereadFileReader& reader, int version, int layer, uint64_t limit = UINT64_MAX);

// Format and length from the first pair of frames and a Xing, Info or VBRI
// header when present; else a constant-bit-rate estimate. The reader is left
// at the start of the file.
BOOL ReadMp3Info(CPrereadFileReader& reader, MpegFileInfo* info);
// Format and exact length by walking every frame of the audio range.
BOOL ScanMp3Frames(CPrereadFileReader& reader, MpegFileInfo* info);

// Moves the reader to the frame that holds the sample of `ms`: exact counts
// frames from the first, otherwise estimated from the average frame length.
// *sample gets the target sample. FALSE when no such frame is found.
BOOL SeekMpegFrame(CPrereadFileReader& reader, const MpegFileInfo& info, int ms, BOOL exact, int64_t* sample);

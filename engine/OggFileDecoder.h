// OggFileDecoder.h: Ogg Vorbis files through the integer decoder's file
// layer, read with the platform's file calls.
//
// The file layer owns the file once an open succeeded (clearing it closes
// the file); the wrapper closes the file itself only when the open failed.
// The decoder library allocates through calloc in the build we use, so it
// needs no zeroing allocator of ours.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "kernel/WinTypes.h"

struct OggVorbis_File;
struct vorbis_comment;

// The stream description of the decoder's identification header.
struct VorbisStreamInfo {
    int version = 0;
    int channels = 0;
    long rate = 0;
    long bitrateUpper = 0;
    long bitrateNominal = 0;
    long bitrateLower = 0;
    long bitrateWindow = 0;
};

// TRUE when the path is not empty and the file layer's test open accepts the file.
BOOL IsOggFile(LPCWSTR path);

class COggFileDecoder {
public:
    // Read results.
    static constexpr int kData = 0;
    static constexpr int kNoRoom = 1;  // less room than one sample frame
    static constexpr int kEnd = 2;
    static constexpr int kError = -2;

    // Null when the path is empty, the file cannot be opened or is not Ogg Vorbis.
    static std::unique_ptr<COggFileDecoder> Open(LPCWSTR path);
    // The same over the bytes of a file in memory, which must outlive the
    // decoder (the fuzz target feeds it so).
    static std::unique_ptr<COggFileDecoder> OpenMemory(const BYTE* data, size_t size);
    ~COggFileDecoder();
    COggFileDecoder(const COggFileDecoder&) = delete;
    COggFileDecoder& operator=(const COggFileDecoder&) = delete;

    // Decodes into buffer: 16-bit little-endian interleaved PCM, whatever
    // room is offered (one frame or more). Holes in the data are skipped.
    // A chained file whose next link has other channels or another rate ends
    // there (kEnd): the output cannot follow it.
    int Read(BYTE* buffer, int room, int* got);
    // To the page that holds sample (per channel); Tell then gives the
    // position actually reached. FALSE beyond Total().
    BOOL Seek(int64_t sample);
    int64_t Tell() const;
    // Samples per channel of the links that play: the first link and those
    // after it with its channels and rate.
    int64_t Total() const { return m_total; }
    VorbisStreamInfo Info() const;
    // The comments of the current link; valid until the next read or seek.
    const vorbis_comment* Comments() const;

private:
    COggFileDecoder();
    // Opens a file's handle or a file in memory through the file layer, which
    // owns (and closes) the source from then on, also when the open fails.
    static std::unique_ptr<COggFileDecoder> OpenSource(void* source, bool inMemory);
    std::unique_ptr<OggVorbis_File> m_file;
    int m_channels = 0;
    long m_rate = 0;
    int64_t m_total = 0;
};

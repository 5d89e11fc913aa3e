// EngineTypes.h: the codes, records, messages and callback through which the
// player core talks to the sound engine.
#pragma once

#include <cstdint>

#include "EffectTypes.h"
#include "kernel/WinTypes.h"

// ---- codes ------------------------------------------------------------------

enum EnginePlayState : int32_t {
    EnginePlayStopped = 0,
    EnginePlayPlaying = 1,
    EnginePlayPaused = 2,
    EnginePlayOpening = 3,  // output being prepared, or a stream connecting
};

enum EngineStreamState : int32_t {
    EngineStreamNone = 0,
    EngineStreamIdle = 1,  // URL accepted, not connected
    EngineStreamConnecting = 2,
    EngineStreamPrebuffering = 3,
    EngineStreamPlaying = 4,
};

enum EngineSourceType : int32_t {
    EngineSourceNone = 0,
    EngineSourceMpegFile = 1,
    EngineSourceOggFile = 2,
    EngineSourceWaveFile = 3,
    EngineSourcePlugInFile = 4,
    EngineSourceNetStream = 5,
    // A PCM source handed in by code of our own (tests and benchmarks); it
    // behaves as a file.
    EngineSourceGenerated = 6,
};

enum EngineStreamFormat : int32_t {
    EngineStreamFormatUnknown = 0,
    EngineStreamFormatMpeg = 1,
    EngineStreamFormatOgg = 2,
    EngineStreamFormatPlugIn = 3,
};

// A WM_ENGINE_STATE wParam that carries a constant text (lParam) in place of
// a play state.
enum EngineLogNotice : int32_t { EngineLogNoticeText = 42 };

// The longest stream title the engine keeps, its terminator included: the
// text of one ICY metadata block (16 * 255 bytes) fits whole.
constexpr int kEngineStreamTitleChars = 16 * 255 + 1;

// ---- messages to the notify window (posted) ---------------------------------------

#ifndef WM_USER
#define WM_USER 0x0400
#endif
// wParam: the new EnginePlayState, or EngineLogNoticeText; lParam: 1 when
// playback ended through an error, else 0 (for a notice: the text).
#define WM_ENGINE_STATE (WM_USER + 10001)
// A new stream title. wParam: a sequence number (one count for the process,
// rising with each title); lParam 0. The title itself is read with
// EngineGetStreamTitle, which copies it under a lock: a pointer posted with
// the message would point at storage that the next title overwrites.
#define WM_ENGINE_STREAMTITLE (WM_USER + 20001)
static_assert(WM_ENGINE_STATE == 11025 && WM_ENGINE_STREAMTITLE == 21025);

// Called on the thread that causes the change, before the message is posted:
// with each new play state, and with the title pointer of an Ogg stream
// title. The value is pointer-sized so the pointer is never cut.
typedef void (*EngineStateCallback)(void* user, intptr_t value);

// ---- records --------------------------------------------------------------------

struct OutputOptions {
    int32_t threadPriority;    // 0-7 of the player thread; default 2
    int32_t bufferMs;          // output queue length, at least 10; default 500
    int32_t prebufferPercent;  // 0-100 of the queue filled before the device starts; default 50
    int32_t exactMp3Length;    // nonzero: MPEG length and seeking by walking every frame
    int32_t fadeIn;            // nonzero: 750 ms fade-in
    int32_t skipSilence;       // nonzero: leading and trailing silence skipped
    int32_t feederThread;      // nonzero: feeder mode of the output
};
static_assert(sizeof(OutputOptions) == 28);

struct StreamSettings {
    int32_t blockCount;       // 2048-byte stream blocks, at least 2; default 64
    int32_t prebufferBlocks;  // filled blocks awaited before decoding; default 32
    BOOL useProxy;
    WCHAR proxy[260];      // host:port, optionally preceded by "http://"
    WCHAR userAgent[260];  // default "Unknown"
};

struct AudioFormatInfo {
    int32_t mpegVersion;  // 1 MPEG-1, 2 MPEG-2, 3 MPEG-2.5; 0 other formats
    int32_t mpegLayer;    // 1-3; 0 other formats
    int32_t channels;
    int32_t sampleRate;  // Hz
    int32_t bitrateKbps;
    int32_t durationMs;
};
static_assert(sizeof(AudioFormatInfo) == 24);

// The tag of a file (defined with the tag readers).
struct TagRecord;

// The function table of a decoder plug-in (defined with the plug-in host).
struct DecoderPlugInTable;

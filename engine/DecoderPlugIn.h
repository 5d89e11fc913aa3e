// DecoderPlugIn.h: the interface of decoder plug-ins, for the engine and for
// plug-ins built apart from it.
//
// A decoder plug-in is a shared library (*.so) in the plug-in folder that
// exports one C function, "mapGetDecoder", returning its DecoderPlugInTable.
// The table stays valid until the library is unloaded. Strings are UTF-16
// (char16_t, zero-terminated); integers are 32-bit.
//
// The table is a fixed binary interface: plug-ins built elsewhere, against
// this header alone, rely on its field order and meaning. The slots are native
// function pointers, so on a 64-bit build each slot is 8 bytes and the first
// one is aligned to 8. The asserts below pin that layout.
//
// What the engine relies on and checks:
// - Version is 0x101 and CharSize 2; Startup, Shutdown and every slot from
//   QueryName to CloseStreamData are set. QueryCapabilities may be null: the
//   plug-in then has no capabilities and is never asked anything.
// - Startup runs once when the library is loaded, Shutdown once before it is
//   unloaded, however many engines share it.
// - DecodeMedia / DecodeStreamData: lpData is the output, dwBufferLength
//   its size, dwBytesRecorded 0 on entry; the plug-in writes at most
//   dwBufferLength bytes of interleaved PCM in the format it reported and
//   sets dwBytesRecorded. The engine takes no more than the buffer and only
//   whole sample frames, and no more than `length` bytes as *used.
// - A TagRecord handed to the plug-in is zeroed; texts it leaves without a
//   terminator are cut at the field's end.
// - OpenMedia / OpenStreamData must report 1 to 8 channels, a sample rate
//   above 0 and 8, 16, 24 or 32 bits; other reports are refused.
#pragma once

#include <cstddef>
#include <cstdint>

#include "EffectTypes.h"
#include "mm/MMSystem.h"
#include "TagRecord.h"
#include "kernel/WinTypes.h"

inline constexpr DWORD kDecoderPlugInVersion = 0x101;
inline constexpr DWORD kDecoderPlugInCharSize = 2;
inline constexpr char kDecoderPlugInExport[] = "mapGetDecoder";

// Capability bits (QueryCapabilities).
enum PlugInCapability : DWORD {
    PlugInCapFile = 0x01,
    PlugInCapStream = 0x02,
    PlugInCapEqualizer = 0x04,  // the plug-in applies the equalizer itself; the engine's preamp is skipped
    PlugInCapSeek = 0x08,
    PlugInCapTag = 0x10,
};

// Filled by OpenMedia (all five) and OpenStreamData (the first four).
struct PlugInMediaInfo {
    int32_t channels;
    int32_t sampleRate;     // Hz
    int32_t bitsPerSample;  // 8 or 16 pass the engine's effects; other widths pass untouched
    int32_t bitrateKbps;
    int32_t durationMs;
};
static_assert(sizeof(PlugInMediaInfo) == 20);
static_assert(offsetof(PlugInMediaInfo, sampleRate) == 4 && offsetof(PlugInMediaInfo, bitsPerSample) == 8 &&
              offsetof(PlugInMediaInfo, bitrateKbps) == 12 && offsetof(PlugInMediaInfo, durationMs) == 16);

struct DecoderPlugInTable {
    DWORD Version;   // kDecoderPlugInVersion
    DWORD CharSize;  // kDecoderPlugInCharSize
    DWORD Reserved;
    void (*Startup)();
    void (*Shutdown)();
    DWORD (*QueryCapabilities)();
    void (*QueryName)(WCHAR* buffer);  // the configuration plug-in shows it
    void (*ApplyEqualizer)(const EqualizerSettings* settings);
    void (*ShowSettings)(HWND parent);
    int (*CountExtensions)();
    // Both outputs are WCHAR[260].
    void (*DescribeExtension)(int index, WCHAR* extension, WCHAR* description);
    BOOL (*ProbeFile)(const WCHAR* path);
    BOOL (*OpenMedia)(const WCHAR* path, PlugInMediaInfo* info);
    int (*SeekMedia)(int ms);  // the new position in ms, or -1
    BOOL (*BeginDecoding)();
    int (*DecodeMedia)(WAVEHDR* buffer);  // 0 more follows, 1 end, -1 error
    void (*EndDecoding)();
    void (*CloseMedia)();
    BOOL (*ReadOpenTag)(TagRecord* tag);
    BOOL (*ReadPathTag)(const WCHAR* path, TagRecord* tag);
    BOOL (*OpenStreamData)(const BYTE* data, int length, PlugInMediaInfo* info);
    int (*DecodeStreamData)(const BYTE* data, int length, DWORD* used, WAVEHDR* buffer);  // 0 more, 1 end, -1 error
    void (*CloseStreamData)();
};

// The slot offsets: three DWORDs, then one native pointer per slot (on a
// 32-bit build the slots lie at 0x0C to 0x58, where 32-bit plug-ins expect them).
inline constexpr size_t kPlugInSlotSize = sizeof(void (*)());
inline constexpr size_t kPlugInFirstSlot = (3 * sizeof(DWORD) + kPlugInSlotSize - 1) / kPlugInSlotSize * kPlugInSlotSize;
constexpr size_t PlugInSlotOffset(int slot) { return kPlugInFirstSlot + (size_t)slot * kPlugInSlotSize; }
static_assert(offsetof(DecoderPlugInTable, CharSize) == 4 && offsetof(DecoderPlugInTable, Reserved) == 8);
static_assert(offsetof(DecoderPlugInTable, Startup) == PlugInSlotOffset(0));
static_assert(offsetof(DecoderPlugInTable, QueryCapabilities) == PlugInSlotOffset(2));
static_assert(offsetof(DecoderPlugInTable, QueryName) == PlugInSlotOffset(3));
static_assert(offsetof(DecoderPlugInTable, ProbeFile) == PlugInSlotOffset(8));
static_assert(offsetof(DecoderPlugInTable, DecodeMedia) == PlugInSlotOffset(12));
static_assert(offsetof(DecoderPlugInTable, ReadOpenTag) == PlugInSlotOffset(15));
static_assert(offsetof(DecoderPlugInTable, CloseStreamData) == PlugInSlotOffset(19));
static_assert(sizeof(DecoderPlugInTable) == PlugInSlotOffset(20));

typedef const DecoderPlugInTable* (*MapGetDecoderFunction)();

// Declares the export of a plug-in: VELL_DECODER_PLUGIN_EXPORT const
// DecoderPlugInTable* mapGetDecoder() { ... }
#define VELL_DECODER_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

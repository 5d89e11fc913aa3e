// EngineApi.h: the sound engine as the player core sees it: one flat
// function per operation, each taking the engine handle first, and a few
// process-wide settings set without a handle.
//
// The engine reports only through posted messages to its notify window
// (WM_ENGINE_STATE, WM_ENGINE_STREAMTITLE) and an optional callback; without
// a notify window neither happens. The callback is called with no engine
// lock held, so it may call engine functions; callbacks and messages keep
// the order of the state changes.
//
// Locks: the API lock (recursive) is taken by Open, OpenUrl, Close, Play,
// TogglePause, Stop, Seek and its relatives and GetPosition, and by the player
// thread while it prepares the output; the decode lock by each decode step and
// by seeks, always after the API lock. EngineStop (and so EngineOpen,
// EngineClose and EngineCloseOutput, which stop first) waits for the player
// thread with the caller's API lock released, however deep the caller holds
// it, and takes it back afterwards; EnginePlay does the same for a thread
// that is just ending. None of these is therefore atomic against another
// thread's engine calls: callers serialise their use of one engine (the
// player does so with its playback's lock, CPlayback).
#pragma once

#include <atomic>
#include <cstdint>

#include "EngineTypes.h"
#include "kernel/WinTypes.h"

class CSoundEngine;
class CPcmSource;

// ---- process-wide settings -----------------------------------------------------

// Number of EngineCreate calls not yet paired with EngineDestroy.
extern std::atomic<int> g_engineInstanceCount;
// 0-255; the first EngineCreate of the process sets 255.
extern std::atomic<int> g_engineVolume;
extern WCHAR g_plugInFolder[MAX_PATH];
extern std::atomic<int64_t> g_prereadBlockSize;  // default 32768
extern std::atomic<int> g_prereadRefillBlocks;
extern std::atomic<int> g_prereadSlots;  // 0: no pre-read thread
extern std::atomic<UINT> g_tagCodePage;  // 0: the ANSI code page
extern std::atomic<int> g_streamConnectTimeout;  // microseconds, default 15,000,000
extern std::atomic<int> g_streamReceiveTimeout;  // microseconds, default 5,000,000

// ---- life -------------------------------------------------------------------------

// Null when the engine cannot be made; pair every call (also a failed one)
// with one EngineDestroy.
CSoundEngine* EngineCreate();
void EngineDestroy(CSoundEngine* engine);

// ---- sources ----------------------------------------------------------------------

// Closes what is open, then offers the file to the decoders; FALSE when none
// accepts it (the engine is then closed).
BOOL EngineOpen(CSoundEngine* engine, LPCWSTR path);
// Closes what is open; accepts an "http://" URL once the stream reader can
// play it. No connection is made before EnginePlay.
BOOL EngineOpenUrl(CSoundEngine* engine, LPCWSTR url);
// Opens a PCM source of our own (tests, benchmarks). The engine owns the
// source from then on, also when the call fails.
BOOL EngineOpenPcmSource(CSoundEngine* engine, CPcmSource* source);
void EngineClose(CSoundEngine* engine);
BOOL EngineCanPlayFile(CSoundEngine* engine, LPCWSTR path);

// ---- playback ---------------------------------------------------------------------

// Resumes when paused; starts the player thread when stopped. FALSE when
// nothing is open, or when playing or opening.
BOOL EnginePlay(CSoundEngine* engine);
// Stops the player thread (waiting for it) and seeks back to 0.
void EngineStop(CSoundEngine* engine);
// Playing <-> paused; nothing for network streams or when nothing is open.
void EngineTogglePause(CSoundEngine* engine);
// A negative target counts as 0. FALSE when nothing is open, for a target at
// or past the duration, and for network streams.
BOOL EngineSeek(CSoundEngine* engine, int ms);
BOOL EngineSeekForward(CSoundEngine* engine, int ms);
BOOL EngineSeekBackward(CSoundEngine* engine, int ms);
int EngineGetPosition(CSoundEngine* engine);  // ms
int EngineGetDuration(CSoundEngine* engine);  // ms
EnginePlayState EngineGetPlayState(CSoundEngine* engine);
void EngineGetFormatInfo(CSoundEngine* engine, AudioFormatInfo* info);

// ---- notification -----------------------------------------------------------------

void EngineSetWindow(CSoundEngine* engine, HWND hwnd);
void EngineSetCallback(CSoundEngine* engine, EngineStateCallback callback, void* user);

// ---- equalizer and effects --------------------------------------------------------

void EngineSetEqualizer(CSoundEngine* engine, const EqualizerSettings* settings);
void EngineGetEqualizer(CSoundEngine* engine, EqualizerSettings* settings);
void EngineSetEffect(CSoundEngine* engine, EffectKind kind, const EffectParams* params);
void EngineGetEffect(CSoundEngine* engine, EffectKind kind, EffectParams* params);
void EngineSetBassBoost(CSoundEngine* engine, int level);
int EngineGetBassBoost(CSoundEngine* engine);
// engine may be null: stores the volume only.
void EngineSetVolume(CSoundEngine* engine, BYTE volume);

// ---- output -----------------------------------------------------------------------

// FALSE unless stopped, for prebufferPercent outside 0-100 and for bufferMs
// below 10; bufferMs above 10000 is taken as 10000.
BOOL EngineSetOutputOptions(CSoundEngine* engine, const OutputOptions* options);
void EngineGetOutputOptions(CSoundEngine* engine, OutputOptions* options);
// Closes the output at once; the end of a track that the device still
// holds plays out on the tail closer's thread.
void EngineCloseOutput(CSoundEngine* engine);
// The end of the session: stops playback and closes the output without
// playing out what the device still holds, of this engine (may be null) or
// of any released before. Only the program's exit calls it: during a
// session the end of every track is heard.
void EngineEndOutput(CSoundEngine* engine);
// Any output may be null.
void EngineGetBufferInfo(CSoundEngine* engine, int* outputBytes, int* outputQueuedBytes, int* streamBytes,
                         int* streamFilledBytes);

// ---- streams ----------------------------------------------------------------------

BOOL EngineSetStreamSettings(CSoundEngine* engine, const StreamSettings* settings);
void EngineGetStreamSettings(CSoundEngine* engine, StreamSettings* settings);
EngineStreamState EngineGetStreamState(CSoundEngine* engine);
int EngineGetStreamFill(CSoundEngine* engine);
// The stream opened last had a declared length (a clip served over HTTP)
// and delivered all of it; FALSE for a live stream, which never declares
// one. Holds after the stream ended, until the engine closes it.
BOOL EngineStreamDeliveredWhole(CSoundEngine* engine);
// Each output is WCHAR[260] and may be null.
BOOL EngineGetStationInfo(CSoundEngine* engine, LPWSTR name, LPWSTR genre, LPWSTR url);
// The Ogg stream title ("artist - title") when one was set, else the title
// of the newest ICY metadata block, into out of `chars` characters with the
// terminator (kEngineStreamTitleChars take any title whole); a longer title
// keeps its start and ends with "…". FALSE (out empty) when neither.
BOOL EngineCopyStreamTitle(CSoundEngine* engine, LPWSTR out, int chars);
// The same into a WCHAR[260].
BOOL EngineGetStreamTitle(CSoundEngine* engine, LPWSTR out);

// ---- tags ---------------------------------------------------------------------------

BOOL EngineGetTag(CSoundEngine* engine, TagRecord* tag);
BOOL EngineGetFileTag(CSoundEngine* engine, LPCWSTR path, TagRecord* tag);
// Hands over the held cover picture (null when none); the caller frees the
// bytes with free().
void EngineTakePicture(CSoundEngine* engine, void** data, int* size, int* format);
void EngineGetGenreName(CSoundEngine* engine, int index, LPWSTR out);

// ---- plug-ins and process settings -----------------------------------------------

int EngineGetPlugInCount(CSoundEngine* engine);
const DecoderPlugInTable* EngineGetPlugIn(CSoundEngine* engine, int index);
void EngineSetPlugInFolder(LPCWSTR folder);
void EngineSetPrereadOptions(DWORD blockSizeLow, DWORD blockSizeHigh, int refillBlocks, int slots);
void EngineSetTagCodePage(UINT codePage);

// EngineApi.cpp: the flat functions of the engine and the process-wide
// settings. Locked functions take the engine's API lock here.
#include "EngineApi.h"

#include <cstring>
#include <new>

#include "Genres.h"
#include "MpegInfo.h"
#include "SoundEngine.h"
#include "TailCloser.h"
#include "kernel/WideString.h"

// Forwards flat calls to CSoundEngine and holds the process-wide settings as globals, which can be
// set without an engine handle. Functions that replace or end the source, or close the output,
// first request a stop, then take the API lock, then do the work. Play and pause take the lock in
// an inner scope and deliver notifications after it has ended. Optional pointers are tested here,
// but an engine handle is tested in only a few functions; elsewhere it must not be null.
std::atomic<int> g_engineInstanceCount{0};
std::atomic<int> g_engineVolume{0};
WCHAR g_plugInFolder[MAX_PATH] = {};
std::atomic<int64_t> g_prereadBlockSize{32768};
std::atomic<int> g_prereadRefillBlocks{0};
std::atomic<int> g_prereadSlots{0};
std::atomic<UINT> g_tagCodePage{0};
std::atomic<int> g_streamConnectTimeout{15000000};
std::atomic<int> g_streamReceiveTimeout{5000000};

namespace {
std::atomic<bool> s_firstCreateDone{false};
}

// The count rises before the allocation, so a call that returns null is counted too. The exchange
// lets exactly one call see false, even when two threads create engines at once. That call sets
// the volume to 255 over whatever was stored earlier, so a volume meant to last must be set after
// the first create; later creates leave it alone.
CSoundEngine* EngineCreate() {
    ++g_engineInstanceCount;
    if (!s_firstCreateDone.exchange(true)) g_engineVolume = 255;
    return new (std::nothrow) CSoundEngine();
}

// Deleting null does nothing, yet the count still falls, which balances a create that returned
// null. The count falls only after the destructor has finished.
void EngineDestroy(CSoundEngine* engine) {
    delete engine;
    --g_engineInstanceCount;
}

BOOL EngineOpen(CSoundEngine* engine, LPCWSTR path) {
    // Asked for before the lock, for the reason given in EngineStop.
    engine->RequestStop();
    CEngineLockHold api(engine->ApiLock());
    return engine->Open(path);
}

BOOL EngineOpenUrl(CSoundEngine* engine, LPCWSTR url) {
    engine->RequestStop();
    CEngineLockHold api(engine->ApiLock());
    return engine->OpenUrl(url);
}

BOOL EngineOpenPcmSource(CSoundEngine* engine, CPcmSource* source) {
    engine->RequestStop();
    CEngineLockHold api(engine->ApiLock());
    return engine->OpenPcmSource(source);
}

void EngineClose(CSoundEngine* engine) {
    engine->RequestStop();
    CEngineLockHold api(engine->ApiLock());
    engine->Close();
}

// The built-in format checks come first and need no engine; the plug-ins are asked only when all
// three refuse the file. With a null engine the answer rests on the built-in checks alone.
BOOL EngineCanPlayFile(CSoundEngine* engine, LPCWSTR path) {
    if (!path) return FALSE;
    if (IsMpegAudioFile(path) || IsOggFile(path) || IsWaveFile(path)) return TRUE;
    return engine && engine->ProbePlugIns(path);
}

BOOL EnginePlay(CSoundEngine* engine) {
    // Declared outside the braces because the result must outlive the lock's scope. Delivering
    // inside that scope would keep other threads off the API lock for as long as the callback
    // runs.
    BOOL ok;
    {
        CEngineLockHold api(engine->ApiLock());
        ok = engine->Play();
    }
    engine->DeliverNotifications();  // a resume; the callback may call into the engine
    return ok;
}

void EngineStop(CSoundEngine* engine) {
    // Signalled before the lock: a player thread preparing the output holds
    // it and gives up as soon as it sees the stop.
    engine->RequestStop();
    CEngineLockHold api(engine->ApiLock());
    engine->Stop();
}

void EngineTogglePause(CSoundEngine* engine) {
    {
        CEngineLockHold api(engine->ApiLock());
        engine->TogglePause();
    }
    engine->DeliverNotifications();
}

// Takes no lock at this level, unlike the two relative seeks below.
BOOL EngineSeek(CSoundEngine* engine, int ms) { return engine->Seek(ms); }

BOOL EngineSeekForward(CSoundEngine* engine, int ms) {
    CEngineLockHold api(engine->ApiLock());
    return engine->SeekForward(ms);
}

BOOL EngineSeekBackward(CSoundEngine* engine, int ms) {
    CEngineLockHold api(engine->ApiLock());
    return engine->SeekBackward(ms);
}

int EngineGetPosition(CSoundEngine* engine) {
    CEngineLockHold api(engine->ApiLock());
    return engine->GetPosition();
}

int EngineGetDuration(CSoundEngine* engine) { return engine->GetDuration(); }

EnginePlayState EngineGetPlayState(CSoundEngine* engine) { return engine->GetPlayState(); }

void EngineGetFormatInfo(CSoundEngine* engine, AudioFormatInfo* info) {
    if (info) engine->GetFormatInfo(info);
}

void EngineSetWindow(CSoundEngine* engine, HWND hwnd) { engine->SetWindow(hwnd); }

void EngineSetCallback(CSoundEngine* engine, EngineStateCallback callback, void* user) {
    engine->SetCallback(callback, user);
}

void EngineSetEqualizer(CSoundEngine* engine, const EqualizerSettings* settings) {
    if (settings) engine->SetEqualizer(*settings);
}

void EngineGetEqualizer(CSoundEngine* engine, EqualizerSettings* settings) {
    if (settings) engine->GetEqualizer(settings);
}

void EngineSetEffect(CSoundEngine* engine, EffectKind kind, const EffectParams* params) {
    if (params) engine->SetEffect(kind, *params);
}

void EngineGetEffect(CSoundEngine* engine, EffectKind kind, EffectParams* params) {
    if (params) engine->GetEffect(kind, params);
}

void EngineSetBassBoost(CSoundEngine* engine, int level) { engine->SetBassBoost(level); }

int EngineGetBassBoost(CSoundEngine* engine) { return engine->GetBassBoost(); }

void EngineSetVolume(CSoundEngine* engine, BYTE volume) {
    // Stored first because ApplyVolume gets no argument. The BYTE parameter keeps the value within
    // 0-255 without a clamp. Only the engine passed in is told of the change here.
    g_engineVolume = volume;
    if (engine) engine->ApplyVolume();
}

BOOL EngineSetOutputOptions(CSoundEngine* engine, const OutputOptions* options) {
    return options ? engine->SetOutputOptions(*options) : FALSE;
}

void EngineGetOutputOptions(CSoundEngine* engine, OutputOptions* options) {
    if (options) engine->GetOutputOptions(options);
}

void EngineCloseOutput(CSoundEngine* engine) {
    // Signalled before the lock, as EngineStop does; only a thread that is
    // still starting or running is stopped.
    engine->RequestStop();
    CEngineLockHold api(engine->ApiLock());
    engine->CloseOutput();
}

void EngineEndOutput(CSoundEngine* engine) {
    if (engine) {
        engine->RequestStop();
        CEngineLockHold api(engine->ApiLock());
        engine->CloseOutput(TRUE);
    }
    // Runs for a null engine too, since tails may remain from engines already released. It comes
    // after the close and outside the lock's scope, so this call does not hold the API lock while
    // the tails are dropped.
    CTailCloser::Instance().DropAll();
}

void EngineGetBufferInfo(CSoundEngine* engine, int* outputBytes, int* outputQueuedBytes, int* streamBytes,
                         int* streamFilledBytes) {
    engine->GetBufferInfo(outputBytes, outputQueuedBytes, streamBytes, streamFilledBytes);
}

BOOL EngineSetStreamSettings(CSoundEngine* engine, const StreamSettings* settings) {
    return settings ? engine->SetStreamSettings(*settings) : FALSE;
}

void EngineGetStreamSettings(CSoundEngine* engine, StreamSettings* settings) {
    if (settings) engine->GetStreamSettings(settings);
}

EngineStreamState EngineGetStreamState(CSoundEngine* engine) { return engine->GetStreamState(); }

int EngineGetStreamFill(CSoundEngine* engine) { return engine->GetStreamFill(); }

BOOL EngineStreamDeliveredWhole(CSoundEngine* engine) { return engine->StreamDeliveredWhole(); }

BOOL EngineGetStationInfo(CSoundEngine* engine, LPWSTR name, LPWSTR genre, LPWSTR url) {
    return engine->GetStationInfo(name, genre, url);
}

BOOL EngineCopyStreamTitle(CSoundEngine* engine, LPWSTR out, int chars) {
    // At least one character is needed for the terminator; a null or zero-sized output gives FALSE
    // without asking the engine.
    return out && chars > 0 ? engine->GetStreamTitle(out, chars) : FALSE;
}
BOOL EngineGetStreamTitle(CSoundEngine* engine, LPWSTR out) { return EngineCopyStreamTitle(engine, out, MAX_PATH); }

BOOL EngineGetTag(CSoundEngine* engine, TagRecord* tag) { return engine->GetTag(tag); }

BOOL EngineGetFileTag(CSoundEngine* engine, LPCWSTR path, TagRecord* tag) { return engine->GetFileTag(path, tag); }

void EngineTakePicture(CSoundEngine* engine, void** data, int* size, int* format) {
    engine->TakePicture(data, size, format);
}

// The copy has no length limit, so out must have room for the longest genre name and its
// terminator. The engine handle is not used, so it may be null.
void EngineGetGenreName(CSoundEngine* engine, int index, LPWSTR out) {
    const WCHAR* name = GetId3GenreName(index);
    if (!name || !out) return;  // outside the list: the output stays as it is
    wcscpy(out, name);
}

// A null engine counts as having no plug-ins, so a loop over the indexes ends at once.
int EngineGetPlugInCount(CSoundEngine* engine) { return engine ? engine->GetPlugInCount() : 0; }

const DecoderPlugInTable* EngineGetPlugIn(CSoundEngine* engine, int index) {
    return engine ? engine->GetPlugIn(index) : nullptr;
}

// A path that does not fit is cut to MAX_PATH - 1 characters plus the terminator. The folder is a
// plain array, not an atomic like the other settings, so this call must not overlap a read on
// another thread.
void EngineSetPlugInFolder(LPCWSTR folder) { wcsncpy_s(g_plugInFolder, folder, _TRUNCATE); }  // null: none

void EngineSetPrereadOptions(DWORD blockSizeLow, DWORD blockSizeHigh, int refillBlocks, int slots) {
    // The high half is widened before the shift, as shifting a 32-bit value by 32 is undefined.
    // High 1 and low 0 give 4294967296; high 0 and low 65536 give 65536. The three settings are
    // stored one by one, so a reader on another thread may see a mix of old and new.
    g_prereadBlockSize = (int64_t)(((uint64_t)blockSizeHigh << 32) | blockSizeLow);
    g_prereadRefillBlocks = refillBlocks;
    g_prereadSlots = slots;
}

void EngineSetTagCodePage(UINT codePage) { g_tagCodePage = codePage; }

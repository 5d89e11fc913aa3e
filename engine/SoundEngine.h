// SoundEngine.h: one engine object plays one source at a time on its own
// player thread: it owns the effects, the wave output and the state of the
// open source, and reports play states to its notify window and callback.
// The player core reaches it only through the flat functions of EngineApi.h.
//
// Threads: the caller's (UI, monitor) threads run the API functions; the
// player thread runs the decode loop, the effects and the writes. Fields the
// two share are atomics. The API lock is taken by the player thread only in
// PrepareOutput; after that it takes only the decode lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "BassBoostEffect.h"
#include "ChorusEffect.h"
#include "DelayEffect.h"
#include "EngineLock.h"
#include "EngineTypes.h"
#include "HttpStreamReader.h"
#include "Mp3Decoder.h"
#include "MpegInfo.h"
#include "OggFileDecoder.h"
#include "PcmSource.h"
#include "PlugInHost.h"
#include "PrereadFileReader.h"
#include "SurroundEffect.h"
#include "TagRecord.h"
#include "WaveFile.h"
#include "WaveOutput.h"

class COggStreamDecoder;

class CSoundEngine {
public:
    // Windows CE priority of the player thread while it is not producing audio.
    static constexpr int kIdlePriority = 4;

    CSoundEngine();
    ~CSoundEngine();
    CSoundEngine(const CSoundEngine&) = delete;
    CSoundEngine& operator=(const CSoundEngine&) = delete;

    // ---- sources (API lock held by the callers) ----
    BOOL Open(LPCWSTR path);
    BOOL OpenUrl(LPCWSTR url);
    BOOL OpenPcmSource(CPcmSource* source);
    void Close();

    // ---- playback ----
    BOOL Play();
    // Signals the player thread to stop without any lock, so that a thread
    // busy preparing the output gives up at once.
    void RequestStop();
    void Stop();
    void TogglePause();
    BOOL Seek(int ms);
    BOOL SeekForward(int ms);
    BOOL SeekBackward(int ms);
    int GetPosition();
    int GetDuration() const;
    // The milliseconds of samples at rate, at most INT_MAX: a damaged file
    // may claim to last for years.
    static int MsOfSamples(double samples, int rate);
    EnginePlayState GetPlayState() const { return (EnginePlayState)m_playState.load(); }
    void GetFormatInfo(AudioFormatInfo* info) const;

    // ---- settings ----
    void SetWindow(HWND hwnd) {
        m_window = hwnd;
        m_streamReader.SetWindow(hwnd);
        m_reader.SetNotifyWindow(hwnd);
    }
    void SetCallback(EngineStateCallback callback, void* user);
    void SetEqualizer(const EqualizerSettings& settings);
    void GetEqualizer(EqualizerSettings* settings) const;
    void SetEffect(EffectKind kind, const EffectParams& params);
    void GetEffect(EffectKind kind, EffectParams* params) const;
    void SetBassBoost(int level) { m_bassBoost.SetLevel(level); }
    int GetBassBoost() const { return m_bassBoost.GetLevel(); }
    BOOL SetOutputOptions(const OutputOptions& options);
    void GetOutputOptions(OutputOptions* options) const { *options = m_options; }
    // API lock held: stops a player thread that is starting or running (it
    // owns the buffers), then closes the device; with dropTail without
    // playing out what it still holds.
    void CloseOutput(BOOL dropTail = FALSE);
    void GetBufferInfo(int* outputBytes, int* outputQueuedBytes, int* streamBytes, int* streamFilledBytes);
    BOOL SetStreamSettings(const StreamSettings& settings);
    void GetStreamSettings(StreamSettings* settings) const { *settings = m_streamSettings; }
    EngineStreamState GetStreamState() const { return (EngineStreamState)m_streamState.load(); }
    // Network streams (StreamPlayback.cpp).
    int GetStreamFill();
    BOOL GetStationInfo(LPWSTR name, LPWSTR genre, LPWSTR url) { return m_streamReader.GetStationInfo(name, genre, url); }
    BOOL StreamDeliveredWhole() const { return m_streamReader.DeliveredWhole(); }
    BOOL GetStreamTitle(LPWSTR out, int chars);
    void ApplyVolume() { m_output.SetVolume(); }
    void TakePicture(void** data, int* size, int* format);
    void FreePicture();
    // Tags (EngineTags.cpp): of the open source, and of any file; a cover
    // found is held for TakePicture.
    BOOL GetTag(TagRecord* tag);
    BOOL GetFileTag(LPCWSTR path, TagRecord* tag);
    // Decoder plug-ins (PlugInPlayback.cpp).
    int GetPlugInCount() const { return m_plugIns.Count(); }
    const DecoderPlugInTable* GetPlugIn(int index) const { return m_plugIns.Table(index); }
    BOOL ProbePlugIns(LPCWSTR path) const { return m_plugIns.Probe(path); }

    CEngineLock& ApiLock() { return m_apiLock; }
    EngineSourceType GetSourceType() const { return (EngineSourceType)m_sourceType.load(); }

    // ---- player thread ----
    static DWORD PlayerThreadProc(LPVOID param);
    void PlayFile();
    BOOL PrepareOutput();
    BOOL FinishPlayback(BOOL drain, BOOL error);
    void WriteOutput(WAVEHDR* buffer, int length);
    void ApplyPreamp(BYTE* data, int length);
    // Stores the state and tells the window and callback at once; only for
    // a thread that holds none of the engine's locks.
    void SetPlayState(EnginePlayState state, int errorFlag);
    void PostNotify(UINT message, void* data);
    // Delivers what ChangePlayState queued (callback, then post); called by a
    // thread once it holds none of the engine's locks.
    void DeliverNotifications();

private:
    // ---- the decode loops' common steps (PlayerThread.cpp) ----
    // Takes a free output buffer as m_pending unless one is pending; FALSE
    // when there is none (a stop, or the output was closed).
    BOOL TakeOutputBuffer();
    // Decode lock held, first in each pass: when a seek arrived, flushes the
    // effects and the output and drops the pending buffer; TRUE then, and the
    // pass starts over at the new position.
    BOOL TakeSeek();
    // Hands length bytes of the pending buffer to WriteOutput; the next pass
    // takes a new buffer.
    void WritePending(int length);
    // The read step of DecodePcm, under the decode lock: fills up to room
    // bytes at `at` and returns kReadData with got set, kReadEnd or kReadError
    // (the codes of CWaveFile::Read and COggFileDecoder::Read).
    static constexpr int kReadData = 0;
    static constexpr int kReadEnd = 2;
    static constexpr int kReadError = -2;
    using PcmRead = std::function<int(BYTE* at, int room, int* got)>;
    // The decode loop of a source that reads PCM straight into the output
    // buffers (generated sources, WAVE and Ogg files): 0 end, 1 stop, 2 error.
    int DecodePcm(const PcmRead& read);
    int DecodePcmSource();
    // The format record of a source without MPEG frames (frame fields zero).
    void SetPlainFormat(int channels, int sampleRate, int bitrateKbps);
    // Waits for the player thread without the API lock and closes its handle,
    // unless another thread was started meanwhile.
    void WaitForPlayerThread();
    // Back to the start of the source after playback ended (decode lock held).
    void RewindSource();
    void CloseSource();
    int BitsPerSample() const;
    // Waits up to ms; TRUE when the stop flag was raised meanwhile.
    BOOL WaitStopped(DWORD ms);
    // How long the drain at the end of a source waits before it looks again:
    // until the queue has played, at most kDrainLookMs.
    static constexpr int64_t kDrainLookMs = 20;
    DWORD DrainWaitMs();
    void SetThreadPriorityOf(int priority);
    int64_t PrebufferSamples() const;

    // Effects and output.
    CDelayEffect m_reverb{CDelayEffect::ModeReverb};
    CDelayEffect m_echo{CDelayEffect::ModeEcho};
    CSurroundEffect m_surround;
    CBassBoostEffect m_bassBoost;
    CChorusEffect m_chorus;
    CWaveOutput m_output;

    std::atomic<HWND> m_window{nullptr};
    // Notifications wait in the order of the changes and go out with no
    // engine lock held, since a callback may call into the engine; one
    // thread delivers at a time and takes over what others queue meanwhile.
    struct Notification {
        HWND window;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        intptr_t value;  // for the callback
    };
    // Stores the state and queues its notification under m_notifyLock, so
    // that the queue keeps the order of the changes; delivers nothing.
    void ChangePlayState(EnginePlayState state, int errorFlag);
    void QueueNotification(HWND window, UINT message, WPARAM wParam, LPARAM lParam, intptr_t value);
    // Calls the callback, if any, with no lock held.
    void CallCallback(intptr_t value);
    // The queue, the delivery flag and the callback with its user pointer (one
    // pair); never held while calling out.
    CEngineLock m_notifyLock;
    std::deque<Notification> m_notifications;
    bool m_delivering = false;
    EngineStateCallback m_callback = nullptr;
    void* m_callbackUser = nullptr;
    WCHAR m_openPath[MAX_PATH] = {};

    // The player thread. m_thread is changed under the API lock only.
    HANDLE m_thread = nullptr;
    DWORD m_threadId = 0;
    std::atomic<bool> m_threadActive{false};  // created and not yet joined
    std::atomic<bool> m_threadEnding{false};  // past its last state change
    std::atomic<int> m_stopping{0};           // EngineStop calls waiting for the thread
    HANDLE m_stopEvent = nullptr;             // manual reset; set with the stop flag

    std::atomic<int64_t> m_totalSamples{0};
    std::atomic<int64_t> m_samplesAtSeek{0};
    std::atomic<int64_t> m_samplesWritten{0};
    std::atomic<bool> m_trailingSilence{false};
    // The format record: for MPEG the fields of its frame header (frameBytes:
    // the average); other sources set only channels, sample rate and bit rate.
    // A stream's is found on the player thread while the callers read
    // position, length and format: it changes only through SetFormat, and
    // the callers' threads read it through Format(), both under its lock.
    MpegFrameInfo m_format{};
    mutable std::mutex m_formatLock;
    void SetFormat(const MpegFrameInfo& format);
    MpegFrameInfo Format() const;
    std::atomic<int> m_playState{EnginePlayStopped};
    std::atomic<int> m_streamState{EngineStreamNone};
    std::atomic<int> m_sourceType{EngineSourceNone};

    EqualizerSettings m_equalizer{};
    std::atomic<int> m_eqEnabled{0};
    std::atomic<int> m_preamp{31};
    std::atomic<int> m_preampGain{256};  // Q8

    WAVEHDR* m_pending = nullptr;  // player thread only
    int m_bufferSize = 0;
    int m_bytesLeft = 0;
    int m_outputBits = 16;
    int m_outputChannels = 0;

    std::atomic<bool> m_seekFlag{false};
    std::atomic<bool> m_pausedForPrebuffer{false};
    std::atomic<bool> m_atStart{true};
    std::atomic<bool> m_stopFlag{false};

    void* m_picture = nullptr;
    int m_pictureSize = 0;
    int m_pictureFormat = 0;

    OutputOptions m_options{};
    StreamSettings m_streamSettings{};

    CEngineLock m_decodeLock;
    CEngineLock m_apiLock;
    // The pause state (play state paused or playing, device held for the
    // prebuffer) between the player thread and TogglePause; taken last and
    // held only around a device pause or restart.
    CEngineLock m_pauseLock;

    std::unique_ptr<CPcmSource> m_pcmSource;

    // ---- network streams (StreamPlayback.cpp) ----
    // The player thread's body for a stream, and its parts. The stream decode
    // loops return as the file loops do: 0 end (drain), 1 stop, 2 error.
    void PlayStream();
    BOOL WaitForStreamPrebuffer(int blocks);
    BOOL SniffMpegStream(const BYTE* data, int length);
    BOOL SniffOggStream(const BYTE* data, int length);
    int DecodeMpegStream(BYTE* buffer, int held);
    int DecodeOggStream(BYTE* buffer);
    int DecodePlugInStream(BYTE* buffer, int held);
    int StreamGapWait();
    int ReconnectStream();
    void UpdateOggStreamTitle();
    // The end of a stream's playback (decode lock held) and of its source.
    void EndStream();
    void CloseStreamSource();

    CHttpStreamReader m_streamReader;
    std::atomic<int> m_streamFormat{EngineStreamFormatUnknown};
    COggStreamDecoder* m_oggStream = nullptr;  // player thread
    int m_oggCommentSerial = -1;               // player thread: comments already looked at
    uint64_t m_streamWrittenMark = 0;          // player thread: output samples written at (re)connect
    bool m_reconnectReady = false;             // player thread: a reconnect at once is allowed
    CEngineLock m_streamTitleLock;             // the Ogg stream title
    WCHAR m_oggStreamTitle[kEngineStreamTitleChars] = {};
    bool m_hasOggStreamTitle = false;

    // ---- MPEG files (MpegPlayback.cpp) ----
    // The frame feeder of MPEG files and streams: decodes the frames in data
    // into output buffers and writes them; used = bytes consumed. 0: stop,
    // seek or silence end; 1: more data needed.
    int DecodeMpegChunk(BYTE* data, int length, DWORD* used);
    BOOL OpenMpegFile(LPCWSTR path);
    int DecodeMpegFile();
    // The source seek (both locks held); sample: the position reached, as
    // with the seeks of the other formats.
    BOOL SeekMpeg(int ms, int64_t* sample);
    void RewindMpeg();
    // Starts the file reader's pre-read thread for MPEG and WAVE files; the
    // player thread, not the caller, waits for its first block.
    void StartPreread();

    CPrereadFileReader m_reader;  // MPEG and WAVE files
    CMp3Decoder m_mp3;            // also for MPEG streams
    MpegFileInfo m_mpegInfo{};

    // ---- Ogg Vorbis files (OggPlayback.cpp) ----
    BOOL OpenOggFile(LPCWSTR path);
    int DecodeOggFile();
    BOOL SeekOgg(int ms, int64_t* sample);  // both locks held
    void RewindOgg();
    BOOL GetOggTag(TagRecord* tag);
    static BOOL GetOggFileTag(LPCWSTR path, TagRecord* tag);
    std::unique_ptr<COggFileDecoder> m_oggFile;

    // ---- RIFF WAVE files (WavePlayback.cpp), read through m_reader ----
    BOOL OpenWaveFile(LPCWSTR path);
    int DecodeWaveFile();
    BOOL SeekWave(int ms, int64_t* sample);  // both locks held
    void RewindWave();
    CWaveFile m_wave;

    // ---- decoder plug-ins (PlugInPlayback.cpp) ----
    void LoadPlugIns();
    void FreePlugIns();
    BOOL OpenPlugInFile(LPCWSTR path);
    int DecodePlugInFile();
    BOOL SeekPlugIn(int ms, int64_t* sample);  // both locks held
    CPlugInHost m_plugIns;
};

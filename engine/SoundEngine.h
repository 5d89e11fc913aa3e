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
#include <memory>

#include "BassBoostEffect.h"
#include "ChorusEffect.h"
#include "DelayEffect.h"
#include "EngineLock.h"
#include "EngineTypes.h"
#include "PcmSource.h"
#include "SurroundEffect.h"
#include "WaveOutput.h"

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
    EnginePlayState GetPlayState() const { return (EnginePlayState)m_playState.load(); }
    void GetFormatInfo(AudioFormatInfo* info) const;

    // ---- settings ----
    void SetWindow(HWND hwnd) { m_window = hwnd; }
    void SetCallback(EngineStateCallback callback, void* user);
    void SetEqualizer(const EqualizerSettings& settings);
    void GetEqualizer(EqualizerSettings* settings) const;
    void SetEffect(EffectKind kind, const EffectParams& params);
    void GetEffect(EffectKind kind, EffectParams* params) const;
    void SetBassBoost(int level) { m_bassBoost.SetLevel(level); }
    int GetBassBoost() const { return m_bassBoost.GetLevel(); }
    BOOL SetOutputOptions(const OutputOptions& options);
    void GetOutputOptions(OutputOptions* options) const { *options = m_options; }
    void CloseOutput();
    void GetBufferInfo(int* outputBytes, int* outputQueuedBytes, int* streamBytes, int* streamFilledBytes);
    BOOL SetStreamSettings(const StreamSettings& settings);
    void GetStreamSettings(StreamSettings* settings) const { *settings = m_streamSettings; }
    EngineStreamState GetStreamState() const { return (EngineStreamState)m_streamState.load(); }
    void ApplyVolume() { m_output.SetVolume(); }
    void TakePicture(void** data, int* size, int* format);
    void FreePicture();

    CEngineLock& ApiLock() { return m_apiLock; }
    EngineSourceType GetSourceType() const { return (EngineSourceType)m_sourceType.load(); }

    // ---- player thread ----
    static DWORD PlayerThreadProc(LPVOID param);
    void PlayFile();
    BOOL PrepareOutput();
    BOOL FinishPlayback(BOOL drain, BOOL error);
    void WriteOutput(WAVEHDR* buffer, int length);
    void ApplyPreamp(BYTE* data, int length);
    void SetPlayState(EnginePlayState state, int errorFlag);
    void PostNotify(UINT message, void* data);

private:
    // The decode loop of a generated PCM source (0 end, 1 stop, 2 error).
    int DecodePcmSource();
    // After a seek, on the player thread with the decode lock held.
    void FlushAfterSeek();
    // Back to the start of the source after playback ended (decode lock held).
    void RewindSource();
    void CloseSource();
    int BitsPerSample() const;
    // Waits up to ms; TRUE when the stop flag was raised meanwhile.
    BOOL WaitStopped(DWORD ms);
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
    std::atomic<EngineStateCallback> m_callback{nullptr};
    std::atomic<void*> m_callbackUser{nullptr};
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
    // The format record: for MPEG the fields of its frame header; other
    // sources set only channels, sample rate and bit rate.
    struct FormatRecord {
        int32_t mpegVersion;
        int32_t mpegLayer;
        int32_t channels;
        int32_t sampleRate;
        int32_t bitrateKbps;
        int32_t frameBytes;
        int32_t samplesPerFrame;
    };
    FormatRecord m_format{};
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
    // prebuffer) between the player thread and TogglePause; taken last.
    CEngineLock m_pauseLock;

    std::unique_ptr<CPcmSource> m_pcmSource;
};

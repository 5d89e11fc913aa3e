// WaveOutput.h: the engine's PCM output over waveOut.
//
// The player thread takes free buffers, fills them and writes them back; the
// output queues them on the device, counts what was written and played (the
// engine's position comes from it), applies the fade-in and the software
// gain, and finds silence for the engine's silence rules.
//
// Direct mode: each engine buffer is itself a device buffer. Feeder mode: a
// time-critical feeder thread copies the engine buffers into eight device
// buffers of half the size. It queues engine audio only (a buffer that the
// engine's last bytes leave part-filled is completed with silence): while
// the engine has nothing, the device plays its own silence, and audio that
// comes later starts at once instead of behind queued silence. The device
// wakes the feeder itself, through an event it sets once half of the device
// buffers are back (no thread in between); after a track's end the device
// and its buffers may go to the tail closer (TailCloser.h) to play that end.
//
// Lock order: device lock, then buffer lock. The buffer lock guards the queue
// counters, indexes and the free-buffer event; the device lock guards the
// device calls, the fade-in and, in feeder mode, the device buffers.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "FeederRing.h"
#include "mm/MMSystem.h"
#include "kernel/KernelObject.h"
#include "kernel/Sync.h"
#include "kernel/WinTypes.h"

class CWaveOutput {
public:
    // Longest queue accepted; longer requests are cut to it.
    static constexpr int kMaxBufferMs = 10000;
    static constexpr int kDeviceBufferCount = FeederRing::kCount;
    static constexpr int kOpenAttempts = 10;
    static constexpr int kFadeInMs = 750;

    CWaveOutput();
    ~CWaveOutput();
    CWaveOutput(const CWaveOutput&) = delete;
    CWaveOutput& operator=(const CWaveOutput&) = delete;

    // FALSE while a device is open or when bufferMs is below 10.
    BOOL Configure(int bufferMs, BOOL feederThread, BOOL fadeIn);
    void GetConfiguration(int* bufferMs, BOOL* feederThread, BOOL* fadeIn) const;
    // An event (manual reset) that, once set, ends the waits of the output:
    // the busy retries of Open and GetFreeBuffer. The engine passes its stop
    // event so that stopping never waits for the device.
    void SetAbortEvent(HANDLE abortEvent) { m_abortEvent = abortEvent; }

    // Opens the device for this format, or keeps it when it is open with the
    // same format; allocates the buffers. FALSE: no device, busy through ten
    // attempts, format refused, no memory, no feeder thread, or aborted.
    BOOL Open(int channels, int sampleRate, int bits);
    // Waits for a free engine buffer; null when the abort event is set or no
    // buffers exist. The buffer's dwBufferLength is the buffer size.
    WAVEHDR* GetFreeBuffer();
    // Queues a filled engine buffer of dwBytesRecorded bytes (whole frames).
    // A length of 0 gives the buffer back unplayed.
    void Write(WAVEHDR* header);
    // Holds or restarts the output: the device keeps what it holds (in
    // feeder mode its buffers too) and plays it first at the restart.
    void Pause(BOOL pause);
    // Holds the engine's audio until the prebuffer share is queued (a
    // Pause(FALSE) restarts); in feeder mode the device plays on what it holds.
    void HoldForPrebuffer();
    // Drops everything queued, zeroes the counters and re-arms the fade-in;
    // the device is left paused. In feeder mode what the device buffers
    // already hold still plays, unless the device is closed or paused.
    void Reset();
    // End of playback: feeder mode resets, direct mode closes. Called at a
    // natural end (or an error), after the engine's drain: everything
    // written has reached the device. In feeder mode the device buffers may
    // still hold the end of it; the device keeps playing, and a Close that
    // follows lets that end play out (on the tail closer's thread), unless
    // DropTail came in between.
    void Stop();
    // The user stopped playback: a Close need not wait for the end of the
    // audio that the device buffers still hold.
    void DropTail();
    // Closes the output at once. In feeder mode after a Stop, the device
    // with what it holds of the engine's audio (at most its eight buffers)
    // goes to the tail closer, which closes it once that has played: no
    // caller waits for audio to play out here.
    void Close();
    // When the device is open with another format: waits for the end of the
    // audio it still holds, and for the tail closer to close the devices
    // handed to it, so that the Open of this format that follows closes the
    // device at once and opens the next one after every other is gone. The
    // player thread waits here without the engine's API lock, which the UI
    // thread must never wait for while audio plays; the abort event ends it.
    void PlayOutTailBefore(int channels, int sampleRate, int bits);

    // Samples per channel played (direct) or handed to the device (feeder)
    // since open or reset.
    uint64_t GetPlayedSamples();
    uint64_t GetWrittenSamples() const { return m_samplesWritten.load(); }
    // Frames the device itself has consumed since open or its last reset;
    // in feeder mode this includes the silence played in gaps.
    uint64_t GetDevicePosition();
    BOOL IsDrained();
    int64_t GetQueuedSamples();
    // Buffer size * count and buffer size * queued; 0 and 0 without buffers.
    void GetBufferInfo(int* totalBytes, int* queuedBytes);
    BOOL AllBuffersQueued();
    // The player thread is woken to fill every free buffer now, not only once
    // half of them are free (a resume waits for the queue to be full again).
    void RefillNow();
    int GetBufferSize() const { return m_bufferSize; }
    int GetBufferCount() const { return m_bufferCount; }
    BOOL IsOpen() const { return m_device != nullptr; }
    BOOL IsFeederMode() const { return m_feederThread; }

    // No fade-in for what is written next (the start of a file).
    void CancelFadeIn();
    // Software preamp on PCM of the open format, Q8 (256 = unity).
    void ApplyGain(BYTE* data, int length, int gain) const;
    // Silent bytes at the start (fromStart) or the end of PCM of the open
    // format: frames whose every sample is 128 (8-bit) or within -16..16
    // (16-bit). Other widths have no silence.
    int CountSilence(BOOL fromStart, const BYTE* data, int length) const;
    // Applies the process-wide engine volume to the open device.
    void SetVolume();

    // The device's block align (bytes per frame), 0 while closed.
    int GetBlockAlign() const { return m_format.wf.nBlockAlign; }

    static void CALLBACK WaveOutDirectCallback(HWAVEOUT hwo, UINT msg, DWORD_PTR instance, DWORD_PTR param1,
                                               DWORD_PTR param2);
    static DWORD FeederThreadProc(LPVOID param);

private:
    BOOL AllocateBuffers();
    void FreeBuffers();
    // Buffer lock held: every engine buffer counts as free again, from the
    // first on, and whoever waits for one is let go.
    void EmptyQueue();
    BOOL StartFeeder();
    void StopFeederThread();
    void FeedDevice();
    // Buffer lock held: lets a feeder that waits for audio look again.
    void WakeStarvedFeeder();
    void ArmFadeIn();
    void ApplyFadeIn(BYTE* data, int length);
    void CloseLocked();
    BOOL WaitAborted(DWORD ms);
    // Feeder mode, after a Stop: waits (a bounded time, ended by the abort
    // event) until the device has played the last frame of engine audio
    // handed to it.
    void PlayOutTail();
    // The longest a device may take to play what its buffers hold.
    DWORD TailCapMs() const;

    int m_bufferMs = 500;
    std::atomic<HWAVEOUT> m_device{nullptr};
    HANDLE m_freeEvent = nullptr;  // manual reset: set while an engine buffer is free
    std::vector<WAVEHDR> m_headers;
    int m_bufferCount = 8;
    int m_queued = 0;  // engine buffers written and not yet returned
    int m_next = 0;    // the engine buffer handed out next
    std::vector<BYTE> m_memory;
    int m_bufferSize = 16384;
    std::atomic<uint64_t> m_samplesWritten{0};
    CRITICAL_SECTION m_bufferLock;
    CRITICAL_SECTION m_deviceLock;
    PCMWAVEFORMAT m_format{};
    BOOL m_fadeIn = FALSE;
    int64_t m_fadeStep = 0;  // 16.16
    int64_t m_fadeGain = 0;  // 16.16
    int64_t m_fadeFramesLeft = 0;

    // Feeder mode.
    std::atomic<bool> m_feederPause{false};
    std::atomic<uint64_t> m_playedSamples{0};
    BOOL m_feederThread = FALSE;
    // The device buffers; the ring's event (manual reset: set while a device
    // buffer is free or the feeder is woken) is also m_feederEvent.
    std::unique_ptr<FeederRing> m_ring;
    HANDLE m_feederEvent = nullptr;
    HANDLE m_feederQuit = nullptr;
    HANDLE m_feederHandle = nullptr;
    DWORD m_feederId = 0;
    int m_feedIndex = 0;            // the engine buffer the feeder copies from next
    std::vector<int> m_copyPos;     // per engine buffer: bytes already copied
    // Under the buffer lock: the feeder found nothing to play and waits for
    // a write or a restart, which set the feeder event.
    bool m_feederStarved = false;
    int m_nextDevice = 0;
    int m_deviceBufferSize = 0;
    // Under the device lock: frames written to the device since it opened,
    // the device frame just after the last one of engine audio, and whether
    // Close lets that audio play first (set by Stop, cleared by DropTail).
    uint64_t m_deviceFramesWritten = 0;
    uint64_t m_engineAudioEnd = 0;
    bool m_playOutTail = false;
    // Under the device lock: the device itself is paused.
    bool m_devicePaused = false;

    HANDLE m_abortEvent = nullptr;
};

// WaveOutput.cpp: the engine's PCM output over waveOut, direct and feeder mode.
#include "WaveOutput.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#include "EffectMath.h"
#include "EngineApi.h"
#include "EngineFaults.h"
#include "TailCloser.h"
#include "kernel/Thread.h"
#include "kernel/Time.h"
#include "mm/WaveOut.h"
#include "mm/WaveOutFaults.h"
#include "mm/WaveOutFaults.h"

namespace {

// Holds a CRITICAL_SECTION for a scope.
class CSectionLock {
public:
    explicit CSectionLock(CRITICAL_SECTION& cs) : m_cs(cs) { EnterCriticalSection(&m_cs); }
    ~CSectionLock() { LeaveCriticalSection(&m_cs); }
    CSectionLock(const CSectionLock&) = delete;
    CSectionLock& operator=(const CSectionLock&) = delete;

private:
    CRITICAL_SECTION& m_cs;
};

using effectmath::Lim16;
using effectmath::Load16;
using effectmath::Store16;

// Bytes of one buffer that holds about 93 ms: by rate, doubled for stereo and
// again for samples wider than 8 bits, cut to whole frames.
int BufferSizeFor(int base, int channels, int bits, int blockAlign) {
    int size = base;
    if (channels > 1) size *= 2;
    if (bits > 8) size *= 2;
    if (blockAlign > 0) size -= size % blockAlign;
    return size > 0 ? size : blockAlign;
}

std::atomic<bool> g_holdBusyRetries{false};

}  // namespace

void vell::test::HoldBusyRetries(bool hold) { g_holdBusyRetries = hold; }
void vell::test::HoldTail(HANDLE reached) { CTailCloser::HoldTails(reached); }
void vell::test::WaitOutputsClosed() {
    CTailCloser::Instance().WaitIdle();
    vell::WaveOutWaitDeviceThread();
}

CWaveOutput::CWaveOutput() {
    InitializeCriticalSection(&m_bufferLock);
    InitializeCriticalSection(&m_deviceLock);
}

CWaveOutput::~CWaveOutput() {
    Close();
    if (m_freeEvent) CloseHandle(m_freeEvent);
    DeleteCriticalSection(&m_deviceLock);
    DeleteCriticalSection(&m_bufferLock);
}

BOOL CWaveOutput::Configure(int bufferMs, BOOL feederThread, BOOL fadeIn) {
    CSectionLock device(m_deviceLock);
    if (m_device || bufferMs < 10) return FALSE;
    m_bufferMs = std::min(bufferMs, kMaxBufferMs);
    m_feederThread = feederThread ? TRUE : FALSE;
    m_fadeIn = fadeIn ? TRUE : FALSE;
    return TRUE;
}

void CWaveOutput::GetConfiguration(int* bufferMs, BOOL* feederThread, BOOL* fadeIn) const {
    if (bufferMs) *bufferMs = m_bufferMs;
    if (feederThread) *feederThread = m_feederThread;
    if (fadeIn) *fadeIn = m_fadeIn;
}

BOOL CWaveOutput::WaitAborted(DWORD ms) {
    if (!m_abortEvent) {
        Sleep(ms);
        return FALSE;
    }
    return WaitForSingleObject(m_abortEvent, ms) == WAIT_OBJECT_0;
}

BOOL CWaveOutput::Open(int channels, int sampleRate, int bits) {
    if (waveOutGetNumDevs() == 0) {
        Close();
        return FALSE;
    }
    {
        CSectionLock device(m_deviceLock);
        if (m_device && m_format.wf.nChannels == channels && (int)m_format.wf.nSamplesPerSec == sampleRate &&
            m_format.wBitsPerSample == bits)
            return TRUE;
    }
    // Close waits for a feeder thread, which needs the device lock.
    Close();
    CSectionLock device(m_deviceLock);
    if (channels < 1 || channels > 8 || sampleRate < 1 || (bits != 8 && bits != 16 && bits != 24 && bits != 32))
        return FALSE;

    int blockAlign = channels * bits / 8;
    int base = sampleRate <= 11025 ? 1024 : sampleRate <= 22050 ? 2048 : 4096;
    m_bufferSize = BufferSizeFor(base, channels, bits, blockAlign);
    m_format.wf.wFormatTag = WAVE_FORMAT_PCM;
    m_format.wf.nChannels = (WORD)channels;
    m_format.wf.nSamplesPerSec = (DWORD)sampleRate;
    m_format.wf.nAvgBytesPerSec = (DWORD)((int64_t)sampleRate * blockAlign);
    m_format.wf.nBlockAlign = (WORD)blockAlign;
    m_format.wBitsPerSample = (WORD)bits;

    WAVEFORMATEX wfx{};
    std::memcpy(&wfx, &m_format, sizeof m_format);
    wfx.cbSize = 0;
    // Feeder mode: the device sets the ring's event as a batch of its buffers
    // comes back, which wakes the feeder directly, with no thread between.
    if (m_feederThread) {
        try {
            m_ring = std::make_unique<FeederRing>();
        } catch (const std::bad_alloc&) {
            return FALSE;
        }
        m_ring->event = m_feederEvent = CreateEvent(nullptr, TRUE, TRUE, nullptr);
        if (!m_feederEvent) {
            CloseLocked();
            return FALSE;
        }
    }
    const DWORD_PTR target = m_feederThread ? (DWORD_PTR)m_feederEvent : (DWORD_PTR)&WaveOutDirectCallback;
    const DWORD kind = m_feederThread ? CALLBACK_EVENT : CALLBACK_FUNCTION;
    for (int attempt = 1; attempt <= kOpenAttempts; ++attempt) {
        HWAVEOUT hwo = nullptr;
        MMRESULT r = waveOutOpen(&hwo, WAVE_MAPPER, &wfx, target, 0, kind);
        if (r == MMSYSERR_NOERROR) {
            m_device = hwo;
            SetVolume();
            m_feederPause = false;
            m_devicePaused = false;
            m_samplesWritten = 0;
            if (!AllocateBuffers() || (m_feederThread && !StartFeeder())) {
                CloseLocked();
                return FALSE;
            }
            if (m_fadeIn) ArmFadeIn();
            return TRUE;
        }
        // Another program holds the device: it is often let go within a moment.
        if (r != MMSYSERR_ALLOCATED || attempt == kOpenAttempts) break;
        if (WaitAborted(g_holdBusyRetries && m_abortEvent ? INFINITE : 100)) break;
    }
    CloseLocked();
    return FALSE;
}

BOOL CWaveOutput::AllocateBuffers() {
    CSectionLock buffers(m_bufferLock);
    if (!m_headers.empty()) return TRUE;
    // 64-bit: ms * bytes per second overflows 32 bits for long queues.
    int64_t count = ((int64_t)m_bufferMs * m_format.wf.nAvgBytesPerSec / m_bufferSize) / 1000 + 1;
    if (count - 1 == 0) count = 2;
    try {
        m_memory.assign((size_t)count * (size_t)m_bufferSize, 0);
        m_headers.assign((size_t)count, WAVEHDR{});
        m_copyPos.assign((size_t)count, 0);
    } catch (const std::bad_alloc&) {
        m_memory.clear();
        m_headers.clear();
        m_copyPos.clear();
        return FALSE;
    }
    m_bufferCount = (int)count;
    for (int i = 0; i < m_bufferCount; ++i) {
        WAVEHDR& h = m_headers[(size_t)i];
        h.lpData = (LPSTR)&m_memory[(size_t)i * (size_t)m_bufferSize];
        h.dwBufferLength = (DWORD)m_bufferSize;
        if (!m_feederThread) {
            h.dwUser = (DWORD_PTR)this;
            waveOutPrepareHeader(m_device, &h, sizeof h);
        }
    }
    if (!m_freeEvent) m_freeEvent = CreateEvent(nullptr, TRUE, TRUE, nullptr);
    EmptyQueue();
    return m_freeEvent != nullptr;
}

void CWaveOutput::FreeBuffers() {
    CSectionLock buffers(m_bufferLock);
    m_headers.clear();
    m_memory.clear();
    m_copyPos.clear();
    EmptyQueue();  // whoever still waits for a buffer finds none
}

void CWaveOutput::EmptyQueue() {
    m_queued = 0;
    m_next = 0;
    m_feedIndex = 0;
    if (m_freeEvent) SetEvent(m_freeEvent);
}

BOOL CWaveOutput::StartFeeder() {
    int base = m_format.wf.nSamplesPerSec <= 11025 ? 512 : m_format.wf.nSamplesPerSec <= 22050 ? 1024 : 2048;
    int size = base * m_format.wf.nChannels;
    if (m_format.wBitsPerSample > 8) size *= 2;
    size -= size % m_format.wf.nBlockAlign;
    if (size <= 0) size = m_format.wf.nBlockAlign;
    m_deviceBufferSize = size;
    BYTE silence = m_format.wBitsPerSample == 8 ? 128 : 0;
    try {
        m_ring->memory.assign((size_t)size * kDeviceBufferCount, silence);
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    for (int i = 0; i < kDeviceBufferCount; ++i) {
        WAVEHDR& h = m_ring->headers[i];
        h = WAVEHDR{};
        h.lpData = (LPSTR)&m_ring->memory[(size_t)i * (size_t)size];
        h.dwBufferLength = (DWORD)size;
        waveOutPrepareHeader(m_device, &h, sizeof h);
    }
    m_nextDevice = 0;
    m_deviceFramesWritten = 0;
    m_engineAudioEnd = 0;
    m_playOutTail = false;
    m_feedIndex = 0;
    m_playedSamples = 0;
    m_feederStarved = false;
    SetEvent(m_feederEvent);
    m_feederQuit = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    if (!m_feederQuit) return FALSE;
    m_feederHandle = CreateThread(nullptr, 0, FeederThreadProc, this, CREATE_SUSPENDED, &m_feederId);
    if (!m_feederHandle) return FALSE;
    SetThreadPriority(m_feederHandle, THREAD_PRIORITY_TIME_CRITICAL);
    CeSetThreadPriority(m_feederHandle, 160);
    ResumeThread(m_feederHandle);
    return TRUE;
}

DWORD CWaveOutput::FeederThreadProc(LPVOID param) {
    static_cast<CWaveOutput*>(param)->FeedDevice();
    return 0;
}

void CWaveOutput::FeedDevice() {
    const HANDLE waits[2] = {m_feederQuit, m_feederEvent};
    const BYTE silence = m_format.wBitsPerSample == 8 ? 128 : 0;
    const int blockAlign = m_format.wf.nBlockAlign;
    // The ring stays while this thread runs: it is handed over or freed only
    // after the thread has ended.
    FeederRing& ring = *m_ring;
    for (;;) {
        if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0 + 1) return;
        // The device returns its buffers in order and only this thread
        // queues them, so the next one to fill is free once the device has
        // returned it. The device sets the event once a batch has come back
        // (or the engine wakes this thread): a wake with the next buffer
        // still queued waits for the next batch.
        if (std::atomic_ref<DWORD>(ring.headers[m_nextDevice].dwFlags).load() & WHDR_INQUEUE) {
            ResetEvent(m_feederEvent);
            // A batch that came back between the look and the reset must not be lost.
            if (!(std::atomic_ref<DWORD>(ring.headers[m_nextDevice].dwFlags).load() & WHDR_INQUEUE))
                SetEvent(m_feederEvent);
            continue;
        }
        CSectionLock device(m_deviceLock);
        if (!m_device) return;
        const int i = m_nextDevice;
        WAVEHDR& dh = ring.headers[i];
        BYTE* out = (BYTE*)dh.lpData;
        int filled = 0;
        int audioEnd = 0;  // bytes of this buffer up to the last engine byte
        while (filled < m_deviceBufferSize) {
            EnterCriticalSection(&m_bufferLock);
            bool empty = m_queued == 0 || m_feederPause.load() || m_headers.empty();
            if (empty && filled == 0) {
                // Nothing to play: the buffer stays free and the feeder waits
                // for the engine's next write or restart. A buffer of silence
                // queued now would only delay the audio that comes next by
                // its length (the device plays silence by itself when it has
                // nothing), and keep this thread and the device's waking.
                m_feederStarved = true;
                ResetEvent(m_feederEvent);
                LeaveCriticalSection(&m_bufferLock);
                break;
            }
            if (empty) {
                LeaveCriticalSection(&m_bufferLock);
                // The end of the engine's audio: the rest of the buffer is silence.
                std::memset(out + filled, silence, (size_t)(m_deviceBufferSize - filled));
                filled = m_deviceBufferSize;
                break;
            }
            WAVEHDR& eh = m_headers[(size_t)m_feedIndex];
            int& pos = m_copyPos[(size_t)m_feedIndex];
            int n = std::min(m_deviceBufferSize - filled, (int)eh.dwBytesRecorded - pos);
            if (n > 0) {
                std::memcpy(out + filled, eh.lpData + pos, (size_t)n);
                filled += n;
                audioEnd = filled;
                pos += n;
                m_playedSamples += (uint64_t)(n / blockAlign);
            }
            if (pos >= (int)eh.dwBytesRecorded) {
                pos = 0;
                m_feedIndex = (m_feedIndex + 1) % m_bufferCount;
                --m_queued;
                // The player thread refills in batches: woken once half the
                // engine buffers are free, it decodes them in one go (its
                // decoder's tables still in the cache) instead of waking for
                // each one; the other half is still queued ahead of the device.
                if (m_queued <= m_bufferCount / 2) SetEvent(m_freeEvent);
            }
            LeaveCriticalSection(&m_bufferLock);
        }
        if (filled == 0) continue;
        dh.dwBufferLength = (DWORD)m_deviceBufferSize;
        if (waveOutWrite(m_device, &dh, sizeof dh) != MMSYSERR_NOERROR) {
            // Not queued: it stays free, and stays the next one to fill.
            SetEvent(m_feederEvent);
            continue;
        }
        if (audioEnd > 0) m_engineAudioEnd = m_deviceFramesWritten + (uint64_t)(audioEnd / blockAlign);
        m_deviceFramesWritten += (uint64_t)(m_deviceBufferSize / blockAlign);
        m_nextDevice = (m_nextDevice + 1) % kDeviceBufferCount;
    }
}

void CWaveOutput::WakeStarvedFeeder() {
    if (!m_feederStarved) return;
    m_feederStarved = false;
    if (m_feederEvent) SetEvent(m_feederEvent);
}

void CALLBACK CWaveOutput::WaveOutDirectCallback(HWAVEOUT, UINT msg, DWORD_PTR, DWORD_PTR param1, DWORD_PTR) {
    if (msg != WOM_DONE) return;
    auto* self = reinterpret_cast<CWaveOutput*>(reinterpret_cast<WAVEHDR*>(param1)->dwUser);
    CSectionLock buffers(self->m_bufferLock);
    if (self->m_queued > 0) --self->m_queued;
    SetEvent(self->m_freeEvent);
}

WAVEHDR* CWaveOutput::GetFreeBuffer() {
    for (;;) {
        HANDLE waits[2] = {m_abortEvent, m_freeEvent};
        if (!m_freeEvent) return nullptr;
        DWORD r = m_abortEvent ? WaitForMultipleObjects(2, waits, FALSE, INFINITE)
                               : WaitForSingleObject(m_freeEvent, INFINITE) + 1;
        if (r != WAIT_OBJECT_0 + 1) return nullptr;
        CSectionLock buffers(m_bufferLock);
        if (m_headers.empty()) return nullptr;
        if (m_queued < m_bufferCount) {
            WAVEHDR* h = &m_headers[(size_t)m_next];
            h->dwBufferLength = (DWORD)m_bufferSize;
            h->dwBytesRecorded = 0;
            return h;
        }
        ResetEvent(m_freeEvent);
    }
}

void CWaveOutput::Write(WAVEHDR* header) {
    if (!header) return;
    int length = (int)header->dwBytesRecorded;
    if (length <= 0 || !m_device) {
        CSectionLock buffers(m_bufferLock);
        if (m_freeEvent) SetEvent(m_freeEvent);
        return;
    }
    const int blockAlign = m_format.wf.nBlockAlign;
    {
        // A buffer taken before a reset is not the one due next: drop it.
        CSectionLock buffers(m_bufferLock);
        if (m_headers.empty() || header != &m_headers[(size_t)m_next]) {
            if (m_freeEvent) SetEvent(m_freeEvent);
            return;
        }
    }
    if (m_feederThread) {
        {
            CSectionLock device(m_deviceLock);
            ApplyFadeIn((BYTE*)header->lpData, length);
        }
        CSectionLock buffers(m_bufferLock);
        m_copyPos[(size_t)m_next] = 0;
        if (++m_queued >= m_bufferCount) ResetEvent(m_freeEvent);
        m_next = (m_next + 1) % m_bufferCount;
        m_samplesWritten += (uint64_t)(length / blockAlign);
        WakeStarvedFeeder();
        return;
    }
    CSectionLock device(m_deviceLock);
    if (!m_device) return;
    ApplyFadeIn((BYTE*)header->lpData, length);
    header->dwBufferLength = (DWORD)length;
    {
        // Counted before the write: the buffer may come back at once.
        CSectionLock buffers(m_bufferLock);
        if (++m_queued >= m_bufferCount) ResetEvent(m_freeEvent);
        m_next = (m_next + 1) % m_bufferCount;
        m_samplesWritten += (uint64_t)(length / blockAlign);
    }
    if (waveOutWrite(m_device, header, sizeof *header) != MMSYSERR_NOERROR) {
        CSectionLock buffers(m_bufferLock);
        --m_queued;
        m_next = (m_next + m_bufferCount - 1) % m_bufferCount;
        m_samplesWritten -= (uint64_t)(length / blockAlign);
        SetEvent(m_freeEvent);
    }
}

void CWaveOutput::Pause(BOOL pause) {
    if (!m_device) return;
    // The feeder stops before the device: what it queues next waits behind
    // what the device holds, which plays first at the restart.
    if (m_feederThread && pause) m_feederPause = true;
    {
        CSectionLock device(m_deviceLock);
        if (!m_device) return;
        if (pause)
            waveOutPause(m_device);
        else
            waveOutRestart(m_device);
        m_devicePaused = pause != FALSE;
    }
    if (m_feederThread && !pause) {
        m_feederPause = false;
        CSectionLock buffers(m_bufferLock);
        WakeStarvedFeeder();
    }
}

void CWaveOutput::HoldForPrebuffer() {
    if (!m_device) return;
    // In feeder mode the device may still play the end of the previous
    // track: only the feeder waits, so that end is not held up.
    if (m_feederThread) {
        m_feederPause = true;
        return;
    }
    CSectionLock device(m_deviceLock);
    if (m_device) waveOutPause(m_device);
    m_devicePaused = true;
}

void CWaveOutput::Reset() {
    CSectionLock device(m_deviceLock);
    if (!m_device) return;
    if (m_feederThread) {
        m_feederPause = true;  // silence until the engine restarts the output
        if (m_devicePaused) {
            // What a paused device holds would play at the restart, ahead
            // of the new audio: it goes now.
            waveOutReset(m_device);
            m_deviceFramesWritten = 0;
            m_engineAudioEnd = 0;
        }
        CSectionLock buffers(m_bufferLock);
        m_samplesWritten = 0;
        EmptyQueue();
        m_playedSamples = 0;
        std::fill(m_copyPos.begin(), m_copyPos.end(), 0);
    } else {
        waveOutPause(m_device);
        waveOutReset(m_device);  // every queued buffer comes back before it returns
        CSectionLock buffers(m_bufferLock);
        m_samplesWritten = 0;
        EmptyQueue();
        waveOutPause(m_device);
    }
    if (m_fadeIn) ArmFadeIn();
}

void CWaveOutput::Stop() {
    if (!m_feederThread) {
        Close();
        return;
    }
    CSectionLock device(m_deviceLock);
    Reset();
    m_playOutTail = true;
}

void CWaveOutput::DropTail() {
    CSectionLock device(m_deviceLock);
    m_playOutTail = false;
}

void CWaveOutput::PlayOutTailBefore(int channels, int sampleRate, int bits) {
    {
        CSectionLock device(m_deviceLock);
        if (m_device && m_format.wf.nChannels == channels && (int)m_format.wf.nSamplesPerSec == sampleRate &&
            m_format.wBitsPerSample == bits)
            return;
    }
    PlayOutTail();
    // A device handed to the tail closer may still play the end of a track
    // (of this engine or of one released before): the next device opens
    // once it is closed, so that two never play at once.
    const HANDLE idle = CTailCloser::Instance().IdleEvent();
    if (m_abortEvent) {
        const HANDLE waits[2] = {m_abortEvent, idle};
        WaitForMultipleObjects(2, waits, FALSE, INFINITE);
    } else {
        WaitForSingleObject(idle, INFINITE);
    }
}

void CWaveOutput::PlayOutTail() {
    const DWORD start = GetTickCount();
    for (;;) {
        int32_t left = 0;
        int rate = 0;
        DWORD capMs = 0;
        bool held;
        {
            CSectionLock device(m_deviceLock);
            if (!m_device || !m_feederThread || !m_playOutTail) return;
            held = CTailCloser::HeldTails() && m_abortEvent;
            rate = (int)m_format.wf.nSamplesPerSec;
            capMs = TailCapMs();
            MMTIME t{};
            t.wType = TIME_SAMPLES;
            if (waveOutGetPosition(m_device, &t, sizeof t) != MMSYSERR_NOERROR) return;
            // The device counts in 32 bits from its open; what is left is far
            // below that, so the difference of the low words tells it.
            left = (int32_t)((uint32_t)m_engineAudioEnd - t.u.sample);
        }
        if (held) {
            // A test holds the tail unplayed: only the abort ends the wait.
            SetEvent(CTailCloser::HeldTails());
            WaitAborted(INFINITE);
            return;
        }
        const DWORD waited = GetTickCount() - start;
        if (left <= 0 || waited >= capMs) return;
        if (WaitAborted(std::min<DWORD>((DWORD)((int64_t)left * 1000 / rate) + 1, capMs - waited))) return;
    }
}

void CWaveOutput::StopFeederThread() {
    HANDLE thread = nullptr;
    {
        CSectionLock device(m_deviceLock);
        thread = m_feederHandle;
        m_feederHandle = nullptr;
        if (m_feederQuit) SetEvent(m_feederQuit);
    }
    if (!thread) return;
    // Every wait of the feeder watches the quit event, so it ends promptly.
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
}

DWORD CWaveOutput::TailCapMs() const {
    // The eight device buffers at most, and a second for a device that is late.
    return (DWORD)((uint64_t)kDeviceBufferCount * (uint64_t)m_deviceBufferSize * 1000 / m_format.wf.nAvgBytesPerSec) +
           1000;
}

void CWaveOutput::Close() {
    StopFeederThread();
    CSectionLock device(m_deviceLock);
    CloseLocked();
}

// With the device lock held and no feeder thread running (Close ends it
// first; Open fails only before the feeder starts).
void CWaveOutput::CloseLocked() {
    HWAVEOUT dev = m_device;
    if (dev) {
        // A stop (the abort event) cuts the end as well.
        const bool stopping = m_abortEvent && WaitForSingleObject(m_abortEvent, 0) == WAIT_OBJECT_0;
        if (m_feederThread && m_playOutTail && m_ring && !stopping) {
            // The end of the last track still plays: the device goes to the
            // tail closer with its buffers, and this output is free at once.
            CTailCloser::Instance().Post(dev, std::move(m_ring), m_engineAudioEnd, (int)m_format.wf.nSamplesPerSec,
                                         TailCapMs());
        } else if (m_feederThread) {
            m_feederPause = true;
            waveOutReset(dev);
            if (m_ring)
                for (auto& h : m_ring->headers)
                    if (h.dwFlags & WHDR_PREPARED) waveOutUnprepareHeader(dev, &h, sizeof h);
            waveOutClose(dev);
        } else {
            waveOutPause(dev);
            waveOutReset(dev);
            {
                CSectionLock buffers(m_bufferLock);
                for (auto& h : m_headers)
                    if (h.dwFlags & WHDR_PREPARED) waveOutUnprepareHeader(dev, &h, sizeof h);
            }
            waveOutClose(dev);
        }
        m_device = nullptr;
    }
    {
        // A writer that wakes the feeder looks at the event under the buffer lock.
        CSectionLock buffers(m_bufferLock);
        m_feederEvent = nullptr;
    }
    m_ring.reset();  // closes the ring's event
    if (m_feederQuit) CloseHandle(m_feederQuit);
    m_feederQuit = nullptr;
    m_playOutTail = false;
    FreeBuffers();
    m_samplesWritten = 0;
    m_playedSamples = 0;
    m_fadeFramesLeft = 0;
    m_format = PCMWAVEFORMAT{};
}

uint64_t CWaveOutput::GetPlayedSamples() {
    if (!m_device) return 0;
    if (m_feederThread) return m_playedSamples.load();
    CSectionLock device(m_deviceLock);
    if (!m_device) return 0;
    MMTIME t{};
    t.wType = TIME_SAMPLES;
    if (waveOutGetPosition(m_device, &t, sizeof t) != MMSYSERR_NOERROR) return 0;
    // The device counts in 32 bits; what it still holds is far below that,
    // so the 64-bit count follows from the samples written.
    uint64_t written = m_samplesWritten.load();
    uint32_t behind = (uint32_t)written - t.u.sample;
    return behind > written ? 0 : written - behind;
}

uint64_t CWaveOutput::GetDevicePosition() {
    CSectionLock device(m_deviceLock);
    if (!m_device) return 0;
    MMTIME t{};
    t.wType = TIME_SAMPLES;
    return waveOutGetPosition(m_device, &t, sizeof t) == MMSYSERR_NOERROR ? t.u.sample : 0;
}

BOOL CWaveOutput::IsDrained() { return GetPlayedSamples() >= m_samplesWritten.load(); }

int64_t CWaveOutput::GetQueuedSamples() {
    int64_t q = (int64_t)m_samplesWritten.load() - (int64_t)GetPlayedSamples();
    return q > 0 ? q : 0;
}

void CWaveOutput::GetBufferInfo(int* totalBytes, int* queuedBytes) {
    CSectionLock buffers(m_bufferLock);
    bool any = !m_headers.empty();
    if (totalBytes) *totalBytes = any ? m_bufferSize * m_bufferCount : 0;
    if (queuedBytes) *queuedBytes = any ? m_bufferSize * m_queued : 0;
}

BOOL CWaveOutput::AllBuffersQueued() {
    CSectionLock buffers(m_bufferLock);
    return !m_headers.empty() && m_queued >= m_bufferCount;
}

void CWaveOutput::RefillNow() {
    CSectionLock buffers(m_bufferLock);
    if (m_freeEvent && m_queued < m_bufferCount) SetEvent(m_freeEvent);
}

void CWaveOutput::ArmFadeIn() {
    m_fadeFramesLeft = (int64_t)m_format.wf.nSamplesPerSec * kFadeInMs / 1000;
    m_fadeStep = m_fadeFramesLeft > 0 ? 1 + 65536 / m_fadeFramesLeft : 65536;
    m_fadeGain = 0;
}

void CWaveOutput::CancelFadeIn() {
    CSectionLock device(m_deviceLock);
    m_fadeFramesLeft = 0;
}

void CWaveOutput::ApplyFadeIn(BYTE* data, int length) {
    if (m_fadeFramesLeft <= 0) return;
    const int bits = m_format.wBitsPerSample;
    if (bits != 8 && bits != 16) return;
    const int channels = m_format.wf.nChannels;
    const int blockAlign = m_format.wf.nBlockAlign;
    for (int off = 0; off + blockAlign <= length && m_fadeFramesLeft > 0; off += blockAlign) {
        BYTE* p = data + off;
        for (int c = 0; c < channels; ++c) {
            if (bits == 16)
                Store16(p + 2 * c, (int32_t)((int64_t)Load16(p + 2 * c) * m_fadeGain / 65536));
            else
                p[c] = (BYTE)(m_fadeGain * ((int)p[c] - 128) / 65536 + 128);
        }
        m_fadeGain += m_fadeStep;
        --m_fadeFramesLeft;
        if (m_fadeGain > 65535) m_fadeFramesLeft = 0;
    }
}

void CWaveOutput::ApplyGain(BYTE* data, int length, int gain) const {
    if (gain == 256) return;
    const int bits = m_format.wBitsPerSample;
    if (bits == 16) {
        for (int i = 0; i + 1 < length; i += 2) Store16(data + i, Lim16(((int64_t)gain * Load16(data + i)) >> 8));
    } else if (bits == 8) {
        for (int i = 0; i < length; ++i) {
            int64_t v = (((int64_t)gain * ((int)data[i] - 128)) >> 8) + 128;
            data[i] = (BYTE)(v < 0 ? 0 : v > 255 ? 255 : v);
        }
    }
}

int CWaveOutput::CountSilence(BOOL fromStart, const BYTE* data, int length) const {
    const int bits = m_format.wBitsPerSample;
    const int channels = m_format.wf.nChannels;
    const int blockAlign = m_format.wf.nBlockAlign;
    if ((bits != 8 && bits != 16) || blockAlign <= 0 || length < blockAlign) return 0;
    const int frames = length / blockAlign;
    auto silent = [&](int frame) {
        const BYTE* p = data + (size_t)frame * blockAlign;
        for (int c = 0; c < channels; ++c) {
            if (bits == 8) {
                if (p[c] != 128) return false;
            } else {
                int s = Load16(p + 2 * c);
                if (s < -16 || s > 16) return false;
            }
        }
        return true;
    };
    int count = 0;
    if (fromStart) {
        while (count < frames && silent(count)) ++count;
    } else {
        while (count < frames && silent(frames - 1 - count)) ++count;
    }
    return count * blockAlign;
}

void CWaveOutput::SetVolume() {
    HWAVEOUT dev = m_device;
    if (!dev) return;
    // The volume byte in all four bytes: both channels, full 16-bit scale.
    waveOutSetVolume(dev, (DWORD)(g_engineVolume.load() & 0xFF) * 16843009u);
}

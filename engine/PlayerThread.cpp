// PlayerThread.cpp: playback of an engine: the player thread with its state
// machine, decode loop, write path (silence rules, preamp, effects) and end
// of playback, and the pause, seek and stop operations that other threads
// run against it.
//
// Stopping never kills the thread: EngineStop raises the stop flag and the
// stop event, which every wait of the player thread watches (free buffers,
// device retries, the drain), then waits for the thread without holding the
// API lock, which the thread may need while it prepares the output.
#include "SoundEngine.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "EngineApi.h"
#include "kernel/MessageHook.h"
#include "kernel/Thread.h"

namespace {

int ClampPriority(int p) { return p < 0 ? 0 : p > 7 ? 7 : p; }

}  // namespace

// ---- operations of other threads ----------------------------------------------------------------

void CSoundEngine::RequestStop() {
    if (!m_threadActive) return;
    m_stopFlag = true;
    SetEvent(m_stopEvent);
}

BOOL CSoundEngine::Play() {
    if (m_sourceType == EngineSourceNone || m_stopping > 0) return FALSE;
    const int state = m_playState;
    if (state == EnginePlayPaused) {
        TogglePause();
        return TRUE;
    }
    if (state != EnginePlayStopped) return FALSE;
    if (m_thread) {
        // A thread that reported its end is only delivering that and
        // returning; one that has not reported anything yet is still starting.
        if (!m_threadEnding && WaitForSingleObject(m_thread, 0) == WAIT_TIMEOUT) return FALSE;
        // Its own end callback cannot wait for it.
        if (GetCurrentThreadId() == m_threadId) return FALSE;
        // The engine may change while it is waited for: everything is looked at again.
        WaitForPlayerThread();
        return Play();
    }
    m_stopFlag = false;
    ResetEvent(m_stopEvent);
    m_threadEnding = false;
    m_threadActive = true;
    StartPreread();
    m_thread = CreateThread(nullptr, 0, PlayerThreadProc, this, CREATE_SUSPENDED, &m_threadId);
    if (!m_thread) {
        m_threadActive = false;
        return FALSE;
    }
    SetThreadPriority(m_thread, ClampPriority(m_options.threadPriority));
    ResumeThread(m_thread);
    return TRUE;
}

void CSoundEngine::Stop() {
    if (m_thread) {
        // A thread that has ended by itself holds nothing, and the end of its
        // audio that the device still plays is left to play; one that still
        // plays is stopped, and what it played is cut.
        const bool cut = !m_threadEnding;
        m_stopFlag = true;
        SetEvent(m_stopEvent);
        // Frees a player thread that waits for a buffer or holds the device.
        if (cut) m_output.Reset();
        if (GetCurrentThreadId() == m_threadId) return;  // from our own callback: it ends by itself
        WaitForPlayerThread();
        if (cut) m_output.DropTail();  // its end marked its audio to play out
    }
    m_stopFlag = false;
    ResetEvent(m_stopEvent);
    m_samplesAtSeek = 0;
    m_samplesWritten = 0;
    m_trailingSilence = false;
    m_pausedForPrebuffer = false;
    m_seekFlag = false;
    Seek(0);
}

void CSoundEngine::WaitForPlayerThread() {
    // Without the API lock, which the thread's end callback may need.
    HANDLE thread = m_thread;
    ++m_stopping;
    const int depth = m_apiLock.LeaveAll();
    WaitForSingleObject(thread, INFINITE);
    m_apiLock.EnterTimes(depth);
    --m_stopping;
    if (m_thread == thread) {
        CloseHandle(thread);
        m_thread = nullptr;
        m_threadActive = false;
    }
}

void CSoundEngine::TogglePause() {
    const int type = m_sourceType;
    if (type == EngineSourceNone || type == EngineSourceNetStream || m_stopping > 0) return;
    // The change is only queued here: the callers deliver it once they have
    // released the API lock.
    CEngineLockHold hold(m_pauseLock);
    if (m_threadEnding) return;
    if (m_playState == EnginePlayPlaying) {
        SetThreadPriorityOf(kIdlePriority);
        ChangePlayState(EnginePlayPaused, 0);
        m_output.Pause(TRUE);
        m_pausedForPrebuffer = false;
    } else if (m_playState == EnginePlayPaused) {
        SetThreadPriorityOf(ClampPriority(m_options.threadPriority));
        if (m_output.AllBuffersQueued()) {
            m_output.Pause(FALSE);
        } else {
            m_pausedForPrebuffer = true;  // restarts once the prebuffer share is queued again
            m_output.RefillNow();
        }
        ChangePlayState(EnginePlayPlaying, 0);
    }
}

void CSoundEngine::SetThreadPriorityOf(int priority) {
    if (m_thread) SetThreadPriority(m_thread, priority);
}

BOOL CSoundEngine::Seek(int ms) {
    CEngineLockHold api(m_apiLock);
    SetThreadPriorityOf(kIdlePriority);
    BOOL ok = FALSE;
    {
        CEngineLockHold decode(m_decodeLock);
        const int type = m_sourceType;
        const int rate = Format().sampleRate;
        if (type != EngineSourceNone && type != EngineSourceNetStream && rate > 0) {
            const int64_t total = m_totalSamples;
            const int64_t duration = MsOfSamples((double)total, rate);
            if (ms < 0) ms = 0;
            // A source that does not tell its length can still go back to its start.
            const bool inRange = ms < duration || (ms == 0 && total == 0);
            int64_t reached = 0;  // the sample the source moved to
            if (inRange) {
                switch (type) {
                    case EngineSourceGenerated:
                        reached = (int64_t)ms * rate / 1000;
                        ok = m_pcmSource && m_pcmSource->Seek(reached);
                        break;
                    case EngineSourceMpegFile: ok = SeekMpeg(ms, &reached); break;
                    case EngineSourceOggFile: ok = SeekOgg(ms, &reached); break;
                    case EngineSourceWaveFile: ok = SeekWave(ms, &reached); break;
                    case EngineSourcePlugInFile: ok = SeekPlugIn(ms, &reached); break;
                    default: break;
                }
            }
            if (ok) {
                // The player thread sees the flag at its next pass and flushes
                // the effects; what the device holds goes at once.
                m_seekFlag = true;
                m_samplesAtSeek = reached;
                m_output.Reset();
            }
            // The next buffer counts as the start only after a seek to sample 0:
            // a file fades in and keeps its silence after a seek elsewhere.
            if (m_samplesAtSeek == 0)
                m_atStart = true;
            else if (ok)
                m_atStart = false;
            if (ok) {
                m_samplesWritten = 0;
                m_trailingSilence = false;
            }
        }
    }
    SetThreadPriorityOf(ClampPriority(m_options.threadPriority));
    return ok;
}

BOOL CSoundEngine::SeekForward(int ms) {
    if (m_sourceType == EngineSourceNone) return FALSE;
    int64_t target = (int64_t)GetPosition() + ms;
    return Seek((int)(target > INT_MAX ? INT_MAX : target < INT_MIN ? INT_MIN : target));
}

BOOL CSoundEngine::SeekBackward(int ms) {
    if (m_sourceType == EngineSourceNone) return FALSE;
    int64_t target = (int64_t)GetPosition() - ms;
    return Seek((int)(target > INT_MAX ? INT_MAX : target < INT_MIN ? INT_MIN : target));
}

int CSoundEngine::GetPosition() {
    const int rate = Format().sampleRate;
    if (m_sourceType == EngineSourceNone || rate <= 0) return 0;
    double samples = (double)m_samplesAtSeek.load();
    if (m_playState != EnginePlayStopped) samples += (double)m_output.GetPlayedSamples();
    return MsOfSamples(samples, rate);
}

// ---- the player thread --------------------------------------------------------------------------

DWORD CSoundEngine::PlayerThreadProc(LPVOID param) {
    auto* engine = static_cast<CSoundEngine*>(param);
    if (engine->m_sourceType == EngineSourceNetStream)
        engine->PlayStream();
    else
        engine->PlayFile();
    return 0;
}

BOOL CSoundEngine::WaitStopped(DWORD ms) {
    if (m_stopFlag) return TRUE;
    return WaitForSingleObject(m_stopEvent, ms) == WAIT_OBJECT_0 || m_stopFlag;
}

void CSoundEngine::PlayFile() {
    SetPlayState(EnginePlayOpening, 0);
    if (!PrepareOutput()) {
        FinishPlayback(FALSE, TRUE);
        return;
    }
    SetPlayState(EnginePlayPlaying, 0);
    for (;;) {
        int result = 2;  // a source type without a decode loop is an error
        switch (m_sourceType.load()) {
            case EngineSourceGenerated: result = DecodePcmSource(); break;
            case EngineSourceMpegFile: result = DecodeMpegFile(); break;
            case EngineSourceOggFile: result = DecodeOggFile(); break;
            case EngineSourceWaveFile: result = DecodeWaveFile(); break;
            case EngineSourcePlugInFile: result = DecodePlugInFile(); break;
            default: break;
        }
        if (result == 0) {
            if (FinishPlayback(TRUE, FALSE)) return;
            continue;  // a seek arrived while draining
        }
        FinishPlayback(FALSE, result == 2);
        return;
    }
}

BOOL CSoundEngine::PrepareOutput() {
    if (m_stopFlag) return FALSE;
    // The end of a previous track of another format plays out before the
    // device closes for this one: waited for here, not under the API lock,
    // so that nothing of the UI thread waits for audio to play.
    m_output.PlayOutTailBefore(m_format.channels, m_format.sampleRate, BitsPerSample());
    CEngineLockHold api(m_apiLock);
    // Looked at again under the lock: EngineStop raises it before it locks.
    if (m_stopFlag) return FALSE;
    const int channels = m_format.channels;
    const int rate = m_format.sampleRate;
    const int bits = BitsPerSample();
    if (!m_output.Open(channels, rate, bits)) return FALSE;
    m_bufferSize = m_output.GetBufferSize();
    m_outputBits = bits;
    m_outputChannels = channels;
    m_output.HoldForPrebuffer();
    m_mp3.Create(channels);
    m_bassBoost.Prepare(channels, rate);
    m_echo.Prepare(channels, rate);
    m_reverb.Prepare(channels, rate);
    if (channels == 2) m_chorus.Prepare(rate);
    m_pausedForPrebuffer = true;
    return !m_stopFlag;
}

// ---- the decode loops' common steps -------------------------------------------------------------
//
// A decode loop returns 0 at the end of the source (the drain follows), 1
// when stopped and 2 on an error. Each pass takes an output buffer outside
// the decode lock (a seek must not wait for the device), then, under it,
// first answers a seek and only then decodes.

BOOL CSoundEngine::TakeOutputBuffer() {
    if (m_pending) return TRUE;
    WAVEHDR* buffer = m_output.GetFreeBuffer();
    if (!buffer) return FALSE;
    m_pending = buffer;
    m_bytesLeft = m_bufferSize;
    return TRUE;
}

BOOL CSoundEngine::TakeSeek() {
    if (!m_seekFlag) return FALSE;
    {
        CEngineLockHold hold(m_pauseLock);
        if (m_playState == EnginePlayPlaying) m_pausedForPrebuffer = true;
    }
    m_reverb.Clear();
    m_echo.Clear();
    m_bassBoost.Clear();
    m_chorus.Clear();
    m_output.Reset();
    m_seekFlag = false;
    m_pending = nullptr;  // the reset gave it back
    return TRUE;
}

void CSoundEngine::WritePending(int length) {
    WriteOutput(m_pending, length);
    m_pending = nullptr;
    m_bytesLeft = 0;
}

int CSoundEngine::DecodePcm(const PcmRead& read) {
    const int frameBytes = m_outputChannels * m_outputBits / 8;
    if (frameBytes <= 0) return 2;
    for (;;) {
        if (m_stopFlag) return 1;
        if (!TakeOutputBuffer()) return m_stopFlag ? 1 : 2;
        BYTE* at = nullptr;
        int got = 0, result;
        {
            CEngineLockHold decode(m_decodeLock);
            if (TakeSeek()) continue;
            // Whatever room is left, down to one frame: small output buffers
            // (mono at low rates) fill as well as large ones.
            at = (BYTE*)m_pending->lpData + (m_bufferSize - m_bytesLeft);
            result = read(at, m_bytesLeft - m_bytesLeft % frameBytes, &got);
        }
        if (result == kReadError) return 2;
        if (result == kReadEnd) return 0;  // the drain writes what is pending
        ApplyPreamp(at, got);
        m_bytesLeft -= got;
        if (m_bytesLeft < frameBytes) WritePending(m_bufferSize - m_bytesLeft);
        if (m_trailingSilence) return 0;
    }
}

int CSoundEngine::DecodePcmSource() {
    if (!m_pcmSource) return 2;
    return DecodePcm([this](BYTE* at, int room, int* got) {
        const int n = m_pcmSource->Read(at, room);
        if (n < 0) return kReadError;
        if (n == 0) return kReadEnd;
        *got = n;
        return kReadData;
    });
}

void CSoundEngine::RewindSource() {
    // A stream's end: its receive thread and decoder go; it plays from a new
    // connection next time.
    if (m_sourceType == EngineSourceNetStream) EndStream();
    if (m_sourceType == EngineSourceGenerated && m_pcmSource) m_pcmSource->Seek(0);
    if (m_sourceType == EngineSourceMpegFile) RewindMpeg();
    if (m_sourceType == EngineSourceOggFile) RewindOgg();
    if (m_sourceType == EngineSourceWaveFile) RewindWave();
    if (m_sourceType == EngineSourcePlugInFile) m_plugIns.EndDecoding();
    m_atStart = true;
}

BOOL CSoundEngine::FinishPlayback(BOOL drain, BOOL error) {
    if (drain) {
        if (m_pending) WritePending(m_bufferSize - m_bytesLeft);
        while (!m_output.IsDrained()) {
            {
                // A source shorter than the prebuffer share still plays.
                CEngineLockHold hold(m_pauseLock);
                if (m_pausedForPrebuffer && m_playState == EnginePlayPlaying) {
                    m_output.Pause(FALSE);
                    m_pausedForPrebuffer = false;
                }
            }
            const BOOL stopped = WaitStopped(DrainWaitMs());
            if (m_seekFlag && !stopped) return FALSE;  // decoding resumes at the new position
            if (stopped) break;
        }
    }
    // A seek resets the output, which then looks drained, and may come just
    // as the drain ends. The end is decided under the decode lock, which a
    // seek holds while it raises its flag, and the lock is kept until the
    // source is rewound: an earlier seek resumes decoding at its place, a
    // later one moves the stopped source; none is undone by the rewind.
    m_decodeLock.Enter();
    if (drain && m_seekFlag && !m_stopFlag) {
        m_decodeLock.Leave();
        return FALSE;
    }
    m_output.Stop();
    m_reverb.Release();
    m_echo.Release();
    m_bassBoost.Release();
    m_chorus.Release();
    m_mp3.Free();
    // In feeder mode a normal end keeps the device and its thread for the next track.
    if (!m_output.IsFeederMode() || error) m_output.Close();
    m_pausedForPrebuffer = false;
    m_pending = nullptr;
    m_bytesLeft = 0;
    // The source may be played again: nothing of this playback counts then.
    m_samplesAtSeek = 0;
    m_samplesWritten = 0;
    m_trailingSilence = false;
    m_seekFlag = false;
    RewindSource();
    m_decodeLock.Leave();
    SetThreadPriority(GetCurrentThread(), kIdlePriority);
    {
        // Under the pause lock: a pause or resume racing with the end must
        // not leave a paused or playing state behind without a thread.
        CEngineLockHold hold(m_pauseLock);
        m_threadEnding = true;
        ChangePlayState(EnginePlayStopped, error ? 1 : 0);
    }
    // Told with no lock held: the callback may call into the engine.
    DeliverNotifications();
    return TRUE;
}

DWORD CSoundEngine::DrainWaitMs() {
    // Until the queue should have played out, but looked at again often
    // enough that a seek during the drain is answered promptly.
    const int rate = m_format.sampleRate;
    const int64_t queued = m_output.GetQueuedSamples();
    const int64_t ms = rate > 0 ? queued * 1000 / rate + 1 : 1;
    return (DWORD)std::clamp<int64_t>(ms, 1, kDrainLookMs);
}

int64_t CSoundEngine::PrebufferSamples() const {
    return (int64_t)m_options.bufferMs * m_format.sampleRate / 1000 * m_options.prebufferPercent / 100;
}

void CSoundEngine::WriteOutput(WAVEHDR* buffer, int length) {
    const int bytesPerSample = m_outputBits / 8;
    const int channels = m_outputChannels;
    const int frameBytes = bytesPerSample * channels;
    const int rate = m_format.sampleRate;
    BYTE* data = (BYTE*)buffer->lpData;
    if (length <= 0 || frameBytes <= 0) {
        buffer->dwBytesRecorded = 0;
        m_output.Write(buffer);  // back to the free list, unplayed
        return;
    }
    if (m_sourceType != EngineSourceNetStream) {
        if (m_atStart) {
            // A file never fades in at its start or after a seek to 0.
            m_output.CancelFadeIn();
            if (m_options.skipSilence) {
                const int silent = m_output.CountSilence(TRUE, data, length);
                if (silent >= length) {
                    buffer->dwBytesRecorded = 0;
                    m_output.Write(buffer);
                    m_samplesAtSeek += silent / frameBytes;
                    WaitStopped(1);
                    return;  // still at the start
                }
                if (silent > 0) {
                    std::memmove(data, data + silent, (size_t)(length - silent));
                    length -= silent;
                    m_samplesAtSeek += silent / frameBytes;
                }
            }
            m_atStart = false;
        } else if (m_options.skipSilence) {
            if (m_trailingSilence) {
                buffer->dwBytesRecorded = 0;
                m_output.Write(buffer);
                return;
            }
            // Only near the end of a source whose length is known: elsewhere a
            // pause in the music is not its end.
            const int64_t total = m_totalSamples;
            if (total > 0 && m_samplesAtSeek + m_samplesWritten >= total - 10 * (int64_t)rate) {
                const int trailing = m_output.CountSilence(FALSE, data, length);
                if (trailing > bytesPerSample * rate * channels / 100) {
                    m_trailingSilence = true;
                    length -= trailing;
                }
            }
        }
    }
    buffer->dwBufferLength = (DWORD)length;
    buffer->dwBytesRecorded = (DWORD)length;
    if (length > 0 && (m_outputBits == 8 || m_outputBits == 16)) {
        if (channels == 2) {
            m_chorus.Process(m_outputBits, data, length);
            m_surround.Process(m_outputBits, data, length);
        }
        m_bassBoost.Process(m_outputBits, data, length);
        m_echo.Process(m_outputBits, data, length);
        m_reverb.Process(m_outputBits, data, length);
    }
    m_output.Write(buffer);
    m_samplesWritten += length / frameBytes;

    CEngineLockHold hold(m_pauseLock);
    if (m_pausedForPrebuffer && m_playState == EnginePlayPlaying &&
        (m_output.GetQueuedSamples() >= PrebufferSamples() || m_output.AllBuffersQueued())) {
        m_output.Pause(FALSE);
        m_pausedForPrebuffer = false;
    }
}

void CSoundEngine::ApplyPreamp(BYTE* data, int length) {
    if (m_eqEnabled) m_output.ApplyGain(data, length, m_preampGain);
}

// ---- notifications ------------------------------------------------------------------------------

void CSoundEngine::SetPlayState(EnginePlayState state, int errorFlag) {
    ChangePlayState(state, errorFlag);
    DeliverNotifications();
}

void CSoundEngine::ChangePlayState(EnginePlayState state, int errorFlag) {
    CEngineLockHold hold(m_notifyLock);
    if (m_playState.exchange(state) == state) return;
    HWND window = m_window;
    if (window) QueueNotification(window, WM_ENGINE_STATE, (WPARAM)state, (LPARAM)errorFlag, (intptr_t)state);
}

void CSoundEngine::PostNotify(UINT message, void* data) {
    HWND window = m_window;
    if (!window) return;
    {
        CEngineLockHold hold(m_notifyLock);
        QueueNotification(window, message, (WPARAM)data, 0, (intptr_t)data);
    }
    DeliverNotifications();
}

void CSoundEngine::QueueNotification(HWND window, UINT message, WPARAM wParam, LPARAM lParam, intptr_t value) {
    m_notifications.push_back(Notification{window, message, wParam, lParam, value});
}

void CSoundEngine::DeliverNotifications() {
    {
        CEngineLockHold hold(m_notifyLock);
        // Another thread (or this one, further out, when a callback changed
        // the state) is delivering: it takes these too, in order.
        if (m_delivering || m_notifications.empty()) return;
        m_delivering = true;
    }
    for (;;) {
        Notification note;
        EngineStateCallback callback;
        void* user;
        {
            CEngineLockHold hold(m_notifyLock);
            if (m_notifications.empty()) {
                m_delivering = false;
                return;
            }
            note = m_notifications.front();
            m_notifications.pop_front();
            callback = m_callback;
            user = m_callbackUser;
        }
        if (callback) callback(user, note.value);
        PostMessage(note.window, note.message, note.wParam, note.lParam);
    }
}

void CSoundEngine::CallCallback(intptr_t value) {
    EngineStateCallback callback;
    void* user;
    {
        CEngineLockHold hold(m_notifyLock);
        callback = m_callback;
        user = m_callbackUser;
    }
    if (callback) callback(user, value);
}

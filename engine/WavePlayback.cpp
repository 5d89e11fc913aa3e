// WavePlayback.cpp: the engine's RIFF WAVE files: open, decode loop, seek
// and rewind. The file state and its conversion live in CWaveFile.
#include "SoundEngine.h"

#include "MessageHook.h"

BOOL CSoundEngine::OpenWaveFile(LPCWSTR path) {
    if (!m_reader.Open(path)) return FALSE;
    const WCHAR* notice = nullptr;
    if (!m_wave.Open(&m_reader, &notice)) {
        HWND window = m_window;
        if (notice && window) PostMessage(window, WM_ENGINE_STATE, EngineLogNoticeText, (LPARAM)notice);
        m_reader.Close();
        return FALSE;
    }
    int i = 0;
    for (; i < MAX_PATH - 1 && path[i]; ++i) m_openPath[i] = path[i];
    m_openPath[i] = 0;
    const WAVEFORMATEX& pcm = m_wave.OutputFormat();
    m_format = MpegFrameInfo{};
    m_format.channels = pcm.nChannels;
    m_format.sampleRate = (int)pcm.nSamplesPerSec;
    m_format.bitrateKbps = m_wave.BitrateKbps();
    m_totalSamples = m_wave.TotalSamples();
    m_sourceType = EngineSourceWaveFile;
    return TRUE;
}

int CSoundEngine::DecodeWaveFile() {
    const int frameBytes = m_outputChannels * m_outputBits / 8;
    if (frameBytes <= 0 || !m_wave.IsOpen()) return 2;
    for (;;) {
        if (m_stopFlag) return 1;
        if (!m_pending) {
            // Taken outside the decode lock: a seek must not wait for the device.
            WAVEHDR* buffer = m_output.GetFreeBuffer();
            if (!buffer) return m_stopFlag ? 1 : 2;
            m_pending = buffer;
            m_bytesLeft = m_bufferSize;
        }
        BYTE* at = nullptr;
        int got = 0, result;
        {
            CEngineLockHold decode(m_decodeLock);
            if (m_seekFlag) {
                FlushAfterSeek();  // the seek itself dropped what the conversion held
                m_seekFlag = false;
                m_pending = nullptr;
                continue;
            }
            at = (BYTE*)m_pending->lpData + (m_bufferSize - m_bytesLeft);
            result = m_wave.Read(at, m_bytesLeft - m_bytesLeft % frameBytes, &got);
        }
        if (result == CWaveFile::kError) return 2;
        if (result == CWaveFile::kEnd) return 0;  // the drain writes what is pending
        ApplyPreamp(at, got);
        m_bytesLeft -= got;
        if (m_bytesLeft < frameBytes) {
            WriteOutput(m_pending, m_bufferSize - m_bytesLeft);
            m_pending = nullptr;
            m_bytesLeft = 0;
        }
        if (m_trailingSilence) return 0;
    }
}

BOOL CSoundEngine::SeekWave(int ms) {
    int64_t samples = 0;
    if (!m_wave.Seek(ms, &samples)) return FALSE;
    m_seekFlag = true;
    m_samplesAtSeek = samples;
    m_output.Reset();
    return TRUE;
}

void CSoundEngine::RewindWave() {
    int64_t samples = 0;
    m_wave.Seek(0, &samples);
}

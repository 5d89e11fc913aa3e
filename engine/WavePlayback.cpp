// WavePlayback.cpp: the engine's RIFF WAVE files: open, decode loop, seek
// and rewind. The file state and its conversion live in CWaveFile.
#include "SoundEngine.h"

#include "kernel/MessageHook.h"
#include "kernel/WideString.h"

BOOL CSoundEngine::OpenWaveFile(LPCWSTR path) {
    if (!m_reader.Open(path)) return FALSE;
    const WCHAR* notice = nullptr;
    if (!m_wave.Open(&m_reader, &notice)) {
        HWND window = m_window;
        if (notice && window) PostMessage(window, WM_ENGINE_STATE, EngineLogNoticeText, (LPARAM)notice);
        m_reader.Close();
        return FALSE;
    }
    wcsncpy_s(m_openPath, path, _TRUNCATE);
    const WAVEFORMATEX& pcm = m_wave.OutputFormat();
    SetPlainFormat(pcm.nChannels, (int)pcm.nSamplesPerSec, m_wave.BitrateKbps());
    m_totalSamples = m_wave.TotalSamples();
    m_sourceType = EngineSourceWaveFile;
    return TRUE;
}

int CSoundEngine::DecodeWaveFile() {
    static_assert(CWaveFile::kData == kReadData && CWaveFile::kEnd == kReadEnd && CWaveFile::kError == kReadError);
    if (!m_wave.IsOpen()) return 2;
    return DecodePcm([this](BYTE* at, int room, int* got) { return m_wave.Read(at, room, got); });
}

// The seek drops what the conversion held.
BOOL CSoundEngine::SeekWave(int ms, int64_t* sample) { return m_wave.Seek(ms, sample); }

void CSoundEngine::RewindWave() {
    int64_t samples = 0;
    m_wave.Seek(0, &samples);
}

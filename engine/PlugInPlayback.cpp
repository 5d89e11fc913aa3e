// PlugInPlayback.cpp: the engine's decoder plug-ins: loading, files opened
// by a plug-in, their decode loop, seek and tags. The calls into the
// plug-ins and their checks are in CPlugInHost.
#include "SoundEngine.h"

#include "EngineApi.h"

void CSoundEngine::LoadPlugIns() {
    // Only an engine made while no other exists gets plug-ins.
    if (g_engineInstanceCount <= 1) m_plugIns.Load(g_plugInFolder);
}

void CSoundEngine::FreePlugIns() { m_plugIns.Free(); }

BOOL CSoundEngine::OpenPlugInFile(LPCWSTR path) {
    PlugInMediaInfo info{};
    if (!m_plugIns.OpenFile(path, &info)) return FALSE;
    SetPlainFormat(info.channels, info.sampleRate, info.bitrateKbps);
    m_totalSamples = (int64_t)((double)info.durationMs * info.sampleRate * 0.001);
    m_sourceType = EngineSourcePlugInFile;
    return TRUE;
}

int CSoundEngine::DecodePlugInFile() {
    if (m_plugIns.FileIndex() < 0 || !m_plugIns.BeginDecoding()) return 2;
    const BOOL ownEqualizer = m_plugIns.FileHasEqualizer();
    for (;;) {
        if (m_stopFlag) return 1;
        if (!TakeOutputBuffer()) return m_stopFlag ? 1 : 2;
        int result;
        {
            CEngineLockHold decode(m_decodeLock);
            if (TakeSeek()) continue;
            result = m_plugIns.Decode(m_pending, (DWORD)m_bufferSize);
        }
        if (result == -1) return 2;
        const int got = (int)m_pending->dwBytesRecorded;
        if (got > 0 && !ownEqualizer) ApplyPreamp((BYTE*)m_pending->lpData, got);
        WritePending(got);  // nothing produced: the buffer only goes back
        if (result == 1 || m_trailingSilence) return 0;
    }
}

BOOL CSoundEngine::SeekPlugIn(int ms, int64_t* sample) {
    const int reached = m_plugIns.Seek(ms);
    if (reached < 0) return FALSE;
    *sample = (int64_t)((double)m_format.sampleRate * reached * 0.001);
    return TRUE;
}

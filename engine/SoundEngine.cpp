// SoundEngine.cpp: the engine object's life, its sources and its settings.
// The playback side (player thread, pause, seek, stop) is in PlayerThread.cpp.
#include "SoundEngine.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "EngineApi.h"
#include "kernel/WideString.h"

CSoundEngine::CSoundEngine() {
    // Manual reset keeps the event signalled for every waiter until it is reset explicitly, as
    // CloseOutput does.
    m_stopEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    m_output.SetAbortEvent(m_stopEvent);
    // Every wait of the stream reader ends with the engine's stop as well.
    m_streamReader.SetOwnerStopFlag(&m_stopFlag);

    // 31 is the neutral step of the preamp: SetEqualizer turns it into 0 dB, which is the gain of
    // 256 that m_preampGain starts with.
    m_equalizer.enabled = 0;
    m_equalizer.preamp = 31;
    for (int& b : m_equalizer.band) b = 31;

    int bufferMs = 500;
    BOOL feeder = FALSE, fade = FALSE;
    m_output.GetConfiguration(&bufferMs, &feeder, &fade);
    m_options = OutputOptions{2, bufferMs, 50, 0, 0, 0, feeder};

    m_streamSettings.blockCount = 64;
    m_streamSettings.prebufferBlocks = 32;
    m_streamSettings.useProxy = FALSE;
    wcsncpy_s(m_streamSettings.userAgent, _T("Unknown"), _TRUNCATE);
    LoadPlugIns();
}

// The stop is requested before the API lock is taken, so a player thread busy preparing the output
// gives up first. The source is closed before the plug-ins that may be decoding it are freed, and
// the stop event goes last because the output was given it as its abort event.
CSoundEngine::~CSoundEngine() {
    FreePicture();
    RequestStop();
    {
        CEngineLockHold api(m_apiLock);
        Close();
    }
    m_output.Close();
    FreePlugIns();
    if (m_stopEvent) CloseHandle(m_stopEvent);
}

// ---- sources -------------------------------------------------------------------------

BOOL CSoundEngine::Open(LPCWSTR path) {
    // The old source is gone even when the new file is refused.
    Close();
    m_atStart = true;
    // The order is the priority: the first decoder that accepts the file keeps it, so a plug-in
    // can take over a format the engine also decodes itself.
    if (OpenPlugInFile(path)) return TRUE;
    if (OpenMpegFile(path)) return TRUE;
    if (OpenOggFile(path)) return TRUE;
    if (OpenWaveFile(path)) return TRUE;
    // No decoder has accepted the file: the engine stays closed.
    return FALSE;
}

BOOL CSoundEngine::OpenUrl(LPCWSTR url) {
    Close();
    // A refused address leaves the engine closed, since the source type is set only after this
    // check.
    if (!m_streamReader.SetUrl(url)) return FALSE;
    m_sourceType = EngineSourceNetStream;
    m_streamState = EngineStreamIdle;
    return TRUE;
}

BOOL CSoundEngine::OpenPcmSource(CPcmSource* source) {
    // Ownership is taken before any check, so a refused source is deleted on return. The caller
    // must not use the pointer afterwards, whatever the result.
    std::unique_ptr<CPcmSource> owned(source);
    Close();
    m_atStart = true;
    if (!owned || owned->Channels() < 1 || owned->Channels() > 8 || owned->SampleRate() < 1 ||
        (owned->BitsPerSample() != 8 && owned->BitsPerSample() != 16))
        return FALSE;
    {
        // The source, its format, length and type change together under the decode lock, so a
        // decode pass holding that lock never meets a half-opened source.
        CEngineLockHold decode(m_decodeLock);
        m_pcmSource = std::move(owned);
        const int channels = m_pcmSource->Channels(), rate = m_pcmSource->SampleRate();
        // The product is 64-bit because high rates with many channels would overflow an int. 2
        // channels at 44100 Hz and 16 bits give 1411200 / 1000 = 1411 kbit/s.
        SetPlainFormat(channels, rate, (int)((int64_t)channels * rate * m_pcmSource->BitsPerSample() / 1000));
        m_totalSamples = m_pcmSource->TotalFrames();
        m_sourceType = EngineSourceGenerated;
    }
    return TRUE;
}

// Stop comes before the decode lock: the player thread takes that lock itself, so waiting for it
// with the lock held could deadlock.
void CSoundEngine::Close() {
    Stop();
    CEngineLockHold decode(m_decodeLock);
    CloseSource();
}

// Runs with the decode lock held and the player thread stopped. The stream test comes first
// because the source type is cleared further down, and the WAVE decoder is closed before the file
// reader it reads through.
void CSoundEngine::CloseSource() {
    if (m_sourceType == EngineSourceNetStream) CloseStreamSource();
    m_pcmSource.reset();
    m_plugIns.CloseFile();
    m_oggFile.reset();
    m_wave.Close();
    m_reader.Close();
    m_mpegInfo = MpegFileInfo{};
    m_streamState = EngineStreamNone;
    // An empty format has sample rate 0, which GetDuration answers with 0 instead of dividing by
    // it.
    SetFormat(MpegFrameInfo{});
    m_totalSamples = 0;
    m_sourceType = EngineSourceNone;
    m_openPath[0] = 0;
}

// The MPEG fields stay zero, so GetFormatInfo reports version and layer 0 for these sources.
void CSoundEngine::SetPlainFormat(int channels, int sampleRate, int bitrateKbps) {
    MpegFrameInfo format{};
    format.channels = channels;
    format.sampleRate = sampleRate;
    format.bitrateKbps = bitrateKbps;
    SetFormat(format);
}

void CSoundEngine::SetFormat(const MpegFrameInfo& format) {
    std::lock_guard<std::mutex> g(m_formatLock);
    m_format = format;
}

// Returns a copy, so a caller sees fields of one format even if the player thread stores another
// right after.
MpegFrameInfo CSoundEngine::Format() const {
    std::lock_guard<std::mutex> g(m_formatLock);
    return m_format;
}

// MPEG and Ogg files, and streams no plug-in decodes, fall through to 16 bits.
int CSoundEngine::BitsPerSample() const {
    if (m_sourceType == EngineSourceGenerated && m_pcmSource) return m_pcmSource->BitsPerSample();
    if (m_sourceType == EngineSourceWaveFile) return m_wave.OutputFormat().wBitsPerSample;
    if (m_sourceType == EngineSourcePlugInFile) return m_plugIns.Bits();
    if (m_sourceType == EngineSourceNetStream && m_plugIns.StreamIndex() >= 0) return m_plugIns.StreamBits();
    return 16;
}

int CSoundEngine::GetDuration() const {
    const int rate = Format().sampleRate;
    if (m_sourceType == EngineSourceNone || rate <= 0) return 0;
    return MsOfSamples((double)m_totalSamples.load(), rate);
}

// The limits are tested before the cast, since converting a double outside the int range is
// undefined. 441000 samples at 44100 Hz give 10000 ms; negative values give 0, and so does 0 / 0,
// because NaN fails both comparisons.
int CSoundEngine::MsOfSamples(double samples, int rate) {
    const double ms = samples / rate * 1000.0;
    return ms >= (double)INT_MAX ? INT_MAX : ms > 0 ? (int)ms : 0;
}

void CSoundEngine::GetFormatInfo(AudioFormatInfo* info) const {
    // Without a source the record is left untouched, so the caller has to initialise it.
    if (m_sourceType == EngineSourceNone) return;
    const MpegFrameInfo format = Format();
    info->mpegVersion = format.mpegVersion;
    info->mpegLayer = format.mpegLayer;
    info->channels = format.channels;
    info->sampleRate = format.sampleRate;
    info->bitrateKbps = format.bitrateKbps;
    // GetDuration takes the format lock itself. That lock is not recursive, so it must not be held
    // here.
    info->durationMs = GetDuration();
}

// ---- notification ------------------------------------------------------------------------

void CSoundEngine::SetCallback(EngineStateCallback callback, void* user) {
    CEngineLockHold hold(m_notifyLock);
    m_callback = callback;
    m_callbackUser = user;
}

// ---- equalizer and effects -------------------------------------------------------------------

void CSoundEngine::SetEqualizer(const EqualizerSettings& settings) {
    // The settings are kept as given for GetEqualizer; only the gain below uses the limited
    // preamp.
    m_equalizer = settings;
    m_mp3.SetEqualizer(settings);  // MPEG: gains of the subbands, preamp included
    m_plugIns.ApplyEqualizer(settings);
    m_eqEnabled = settings.enabled;
    m_preamp = settings.preamp;
    // 20/31 dB per step around 31; the step is kept to its 0-63 scale so that
    // a wild value cannot overflow the gain.
    int preamp = settings.preamp < 0 ? 0 : settings.preamp > 63 ? 63 : settings.preamp;
    // A lower step is louder: 0 gives +20 dB and a gain of 2560, 31 gives 0 dB and 256, 63 gives
    // about -20.6 dB and 23.
    double db = (31 - preamp) * 20.0 / 31.0;
    m_preampGain = (int)(256.0 * std::pow(10.0, db / 20.0));
}

void CSoundEngine::GetEqualizer(EqualizerSettings* settings) const { *settings = m_equalizer; }

void CSoundEngine::SetEffect(EffectKind kind, const EffectParams& params) {
    switch (kind) {
        case EffectReverb: m_reverb.Set(params); break;
        case EffectEcho: m_echo.Set(params); break;
        case EffectSurround: m_surround.Set(params); break;
        case EffectChorus: m_chorus.Set(params); break;
        default: break;
    }
}

// An unknown kind leaves params unchanged.
void CSoundEngine::GetEffect(EffectKind kind, EffectParams* params) const {
    switch (kind) {
        case EffectReverb: m_reverb.Get(params); break;
        case EffectEcho: m_echo.Get(params); break;
        case EffectSurround: m_surround.Get(params); break;
        case EffectChorus: m_chorus.Get(params); break;
        default: break;
    }
}

// ---- output ------------------------------------------------------------------------------

BOOL CSoundEngine::SetOutputOptions(const OutputOptions& options) {
    // A thread that reported its end no longer touches the output.
    if (m_playState != EnginePlayStopped || (m_threadActive && !m_threadEnding)) return FALSE;
    if (options.prebufferPercent < 0 || options.prebufferPercent > 100) return FALSE;
    OutputOptions stored = options;
    // The limit is applied before the comparison, so asking for too much while the maximum is
    // already set does not reopen the device.
    if (stored.bufferMs > CWaveOutput::kMaxBufferMs) stored.bufferMs = CWaveOutput::kMaxBufferMs;
    // The negations compare the flags as truth values, so 1 and another nonzero value count as
    // equal.
    if (stored.bufferMs != m_options.bufferMs || !stored.fadeIn != !m_options.fadeIn ||
        !stored.feederThread != !m_options.feederThread) {
        // The device is closed before it is reconfigured. If Configure fails, it stays closed and
        // the old options remain stored.
        m_output.Close();
        if (!m_output.Configure(stored.bufferMs, stored.feederThread, stored.fadeIn)) return FALSE;
    }
    m_options = stored;
    return TRUE;
}

void CSoundEngine::CloseOutput(BOOL dropTail) {
    // Right after EnginePlay the state is still stopped while the new thread
    // starts: the thread flag, not the state, tells whether one owns the
    // buffers. A thread that reported its end no longer touches them.
    if (m_playState != EnginePlayStopped || (m_threadActive && !m_threadEnding)) {
        Stop();
    } else {
        // The caller raised the stop for a thread that had already ended.
        m_stopFlag = false;
        // The event would otherwise stay set and abort the output's next waits.
        ResetEvent(m_stopEvent);
    }
    // Must come before Close, which otherwise plays out what the device still holds.
    if (dropTail) m_output.DropTail();
    m_output.Close();
}

void CSoundEngine::GetBufferInfo(int* outputBytes, int* outputQueuedBytes, int* streamBytes, int* streamFilledBytes) {
    m_output.GetBufferInfo(outputBytes, outputQueuedBytes);
    m_streamReader.GetBufferInfo(streamBytes, streamFilledBytes);
}

BOOL CSoundEngine::SetStreamSettings(const StreamSettings& settings) {
    // The block count cannot change while the reader holds blocks of the present ring.
    if (settings.blockCount < 2 || m_streamReader.HoldsBlocks()) return FALSE;
    // What goes into the request is checked before anything is stored.
    if (!CHttpStreamReader::AcceptsSettings(settings.blockCount, settings.proxy, settings.userAgent)) return FALSE;
    m_streamSettings.blockCount = settings.blockCount;
    // The stored prebuffer stays between 2 and the block count. With 16 blocks, a request for 32
    // becomes 16; a request for 1 is ignored, and an earlier value of 32 is then cut to 16.
    int prebuffer = settings.prebufferBlocks < settings.blockCount ? settings.prebufferBlocks : settings.blockCount;
    if (prebuffer >= 2) m_streamSettings.prebufferBlocks = prebuffer;
    if (m_streamSettings.prebufferBlocks > settings.blockCount) m_streamSettings.prebufferBlocks = settings.blockCount;
    m_streamSettings.useProxy = settings.useProxy;
    wcsncpy_s(m_streamSettings.proxy, settings.proxy, _TRUNCATE);
    wcsncpy_s(m_streamSettings.userAgent, settings.userAgent, _TRUNCATE);
    // The reader gets the stored values, so it and GetStreamSettings agree on what was limited or
    // truncated.
    m_streamReader.SetBlockCount(m_streamSettings.blockCount);
    m_streamReader.SetPrebufferCount(m_streamSettings.prebufferBlocks);
    m_streamReader.SetProxy(m_streamSettings.useProxy, m_streamSettings.proxy);
    m_streamReader.SetUserAgent(m_streamSettings.userAgent);
    return TRUE;
}

// ---- cover picture ---------------------------------------------------------------------------

void CSoundEngine::TakePicture(void** data, int* size, int* format) {
    // Passing data hands the block to the caller, who must release it with free; a second call
    // then yields null. With data null the call only reports size and format, and the engine keeps
    // the picture.
    if (data) *data = m_picture;
    if (size) *size = m_picture ? m_pictureSize : 0;
    if (format) *format = m_picture ? m_pictureFormat : 0;
    if (data) {
        m_picture = nullptr;
        m_pictureSize = 0;
        m_pictureFormat = 0;
    }
}

// Freeing null does nothing, so this may be called with no picture held.
void CSoundEngine::FreePicture() {
    std::free(m_picture);
    m_picture = nullptr;
    m_pictureSize = 0;
    m_pictureFormat = 0;
}

// PlaySound.cpp: a WAVE file read whole and played through waveOut.
#include "mm/PlaySound.h"

#include <cstring>
#include <vector>

#include "kernel/Files.h"
#include "kernel/KernelObject.h"
#include "kernel/Sync.h"
#include "mm/WaveOut.h"

namespace {

// Loads a PCM WAVE file into memory, finds its format and samples, and plays them as a single
// waveOut buffer. The buffer points straight into the loaded file, so the bytes must stay alive
// until the stream is done with them. PlaySound blocks on an event that the stream's callback sets
// when the buffer comes back.
constexpr DWORD kMaxFile = 64u << 20;

DWORD Le32(const BYTE* p) { return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24; }

bool ReadWhole(LPCWSTR path, std::vector<BYTE>& out) {
    HANDLE file = CreateFile(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD high = 0;
    DWORD size = GetFileSize(file, &high);
    // A nonzero high word means 4 GB or more, so the low word alone would understate the size.
    bool ok = size != INVALID_FILE_SIZE && high == 0 && size <= kMaxFile;
    if (ok) {
        out.resize(size);
        DWORD read = 0;
        // A short read counts as failure. An empty file passes here and is turned down by
        // FindChunks, which needs 12 bytes.
        ok = size == 0 || (ReadFile(file, out.data(), size, &read, nullptr) && read == size);
    }
    CloseHandle(file);
    return ok;
}

// The format and the sample bytes of a RIFF WAVE image; false when they are missing.
bool FindChunks(const std::vector<BYTE>& data, WAVEFORMATEX* format, size_t* at, size_t* length) {
    if (data.size() < 12 || std::memcmp(data.data(), "RIFF", 4) != 0 || std::memcmp(data.data() + 8, "WAVE", 4) != 0)
        return false;
    bool haveFormat = false;
    for (size_t pos = 12; data.size() - pos >= 8;) {
        const BYTE* chunk = data.data() + pos;
        size_t size = Le32(chunk + 4);
        size_t body = pos + 8;
        size_t avail = data.size() - body;
        // Just the first 16 bytes are used, so cbSize stays 0 and an extensible record fails the
        // PCM test below.
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16 && avail >= 16) {
            const BYTE* f = data.data() + body;
            *format = {};
            format->wFormatTag = WORD(f[0] | f[1] << 8);
            format->nChannels = WORD(f[2] | f[3] << 8);
            format->nSamplesPerSec = Le32(f + 4);
            format->nAvgBytesPerSec = Le32(f + 8);
            format->nBlockAlign = WORD(f[12] | f[13] << 8);
            format->wBitsPerSample = WORD(f[14] | f[15] << 8);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) return false;
            *at = body;
            *length = size < avail ? size : avail;  // a short last chunk plays what there is
            // The first data chunk ends the search. PlaySound divides by nBlockAlign, so zero is
            // refused here.
            return format->wFormatTag == WAVE_FORMAT_PCM && format->nBlockAlign != 0;
        }
        if (size > avail) return false;
        pos = body + size + (size & 1);
    }
    return false;
}

void CALLBACK Done(HWAVEOUT, UINT msg, DWORD_PTR instance, DWORD_PTR, DWORD_PTR) {
    // The instance value is the event handle given to waveOutOpen; other messages, such as
    // WOM_OPEN, must not end the wait.
    if (msg == WOM_DONE) SetEvent(reinterpret_cast<HANDLE>(instance));
}

}  // namespace

BOOL PlaySound(LPCWSTR pszSound, HMODULE, DWORD fdwSound) {
    if (!pszSound || !(fdwSound & SND_FILENAME)) return FALSE;
    std::vector<BYTE> data;
    WAVEFORMATEX format{};
    size_t at = 0, length = 0;
    if (!ReadWhole(pszSound, data) || !FindChunks(data, &format, &at, &length)) return FALSE;
    // Drops a trailing partial frame: 1003 bytes at 4 bytes per frame become 1000.
    length -= length % format.nBlockAlign;
    if (length == 0) return TRUE;
    // Manual reset keeps the event set even when the buffer comes back before the wait begins.
    HANDLE done = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HWAVEOUT out = nullptr;
    if (waveOutOpen(&out, WAVE_MAPPER, &format, (DWORD_PTR)&Done, (DWORD_PTR)done, CALLBACK_FUNCTION) !=
        MMSYSERR_NOERROR) {
        CloseHandle(done);
        return FALSE;
    }
    WAVEHDR header{};
    header.lpData = reinterpret_cast<LPSTR>(data.data() + at);
    header.dwBufferLength = DWORD(length);
    BOOL ok = waveOutPrepareHeader(out, &header, sizeof header) == MMSYSERR_NOERROR &&
              waveOutWrite(out, &header, sizeof header) == MMSYSERR_NOERROR;
    // Without a successful write no buffer comes back, and this wait would never end.
    if (ok) WaitForSingleObject(done, INFINITE);
    waveOutReset(out);
    waveOutUnprepareHeader(out, &header, sizeof header);
    waveOutClose(out);
    // The callback uses the event, so it is closed after the stream.
    CloseHandle(done);
    return ok;
}

// WaveOut.h: the platform's wave output (waveOut functions).
//
// One output device (number 0, also reached through WAVE_MAPPER) that any
// number of streams may open at once. What backs it is chosen by VELL_AUDIO
// at each open:
//   sdl (default)  SDL2 audio, loaded at the first open; when SDL is not
//                  installed or has no device the stream plays on the null
//                  device instead, with one notice on stderr
//   null           silent, consumes at real-time speed by a clock
//   null:fast      silent, consumes buffers as soon as they are written
//   wav:PATH       the null device's real-time clock, recording what it
//                  plays into a PCM WAV file, rewritten from the start at
//                  each open
//   wav:fast:PATH  records the same, consuming as null:fast does (tests)
// Formats: WAVE_FORMAT_PCM (or WAVE_FORMAT_EXTENSIBLE with the PCM sub-format),
// 1 to 8 channels, any rate, 8-bit unsigned, 16-bit, 24-bit packed or 32-bit
// signed samples, nBlockAlign = channels * bits / 8. Both WAVEFORMATEX and
// the 16-byte PCMWAVEFORMAT may be passed (cbSize is read only for
// WAVE_FORMAT_EXTENSIBLE).
//
// What callers may rely on:
// - Written buffers play gaplessly, in the order written. Each written buffer
//   comes back exactly once: WHDR_DONE is set, WHDR_INQUEUE cleared, then the
//   callback gets WOM_DONE with the WAVEHDR* as dwParam1. WOM_DONE comes from
//   a thread of the layer, one at a time and in order, with no lock of the
//   layer held, and never after waveOutClose has returned. WOM_OPEN and
//   WOM_CLOSE come from the thread calling waveOutOpen / waveOutClose.
// - Writes are accepted while paused. waveOutPause stops consumption and the
//   position before it returns; waveOutRestart resumes. Reset keeps the
//   paused or playing state.
// - waveOutReset returns every queued buffer (all their WOM_DONEs delivered)
//   before it returns and sets the position to 0.
// - The position counts frames actually consumed by the device since open or
//   the last reset; after a drain it equals the frames written.
// - Every function may be called from any thread. Prepare and Unprepare only
//   mark the header and take no lock a callback could be waiting for.
// - A callback may not call waveOutClose (MMSYSERR_ERROR); a waveOutReset from
//   inside the callback delivers the remaining WOM_DONEs on the spot.
#pragma once

#include "mm/MMSystem.h"

VELL_API UINT waveOutGetNumDevs();
// uDeviceID: 0, WAVE_MAPPER or an open HWAVEOUT.
VELL_API MMRESULT waveOutGetDevCaps(UINT_PTR uDeviceID, LPWAVEOUTCAPS pwoc, UINT cbwoc);
// fdwOpen: CALLBACK_NULL, CALLBACK_FUNCTION (dwCallback is an
// LPWAVECALLBACK) or CALLBACK_EVENT (dwCallback is an event HANDLE),
// optionally WAVE_FORMAT_QUERY (checks the format only). With an event no
// thread of the layer calls back: the event is set at the open and the
// close, and as buffers come back (WHDR_DONE set, WHDR_INQUEUE cleared),
// in batches as a sound card's interrupt returns them: once half of the
// most audio queued at once has come back, or the queue is empty, or a
// reset returned everything. The thread that waits on it is the only one
// woken, once a batch.
// Errors: MMSYSERR_BADDEVICEID, MMSYSERR_NODRIVER (no device),
// WAVERR_BADFORMAT, MMSYSERR_ALLOCATED (busy), MMSYSERR_INVALFLAG (other
// callback kinds), MMSYSERR_INVALPARAM, MMSYSERR_ERROR (the back end failed).
VELL_API MMRESULT waveOutOpen(LPHWAVEOUT phwo, UINT uDeviceID, LPCWAVEFORMATEX pwfx,
                              DWORD_PTR dwCallback, DWORD_PTR dwInstance, DWORD fdwOpen);
// WAVERR_STILLPLAYING while buffers are queued (reset first).
VELL_API MMRESULT waveOutClose(HWAVEOUT hwo);
VELL_API MMRESULT waveOutPrepareHeader(HWAVEOUT hwo, LPWAVEHDR pwh, UINT cbwh);
// WAVERR_STILLPLAYING for a header still queued.
VELL_API MMRESULT waveOutUnprepareHeader(HWAVEOUT hwo, LPWAVEHDR pwh, UINT cbwh);
// Plays dwBufferLength bytes (whole frames) of lpData. WAVERR_UNPREPARED for
// an unprepared header, WAVERR_STILLPLAYING for one already queued.
VELL_API MMRESULT waveOutWrite(HWAVEOUT hwo, LPWAVEHDR pwh, UINT cbwh);
VELL_API MMRESULT waveOutPause(HWAVEOUT hwo);
VELL_API MMRESULT waveOutRestart(HWAVEOUT hwo);
VELL_API MMRESULT waveOutReset(HWAVEOUT hwo);
// TIME_SAMPLES (frames), TIME_BYTES, TIME_MS; other kinds are answered in
// TIME_BYTES with wType changed accordingly.
VELL_API MMRESULT waveOutGetPosition(HWAVEOUT hwo, LPMMTIME pmmt, UINT cbmmt);
// Low word left, high word right, 0xFFFF full; applied to what is played
// (also to what wav: records). Channels 0, 2, 4... follow the left volume,
// 1, 3, 5... the right one; mono uses the low word.
// A null handle is the device's own (system) volume, full at the start: it
// scales what every open output plays on top of the output's volume.
VELL_API MMRESULT waveOutSetVolume(HWAVEOUT hwo, DWORD dwVolume);
VELL_API MMRESULT waveOutGetVolume(HWAVEOUT hwo, LPDWORD pdwVolume);

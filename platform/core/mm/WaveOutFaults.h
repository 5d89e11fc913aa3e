// WaveOutFaults.h: test hooks of the wave output, for tests only.
//
// They make the one output device misbehave the way real devices do, so the
// callers' failure paths can be exercised. Process-wide; WaveOutClearFaults
// restores normal behaviour.
#pragma once

#include "kernel/WinTypes.h"

namespace vell {

// No device: waveOutGetNumDevs gives 0 and waveOutOpen MMSYSERR_NODRIVER
// (MMSYSERR_BADDEVICEID for device 0).
VELL_API void WaveOutFaultNoDevice(bool on);
// The next `times` opens fail with MMSYSERR_ALLOCATED (held by another program).
VELL_API void WaveOutFaultBusy(int times);
// Opens (and queries) of a matching format fail with WAVERR_BADFORMAT; 0
// matches any value, so (0, 0, 0) refuses every format.
VELL_API void WaveOutFaultRefuseFormat(int channels, int rate, int bits);
// While held, the thread that opens and closes sound devices starts no
// open or close: a close returns to its caller, the device stays open.
VELL_API void WaveOutFaultHoldDeviceThread(bool hold);
// Returns once every device open and close handed over so far is done.
VELL_API void WaveOutWaitDeviceThread();
VELL_API void WaveOutClearFaults();
// waveOutOpen calls that reached the device (not queries, not bad arguments),
// since the start or the last WaveOutClearFaults.
VELL_API int WaveOutOpenAttempts();
// Buffers handed back (WOM_DONE) by every output since the start; a test
// that waits for playing to go on waits until the count passes `after`
// (false after capMs, a cap for a hang).
VELL_API unsigned WaveOutDoneCount();
VELL_API bool WaveOutWaitDone(unsigned after, DWORD capMs);
// SDL pulls since the start that found a started device with nothing to play
// yet (silence of ours ahead of the audio; SDL's own silence before a device
// is started does not count).
VELL_API unsigned WaveOutSdlEmptyFirstPulls();

}  // namespace vell

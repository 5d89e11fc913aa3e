// PlaySound.h: playing a sound file on the wave output.
#pragma once

#include "kernel/WinTypes.h"

#define SND_SYNC 0x0000
#define SND_ASYNC 0x0001
#define SND_NODEFAULT 0x0002
#define SND_FILENAME 0x00020000

// Plays a RIFF WAVE file of PCM samples (what waveOutOpen takes) and returns
// when it has played. Only SND_FILENAME with SND_SYNC is supported; SND_ASYNC
// plays synchronously too. FALSE when the file cannot be read, is no PCM
// WAVE file (or is larger than 64 MB), or the output refuses it; a null
// pszSound stops nothing and returns FALSE.
VELL_API BOOL PlaySound(LPCWSTR pszSound, HMODULE hmod, DWORD fdwSound);

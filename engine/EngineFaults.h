// EngineFaults.h: the faults tests inject into the engine and what they see
// of its threads, for tests only: reads that fail, a pre-read thread stuck
// in slow storage, the wave output's busy retries and the end of a track's
// audio held for a stop to find.
// Process-wide; each holds until it is undone.
#pragma once

#include "kernel/WinTypes.h"

namespace vell::test {

// The next count reads from any file of any pre-read reader fail (the direct
// reads and the pre-read threads' alike); 0 ends what is left.
void InjectReadFailures(int count);
// The next read of a pre-read thread first sets `stalled`, then waits until
// `release` is set, as a read stuck in slow storage would (both are events
// of the test's).
void InjectPrereadStall(HANDLE stalled, HANDLE release);
// Pre-read threads not yet ended, abandoned ones included.
int PrereadThreadsRunning();
// Waits until no pre-read thread runs; FALSE after ms.
BOOL WaitPrereadThreadsEnded(DWORD ms);
// While held, the busy retries of CWaveOutput::Open wait for the abort event
// alone, not 100 ms, so that a stop always finds the thread among them.
void HoldBusyRetries(bool hold);
// While held (reached not null), the end of a track that the output plays
// out before it closes is never played: the wait for it sets `reached` and
// then ends only by the abort event (on the player thread), or on the tail
// closer's thread by EngineEndOutput (or plays on once the hold is lifted),
// so a test sees who waits.
void HoldTail(HANDLE reached);
// Returns once every output closed so far is closed on its device as well:
// the ends of tracks handed to the tail closer have played and every device
// has closed on its own thread (a recording is then complete).
void WaitOutputsClosed();

}  // namespace vell::test

// EngineSettings.h: how the playback sets up each sound engine it makes: the
// file reader's read-ahead, the output queue, streams (buffers, proxy, user
// agent, time-outs) and the live effect. The frame fills it from the
// player's settings; CPlayback applies it when it makes the engine.
#pragma once

#include "kernel/CString.h"
#include "kernel/WinTypes.h"
#include "playback/EffectPreset.h"

struct EngineSettings {
    // The file reader's read-ahead: bytes a block, blocks refilled at once, blocks held (0 and 0: none).
    DWORD prereadBlockSize = 32768;
    int prereadRefillBlocks = 0;
    int prereadSlots = 0;
    // The output: the player thread's priority (0 to 7), the queue (ms) and
    // the share of it filled before the device starts (%).
    int outputPriority = 2;
    int outputBufferMs = 250;
    int outputPrebufferPercent = 50;
    // Streams: 2 KB blocks held and filled before decoding; the proxy
    // (host:port, empty for none); the user agent; the time-outs (us).
    int streamBlocks = 64;
    int streamPrebufferBlocks = 32;
    CString proxy;
    CString userAgent;
    int connectTimeoutUs = 15000000;
    int receiveTimeoutUs = 5000000;
    EffectPreset effect;
};

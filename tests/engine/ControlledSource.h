// ControlledSource.h: a generated PCM source that an engine test follows
// and holds back, so that what the test does lands at a known place of the
// playback however slow or loaded the machine is: it tells when the player
// has read up to a gate frame and when it has read to the end; from the gate
// on it gives one frame per millisecond until it is sought.
//
// Read runs under the engine's decode lock, which a seek needs, so the gate
// slows the player down instead of blocking it.
#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include "GeneratedSource.h"
#include "kernel/Sync.h"
#include "kernel/Time.h"

namespace enginetest {

class ControlledSource : public CPcmSource {
public:
    // Takes the inner source; gateFrame -1: no gate.
    explicit ControlledSource(CGeneratedSource* inner, int64_t gateFrame = -1) : inner_(inner), gate_(gateFrame) {}

    bool GateReached() const { return gateReached_; }
    bool Ended() const { return ended_; }

    int Channels() const override { return inner_->Channels(); }
    int SampleRate() const override { return inner_->SampleRate(); }
    int BitsPerSample() const override { return inner_->BitsPerSample(); }
    int64_t TotalFrames() const override { return inner_->TotalFrames(); }
    int Read(BYTE* data, int bytes) override {
        const int frameBytes = Channels() * BitsPerSample() / 8;
        if (gate_ >= 0 && !sought_) {
            const int64_t at = inner_->Position();
            if (at >= gate_) {
                gateReached_ = true;
                Sleep(1);
                if (bytes > frameBytes) bytes = frameBytes;
            } else if (at + bytes / frameBytes > gate_) {
                bytes = (int)(gate_ - at) * frameBytes;
            }
        }
        const int got = inner_->Read(data, bytes);
        if (got == 0) ended_ = true;
        return got;
    }
    BOOL Seek(int64_t frame) override {
        sought_ = true;
        return inner_->Seek(frame);
    }

private:
    std::unique_ptr<CGeneratedSource> inner_;
    const int64_t gate_;
    std::atomic<bool> sought_{false};
    std::atomic<bool> gateReached_{false};
    std::atomic<bool> ended_{false};
};

// Polls until the condition holds; false after timeoutMs (a generous bound:
// only a hang reaches it).
inline bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs = 60000) {
    const DWORD start = GetTickCount();
    while (!condition()) {
        if (GetTickCount() - start > timeoutMs) return false;
        Sleep(1);
    }
    return true;
}

}  // namespace enginetest

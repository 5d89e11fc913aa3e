// EngineTestSupport.h: what the engine tests share: choosing the output
// device, reading what the wav: device recorded, generated sources, and an
// engine with a notify window whose messages and callbacks are recorded.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "EngineApi.h"
#include "GeneratedSource.h"
#include "MessageRecorder.h"
#include "kernel/Sync.h"
#include "TestSupport.h"
#include "kernel/Time.h"
#include "mm/WaveOutFaults.h"

namespace enginetest {

inline void UseDevice(const std::string& device) { setenv("VELL_AUDIO", device.c_str(), 1); }

// A PCM WAV file as the wav: device wrote it.
struct WavFile {
    int channels = 0;
    int rate = 0;
    int bits = 0;
    std::vector<uint8_t> data;

    int64_t Frames() const { return channels && bits ? (int64_t)data.size() / (channels * bits / 8) : 0; }
    int Sample(int64_t frame, int channel) const {
        size_t at = (size_t)(frame * channels + channel) * (size_t)(bits / 8);
        if (bits == 8) return data[at];
        return (int16_t)(uint16_t)(data[at] | data[at + 1] << 8);
    }
};

inline uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24; }
inline uint16_t Le16(const uint8_t* p) { return (uint16_t)(p[0] | p[1] << 8); }

inline bool ReadWav(const std::string& path, WavFile* out) {
    const std::vector<uint8_t> all = vtest::ReadBytes(path);
    if (all.size() < 44 || std::string((char*)all.data(), 4) != "RIFF") return false;
    size_t at = 12;
    bool haveFormat = false;
    while (at + 8 <= all.size()) {
        std::string id((char*)&all[at], 4);
        uint32_t size = Le32(&all[at + 4]);
        const uint8_t* body = &all[at + 8];
        if (id == "fmt ") {
            out->channels = Le16(body + 2);
            out->rate = (int)Le32(body + 4);
            out->bits = Le16(body + 14);
            haveFormat = true;
        } else if (id == "data") {
            size_t len = std::min<size_t>(size, all.size() - at - 8);
            out->data.assign(body, body + len);
            return haveFormat;
        }
        at += 8 + size + (size & 1);
    }
    return false;
}

// A source of `frames` frames of 16-bit PCM from a function of (frame, channel).
inline CGeneratedSource* Source16(int channels, int rate, int64_t frames, CGeneratedSource::SampleFunction fn) {
    return new CGeneratedSource(channels, rate, 16, frames, std::move(fn));
}

// An engine with a notify window; its messages and callbacks are recorded.
class EngineFixture : public ::testing::Test {
protected:
    static inline const HWND kWindow = (HWND)(uintptr_t)0x5150;

    void SetUp() override {
        vell::WaveOutClearFaults();
        UseDevice("null");
        recorder_ = std::make_unique<vell::MessageRecorder>();
        engine_ = EngineCreate();
        ASSERT_NE(engine_, nullptr);
        EngineSetWindow(engine_, kWindow);
        EngineSetCallback(engine_, &EngineFixture::Callback, this);
    }
    void TearDown() override {
        EngineDestroy(engine_);
        recorder_.reset();
        vell::WaveOutClearFaults();
    }

    // A value above the play states is the text of a new stream title, valid
    // during the call only: it is copied then, as a player would read it.
    static void Callback(void* user, intptr_t value) {
        auto* self = static_cast<EngineFixture*>(user);
        std::lock_guard<std::mutex> g(self->callbackLock_);
        self->callbacks_.push_back(value);
        if (value > EnginePlayOpening) self->callbackTitles_.emplace_back(reinterpret_cast<const WCHAR*>(value));
    }
    std::vector<intptr_t> Callbacks() {
        std::lock_guard<std::mutex> g(callbackLock_);
        return callbacks_;
    }
    std::vector<std::u16string> CallbackTitles() {
        std::lock_guard<std::mutex> g(callbackLock_);
        return callbackTitles_;
    }

    // (state, lParam) of every WM_ENGINE_STATE posted so far.
    std::vector<std::pair<int, int>> States() const {
        std::vector<std::pair<int, int>> v;
        for (const auto& m : recorder_->Messages())
            if (m.message == WM_ENGINE_STATE) v.emplace_back((int)m.wParam, (int)m.lParam);
        return v;
    }
    // Waits for the n-th (1-based) WM_ENGINE_STATE carrying `state`.
    bool WaitState(int state, DWORD timeoutMs = 20000, int nth = 1) {
        const DWORD start = GetTickCount();
        for (;;) {
            int seen = 0;
            for (const auto& s : States())
                if (s.first == state) ++seen;
            if (seen >= nth) return true;
            if (GetTickCount() - start > timeoutMs) return false;
            Sleep(2);
        }
    }
    // Plays to the end; false when the end did not come.
    bool PlayToEnd(DWORD timeoutMs = 60000) {
        if (!EnginePlay(engine_)) return false;
        return WaitState(EnginePlayStopped, timeoutMs);
    }
    void SetOptions(int bufferMs, int prebuffer, int fadeIn, int skipSilence, int feeder) {
        OutputOptions o{2, bufferMs, prebuffer, 0, fadeIn, skipSilence, feeder};
        ASSERT_TRUE(EngineSetOutputOptions(engine_, &o));
    }

    CSoundEngine* engine_ = nullptr;
    std::unique_ptr<vell::MessageRecorder> recorder_;
    std::mutex callbackLock_;
    std::vector<intptr_t> callbacks_;
    std::vector<std::u16string> callbackTitles_;
};

}  // namespace enginetest

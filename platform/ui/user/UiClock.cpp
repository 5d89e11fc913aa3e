// UiClock.cpp: real (steady) or fake message clock.
#include "user/UiClock.h"

#include <atomic>
#include <chrono>

#include "kernel/Time.h"

namespace vell::ui {
namespace {
// Tells the time from the steady clock or from a settable counter, as g_fake decides at each call.
// SetFake switches both this clock and GetTickCount, and AdvanceTo moves only the counter. The
// state is atomic, so no lock is needed to read it.
std::atomic<bool> g_fake{false};
std::atomic<bool> g_auto{false};
std::atomic<uint64_t> g_fakeNow{0};

DWORD FakeTicks() { return DWORD(g_fakeNow.load()); }

uint64_t RealNow() {
    using namespace std::chrono;
    return (uint64_t)duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

uint64_t UiClock::Now() { return g_fake.load() ? g_fakeNow.load() : RealNow(); }
bool UiClock::IsFake() { return g_fake.load(); }
bool UiClock::AutoAdvance() { return g_fake.load() && g_auto.load(); }

void UiClock::SetFake(bool on, uint64_t startMs) {
    // Stored before the flag, so a thread that sees the fake clock switched on also sees its start
    // time.
    g_fakeNow = startMs;
    g_fake = on;
    // GetTickCount (the core) follows the fake clock as well.
    vell::SetTickCountSource(on ? FakeTicks : nullptr);
}

void UiClock::SetAutoAdvance(bool on) { g_auto = on; }

void UiClock::AdvanceTo(uint64_t ms) {
    uint64_t cur = g_fakeNow.load();
    // A failed exchange reloads cur, so racing advances to 1200 and 1500 end at 1500.
    while (ms > cur && !g_fakeNow.compare_exchange_weak(cur, ms)) {
    }
}

}  // namespace vell::ui

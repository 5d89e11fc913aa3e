// RaceProbe.h: what the platform's calls order between two threads, as the
// thread sanitizer sees it. In a child process a writer thread writes a
// plain int and a reader thread reads it later in real time (after a relaxed
// flag, which orders nothing for the sanitizer), each making platform calls
// between; the sanitizer reports the race on the int unless those calls
// ordered the two threads. Only a thread-sanitizer build can tell.
//
// Use (a child per program, its cases by name):
//   VELL_TEST_CHILD(race_case) { return RunCase(args.at(0)); }
//   EXPECT_EQ(vtest::race::Raced("race_case", "an event set"), false);
#pragma once

#include <sched.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "TestSupport.h"
#include "kernel/SanitizerSync.h"

namespace vtest::race {

#ifdef VELL_TSAN
constexpr bool kSanitizerSees = true;
#else
constexpr bool kSanitizerSees = false;
#endif

inline int g_shared = 0;
inline std::atomic<int> g_step{0};

inline void Write() { g_shared = 1; }
inline int Read() { return *static_cast<volatile int*>(&g_shared); }
// The writer is done (in real time only).
inline void Signal() { g_step.store(1, std::memory_order_relaxed); }
inline void AwaitSignal() {
    while (g_step.load(std::memory_order_relaxed) < 1) sched_yield();
}
// The reader has read. A writer that is to race waits for it before it
// ends: the sanitizer may lose a race with a thread that has ended.
inline void ReadDone() { g_step.store(2, std::memory_order_relaxed); }
inline void AwaitReadDone() {
    while (g_step.load(std::memory_order_relaxed) < 2) sched_yield();
}

// The outcome of a case run in the child: the sanitizer reported a race
// (true), or not (false); the child failing otherwise is a test failure.
inline bool Raced(const std::string& child, const std::string& name) {
    const std::string dir = MakeTempSubdir("race");
    const char* inherited = getenv("TSAN_OPTIONS");
    ScopedEnv options("TSAN_OPTIONS", std::string(inherited ? inherited : "") + " exitcode=66 log_path=" + dir +
                                          "/report");
    const int status = RunChild(child, {name});
    EXPECT_TRUE(status == 0 || status == 66) << name << ": the child ended with " << status;
    // A report that is not a race (a misuse of a lock) is a failure of its own.
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string report = ReadWholeFile(entry.path().string());
        EXPECT_NE(report.find("data race"), std::string::npos) << name << ":\n" << report;
    }
    return status == 66;
}

}  // namespace vtest::race

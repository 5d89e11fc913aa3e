// BenchSupport.cpp: child processes measured by the launcher, set-up helpers.
#include "BenchSupport.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

// Runs programs through the launcher and turns its one-line report into a Usage, next to the
// helpers that prepare files and read this process's own costs. RunChild finds the launcher
// through SelfPath, drains its pipe and only then reaps it. Set-up commands go through a shell,
// while measured programs are started without one.
extern char** environ;

namespace bench {

bool Smoke() {
    // Read once and kept, so a later change to the environment has no effect.
    static const bool smoke = [] {
        const char* v = std::getenv("VELL_BENCH_SMOKE");
        return v && *v && std::string(v) != "0";
    }();
    return smoke;
}

// This is a wait status on Linux: exit code 1 comes back as 256, so compare it with 0 only.
int Run(const std::string& command) { return std::system(command.c_str()); }

bool Exists(const std::string& path) { return std::ifstream(path).good(); }

bool OnPath(const std::string& program) { return Run("command -v " + program + " >/dev/null 2>&1") == 0; }

std::string WorkFolder(int argc, char** argv, const std::string& fallback) {
    const std::string work = argc >= 2 ? argv[1] : Smoke() ? fallback + "-smoke" : fallback;
    Run("mkdir -p '" + work + "'");
    return work;
}

void MakeMusic(const std::string& path) {
    if (!Exists(path))
        Run("sox -n -r 44100 -c 2 -b 16 '" + path + "' synth " + std::to_string(Sized(600, 3)) + " sine 220 sine 330 pinknoise vol 0.3 2>/dev/null");
}

Usage RunChild(const std::vector<std::string>& argv, const std::string& out) {
    // Through the launcher, which reports the program's own cost on a pipe.
    static const std::string launcher = [] {
        // "/opt/b/bench" leaves "/opt/b/"; with no slash, npos + 1 wraps to 0 and the prefix is
        // empty.
        const std::string self = SelfPath();
        return self.substr(0, self.rfind('/') + 1) + "vell_bench_launch";
    }();
    std::vector<char*> args{const_cast<char*>(launcher.c_str()), const_cast<char*>(out.empty() ? "-" : out.c_str())};
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    int fds[2];
    // Close-on-exec keeps both pipe ends out of the launcher; only the copy made on descriptor 1
    // survives there.
    if (pipe2(fds, O_CLOEXEC) != 0) return Usage{};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    pid_t pid = -1;
    const int started = posix_spawn(&pid, launcher.c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Our write end must go before the loop, or read would never see the end of the pipe.
    close(fds[1]);
    std::string report;
    char buf[256];
    for (ssize_t n; started == 0 && (n = read(fds[0], buf, sizeof buf)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        report.append(buf, (size_t)n);
    }
    close(fds[0]);
    if (started != 0) return Usage{};
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    long long cpuUs = 0, systemUs = 0;
    long peakKb = 0;
    int exitCode = -1;
    Usage u;
    // A launcher that failed prints no four numbers, so u stays not ok. "120000 20000 5120 0"
    // gives 0.12 s CPU, 0.02 s of it system, and 5120 KB.
    if (std::sscanf(report.c_str(), "%lld %lld %ld %d", &cpuUs, &systemUs, &peakKb, &exitCode) != 4 || exitCode != 0)
        return u;
    u.cpu = (double)cpuUs * 1e-6;
    u.system = (double)systemUs * 1e-6;
    u.peakKb = peakKb;
    u.ok = true;
    return u;
}

double ProcessCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return (double)ts.tv_sec + (double)ts.tv_nsec * 1e-9;
}

long ProcessPeakKb() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_maxrss;
}

std::string SelfPath() {
    char buf[PATH_MAX];
    // readlink adds no terminator, so the string is built from the length n.
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, (size_t)n) : std::string();
}

}  // namespace bench

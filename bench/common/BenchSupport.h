// BenchSupport.h: what every benchmark shares: the work folder and its
// music, and running a program as a child process with the kernel's account
// of what it cost (CPU to the microsecond, peak resident memory).
#pragma once

#include <string>
#include <vector>

namespace bench {

// The cost of one run. cpu is user + system seconds; peakKb the peak
// resident memory (0 for work done inside the bench's own process).
struct Usage {
    double cpu = 0;
    double system = 0;
    long peakKb = 0;
    bool ok = false;
};

// The smoke pass (VELL_BENCH_SMOKE set and not "0"), which CI runs: every
// line of a bench once, on small inputs, so that a bench that hangs or fails
// fails CI. Its figures mean nothing. Sized gives the smoke value then.
bool Smoke();
inline int Sized(int normal, int smoke) { return Smoke() ? smoke : normal; }

// Runs a shell command for setting things up (making files); its exit code.
int Run(const std::string& command);

bool Exists(const std::string& path);

// The program is found on PATH.
bool OnPath(const std::string& program);

// The work folder: the first argument, or `fallback` (with "-smoke" added in
// the smoke pass, whose small files must not stand in for the real ones);
// made when missing.
std::string WorkFolder(int argc, char** argv, const std::string& fallback);

// Ten minutes (three seconds in the smoke pass) of 44.1 kHz stereo 16-bit
// music (two sines and pink noise), made by sox unless the file is there.
void MakeMusic(const std::string& path);

// Runs argv (argv[0] looked up on PATH) with its standard output going to
// `out` (empty: nowhere) and its errors nowhere, waits for it and returns
// what it cost; ok is false when it could not start or did not exit with 0.
// It is started by vell_bench_launch (BenchLauncher.cpp), next to the bench
// program, so that what is measured is the program's own cost.
Usage RunChild(const std::vector<std::string>& argv, const std::string& out = std::string());

// CPU seconds this process has used so far, all its threads together.
double ProcessCpuSeconds();

// The peak resident memory of this process so far, in KB.
long ProcessPeakKb();

// The absolute path of this bench program (to start it again as a child).
std::string SelfPath();

}  // namespace bench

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

// Runs a shell command for setting things up (making files); its exit code.
int Run(const std::string& command);

bool Exists(const std::string& path);

// The work folder: the first argument, or `fallback`; made when missing.
std::string WorkFolder(int argc, char** argv, const std::string& fallback);

// Ten minutes of 44.1 kHz stereo 16-bit music (two sines and pink noise), made
// by sox unless the file is there.
void MakeMusic(const std::string& path);

// Runs argv (argv[0] looked up on PATH) with its standard output going to
// `out` (empty: nowhere) and its errors nowhere, waits for it and returns
// what it cost; ok is false when it could not start or did not exit with 0.
// It is started by vell_bench_launch (BenchLauncher.cpp), next to the bench
// program, so that what is measured is the program's own cost.
Usage RunChild(const std::vector<std::string>& argv, const std::string& out = std::string());

// CPU seconds this process has used so far, all its threads together.
double ProcessCpuSeconds();

// The absolute path of this bench program (to start it again as a child).
std::string SelfPath();

}  // namespace bench

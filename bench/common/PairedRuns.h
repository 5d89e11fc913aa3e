// PairedRuns.h: the one rule by which every bench compares a run of ours
// with a peer.
//
// A shared machine drifts: other work comes and goes, clocks step, caches
// fill. Runs made one after the other and compared by their best case let
// that drift decide pass or fail. Here every entry (ours and the peers') runs
// once per round, the rounds alternate their order (A B C, then C B A, ...)
// so that neighbours in time are compared and a drift falls on both sides,
// and each ratio is taken per round: its minimum and median over at least
// five rounds are what is printed, and a target is judged on the median.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "BenchSupport.h"

namespace bench {

class PairedRuns {
public:
    static constexpr int kMinRounds = 5;

    struct Ratio {
        double min = 0;
        double median = 0;
        bool ok = false;
    };

    // rounds below kMinRounds count as kMinRounds; the smoke pass runs one.
    explicit PairedRuns(int rounds);

    // An entry that is a program: what the kernel accounts to the child.
    // out: where its standard output goes (empty: nowhere). In the smoke
    // pass a peer program that is not installed is skipped with a line
    // saying so (its figures are then 0).
    int AddCommand(const std::string& label, const std::vector<std::string>& argv,
                   const std::string& out = std::string());
    // An entry that is work in this process: work() returns false on
    // failure; its cost is the process's CPU time while it runs.
    int AddWork(const std::string& label, std::function<bool()> work);
    // Work in this process that measures itself (to leave out a start-up it
    // does not count); ok false on failure.
    int AddMeasuredWork(const std::string& label, std::function<Usage()> work);

    // Runs every round; false (with the failing entry named on stderr) when
    // a run failed.
    bool Run();

    int Rounds() const { return rounds_; }
    const std::string& Label(int entry) const { return entries_[(size_t)entry].label; }
    // Medians over the rounds of the entry's CPU, system time and peak memory.
    Usage Median(int entry) const;
    // Per round: cost of a over cost of b.
    Ratio RatioOf(int a, int b) const;

    // Prints one line per entry: median CPU (and system) seconds, with the
    // peak resident memory for programs, and when work ran in this process,
    // this process's peak; scale and unit turn the seconds into what the
    // bench reports (1000, "ms" per round of work...).
    void PrintEntries(double scale = 1, const char* unit = "s") const;
    // Prints "a / b: xMIN min, xMEDIAN median" and, for a target above 0,
    // "target <= xT: MET" or "MISSED" (judged on the median; with below, the
    // median must stay under the target: "target < xT").
    void PrintRatio(int a, int b, double target, const char* note = nullptr, bool below = false) const;

private:
    struct Entry {
        std::string label;
        std::vector<std::string> argv;
        std::string out;
        std::function<Usage()> work;
        std::vector<Usage> runs;
        bool skipped = false;
    };

    Usage RunEntry(const Entry& e) const;

    int rounds_;
    std::vector<Entry> entries_;
};

// "MET" or "MISSED" for a value that must stay at or below its limit, or
// with below, under it.
const char* Verdict(double value, double limit, bool below = false);

double MedianOf(std::vector<double> v);

// Prints the peak resident memory of this process, for work that ran in it.
void PrintProcessPeak();

}  // namespace bench

// PairedRuns.cpp: rounds in alternating order, per-round ratios, verdicts.
#include "PairedRuns.h"

#include <algorithm>
#include <cstdio>

namespace bench {

// Runs the added entries round by round, keeps each run's cost and reduces the lists to medians
// and per-round ratios. The Add methods return an index that the later calls use unchecked, and
// Run must come before anything that reads figures. A run's place in its entry's list is its
// round, which lets RatioOf pair two entries. MedianOf sorts its own copy, gives 0 for an empty
// list and averages the middle two of an even count: 1, 2, 4, 8 gives 3.
double MedianOf(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

const char* Verdict(double value, double limit, bool below) {
    return (below ? value < limit : value <= limit) ? "MET" : "MISSED";
}

PairedRuns::PairedRuns(int rounds) : rounds_(Smoke() ? 1 : std::max(rounds, kMinRounds)) {}

int PairedRuns::AddCommand(const std::string& label, const std::vector<std::string>& argv, const std::string& out) {
    // The null work marks the entry as a program; RunEntry and PrintEntries go by it.
    entries_.push_back(Entry{label, argv, out, nullptr, {}});
    const std::string& program = argv.empty() ? std::string() : argv[0];
    // Only bare names are looked up; a path with a slash is run as given.
    if (Smoke() && program.find('/') == std::string::npos && !OnPath(program)) {
        std::printf("skipped: %s (%s is not installed)\n", label.c_str(), program.c_str());
        entries_.back().skipped = true;
    }
    return (int)entries_.size() - 1;
}

int PairedRuns::AddWork(const std::string& label, std::function<bool()> work) {
    return AddMeasuredWork(label, [work = std::move(work)] {
        Usage u;
        // The clock covers all threads of the process, so anything else running meanwhile is
        // charged too. system and peakKb stay 0.
        const double start = ProcessCpuSeconds();
        u.ok = work();
        u.cpu = ProcessCpuSeconds() - start;
        return u;
    });
}

int PairedRuns::AddMeasuredWork(const std::string& label, std::function<Usage()> work) {
    entries_.push_back(Entry{label, {}, {}, std::move(work), {}});
    return (int)entries_.size() - 1;
}

Usage PairedRuns::RunEntry(const Entry& e) const { return e.work ? e.work() : RunChild(e.argv, e.out); }

bool PairedRuns::Run() {
    // A second call starts afresh instead of mixing its rounds with the earlier ones.
    for (Entry& e : entries_) e.runs.clear();
    const int n = (int)entries_.size();
    for (int round = 0; round < rounds_; ++round) {
        for (int k = 0; k < n; ++k) {
            Entry& e = entries_[(size_t)(round % 2 ? n - 1 - k : k)];
            // Its runs stay empty, so Median gives zeros and RatioOf gives no ratio.
            if (e.skipped) continue;
            Usage u = RunEntry(e);
            if (!u.ok) {
                std::fprintf(stderr, "bench: %s failed\n", e.label.c_str());
                return false;
            }
            e.runs.push_back(u);
        }
    }
    return true;
}

Usage PairedRuns::Median(int entry) const {
    const std::vector<Usage>& runs = entries_[(size_t)entry].runs;
    std::vector<double> cpu, sys, peak;
    // Each figure gets its own median, so the three may come from different rounds.
    for (const Usage& u : runs) {
        cpu.push_back(u.cpu);
        sys.push_back(u.system);
        peak.push_back((double)u.peakKb);
    }
    Usage m;
    m.ok = !runs.empty();
    m.cpu = MedianOf(cpu);
    m.system = MedianOf(sys);
    m.peakKb = (long)MedianOf(peak);
    return m;
}

PairedRuns::Ratio PairedRuns::RatioOf(int a, int b) const {
    const std::vector<Usage>& ra = entries_[(size_t)a].runs;
    const std::vector<Usage>& rb = entries_[(size_t)b].runs;
    std::vector<double> ratios;
    // Costs 2, 3, 9 over 1, 3, 3 give ratios 2, 1, 3: min 1, median 2, where dividing the medians
    // would give 1. Rounds in which b cost 0 are left out.
    for (size_t i = 0; i < ra.size() && i < rb.size(); ++i)
        if (rb[i].cpu > 0) ratios.push_back(ra[i].cpu / rb[i].cpu);
    Ratio r;
    if (ratios.empty()) return r;
    r.min = *std::min_element(ratios.begin(), ratios.end());
    r.median = MedianOf(ratios);
    r.ok = true;
    return r;
}

void PairedRuns::PrintEntries(double scale, const char* unit) const {
    bool inProcess = false;
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Usage m = Median((int)i);
        std::printf("  %-44s %9.3f %s CPU (%.3f system)", entries_[i].label.c_str(), m.cpu * scale, unit,
                    m.system * scale);
        // Work in this process has no peak of its own; the process's peak is printed once after
        // the list.
        if (!entries_[i].work) std::printf("   peak %6.1f MB", m.peakKb / 1024.0);
        inProcess = inProcess || entries_[i].work;
        std::printf("\n");
    }
    if (inProcess) PrintProcessPeak();
}

void PrintProcessPeak() { std::printf("  %-44s peak %6.1f MB resident\n", "this process", ProcessPeakKb() / 1024.0); }

void PairedRuns::PrintRatio(int a, int b, double target, const char* note, bool below) const {
    const Ratio r = RatioOf(a, b);
    const std::string what = Label(a) + " / " + Label(b);
    if (!r.ok) {
        std::printf("  %-64s no ratio\n", what.c_str());
        return;
    }
    std::printf("  %-64s x%.3f min  x%.3f median", what.c_str(), r.min, r.median);
    // A target of 0 prints the ratio without judging it.
    if (target > 0) std::printf("   target %s x%.2f: %s", below ? "<" : "<=", target, Verdict(r.median, target, below));
    if (note) std::printf("   (%s)", note);
    std::printf("\n");
}

}  // namespace bench

// BenchTiming.h: what every benchmark shares: its work folder and timing a
// program (a peer, or the benchmark itself as a child) under /usr/bin/time.
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

namespace bench {

inline int Run(const std::string& command) { return std::system(command.c_str()); }

inline bool Exists(const std::string& path) { return std::ifstream(path).good(); }

// The work folder: the first argument, or `fallback`; made when missing.
inline std::string WorkFolder(int argc, char** argv, const std::string& fallback) {
    const std::string work = argc >= 2 ? argv[1] : fallback;
    Run("mkdir -p '" + work + "'");
    return work;
}

struct Usage {
    double cpu = 0;  // user + system seconds
    double system = 0;
    long maxRssKb = 0;
    bool ok = false;
};

// Runs a command under /usr/bin/time and reads what it measured. A shared
// machine makes one run's CPU time wander by a tenth or more, so the command
// runs a few times and the run that cost least is kept.
inline Usage Timed(const std::string& work, const std::string& command, int runs = 3) {
    const std::string out = work + "/time.txt";
    Usage best;
    for (int i = 0; i < runs; ++i) {
        if (Run("/usr/bin/time -f '%U %S %M' -o '" + out + "' " + command + " > /dev/null 2>&1") != 0) return Usage{};
        std::ifstream in(out);
        double user = 0, sys = 0;
        Usage u;
        if (!(in >> user >> sys >> u.maxRssKb)) return Usage{};
        u.cpu = user + sys;
        u.system = sys;
        u.ok = true;
        if (!best.ok || u.cpu < best.cpu) best = u;
    }
    return best;
}

}  // namespace bench

// Notice.cpp: notices on stderr, each text once per process.
#include "kernel/Notice.h"

#include <cstdio>
#include <mutex>
#include <set>

namespace vell {

void NoticeOnce(const std::string& text) {
    static std::mutex mu;
    static auto* said = new std::set<std::string>;  // lives past static destructors
    std::lock_guard<std::mutex> lk(mu);
    if (!said->insert(text).second) return;
    std::fprintf(stderr, "vell: %s\n", text.c_str());
    std::fflush(stderr);
}

}  // namespace vell

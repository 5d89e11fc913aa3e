// FuzzDriver.cpp: a main for the fuzz targets when libFuzzer is not there.
//
// Usage: fuzz_x [-runs=N] [-seed=S] [-max_len=L] [file or folder ...]
// Every given file (and every file of a given folder) is run once as it is;
// then N inputs are made from the seed: random bytes, and mutations (bit
// flips, inserted and deleted runs, splices of two seeds) of the given files.
// The same arguments always run the same inputs, so a failure that the
// sanitizers report repeats with the same command.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Run(const std::string& input) {
    // A copy of exactly the input's size, so reading past its end is caught.
    std::vector<uint8_t> buf(input.begin(), input.end());
    LLVMFuzzerTestOneInput(buf.empty() ? nullptr : buf.data(), buf.size());
}

std::string Mutate(std::mt19937& rng, const std::vector<std::string>& seeds, size_t maxLen) {
    auto pick = [&](size_t n) { return n ? size_t(rng() % n) : 0; };
    std::string s;
    if (seeds.empty() || rng() % 4 == 0) {
        s.resize(pick(maxLen + 1));
        for (char& c : s) c = char(rng());
        return s;
    }
    s = seeds[pick(seeds.size())];
    int steps = 1 + int(rng() % 8);
    for (int i = 0; i < steps; ++i) {
        switch (rng() % 5) {
            case 0:  // flip bits
                if (!s.empty()) s[pick(s.size())] ^= char(1u << (rng() % 8));
                break;
            case 1:  // replace a byte with an interesting one
                if (!s.empty()) {
                    const char special[] = {'\0', '\n', '\r', '=', '[', ']', '"', ',', '\\', char(0xFF), char(0xFE),
                                            char(0xEF), char(0xBB), char(0xBF), char(0x80), char(0xC3)};
                    s[pick(s.size())] = special[pick(sizeof special)];
                }
                break;
            case 2: {  // insert random bytes
                std::string ins(1 + pick(16), '\0');
                for (char& c : ins) c = char(rng());
                s.insert(pick(s.size() + 1), ins);
                break;
            }
            case 3:  // delete a run
                if (!s.empty()) {
                    size_t at = pick(s.size());
                    s.erase(at, 1 + pick(s.size() - at));
                }
                break;
            case 4: {  // splice in a piece of another seed
                const std::string& o = seeds[pick(seeds.size())];
                if (!o.empty()) {
                    size_t at = pick(o.size());
                    s.insert(pick(s.size() + 1), o.substr(at, 1 + pick(o.size() - at)));
                }
                break;
            }
        }
    }
    if (s.size() > maxLen) s.resize(maxLen);
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    long runs = 1000;
    unsigned long seed = 1;
    size_t maxLen = 4096;
    std::vector<std::string> seeds;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (!std::strncmp(a, "-runs=", 6)) {
            runs = std::strtol(a + 6, nullptr, 10);
        } else if (!std::strncmp(a, "-seed=", 6)) {
            seed = std::strtoul(a + 6, nullptr, 10);
        } else if (!std::strncmp(a, "-max_len=", 9)) {
            maxLen = std::strtoul(a + 9, nullptr, 10);
        } else if (a[0] == '-') {
            // Other libFuzzer options mean nothing here.
        } else if (std::filesystem::is_directory(a)) {
            for (const auto& e : std::filesystem::recursive_directory_iterator(a))
                if (e.is_regular_file()) seeds.push_back(ReadFile(e.path()));
        } else {
            seeds.push_back(ReadFile(a));
        }
    }
    for (const std::string& s : seeds) Run(s);
    std::mt19937 rng(static_cast<std::mt19937::result_type>(seed));
    for (long n = 0; n < runs; ++n) {
        Run(Mutate(rng, seeds, maxLen));
        if ((n + 1) % 1000 == 0) std::fprintf(stderr, "#%ld inputs done\n", n + 1);
    }
    std::fprintf(stderr, "Done %ld inputs (%zu seeds, seed %lu)\n", runs, seeds.size(), seed);
    return 0;
}

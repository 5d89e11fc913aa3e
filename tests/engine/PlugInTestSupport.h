// PlugInTestSupport.h: what the decoder plug-in tests share: plug-in folders
// made of the built test plug-ins, and files in the format of the example
// plug-in ("VPCM": a small header, tag text, raw PCM).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "kernel/Utf.h"

namespace plugintest {

// A fresh plug-in folder holding copies of built plug-ins under the given
// names: {{"rawpcm", "a.so"}, ...}.
inline std::string MakePlugInFolder(const std::vector<std::pair<std::string, std::string>>& copies) {
    std::string dir = vtest::MakeTempSubdir("plugins");
    for (const auto& [plugin, as] : copies)
        std::filesystem::copy_file(std::string(VELL_TEST_PLUGIN_DIR) + "/" + plugin + ".so", dir + "/" + as);
    return dir;
}

// A VPCM file: "VPCM", channels and bits (16 bits each), rate and tag length
// (32 bits each, little-endian), the tag text ("KEY=value" lines), the PCM.
inline std::vector<uint8_t> Vpcm(int channels, int bits, int rate, const std::string& tags,
                                 const std::vector<uint8_t>& pcm) {
    std::vector<uint8_t> f = {'V', 'P', 'C', 'M'};
    auto put = [&](uint32_t v, int n) {
        for (int i = 0; i < n; ++i) f.push_back((uint8_t)(v >> (8 * i)));
    };
    put((uint32_t)channels, 2);
    put((uint32_t)bits, 2);
    put((uint32_t)rate, 4);
    put((uint32_t)tags.size(), 4);
    f.insert(f.end(), tags.begin(), tags.end());
    f.insert(f.end(), pcm.begin(), pcm.end());
    return f;
}

// Writes the bytes as a file of the test's temporary folder; returns its
// path as the engine takes it.
inline std::u16string WriteTempFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = vtest::TempDir() + "/" + name;
    vtest::WriteBytes(path, bytes);
    return vell::FromUtf8(path);
}

}  // namespace plugintest

// TestMain.cpp: the main of every test program.
//
// Each test process gets its own temporary folder, which is also its
// VELL_HOME, so tests never touch the user's registry or each other's.
// "--vell-child NAME args" runs a registered child entry instead of the tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "TestSupport.h"

namespace vtest {
void InitSupport(const std::string& self, const std::string& tempDir);
int RunRegisteredChild(const std::string& name, const std::vector<std::string>& args);
}

int main(int argc, char** argv) {
    std::string self = std::filesystem::canonical("/proc/self/exe").string();
    if (argc >= 3 && std::strcmp(argv[1], "--vell-child") == 0) {
        const char* home = getenv("VELL_HOME");
        vtest::InitSupport(self, home ? home : "/tmp");
        std::vector<std::string> args(argv + 3, argv + argc);
        return vtest::RunRegisteredChild(argv[2], args);
    }

    std::string tmpl = (std::filesystem::temp_directory_path() / "velltest.XXXXXX").string();
    if (!mkdtemp(tmpl.data())) return 2;
    setenv("VELL_HOME", tmpl.c_str(), 1);
    // Tests never make sound or open windows unless they ask for it.
    setenv("VELL_AUDIO", "null:fast", 0);
    setenv("VELL_DISPLAY", "headless", 0);
    vtest::InitSupport(self, tmpl);

    ::testing::InitGoogleTest(&argc, argv);
    int rc = RUN_ALL_TESTS();
    if (!getenv("VELL_KEEP_TEMP")) {
        std::error_code ec;
        std::filesystem::remove_all(tmpl, ec);
    }
    return rc;
}

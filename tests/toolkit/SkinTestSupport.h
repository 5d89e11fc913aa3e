// SkinTestSupport.h: what the skin tests share: shell commands for the
// fixture tools, the two libraries loaded by path, and readable output.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "TextTestSupport.h"
#include "kernel/Module.h"

namespace stest {

// Runs a command line with sh (fixture tools: convert, zip, head); true on exit status 0.
inline bool Sh(const std::string& command) {
    std::string output;
    const int rc = vtest::RunTool({"sh", "-c", command}, &output);
    if (rc != 0) ADD_FAILURE() << command << "\n" << output;
    return rc == 0;
}

// A library of the build's program folder, loaded by its full path.
inline HMODULE LoadBuiltLibrary(const char* file) {
    return LoadLibrary(ttest::W(std::string(VELL_BIN_DIR) + "/" + file));
}

// An export cast to its pointer type; a missing one fails the test.
template <class Fn>
Fn Export(HMODULE module, const char* name) {
    Fn fn = reinterpret_cast<Fn>(GetProcAddress(module, name));
    EXPECT_NE(fn, nullptr) << name;
    return fn;
}

}  // namespace stest

#include <cstdlib>

#include "text/PlayerStrings.h"
#include "text/Translate.h"

namespace stest {

// A program folder of its own with the player's texts in a language
// ("en": none); the skin language file skins_de.lng of the fixtures is there.
// Restores English and the default program folder at the end.
class ScopedLanguage {
public:
    explicit ScopedLanguage(const std::string& code) {
        dir_ = vtest::MakeTempSubdir("program");
        setenv("VELL_PROGRAM_DIR", dir_.c_str(), 1);
        vtest::WriteWholeFile(dir_ + "/locale.ini", "[Player]\nLanguage=" + code + "\n");
        vtest::WriteWholeFile(dir_ + "/skins_de.lng",
                              vtest::ReadWholeFile(std::string(VELL_SOURCE_DIR) + "/tests/fixtures/skins/skins_de.lng"));
        RegisterPlayerStrings();
        LoadLanguage();
    }
    ~ScopedLanguage() {
        vtest::WriteWholeFile(dir_ + "/locale.ini", "");
        LoadLanguage();
        unsetenv("VELL_PROGRAM_DIR");
    }
    const std::string& Dir() const { return dir_; }

private:
    std::string dir_;
};

}  // namespace stest

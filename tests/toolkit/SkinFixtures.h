// SkinFixtures.h: what the skin file tests share: shell commands for the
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
#include <filesystem>

#include "text/PlayerStrings.h"
#include "text/Translate.h"

namespace stest {

// A program folder of its own, as the player's: vellzip.so and vellimg.so
// (links to the build's), locale.ini naming the language ("en": none) and
// the skin language file skins_de.lng of the fixtures. Restores English and
// the default program folder at the end.
class ScopedProgramFolder {
public:
    explicit ScopedProgramFolder(const std::string& language = "en") {
        dir_ = vtest::MakeTempSubdir("program");
        setenv("VELL_PROGRAM_DIR", dir_.c_str(), 1);
        for (const char* lib : {"vellzip.so", "vellimg.so"})
            std::filesystem::create_symlink(std::string(VELL_BIN_DIR) + "/" + lib, dir_ + "/" + lib);
        vtest::WriteWholeFile(dir_ + "/locale.ini", "[Player]\nLanguage=" + language + "\n");
        vtest::WriteWholeFile(dir_ + "/skins_de.lng",
                              vtest::ReadWholeFile(std::string(VELL_SOURCE_DIR) + "/tests/fixtures/skins/skins_de.lng"));
        RegisterPlayerStrings();
        LoadLanguage();
    }
    ~ScopedProgramFolder() {
        vtest::WriteWholeFile(dir_ + "/locale.ini", "");
        LoadLanguage();
        unsetenv("VELL_PROGRAM_DIR");
    }
    const std::string& Dir() const { return dir_; }

private:
    std::string dir_;
};

}  // namespace stest

#include <unistd.h>

namespace stest {

// The pictures of the sample skin, made by ImageMagick: PNG, PNG with alpha,
// JPEG, BMP, GIF and one TGA. Buttons and slider thumbs carry the skin's key
// colour (magenta) in a corner.
inline const char* kSamplePictures =
    "convert -size 240x268 gradient:'#203050-#80A0C0' -quality 90 back.jpg && "
    "for n in btn play pause paused; do "
    "  convert -size 50x40 xc:'#3060C0' -fill '#FF00FF' -draw 'rectangle 0,0 7,7' png24:$n.png && "
    "  convert -size 50x40 xc:'#C06030' -fill '#FF00FF' -draw 'rectangle 0,0 7,7' png24:${n}_p.png && "
    "  convert -size 50x40 xc:'#808080' -fill '#FF00FF' -draw 'rectangle 0,0 7,7' png24:${n}_d.png; done && "
    "convert -size 220x20 xc:'#405060' bmp3:slider_back.bmp && "
    "convert -size 220x20 xc:'#E0C040' bmp3:slider_prog.bmp && "
    "for n in thumb thumb_p thumb_d; do convert -size 12x20 xc:'#F0F0F0' -fill '#FF00FF' "
    "  -draw 'point 0,0' $n.gif; done && "
    "for n in up up_p down down_p; do convert -size 15x15 xc:'#A0A0FF' png24:$n.png; done && "
    "convert -size 190x110 xc:'#101010' -fill '#202020' -draw 'rectangle 0,0 94,54' list.gif && "
    "convert -size 32x32 xc:'rgba(0,200,0,0.5)' png32:cover.png && "
    "convert -size 32x32 xc:'#FFFFFF' logo.tga && "
    "convert -size 240x320 xc:'#303030' png24:selback.png && "
    "convert -size 232x24 xc:'#606000' png24:title.png && "
    "convert -size 200x80 xc:'#000080' png24:wait.png";

// The folder of the sample skin, made once per build (build-test/tests/
// fixtures/skins): Sample.vps, its pictures in Sample/, both packed into
// Sample.vpz, and skins_de.lng. Test processes running at the same time each
// build into a folder of their own and the first one's is renamed into place;
// a folder whose Sample.vps differs from the committed one is made again.
inline std::string SampleSkins() {
    namespace fs = std::filesystem;
    const fs::path tests = fs::canonical("/proc/self/exe").parent_path();
    const std::string target = (tests / "fixtures" / "skins").string();
    const std::string source = std::string(VELL_SOURCE_DIR) + "/tests/fixtures/skins";
    const std::string description = vtest::ReadWholeFile(source + "/Sample.vps");
    auto fresh = [&] {
        return fs::exists(target + "/Sample.vpz") && vtest::ReadWholeFile(target + "/Sample.vps") == description;
    };
    if (fresh()) return target;
    const std::string work = target + ".tmp." + std::to_string(getpid());
    std::error_code ec;
    fs::remove_all(work, ec);
    fs::create_directories(work + "/Sample");
    vtest::WriteWholeFile(work + "/Sample.vps", description);
    vtest::WriteWholeFile(work + "/skins_de.lng", vtest::ReadWholeFile(source + "/skins_de.lng"));
    if (!Sh("cd '" + work + "/Sample' && " + kSamplePictures) ||
        !Sh("cd '" + work + "' && zip -q -r Sample.vpz Sample.vps Sample"))
        return target;
    if (fs::exists(target) && !fresh()) fs::rename(target, target + ".old." + std::to_string(getpid()), ec);
    fs::rename(work, target, ec);
    fs::remove_all(work, ec);
    fs::remove_all(target + ".old." + std::to_string(getpid()), ec);
    return target;
}

}  // namespace stest

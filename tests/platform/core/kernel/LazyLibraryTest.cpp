// LazyLibraryTest.cpp: the libraries that only some runs need (the HTTP
// library, SDL, SQLite) are loaded when first needed, and without them the
// functions that need them fail the way an unavailable service does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "TestSupport.h"
#include "kernel/LazyLibrary.h"
#include "mm/WaveOut.h"
#include "net/UrlReader.h"
#include "registry/Registry.h"

namespace {

bool Mapped(const char* name) {
    std::ifstream maps("/proc/self/maps");
    const std::string all((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
    return all.find(name) != std::string::npos;
}

bool RegistryWorks() {
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, u"Software\\LazyLibraryTest", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                       nullptr) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// Opens and closes a stream on the SDL back end with SDL's silent driver.
MMRESULT OpenSdlStream() {
    setenv("VELL_AUDIO", "sdl", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = 2;
    f.nSamplesPerSec = 44100;
    f.wBitsPerSample = 16;
    f.nBlockAlign = 4;
    f.nAvgBytesPerSec = 44100 * 4;
    HWAVEOUT h = nullptr;
    const MMRESULT r = waveOutOpen(&h, WAVE_MAPPER, &f, 0, 0, CALLBACK_NULL);
    if (r == MMSYSERR_NOERROR) waveOutClose(h);
    return r;
}

// Loading happens once per process: each case runs in a child of its own.
VELL_TEST_CHILD(lazy_loads_on_first_use) {
    if (Mapped("libcurl") || Mapped("libSDL2") || Mapped("libsqlite3")) return 10;
    if (!RegistryWorks()) return 11;
    if (!Mapped("libsqlite3") || Mapped("libcurl") || Mapped("libSDL2")) return 12;
    std::string body;
    long status = 0;
    vell::ReadUrl("http://", "", "test", 1024, body, status, 1000, 1000);  // malformed: curl says so at once
    if (!Mapped("libcurl") || Mapped("libSDL2")) return 13;
    if (OpenSdlStream() != MMSYSERR_NOERROR) return 14;
    return Mapped("libSDL2") ? 0 : 15;
}

VELL_TEST_CHILD(lazy_libraries_missing) {
    for (const char* name : {"libcurl", "libSDL2", "libsqlite3"}) vell::LazyLibrary::RefuseForTests(name);
    std::string body;
    long status = 0;
    SetLastError(0);
    if (vell::ReadUrl("http://127.0.0.1/", "", "test", 1024, body, status, 1000, 1000)) return 20;
    if (GetLastError() != ERROR_MOD_NOT_FOUND) return 21;
    if (RegistryWorks()) return 22;
    // The sound device falls back to the silent one, as without a sound card.
    if (OpenSdlStream() != MMSYSERR_NOERROR) return 23;
    return 0;
}

TEST(LazyLibrary, LoadsEachLibraryWhenItsServiceIsFirstUsed) {
    EXPECT_EQ(vtest::RunChild("lazy_loads_on_first_use"), 0);
}

TEST(LazyLibrary, MissingLibrariesFailLikeAnUnavailableServiceAndAreNamed) {
    std::string out;
    const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    EXPECT_EQ(vtest::RunTool({self, "--vell-child", "lazy_libraries_missing"}, &out), 0) << out;
    EXPECT_NE(out.find("cannot load the HTTP library"), std::string::npos) << out;
    EXPECT_NE(out.find("cannot load the SQLite library"), std::string::npos) << out;
    EXPECT_NE(out.find("no sound device (cannot load the SDL2 library"), std::string::npos) << out;
}

TEST(LazyLibrary, ResolvesExportsAndNamesWhatIsMissing) {
    vell::LazyLibrary absent({"libvell-no-such-library.so.1"}, "the test library");
    EXPECT_FALSE(absent.Load());
    EXPECT_NE(absent.Error().find("the test library"), std::string::npos);
    EXPECT_NE(absent.Error().find("libvell-no-such-library.so.1"), std::string::npos);

    vell::LazyLibrary libc({"libvell-no-such-library.so.1", "libc.so.6"}, "the C library");
    ASSERT_TRUE(libc.Load());
    int (*abs)(int) = nullptr;
    ASSERT_TRUE(libc.Resolve(abs, "abs"));
    EXPECT_EQ(abs(-3), 3);
    void (*none)() = nullptr;
    EXPECT_FALSE(libc.Resolve(none, "vell_no_such_function"));
    EXPECT_NE(libc.Error().find("vell_no_such_function"), std::string::npos);
}

}  // namespace

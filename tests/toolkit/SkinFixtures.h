// SkinFixtures.h: what the skin tests share: shell commands for the fixture
// tools, the two libraries loaded by path, a program folder of their own, the
// sample skin, and a bare skinned frame on the headless screen.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "TextTestSupport.h"
#include "VellAfx.h"
#include "skincontrols/SkinApp.h"
#include "kernel/Module.h"
#include "resources/PlayerStrings.h"
#include "skin/SkinFrameWnd.h"
#include "text/IniMap.h"
#include "text/Translate.h"
#include "user/TestDisplay.h"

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

// A suite that makes its fixture files once, in a folder of its own, and
// loads one library of the build (vellzip.so, vellimg.so).
class LibrarySuite : public ::testing::Test {
protected:
    // make: the shell commands that make the files, run in the folder.
    static void Open(const char* library, const char* folder, const std::string& make) {
        s_dir = vtest::MakeTempSubdir(folder);
        ASSERT_TRUE(Sh("cd '" + s_dir + "' && " + make));
        s_lib = LoadBuiltLibrary(library);
        ASSERT_NE(s_lib, nullptr);
    }
    static void TearDownTestSuite() {
        if (s_lib) FreeLibrary(s_lib);
        s_lib = nullptr;
    }
    static std::string Path(const std::string& file) { return s_dir + "/" + file; }
    static inline HMODULE s_lib = nullptr;
    static inline std::string s_dir;
};

// The names of the functions a shared library of the build exports, as
// "nm -D --defined-only" lists them.
inline std::vector<std::string> DefinedExports(const char* file) {
    std::string out;
    vtest::RunTool({"nm", "-D", "--defined-only", std::string(VELL_BIN_DIR) + "/" + file}, &out);
    std::vector<std::string> names;
    std::istringstream lines(out);
    std::string address, type, name;
    while (lines >> address >> type >> name) names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}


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


// The folder of the sample skin, made once per build (build-test/tests/
// fixtures/skins) by tests/fixtures/skins/make_sample.sh: Sample.vpz, its
// pictures unpacked in Sample/, and skins_de.lng. Test processes running at
// the same time each make a folder of their own and the first one's is
// renamed into place; a folder made from another Sample.vps or script (its
// stamp tells) is made again.
inline std::string SampleSkins() {
    namespace fs = std::filesystem;
    const fs::path tests = fs::canonical("/proc/self/exe").parent_path();
    const std::string target = (tests / "fixtures" / "skins").string();
    const std::string source = std::string(VELL_SOURCE_DIR) + "/tests/fixtures/skins";
    const std::string stamp =
        vtest::ReadWholeFile(source + "/Sample.vps") + vtest::ReadWholeFile(source + "/make_sample.sh");
    auto fresh = [&] {
        return fs::exists(target + "/Sample.vpz") && vtest::ReadWholeFile(target + "/stamp") == stamp;
    };
    if (fresh()) return target;
    const std::string self = fs::path(vtest::TempDir()).filename().string();  // this process's own
    const std::string work = target + ".tmp." + self;
    std::error_code ec;
    fs::remove_all(work, ec);
    if (!Sh("'" + source + "/make_sample.sh' '" + work + "'")) return target;
    vtest::WriteWholeFile(work + "/stamp", stamp);
    if (fs::exists(target) && !fresh()) fs::rename(target, target + ".old." + self, ec);
    fs::rename(work, target, ec);
    fs::remove_all(work, ec);
    fs::remove_all(target + ".old." + self, ec);
    return target;
}

// A bare skinned frame that records the commands its controls send and says
// what the player would (a phone line, an extended screen list).
class TestFrame : public CSkinFrameWnd {
public:
    BOOL phoneLine = FALSE;
    BOOL extended = FALSE;
    int extendedCount = 0;
    std::vector<int> commands;

    std::vector<CString> notUsed;  // why skins were not used

    BOOL HasOpenPhoneLine() const override { return phoneLine; }
    BOOL UsesExtendedScreenList() const override { return extended; }
    int GetExtendedScreenCount() const override { return extendedCount; }
    void OnSkinNotUsed(LPCTSTR, const SkinSourceProblem& problem) override { notUsed.push_back(problem.reason); }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM) override {
        commands.push_back(int(LOWORD(wParam)));
        return TRUE;
    }
    void PostNcDestroy() override {}  // the fixture owns it
};

// The application, recording the skin pictures it is told are not used.
class TestApp : public CSkinApp {
public:
    std::vector<CString> refused;  // their paths
    void OnSkinPictureRefused(LPCTSTR path, LPCTSTR) override { refused.push_back(path); }
};

// The frame on the headless screen of a given size, with the application
// that holds the skin settings and pictures, the fake clock and a program
// folder with the two libraries.
class FrameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        vell::test::UseFakeClock();
        vell::test::SetAutoAdvance(true);
        app.m_preCopyPath = ttest::W(vtest::MakeTempSubdir("precopy"));
    }
    void TearDown() override {
        // No longer the main window first: the end of the main window would post
        // WM_QUIT, and the next test's loops would find it and end at once.
        app.m_pMainWnd = nullptr;
        if (frame.m_hWnd) frame.DestroyWindow();
        vell::test::RunUntilIdle();
        // A skin the frame loaded set the process's font scale to the screen's.
        CIniMap::SetFontScale(1.0);
        vell::test::SetScreen(480, 640, 192);
        vell::test::UseRealClock();
        vell::test::SetAutoAdvance(false);
        AfxDeleteTempMaps();
    }
    // The display and the frame over it (made at the first call).
    void Display(int width, int height, int dpi) {
        ASSERT_TRUE(vell::test::SetScreen(width, height, dpi));
        if (!frame.m_hWnd) {
            ASSERT_TRUE(frame.Create(nullptr, u"frame", WS_POPUP | WS_VISIBLE, CRect(0, 0, width, height)));
            app.m_pMainWnd = &frame;
        }
        vell::test::RunUntilIdle();
        frame.UpdateScreenMetrics();
    }
    // Lays screen n out and shows the frame at its work area.
    void Layout(int n) {
        frame.m_currentScreen = BYTE(n);
        frame.m_skin.BuildScreenLayout(n);
        const RECT& w = frame.m_workArea;
        frame.MoveWindow(w.left, w.top, w.right - w.left, w.bottom - w.top, FALSE);
        frame.Invalidate(FALSE);
        frame.UpdateWindow();
        vell::test::RunUntilIdle();
    }
    void LoadText(const std::string& text) { frame.m_skin.Load(ttest::W(text), u"T", nullptr); }
    // The sample skin's folder as the skins folder.
    void UseSampleSkins() { app.m_skinsPath = ttest::W(SampleSkins()); }
    // A tap at the centre of a control (frame client coordinates); the commands it sent.
    std::vector<int> TapOn(CVPStatic& control) {
        RECT r;
        control.GetRect(&r);
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ::ClientToScreen(frame.m_hWnd, &p);
        frame.commands.clear();
        vell::test::Tap(p.x, p.y);
        vell::test::RunUntilIdle();
        vell::test::AdvanceClock(1000);
        return frame.commands;
    }
    RECT RectOf(CVPStatic& control) {
        RECT r;
        control.GetRect(&r);
        return r;
    }

    ScopedProgramFolder program;
    TestApp app;
    TestFrame frame;
};

}  // namespace stest

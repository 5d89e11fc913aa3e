// Module loading: names mapped to the program folder, exports, reference
// counts, module file names and the program folder override.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "kernel/Module.h"
#include "TestSupport.h"
#include "kernel/Utf.h"

namespace fs = std::filesystem;

namespace {

typedef int (*AnswerFn)();
typedef HMODULE (*SelfFn)();

std::string ExeDir() { return fs::canonical("/proc/self/exe").parent_path().string(); }
std::string ExeName() { return fs::canonical("/proc/self/exe").filename().string(); }

std::u16string ModuleName(HMODULE h, DWORD size = MAX_PATH) {
    std::u16string buf(size, u'\0');
    DWORD n = GetModuleFileName(h, buf.data(), size);
    return buf.substr(0, n);
}

// Keeps VELL_PROGRAM_DIR as it was before the test.
class ModuleTest : public ::testing::Test {
protected:
    void TearDown() override { unsetenv("VELL_PROGRAM_DIR"); }
};

}  // namespace

TEST_F(ModuleTest, NamesResolveToTheSameLibraryAndCountReferences) {
    const std::u16string full = vell::FromUtf8(ExeDir() + "/testplugin.so");
    const std::u16string fullDll = vell::FromUtf8(ExeDir() + "/testplugin.dll");
    const char16_t* names[] = {u"testplugin.dll", u"testplugin.DLL", u"testplugin", full.c_str(), fullDll.c_str()};

    std::vector<HMODULE> handles;
    for (const char16_t* name : names) {
        HMODULE h = LoadLibrary(name);
        ASSERT_NE(h, nullptr) << vell::ToUtf8(name);
        handles.push_back(h);
    }
    for (HMODULE h : handles) EXPECT_EQ(h, handles[0]);
    EXPECT_EQ(GetModuleHandle(u"testplugin.dll"), handles[0]);
    EXPECT_EQ(ModuleName(handles[0]), full);

    // Every load is one reference: the library stays usable until the last free.
    for (size_t i = 0; i + 1 < handles.size(); ++i) EXPECT_TRUE(FreeLibrary(handles[i]));
    auto answer = reinterpret_cast<AnswerFn>(GetProcAddress(handles[0], "PluginAnswer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_TRUE(FreeLibrary(handles[0]));

    SetLastError(0);
    EXPECT_FALSE(FreeLibrary(handles[0]));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
    EXPECT_EQ(GetProcAddress(handles[0], "PluginAnswer"), nullptr);
    EXPECT_EQ(GetModuleHandle(u"testplugin.dll"), nullptr);
}

TEST_F(ModuleTest, MissingLibraryFails) {
    for (const char16_t* name : {u"nosuchplugin.dll", u"/nonexistent/folder/x.dll", u""}) {
        SetLastError(0);
        EXPECT_EQ(LoadLibrary(name), nullptr) << vell::ToUtf8(name);
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_MOD_NOT_FOUND) << vell::ToUtf8(name);
    }
}

TEST_F(ModuleTest, TheSystemLibraryIsTheProgramsOwnHandle) {
    for (const char16_t* name : {u"coredll.dll", u"Coredll.DLL"}) {
        HMODULE h = LoadLibrary(name);
        EXPECT_EQ(h, GetModuleHandle(nullptr)) << vell::ToUtf8(name);
        EXPECT_EQ(GetModuleHandle(name), h);
        EXPECT_TRUE(FreeLibrary(h));
    }
    EXPECT_EQ(LoadLibrary(u"/somewhere/coredll.dll"), nullptr);
}

TEST_F(ModuleTest, GetProcAddressFindsOnlyTheModulesOwnExports) {
    HMODULE h = LoadLibraryW(u"testplugin.dll");
    ASSERT_NE(h, nullptr);

    auto a = reinterpret_cast<AnswerFn>(GetProcAddress(h, "PluginAnswer"));
    auto w = reinterpret_cast<AnswerFn>(GetProcAddressW(h, u"PluginAnswer"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, w);
    EXPECT_EQ(a(), 42);

    // A wrong case, a hidden function, and names the plug-in only imports.
    for (const char* name : {"pluginanswer", "Answer", "NoSuchExport", "malloc", "GetLastError", ""}) {
        SetLastError(0);
        EXPECT_EQ(GetProcAddress(h, name), nullptr) << name;
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_PROC_NOT_FOUND) << name;
    }
    EXPECT_TRUE(FreeLibrary(h));
}

TEST_F(ModuleTest, PluginFindsItsOwnModuleWhileLoading) {
    HMODULE h = LoadLibrary(u"testplugin.dll");
    ASSERT_NE(h, nullptr);
    auto self = reinterpret_cast<SelfFn>(GetProcAddress(h, "PluginSelfHandle"));
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(self(), h);
    EXPECT_EQ(ModuleName(self()), vell::FromUtf8(ExeDir() + "/testplugin.so"));
    EXPECT_TRUE(FreeLibrary(h));
}

TEST_F(ModuleTest, ModuleFileNameTruncatesWithNul) {
    const std::u16string exe = vell::FromUtf8(ExeDir() + "/" + ExeName());
    EXPECT_EQ(ModuleName(nullptr), exe);
    EXPECT_EQ(ModuleName(GetModuleHandle(nullptr)), exe);

    const DWORD len = DWORD(exe.size());
    struct Case { DWORD size; DWORD result; DWORD copied; bool insufficient; };
    const Case cases[] = {
        {len + 1, len, len, false},  // exact fit
        {len, len, len - 1, true},   // one short: cut, NUL in the last place
        {5, 5, 4, true},
        {1, 1, 0, true},
    };
    for (const Case& c : cases) {
        std::u16string buf(c.size + 1, u'#');  // one guard character past the buffer
        SetLastError(0);
        DWORD n = GetModuleFileName(nullptr, buf.data(), c.size);
        EXPECT_EQ(n, c.result) << c.size;
        EXPECT_EQ(buf.substr(0, c.copied), exe.substr(0, c.copied)) << c.size;
        EXPECT_EQ(buf[c.copied], u'\0') << c.size;
        EXPECT_EQ(buf[c.size], u'#') << c.size;
        EXPECT_EQ(GetLastError(), c.insufficient ? (DWORD)ERROR_INSUFFICIENT_BUFFER : 0u) << c.size;
    }
    SetLastError(0);
    EXPECT_EQ(GetModuleFileName(nullptr, nullptr, 0), 0u);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
}

TEST_F(ModuleTest, ProgramDirOverrideMovesProgramAndLibraries) {
    std::string dir = vtest::MakeTempSubdir("progdir");
    fs::copy_file(ExeDir() + "/testplugin.so", dir + "/copied.so");
    setenv("VELL_PROGRAM_DIR", (dir + "/").c_str(), 1);  // a trailing "/" is dropped

    EXPECT_EQ(vell::ProgramDir(), vell::FromUtf8(dir));
    EXPECT_EQ(ModuleName(nullptr), vell::FromUtf8(dir + "/" + ExeName()));

    // Bare names now resolve in the new folder only.
    EXPECT_EQ(LoadLibrary(u"testplugin.dll"), nullptr);
    HMODULE h = LoadLibrary(u"copied.dll");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(ModuleName(h), vell::FromUtf8(dir + "/copied.so"));
    auto answer = reinterpret_cast<AnswerFn>(GetProcAddress(h, "PluginAnswer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_TRUE(FreeLibrary(h));
}

// Tells the test it runs its own image, then waits for the test's word.
VELL_TEST_CHILD(waitforgo) {
    vtest::PipeSignal up(args.at(0)), go(args.at(1));
    up.KeepSignallingEnd();
    go.KeepWaitingEnd();
    up.Signal();
    go.Wait();
    return 0;
}

TEST_F(ModuleTest, ModuleFileNameOfAProcessId) {
    auto up = std::make_unique<vtest::PipeSignal>(), go = std::make_unique<vtest::PipeSignal>();
    int pid = vtest::StartChild("waitforgo", {up->Arg(), go->Arg()});
    ASSERT_GT(pid, 0);
    up->KeepWaitingEnd();
    go->KeepSignallingEnd();
    // The platform lets a process id stand for that process's program.
    std::u16string name = ModuleName(reinterpret_cast<HMODULE>(intptr_t(pid)));
    go->Signal();
    EXPECT_EQ(vtest::WaitChild(pid), 0);
    EXPECT_EQ(name, vell::FromUtf8(ExeDir() + "/" + ExeName()));

    // Once the process is gone, so is its name.
    SetLastError(0);
    EXPECT_EQ(ModuleName(reinterpret_cast<HMODULE>(intptr_t(pid))), u"");
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);

    // A process started with another program folder names its program there,
    // as it names itself (a second start of a program compares the two).
    std::string dir = vtest::MakeTempSubdir("peerdir");
    setenv("VELL_PROGRAM_DIR", dir.c_str(), 1);
    up = std::make_unique<vtest::PipeSignal>();
    go = std::make_unique<vtest::PipeSignal>();
    pid = vtest::StartChild("waitforgo", {up->Arg(), go->Arg()});
    ASSERT_GT(pid, 0);
    unsetenv("VELL_PROGRAM_DIR");
    up->KeepWaitingEnd();
    go->KeepSignallingEnd();
    // Until the child has replaced its image, it still shows this process's start-up environment.
    up->Wait();
    name = ModuleName(reinterpret_cast<HMODULE>(intptr_t(pid)));
    go->Signal();
    EXPECT_EQ(vtest::WaitChild(pid), 0);
    EXPECT_EQ(name, vell::FromUtf8(dir + "/" + ExeName()));
}

// A program folder spelt another way ("dir/.", a link to it, a path relative
// to the folder the process runs in) names one program: this process's and
// another's, whose relative folder counts from where that process runs.
TEST_F(ModuleTest, ResolvedProgramPathIsOneForEverySpelling) {
    const std::string base = vtest::MakeTempSubdir("spellings");
    const std::string dir = base + "/program", link = base + "/link";
    fs::create_directory(dir);
    fs::create_directory_symlink(dir, link);
    const std::u16string expected = vell::FromUtf8(fs::canonical(dir).string() + "/" + ExeName());
    const fs::path back = fs::current_path();
    fs::current_path(base);
    for (const std::string& spelling : {dir + "/.", link, std::string("program"), std::string("./link/")}) {
        SCOPED_TRACE(spelling);
        setenv("VELL_PROGRAM_DIR", spelling.c_str(), 1);
        EXPECT_EQ(vell::ResolvedProgramPath(), expected);
        auto up = std::make_unique<vtest::PipeSignal>(), go = std::make_unique<vtest::PipeSignal>();
        const int pid = vtest::StartChild("waitforgo", {up->Arg(), go->Arg()});
        ASSERT_GT(pid, 0);
        up->KeepWaitingEnd();
        go->KeepSignallingEnd();
        up->Wait();
        // Seen from another folder: the child's own folder counts.
        fs::current_path(back);
        const std::u16string peer = vell::ResolvedProgramPath(DWORD(pid));
        fs::current_path(base);
        go->Signal();
        EXPECT_EQ(vtest::WaitChild(pid), 0);
        EXPECT_EQ(peer, expected);
    }
    fs::current_path(back);
    EXPECT_EQ(vell::ResolvedProgramPath(DWORD(999999999)), u"");
}

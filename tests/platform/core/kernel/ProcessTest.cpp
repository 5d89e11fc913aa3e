// Processes: command lines arriving intact as arguments, program look-up,
// waitable process handles with exit codes, and documents opened through
// the desktop's handler (a recorder stands in for it).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "MessageRecorder.h"
#include "kernel/KernelObject.h"
#include "kernel/MessageHook.h"
#include "kernel/Process.h"
#include "kernel/Sync.h"
#include "TestSupport.h"
#include "kernel/Utf.h"

namespace fs = std::filesystem;

namespace {

std::string Self() { return fs::canonical("/proc/self/exe").string(); }

bool WaitHandle(HANDLE h, DWORD ms) { return WaitForSingleObject(h, ms) == WAIT_OBJECT_0; }

std::u16string Quote(const std::string& s) { return vell::JoinCommandLine({vell::FromUtf8(s)}); }

// Runs a program to its end; returns its exit code, or -1 when it did not start or end.
long RunProcess(const std::u16string& app, std::u16string commandLine, DWORD* error = nullptr) {
    PROCESS_INFORMATION pi;
    SetLastError(0);
    BOOL ok = CreateProcess(app.empty() ? nullptr : app.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
                            nullptr, nullptr, nullptr, &pi);
    if (error) *error = GetLastError();
    if (!ok) return -1;
    bool ended = WaitHandle(pi.hProcess, 60000);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
    EXPECT_TRUE(CloseHandle(pi.hThread));
    EXPECT_TRUE(CloseHandle(pi.hProcess));
    return ended ? long(code) : -1;
}

}  // namespace

// Writes its arguments, NUL-separated, to the file named first; exits with their count.
VELL_TEST_CHILD(argdump) {
    std::ofstream f(args.at(0), std::ios::binary);
    for (size_t i = 1; i < args.size(); ++i) f << args[i] << '\0';
    return int(args.size() - 1);
}

// Waits for a file to appear, then exits with 7.
VELL_TEST_CHILD(exitlater) {
    for (int i = 0; i < 6000 && !fs::exists(args.at(0)); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return 7;
}

// Exits with 1 when it holds a descriptor of the file named first.
VELL_TEST_CHILD(fdcheck) {
    std::error_code ec;
    for (auto& e : fs::directory_iterator("/proc/self/fd", ec)) {
        std::error_code lec;
        if (fs::read_symlink(e.path(), lec) == fs::path(args.at(0))) return 1;
    }
    return 0;
}

TEST(Process, CommandLineArrivesAsArguments) {
    struct Case { const char16_t* commandLine; std::vector<std::string> argv; };
    const Case cases[] = {
        {u"a b c", {"a", "b", "c"}},
        {u"  lead \t  trail  ", {"lead", "trail"}},
        {u"\"a b\" c", {"a b", "c"}},
        {u"a\"b c\"d", {"ab cd"}},
        {u"\"\" x \"\"", {"", "x", ""}},
        {u"/show=AlarmClock", {"/show=AlarmClock"}},
        {u"\"/music/My Album/Ünïcode ♫.mp3\"", {"/music/My Album/Ünïcode ♫.mp3"}},
        {u"a\\b c\\\\d", {"a\\b", "c\\\\d"}},      // backslashes without a quote are literal
        {u"\\\"quoted\\\"", {"\"quoted\""}},        // \" is a literal quote
        {u"\"a\\\\\" b", {"a\\", "b"}},              // \\" is one backslash and a closing quote
        {u"\"a\\\\\\\"b\"", {"a\\\"b"}},             // \\\" is a backslash and a literal quote
        {u"\"he said \"\"hi\"\"\"", {"he said \"hi\""}},  // "" inside quotes is one quote
        {u"NotifyWakeUp", {"NotifyWakeUp"}},
        {u"", {}},
    };
    // The rules, row by row, in this process.
    std::u16string all;
    std::string expect;
    size_t count = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(vell::ToUtf8(c.commandLine));
        std::vector<std::u16string> split = vell::SplitCommandLine(c.commandLine);
        std::vector<std::string> got;
        for (const std::u16string& a : split) got.push_back(vell::ToUtf8(a));
        EXPECT_EQ(got, c.argv);
        // The same arguments joined again split back the same: what our programs rebuild.
        EXPECT_EQ(vell::SplitCommandLine(vell::JoinCommandLine(split)), split);
        all += std::u16string(c.commandLine) + u" ";
        for (const std::string& a : c.argv) expect += a + '\0';
        count += c.argv.size();
    }
    // Every row at once, as written, reaches one child process as its arguments.
    std::string out = vtest::TempDir() + "/argv.bin";
    EXPECT_EQ(RunProcess(vell::FromUtf8(Self()), u"--vell-child argdump " + Quote(out) + u" " + all), long(count));
    EXPECT_EQ(vtest::ReadWholeFile(out), expect);
}

TEST(Process, CommandLineFromArgsQuotesWhatNeedsIt) {
    const char* argv[] = {"VellPlayer", "/music/a b.mp3", "plain", "", "say \"hi\"", "trail\\", "sp ace\\"};
    EXPECT_EQ(vell::CommandLineFromArgs(7, const_cast<char**>(argv)),
              u"\"/music/a b.mp3\" plain \"\" \"say \\\"hi\\\"\" trail\\ \"sp ace\\\\\"");
    EXPECT_EQ(vell::CommandLineFromArgs(1, const_cast<char**>(argv)), u"");
}

TEST(Process, HandleSignalsAtExitWithTheExitCode) {
    std::string go = vtest::TempDir() + "/process-go";
    std::u16string cl = u"--vell-child exitlater " + Quote(go);
    PROCESS_INFORMATION pi;
    ASSERT_TRUE(CreateProcess(vell::FromUtf8(Self()).c_str(), cl.data(), nullptr, nullptr, FALSE, 0, nullptr,
                              nullptr, nullptr, &pi));
    EXPECT_NE(pi.hProcess, nullptr);
    EXPECT_NE(pi.hProcess, pi.hThread);
    EXPECT_GT(pi.dwProcessId, 0u);

    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
    EXPECT_EQ(code, (DWORD)STILL_ACTIVE);
    EXPECT_FALSE(WaitHandle(pi.hProcess, 50));

    std::ofstream(go).put('x');
    EXPECT_TRUE(WaitHandle(pi.hProcess, 60000));
    EXPECT_TRUE(WaitHandle(pi.hThread, 60000));
    ASSERT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
    EXPECT_EQ(code, 7u);
    EXPECT_TRUE(CloseHandle(pi.hThread));
    EXPECT_TRUE(CloseHandle(pi.hProcess));
    SetLastError(0);
    EXPECT_FALSE(GetExitCodeProcess(pi.hProcess, &code));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
}

TEST(Process, ProgramLookUp) {
    // A sibling program in the program folder, named as the platform names it.
    std::string dir = vtest::MakeTempSubdir("programs");
    fs::create_symlink(Self(), dir + "/Sibling");
    vtest::ScopedEnv programDir("VELL_PROGRAM_DIR", dir);
    std::string out = vtest::TempDir() + "/sibling.bin";
    std::u16string args = u"--vell-child argdump " + Quote(out) + u" x";

    EXPECT_EQ(RunProcess(u"Sibling.exe", args), 1);
    EXPECT_EQ(RunProcess(u"Sibling", args), 1);
    EXPECT_EQ(RunProcess(vell::FromUtf8(dir + "/Sibling.EXE"), args), 1);
    // Without an application name the first argument is the program.
    EXPECT_EQ(RunProcess(u"", u"Sibling.exe " + args), 1);
    EXPECT_EQ(RunProcess(u"", Quote(dir + "/Sibling") + u" " + args), 1);
    // Then PATH.
    EXPECT_EQ(RunProcess(u"true", u""), 0);
    EXPECT_EQ(RunProcess(u"false.exe", u""), 1);

    DWORD error = 0;
    EXPECT_EQ(RunProcess(u"NoSuchProgram.exe", u"", &error), -1);
    EXPECT_EQ(error, (DWORD)ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RunProcess(vell::FromUtf8(dir + "/NoSuch"), u"", &error), -1);
    EXPECT_EQ(error, (DWORD)ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RunProcess(u"", u"   ", &error), -1);
    EXPECT_EQ(error, (DWORD)ERROR_INVALID_PARAMETER);
}

TEST(Process, ChildInheritsNoFileDescriptors) {
    std::string marker = vtest::TempDir() + "/marker.txt";
    std::ofstream(marker) << "x";
    FILE* held = fopen(marker.c_str(), "r");  // not close-on-exec
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(RunProcess(vell::FromUtf8(Self()), u"--vell-child fdcheck " + Quote(marker)), 0);
    fclose(held);
}

// ---- documents and URLs ---------------------------------------------------------

namespace {

// Points VELL_OPEN_COMMAND at a script that writes its arguments to a file.
class OpenDocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = vtest::MakeTempSubdir("My Programs");
        record_ = dir_ + "/opened.txt";
        std::string script = dir_ + "/recorder";
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << record_ << "'\n";
        fs::permissions(script, fs::perms::owner_all);
        opener_ = std::make_unique<vtest::ScopedEnv>("VELL_OPEN_COMMAND", script);
        programDir_ = std::make_unique<vtest::ScopedEnv>("VELL_PROGRAM_DIR", dir_);
        std::ofstream(dir_ + "/manual.html") << "<html></html>";
    }

    // Runs ShellExecuteEx and waits for the process it started; returns what the recorder got.
    std::string Open(const char16_t* file, const char16_t* verb = nullptr, DWORD* error = nullptr) {
        fs::remove(record_);
        SHELLEXECUTEINFO sei = {};
        sei.cbSize = sizeof sei;
        sei.fMask = SEE_MASK_NOCLOSEPROCESS;
        sei.lpVerb = verb;
        sei.lpFile = file;
        sei.nShow = 1;
        SetLastError(0);
        BOOL ok = ShellExecuteEx(&sei);
        if (error) *error = GetLastError();
        if (!ok) {
            EXPECT_LE(reinterpret_cast<intptr_t>(sei.hInstApp), 32);
            EXPECT_EQ(sei.hProcess, nullptr);
            return "failed";
        }
        EXPECT_GT(reinterpret_cast<intptr_t>(sei.hInstApp), 32);
        EXPECT_TRUE(WaitHandle(sei.hProcess, 60000));
        CloseHandle(sei.hProcess);
        return vtest::ReadWholeFile(record_);
    }

    // The folder as a file URL: only its blank needs encoding.
    std::string FolderUrl() const {
        std::string url = "file://";
        for (char c : dir_) url += c == ' ' ? std::string("%20") : std::string(1, c);
        return url;
    }

    std::string dir_, record_;
    std::unique_ptr<vtest::ScopedEnv> opener_, programDir_;
};

}  // namespace

TEST_F(OpenDocumentTest, PagesAndUrlsOpenInTheHandler) {
    const std::string base = FolderUrl();
    std::u16string full = vell::FromUtf8(dir_ + "/manual.html");
    std::u16string anchored = full + u"#alarm";
    struct Case { std::u16string file; std::string opened; };
    const Case cases[] = {
        {full, base + "/manual.html\n"},
        {anchored, base + "/manual.html#alarm\n"},
        {u"manual.html#setOpen", base + "/manual.html#setOpen\n"},  // relative: the program folder
        {u"http://example.com/a?b=c d", "http://example.com/a?b=c d\n"},
        {u"HTTPS://example.com/", "HTTPS://example.com/\n"},
        {u"file:///tmp/x.html", "file:///tmp/x.html\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(Open(c.file.c_str()), c.opened) << vell::ToUtf8(c.file);

    // A page with the executable bit (as on some mounted media) is still a page.
    fs::permissions(dir_ + "/manual.html", fs::perms::owner_exec, fs::perm_options::add);
    EXPECT_EQ(Open(full.c_str(), u"open"), base + "/manual.html\n");
}

TEST_F(OpenDocumentTest, BrowserCommandLineOpensThePage) {
    // The platform's browser started with a page path and anchor, as the help buttons do.
    std::u16string page = vell::FromUtf8(dir_ + "/manual.html#management");
    const std::string base = FolderUrl();
    for (const std::u16string& cl : {page, u"\"" + page + u"\""}) {
        fs::remove(record_);
        EXPECT_EQ(RunProcess(u"iexplore.exe", cl), 0);
        EXPECT_EQ(vtest::ReadWholeFile(record_), base + "/manual.html#management\n");
    }
}

TEST_F(OpenDocumentTest, ProgramsStartAndFailuresReport) {
    fs::create_symlink(Self(), dir_ + "/Sibling");
    std::string out = vtest::TempDir() + "/shell-argv.bin";
    fs::remove(out);
    SHELLEXECUTEINFO sei = {};
    sei.cbSize = sizeof sei;
    sei.fMask = SEE_MASK_NOCLOSEPROCESS;
    sei.lpFile = u"Sibling.exe";
    std::u16string params = u"--vell-child argdump " + Quote(out) + u" \"two words\"";
    sei.lpParameters = params.c_str();
    ASSERT_TRUE(ShellExecuteEx(&sei));
    ASSERT_TRUE(WaitHandle(sei.hProcess, 60000));
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(sei.hProcess, &code));
    EXPECT_EQ(code, 1u);
    EXPECT_EQ(vtest::ReadWholeFile(out), std::string("two words") + '\0');
    CloseHandle(sei.hProcess);

    DWORD error = 0;
    EXPECT_EQ(Open(u"missing.html", nullptr, &error), "failed");
    EXPECT_EQ(error, (DWORD)ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(Open(u"manual.html", u"print", &error), "failed");
    EXPECT_EQ(error, (DWORD)ERROR_NOT_SUPPORTED);
    {
        vtest::ScopedEnv noOpener("VELL_OPEN_COMMAND", dir_ + "/no-such-opener");
        EXPECT_EQ(Open(u"manual.html", nullptr, &error), "failed");
        EXPECT_EQ(error, (DWORD)ERROR_NO_ASSOCIATION);  // the page is there, nothing shows it
    }
    EXPECT_FALSE(fs::exists(record_));
}

// An opener that starts and then fails (no browser behind it) tells it by its
// exit status, which a window hears as a posted message when the opener
// ends, or at once when it has ended already; nobody waits for it.
TEST_F(OpenDocumentTest, TheOpenersExitStatusIsPostedWhenItEnds) {
    vell::MessageRecorder recorder;
    const HWND window = reinterpret_cast<HWND>(uintptr_t(0x4242));
    const UINT kEnded = WM_APP + 7;
    for (int status : {3, 0}) {
        SCOPED_TRACE(status);
        const std::string script = dir_ + "/opener-" + std::to_string(status);
        std::ofstream(script) << "#!/bin/sh\nexit " << status << "\n";
        fs::permissions(script, fs::perms::owner_all);
        vtest::ScopedEnv opener("VELL_OPEN_COMMAND", script);
        for (bool ended : {false, true}) {
            std::u16string page = vell::FromUtf8(dir_ + "/manual.html#alarm");
            PROCESS_INFORMATION info{};
            ASSERT_TRUE(CreateProcess(u"iexplore.exe", page.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                      nullptr, &info));
            if (ended) ASSERT_TRUE(WaitHandle(info.hProcess, 60000));
            const LPARAM key = status * 10 + ended;
            EXPECT_TRUE(vell::PostOnProcessExit(info.hProcess, window, kEnded, key));
            CloseHandle(info.hThread);
            CloseHandle(info.hProcess);
            vell::MessageRecorder::Message heard{};
            ASSERT_TRUE(recorder.WaitFor([&](const auto& m) { return m.message == kEnded && m.lParam == key; }, 60000,
                                         &heard));
            EXPECT_EQ(heard.hwnd, window);
            EXPECT_EQ(heard.wParam, WPARAM(status));
        }
    }
    EXPECT_FALSE(vell::PostOnProcessExit(nullptr, window, kEnded, 0));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
}

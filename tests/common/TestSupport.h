// TestSupport.h: helpers shared by every test program.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vtest {

// The temporary folder of this test process (also its VELL_HOME); removed at exit.
const std::string& TempDir();
// A fresh empty sub-folder of TempDir(), mode 0700.
std::string MakeTempSubdir(const std::string& prefix);

// Cross-process tests: a child is this test program started again with
// "--vell-child NAME args..."; it runs the function registered under NAME and
// exits with its return value.
using ChildMain = std::function<int(const std::vector<std::string>& args)>;
bool RegisterChild(const std::string& name, ChildMain fn);
// Starts a child and returns its pid (-1 on failure). The child inherits the
// environment, VELL_HOME included, so both processes share one registry.
int StartChild(const std::string& name, const std::vector<std::string>& args = {});
// Waits for a child and returns its exit status (-1 when it did not exit normally).
int WaitChild(int pid);
// Runs a child to its end and returns its exit status.
int RunChild(const std::string& name, const std::vector<std::string>& args = {});
// Waits at most capMs (a cap for a hang) for a child to end: its exit status
// as WaitChild gives it, or -2 while it still runs.
int WaitChildFor(int pid, int capMs);
// WaitChildFor, and a child still running at the cap is killed and reaped
// (the test goes on, and no process is left behind): -2 then.
int EndChildWithin(int pid, int capMs);

// A signal between this process and a child it starts: a pipe the child
// inherits. The parent makes it and passes Arg() to the child, which takes it
// up with PipeSignal(arg); then each side keeps the one end it uses. Wait
// ends at the other side's Signal or at its end (it exited or closed its
// end), so a peer that died is no hang.
class PipeSignal {
public:
    PipeSignal();
    explicit PipeSignal(const std::string& arg);
    ~PipeSignal();
    PipeSignal(const PipeSignal&) = delete;
    PipeSignal& operator=(const PipeSignal&) = delete;
    std::string Arg() const;
    // Keeps the end this side uses, closing the other.
    void KeepWaitingEnd();
    void KeepSignallingEnd();
    bool Signal();
    // True for a signal, false when the other side ended without one.
    bool Wait();

private:
    int read_ = -1, write_ = -1;
};

// Runs a command (argument vector, no shell) and returns its exit status.
int RunTool(const std::vector<std::string>& argv, std::string* output = nullptr);
// Starts a program (argument vector, no shell; argv[0] a path) with the
// environment, stdin from /dev/null, and returns its pid (-1 on failure);
// WaitChildFor waits for it.
int StartProgram(const std::vector<std::string>& argv);
// Sends a signal to a process this test started.
bool SignalChild(int pid, int signal);
// Is a program on PATH?
bool HaveTool(const std::string& name);

// Sets (value non-null) or unsets an environment variable for a scope; the
// children started meanwhile inherit it.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value);
    ScopedEnv(const char* name, const std::string& value) : ScopedEnv(name, value.c_str()) {}
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_, old_;
    bool had_ = false;
};

// Another user, for tests of what belongs to someone else (they need root).
constexpr unsigned kOtherUser = 65534;
bool IsRoot();
// Becomes kOtherUser (group too), in a child started as root; false on failure.
bool BecomeOtherUser();
// A folder owned by kOtherUser, for a child that becomes that user: outside
// TempDir() (which only this user may enter), removed with everything in it
// at the end of the scope.
class OtherUserFolder {
public:
    OtherUserFolder();
    ~OtherUserFolder();
    OtherUserFolder(const OtherUserFolder&) = delete;
    OtherUserFolder& operator=(const OtherUserFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Counts how often a file is opened (by anyone, through any path to it)
// from the moment the counter is made: the work that opens a file again and
// again shows in the count, whatever the machine's speed.
class FileOpens {
public:
    explicit FileOpens(const std::string& path);
    ~FileOpens();
    FileOpens(const FileOpens&) = delete;
    FileOpens& operator=(const FileOpens&) = delete;
    // The opens so far; -1 when the file cannot be watched, or when it was
    // opened more often than the kernel's queue of events holds.
    int Count();

private:
    int fd_ = -1;
    int count_ = 0;
};

// Waits until done() holds, asking again each time a file in folder is
// written, made or moved there; false after capMs (a cap for a hang).
bool WaitInFolder(const std::string& folder, const std::function<bool()>& done, int capMs = 60000);

// A whole file's bytes; empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);
std::vector<uint8_t> ReadBytes(const std::string& path);
// Writes the bytes over the file; false when it cannot be written.
bool WriteWholeFile(const std::string& path, std::string_view bytes);
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// The largest difference between the samples of two little-endian PCM
// buffers of `bits` bits (8-bit samples unsigned, the wider ones signed),
// over the length of the shorter one.
int MaxPcmDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int bits);

}  // namespace vtest

// Defines a child entry point: VELL_TEST_CHILD(writer) { ... return 0; }
#define VELL_TEST_CHILD(name)                                                             \
    static int VellChild_##name(const std::vector<std::string>& args);                  \
    static const bool VellChildReg_##name = vtest::RegisterChild(#name, VellChild_##name); \
    static int VellChild_##name([[maybe_unused]] const std::vector<std::string>& args)

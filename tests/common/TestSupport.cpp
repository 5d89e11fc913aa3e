// TestSupport.cpp: temporary folders, child processes, tools, files and PCM
// comparison for the tests.
#include "TestSupport.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

// Holds what every test process shares, its program path, its temporary folder and its child
// entries, and builds the helpers on it. Entries are registered by name during static
// initialisation; StartChild launches the same executable with a name, and the new process looks
// that name up in its own map. InitSupport has to run before anything that uses the path or the
// folder. The start functions hand back plain pids, each to be reaped once through a wait
// function. Waiting is done on descriptors, not by sleeping.
extern char** environ;

namespace vtest {

namespace {
// A function-local static, because RegisterChild is called from static initialisers of other
// source files, whose order is unspecified: the first call builds the map, whichever file makes
// it.
std::map<std::string, ChildMain>& Children() {
    static std::map<std::string, ChildMain> m;
    return m;
}
// Both stay empty until InitSupport, so static initialisers must not use them.
std::string g_tempDir;
std::string g_self;

// What a started program inherits of the signals: the defaults, as from a
// terminal, whatever this test program was started with (nohup, a
// background job of a shell), which the programs would keep.
struct DefaultSignals {
    DefaultSignals() {
        posix_spawnattr_init(&attr);
        sigset_t defaults;
        sigemptyset(&defaults);
        for (int s : {SIGINT, SIGHUP, SIGTERM}) sigaddset(&defaults, s);
        posix_spawnattr_setsigdefault(&attr, &defaults);
        // Without this flag the spawn ignores the signal set stored above.
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
    }
    ~DefaultSignals() { posix_spawnattr_destroy(&attr); }
    posix_spawnattr_t attr;
};

}  // namespace

void InitSupport(const std::string& self, const std::string& tempDir) {
    g_self = self;
    g_tempDir = tempDir;
}

const std::string& TempDir() { return g_tempDir; }

// The counter is shared by all prefixes, so asking for "a" and then "b" gives a.0 and b.1. Being
// atomic, it gives different numbers to threads of one process.
std::string MakeTempSubdir(const std::string& prefix) {
    static std::atomic<int> counter{0};
    std::string path = g_tempDir + "/" + prefix + "." + std::to_string(counter++);
    std::filesystem::create_directories(path);
    // This user's alone whatever the umask, so that it may serve as a VELL_HOME.
    chmod(path.c_str(), 0700);
    return path;
}

// The result exists so that VELL_TEST_CHILD can register through the initialiser of a static
// variable. A second entry under the same name replaces the first.
bool RegisterChild(const std::string& name, ChildMain fn) {
    Children()[name] = std::move(fn);
    return true;
}

int RunRegisteredChild(const std::string& name, const std::vector<std::string>& args) {
    auto it = Children().find(name);
    // The status a shell gives for a command it cannot find, so a mistyped name stands apart from
    // an entry that returned 1.
    if (it == Children().end()) return 127;
    return it->second(args);
}

int StartChild(const std::string& name, const std::vector<std::string>& args) {
    // The layout main expects: for the entry "writer" with one argument "x" this is {self,
    // "--vell-child", "writer", "x"}, and the entry receives only {"x"}.
    std::vector<std::string> argv = {g_self, "--vell-child", name};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    // The pointers lead into the strings of argv, which must not change or go away before the
    // spawn.
    for (auto& a : argv) cargv.push_back(const_cast<char*>(a.c_str()));
    cargv.push_back(nullptr);
    pid_t pid = -1;
    DefaultSignals signals;
    if (posix_spawn(&pid, g_self.c_str(), nullptr, &signals.attr, cargv.data(), environ) != 0) return -1;
    return pid;
}

// Blocks without a cap and reaps the child, so a pid can be waited for only once. Death by a
// signal gives -1, like a failed wait.
int WaitChild(int pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int RunChild(const std::string& name, const std::vector<std::string>& args) {
    int pid = StartChild(name, args);
    return pid < 0 ? -1 : WaitChild(pid);
}

int WaitChildFor(int pid, int capMs) {
    int status = 0;
    // A pidfd makes the end of one process pollable, which gives waitpid the time limit it lacks.
    int fd = (int)syscall(SYS_pidfd_open, pid, 0);
    if (fd >= 0) {
        pollfd p{fd, POLLIN, 0};
        ::poll(&p, 1, capMs);  // readable once the child has ended
        ::close(fd);
    }
    // After the poll WNOHANG suffices: the child has ended and is reaped here, or waitpid returns
    // 0 and the caller gets -2 with the child unreaped. Where no pidfd could be had, nothing has
    // waited yet, so this call blocks until the child ends.
    pid_t got = waitpid(pid, &status, fd >= 0 ? WNOHANG : 0);
    if (got == 0) return -2;
    if (got != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int EndChildWithin(int pid, int capMs) {
    const int status = WaitChildFor(pid, capMs);
    if (status == -2) {
        ::kill(pid, SIGKILL);
        // Reaps the killed child. The result is dropped so that the caller still sees -2 and not
        // the -1 of a death by signal.
        WaitChildFor(pid, 60000);
    }
    return status;
}

PipeSignal::PipeSignal() {
    int fds[2];
    if (::pipe(fds) == 0) read_ = fds[0], write_ = fds[1];  // inherited: no close-on-exec
}

PipeSignal::PipeSignal(const std::string& arg) {
    // A text such as "5" would set read_ alone; resetting both keeps the destructor from closing a
    // descriptor that was never handed over.
    if (std::sscanf(arg.c_str(), "%d,%d", &read_, &write_) != 2) read_ = write_ = -1;
}

PipeSignal::~PipeSignal() {
    if (read_ >= 0) ::close(read_);
    if (write_ >= 0) ::close(write_);
}

// Take this before either Keep call, since a closed end is written as -1, and the child would then
// lack the end it needs.
std::string PipeSignal::Arg() const { return std::to_string(read_) + "," + std::to_string(write_); }

// Call it once the child has started, or the child would not inherit the writing end; and call it
// before Wait, because read reports the end of the pipe only when no process holds a writing end,
// this one included.
void PipeSignal::KeepWaitingEnd() {
    if (write_ >= 0) ::close(write_);
    write_ = -1;
}

void PipeSignal::KeepSignallingEnd() {
    if (read_ >= 0) ::close(read_);
    read_ = -1;
}

bool PipeSignal::Signal() { return write_ >= 0 && ::write(write_, "x", 1) == 1; }

// Each Signal is one byte and each Wait takes one, so a signal sent early is kept in the pipe. A
// read of 0 bytes means the other side has gone.
bool PipeSignal::Wait() {
    char c;
    ssize_t n;
    do n = ::read(read_, &c, 1);
    while (n < 0 && errno == EINTR);
    return n == 1;
}

FileOpens::FileOpens(const std::string& path) {
    fd_ = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    // The closes are watched too: the queue merges an event with the one
    // before it when both are alike, and an open always follows a close.
    if (fd_ >= 0 && inotify_add_watch(fd_, path.c_str(), IN_OPEN | IN_CLOSE) < 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

FileOpens::~FileOpens() {
    if (fd_ >= 0) ::close(fd_);
}

// Drains the non-blocking queue and adds to the running total. After an overflow the total is
// unknown, so count_ stays at -1 for later calls too.
int FileOpens::Count() {
    alignas(inotify_event) char events[4096];
    ssize_t n;
    while (fd_ >= 0 && count_ >= 0 && (n = ::read(fd_, events, sizeof events)) > 0) {
        for (ssize_t at = 0; at < n && count_ >= 0;) {
            const auto* e = reinterpret_cast<const inotify_event*>(events + at);
            if (e->mask & IN_Q_OVERFLOW) count_ = -1;
            else if (e->mask & IN_OPEN) ++count_;
            // Records vary in length: the header is followed by len bytes of name.
            at += ssize_t(sizeof(inotify_event) + e->len);
        }
    }
    return fd_ >= 0 ? count_ : -1;
}

bool WaitInFolder(const std::string& folder, const std::function<bool()>& done, int capMs) {
    int fd = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (fd < 0) return done();
    inotify_add_watch(fd, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(capMs);
    bool ok;
    while (!(ok = done())) {  // asked after the watch is in place: no change is missed
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&p, 1, (int)left.count()) == 0) {
            // Asked a last time, as the condition may have come true without an event in this
            // folder.
            ok = done();
            break;
        }
        char events[4096];
        // Empties the queue so that the next poll sleeps until something new happens. A change
        // after this point wakes that poll, and an earlier one is seen by done().
        while (::read(fd, events, sizeof events) > 0) {
        }
    }
    ::close(fd);
    return ok;
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied before setenv can invalidate the pointer. had_ tells a variable that
    // was set but empty from one that was unset.
    if (const char* old = getenv(name)) old_ = old, had_ = true;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
    if (had_) setenv(name_.c_str(), old_.c_str(), 1);
    else unsetenv(name_.c_str());
}

bool IsRoot() { return geteuid() == 0; }

bool BecomeOtherUser() {
    // The group goes first: once the user has changed, the process may no longer change its group.
    if (setgid(kOtherUser) != 0 || setuid(kOtherUser) != 0) return false;
    // Changing user makes a process undumpable; the leak checker at exit needs it dumpable.
    prctl(PR_SET_DUMPABLE, 1);
    return true;
}

OtherUserFolder::OtherUserFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vellother.XXXXXX").string();
    if (!mkdtemp(tmpl.data())) return;
    // path_ is set only when the folder really changed hands, so an empty path() tells the test
    // that it has none.
    if (chown(tmpl.c_str(), kOtherUser, kOtherUser) == 0) path_ = tmpl;
    else rmdir(tmpl.c_str());  // only root can give a folder away
}

OtherUserFolder::~OtherUserFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

namespace {

// Spawns argv (searched on PATH with usePath) with stdin from /dev/null and,
// when outFd is given, stdout and stderr into it; the pid or -1.
int Spawn(const std::vector<std::string>& argv, bool usePath, int outFd, int closeFd) {
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (outFd >= 0) {
        posix_spawn_file_actions_adddup2(&fa, outFd, 1);
        posix_spawn_file_actions_adddup2(&fa, outFd, 2);
        posix_spawn_file_actions_addclose(&fa, closeFd);
    }
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    std::vector<char*> cargv;
    for (auto& a : argv) cargv.push_back(const_cast<char*>(a.c_str()));
    cargv.push_back(nullptr);
    pid_t pid = -1;
    DefaultSignals signals;
    int rc = usePath ? posix_spawnp(&pid, argv[0].c_str(), &fa, &signals.attr, cargv.data(), environ)
                     : posix_spawn(&pid, argv[0].c_str(), &fa, &signals.attr, cargv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    return rc == 0 ? pid : -1;
}

}  // namespace

int StartProgram(const std::vector<std::string>& argv) { return Spawn(argv, false, -1, -1); }

bool SignalChild(int pid, int signal) { return pid > 0 && ::kill(pid, signal) == 0; }

// Reads to the end before waiting: a tool that writes more than the pipe holds would otherwise
// block for ever while this side waits for its exit.
int RunTool(const std::vector<std::string>& argv, std::string* output) {
    int pipefd[2];
    if (pipe(pipefd) != 0) return -1;
    const int pid = Spawn(argv, true, pipefd[1], pipefd[0]);
    // With this copy open the read loop would never see the end of the output. After a failed
    // spawn no writer is left, and the loop ends at once.
    close(pipefd[1]);
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = read(pipefd[0], buf, sizeof buf)) > 0) out.append(buf, n);
    close(pipefd[0]);
    if (output) *output = out;
    if (pid < 0) return -1;
    return WaitChild(pid);
}

bool HaveTool(const std::string& name) {
    const char* path = getenv("PATH");
    if (!path) return false;
    std::string p(path);
    size_t start = 0;
    // For "/usr/bin:/bin" start goes 0, 9, 14; the size is 13, so the loop ends after the second
    // entry.
    while (start <= p.size()) {
        size_t end = p.find(':', start);
        if (end == std::string::npos) end = p.size();
        std::string cand = p.substr(start, end - start) + "/" + name;
        if (access(cand.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteWholeFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), (std::streamsize)bytes.size());
    return out.good();
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    return WriteWholeFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Buffers without a whole sample in common give 0, so a test that cares about length must compare
// the sizes itself.
int MaxPcmDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int bits) {
    const size_t bytes = (size_t)bits / 8, length = std::min(a.size(), b.size());
    const int shift = 32 - bits;
    int worst = 0;
    for (size_t i = 0; i + bytes <= length; i += bytes) {
        int32_t x = 0, y = 0;
        std::memcpy(&x, &a[i], bytes);
        std::memcpy(&y, &b[i], bytes);
        // Moves the sample's sign bit to the top and back down to extend it: the 16-bit bytes FF
        // FF are read as 0x0000FFFF, become 0xFFFF0000 and end as -1.
        x = (int32_t)((uint32_t)x << shift) >> shift;
        y = (int32_t)((uint32_t)y << shift) >> shift;
        // Undoes the sign extension for unsigned samples. 0x7F and 0x80 would otherwise count as
        // 127 and -128, 255 apart; here they become -1 and 0, 1 apart.
        if (bits == 8) x = (x & 0xFF) - 128, y = (y & 0xFF) - 128;
        worst = std::max(worst, std::abs(x - y));
    }
    return worst;
}

}  // namespace vtest

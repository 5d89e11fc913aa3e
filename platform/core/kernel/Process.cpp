// Process.cpp: CreateProcess and ShellExecuteEx over posix_spawn, with a
// reaper thread per child that signals the process handle when it ends.
#include "kernel/Process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include "kernel/KernelObject.h"
#include "kernel/MessageHook.h"
#include "kernel/Module.h"
#include "kernel/ProgramFolderView.h"
#include "kernel/Utf.h"

// Starts child programs with posix_spawn and gives callers waitable handles to them.
// CreateProcessW and ShellExecuteExW turn their strings into a program path and an argument
// vector; both end in Spawn, directly or through OpenDocument, which runs the desktop's handler.
// The pid then goes to Track, whose detached thread waits for the child and, under SyncLock,
// stores the exit code and signals the object. GetExitCodeProcess and PostOnProcessExit use that
// object under the same lock. A failed start travels up as pid -1 with the last error set.
extern char** environ;

namespace vell {
namespace {

// The reaper thread keeps its own shared_ptr to this object, so a caller may close its handles
// while the child still runs: the object stays valid and the child is still reaped.
struct ProcessObject : KernelObject {
    explicit ProcessObject(pid_t p) : KernelObject(ObjectKind::Process), pid(p) {}
    const pid_t pid;
    // All guarded by SyncLock().
    bool exited = false;
    // Cannot be confused with a real result: an exit status is at most 255, and an end by signal
    // gives 128 plus a small signal number, while STILL_ACTIVE is 259.
    DWORD exitCode = STILL_ACTIVE;
    struct ExitNotice {
        HWND window;
        UINT message;
        LPARAM lParam;
    };
    std::vector<ExitNotice> exitNotices;  // posted once the process has ended

    bool Waitable() const override { return true; }
    bool IsSignaled(DWORD) const override { return exited; }
};

// Waits for the child in a thread of its own, so that the process handle
// becomes signalled without anyone polling and no zombie is left behind.
std::shared_ptr<ProcessObject> Track(pid_t pid) {
    auto obj = std::make_shared<ProcessObject>(pid);
    try {
        std::thread([obj] {
            int status = 0;
            pid_t r;
            // A signal handled on this thread can interrupt the wait, so EINTR tries again. Any
            // other failure leaves r at -1 and the code at 0.
            do {
                r = waitpid(obj->pid, &status, 0);
            } while (r < 0 && errno == EINTR);
            DWORD code = 0;  // a child reaped elsewhere (SIGCHLD ignored) counts as a clean end
            if (r == obj->pid) {
                // An exit status of 3 is reported as 3; an end by SIGKILL (9) is reported as 128 +
                // 9 = 137.
                if (WIFEXITED(status)) code = DWORD(WEXITSTATUS(status));
                else if (WIFSIGNALED(status)) code = DWORD(128 + WTERMSIG(status));
            }
            std::vector<ProcessObject::ExitNotice> notices;
            {
                // Setting the flag and the code and taking the notices must be one step under the
                // lock. PostOnProcessExit then either finds exited false and its notice is in the
                // list swapped out here, or finds it true with the final code and posts by itself.
                // Split up, a notice could be lost.
                std::lock_guard g(SyncLock());
                SanitizerSync::Release(obj.get());  // what the reaper did before a wait that sees the end
                obj->exited = true;
                obj->exitCode = code;
                notices.swap(obj->exitNotices);
                SyncNotifyLocked(*obj);
            }
            // Works on the local list after the lock is released, so PostMessage is not called
            // with SyncLock held.
            for (auto& n : notices) PostMessage(n.window, n.message, WPARAM(code), n.lParam);
        }).detach();
    } catch (...) {
        // No thread: the handle never signals, but the start itself succeeded.
    }
    return obj;
}

bool EndsWithNoCase(const std::string& s, const char* suffix) {
    size_t n = strlen(suffix);
    // The size test comes first because size() - n would wrap around for a string shorter than the
    // suffix.
    return s.size() >= n && strcasecmp(s.c_str() + s.size() - n, suffix) == 0;
}

bool StartsWithNoCase(const std::string& s, const char* prefix) {
    return strncasecmp(s.c_str(), prefix, strlen(prefix)) == 0;
}

bool IsExecutableFile(const std::string& path) {
    struct stat st;
    // The regular-file test keeps out folders, which also pass X_OK when they can be searched.
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// A file that is really a program: an executable ELF file or script. Files on
// some mounted media carry the executable bit whatever they hold, so a help
// page is never taken for a program.
bool IsProgramFile(const std::string& path) {
    if (!IsExecutableFile(path)) return false;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char magic[4] = {};
    ssize_t n = read(fd, magic, sizeof magic);
    close(fd);
    // The script test needs only two bytes, so a very short script still counts; the ELF test
    // needs all four to have been read.
    return (n == 4 && memcmp(magic, "\x7f" "ELF", 4) == 0) || (n >= 2 && magic[0] == '#' && magic[1] == '!');
}

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

std::vector<std::string> SearchPath() {
    const char* env = getenv("PATH");
    std::string path = env && *env ? env : "/usr/local/bin:/usr/bin:/bin";
    std::vector<std::string> dirs;
    size_t start = 0;
    // The test is <= so that a colon at the end still yields its empty entry. An empty entry means
    // the current folder: "/bin:" gives "/bin" and ".".
    while (start <= path.size()) {
        size_t end = path.find(':', start);
        if (end == std::string::npos) end = path.size();
        dirs.push_back(end > start ? path.substr(start, end - start) : std::string("."));
        start = end + 1;
    }
    return dirs;
}

// The program a name stands for; see CreateProcess in the header. Empty when none.
std::string FindProgram(const std::string& name) {
    if (name.empty()) return std::string();
    std::vector<std::string> names;
    // The name without the suffix goes first and the full name stays as the second choice. The
    // size test keeps a bare ".exe" from becoming an empty name.
    if (EndsWithNoCase(name, ".exe") && name.size() > 4) names.push_back(name.substr(0, name.size() - 4));
    names.push_back(name);
    if (name.find('/') != std::string::npos) {
        std::string base = name[0] == '/' ? std::string() : ProgramDirUtf8() + "/";
        for (auto& n : names)
            if (std::string path = MapPathForRead(base + n); IsExecutableFile(path)) return path;
        return std::string();
    }
    std::vector<std::string> dirs = SearchPath();
    dirs.insert(dirs.begin(), ProgramDirUtf8());
    // Folders are the outer loop, so both spellings are tried in one folder before the next:
    // "Tool.exe" in the program folder wins over "Tool" on PATH.
    for (auto& d : dirs)
        for (auto& n : names)
            if (std::string path = MapPathForRead(d + "/" + n); IsExecutableFile(path)) return path;
    return std::string();
}

DWORD ErrorFromErrno(int err) {
    switch (err) {
        case EACCES:
        case EPERM: return ERROR_ACCESS_DENIED;
        case ENOEXEC: return ERROR_BAD_FORMAT;
        case ENOMEM:
        case EAGAIN: return ERROR_NOT_ENOUGH_MEMORY;
        case ENOTDIR: return ERROR_PATH_NOT_FOUND;
        // Takes in ENOENT, which also arises when a script's interpreter or the requested working
        // folder does not exist.
        default: return ERROR_FILE_NOT_FOUND;
    }
}

// Starts program with arguments argv[1..] = args; returns the pid, or -1 with the last error set.
pid_t Spawn(const std::string& program, const std::vector<std::string>& args, const std::string& cwd) {
    std::vector<char*> argv;
    // The child's argv[0] is the path that was found, not the name the caller gave. The vector
    // only borrows the string buffers, so program and args must stay unchanged until posix_spawn
    // returns.
    argv.push_back(const_cast<char*>(program.c_str()));
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&fa, cwd.c_str());
    // Only the standard streams pass on: an inherited lock file or socket
    // would keep a named mutex or a connection alive after we let it go.
    posix_spawn_file_actions_addclosefrom_np(&fa, 3);

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    // The actions of SIGKILL and SIGSTOP cannot be changed, so they are left out of the set to
    // reset.
    sigdelset(&all, SIGKILL);
    sigdelset(&all, SIGSTOP);
    // Blocked and ignored signals survive an exec. Without the empty mask and the default actions,
    // a child would inherit whatever the calling thread blocks and this process ignores, for
    // example SIGPIPE.
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = -1;
    // posix_spawn returns the error number itself, so rc is translated below and errno is not
    // consulted.
    int rc = posix_spawn(&pid, program.c_str(), &fa, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) {
        SetLastError(ErrorFromErrno(rc));
        return -1;
    }
    return pid;
}

bool IsUrl(const std::string& s) {
    return StartsWithNoCase(s, "http://") || StartsWithNoCase(s, "https://") || StartsWithNoCase(s, "file://");
}

// The desktop's handler for documents and URLs, or empty.
std::string FindOpener() {
    const char* v = getenv("VELL_OPEN_COMMAND");
    std::string name = v && *v ? v : "xdg-open";
    // A name with a slash is taken as a path and not searched for on PATH; if it is not executable
    // there is no fallback to xdg-open.
    if (name.find('/') != std::string::npos) return IsExecutableFile(name) ? name : std::string();
    for (auto& d : SearchPath())
        if (IsExecutableFile(d + "/" + name)) return d + "/" + name;
    return std::string();
}

// Opens a URL, or a document path (relative to baseDir) with an optional
// "#anchor", in the desktop's handler. Returns the handler's pid or -1.
pid_t OpenDocument(const std::string& target, const std::string& baseDir) {
    std::string url;
    if (IsUrl(target)) {
        url = target;
    } else if (!target.empty()) {
        // The opener gets the file the view holds: the user's copy or the shipped one.
        const std::string path = target[0] == '/' ? target : baseDir + "/" + target;
        // The whole path is tried first, so a file with '#' in its own name opens as it is. Only
        // when that does not exist is the text after the last '#' the anchor: "help/a.html#top"
        // becomes the file help/a.html with anchor "top".
        const size_t hash = path.rfind('#');
        if (std::string file = MapPathForRead(path); Exists(file)) {
            url = FileUrl(file);
        } else if (hash != std::string::npos && Exists(file = MapPathForRead(path.substr(0, hash)))) {
            url = FileUrl(file, path.substr(hash + 1));
        }
    }
    if (url.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return -1;
    }
    std::string opener = FindOpener();
    if (opener.empty()) {
        SetLastError(ERROR_NO_ASSOCIATION);  // the document is there, no program shows it
        return -1;
    }
    return Spawn(opener, {url}, std::string());
}

std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return std::string();
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

std::vector<std::string> ToUtf8Args(const std::vector<std::u16string>& v) {
    std::vector<std::string> out;
    for (auto& s : v) out.push_back(vell::ToUtf8(s));
    return out;
}

}  // namespace

// Scans once, building the current argument in cur. inToken is kept apart from cur because an
// argument can be present and still empty: a pair of quotes standing alone gives an empty
// argument, while a run of blanks gives none.
std::vector<std::u16string> SplitCommandLine(std::u16string_view s) {
    std::vector<std::u16string> args;
    std::u16string cur;
    bool inToken = false, inQuotes = false;
    size_t i = 0;
    while (i < s.size()) {
        char16_t c = s[i];
        if (!inQuotes && (c == u' ' || c == u'\t')) {
            if (inToken) args.push_back(std::move(cur));
            // A moved-from string has an unspecified value, so it is cleared before the next
            // argument.
            cur.clear();
            inToken = false;
            ++i;
            continue;
        }
        inToken = true;
        if (c == u'\\') {
            // Counts the whole run of backslashes, since its meaning depends on what follows.
            // Three before a quote give one backslash and a literal quote; two give one backslash
            // and leave i on the quote, which the next round treats as grouping.
            size_t n = 0;
            while (i < s.size() && s[i] == u'\\') ++n, ++i;
            if (i < s.size() && s[i] == u'"') {
                cur.append(n / 2, u'\\');
                if (n % 2) {
                    cur += u'"';
                    ++i;
                }
                // An even count leaves the quote to group, below.
            } else {
                cur.append(n, u'\\');
            }
            continue;
        }
        if (c == u'"') {
            // Both quotes are consumed and the group stays open, so text after the doubled quote
            // still belongs to the same argument.
            if (inQuotes && i + 1 < s.size() && s[i + 1] == u'"') {
                cur += u'"';
                i += 2;
                continue;
            }
            inQuotes = !inQuotes;
            ++i;
            continue;
        }
        cur += c;
        ++i;
    }
    // Also ends an argument whose closing quote is absent: the rest of the line, blanks included,
    // becomes its text.
    if (inToken) args.push_back(std::move(cur));
    return args;
}

std::u16string JoinCommandLine(const std::vector<std::u16string>& args, bool quoteEach) {
    std::u16string out;
    for (size_t k = 0; k < args.size(); ++k) {
        const std::u16string& a = args[k];
        if (k) out += u' ';
        // Backslashes alone do not call for quotes, because the splitter takes them literally
        // unless a double quote follows. An empty argument must be quoted or it would vanish when
        // split.
        if (!quoteEach && !a.empty() && a.find_first_of(u" \t\"") == std::u16string::npos) {
            out += a;
            continue;
        }
        out += u'"';
        // Length of the run of backslashes just read but not yet written. It is held back because
        // the number to write depends on the next character.
        size_t backslashes = 0;
        for (char16_t c : a) {
            if (c == u'\\') {
                ++backslashes;
                continue;
            }
            // One backslash before a quote is written as 1 * 2 + 1 = 3, which the splitter turns
            // back into one backslash and a literal quote. Before any other character the run is
            // written unchanged.
            if (c == u'"') out.append(backslashes * 2 + 1, u'\\');
            else out.append(backslashes, u'\\');
            backslashes = 0;
            out += c;
        }
        out.append(backslashes * 2, u'\\');  // they stand before the closing quote
        out += u'"';
    }
    return out;
}

std::u16string CommandLineFromArgs(int argc, char** argv) {
    std::vector<std::u16string> args;
    for (int i = 1; i < argc; ++i) args.push_back(FromHostName(argv[i] ? argv[i] : ""));  // names from a shell glob open again
    return JoinCommandLine(args);
}

std::string FileUrl(const std::string& path, const std::string& anchor) {
    auto encode = [](const std::string& s) {
        static const char hex[] = "0123456789ABCDEF";
        std::string out;
        // The bytes must be unsigned: a UTF-8 byte above 127 in a signed char would give a
        // negative index into hex. A blank (0x20) becomes %20, and '/' is kept so that the path
        // keeps its parts.
        for (unsigned char c : s) {
            if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
                out += char(c);
            } else {
                out += '%';
                out += hex[c >> 4];
                out += hex[c & 15];
            }
        }
        return out;
    };
    std::string url = "file://";
    url += encode(path);
    if (!anchor.empty()) url.append("#").append(encode(anchor));
    return url;
}

}  // namespace vell

using namespace vell;

namespace {

// Puts two separate handles to one object into the record, and the caller has to close both. With
// a null record no handle is made, yet the child is still reaped by its thread.
void FillProcessInformation(const std::shared_ptr<ProcessObject>& obj, LPPROCESS_INFORMATION pi) {
    if (!pi) return;
    pi->hProcess = AddHandle(obj);
    pi->hThread = AddHandle(obj);
    pi->dwProcessId = DWORD(obj->pid);
    pi->dwThreadId = DWORD(obj->pid);
}

}  // namespace

BOOL CreateProcessW(LPCWSTR lpApplicationName, LPWSTR lpCommandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES,
                    BOOL, DWORD, LPVOID, LPCWSTR lpCurrentDirectory, LPSTARTUPINFOW,
                    LPPROCESS_INFORMATION lpProcessInformation) {
    // Cleared before anything can fail, so that a failed call leaves null handles and zero ids.
    if (lpProcessInformation) *lpProcessInformation = PROCESS_INFORMATION{};
    std::u16string commandLine = lpCommandLine ? std::u16string(lpCommandLine) : std::u16string();
    std::vector<std::string> args = ToUtf8Args(SplitCommandLine(commandLine));
    std::string program;
    if (lpApplicationName && *lpApplicationName) {
        // With a separate program name, the whole command line is arguments: its first word is
        // passed on as argv[1] and not dropped as a repeated program name.
        program = vell::ToUtf8(lpApplicationName);
    } else {
        if (args.empty()) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        program = args.front();
        args.erase(args.begin());
    }
    std::string cwd = lpCurrentDirectory ? vell::ToUtf8(lpCurrentDirectory) : std::string();

    pid_t pid = -1;
    std::string path = FindProgram(program);
    if (!path.empty()) {
        pid = Spawn(path, args, cwd);
    } else if (program.find('/') == std::string::npos && strcasecmp(program.c_str(), "iexplore.exe") == 0) {
        // The platform's browser: the command line is the page to show.
        std::string target;
        if (lpApplicationName && *lpApplicationName) {
            // Uses the raw command line instead of the split arguments, so an unquoted page path
            // keeps its blanks exactly; one surrounding pair of quotes is removed.
            target = Trim(vell::ToUtf8(commandLine));
            if (target.size() >= 2 && target.front() == '"' && target.back() == '"')
                target = target.substr(1, target.size() - 2);
        } else {
            // Here the program name came from the same line, so the page is put together again
            // from the remaining arguments, with one blank between each two.
            for (size_t i = 0; i < args.size(); ++i) target += (i ? " " : "") + args[i];
        }
        pid = OpenDocument(target, cwd.empty() ? ProgramDirUtf8() : cwd);
    } else {
        SetLastError(ERROR_FILE_NOT_FOUND);
    }
    if (pid < 0) return FALSE;
    // Runs even when the caller wants no process information, because the thread started by Track
    // is what reaps the child.
    FillProcessInformation(Track(pid), lpProcessInformation);
    return TRUE;
}

BOOL CreateProcess(LPCWSTR lpApplicationName, LPWSTR lpCommandLine, LPSECURITY_ATTRIBUTES lpProcessAttributes,
                   LPSECURITY_ATTRIBUTES lpThreadAttributes, BOOL bInheritHandles, DWORD dwCreationFlags,
                   LPVOID lpEnvironment, LPCWSTR lpCurrentDirectory, LPSTARTUPINFOW lpStartupInfo,
                   LPPROCESS_INFORMATION lpProcessInformation) {
    return CreateProcessW(lpApplicationName, lpCommandLine, lpProcessAttributes, lpThreadAttributes, bInheritHandles,
                          dwCreationFlags, lpEnvironment, lpCurrentDirectory, lpStartupInfo, lpProcessInformation);
}

void ExitProcess(UINT uExitCode) {
    // _exit does not flush stdio buffers, so buffered output would be lost without this.
    std::fflush(nullptr);
    // Only the low eight bits reach a waiting parent: 256 is seen as 0.
    _exit(int(uExitCode));
}

BOOL GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode) {
    auto obj = LookupHandleAs<ProcessObject>(hProcess, ObjectKind::Process);
    if (!obj || !lpExitCode) {
        // A bad handle is reported ahead of a null lpExitCode when both are wrong.
        SetLastError(obj ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::lock_guard g(SyncLock());
    *lpExitCode = obj->exitCode;
    return TRUE;
}

BOOL vell::PostOnProcessExit(HANDLE hProcess, HWND hWnd, UINT msg, LPARAM lParam) {
    auto obj = LookupHandleAs<ProcessObject>(hProcess, ObjectKind::Process);
    if (!obj) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    DWORD code;
    {
        // Testing exited and adding the notice share one hold of the lock; otherwise the reaper
        // could take the list in between, and the notice would stay there unposted.
        std::lock_guard g(SyncLock());
        if (!obj->exited) {
            obj->exitNotices.push_back({hWnd, msg, lParam});
            return TRUE;
        }
        code = obj->exitCode;
    }
    // The process has already ended, so the caller's own thread posts, after the lock is released.
    // The message may thus be queued before this call returns.
    PostMessage(hWnd, msg, WPARAM(code), lParam);
    return TRUE;
}

BOOL ShellExecuteExW(LPSHELLEXECUTEINFOW info) {
    if (!info || !info->lpFile || !*info->lpFile) {
        if (info) info->hInstApp = reinterpret_cast<HINSTANCE>(intptr_t(SE_ERR_FNF));
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    info->hProcess = nullptr;
    // A null or empty verb counts as "open", and the comparison ignores case.
    if (info->lpVerb && *info->lpVerb && strcasecmp(vell::ToUtf8(info->lpVerb).c_str(), "open") != 0) {
        info->hInstApp = reinterpret_cast<HINSTANCE>(intptr_t(SE_ERR_NOASSOC));
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    std::string file = vell::ToUtf8(info->lpFile);
    std::string dir = info->lpDirectory && *info->lpDirectory ? vell::ToUtf8(info->lpDirectory) : std::string();
    std::string baseDir = dir.empty() ? ProgramDirUtf8() : dir;

    pid_t pid = -1;
    std::string program;
    if (!IsUrl(file)) {
        program = file.find('/') == std::string::npos ? FindProgram(file)
                  : FindProgram(file[0] == '/' ? file : baseDir + "/" + file);
        // An executable bit is not enough here: a file that is neither ELF nor a script is dropped
        // as a program and goes to OpenDocument below.
        if (!program.empty() && !IsProgramFile(program)) program.clear();
    }
    if (!program.empty()) {
        std::u16string params = info->lpParameters ? std::u16string(info->lpParameters) : std::u16string();
        // Receives dir and not baseDir: without lpDirectory the child keeps the caller's working
        // folder, although its path was looked up from the program folder.
        pid = Spawn(program, ToUtf8Args(SplitCommandLine(params)), dir);
    } else {
        pid = OpenDocument(file, baseDir);
    }
    if (pid < 0) {
        // Taken before anything else can change it, then mapped to the older hInstApp codes;
        // errors without a code of their own there become SE_ERR_FNF.
        DWORD err = GetLastError();
        info->hInstApp = reinterpret_cast<HINSTANCE>(intptr_t(err == ERROR_ACCESS_DENIED     ? SE_ERR_ACCESSDENIED
                                                               : err == ERROR_NO_ASSOCIATION ? SE_ERR_NOASSOC
                                                                                             : SE_ERR_FNF));
        SetLastError(err);
        return FALSE;
    }
    auto obj = Track(pid);
    // Callers test for a value above 32, and 42 meets that; it is not a real module handle.
    info->hInstApp = reinterpret_cast<HINSTANCE>(intptr_t(42));
    // Without the flag the caller gets no handle to close, and the reaper thread alone keeps the
    // object until the child ends.
    if (info->fMask & SEE_MASK_NOCLOSEPROCESS) info->hProcess = AddHandle(obj);
    return TRUE;
}

BOOL ShellExecuteEx(LPSHELLEXECUTEINFOW lpExecInfo) { return ShellExecuteExW(lpExecInfo); }

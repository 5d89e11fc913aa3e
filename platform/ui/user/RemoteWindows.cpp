// RemoteWindows.cpp: windows of other processes of the same user over Unix
// sockets in the per-user run folder (frames in PeerProtocol.h, the serving
// side in PeerListener.h).
//
// Questions to several peers (finding windows, a broadcast) go to all of
// them at once and share one deadline, so a stopped peer costs its caller
// that deadline once, not once per peer.
#include "user/RemoteWindows.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <map>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "kernel/Files.h"
#include "kernel/Notice.h"
#include "kernel/VellHome.h"
#include "user/MessageQueue.h"
#include "user/PeerListener.h"
#include "user/PeerProtocol.h"
#include "user/WindowManager.h"

namespace vell::ui {
namespace {

using namespace peer;

constexpr uint32_t kMaxPayload = 1u << 20;  // an answer (a long window list at most)
constexpr uint32_t kMaxText = 4096;
constexpr uint32_t kMaxWindows = 4096;
// A request carries at most a WM_COPYDATA's data and a few numbers.
constexpr uint32_t kMaxRequest = RemoteWindows::kMaxCopyData + 64;
// Requests that a peer's window thread handles: as long as the window needs.
constexpr int kWindowTimeoutMs = 3000;

enum Req : uint32_t { kEnum = 1, kQuery, kPost, kSend, kCopyData, kForeground, kShow, kBroadcast };

using Guard = std::lock_guard<WindowLock>;

// ---- window records -------------------------------------------------------------------

void PutInfo(Bytes& b, const Window* w) {
    Put64(b, w->id);
    Put32(b, w->tid);
    Put32(b, w->style);
    RECT r = w->rect;
    Put32(b, (uint32_t)r.left);
    Put32(b, (uint32_t)r.top);
    Put32(b, (uint32_t)r.right);
    Put32(b, (uint32_t)r.bottom);
    PutText(b, w->cls->name, kMaxText);
    PutText(b, w->text, kMaxText);
}

RemoteWindowInfo GetInfo(Reader& r) {
    RemoteWindowInfo i;
    i.hwnd = HandleOf(r.U64());
    i.pid = HandleProcess(i.hwnd);
    i.tid = r.U32();
    i.style = r.U32();
    i.rect.left = (LONG)r.U32();
    i.rect.top = (LONG)r.U32();
    i.rect.right = (LONG)r.U32();
    i.rect.bottom = (LONG)r.U32();
    i.className = r.Text(kMaxText);
    i.title = r.Text(kMaxText);
    return i;
}

// ---- asking peers ------------------------------------------------------------------------

std::string SocketPath(const std::string& runDir, DWORD pid) { return runDir + "/win-" + std::to_string(pid) + ".sock"; }

// A connection to the listener of pid, non-blocking; -1 when there is none
// or it does not take connections (its backlog is full: stopped, or flooded).
int ConnectTo(const std::string& runDir, DWORD pid) {
    std::string path = SocketPath(runDir, pid);
    sockaddr_un addr{};
    if (path.size() >= sizeof addr.sun_path) return -1;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    if (connect(fd, (sockaddr*)&addr, sizeof addr) != 0 || !SameUser(fd)) {
        close(fd);
        return -1;
    }
    return fd;
}

// Sends one request to each pid at once and returns the answers that arrived
// by deadline (0: none), by pid. idle (may be empty) runs at least every 10 ms
// while waiting: the caller serves the messages sent to its thread there.
std::map<DWORD, Bytes> AskAll(const std::vector<DWORD>& pids, uint32_t type, const Bytes& req, uint64_t deadline,
                              const std::function<void()>& idle) {
    struct Pending {
        DWORD pid;
        int fd;
        FrameReader reader;
    };
    std::map<DWORD, Bytes> answers;
    std::vector<Pending> pending;
    std::string runDir = vell::RuntimeDir();
    if (runDir.empty()) return answers;
    for (DWORD pid : pids) {
        if (!pid || pid == (DWORD)getpid()) continue;
        int fd = ConnectTo(runDir, pid);
        if (fd < 0) continue;
        if (!SendFrame(fd, type, req, deadline)) {
            close(fd);
            continue;
        }
        pending.push_back(Pending{pid, fd, FrameReader(kMaxPayload)});
    }
    std::vector<pollfd> fds;
    while (!pending.empty()) {
        int wait = idle ? 10 : -1;
        if (deadline) {
            uint64_t now = NowMs();
            if (now >= deadline) break;
            wait = (int)std::min<uint64_t>(wait < 0 ? deadline - now : (uint64_t)wait, deadline - now);
        }
        fds.clear();
        for (const Pending& p : pending) fds.push_back(pollfd{p.fd, POLLIN, 0});
        int pr = poll(fds.data(), fds.size(), wait);
        if (pr < 0 && errno != EINTR) break;
        if (pr <= 0) {
            if (idle) idle();
            continue;
        }
        for (size_t i = pending.size(); i-- > 0;) {
            if (!fds[i].revents) continue;
            FrameReader::Status st = pending[i].reader.ReadFrom(pending[i].fd);
            if (st == FrameReader::kMore) continue;
            if (st == FrameReader::kDone && pending[i].reader.Type() == kReplyType)
                answers[pending[i].pid] = std::move(pending[i].reader.Payload());
            close(pending[i].fd);
            pending.erase(pending.begin() + (ptrdiff_t)i);
        }
    }
    for (const Pending& p : pending) close(p.fd);
    return answers;
}

// One request to the process pid; false when it cannot be reached or did not answer in time.
bool Ask(DWORD pid, uint32_t type, const Bytes& req, Bytes* reply, DWORD timeoutMs, bool serveSent) {
    std::function<void()> idle;
    if (serveSent) {
        std::shared_ptr<ThreadQueue> q = WindowManager::CurrentQueue();
        idle = [q]() {
            std::unique_lock<WindowLock> lk(WindowManager::Lock());
            MessageQueue::ServeSent(*q, lk);
        };
    }
    uint64_t deadline = timeoutMs == INFINITE ? 0 : NowMs() + timeoutMs;
    std::map<DWORD, Bytes> answers = AskAll({pid}, type, req, deadline, idle);
    auto it = answers.find(pid);
    if (it == answers.end()) return false;
    *reply = std::move(it->second);
    return true;
}

// The processes with a window socket, in pid order; sockets of ended processes are removed.
std::vector<DWORD> Peers() {
    std::vector<DWORD> pids;
    std::string dir = vell::RuntimeDir();
    DIR* d = dir.empty() ? nullptr : opendir(dir.c_str());
    if (!d) return pids;
    while (dirent* e = readdir(d)) {
        unsigned long pid = 0;
        char tail[16] = {};
        if (std::sscanf(e->d_name, "win-%lu.%15s", &pid, tail) == 2 && std::strcmp(tail, "sock") == 0 && pid &&
            pid != (unsigned long)getpid())
            pids.push_back((DWORD)pid);
    }
    closedir(d);
    std::sort(pids.begin(), pids.end());
    std::vector<DWORD> live;
    for (DWORD pid : pids) {
        if (kill((pid_t)pid, 0) != 0 && errno == ESRCH) unlink(SocketPath(dir, pid).c_str());  // left by a process that ended
        else live.push_back(pid);
    }
    return live;
}

// ---- answering peers -------------------------------------------------------------------------

// Other processes reach only the windows they can find: live top-level
// windows. Child windows (controls, whose messages carry pointers) stay private.
bool Reachable(HWND h) {
    if (!WindowManager::IsLocalHandle(h)) return false;
    Guard g(WindowManager::Lock());
    Window* w = WindowManager::Find(h);
    return w && !w->IsChild() && !w->messageOnly && !w->destroying;
}

Bytes Answer(uint32_t type, const Bytes& req) {
    Reader r(req);
    Bytes out;
    auto okResult = [&](bool ok, LRESULT res) {
        Put32(out, ok ? 1 : 0);
        Put64(out, (uint64_t)res);
    };
    // A send not delivered: its result is the reason, the sender's last error.
    auto notDelivered = [&](DWORD error) { okResult(false, (LRESULT)error); };
    switch (type) {
    case kEnum: {
        Guard g(WindowManager::Lock());
        std::vector<Window*> tops;
        for (Window* t : WindowManager::TopLevels())
            if (!t->messageOnly && !t->destroying && !t->dead) tops.push_back(t);
        if (tops.size() > kMaxWindows) tops.resize(kMaxWindows);
        Put32(out, (uint32_t)tops.size());
        for (Window* t : tops) PutInfo(out, t);
        return out;
    }
    case kQuery: {
        HWND h = HandleOf(r.U64());
        Guard g(WindowManager::Lock());
        Window* w = r.ok ? WindowManager::Find(h) : nullptr;
        if (w && (w->IsChild() || w->messageOnly)) w = nullptr;
        Put32(out, w ? 1 : 0);
        if (w) PutInfo(out, w);
        return out;
    }
    case kPost:
    case kSend: {
        HWND h = HandleOf(r.U64());
        UINT msg = r.U32();
        WPARAM wp = (WPARAM)r.U64();
        LPARAM lp = (LPARAM)r.U64();
        DWORD timeout = type == kSend ? r.U32() : 0;
        if (!r.ok || !RemoteWindows::CarriesOnlyNumbers(msg)) {
            notDelivered(ERROR_INVALID_PARAMETER);
            return out;
        }
        if (!Reachable(h)) {
            notDelivered(ERROR_INVALID_WINDOW_HANDLE);
            return out;
        }
        if (type == kPost) {
            okResult(MessageQueue::Post(h, msg, wp, lp), 0);
        } else {
            bool ok = false;
            LRESULT res = MessageQueue::Send(h, msg, wp, lp, SMTO_NORMAL, timeout, &ok);
            if (ok)
                okResult(true, res);
            else
                notDelivered(GetLastError());
        }
        return out;
    }
    case kCopyData: {
        HWND h = HandleOf(r.U64());
        WPARAM wp = (WPARAM)r.U64();
        ULONG_PTR dwData = (ULONG_PTR)r.U64();
        uint32_t cb = r.U32();
        DWORD timeout = r.U32();
        if (!r.ok || cb > RemoteWindows::kMaxCopyData || !r.Need(cb)) {
            notDelivered(ERROR_INVALID_PARAMETER);
            return out;
        }
        if (!Reachable(h)) {
            notDelivered(ERROR_INVALID_WINDOW_HANDLE);
            return out;
        }
        // The receiver gets its own copy, with a terminating NUL pair past the
        // end so that a text read up to its NUL never runs off the data.
        std::vector<uint8_t> data(req.begin() + (ptrdiff_t)r.pos, req.begin() + (ptrdiff_t)(r.pos + cb));
        data.resize(size_t(cb) + 2, 0);
        COPYDATASTRUCT cds{dwData, cb, cb ? data.data() : nullptr};
        bool ok = false;
        LRESULT res = MessageQueue::Send(h, WM_COPYDATA, wp, (LPARAM)&cds, SMTO_NORMAL, timeout, &ok);
        if (ok)
            okResult(true, res);
        else
            notDelivered(GetLastError());
        return out;
    }
    case kForeground: {
        HWND h = HandleOf(r.U64());
        bool ok = r.ok && Reachable(h) && SetForegroundWindow(h);
        okResult(ok, 0);
        return out;
    }
    case kShow: {
        HWND h = HandleOf(r.U64());
        int cmd = (int)r.U32();
        bool ok = r.ok && Reachable(h);
        okResult(ok, ok ? ShowWindow(h, cmd) : 0);
        return out;
    }
    case kBroadcast: {
        UINT msg = r.U32();
        WPARAM wp = (WPARAM)r.U64();
        LPARAM lp = (LPARAM)r.U64();
        if (r.ok && RemoteWindows::CarriesOnlyNumbers(msg)) {
            std::vector<HWND> tops;
            {
                Guard g(WindowManager::Lock());
                for (Window* t : WindowManager::TopLevels())
                    if (!t->messageOnly) tops.push_back(t->Handle());
            }
            for (HWND t : tops) MessageQueue::Post(t, msg, wp, lp);
        }
        okResult(r.ok && RemoteWindows::CarriesOnlyNumbers(msg), 0);
        return out;
    }
    default:
        okResult(false, 0);
        return out;
    }
}

bool WaitsForWindow(uint32_t type) {
    return type == kSend || type == kCopyData || type == kForeground || type == kShow;
}

std::string g_listenPath;

void RemoveSocket() {
    if (!g_listenPath.empty()) unlink(g_listenPath.c_str());
}

}  // namespace

DWORD RemoteWindows::StartListener() {
    static std::mutex mu;
    static bool started = false;
    std::lock_guard<std::mutex> lk(mu);
    if (started) return NO_ERROR;
    std::string dir = vell::RuntimeDir();
    if (dir.empty()) return GetLastError();  // refused and reported by RuntimeDir
    std::string path = SocketPath(dir, (DWORD)getpid());
    if (path.size() >= sizeof(sockaddr_un{}.sun_path)) {
        vell::NoticeOnce("the run folder " + dir + " is too long a path for a socket (at most " +
                         std::to_string(sizeof(sockaddr_un{}.sun_path) - 1) +
                         " bytes with the socket name): other programs could not reach this program's windows; "
                         "point VELL_HOME at a shorter path");
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return ERROR_FILENAME_EXCED_RANGE;
    }
    // Lives as long as the process: its threads never end.
    static PeerListener* listener = new PeerListener(Answer, WaitsForWindow, kMaxRequest);
    if (DWORD err = listener->Start(path)) {
        vell::NoticeOnce("cannot listen on " + path + ": other programs could not reach this program's windows");
        return err;
    }
    started = true;
    g_listenPath = path;
    std::atexit(RemoveSocket);
    return NO_ERROR;
}

std::vector<RemoteWindowInfo> RemoteWindows::Enumerate() {
    std::vector<RemoteWindowInfo> out;
    std::vector<DWORD> pids = Peers();
    std::map<DWORD, Bytes> answers = AskAll(pids, kEnum, {}, NowMs() + kPeerDeadlineMs, nullptr);
    for (auto& [pid, reply] : answers) {  // in pid order
        Reader r(reply);
        uint32_t n = std::min(r.U32(), kMaxWindows);
        for (uint32_t i = 0; i < n && r.ok; ++i) {
            RemoteWindowInfo info = GetInfo(r);
            if (r.ok && info.pid == pid) out.push_back(std::move(info));
        }
    }
    return out;
}

bool RemoteWindows::Query(HWND h, RemoteWindowInfo* info) {
    Bytes req, reply;
    Put64(req, HandleValue(h));
    if (!Ask(HandleProcess(h), kQuery, req, &reply, kPeerDeadlineMs, false)) return false;
    Reader r(reply);
    if (r.U32() != 1) return false;
    RemoteWindowInfo i = GetInfo(r);
    if (!r.ok || i.hwnd != h) return false;
    if (info) *info = std::move(i);
    return true;
}

bool RemoteWindows::CarriesOnlyNumbers(UINT msg) {
    if (msg >= WM_USER && msg <= 0xFFFF) return true;
    switch (msg) {
    case WM_NULL:
    case WM_CLOSE:
    case WM_ACTIVATE:
    case WM_COMMAND:
    case WM_SHOWWINDOW:
    case WM_ENABLE:
    case WM_HOTKEY:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_SYSCOMMAND: return true;
    default: return false;
    }
}

bool RemoteWindows::Post(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!CarriesOnlyNumbers(msg)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    Bytes req, reply;
    Put64(req, HandleValue(h));
    Put32(req, msg);
    Put64(req, (uint64_t)wParam);
    Put64(req, (uint64_t)lParam);
    if (!Ask(HandleProcess(h), kPost, req, &reply, kPeerDeadlineMs, false)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    Reader r(reply);
    return r.U32() == 1;
}

void RemoteWindows::PostBroadcast(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!CarriesOnlyNumbers(msg)) return;
    Bytes req;
    Put32(req, msg);
    Put64(req, (uint64_t)wParam);
    Put64(req, (uint64_t)lParam);
    AskAll(Peers(), kBroadcast, req, NowMs() + kPeerDeadlineMs, nullptr);
}

LRESULT RemoteWindows::Send(HWND h, UINT msg, WPARAM wParam, LPARAM lParam, DWORD timeoutMs, bool* ok) {
    if (ok) *ok = false;
    Bytes req, reply;
    uint32_t type;
    Put64(req, HandleValue(h));
    if (msg == WM_COPYDATA) {
        auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (!cds || cds->cbData > kMaxCopyData || (cds->cbData && !cds->lpData)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        type = kCopyData;
        Put64(req, (uint64_t)wParam);
        Put64(req, (uint64_t)cds->dwData);
        Put32(req, cds->cbData);
        Put32(req, timeoutMs);
        const uint8_t* p = static_cast<const uint8_t*>(cds->lpData);
        req.insert(req.end(), p, p + cds->cbData);
    } else if (CarriesOnlyNumbers(msg)) {
        type = kSend;
        Put32(req, msg);
        Put64(req, (uint64_t)wParam);
        Put64(req, (uint64_t)lParam);
        Put32(req, timeoutMs);
    } else {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (!Ask(HandleProcess(h), type, req, &reply, timeoutMs, true)) {
        SetLastError(timeoutMs == INFINITE ? ERROR_INVALID_WINDOW_HANDLE : ERROR_TIMEOUT);
        return 0;
    }
    Reader r(reply);
    bool delivered = r.U32() == 1;
    LRESULT res = (LRESULT)r.U64();
    if (ok) *ok = delivered && r.ok;
    // Not delivered there: the window had gone, or the other side's own
    // time-out ran out (a reply read late, when this side was slow to wake).
    if (!delivered) SetLastError(r.ok && res ? DWORD(res) : ERROR_INVALID_WINDOW_HANDLE);
    return delivered ? res : 0;
}

bool RemoteWindows::SetForeground(HWND h) {
    Bytes req, reply;
    Put64(req, HandleValue(h));
    if (!Ask(HandleProcess(h), kForeground, req, &reply, kWindowTimeoutMs, true)) return false;
    Reader r(reply);
    return r.U32() == 1;
}

bool RemoteWindows::Show(HWND h, int cmd) {
    Bytes req, reply;
    Put64(req, HandleValue(h));
    Put32(req, (uint32_t)cmd);
    if (!Ask(HandleProcess(h), kShow, req, &reply, kWindowTimeoutMs, true)) return false;
    Reader r(reply);
    r.U32();
    return r.U64() != 0;
}

}  // namespace vell::ui

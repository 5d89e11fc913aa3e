// RemoteWindows.cpp: windows of other processes of the same user over Unix
// sockets in the per-user run folder.
//
// Frame: magic, type, payload length (three little-endian 32-bit words), then
// the payload. One request and one answer per connection. Each connection is
// served on a thread of its own, so a request that waits for a window of
// this process (SendMessage) does not hold up the others.
#include "user/RemoteWindows.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include "user/MessageQueue.h"
#include "kernel/VellHome.h"
#include "user/WindowManager.h"

namespace vell::ui {
namespace {

constexpr uint32_t kMagic = 0x4E495756;  // "VWIN"
constexpr uint32_t kMaxPayload = 1u << 20;
constexpr uint32_t kMaxText = 4096;
constexpr uint32_t kMaxWindows = 4096;
constexpr int kQueryTimeoutMs = 3000;

enum Req : uint32_t { kEnum = 1, kQuery, kPost, kSend, kCopyData, kForeground, kShow, kBroadcast, kReply = 100 };

using Bytes = std::vector<uint8_t>;
using Guard = std::lock_guard<std::recursive_mutex>;

// ---- payload writing and reading -------------------------------------------------------

void Put32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
void Put64(Bytes& b, uint64_t v) {
    for (int i = 0; i < 8; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
void PutText(Bytes& b, const std::u16string& s) {
    uint32_t n = std::min<uint32_t>((uint32_t)s.size(), kMaxText);
    Put32(b, n);
    for (uint32_t i = 0; i < n; ++i) {
        b.push_back(uint8_t(s[i]));
        b.push_back(uint8_t(s[i] >> 8));
    }
}

struct Reader {
    const Bytes& b;
    size_t pos = 0;
    bool ok = true;
    explicit Reader(const Bytes& bytes) : b(bytes) {}
    bool Need(size_t n) {
        if (!ok || b.size() - pos < n) ok = false;
        return ok;
    }
    uint32_t U32() {
        if (!Need(4)) return 0;
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= uint32_t(b[pos++]) << (8 * i);
        return v;
    }
    uint64_t U64() {
        if (!Need(8)) return 0;
        uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v |= uint64_t(b[pos++]) << (8 * i);
        return v;
    }
    std::u16string Text() {
        uint32_t n = U32();
        if (n > kMaxText || !Need(size_t(n) * 2)) {
            ok = false;
            return {};
        }
        std::u16string s(n, u'\0');
        for (uint32_t i = 0; i < n; ++i, pos += 2) s[i] = char16_t(b[pos] | (b[pos + 1] << 8));
        return s;
    }
};

void PutInfo(Bytes& b, const Window* w) {
    Put64(b, w->id);
    Put32(b, w->tid);
    Put32(b, w->style);
    RECT r = w->rect;
    Put32(b, (uint32_t)r.left);
    Put32(b, (uint32_t)r.top);
    Put32(b, (uint32_t)r.right);
    Put32(b, (uint32_t)r.bottom);
    PutText(b, w->cls->name);
    PutText(b, w->text);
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
    i.className = r.Text();
    i.title = r.Text();
    return i;
}

// ---- socket I/O --------------------------------------------------------------------------

uint64_t NowMs() {
    using namespace std::chrono;
    return (uint64_t)duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// idle runs between waits of at most 10 ms (the sender serves its own sent messages there).
bool IoAll(int fd, uint8_t* p, size_t n, bool write, uint64_t deadline, const std::function<void()>& idle) {
    while (n) {
        pollfd pf{fd, short(write ? POLLOUT : POLLIN), 0};
        int wait = idle ? 10 : 1000;
        if (deadline) {
            uint64_t now = NowMs();
            if (now >= deadline) return false;
            wait = (int)std::min<uint64_t>((uint64_t)wait, deadline - now);
        }
        int pr = poll(&pf, 1, wait);
        if (pr < 0 && errno != EINTR) return false;
        if (pr <= 0) {
            if (idle) idle();
            continue;
        }
        ssize_t k = write ? ::send(fd, p, n, MSG_NOSIGNAL) : ::recv(fd, p, n, 0);
        if (k < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (k <= 0) return false;
        p += k;
        n -= size_t(k);
    }
    return true;
}

bool SendFrame(int fd, uint32_t type, const Bytes& payload, uint64_t deadline) {
    Bytes head;
    Put32(head, kMagic);
    Put32(head, type);
    Put32(head, (uint32_t)payload.size());
    return IoAll(fd, head.data(), head.size(), true, deadline, nullptr) &&
           (payload.empty() || IoAll(fd, const_cast<uint8_t*>(payload.data()), payload.size(), true, deadline, nullptr));
}

bool ReadFrame(int fd, uint32_t* type, Bytes* payload, uint64_t deadline, const std::function<void()>& idle) {
    uint8_t head[12];
    if (!IoAll(fd, head, 12, false, deadline, idle)) return false;
    Bytes hb(head, head + 12);
    Reader r(hb);
    if (r.U32() != kMagic) return false;
    *type = r.U32();
    uint32_t len = r.U32();
    if (len > kMaxPayload) return false;
    payload->assign(len, 0);
    return len == 0 || IoAll(fd, payload->data(), len, false, deadline, idle);
}

bool SameUser(int fd) {
    ucred cred{};
    socklen_t len = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
    return cred.uid == getuid();
}

std::string SocketPath(DWORD pid) { return vell::RuntimeDir() + "/win-" + std::to_string(pid) + ".sock"; }

int ConnectTo(DWORD pid) {
    std::string path = SocketPath(pid);
    sockaddr_un addr{};
    if (path.size() >= sizeof addr.sun_path) return -1;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (connect(fd, (sockaddr*)&addr, sizeof addr) != 0 || !SameUser(fd)) {
        close(fd);
        return -1;
    }
    return fd;
}

// One request to the process that owns h (or pid); false when it cannot be reached.
bool Ask(DWORD pid, uint32_t type, const Bytes& req, Bytes* reply, DWORD timeoutMs, bool serveSent) {
    if (!pid || pid == (DWORD)getpid()) return false;
    int fd = ConnectTo(pid);
    if (fd < 0) return false;
    uint64_t deadline = timeoutMs == INFINITE ? 0 : NowMs() + timeoutMs;
    std::function<void()> idle;
    std::shared_ptr<ThreadQueue> q;
    if (serveSent) {
        q = WindowManager::CurrentQueue();
        idle = [q]() {
            std::unique_lock<std::recursive_mutex> lk(WindowManager::Lock());
            MessageQueue::ServeSent(*q, lk);
        };
    }
    uint32_t rtype = 0;
    bool ok = SendFrame(fd, type, req, deadline) && ReadFrame(fd, &rtype, reply, deadline, idle) && rtype == kReply;
    close(fd);
    return ok;
}

// ---- the listener ----------------------------------------------------------------------------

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
        if (!r.ok || !Reachable(h) || !RemoteWindows::CarriesOnlyNumbers(msg)) {
            okResult(false, 0);
            return out;
        }
        if (type == kPost) {
            okResult(MessageQueue::Post(h, msg, wp, lp), 0);
        } else {
            bool ok = false;
            LRESULT res = MessageQueue::Send(h, msg, wp, lp, SMTO_NORMAL, timeout, &ok);
            okResult(ok, res);
        }
        return out;
    }
    case kCopyData: {
        HWND h = HandleOf(r.U64());
        WPARAM wp = (WPARAM)r.U64();
        ULONG_PTR dwData = (ULONG_PTR)r.U64();
        uint32_t cb = r.U32();
        DWORD timeout = r.U32();
        if (!r.ok || cb > RemoteWindows::kMaxCopyData || !r.Need(cb) || !Reachable(h)) {
            okResult(false, 0);
            return out;
        }
        // The receiver gets its own copy, with a terminating NUL pair past the
        // end so that a text read up to its NUL never runs off the data.
        std::vector<uint8_t> data(req.begin() + (ptrdiff_t)r.pos, req.begin() + (ptrdiff_t)(r.pos + cb));
        data.resize(size_t(cb) + 2, 0);
        COPYDATASTRUCT cds{dwData, cb, cb ? data.data() : nullptr};
        bool ok = false;
        LRESULT res = MessageQueue::Send(h, WM_COPYDATA, wp, (LPARAM)&cds, SMTO_NORMAL, timeout, &ok);
        okResult(ok, res);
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
        okResult(r.ok, 0);
        return out;
    }
    default:
        okResult(false, 0);
        return out;
    }
}

void Serve(int fd) {
    if (!SameUser(fd)) {
        close(fd);
        return;
    }
    uint32_t type = 0;
    Bytes req;
    if (ReadFrame(fd, &type, &req, NowMs() + kQueryTimeoutMs, nullptr)) {
        Bytes reply = Answer(type, req);
        SendFrame(fd, kReply, reply, NowMs() + kQueryTimeoutMs);
    }
    close(fd);
}

std::string g_listenPath;

void RemoveSocket() {
    if (!g_listenPath.empty()) unlink(g_listenPath.c_str());
}

}  // namespace

void RemoteWindows::StartListener() {
    static std::once_flag once;
    std::call_once(once, [] {
        std::string path = SocketPath((DWORD)getpid());
        sockaddr_un addr{};
        if (path.size() >= sizeof addr.sun_path) return;  // no cross-process windows with such a long home
        addr.sun_family = AF_UNIX;
        std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return;
        unlink(path.c_str());
        if (bind(fd, (sockaddr*)&addr, sizeof addr) != 0 || listen(fd, 16) != 0) {
            close(fd);
            return;
        }
        chmod(path.c_str(), 0600);
        g_listenPath = path;
        std::atexit(RemoveSocket);
        std::thread([fd] {
            for (;;) {
                int c = accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
                if (c < 0) {
                    if (errno == EINTR || errno == ECONNABORTED) continue;
                    return;
                }
                std::thread(Serve, c).detach();
            }
        }).detach();
    });
}

std::vector<RemoteWindowInfo> RemoteWindows::Enumerate() {
    std::vector<RemoteWindowInfo> out;
    std::string dir = vell::RuntimeDir();
    DIR* d = opendir(dir.c_str());
    if (!d) return out;
    std::vector<DWORD> pids;
    while (dirent* e = readdir(d)) {
        unsigned long pid = 0;
        char tail[16] = {};
        if (std::sscanf(e->d_name, "win-%lu.%15s", &pid, tail) == 2 && std::strcmp(tail, "sock") == 0 && pid &&
            pid != (unsigned long)getpid())
            pids.push_back((DWORD)pid);
    }
    closedir(d);
    std::sort(pids.begin(), pids.end());
    for (DWORD pid : pids) {
        if (kill((pid_t)pid, 0) != 0 && errno == ESRCH) {
            unlink(SocketPath(pid).c_str());  // left by a process that ended
            continue;
        }
        Bytes reply;
        if (!Ask(pid, kEnum, {}, &reply, kQueryTimeoutMs, false)) continue;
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
    if (!Ask(HandleProcess(h), kQuery, req, &reply, kQueryTimeoutMs, false)) return false;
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
    if (!Ask(HandleProcess(h), kPost, req, &reply, kQueryTimeoutMs, false)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    Reader r(reply);
    return r.U32() == 1;
}

void RemoteWindows::PostBroadcast(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!CarriesOnlyNumbers(msg)) return;
    std::vector<DWORD> pids;
    for (const RemoteWindowInfo& i : Enumerate())
        if (std::find(pids.begin(), pids.end(), i.pid) == pids.end()) pids.push_back(i.pid);
    for (DWORD pid : pids) {
        Bytes req, reply;
        Put32(req, msg);
        Put64(req, (uint64_t)wParam);
        Put64(req, (uint64_t)lParam);
        Ask(pid, kBroadcast, req, &reply, kQueryTimeoutMs, false);
    }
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
    return delivered ? res : 0;
}

bool RemoteWindows::SetForeground(HWND h) {
    Bytes req, reply;
    Put64(req, HandleValue(h));
    if (!Ask(HandleProcess(h), kForeground, req, &reply, kQueryTimeoutMs, true)) return false;
    Reader r(reply);
    return r.U32() == 1;
}

bool RemoteWindows::Show(HWND h, int cmd) {
    Bytes req, reply;
    Put64(req, HandleValue(h));
    Put32(req, (uint32_t)cmd);
    if (!Ask(HandleProcess(h), kShow, req, &reply, kQueryTimeoutMs, true)) return false;
    Reader r(reply);
    r.U32();
    return r.U64() != 0;
}

}  // namespace vell::ui

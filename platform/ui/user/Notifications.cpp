// Notifications.cpp: the user notifications, kept in the registry database.
//
// Each notification is the key HKEY_LOCAL_MACHINE\System\Notifications\<n>
// (n zero-padded, so name order is registration order) holding one REG_BINARY
// value "Record". Creating the key claims the number across processes; the
// record is written in one transaction afterwards, and a key without a
// readable record (being registered, or damaged) is not a notification.
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kernel/KernelObject.h"
#include "kernel/Process.h"
#include "kernel/Utf.h"
#include "kernel/VellHome.h"
#include "registry/Registry.h"
#include "user/WinNotify.h"

namespace {

const char16_t kRoot[] = u"System\\Notifications";
const char16_t kRecord[] = u"Record";
// Bounds for what is read back: texts are paths and short messages.
constexpr size_t kMaxText = 4096;

struct Notification {
    DWORD number = 0;
    DWORD type = 0;
    DWORD event = 0;
    SYSTEMTIME start{};
    SYSTEMTIME end{};
    bool hasUser = false;
    DWORD actionFlags = 0;
    DWORD maxSound = 0;
    std::u16string application, arguments, title, text, sound;
};

std::u16string KeyName(DWORD number) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08u", unsigned(number));
    return std::u16string(kRoot) + u"\\" + vell::FromUtf8(buf);
}

// Every change of the notifications, by any program, adds a byte to this
// file beside the registry (emptied now and then), so its size and time tell
// the scheduler when to read them again.
std::string StampPath() {
    const std::string home = vell::HomeDir();
    return home.empty() ? std::string() : home + "/notifications.stamp";
}

void TouchStamp() {
    const std::string path = StampPath();
    if (path.empty()) return;
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return;
    struct stat st;
    if (fstat(fd, &st) == 0 && st.st_size >= 4096) (void)ftruncate(fd, 0);
    (void)!write(fd, "+", 1);
    close(fd);
}

std::string Stamp() {
    struct stat st;
    const std::string path = StampPath();
    if (path.empty() || stat(path.c_str(), &st) != 0) return "-";
    return std::to_string(st.st_ino) + ":" + std::to_string(st.st_size) + ":" + std::to_string(st.st_mtim.tv_sec) +
           "." + std::to_string(st.st_mtim.tv_nsec);
}

DWORD NumberOf(HANDLE h) {
    uintptr_t v = reinterpret_cast<uintptr_t>(h);
    return v > 0 && v <= 0xFFFFFFFFu ? DWORD(v) : 0;
}

// ---- the record's bytes: fixed fields, then five counted texts ----

void PutDword(std::vector<BYTE>& out, DWORD v) {
    for (int i = 0; i < 4; ++i) out.push_back(BYTE(v >> (8 * i)));
}
void PutTime(std::vector<BYTE>& out, const SYSTEMTIME& t) {
    const WORD f[8] = {t.wYear, t.wMonth, t.wDayOfWeek, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
    for (WORD w : f) PutDword(out, w);
}
void PutText(std::vector<BYTE>& out, const std::u16string& s) {
    PutDword(out, DWORD(s.size()));
    for (char16_t c : s) {
        out.push_back(BYTE(c));
        out.push_back(BYTE(c >> 8));
    }
}

struct Reader {
    const std::vector<BYTE>& data;
    size_t at = 0;
    bool ok = true;
    DWORD Dword() {
        if (data.size() - at < 4) {
            ok = false;
            return 0;
        }
        DWORD v = DWORD(data[at]) | DWORD(data[at + 1]) << 8 | DWORD(data[at + 2]) << 16 | DWORD(data[at + 3]) << 24;
        at += 4;
        return v;
    }
    SYSTEMTIME Time() {
        SYSTEMTIME t{};
        WORD* f[8] = {&t.wYear, &t.wMonth, &t.wDayOfWeek, &t.wDay, &t.wHour, &t.wMinute, &t.wSecond, &t.wMilliseconds};
        for (WORD* w : f) *w = WORD(Dword());
        return t;
    }
    std::u16string Text() {
        DWORD n = Dword();
        if (!ok || n > kMaxText || (data.size() - at) / 2 < n) {
            ok = false;
            return {};
        }
        std::u16string s(n, u'\0');
        for (DWORD i = 0; i < n; ++i, at += 2) s[i] = char16_t(data[at] | data[at + 1] << 8);
        return s;
    }
};

std::vector<BYTE> Encode(const Notification& n) {
    std::vector<BYTE> out;
    PutDword(out, n.type);
    PutDword(out, n.event);
    PutTime(out, n.start);
    PutTime(out, n.end);
    PutDword(out, n.hasUser ? 1 : 0);
    PutDword(out, n.actionFlags);
    PutDword(out, n.maxSound);
    for (const std::u16string* s : {&n.application, &n.arguments, &n.title, &n.text, &n.sound}) PutText(out, *s);
    return out;
}

bool Load(DWORD number, Notification* n) {
    std::vector<BYTE> data;
    if (!number || !vell::RegReadBinary(HKEY_LOCAL_MACHINE, KeyName(number).c_str(), kRecord, data)) return false;
    Reader r{data};
    n->number = number;
    n->type = r.Dword();
    n->event = r.Dword();
    n->start = r.Time();
    n->end = r.Time();
    n->hasUser = r.Dword() != 0;
    n->actionFlags = r.Dword();
    n->maxSound = r.Dword();
    for (std::u16string* s : {&n->application, &n->arguments, &n->title, &n->text, &n->sound}) *s = r.Text();
    return r.ok;
}

// The numbers of every key below the root, in name order.
std::vector<DWORD> Numbers() {
    std::vector<DWORD> out;
    HKEY root = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kRoot, 0, KEY_READ, &root) != ERROR_SUCCESS) return out;
    for (DWORD i = 0;; ++i) {
        WCHAR name[32];
        DWORD len = 32;
        LONG rc = RegEnumKeyEx(root, i, name, &len, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_NO_MORE_ITEMS) break;
        if (rc != ERROR_SUCCESS) continue;
        std::string digits = vell::ToUtf8(std::u16string(name, len));
        if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
        out.push_back(DWORD(std::stoul(digits)));
    }
    RegCloseKey(root);
    return out;
}

// Claims a new number: creating its key is atomic across processes.
DWORD Claim() {
    std::vector<DWORD> used = Numbers();
    DWORD next = 1;
    for (DWORD u : used)
        if (u >= next) next = u + 1;
    for (int tries = 0; tries < 1000 && next < 100000000; ++tries, ++next) {
        HKEY key = nullptr;
        DWORD disposition = 0;
        if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, KeyName(next).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                           &disposition) != ERROR_SUCCESS)
            return 0;
        RegCloseKey(key);
        if (disposition == REG_CREATED_NEW_KEY) return next;
    }
    return 0;
}

std::u16string Text(const WCHAR* s) { return s ? std::u16string(s).substr(0, kMaxText) : std::u16string(); }

size_t TextBytes(const std::u16string& s) { return (s.size() + 1) * sizeof(WCHAR); }

}  // namespace

HANDLE CeSetUserNotificationEx(HANDLE hNotification, CE_NOTIFICATION_TRIGGER* pcnt, CE_USER_NOTIFICATION* pceun) {
    if (!pcnt || pcnt->dwSize != sizeof(CE_NOTIFICATION_TRIGGER) || !pcnt->lpszApplication ||
        !*pcnt->lpszApplication) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Notification n;
    n.type = pcnt->dwType;
    n.event = pcnt->dwEvent;
    n.start = pcnt->stStartTime;
    n.end = pcnt->stEndTime;
    n.application = Text(pcnt->lpszApplication);
    n.arguments = Text(pcnt->lpszArguments);
    if (pceun) {
        n.hasUser = true;
        n.actionFlags = pceun->ActionFlags;
        n.maxSound = pceun->nMaxSound;
        n.title = Text(pceun->pwszDialogTitle);
        n.text = Text(pceun->pwszDialogText);
        n.sound = Text(pceun->pwszSound);
    }
    DWORD number = NumberOf(hNotification);
    if (hNotification) {
        Notification old;
        if (!Load(number, &old)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
    } else if (!(number = Claim())) {
        return nullptr;
    }
    std::vector<BYTE> bytes = Encode(n);
    const bool written =
        vell::RegWriteBinary(HKEY_LOCAL_MACHINE, KeyName(number).c_str(), kRecord, bytes.data(), UINT(bytes.size()));
    TouchStamp();
    return written ? reinterpret_cast<HANDLE>(uintptr_t(number)) : nullptr;
}

BOOL CeClearUserNotification(HANDLE hNotification) {
    DWORD number = NumberOf(hNotification);
    if (!number || !vell::RegKeyExists(HKEY_LOCAL_MACHINE, KeyName(number).c_str())) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const bool deleted = RegDeleteKey(HKEY_LOCAL_MACHINE, KeyName(number).c_str()) == ERROR_SUCCESS;
    TouchStamp();
    return deleted;
}

BOOL CeGetUserNotificationHandles(HANDLE* rghNotifications, DWORD cHandles, LPDWORD pcHandlesNeeded) {
    std::vector<DWORD> handles;
    for (DWORD number : Numbers()) {
        Notification n;
        if (Load(number, &n)) handles.push_back(number);
    }
    if (pcHandlesNeeded) *pcHandlesNeeded = DWORD(handles.size());
    if (cHandles < handles.size() || (!rghNotifications && !handles.empty())) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    for (size_t i = 0; i < handles.size(); ++i) rghNotifications[i] = reinterpret_cast<HANDLE>(uintptr_t(handles[i]));
    return TRUE;
}

BOOL CeGetUserNotification(HANDLE hNotification, DWORD cBufferSize, LPDWORD pcBytesNeeded, LPBYTE pBuffer) {
    Notification n;
    if (!Load(NumberOf(hNotification), &n)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Header, trigger, user record, then the texts; every part pointer-aligned.
    auto align = [](size_t v) { return (v + alignof(void*) - 1) & ~(alignof(void*) - 1); };
    size_t need = align(sizeof(CE_NOTIFICATION_INFO_HEADER)) + align(sizeof(CE_NOTIFICATION_TRIGGER)) +
                  (n.hasUser ? align(sizeof(CE_USER_NOTIFICATION)) : 0) + TextBytes(n.application) +
                  TextBytes(n.arguments) +
                  (n.hasUser ? TextBytes(n.title) + TextBytes(n.text) + TextBytes(n.sound) : 0);
    if (pcBytesNeeded) *pcBytesNeeded = DWORD(need);
    if (!pBuffer || cBufferSize < need) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memset(pBuffer, 0, need);
    size_t at = 0;
    auto* header = reinterpret_cast<CE_NOTIFICATION_INFO_HEADER*>(pBuffer);
    at += align(sizeof *header);
    auto* trigger = reinterpret_cast<CE_NOTIFICATION_TRIGGER*>(pBuffer + at);
    at += align(sizeof *trigger);
    CE_USER_NOTIFICATION* user = nullptr;
    if (n.hasUser) {
        user = reinterpret_cast<CE_USER_NOTIFICATION*>(pBuffer + at);
        at += align(sizeof *user);
    }
    auto put = [&](const std::u16string& s) {
        WCHAR* p = reinterpret_cast<WCHAR*>(pBuffer + at);
        std::memcpy(p, s.c_str(), TextBytes(s));
        at += TextBytes(s);
        return p;
    };
    header->hNotification = hNotification;
    header->dwStatus = 0;
    header->pcent = trigger;
    header->pceun = user;
    trigger->dwSize = sizeof *trigger;
    trigger->dwType = n.type;
    trigger->dwEvent = n.event;
    trigger->stStartTime = n.start;
    trigger->stEndTime = n.end;
    trigger->lpszApplication = put(n.application);
    trigger->lpszArguments = put(n.arguments);
    if (user) {
        user->ActionFlags = n.actionFlags;
        user->nMaxSound = n.maxSound;
        user->pwszDialogTitle = put(n.title);
        user->pwszDialogText = put(n.text);
        user->pwszSound = put(n.sound);
    }
    return TRUE;
}

// ---- firing ----------------------------------------------------------------------------

namespace {

void Start(const Notification& n) {
    std::u16string arguments = n.arguments;
    PROCESS_INFORMATION pi{};
    if (!CreateProcess(n.application.c_str(), arguments.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr,
                       &pi))
        return;
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
}

bool IsTimeTrigger(DWORD type) { return type == CNT_TIME || type == CNT_CLASSICTIME; }

struct Scheduler {
    std::mutex lock;
    std::thread* thread = nullptr;
    int stopFd = -1;  // an eventfd: written to end the thread
};

Scheduler& S() {
    static Scheduler* s = new Scheduler();
    return *s;
}

// The time notifications as the scheduler last read them, with their due
// times. They are read again when the stamp changed, and at least every
// kRereadSeconds in case of a change made past this file (a store replaced
// under the program).
struct DueList {
    std::mutex lock;
    bool valid = false;
    std::string stamp;
    std::chrono::steady_clock::time_point readAt;
    std::vector<std::pair<Notification, FILETIME>> due;
    uint64_t nextDue = 0;  // FILETIME of the earliest one not yet due; 0 none
};
constexpr int kRereadSeconds = 10;
// The longest the scheduler sleeps with nothing due: it wakes on every
// change of the stamp and of the system clock, so this only bounds a change
// made past the stamp.
constexpr uint64_t kLongestSleepMs = 60000;

DueList& Due() {
    static DueList* d = new DueList;  // lives until exit
    return *d;
}

}  // namespace

int vell::FireDueNotifications() {
    DueList& list = Due();
    std::lock_guard<std::mutex> g(list.lock);
    const std::string stamp = Stamp();
    const auto clock = std::chrono::steady_clock::now();
    if (!list.valid || stamp != list.stamp || clock - list.readAt >= std::chrono::seconds(kRereadSeconds)) {
        list.due.clear();
        for (DWORD number : Numbers()) {
            Notification n;
            if (!Load(number, &n) || !IsTimeTrigger(n.type)) continue;
            FILETIME local{}, due{};
            if (!SystemTimeToFileTime(&n.start, &local) || !LocalFileTimeToFileTime(&local, &due)) continue;
            list.due.emplace_back(std::move(n), due);
        }
        list.valid = true;
        list.stamp = stamp;
        list.readAt = clock;
    }
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    int fired = 0;
    list.nextDue = 0;
    for (const auto& [n, due] : list.due) {
        if (CompareFileTime(&due, &now) > 0) {
            const uint64_t at = uint64_t(due.dwHighDateTime) << 32 | due.dwLowDateTime;
            if (!list.nextDue || at < list.nextDue) list.nextDue = at;
            continue;
        }
        list.valid = false;  // what is claimed, by this program or another, is read again
        // Deleting the key is the claim: of several programs only one succeeds.
        if (RegDeleteKey(HKEY_LOCAL_MACHINE, KeyName(n.number).c_str()) != ERROR_SUCCESS) continue;
        TouchStamp();
        Start(n);
        ++fired;
    }
    return fired;
}

int vell::FireEventNotifications(DWORD event) {
    int fired = 0;
    for (DWORD number : Numbers()) {
        Notification n;
        if (!Load(number, &n) || n.type != CNT_EVENT || n.event != event) continue;
        Start(n);
        ++fired;
    }
    return fired;
}

namespace {

// What wakes the sleeping scheduler besides its stop: a change of the stamp
// (inotify on the file itself: its folder holds the store, whose every write
// would wake it) and a change of the system clock (a timer that is cancelled
// when the clock is set), so that it needs no look while nothing is due.
class SchedulerWakers {
public:
    SchedulerWakers() {
        inotify_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        clock_ = timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
        ArmClock();
    }
    ~SchedulerWakers() {
        for (int fd : {inotify_, clock_})
            if (fd >= 0) close(fd);
    }
    // Watches the stamp (made when missing; again when VELL_HOME moved or
    // the file went).
    void Watch(const std::string& stamp) {
        if (inotify_ < 0 || stamp == watched_) return;
        if (watch_ >= 0) inotify_rm_watch(inotify_, watch_);
        watch_ = -1;
        watched_.clear();
        if (stamp.empty()) return;
        const int fd = open(stamp.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd >= 0) close(fd);
        watch_ = inotify_add_watch(inotify_, stamp.c_str(), IN_MODIFY | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF);
        if (watch_ >= 0) watched_ = stamp;
    }
    // Sleeps until stopFd is written (false), or until a wake or waitMs (true).
    bool Sleep(int stopFd, uint64_t waitMs) {
        pollfd fds[3] = {{stopFd, POLLIN, 0}, {inotify_, POLLIN, 0}, {clock_, POLLIN, 0}};
        const int timeout = int(std::min<uint64_t>(waitMs, kLongestSleepMs));
        if (poll(fds, 3, timeout) <= 0) return true;
        if (fds[0].revents) return false;
        if (fds[1].revents) Drain();
        if (fds[2].revents) ArmClock();
        return true;
    }

private:
    void ArmClock() {
        if (clock_ < 0) return;
        // Far away: it never expires, it is only cancelled when the clock is set.
        itimerspec distant{};
        distant.it_value.tv_sec = time(nullptr) + 10L * 365 * 24 * 3600;
        (void)timerfd_settime(clock_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &distant, nullptr);
        uint64_t expired;
        (void)!read(clock_, &expired, sizeof expired);
    }
    void Drain() {
        alignas(inotify_event) char buf[4096];
        for (ssize_t n; (n = read(inotify_, buf, sizeof buf)) > 0;)
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
                if (e->mask & IN_IGNORED) watched_.clear();  // the file went: watch again
                at += ssize_t(sizeof(inotify_event) + e->len);
            }
    }

    int inotify_ = -1;
    int clock_ = -1;
    int watch_ = -1;
    std::string watched_;
};

}  // namespace

void vell::StartNotificationScheduler() {
    Scheduler& s = S();
    std::lock_guard<std::mutex> g(s.lock);
    if (s.thread) return;
    s.stopFd = eventfd(0, EFD_CLOEXEC);
    if (s.stopFd < 0) return;
    const int stopFd = s.stopFd;
    s.thread = new std::thread([stopFd] {
        SchedulerWakers wakers;
        for (;;) {
            wakers.Watch(StampPath());
            FireDueNotifications();
            // Until the next one is due; with none, until something changes.
            uint64_t waitMs = UINT64_MAX;
            {
                DueList& list = Due();
                std::lock_guard<std::mutex> g(list.lock);
                FILETIME now{};
                GetSystemTimeAsFileTime(&now);
                const uint64_t at = uint64_t(now.dwHighDateTime) << 32 | now.dwLowDateTime;
                if (list.nextDue) waitMs = list.nextDue > at ? (list.nextDue - at) / 10000 + 1 : 0;
            }
            if (!wakers.Sleep(stopFd, waitMs)) break;
        }
    });
}

void vell::StopNotificationScheduler() {
    Scheduler& s = S();
    std::thread* thread;
    int stopFd;
    {
        std::lock_guard<std::mutex> g(s.lock);
        thread = s.thread;
        stopFd = s.stopFd;
        s.thread = nullptr;
        s.stopFd = -1;
    }
    if (!thread) return;
    const uint64_t one = 1;
    (void)!write(stopFd, &one, sizeof one);
    thread->join();
    delete thread;
    close(stopFd);
}

// Telephony.cpp: the line functions over the lines a test adds.
//
// Each application (lineInitialize) gets a hidden message-only window on the
// calling thread; a call state is posted to it and its procedure calls the
// application's callback, so the callback runs on that thread from its
// message loop, as the programs expect.
#include <map>
#include <mutex>
#include <vector>

#include "user/WinTapi.h"
#include "user/WinUser.h"

namespace {

// Implements the line functions over tables in memory, with a test in the place of the network. An
// application registers with lineInitialize, then opens lines on device numbers, and the status
// functions copy out of the tables. SetCallState records a call, stores one event for each line
// open on the device and posts the event's id; AppWindowProc takes the event out by that id and
// runs the callback. One mutex guards all the tables and is released before callbacks run,
// messages are posted or windows are destroyed.
constexpr UINT kMsgLineEvent = WM_USER + 1;
const WCHAR kWindowClass[] = u"VellTelephonyApp";

struct LineApp {
    LINECALLBACK callback = nullptr;
    HWND window = nullptr;
};
struct OpenLine {
    HLINEAPP app = 0;
    DWORD device = 0;
    DWORD instance = 0;
};
// Holds copies of all the callback needs, so delivery looks up neither the application nor the
// line. An event already posted therefore still arrives after lineClose.
struct LineEvent {
    LINECALLBACK callback;
    DWORD call, message, instance, param1;
};
struct Call {
    HLINE line;
    DWORD device, mediaMode, state;
};

struct Telephony {
    std::mutex lock;
    // The index is the device id, so valid ids run from 0 to size() - 1.
    std::vector<DWORD> signal;  // one per line device
    std::map<HLINEAPP, LineApp> apps;
    std::map<HLINE, OpenLine> lines;
    std::map<HCALL, Call> calls;
    std::map<DWORD, LineEvent> events;  // posted, not yet delivered
    // Applications, lines and events draw from this one counter, so their numbers differ from each
    // other. Starting at 1 leaves 0 free as the "none" default of OpenLine::app.
    DWORD next = 1;
};

Telephony& T() {
    static Telephony* t = new Telephony();
    return *t;
}

LRESULT CALLBACK AppWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != kMsgLineEvent) return DefWindowProc(hwnd, msg, wParam, lParam);
    LineEvent e{};
    {
        std::lock_guard<std::mutex> g(T().lock);
        auto it = T().events.find(DWORD(wParam));
        // An id that is no longer in the table is ignored; taking the event out below means it is
        // delivered at most once.
        if (it == T().events.end()) return 0;
        e = it->second;
        T().events.erase(it);
    }
    // Runs without the lock, because the callback may well call lineGetCallInfo, which takes the
    // same non-recursive mutex and would deadlock.
    if (e.callback) e.callback(e.call, e.message, e.instance, e.param1, 0, 0);
    return 0;
}

HWND MakeAppWindow() {
    static std::once_flag once;
    // All applications share the one window class, so it is registered once even when two threads
    // initialize together.
    std::call_once(once, [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = AppWindowProc;
        wc.lpszClassName = kWindowClass;
        RegisterClass(&wc);
    });
    return CreateWindowEx(0, kWindowClass, u"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
}

}  // namespace

LONG lineInitialize(LPHLINEAPP lphLineApp, HINSTANCE, LINECALLBACK lpfnCallback, LPCWSTR, LPDWORD lpdwNumDevs) {
    if (!lphLineApp || !lpdwNumDevs) return LONG(LINEERR_INVALPOINTER);
    HWND window = MakeAppWindow();
    std::lock_guard<std::mutex> g(T().lock);
    HLINEAPP app = T().next++;
    T().apps[app] = {lpfnCallback, window};
    *lphLineApp = app;
    *lpdwNumDevs = DWORD(T().signal.size());
    return 0;
}

LONG lineShutdown(HLINEAPP hLineApp) {
    HWND window = nullptr;
    {
        std::lock_guard<std::mutex> g(T().lock);
        auto it = T().apps.find(hLineApp);
        if (it == T().apps.end()) return LONG(LINEERR_INVALAPPHANDLE);
        window = it->second.window;
        T().apps.erase(it);
        // The application's lines go with it. A line left behind would make SetCallState look up
        // an application that no longer exists.
        for (auto l = T().lines.begin(); l != T().lines.end();)
            l = l->second.app == hLineApp ? T().lines.erase(l) : std::next(l);
    }
    // Events still queued for the window go with it.
    if (window) DestroyWindow(window);
    return 0;
}

LONG lineNegotiateAPIVersion(HLINEAPP hLineApp, DWORD dwDeviceID, DWORD dwAPILowVersion, DWORD dwAPIHighVersion,
                             LPDWORD lpdwAPIVersion, LPLINEEXTENSIONID lpExtensionID) {
    std::lock_guard<std::mutex> g(T().lock);
    if (!T().apps.count(hLineApp)) return LONG(LINEERR_INVALAPPHANDLE);
    if (dwDeviceID >= T().signal.size()) return LONG(LINEERR_BADDEVICEID);
    if (!lpdwAPIVersion) return LONG(LINEERR_INVALPOINTER);
    // The caller's range must overlap 0x10000 to 0x20000, and the answer is the highest version in
    // both: 0x10003 to 0x30000 gives 0x20000, 0x10000 to 0x10004 gives 0x10004.
    if (dwAPILowVersion > 0x20000 || dwAPIHighVersion < 0x10000 || dwAPILowVersion > dwAPIHighVersion)
        return LONG(LINEERR_INCOMPATIBLEAPIVERSION);
    *lpdwAPIVersion = dwAPIHighVersion < 0x20000 ? dwAPIHighVersion : 0x20000;
    if (lpExtensionID) *lpExtensionID = {};
    return 0;
}

LONG lineOpen(HLINEAPP hLineApp, DWORD dwDeviceID, LPHLINE lphLine, DWORD, DWORD, DWORD dwCallbackInstance, DWORD,
              DWORD, LPVOID) {
    std::lock_guard<std::mutex> g(T().lock);
    if (!T().apps.count(hLineApp)) return LONG(LINEERR_INVALAPPHANDLE);
    if (dwDeviceID >= T().signal.size()) return LONG(LINEERR_BADDEVICEID);
    if (!lphLine) return LONG(LINEERR_INVALPOINTER);
    // A device may be opened several times; each open gets its own handle and its own call events.
    HLINE line = T().next++;
    T().lines[line] = {hLineApp, dwDeviceID, dwCallbackInstance};
    *lphLine = line;
    return 0;
}

LONG lineClose(HLINE hLine) {
    std::lock_guard<std::mutex> g(T().lock);
    return T().lines.erase(hLine) ? 0 : LONG(LINEERR_INVALLINEHANDLE);
}

LONG lineGetLineDevStatus(HLINE hLine, LPLINEDEVSTATUS lpLineDevStatus) {
    std::lock_guard<std::mutex> g(T().lock);
    auto it = T().lines.find(hLine);
    if (it == T().lines.end()) return LONG(LINEERR_INVALLINEHANDLE);
    if (!lpLineDevStatus) return LONG(LINEERR_INVALPOINTER);
    // The caller fills in dwTotalSize beforehand. A structure that is too small is refused with
    // nothing written, not even dwNeededSize.
    if (lpLineDevStatus->dwTotalSize < sizeof(LINEDEVSTATUS)) return LONG(LINEERR_STRUCTURETOOSMALL);
    lpLineDevStatus->dwNeededSize = lpLineDevStatus->dwUsedSize = sizeof(LINEDEVSTATUS);
    // The index is in range because lineOpen checked it and RemovePhoneLines drops the open lines
    // together with the signal levels.
    lpLineDevStatus->dwSignalLevel = T().signal[it->second.device];
    return 0;
}

LONG lineGetCallInfo(HCALL hCall, LPLINECALLINFO lpCallInfo) {
    std::lock_guard<std::mutex> g(T().lock);
    auto it = T().calls.find(hCall);
    if (it == T().calls.end()) return LONG(LINEERR_INVALCALLHANDLE);
    if (!lpCallInfo) return LONG(LINEERR_INVALPOINTER);
    if (lpCallInfo->dwTotalSize < sizeof(LINECALLINFO)) return LONG(LINEERR_STRUCTURETOOSMALL);
    lpCallInfo->dwNeededSize = lpCallInfo->dwUsedSize = sizeof(LINECALLINFO);
    lpCallInfo->hLine = it->second.line;
    lpCallInfo->dwLineDeviceID = it->second.device;
    lpCallInfo->dwMediaMode = it->second.mediaMode;
    lpCallInfo->dwCallStates = it->second.state;
    return 0;
}

namespace vell::test {

DWORD AddPhoneLine() {
    std::lock_guard<std::mutex> g(T().lock);
    T().signal.push_back(0xFFFF);
    return DWORD(T().signal.size() - 1);
}

void RemovePhoneLines() {
    // Applications and their windows stay registered, but they must call lineOpen again on lines
    // added later.
    std::lock_guard<std::mutex> g(T().lock);
    T().signal.clear();
    T().lines.clear();
    T().calls.clear();
}

// Needs an open line on the device: without one, no call is recorded and nothing is posted, so
// lineGetCallInfo does not know a new call's handle.
void SetCallState(DWORD deviceId, HCALL call, DWORD state, DWORD mediaMode) {
    std::vector<std::pair<HWND, DWORD>> posts;
    {
        std::lock_guard<std::mutex> g(T().lock);
        if (deviceId >= T().signal.size()) return;
        for (const auto& [handle, line] : T().lines) {
            if (line.device != deviceId) continue;
            // The subscript would insert an empty application for an unknown handle. That does not
            // happen, since lineOpen accepts only registered applications and lineShutdown removes
            // their lines.
            const LineApp& app = T().apps[line.app];
            DWORD id = T().next++;
            // There is one record per call, so with several lines open on the device each pass
            // overwrites it, and the last handle in map order remains as the call's line.
            T().calls[call] = {handle, deviceId, mediaMode, state};
            T().events[id] = {app.callback, call, LINE_CALLSTATE, line.instance, state};
            posts.emplace_back(app.window, id);
        }
    }
    // The window and id pairs were collected under the lock so that posting can happen outside it.
    for (const auto& [window, id] : posts) PostMessage(window, kMsgLineEvent, id, 0);
}

void SetPhoneSignal(DWORD deviceId, DWORD level) {
    std::lock_guard<std::mutex> g(T().lock);
    if (deviceId < T().signal.size()) T().signal[deviceId] = level;
}

}  // namespace vell::test

// MessageRecorder.cpp: the recording hooks behind MessageRecorder.
#include "MessageRecorder.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "kernel/MessageHook.h"

namespace vell {
namespace {

// The state lives outside the recorder object: a thread that fetched the hooks
// just before the recorder went away still finds a valid lock and sees that
// recording has ended.
struct RecorderState {
    std::mutex lock;
    std::condition_variable changed;
    bool active = false;
    std::vector<MessageRecorder::Message> messages;
    LRESULT sendResult = 0;
    // Set by the constructor and read by the destructor without the lock. A second recorder alive
    // at the same time would overwrite it with the recording hooks themselves.
    const MessageHooks* previous = nullptr;
};

RecorderState& State() {
    static RecorderState* s = new RecorderState;  // never destroyed: hooks may run at exit
    return *s;
}

// Stores the message and answers true, or answers false once recording has ended. In that case
// result stays untouched, so RecordSend returns its initial 0 and RecordPost returns FALSE.
bool Record(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool sent, LRESULT* result) {
    RecorderState& s = State();
    {
        std::lock_guard<std::mutex> g(s.lock);
        if (!s.active) return false;
        s.messages.push_back({hwnd, msg, wParam, lParam, sent});
        if (result) *result = s.sendResult;
    }
    // Notifies after the lock is released, so a woken WaitFor can take it at once.
    s.changed.notify_all();
    return true;
}

BOOL RecordPost(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return Record(hwnd, msg, wParam, lParam, false, nullptr) ? TRUE : FALSE;
}

LRESULT RecordSend(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT r = 0;
    Record(hwnd, msg, wParam, lParam, true, &r);
    return r;
}

BOOL AnyWindow(HWND hwnd) { return hwnd ? TRUE : FALSE; }

const MessageHooks kRecordingHooks = {RecordPost, RecordSend, AnyWindow};

}  // namespace

MessageRecorder::MessageRecorder() {
    RecorderState& s = State();
    {
        // The state is reset before the hooks go in: a message from another thread right after the
        // switch would otherwise be dropped as inactive or wiped by the clear.
        std::lock_guard<std::mutex> g(s.lock);
        s.active = true;
        s.messages.clear();
        s.sendResult = 0;
    }
    s.previous = SetMessageHooks(&kRecordingHooks);
}

MessageRecorder::~MessageRecorder() {
    RecorderState& s = State();
    SetMessageHooks(s.previous);
    std::lock_guard<std::mutex> g(s.lock);
    s.active = false;
    s.messages.clear();
}

std::vector<MessageRecorder::Message> MessageRecorder::Messages() const {
    RecorderState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    return s.messages;
}

void MessageRecorder::Clear() {
    RecorderState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    s.messages.clear();
}

void MessageRecorder::SetSendResult(LRESULT result) {
    RecorderState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    s.sendResult = result;
}

// match runs with the lock held, so it must not post, send or call the recorder: the mutex is not
// recursive. Each wake scans from the oldest message; call Clear first to wait for a new one. On a
// timeout found is left as it was.
bool MessageRecorder::WaitFor(const std::function<bool(const Message&)>& match, DWORD timeoutMs, Message* found) {
    RecorderState& s = State();
    std::unique_lock<std::mutex> g(s.lock);
    auto check = [&] {
        for (const Message& m : s.messages)
            if (match(m)) {
                if (found) *found = m;
                return true;
            }
        return false;
    };
    if (timeoutMs == INFINITE) {
        s.changed.wait(g, check);
        return true;
    }
    // Returns the last result of check, so a match that arrives just at the deadline still counts.
    return s.changed.wait_for(g, std::chrono::milliseconds(timeoutMs), check);
}

bool MessageRecorder::WaitFor(UINT message, DWORD timeoutMs, Message* found) {
    return WaitFor([message](const Message& m) { return m.message == message; }, timeoutMs, found);
}

}  // namespace vell

// MessageRecorder.h: records the messages posted and sent through the core's
// message hooks, for tests of code that talks to windows it does not have
// (the engine and its WM_ENGINE_STATE messages, for instance).
//
// While a recorder lives it replaces the installed hooks: every PostMessage
// and SendMessage is recorded and answered (PostMessage TRUE, SendMessage the
// chosen result, IsWindow TRUE for any non-null handle). Its destruction puts
// the previous hooks back. One recorder at a time.
#pragma once

#include <functional>
#include <vector>

#include "kernel/WinTypes.h"

namespace vell {

class MessageRecorder {
public:
    struct Message {
        HWND hwnd;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        bool sent;  // SendMessage rather than PostMessage
    };

    MessageRecorder();
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    // Everything recorded so far, in order.
    std::vector<Message> Messages() const;
    void Clear();
    // What SendMessage answers from now on (default 0).
    void SetSendResult(LRESULT result);
    // Waits until a recorded message (one already there counts) matches; the
    // first match is stored in found. False after timeoutMs (INFINITE waits).
    bool WaitFor(const std::function<bool(const Message&)>& match, DWORD timeoutMs, Message* found = nullptr);
    bool WaitFor(UINT message, DWORD timeoutMs, Message* found = nullptr);
};

}  // namespace vell

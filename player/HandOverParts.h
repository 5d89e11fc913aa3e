// HandOverParts.h: a hand-over text of any length between two processes: the
// sender's WM_COPYDATA messages and the running player's assembly of them.
//
// One message carries at most 64 KB. A text that fits goes as one message
// with dwData 0, as every peer sends it; a longer one (a start with
// thousands of files) goes in parts, marked in dwData as the first, a
// further and the last part, which the receiver joins into the one text.
// While a sender sends its parts it holds a lock of the user's, so the parts
// of two starts never mix; a sender that ends half-way leaves a text that the
// next first part replaces. What the receiver gathers is bounded: a text
// past kMaxTextChars is refused whole.
#pragma once

#include <string>
#include <string_view>

#include "kernel/CString.h"
#include "user/WinUser.h"

class CHandOverParts {
public:
    // dwData of a part; a whole text has 0.
    static constexpr ULONG_PTR kFirstPart = 0x56504801;
    static constexpr ULONG_PTR kMorePart = 0x56504802;
    static constexpr ULONG_PTR kLastPart = 0x56504803;
    // Characters a part carries: with its NUL, one message's 64 KB.
    static constexpr int kPartChars = 32767;
    // The longest text a receiver gathers: far past what a command line
    // holds (a few MB), and still a bounded cost.
    static constexpr size_t kMaxTextChars = 16u << 20;

    // Milliseconds left until deadline (a GetTickCount time), 0 when it passed.
    static DWORD Remaining(DWORD deadline);
    // Sends text to window (of this or another process) by WM_COPYDATA, each
    // message waiting until deadline (a GetTickCount time) at most; FALSE
    // when a message was not taken (or the lock not had) by then.
    static BOOL Send(HWND window, const CString& text, DWORD deadline);

    enum Result {
        Pending,  // a part was taken; the text is not whole yet
        Whole,    // *text is a whole hand-over text
        Refused,  // the text grew past kMaxTextChars and was dropped
    };
    // Takes one message's text (up to its NUL) with its dwData.
    Result Take(ULONG_PTR dwData, std::u16string_view part, CString* text);

private:
    std::u16string m_gathered;
    bool m_overflow = false;
};

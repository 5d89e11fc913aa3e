// HeldMessages.h: CHeldMessages, what waits for the frame: commands posted
// to it and texts other programs hand over (WM_COPYDATA, joined from their
// parts), held while a wait window runs the frame's jobs and, for texts,
// until the deferred start-up (OnAutoStart) has run: it lists the command
// line's item and the start state, and a file a second start hands over
// meanwhile comes after them instead of being replaced. Once the wait ends
// they are posted again in the order they came.
//
// A text is taken at once and run from the window's queue
// (WM_PLAYER_HELDTEXT, RunNextText): the sender waits only until the text is
// taken, so a message box the text shows never holds it. UI thread only.
#pragma once

#include <vector>

#include "HandOverParts.h"
#include "kernel/CString.h"
#include "kernel/WinTypes.h"
#include "user/WinUser.h"

class IHeldMessagesHost;

class CHeldMessages {
public:
    explicit CHeldMessages(IHeldMessagesHost& host) : m_host(host) {}
    CHeldMessages(const CHeldMessages&) = delete;
    CHeldMessages& operator=(const CHeldMessages&) = delete;

    // Texts wait while a wait window works and until the start-up has run.
    BOOL HoldsTexts() const;
    // OnAutoStart has run (texts held for it go on at the next Release).
    void SetStartedUp() { m_startedUp = TRUE; }
    // Holds a WM_COMMAND of the window while a wait window works; TRUE when held.
    BOOL HoldCommand(const MSG& msg);
    // A WM_COPYDATA record: a whole text is queued and WM_PLAYER_HELDTEXT
    // posted; a part is kept until its text is whole; a text past the
    // bound goes to the error list.
    void TakeCopyData(const COPYDATASTRUCT* data);
    // WM_PLAYER_HELDTEXT: the next queued text runs, or waits while texts are held.
    void RunNextText();
    // The wait has ended: held commands and texts are posted again, in their order.
    void Release();

private:
    // A held command, or a text (message WM_COPYDATA).
    struct Held {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        CString text;
    };

    IHeldMessagesHost& m_host;
    // Held commands and texts in the order they came.
    std::vector<Held> m_held;
    // Texts taken, each with its WM_PLAYER_HELDTEXT posted, not run yet.
    std::vector<CString> m_texts;
    // The parts of a long hand-over text taken so far.
    CHandOverParts m_parts;
    BOOL m_startedUp = FALSE;
};
